// The trees against the TOVA test server: the fake command interface hands
// the tree reads to the logic's own services, as the logic plug-in does.
#include "tests/uimodels/LiveUIModelsFixture.h"
#include "tests/uimodels/TreeViewAdaptors.h"

#include <filesystem>

#include "host/Session.h"
#include "logic/indesign/document/inTOVAAssetUtils.h"
#include "logic/server/dtpAttributeGroupInterface.h"
#include "logic/server/dtpObjectRetrievalOperations.h"
#include "logic/server/dtpObjectRetrievalRecords.h"
#include "logic/server/dtpTaskInterface.h"
#include "logic/server/dtpVersionMappingService.h"
#include "tests/uimodels/FakeLogicCmd.h"
#include "ui/models/dtpTOVATaskPanelUtils.h"
#include "ui/models/dtpTaskFilterModel.h"
#include "ui/models/dtpTaskTree.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/dtpUIHooks.h"


namespace {

// Drives the structure, publication and task trees against the test server, with PanelHooks
// standing in for the user and the panels. The fixture puts the tree model and both controllers in
// scope, and the tests compare the trees as text from a headless view or by node path. The
// publication panel's model is shared between tests, so it is cleared before and after each one.
// Request counts show whether an answer came from the server or from the node.
class PanelHooks : public dtpUIHooks {
public:
    // Plays a user who approves the task. The edited task travels back through the shared
    // getDetailTask(); the return value says no more than whether the dialog was confirmed.
    bool showTaskDetailsDialog(int32_t mode, const dtpTaskInfo& task) override
    {
        fModes.push_back(mode);
        dtpTaskInfo& edited = dtpTOVATaskPanelUtils::getDetailTask();
        // The copy has to come before the loop, since it overwrites the whole shared task,
        // variables included.
        edited = task;
        for (dtpTaskInfo::Variable& variable : edited.fVariables) {
            if (variable.fName == L"APPROVED")
                variable.fValue = L"true";
        }
        return fConfirm;
    }
    std::wstring getTaskDetailComment() override { return L"Checked"; }
    // Goes to the real asset code, so a request for a picture ends with a file on disk that the
    // test can look for.
    std::wstring getAssetFile(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpAssetDetail& asset,
                              bool lowResolution) override
    {
        return inTOVAAssetUtils::getAssetDetailIncID(context, workspace, asset, lowResolution);
    }

    bool fConfirm = true;
    std::vector<int32_t> fModes;
};

class LiveTrees : public LiveUIModelsTest {
protected:
    void SetUp() override
    {
        // Set before the base SetUp so that it can pick both up. The controllers are created
        // without arguments, so the tree model is put in scope before them.
        fPanels = &fHooks;
        fLogicBackend = &fBackend;
        LiveUIModelsTest::SetUp();
        fModelScope = std::make_unique<dtpScopedTreeModel>(fModel);
        fTree = std::make_unique<dtpTreeController>();
        fTreeScope = std::make_unique<dtpScopedTreeController>(*fTree);
        fPublications = std::make_unique<dtpPublicationTreeController>();
        fPublicationScope = std::make_unique<dtpScopedPublicationTreeController>(*fPublications);
        dtpPublicationTreeModel::panelModel().clear();
        makeBaseVersionCurrent();
    }
    void TearDown() override
    {
        // Cleared while the publication controller is still in scope; after that each scope goes
        // before the object it refers to.
        dtpPublicationTreeModel::panelModel().clear();
        fPublicationScope.reset();
        fPublications.reset();
        fTreeScope.reset();
        fTree.reset();
        fModelScope.reset();
        LiveUIModelsTest::TearDown();
    }
    // Sets the display options the structure tree reads. For attributes the cases below show 0 for
    // none, 1 for all and 2 for those with a value: Weight is empty and is listed with 1 but not
    // with 2.
    void options(int32_t attributes, bool tables, bool assets, bool ids)
    {
        fPlatform.fWorkspace.fStructureAttributes = attributes;
        fPlatform.fWorkspace.fStructureShowTables = tables;
        fPlatform.fWorkspace.fStructureShowAssets = assets;
        fPlatform.fWorkspace.fShowIDsAfterNames = ids;
    }
    // Opens the nodes named, from the root down.
    testsupport::HeadlessTreeView::NodeID open(testsupport::HeadlessTreeView& view,
                                               const std::vector<std::string>& names)
    {
        // Starts as the empty path, the root. An empty list of names therefore gives the root, and
        // so does a view without one.
        testsupport::HeadlessTreeView::NodeID node;
        if (!view.hasRoot())
            return node;
        for (const std::string& name : names) {
            bool found = false;
            for (const auto& child : view.open(node)) {
                // Compares the text as displayed and takes the first match. With ids shown after
                // names, a plain name such as "Work lamp LED" would not match, so nodes are opened
                // with that option off.
                if (view.text(child) == name) {
                    node = child;
                    found = true;
                    break;
                }
            }
            // -1 is no child index, so this value marks a name that was not found. Callers have to
            // test for it before using the node.
            if (!found)
                return {-1};
        }
        return node;
    }

    LiveServiceBackend fBackend;
    PanelHooks fHooks;
    dtpTreeModel fModel;
    std::unique_ptr<dtpScopedTreeModel> fModelScope;
    std::unique_ptr<dtpTreeController> fTree;
    std::unique_ptr<dtpScopedTreeController> fTreeScope;
    std::unique_ptr<dtpPublicationTreeController> fPublications;
    std::unique_ptr<dtpScopedPublicationTreeController> fPublicationScope;
};

TEST_F(LiveTrees, AStructureTreeProductUnderEachDisplayOption)
{
    ASSERT_EQ(fFacade.getCurrentVersionDetail().fWorkspaceID.fID, L"WS-MAIN");
    options(0, false, false, false);
    testsupport::HeadlessTreeView view = structureView();
    EXPECT_EQ(view.dump({}, 1), "Catalogue 2027\nAll publications\n");
    // Opened once, with ids off; the path stays usable for all cases because the options change
    // what is below the lamp and not the way to it.
    const auto lamp = open(view, {"All publications", "Main catalogue 2027", "Section offers", "Work lamp LED"});
    ASSERT_NE(lamp, testsupport::HeadlessTreeView::NodeID({-1}));
    struct Case {
        int32_t attributes;
        bool tables, assets, ids;
        const char* dump;
    };
    const Case cases[] = {
        {0, false, false, false, "Work lamp warm white\nWork lamp cold white\n"},
        {1, false, false, false, "Colour - red, blue\nWeight - \nWork lamp warm white\nWork lamp cold white\n"},
        {2, false, false, false, "Colour - red, blue\nWork lamp warm white\nWork lamp cold white\n"},
        // Table types and reference types are no attributes: they have no
        // attribute name to show.
        {0, true, false, false, " - \nWork lamp warm white\nWork lamp cold white\n"},
        {0, false, true, false, " - product-photo.jpg\n - hose.png\n - drill-detail.jpg\nWork lamp warm white\n"
                                "Work lamp cold white\n"},
        {0, true, true, true, " [TT-SPECS] - \n [RT-MAINIMAGE] - product-photo.jpg\n [RT-DETAIL] - hose.png\n"
                              " [RT-DETAIL] - drill-detail.jpg\nWork lamp warm white [P-OFFER-LAMP-W]\n"
                              "Work lamp cold white [P-OFFER-LAMP-C]\n"},
        {2, false, false, true, "Colour [A-COLOUR] - red, blue\nWork lamp warm white [P-OFFER-LAMP-W]\n"
                                "Work lamp cold white [P-OFFER-LAMP-C]\n"},
    };
    for (const Case& c : cases) {
        options(c.attributes, c.tables, c.assets, c.ids);
        // The widget reloads the node when the options change.
        fTree->expandNode(toPath(lamp));
        EXPECT_EQ(view.dump(lamp, 1), c.dump) << "SA " << c.attributes << " ST " << c.tables << " SI " << c.assets
                                              << " SIDAN " << c.ids;
    }
    // The assets carry their number per reference type.
    options(0, true, true, false);
    fTree->expandNode(toPath(lamp));
    const dtpIntPath path = toPath(lamp);
    const dtpTreeNodeData& node = fModel.getNodeValue(path);
    // Children are ordered attributes, tables, assets, then products. With attributes off and one
    // table the assets start at 0 + 1 = 1 and take the indexes 1 to 3.
    const int32_t first = static_cast<int32_t>(node.fAttributeCount + node.fTableCount);
    std::vector<int32_t> numbers;
    for (int32_t k = 0; k < 3; ++k)
        numbers.push_back(fModel.getNodeValue(dtpIntPath::child(path, first + k)).fAttribID.fPriceNumber);
    // Numbering starts again for each reference type: the main image is 1, and the two detail
    // images are 1 and 2.
    EXPECT_EQ(numbers, std::vector<int32_t>({1, 1, 2}));

    // The second detail image's file: one fetch, then the node answers.
    const int reads = sHttp->count("obj:getObjectList");
    const std::wstring file = fTree->getAssetFilePath(dtpIntPath::child(path, first + 2));
    // The reply carries the image itself (no share path outside asset form
    // 4): the asset store wrote it to a file of its own.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(file))) << narrow(file);
    EXPECT_NE(file.find(L"drill-detail"), std::wstring::npos) << narrow(file);
    // The second call must give the same path without a request, which the count on the next line
    // confirms.
    EXPECT_EQ(fTree->getAssetFilePath(dtpIntPath::child(path, first + 2)), file);
    EXPECT_EQ(sHttp->count("obj:getObjectList"), reads + 1);
    // Its sibling of the same type got its own file from the same reply.
    EXPECT_NE(fModel.getNodeValue(dtpIntPath::child(path, first + 1)).fCachedText.find(L"hose"), std::wstring::npos);
}

TEST_F(LiveTrees, ThePublicationTreeOfTheCatalogue)
{
    testsupport::HeadlessTreeView panel = publicationView(0);
    EXPECT_EQ(panel.dump({}, 3), "Main catalogue 2027\n"
                                 "  Section power tools\n    Page 1\n    Page 2\n    Plan 11\n"
                                 "  Section garden\n    Page 3\n    Plan 12\n"
                                 "  Section offers\n    Plan 21\n");
    // The same catalogue in another view: this one lists versions where the first listed sections.
    EXPECT_EQ(publicationView(2).dump({}, 2), "Main catalogue 2027\n  Base version\n  German version\n");
    // The root is the top publication group.
    EXPECT_EQ(dtpPublicationTreeModel::panelModel().getNodeValue({}).fName, L"All publications");

    const dtpIntPath plan = fPublications->getPathToObject(dtpTOVAObjectRef(L"PP-12", L"Planned Page"));
    // The path counts the children of the model, not those a view shows. Below the catalogue the
    // two versions take 0 and 1 and the sections follow, so "Section garden" is 3; in it "Page 3"
    // is 0 and "Plan 12" is 1.
    EXPECT_EQ(plan, dtpIntPath({0, 3, 1}));
    dtpPagePlanState state;
    ASSERT_TRUE(fPublications->applyChosenPlan({plan}, state));
    // The plan's path joins the node names with slashes and leaves out the root, "All
    // publications".
    EXPECT_EQ(state.fPlanPath, L"Main catalogue 2027/Section garden/Plan 12");
    EXPECT_EQ(fPublications->getPathToVersion(L"V-DE"), dtpIntPath({0, 1}));

    // The planned page came with its detail; the actual page is read once.
    dtpPublicationNodeData& page = dtpPublicationTreeModel::panelModel().getNodeValue(plan);
    // Taken before the first detail call, so the count covers all three. The planned page costs
    // nothing, the first actual page call reads once, and the repeated call is answered without a
    // read.
    const int reads = sHttp->count("obj:getObjectList");
    EXPECT_EQ(page.getPlannedPageDetail().fPagePlan.fActualPage.fObjectID, L"PG-3");
    EXPECT_EQ(page.getActualPageDetail().fName, L"Page 3");
    EXPECT_EQ(page.getActualPageDetail().fName, L"Page 3");
    EXPECT_EQ(sHttp->count("obj:getObjectList"), reads + 1);
    EXPECT_TRUE(fPlatform.fAlerts.empty());
}

TEST_F(LiveTrees, CompletingATaskReleasesItOnTheServer)
{
    dtpTaskFilterModel filter;
    // Each scope is declared after the object it refers to, so at the end of the test it is
    // destroyed before that object.
    dtpScopedTaskFilterModel filterScope(filter);
    dtpTaskTreeModel model;
    dtpScopedTaskTreeModel modelScope(model);
    dtpTaskTreeController controller;
    dtpScopedTaskTreeController controllerScope(controller);
    // Builds the tree, which takes the first of the two task list reads counted below.
    controller.getModel();
    // TASK-1 of the publication "Main catalogue 2027" is the first task.
    const dtpIntPath first{0, 0};
    ASSERT_EQ(model.getNodeValue(first).fTask.fTaskID.fID, L"TASK-1");
    // Runs the whole sequence in one call: the dialog hook, the lock, the release and the rebuild
    // of the tree.
    controller.completeTask(first);
    EXPECT_EQ(fHooks.fModes, std::vector<int32_t>({3}));
    EXPECT_EQ(sHttp->count("wfm:lockTask"), 1);
    ASSERT_EQ(sHttp->count("wfm:releaseTask"), 1);
    const std::string release = sHttp->lastRequest("wfm:releaseTask").body;
    EXPECT_NE(release.find("TASK-1"), std::string::npos) << release;
    EXPECT_NE(release.find("APPROVED"), std::string::npos) << release;
    // The comment comes from getTaskDetailComment(), not from the edited task, so this checks that
    // both sources reach the request.
    EXPECT_NE(release.find("Checked"), std::string::npos) << release;
    // Completed tasks leave the list: the rebuild reads it without TASK-1.
    EXPECT_EQ(sHttp->count("wfm:getTaskList"), 2);
    // Goes through all groups, because after the rebuild the old path {0, 0} may lead to a
    // different task or to none.
    for (int32_t group = 0; group < model.getNodeValue({}).fChildCount; ++group) {
        for (int32_t i = 0; i < model.getNodeValue({group}).fChildCount; ++i)
            EXPECT_NE(model.getNodeValue({group, i}).fTask.fTaskID.fID, L"TASK-1");
    }
}

}  // namespace
