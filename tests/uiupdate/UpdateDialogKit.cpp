/*
 * Builds the session in which the update dialogs are tested and the helpers that work a dialog
 * while it is open. SetUp starts a fake logic session on a backend that reaches the test server,
 * then puts a scripted command on the document boss, so a dialog's questions are answered from
 * docScript() and what it hands over is recorded there. open() queues a driver before it shows the
 * dialog, and the driver uses widget, click, select and row on it. The script, dialog queue and
 * log, update model and variant hierarchy outlive a single test, so SetUp has to reset them.
 */
#include "tests/uiupdate/UpdateDialogKit.h"

#include "host/FactoryList.h"
#include "host/HostIDs.h"
#include "host/Layout.h"
#include "host/ui/LayoutView.h"
#include "host/ui/TreeView.h"
#include "host/ui/UITest.h"
#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"
#include "logic/indesign/commands/inTOVALogicDocCmd.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/server/dtpObjectRetrievalOperations.h"
#include "logic/server/dtpVersionMappingService.h"
#include "logic/server/dtpObjectWriteInterface.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"
#include "ui/models/dtpDBUpdateModel.h"
#include "ui/models/dtpVariantHierarchyModel.h"

#include <gtest/gtest.h>

using namespace host;

namespace uiupdate {

// One instance serves both the scripted command and the tests. SetUp assigns a fresh value into
// it, so a reference taken earlier stays valid but sees the cleared contents.
DocScript& docScript()
{
    static DocScript script;
    return script;
}

namespace {

// The logic's document command with the dialogs' questions answered from
// the script.
class ScriptedDocCmd : public inTOVALogicDocCmd {
public:
    using inTOVALogicDocCmd::inTOVALogicDocCmd;
    dtpFrameUpdateDataMap getFrameUpdateData(bool) override { return docScript().frames; }
    void databaseUpdate(const dtpFrameUpdateDataMap& frames) override { docScript().updates.push_back(frames); }
    bool update(const dtpUpdateOptions& options, const UIDRef& item) override
    {
        // A null item stands for the whole document. An update of a single item also reports
        // success but leaves no record, so documentUpdates counts document updates only.
        if (item == UIDRef::gNull)
            docScript().documentUpdates.push_back(options);
        return true;
    }
    std::wstring getPageItemLayerName(const UIDRef& item) override
    {
        InterfacePtr<IDocumentLayer> layer(UIDRef(item.GetDataBase(), LayoutUtils::GetDocLayerOf(item)),
                                           kDocumentLayerIID);
        // An item without a document layer yields an empty name rather than a null access.
        return layer ? layer->GetName().GetWString() : std::wstring();
    }
    std::vector<dtpPlanVariant> getUnmountedVariants(const dtpObjectDetail&) override { return docScript().unmounted; }
    std::vector<dtpPlanVariant> getMountedVariants(const dtpObjectDetail&) override { return docScript().mounted; }
    dtpLineStyleMap getLineStylesFrom(const IDFile& file) override
    {
        // Recorded on each call, so importing the same file twice leaves two entries.
        docScript().importedFrom.push_back(file.GetPath());
        return docScript().imported;
    }
};

constexpr uint32_t kScriptedDocCmdImpl = 0xb9e01;
// Ties the class to its implementation ID. The document boss uses it only once SetUp adds that ID
// under the command's interface.
CREATE_PMINTERFACE(ScriptedDocCmd, kScriptedDocCmdImpl);

// Writes reach the TOVA test server through the logic's write service; the
// workspaces are two of one name besides the main one.
class WriteBackend : public LogicBackend {
public:
    std::vector<dtpObjectDetail> getObjectList(const std::vector<dtpObjectDetailRequest>& requests) override
    {
        return fOperations.getObjectDetails(requests);
    }
    std::vector<std::vector<dtpObjectDetail>> getPathsToObject(const dtpObjectDetailRequest& request) override
    {
        return fOperations.getPathsToObject(request);
    }
    void cacheAttributeNames(const dtpContextID&, const dtpWorkspaceID&, const std::set<dtpAttribID>&) override {}
    // The ID serves as its own name. The result refers to the caller's argument, so it must not be
    // kept longer than that ID lives.
    const std::wstring& getAttributeName(const dtpContextID&, const dtpWorkspaceID&, const dtpAttribID& a) override
    {
        return a.fID;
    }
    std::vector<dtpTaskInfo> getTaskList(const std::wstring&) override { return {}; }
    dtpTaskInfo lockTask(const dtpTaskInfo::ID&) override { return dtpTaskInfo(L""); }
    dtpTaskInfo releaseTask(const dtpTaskInfo::ID&, bool, const std::vector<dtpTaskInfo::Variable>&,
                            const std::wstring&) override
    {
        return dtpTaskInfo(L"");
    }
    dtpVersionDetail getVersionDetail(const std::wstring& versionID) override
    {
        return dtpVersionMappingService::service().getVersionDetail(versionID);
    }
    // Points into this backend, so the list is valid only while the backend lives.
    const std::vector<dtpWorkspaceDetail>* getWorkspaceDetail() override { return &fWorkspaces; }
    dtpObjectWriteDetail writeObject(const dtpObjectWriteDetail& detail) override
    {
        return dtpObjectWriteInterface::writeObject(detail);
    }

    // The first ID has to match the main workspace that SetUp gives the fake logic. The two others
    // differ only by ID, so a choice made by name alone cannot tell them apart.
    std::vector<dtpWorkspaceDetail> fWorkspaces = {
        {L"OK", dtpWorkspaceID(L"WS-MAIN"), L"Main", false},
        {L"OK", dtpWorkspaceID(L"WS-SPRING"), L"Proofs", false},
        {L"OK", dtpWorkspaceID(L"WS-PROOFS"), L"Proofs", false},
    };
    dtpObjectRetrievalOperations fOperations;
};

}  // namespace

void UpdateDialogTest::SetUp()
{
    LiveServerTest::SetUp();
    connect(httpServer());
    // The session gets only a raw pointer. The fixture keeps ownership, and the backend must stay
    // alive until TearDown has removed the fake logic.
    fBackend = std::make_unique<WriteBackend>();
    // The logic's document data and commands, with the scripted document
    // command in place of the logic's own.
    inTOVALogicRegistry::ensureRegistered();
    startLiveFakeLogicSession(fRoot + "/process", fPlatform.fHome, fBackend.get());
    fakeLogic().fMainWorkspace = L"WS-MAIN";
    // Done before any test document is built, so openDocument's documents answer through the
    // script.
    BossTable::instance().addIn(kDocBoss, IinTOVALogicDocCmd::kDefaultIID, ImplementationID(kScriptedDocCmdImpl));
    // The scopes put the fixture's own hooks and facade in use. TearDown releases them in the
    // opposite order.
    fHooksScope = std::make_unique<dtpScopedUIHooks>(fHooks);
    fFacadeScope = std::make_unique<dtpScopedUIDBFacade>(fFacade);
    docScript() = DocScript();
    DialogQueue::Clear();
    DialogLog::Clear();
    // The mode is static, so one set by an earlier test would otherwise carry over.
    dtpDBUpdateModel::setMode(dtpDBUpdateModel::kFrameFirst);
    dtpDBUpdateModel::build(dtpFrameUpdateDataMap());
    dtpVariantHierarchyModel::clear();
    sHttp->reset();
}

void UpdateDialogTest::TearDown()
{
    // Drops drivers that a failed test queued but never ran.
    DialogQueue::Clear();
    dtpDBUpdateModel::build(dtpFrameUpdateDataMap());
    dtpVariantHierarchyModel::clear();
    // The scopes go while the logic and the session still exist, and the base fixture is taken
    // down last because it was set up first.
    fFacadeScope.reset();
    fHooksScope.reset();
    removeFakeLogic();
    Session::Stop();
    LiveServerTest::TearDown();
}

// Layers are added in the order given, and an empty list adds none. The window is what brings the
// document to the front for the dialogs.
IDataBase* UpdateDialogTest::openDocument(const std::vector<std::string>& layers)
{
    DocumentBuilder builder;
    builder.Spreads({1});
    for (const std::string& layer : layers)
        builder.Layer(layer);
    IDataBase* db = builder.Build();
    LayoutViews::OpenWindow(db);
    return db;
}

// The driver is queued first because the show call is modal and returns only after the dialog has
// closed. Locals that a driver captures by reference can therefore be read right after open().
void UpdateDialogTest::open(int32_t rsrcID, const char* title, int flag, DialogQueue::Driver driver)
{
    DialogQueue::QueueDriver(rsrcID, std::move(driver));
    const PMString text(title, PMString::kTranslateDuringCall);
    // A negative flag means none is passed. Others are cut to eight bits, so 1 arrives as 1 but
    // 256 would arrive as 0.
    if (flag < 0)
        inTOVAUIUtils::showDialogWithData(rsrcID, true, text);
    else
        inTOVAUIUtils::showDialogWithDataAndFlag(rsrcID, true, text, uint8_t(flag));
}

// Null when the dialog has no panel data. The pointer is good only while the dialog exists.
IControlView* UpdateDialogTest::widget(IDialog* dialog, uint32_t widgetID)
{
    InterfacePtr<IPanelControlData> panel(dialog, kPanelControlDataIID);
    return panel ? panel->FindWidget(WidgetID(widgetID)) : nullptr;
}

std::string UpdateDialogTest::dump(IDialog* dialog, uint32_t widgetID)
{
    IControlView* view = widget(dialog, widgetID);
    return view ? UIDump::Dump(view) : std::string("(none)");
}

// Sends a click through the dialog's view instead of setting the widget's state, so the dialog
// reacts as it would to a user.
void UpdateDialogTest::click(IDialog* dialog, uint32_t widgetID)
{
    InterfacePtr<IControlView> view(dialog, kControlViewIID);
    UIEvents::ClickWidget(view.get(), WidgetID(widgetID));
}

void UpdateDialogTest::select(IDialog* dialog, uint32_t treeID, const std::vector<std::vector<int32_t>>& paths)
{
    InterfacePtr<ITreeViewController> tree(widget(dialog, treeID), kTreeViewControllerIID);
    InterfacePtr<ITreeViewMgr> manager(tree, kTreeViewMgrIID);
    // A failed assertion leaves only this helper. The test that called it goes on, already marked
    // as failed.
    ASSERT_TRUE(tree && manager);
    tree->DeselectAll(true, false);
    // The node type is taken from the root, so one helper serves any tree built on these integer
    // node IDs.
    const int32_t type = inTOVAUIIntNodeID::get(manager->GetRootNode())->getTreeType();
    // The last argument is true for the final path only: three paths pass false, false, true, so
    // the selection is announced once. With no paths the tree is just left deselected.
    for (size_t i = 0; i < paths.size(); ++i)
        tree->Select(inTOVAUIIntNodeID::create(type, dtpIntPath(paths[i])), true, i + 1 == paths.size());
}

// Null without a tree manager. The node is rebuilt from its path and the root's type, as in
// select().
IControlView* UpdateDialogTest::row(IDialog* dialog, uint32_t treeID, const std::vector<int32_t>& path)
{
    InterfacePtr<ITreeViewMgr> manager(widget(dialog, treeID), kTreeViewMgrIID);
    if (!manager)
        return nullptr;
    const int32_t type = inTOVAUIIntNodeID::get(manager->GetRootNode())->getTreeType();
    return UIEvents::RowOfNode(widget(dialog, treeID), inTOVAUIIntNodeID::create(type, dtpIntPath(path)));
}

// Covers the whole test so far, so comparing the full list also catches an alert too many.
std::vector<std::wstring> UpdateDialogTest::alerts() const
{
    std::vector<std::wstring> texts;
    for (const auto& alert : fPlatform.fAlerts)
        texts.push_back(alert.fText);
    return texts;
}

}  // namespace uiupdate
