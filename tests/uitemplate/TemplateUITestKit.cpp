/*
 * Drives the template UI tests: it answers the program's questions from a script, opens documents
 * of a given template type, and reads or operates panel widgets by number. SetUp lays a scripted
 * platform over the one the base fixture made, and login must follow before a test needs a
 * version. A test then opens a document, shows a panel, selects text or frames, and acts through
 * the widget helpers, which all look their widget up through find. Shown panels are held in the
 * fixture until TearDown, so the plain view pointers handed out stay usable for the length of a
 * test.
 */
#include "tests/uitemplate/TemplateUITestKit.h"

#include "host/Layout.h"
#include "host/Session.h"
#include "host/ui/LayoutView.h"
#include "host/ui/Panels.h"
#include "host/ui/Selection.h"
#include "host/ui/UIIDs.h"
#include "host/ui/UITest.h"
#include "host/ui/WidgetData.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/indesign/data/IinTOVALogicDocPersistData.h"
#include "logic/indesign/data/IinTOVAPageItemData.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/model/dtpPageItem.h"
#include "ui/indesign/actions/IinTOVAUISuite.h"
#include "ui/indesign/panels/inTOVAUITemplatePanel.h"

using namespace host;

namespace templatetest {

// Each question is recorded and takes one answer from the front of the queue; an empty queue means
// OK. With fAnswers {false}, the first question is cancelled and a second one is confirmed.
bool QuestionPlatform::showOkCancel(const std::wstring& text)
{
    fQuestions.push_back(text);
    if (fAnswers.empty())
        return true;
    const bool answer = fAnswers.front();
    fAnswers.pop_front();
    return answer;
}

void TemplateUITest::SetUp()
{
    fLogRules = rule("inTOVAUITemplateFramePaletteObserver", "debug") +
                rule("inTOVAUITextTagOptionsDialogController", "debug") +
                rule("inTOVAUIConvertToTOVALinksDialogController", "debug") +
                rule("inTOVAUI::inTOVAUITemplatePanelObserver", "debug");
    LiveUISessionTest::SetUp();
    // The home and workspace are taken over from the base platform only after its SetUp, and
    // before the scopes put fQuestions in place.
    fQuestions.fHome = fPlatform.fHome;
    fQuestions.fWorkspace = fPlatform.fWorkspace;
    fQuestionScope = std::make_unique<dtpScopedPlatformServices>(fQuestions);
    fQuestionStoreScope = std::make_unique<dtpScopedAppDataStore>(fQuestions);
    // Each test is a new application: no panel has shown a type yet.
    inTOVAUITemplatePanel::lastTemplateTypeShown() = 0;
}

void TemplateUITest::TearDown()
{
    // Panels are let go first, while the platform and store are still in place; the scopes then go
    // in the reverse order of SetUp, and the base last.
    fPanels.clear();
    fQuestionStoreScope.reset();
    fQuestionScope.reset();
    LiveUISessionTest::TearDown();
}

void TemplateUITest::login()
{
    storeVersion(L"V-BASE", L"CTX-EN");
    // fQuestions has its own workspace, filled in SetUp, so the version and context must be
    // entered here as well as through storeVersion.
    fQuestions.fWorkspace.fVersionID = L"V-BASE";
    fQuestions.fWorkspace.fContextID = L"CTX-EN";
    ASSERT_TRUE(LiveUISessionTest::login());
    ASSERT_EQ(fFacade.getCurrentVersionDetail().fVersionID, L"V-BASE");
}

IDataBase* TemplateUITest::openTemplate(int32_t type, const std::vector<int>& spreads)
{
    DocumentBuilder builder;
    builder.Spreads(spreads);
    IDataBase* db = builder.Build();
    // The type is set before the window opens, so whatever reacts to the opening already finds it.
    setTemplateType(db, type);
    LayoutViews::OpenWindow(db);
    return db;
}

int32_t TemplateUITest::templateType(IDataBase* db)
{
    InterfacePtr<IinTOVALogicDocPersistData> data(db, db->GetRootUID());
    // -1 stands for a document without the data, apart from type 0, an ordinary document.
    return data ? data->getHolder().fTemplateType : -1;
}

void TemplateUITest::setTemplateType(IDataBase* db, int32_t type)
{
    InterfacePtr<IinTOVALogicDocPersistData> stored(db, db->GetRootUID());
    // The whole holder is read, changed and written back, so the document's other settings
    // survive.
    dtpTOVADocDataHolder data = stored->getHolder();
    data.fTemplateType = type;
    stored->setHolder(data);
}

dtpTOVAPageItemDataHolder TemplateUITest::itemData(IDataBase* db, UID item)
{
    InterfacePtr<IinTOVAPageItemData> data(db, item);
    return data ? data->getHolder() : dtpTOVAPageItemDataHolder();
}

void TemplateUITest::setItemData(IDataBase* db, UID item, const dtpTOVAPageItemDataHolder& data)
{
    InterfacePtr<IinTOVAPageItemData> stored(db, item);
    stored->setHolder(data);
}

std::pair<UID, UID> TemplateUITest::addTwoFramesWithOwnData(IDataBase* db)
{
    const UID first = AddFrame(db, 0, {36, 36, 136, 136});
    const UID second = AddFrame(db, 0, {200, 36, 300, 136});
    // One holder serves both frames: only the three fields set again below differ, the rest stay
    // at their defaults. Tests use the differing frame IDs and gaps to see that an edit of both
    // frames keeps each one's own data.
    dtpTOVAPageItemDataHolder data;
    data.fAttribID = dtpAttribID(L"A-IMAGE");
    data.fFrameID = L"LEFT";
    data.fGap = 4;
    setItemData(db, first, data);
    data.fAttribID = dtpAttribID(L"A-LOGO");
    data.fFrameID = L"RIGHT";
    data.fGap = 9;
    setItemData(db, second, data);
    return {first, second};
}

ISelectionManager* TemplateUITest::selection() const
{
    InterfacePtr<IActiveContext> context(GetExecutionContextSession());
    return context->GetContextSelection();
}

InterfacePtr<IinTOVAUISuite> TemplateUITest::suite() const
{
    return InterfacePtr<IinTOVAUISuite>(selection());
}

void TemplateUITest::selectItems(IDataBase* db, const std::vector<UID>& items) const
{
    selection()->SetLayoutSelection(UIDList(db, items));
}

void TemplateUITest::selectText(const UIDRef& story, int32_t start, int32_t end) const
{
    selection()->SetTextSelection(story, start, end);
}

void TemplateUITest::deselectAll() const
{
    selection()->DeselectAll();
}

IControlView* TemplateUITest::showPanel(uint32_t panelID)
{
    InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), kPanelMgrIID);
    if (!panels || !panels->ShowPanel(WidgetID(panelID)))
        return nullptr;
    // The list keeps the reference to the view; the caller gets a plain pointer and must not
    // release it.
    fPanels.emplace_back(panels->QueryPanelView(WidgetID(panelID)));
    return fPanels.back().get();
}

IControlView* TemplateUITest::find(IControlView* root, uint32_t widgetID)
{
    InterfacePtr<IPanelControlData> children(root, kPanelControlDataIID);
    return children ? children->FindWidget(WidgetID(widgetID)) : nullptr;
}

void TemplateUITest::typeText(IControlView* root, uint32_t widgetID, const std::wstring& value)
{
    InterfacePtr<ITextControlData> data(find(root, widgetID), kTextControlDataIID);
    ASSERT_TRUE(data) << std::hex << widgetID;
    // The last argument sends the change notice, as a user's edit would; without it the panel's
    // observer would not hear of the new text. The other setters below do the same.
    data->SetString(PMString(WideString(value)), true, true);
}

void TemplateUITest::typeNumber(IControlView* root, uint32_t widgetID, double value)
{
    InterfacePtr<ITextValue> data(find(root, widgetID), kTextValueIID);
    ASSERT_TRUE(data) << std::hex << widgetID;
    data->SetTextFromValue(value, true, true);
}

void TemplateUITest::choose(IControlView* root, uint32_t widgetID, int32_t index)
{
    InterfacePtr<IDropDownListController> list(find(root, widgetID), kDropDownListControllerIID);
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE(list) << std::hex << widgetID;
    list->Select(index, true, true);
}

void TemplateUITest::setChecked(IControlView* root, uint32_t widgetID, bool checked)
{
    InterfacePtr<ITriStateControlData> box(find(root, widgetID), kTriStateControlDataIID);
    ASSERT_TRUE(box) << std::hex << widgetID;
    box->SetState(checked ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected, true, true);
}

void TemplateUITest::click(IControlView* root, uint32_t widgetID)
{
    ASSERT_TRUE(UIEvents::ClickWidget(root, WidgetID(widgetID))) << std::hex << widgetID;
}

std::string TemplateUITest::state(IControlView* root, uint32_t widgetID)
{
    IControlView* view = find(root, widgetID);
    if (!view)
        return "?";
    // Visibility is asked first, so a hidden widget gives "-" whether or not it is enabled.
    if (!view->IsVisible())
        return "-";
    return view->IsEnabled() ? "e" : "d";
}

bool TemplateUITest::isChecked(IControlView* root, uint32_t widgetID)
{
    InterfacePtr<ITriStateControlData> box(find(root, widgetID), kTriStateControlDataIID);
    // A missing box also reads as unchecked, so a false result does not show that the widget
    // exists.
    return box && box->IsSelected();
}

int32_t TemplateUITest::selected(IControlView* root, uint32_t widgetID)
{
    InterfacePtr<IDropDownListController> list(find(root, widgetID), kDropDownListControllerIID);
    // -2 marks a missing list, as no entry has that index.
    return list ? list->GetSelected() : -2;
}

std::vector<std::wstring> TemplateUITest::entries(IControlView* root, uint32_t widgetID)
{
    InterfacePtr<IStringListControlData> list(find(root, widgetID), kStringListControlDataIID);
    std::vector<std::wstring> texts;
    // A missing list ends the loop at once and gives the same empty result as a list without
    // entries.
    for (int n = 0; list && n < list->Length(); ++n)
        texts.push_back(list->GetString(n).GetWString());
    return texts;
}

std::wstring TemplateUITest::text(IControlView* root, uint32_t widgetID)
{
    InterfacePtr<ITextControlData> data(find(root, widgetID), kTextControlDataIID);
    return data ? data->GetString().GetWString() : L"?";
}

PMRect TemplateUITest::frame(IControlView* root, uint32_t widgetID)
{
    IControlView* view = find(root, widgetID);
    return view ? view->GetFrame() : PMRect{};
}

std::string TemplateUITest::logged() const
{
    return read(fRoot + "/out.log");
}

int TemplateUITest::asserts(const std::string& text) const
{
    // The text must come straight after a comma and a space: "dialogController" counts ",
    // dialogController". The whole log is searched, not just what the last step added.
    return occurrences(logged(), ", " + text);
}

}  // namespace templatetest
