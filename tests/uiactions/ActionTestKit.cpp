#include "tests/uiactions/ActionTestKit.h"

#include "host/FactoryList.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "host/ui/Dialogs.h"
#include "host/ui/Drawing.h"
#include "host/ui/LayoutView.h"
#include "host/ui/Resources.h"
#include "host/ui/Selection.h"
#include "host/ui/UIIDs.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/indesign/data/IinTOVAPageItemData.h"
#include "logic/indesign/commands/IinTOVALogicCmd.h"
#include "logic/indesign/commands/inTOVALogicCmd.h"
#include "logic/indesign/commands/inTOVALogicDocCmd.h"
#include "logic/core/dtpVersionDetail.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"

#include <map>

using namespace host;

namespace uiactionstest {

// The host creates the recording commands from its class tables, so they have no pointer to the
// fixture; this single static log is where both sides meet. SetUp replaces it with an empty one.
DocCmdLog& docCmdLog()
{
    static DocCmdLog log;
    return log;
}

namespace {

// Added to a test's short action number to give the full id, so 0x10 becomes 0xa7b10; it is also
// the first half of the dialog resource keys.
constexpr uint32_t kPlugIn = 0xa7b00;
constexpr ClassID kStandInDialogBoss{0xb5500};  // the plug-in core's stand-in dialog class
// Must stay equal to the number given to CREATE_PMINTERFACE for RecordingDocCmd, as SetUp names
// the class by this id.
constexpr ImplementationID kRecordingDocCmd{0xb5620};

// Narrows the ids character by character, which suits plain ASCII ids such as P-1 and P-2, giving
// "P-1,P-2". An empty list gives an empty string.
std::string joined(const std::vector<dtpTOVAObjectRef>& objects)
{
    std::string text;
    // In pieces, not "literal" + a temporary string: GCC 12 gives that a false -Wrestrict.
    for (const dtpTOVAObjectRef& object : objects) {
        if (!text.empty()) text += ',';
        text.append(object.fObjectID.begin(), object.fObjectID.end());
    }
    return text;
}

// The logic's document command, with what the actions hand it recorded
// and the calls that would reach the server kept from running.
class RecordingDocCmd : public inTOVALogicDocCmd {
public:
    using inTOVALogicDocCmd::inTOVALogicDocCmd;
    // Reports success without updating anything, so the calling action goes on as after a good
    // update.
    bool update(const dtpUpdateOptions& options, const UIDRef& item) override
    {
        docCmdLog().updates.push_back({options, item});
        return true;
    }
    void replace(const std::vector<dtpTOVAObjectRef>& objects, const std::wstring& templateName,
                 const std::vector<dtpVersionDetail>&, bool galley, bool freeSpace) override
    {
        // Sampled during the call, because the action may show or hide the structure view again
        // before the test can look.
        docCmdLog().structureViewShownDuring = inTOVAUIUtils::structureViewShown();
        // Flags print as 0 or 1, and the version list is left out of the text, so an entry reads
        // "replace P-1,P-2 TN=... GP=0 FS=1".
        docCmdLog().calls.push_back("replace " + joined(objects) + " TN=" +
                                    std::string(templateName.begin(), templateName.end()) +
                                    " GP=" + std::to_string(galley) + " FS=" + std::to_string(freeSpace));
    }
    void unplace(const std::vector<dtpTOVAObjectRef>& objects, bool galley) override
    {
        docCmdLog().structureViewShownDuring = inTOVAUIUtils::structureViewShown();
        docCmdLog().calls.push_back("unplace " + joined(objects) + " GP=" + std::to_string(galley));
    }
    void tidyMountTags() override { docCmdLog().calls.push_back("tidy"); }
    // This answer and the next come from the log. A test sets them after SetUp, which resets them
    // to true and an empty list.
    bool allVariantsMounted() override { return docCmdLog().allVariantsMounted; }
    std::vector<dtpObjectDetailRequest> collectUpdateQueries() override { return docCmdLog().objectRequests; }
};

CREATE_PMINTERFACE(RecordingDocCmd, 0xb5620);

// The logic's command interface with the automatic placement recorded.
class RecordingLogicCmd : public inTOVALogicCmd {
public:
    using inTOVALogicCmd::inTOVALogicCmd;
    void autoPlaceBelow(const dtpTOVAObjectRef& object, const dtpVersionDetail& version) override
    {
        docCmdLog().placedBelow.push_back(std::string(object.fObjectID.begin(), object.fObjectID.end()) + " in " +
                                          std::string(version.fVersionID.begin(), version.fVersionID.end()));
    }
};

CREATE_PMINTERFACE(RecordingLogicCmd, 0xb5621);
// The same number as in the macro above; the two have to change together.
constexpr ImplementationID kRecordingLogicCmd{0xb5621};

WidgetSpec standInDialog(const std::string& title)
{
    return {kStandInDialogBoss, WidgetID(0xb5610), {100, 100, 400, 300}, title, true, true, 0, {}, {},
            {{kButtonWidgetBoss, kOKButtonWidgetID, {200, 260, 270, 285}, "OK"},
             {kButtonWidgetBoss, kCancelButtonWidgetID, {300, 260, 370, 285}, "Cancel"}}};
}

// The dialogs the actions open; stand-ins until a test needs the real one.
constexpr int32_t kDialogs[] = {251, 2100, 2140, 2200, 2320, 3200, 3240, 4200, 4310, 4724, 4725, 4730};

}  // namespace

host::ErrorCode RecordingRunner::RunSource(const std::string& source, const std::string&, RunScriptParams& params)
{
    fSources.push_back(source);
    std::string request;
    ScriptUtils::GetScriptArg("quillonConvertRequest", request);
    // Pushed even when no argument was found, so that fSources and fRequests keep matching indexes
    // for each run.
    fRequests.push_back(dtpTOVAStringUtils::fromUTF8(request));
    params.fHasResult = true;
    params.fResult.SetWideString(WideString(fAnswer));
    return kSuccess;
}

void TreeHooks::applySelectedStructureNode(dtpTOVAPageItemDataHolder& data)
{
    // With nothing selected the holder stays as the caller passed it; otherwise the first node's
    // object is set and its other fields are kept.
    if (fNodes.empty())
        return;
    data.fObject = fNodes.front().fObject;
}

void TreeHooks::getSelectedStructureObjectPath(std::vector<dtpTOVAObjectRef>& objects)
{
    // Unlike the other selection getters, this one empties the caller's result first. A test that
    // sets no fPath gets a path of just the first selected object, and fPath is ignored while
    // nothing is selected.
    objects.clear();
    if (!fNodes.empty())
        objects = fPath.empty() ? std::vector<dtpTOVAObjectRef>{fNodes.front().fObject} : fPath;
}

void TreeHooks::getSelectedStructureObject(dtpTOVAObjectRef& object, std::wstring& userType)
{
    if (fNodes.empty())
        return;
    object = fNodes.front().fObject;
    userType = fUserType;
}

void TreeHooks::showHolderObjectInStructureTree(const dtpTOVAPageItemDataHolder& data)
{
    fShownHolders.push_back(data.fObject.fObjectID);
}

void TreeHooks::showObjectPathInStructureTree(const std::vector<dtpTOVAObjectRef>& path)
{
    fShownPaths.push_back(path);
}

void TreeHooks::gotoObjectInStructureTree(const std::vector<dtpObjectDetail>& path)
{
    std::vector<dtpTOVAObjectRef> objects;
    for (const dtpObjectDetail& detail : path)
        objects.push_back(detail.fObjectRef);
    // Shares the list with showObjectPathInStructureTree, reduced to object references, so both
    // kinds of navigation appear in call order.
    fShownPaths.push_back(objects);
}

std::vector<std::vector<dtpObjectDetail>> PathBelow::getPathsToObject(const dtpObjectDetailRequest& request)
{
    dtpObjectDetail top;
    top.fObjectRef = fTop;
    dtpObjectDetail object;
    object.fObjectRef = request.fObject;
    // One path of two entries, top object first and the requested object last.
    return {{top, object}};
}

dtpTreeNodeData objectNode(const std::wstring& id, const std::wstring& type)
{
    return dtpTreeNodeData(dtpTOVAObjectRef(id, type), id, type, 0);
}

dtpTreeNodeData attributeNode(const std::wstring& productID, int32_t kind)
{
    return dtpTreeNodeData(dtpTOVAObjectRef(productID, L"Product"), dtpAttribID(), L"value", kind, L"");
}

void ActionTest::SetUp()
{
    UICoreTest::SetUp();
    docCmdLog() = DocCmdLog();
    for (int32_t id : kDialogs) {
        if (const WidgetSpec* real = ViewResources::Find({kPlugIn, id}))
            fRealDialogs.emplace(id, *real);
        ViewResources::Register({kPlugIn, id}, standInDialog("Dialog " + std::to_string(id)));
    }
    fTreeScope = std::make_unique<dtpScopedUIHooks>(fTree);
    // Documents take their interfaces when they are made.
    BossTable::instance().addIn(kDocBoss, IinTOVALogicDocCmd::kDefaultIID, kRecordingDocCmd);
    BossTable::instance().addIn(kUtilsBoss, IinTOVALogicCmd::kDefaultIID, kRecordingLogicCmd);
    startSession();
    fDb = openDocument({1, 2});
}

void ActionTest::TearDown()
{
    // Without these two lines, later tests in the same process would still get the recording
    // commands.
    BossTable::instance().addIn(kDocBoss, IinTOVALogicDocCmd::kDefaultIID, inTOVALogicDocCmd::kImplementationID);
    BossTable::instance().addIn(kUtilsBoss, IinTOVALogicCmd::kDefaultIID, inTOVALogicCmd::kImplementationID);
    fTreeScope.reset();
    // Drops answers the test queued but no dialog used, which could otherwise answer a dialog in
    // the next test.
    ChooserQueue::Clear();
    for (int32_t id : kDialogs) {
        const auto real = fRealDialogs.find(id);
        if (real != fRealDialogs.end())
            ViewResources::Register({kPlugIn, id}, real->second);
    }
    UICoreTest::TearDown();
}

bool ActionTest::useRealDialog(int32_t rsrcID)
{
    const auto real = fRealDialogs.find(rsrcID);
    if (real == fRealDialogs.end())
        return false;
    ViewResources::Register({kPlugIn, rsrcID}, real->second);
    return true;
}


IActiveContext* ActionTest::context() const
{
    InterfacePtr<IActiveContext> context(GetExecutionContextSession());
    return context.get();  // the session keeps it
}

std::pair<int16_t, std::string> ActionTest::stateOf(uint32_t action, IPMUnknown* widget) const
{
    InterfacePtr<IActionManager> actions(GetExecutionContextSession());
    IActionStateList list;
    // The list holds this one action, hence index 0 below. An action that leaves its entry alone
    // reads back as enabled with the text "host", which is kept from translation.
    list.AddAction(ActionID(kPlugIn + action), kEnabledAction, PMString("host", PMString::kDontTranslateDuringCall));
    actions->UpdateActionStates(context(), &list, widget);
    return {list.GetNthActionState(0), list.GetNthActionName(0).GetUTF8String()};
}

bool ActionTest::perform(uint32_t action, IPMUnknown* widget)
{
    InterfacePtr<IActionManager> actions(GetExecutionContextSession());
    return actions->PerformAction(context(), ActionID(kPlugIn + action), widget);
}

void ActionTest::selectItems(const std::vector<UID>& items)
{
    context()->GetContextSelection()->SetLayoutSelection(UIDList(fDb, items));
}

UID ActionTest::placedFrame(const dtpTOVAPageItemDataHolder& data, bool text)
{
    static double top = 36;
    // Moves each frame 60 points down, leaving a gap of 10 below its height of 50. From 36 the
    // tops run 96, 156 and so on to 636, then return to 36, so up to 11 frames in a row don't
    // overlap. The value lasts across tests, so a test can't count on a fixed position.
    top = top > 600 ? 36 : top + 60;
    const UID frame = text ? AddTextFrame(fDb, 0, {36, top, 236, top + 50}) : AddFrame(fDb, 0, {36, top, 136, top + 50});
    InterfacePtr<IinTOVAPageItemData> stored(UIDRef(fDb, frame));
    stored->setHolder(data);
    return frame;
}

}  // namespace uiactionstest
