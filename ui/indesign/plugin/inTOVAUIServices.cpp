// What the logic plug-in asks of the user interface: an alert with up to
// three buttons about a page item, selecting that item, and the diagnostic
// display that can hold an operation at a break while the host runs on.
#include "host/FactoryList.h"
#include "host/HostIDs.h"
#include "host/Session.h"
#include "host/text/Text.h"
#include "host/text/TextRanges.h"
#include "host/ui/EventLoop.h"
#include "host/ui/Panels.h"
#include "host/ui/Selection.h"
#include "logic/core/dtpLog.h"
#include "logic/indesign/adapter/IinTOVAUIServices.h"
#include "ui/indesign/plugin/inTOVAUICommands.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"
#include "ui/models/dtpDiagnosticDisplay.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

// The panel the diagnostic wait watches.
constexpr uint32_t kWatchedPanel = 0x195;

// Makes a tool of the given class the active layout tool, unless the present one already serves.
// The last argument is only the word written to the log when the tool cannot be found.
void activateTool(host::ClassID toolClass, const char* missing)
{
    host::InterfacePtr<host::IToolBoxUtils> tools(host::QueryUtils<host::IToolBoxUtils>());
    if (!tools)
        return;
    host::InterfacePtr<host::ITool> active(tools->QueryActiveTool(host::kLayoutToolType));
    if (active) {
        // For text only the text tool itself will do. For the pointer, a tool that reports itself
        // as a layout manipulation tool is enough, so a user working with another tool of that
        // group keeps it.
        if (toolClass == host::kTextToolBoss && host::GetClass(active.get()) == host::kTextToolBoss)
            return;
        if (toolClass == host::kPointerToolBoss && active->IsTool(host::kLayoutManipulationTool))
            return;
    }
    host::InterfacePtr<host::ITool> tool(tools->QueryTool(toolClass));
    if (!tool) {
        logSoftwareAssert(__FILE__, __LINE__,
                          toolClass == host::kTextToolBoss ? "activateTextEditor" : "activateLayoutManipulationTool",
                          missing);
        return;
    }
    tools->SetActiveTool(tool.get(), host::kLayoutToolType);
}

void activateTextEditor() { activateTool(host::kTextToolBoss, "beamTool"); }
void activateLayoutManipulationTool() { activateTool(host::kPointerToolBoss, "tool"); }

// Selects [start, start + span) of the story, neither end before the story's start.
void selectText(host::ISelectionManager* selection, const host::UIDRef& story, int32_t start, int32_t span)
{
    activateTextEditor();
    host::InterfacePtr<host::ITextSelectionSuite> suite(selection);
    if (!suite) {
        logSoftwareAssert(__FILE__, __LINE__, "selectPageItem", "textSelectionSuite");
        return;
    }
    // A start of -3 with a span of 5 selects from 0 to 2. With a start of -5 and a span of 2 the
    // end would be -3, so it is raised to 0 and the selection is empty at the story's start.
    const int32_t from = std::max(start, 0);
    suite->SetTextSelection(story, from, std::max(start + span, from), host::ScrollChoice::kScrollIntoView);
}

// Holds the caller until the display stops waiting or the watched panel is no longer shown. If a
// needed host object is missing it returns at once, so the operation goes on without a break.
void waitForDiagnosticContinue()
{
    host::IPMUnknown* application = host::GetExecutionContextSession();
    if (!application) {
        logSoftwareAssert(DTP_POS, "app");
        return;
    }
    host::InterfacePtr<host::IIdleTaskMgr> taskMgr(application);
    if (!taskMgr) {
        logSoftwareAssert(DTP_POS, "mgr");
        return;
    }
    host::InterfacePtr<host::IIdleTask> task(taskMgr->QueryTask(host::ClassID(inTOVAUIClass::kIdleTaskBoss)));
    if (!task)
        return;
    host::InterfacePtr<host::IPanelMgr> panels(application);
    if (!panels) {
        logSoftwareAssert(DTP_POS, "panelMgr");
        return;
    }
    dtpDiagnosticDisplay::Model& model = dtpDiagnosticDisplay::Model::instance();
    // Both conditions are asked again on every round. The yield inside the loop lets the host
    // handle events, and it is during those events that the panel can be closed or fWaiting
    // cleared; without it the loop would block the thread that has to end it.
    while (panels->IsPanelShown(host::WidgetID(kWatchedPanel)) && model.fWaiting)
        task->YieldToEventLoop(0);
}

class inTOVAUIServices final : public host::CPMUnknown<IinTOVAUIServices> {
public:
    using CPMUnknown::CPMUnknown;

    // Selects the item, publishes the texts through getAlertText while a modal dialog is open, and
    // returns the result last left by setAlertResult. The dialog and this method share state only
    // through the fields of this object.
    int32_t showAlert(const char* message, const char* text1, const char* text2, const char* text3,
                      const host::UIDRef& item) override
    {
        selectPageItem(item);
        // The texts are kept only while the dialog is open, so nothing reads
        // the caller's memory after the call.
        const char* texts[] = {message, text1, text2, text3};
        // A null text is recorded apart from its content, so an absent button differs from one
        // with an empty label. If text3 is null, getAlertText(3) gives null; if it is "", the same
        // call gives an empty string.
        for (size_t index = 0; index < fTexts.size(); ++index) {
            fShown[index] = texts[index] != nullptr;
            fTexts[index] = texts[index] ? texts[index] : "";
        }
        fShowing = true;
        // The dialog is opened as modal, so this call returns after the user has finished with it.
        // The clearing below depends on that.
        inTOVAUIUtils::showDialogImpl(kAlertDialog, true, nullptr, nullptr);
        fShowing = false;
        fTexts = {};
        return fAlertResult;
    }

    // Tries three views of the item in turn: a text range, an object owned by a story, and
    // otherwise a page item on the layout. The first two end in a text selection, the last in a
    // layout selection.
    void selectPageItem(const host::UIDRef& item) override
    {
        host::InterfacePtr<host::ISelectionUtils> utils(host::QueryUtils<host::ISelectionUtils>());
        if (!utils)
            return;
        host::ISelectionManager* selection = utils->GetActiveSelection();
        if (!selection)
            return;
        selection->DeselectAll();
        // Without a database the text interfaces are not asked for, and control goes straight to
        // the layout selection.
        if (item.GetDataBase()) {
            host::InterfacePtr<host::ITextRange> range(item);
            if (range) {
                selectText(selection, range->GetStoryRef(), range->GetStart(), range->GetSpan());
                return;
            }
            // The place of an owned object comes from two interfaces: its story and index from
            // IOwnedItem, its length from IOwnedObject. Both are needed to form the range.
            host::InterfacePtr<host::IOwnedObject> owned(item);
            if (owned) {
                host::InterfacePtr<host::IOwnedItem> ownedItem(item);
                if (!ownedItem) {
                    activateTextEditor();
                    logSoftwareAssert(DTP_POS, "ownedItem");
                    return;
                }
                selectText(selection, ownedItem->GetStoryRef(), ownedItem->GetTextIndex(), owned->GetLength());
                return;
            }
        }
        // Reached when the item is neither a text range nor an owned object. The pointer tool, or
        // a tool of its kind, is made active before the layout selection is asked for its suite.
        activateLayoutManipulationTool();
        host::InterfacePtr<host::ILayoutSelectionSuite> layoutSuite(selection);
        if (!layoutSuite) {
            logSoftwareAssert(DTP_POS, "layoutSelectionSuite");
            return;
        }
        layoutSuite->SelectPageItems(host::UIDList(item), host::SelectionAction::kReplace,
                                     host::ScrollChoice::kScrollIntoView);
    }

    const char* getAlertText(uint32_t index) const override
    {
        // Index 0 is the message and 1 to 3 are the buttons; 4 and above give null. The pointer
        // belongs to fTexts and is valid only until showAlert clears the texts, so a reader that
        // needs it longer must copy it.
        if (!fShowing || index >= fTexts.size() || !fShown[index])
            return nullptr;
        return fTexts[index].c_str();
    }

    void setAlertResult(int32_t result) override { fAlertResult = result; }

    void diagnosticInfo(const dtpDiagnosticInfo& block, int32_t kind) override
    {
        // The model gets the block before the wait begins, so the panel can show it during the
        // break. The caller is held until the wait ends.
        dtpDiagnosticDisplay::Model::instance().diagnosticInfo(block, kind);
        waitForDiagnosticContinue();
    }

    void diagnosticMessage(const std::wstring& text) override
    {
        dtpDiagnosticDisplay::Model::instance().diagnosticMessage(text);
        waitForDiagnosticContinue();
    }

private:
    int32_t fAlertResult = 0;
    bool fShowing = false;
    std::array<std::string, 4> fTexts;
    std::array<bool, 4> fShown{};
};

CREATE_PMINTERFACE(inTOVAUIServices, inTOVAUIImpl::kUIServices);
// Adds the interface to the host's utils object, so callers can find it there by its default IID
// without knowing this plug-in's classes.
const host::AddInRegistration sServices(host::kUtilsBoss, IinTOVAUIServices::kDefaultIID,
                                        host::ImplementationID(inTOVAUIImpl::kUIServices));

}  // namespace
