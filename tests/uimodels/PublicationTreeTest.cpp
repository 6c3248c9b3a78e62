// The publication tree against canned server answers: shown children per
// choose mode, path mapping, choosing, the dialog scope, details fetched on
// first use, and failed fetches that must leave the tree as it was.
#include "tests/uimodels/TreeViewAdaptors.h"
#include "tests/uimodels/UIModelsFixture.h"

#include "logic/place/dtpPlaceData.h"
#include "logic/server/dtpObjectDetailSelector.h"
#include "logic/server/dtpObjectRetrievalRecords.h"
#include "ui/models/dtpTreeDetails.h"

namespace {

// The fixture serves a small object graph through the fake logic plug-in and runs a real
// controller on it. The tests dump a view to load nodes down to some depth, then ask the
// controller or the model about paths, or change the served objects and load again. The panel and
// dialog models are reached through static accessors and outlive a test, so they are emptied both
// before and after each one.
class PublicationTree : public UIModelsTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, because the lines below already use the logic plug-in.
        UIModelsTest::SetUp();
        dtpPublicationTreeModel::panelModel().clear();
        dtpPublicationTreeModel::dialogModel().clear();
        fController = std::make_unique<dtpPublicationTreeController>();
        // The scope is built on the controller, so the controller has to exist before it and go
        // after it; TearDown releases them in that order.
        fControllerScope = std::make_unique<dtpScopedPublicationTreeController>(*fController);
        // Without a connection no root is read and the views stay empty.
        logic().fConnected = true;
        serve();
    }
    void TearDown() override
    {
        fControllerScope.reset();
        fController.reset();
        dtpPublicationTreeModel::panelModel().clear();
        dtpPublicationTreeModel::dialogModel().clear();
        UIModelsTest::TearDown();
    }
    // Top group > Catalogues > (Old, Pub); Pub holds two versions and three
    // sections among a document, a product and an asset; S1 holds P11, P12.
    void serve()
    {
        // Each entry is assigned afresh before it is linked, so a test can call serve() again to
        // restore the server's answers without doubling any children.
        auto& objects = logic().fObjects;
        objects[L"G"] = object(L"G", L"PublicationGroup", L"Top");
        objects[L"CAT"] = object(L"CAT", L"PublicationGroup", L"Catalogues");
        objects[L"OLD"] = object(L"OLD", L"Publication", L"Old");
        objects[L"PUB"] = object(L"PUB", L"Publication", L"Pub");
        objects[L"V1"] = object(L"V1", L"Version", L"Base");
        objects[L"V2"] = object(L"V2", L"Version", L"German");
        objects[L"S1"] = object(L"S1", L"PublicationSection", L"S1");
        objects[L"S2"] = object(L"S2", L"PublicationSection", L"S2");
        objects[L"S3"] = object(L"S3", L"PublicationSection", L"S3");
        objects[L"DOC"] = object(L"DOC", L"DTPDocument", L"Doc", L"InDesign Document");
        objects[L"QDOC"] = object(L"QDOC", L"DTPDocument", L"QDoc", L"Quark Document");
        objects[L"PROD"] = object(L"PROD", L"Product", L"Lamp");
        objects[L"ASSET"] = object(L"ASSET", L"Asset", L"pic.png");
        objects[L"P11"] = object(L"P11", L"Planned Page", L"P11", L"Planned Page");
        objects[L"P12"] = object(L"P12", L"Planned Page", L"P12", L"Planned Page");
        // Only P12 names an actual page. PG-12 hangs below no parent and can be reached only
        // through this plan, while P11 covers the page without one.
        objects[L"P12"].fPagePlan.fActualPage = dtpTOVAObjectRef(L"PG-12", L"Actual Page");
        objects[L"PG-12"] = object(L"PG-12", L"Actual Page", L"Page 12");
        link(L"G", {L"CAT"});
        link(L"CAT", {L"OLD", L"PUB"});
        // This order fixes the paths used in the tests. DOC, PROD, QDOC and ASSET are filtered
        // out, which leaves V1 at 0, V2 at 1, S1 at 2, S2 at 3 and S3 at 4.
        link(L"PUB", {L"V1", L"V2", L"DOC", L"S1", L"PROD", L"S2", L"QDOC", L"S3", L"ASSET"});
        link(L"S1", {L"P11", L"P12"});
        // The reply for the empty ID is what the tree asks for as its root. It wraps G as its
        // single child, and that child becomes the root, so Catalogues is the first node below it
        // at {0}.
        dtpObjectDetail top = object(L"", L"PublicationGroup", L"");
        top.addRefObject(L"", L"", objects[L"G"]);
        objects[L""] = top;
        // This runs after the last entry is added, so the wrapper under the empty ID is marked
        // too. The failure tests overwrite the status of single entries.
        for (auto& entry : objects)
            entry.second.fStatus = L"OK";
    }
    // Children are appended in the order given, and that order becomes their index in the tree.
    // Parent and children must have been assigned before, since looking up an unknown ID would
    // create an empty object.
    void link(const std::wstring& parent, const std::vector<std::wstring>& children)
    {
        for (const std::wstring& child : children)
            logic().fObjects[parent].addRefObject(L"", L"", logic().fObjects[child]);
    }
    // Counts the requests recorded since the start of the test, including those made by dumping a
    // view, so a test interested in one call has to compare with an earlier count.
    int fetchesOf(const std::wstring& id) const
    {
        int n = 0;
        for (const dtpObjectDetailRequest& request : fakeLogic().fObjectRequests)
            n += request.fObject.fObjectID == id ? 1 : 0;
        return n;
    }
    dtpPublicationTreeModel& panel() { return dtpPublicationTreeModel::panelModel(); }
    // Paths are child indices counted from the root in the model, hidden nodes included. Pub is
    // the second child of Catalogues, and S1 has index 2 because the two versions come before it.
    const dtpIntPath kPub{0, 1};
    const dtpIntPath kS1{0, 1, 2};
    const dtpIntPath kP12{0, 1, 2, 1};

    std::unique_ptr<dtpPublicationTreeController> fController;
    std::unique_ptr<dtpScopedPublicationTreeController> fControllerScope;
};

TEST_F(PublicationTree, ShownChildrenAndPathsPerMode)
{
    // Dumping four levels also loads the nodes that the path mapping further down relies on.
    testsupport::HeadlessTreeView panelView = publicationView(0);
    EXPECT_EQ(panelView.dump({}, 4), "Catalogues\n  Old\n  Pub\n    S1\n      P11\n      P12\n    S2\n    S3\n");
    // The count depends on the mode while the model stays the same: of Pub's five children, mode 0
    // shows the three sections and mode 2 the two versions.
    EXPECT_EQ(fController->getVisibleChildCount(kPub, 0), 3);
    EXPECT_EQ(fController->getVisibleChildCount(kPub, 2), 2);
    EXPECT_EQ(fController->getVisibleChildCount(kPub, 1), 0);  // publications are leaves
    EXPECT_EQ(publicationView(2).dump({}, 3), "Catalogues\n  Old\n  Pub\n    Base\n    German\n");
    // Left out: documents of both kinds, products and assets.
    EXPECT_EQ(panel().getNodeValue(kPub).fChildCount, 5);

    // Row 0 in mode 0 is S1. The two hidden versions in front of it are added back, so {0, 1, 0}
    // becomes {0, 1, 2}.
    dtpIntPath shown{0, 1, 0};
    EXPECT_TRUE(fController->toModelPath(shown, 0));
    EXPECT_EQ(shown, dtpIntPath({0, 1, 2}));
    // In mode 2 the hidden sections come after the versions, so the same input stays as it is.
    dtpIntPath version{0, 1, 0};
    EXPECT_TRUE(fController->toModelPath(version, 2));
    EXPECT_EQ(version, dtpIntPath({0, 1, 0}));
    // The way back takes the hidden versions off again: S3 has model index 4, less two versions
    // gives row 2.
    dtpIntPath model{0, 1, 4};
    fController->toVisiblePaths(model, 0);
    EXPECT_EQ(model, dtpIntPath({0, 1, 2}));
    // The node at this path is itself hidden in mode 0, as it is the version German, and its path
    // is left unchanged.
    dtpIntPath hidden{0, 1, 1};
    fController->toVisiblePaths(hidden, 0);
    EXPECT_EQ(hidden, dtpIntPath({0, 1, 1}));
    // Only three rows are shown below Pub, so row 9 has no model path and the mapping reports
    // failure.
    dtpIntPath beyond{0, 1, 9};
    EXPECT_FALSE(fController->toModelPath(beyond, 0));
}

TEST_F(PublicationTree, ChoosableAndExpandable)
{
    // Not loaded yet: expandable; loaded without children: not.
    publicationView(0).dump({}, 2);
    EXPECT_TRUE(panel().isExpandable({0, 0}, 0));
    // The fetch shows that Old has no children, which turns the answer for the same node from true
    // to false.
    fController->expandNode({0, 0}, 0);
    EXPECT_FALSE(panel().isExpandable({0, 0}, 0));
    publicationView(0).dump({}, 4);
    // The flags answer isChoosable for 0, 1 and 2, which mean publication, version and planned
    // page. These numbers are not the choose modes of the views, where 0 shows sections and pages
    // and 2 shows versions.
    struct Case {
        dtpIntPath path;
        bool publication, version, plannedPage;
    };
    const Case cases[] = {
        {kPub, true, false, false}, {{0, 1, 0}, false, true, false}, {kP12, false, false, true},
        {kS1, false, false, false}, {{7, 7}, false, false, false},
    };
    // The path {7, 7} has no node and must be refused for each number, including the one that
    // accepts any node.
    for (const Case& c : cases) {
        SCOPED_TRACE(dtpIntPath::toString(c.path));
        EXPECT_EQ(fController->isChoosable(c.path, 0), c.publication);
        EXPECT_EQ(fController->isChoosable(c.path, 1), c.version);
        EXPECT_EQ(fController->isChoosable(c.path, 2), c.plannedPage);
        // Another number, here 5, makes no demand on the type: it accepts each of the four loaded
        // nodes and refuses only the missing one.
        EXPECT_EQ(fController->isChoosable(c.path, 5), panel().nodes().count(c.path) != 0);
    }
    // Whether a node can be opened depends on the mode as well: Pub is a leaf where publications
    // are chosen but opens in mode 0.
    EXPECT_FALSE(panel().isExpandable(kPub, 1));
    EXPECT_TRUE(panel().isExpandable(kPub, 0));
    EXPECT_FALSE(panel().isExpandable({0, 1, 0}, 2));
    EXPECT_FALSE(panel().isExpandable(kP12, 0));
}

TEST_F(PublicationTree, ThePlanPathNamesTheAncestorsUpToThePublication)
{
    publicationView(0).dump({}, 4);
    dtpPagePlanState state;
    // An empty choice and a path without a node are both refused, so the caller can tell that no
    // plan was taken.
    EXPECT_FALSE(fController->applyChosenPlan({}, state));
    EXPECT_FALSE(fController->applyChosenPlan({{9}}, state));
    ASSERT_TRUE(fController->applyChosenPlan({kP12}, state));
    // The path begins at the publication, so Top and Catalogues above it are left out.
    EXPECT_EQ(state.fPlanPath, L"Pub/S1/P12");
    EXPECT_EQ(state.fPlanID, L"P12");
    EXPECT_EQ(state.fPlanObject, dtpTOVAObjectRef(L"P12", L"Planned Page"));
    // The parent is the section directly above the page, not the publication.
    EXPECT_EQ(state.fParentObject, dtpTOVAObjectRef(L"S1", L"PublicationSection"));
    EXPECT_EQ(state.fState, dtpPagePlanState::kUser);
}

TEST_F(PublicationTree, ChosenVersionsGoToThePlaceData)
{
    addVersion(L"V1", L"CTX-EN", L"WS-MAIN", L"Base");
    // Naming a key is enough to create an empty mapping; the test only counts that both arrive in
    // the place data.
    logic().fVersions[L"V1"].fMappings[L"Text"];
    logic().fVersions[L"V1"].fMappings[L"Images"];
    publicationView(2).dump({}, 3);
    std::vector<dtpIntPath> chosen{{0, 1, 0}, {0, 1, 1}};
    dtpPlaceData placeData;
    // The old version ID has to be replaced by the choice, while the place item added next has to
    // survive it.
    placeData.addVersionID(L"OLD-VERSION");
    placeData.addObjectPlace(dtpTOVAObjectRef(L"P1", L"Product"));

    // Without a front document nothing is written.
    EXPECT_TRUE(fController->applyChosenPublication(chosen, dtpVersionDetail(), nullptr, &placeData));
    EXPECT_EQ(placeData.fVersionIDs, std::vector<std::wstring>({L"OLD-VERSION"}));

    fHooks.fFrontDocument = std::make_unique<dtpTOVADocDataHolder>();
    fHooks.fFrontDocument->fObject = dtpTOVAObjectRef(L"DOC-1", L"DTPDocument");
    // This copy is compared after the call, to show that the front document is written back with
    // its content unchanged.
    const dtpTOVADocDataHolder before = *fHooks.fFrontDocument;
    EXPECT_TRUE(fController->applyChosenPublication(chosen, dtpVersionDetail(), nullptr, &placeData));
    EXPECT_EQ(placeData.fVersionIDs, std::vector<std::wstring>({L"V1", L"V2"}));
    // All chosen IDs are listed, but only the first one, V1, supplies the version detail with its
    // context, workspace and mappings.
    EXPECT_EQ(placeData.fVersion.fVersionID, L"V1");
    EXPECT_EQ(placeData.fVersion.fContextID.fID, L"CTX-EN");
    EXPECT_EQ(placeData.fVersion.fWorkspaceID.fID, L"WS-MAIN");
    EXPECT_EQ(placeData.fVersion.fMappings.size(), 2u);
    EXPECT_EQ(placeData.fPlaceItems.size(), 1u);
    EXPECT_EQ(fHooks.fFrontDocumentStores, 1);
    EXPECT_TRUE(*fHooks.fFrontDocument == before);
    // An empty choice is refused even though a front document is now present. The missing front
    // document above still returned true.
    EXPECT_FALSE(fController->applyChosenPublication({}, dtpVersionDetail(), nullptr, &placeData));

    // The choose-publication dialog receives the publication's detail.
    dtpObjectDetail publication;
    EXPECT_TRUE(fController->applyChosenPublication({kPub}, dtpVersionDetail(), &publication, nullptr));
    EXPECT_EQ(publication.fName, L"Pub");
}

TEST_F(PublicationTree, TheVersionDialogWorksOnItsOwnModel)
{
    addVersion(L"V2", L"CTX-DE", L"WS-MAIN", L"German");
    publicationView(0).dump({}, 2);
    // The panel's node count is compared after the dialog has closed, to show that nothing done in
    // the dialog reached the panel's tree.
    const size_t panelNodes = panel().nodes().size();
    {
        // Opening the scope with 1 makes instance() return the dialog model until the scope ends.
        // The single path passed in comes back as a list with one entry.
        dtpPublicationTreeDialogScope scope(1, {0, 1, 1}, nullptr);
        EXPECT_EQ(&dtpPublicationTreeModel::instance(), &dtpPublicationTreeModel::dialogModel());
        ASSERT_NE(dtpPublicationTreeDialogScope::getPreselectedPaths(), nullptr);
        EXPECT_EQ(dtpPublicationTreeDialogScope::getPreselectedPaths()->front(), dtpIntPath({0, 1, 1}));
        EXPECT_EQ(dtpPublicationTreeDialogScope::getChooseMode(), 2);
        // The view now fills the dialog model, which starts empty, so the nodes for the choice
        // below have to be loaded here.
        publicationView(2).dump({}, 3);
        // The dialog reads versions of every kind.
        EXPECT_EQ(logic().fObjectRequests.back().fSelector->fVersionListRequest, 3);
        // The record carries only the context. The version ID comes from the chosen node, V2 at
        // {0, 1, 1}.
        dtpVersionDetail record;
        record.fContextID = dtpContextID(L"CTX-DE");
        // With neither a detail nor place data to receive the choice, the version becomes the
        // current one of the application, as the checks after the scope show.
        EXPECT_TRUE(fController->applyChosenPublication({{0, 1, 1}}, record, nullptr, nullptr));
        // The change notification empties the dialog's own tree.
        EXPECT_TRUE(dtpPublicationTreeModel::dialogModel().nodes().empty());
    }
    EXPECT_EQ(&dtpPublicationTreeModel::instance(), &panel());
    EXPECT_EQ(panel().nodes().size(), panelNodes);
    EXPECT_EQ(facade().getCurrentVersionDetail().fVersionID, L"V2");
    EXPECT_EQ(getTOVAAppDataHolder().fVersionID, L"V2");
    EXPECT_EQ(getTOVAAppDataHolder().fContextID, L"CTX-DE");
    // Version and context both changed, yet observers are told once.
    EXPECT_EQ(fContextChanges.fCount, 1);
    EXPECT_EQ(fHooks.count("createView"), 1);
}

TEST_F(PublicationTree, ScopesSayWhatIsChosen)
{
    EXPECT_EQ(dtpPublicationTreeDialogScope::getModelSwitch(), 0);
    dtpObjectDetail chosen;
    {
        // An empty path means no preselection, so a null pointer comes back and not an empty list.
        // The value 0 keeps the panel's model and gives choose mode 1.
        dtpPublicationTreeDialogScope scope(0, dtpIntPath(), &chosen);
        EXPECT_EQ(&dtpPublicationTreeModel::instance(), &panel());
        EXPECT_EQ(dtpPublicationTreeDialogScope::getPreselectedPaths(), nullptr);
        EXPECT_EQ(dtpPublicationTreeDialogScope::getChosenDetail(), &chosen);
        EXPECT_EQ(dtpPublicationTreeDialogScope::getChooseMode(), 1);
    }
    EXPECT_EQ(dtpPublicationTreeDialogScope::getChosenDetail(), nullptr);
    dtpPlaceData placeData;
    // The scope hands back this very vector, as the address comparison shows, so it has to outlive
    // the scope.
    std::vector<dtpIntPath> paths{{0, 1}};
    {
        auto scope = dtpPublicationTreeDialogScope::openForPlaceData(&placeData, &paths);
        EXPECT_EQ(dtpPublicationTreeDialogScope::getPreselectedPaths(), &paths);
        EXPECT_EQ(dtpPublicationTreeDialogScope::getPlaceData(), &placeData);
        EXPECT_EQ(dtpPublicationTreeDialogScope::getChooseMode(), 2);
    }
    dtpPagePlanState state;
    {
        // Choosing a plan works on the panel's own model in mode 0, the mode that shows sections
        // and pages.
        auto scope = dtpPublicationTreeDialogScope::openForPlanChoice(kP12, &state);
        EXPECT_EQ(dtpPublicationTreeDialogScope::getPlanState(), &state);
        EXPECT_EQ(dtpPublicationTreeDialogScope::getChooseMode(), 0);
        EXPECT_EQ(&dtpPublicationTreeModel::instance(), &panel());
    }
    // Each scope clears its targets when it ends, so no pointer to a caller's local data stays
    // behind.
    EXPECT_EQ(dtpPublicationTreeDialogScope::getPlanState(), nullptr);
    EXPECT_EQ(dtpPublicationTreeDialogScope::getPlaceData(), nullptr);
}

TEST_F(PublicationTree, PathsToServerObjects)
{
    // The server's path includes a document between the section and the page. The tree leaves
    // documents out, so this step adds no index: G is the root, then 0, 1, 2 and finally 1 for
    // P12.
    logic().fPaths[L"P12"] = {makePath({L"G:PublicationGroup:Top", L"CAT:PublicationGroup:Catalogues",
                                        L"PUB:Publication:Pub", L"S1:PublicationSection:S1",
                                        L"DOC:DTPDocument:Doc", L"P12:Planned Page:P12"})};
    logic().fPaths[L"V2"] = {makePath({L"G:PublicationGroup:Top", L"CAT:PublicationGroup:Catalogues",
                                       L"PUB:Publication:Pub", L"V2:Version:German"})};
    EXPECT_EQ(fController->getPathToObject(dtpTOVAObjectRef(L"P12", L"Planned Page")), kP12);
    EXPECT_EQ(fController->getPathToVersion(L"V2"), dtpIntPath({0, 1, 1}));
    EXPECT_EQ(logic().fPathRequests.back().fWorkspaceID.fID, L"Main");
    // An object without a server path and an empty reference both give the empty path. That is
    // also the path of the root, so this result alone does not tell the two apart.
    EXPECT_EQ(fController->getPathToObject(dtpTOVAObjectRef(L"NONE", L"Product")), dtpIntPath());
    EXPECT_EQ(fController->getPathToObject(dtpTOVAObjectRef()), dtpIntPath());
}

TEST_F(PublicationTree, PageDetailsAreFetchedOnce)
{
    publicationView(0).dump({}, 4);
    dtpPublicationNodeData& page = panel().getNodeValue(kP12);
    // Filled from the tree's own reply.
    EXPECT_TRUE(page.fPlannedPageLoaded);
    // Loading the tree has already requested objects, so only the difference from this count shows
    // whether the detail call fetches.
    const int before = fetchesOf(L"P12");
    EXPECT_EQ(page.getPlannedPageDetail().fName, L"P12");
    EXPECT_EQ(fetchesOf(L"P12"), before);
    // The first call fetches PG-12 and the second is answered from the node, which leaves one
    // request in total.
    EXPECT_EQ(page.getActualPageDetail().fName, L"Page 12");
    EXPECT_EQ(page.getActualPageDetail().fName, L"Page 12");
    EXPECT_EQ(fetchesOf(L"PG-12"), 1);
    const dtpObjectDetailRequest& actual = logic().fObjectRequests.back();
    EXPECT_EQ(actual.fWorkspaceID.fID, L"Main");
    EXPECT_EQ(actual.fSelector->fAssetForm, 3);
    EXPECT_TRUE(actual.fSelector->fGetAllAsset);

    // A page whose plan names no actual page fetches nothing; a failed
    // fetch is tried again.
    dtpPublicationNodeData& other = panel().getNodeValue({0, 1, 2, 0});
    EXPECT_TRUE(other.getActualPageDetail().fObjectRef.isEmpty());
    // This node belongs to no model and its ID is unknown to the server. Both calls therefore send
    // a request, and the loaded flag stays false.
    dtpPublicationNodeData lone;
    lone.fObject = dtpTOVAObjectRef(L"MISSING", L"Planned Page");
    lone.getPlannedPageDetail();
    lone.getPlannedPageDetail();
    EXPECT_EQ(fetchesOf(L"MISSING"), 2);
    EXPECT_FALSE(lone.fPlannedPageLoaded);
}

TEST_F(PublicationTree, RefreshesReportWhatChanged)
{
    publicationView(0).dump({}, 4);
    // The same count still changes the node itself.
    EXPECT_TRUE(fController->expandNode(kS1, 0));
    // A plan that only moved to another section is not taken over.
    panel().getNodeValue(kP12).getActualPageDetail();
    // This must hold first, or the later check that the flag was dropped would prove nothing.
    ASSERT_TRUE(panel().getNodeValue(kP12).fActualPageLoaded);
    // The edit goes to P12 as a child in S1's reply, because refreshing S1 reads the page plans
    // from there. Index 1 is P12.
    dtpObjectDetail& served = findChildObjects(logic().fObjects[L"S1"])->at(1);
    served.fPagePlan.fPubSection = dtpTOVAObjectRef(L"S9", L"PublicationSection");
    fController->expandNode(kS1, 0);
    EXPECT_TRUE(panel().getNodeValue(kP12).fPlannedPageDetail.fPagePlan.fPubSection.isEmpty());
    // ... but the actual page is read again next time.
    EXPECT_FALSE(panel().getNodeValue(kP12).fActualPageLoaded);
    // A changed width counts as a real difference, so this time the plan is taken over.
    served.fPagePlan.fWidth = 400;
    fController->expandNode(kS1, 0);
    EXPECT_EQ(panel().getNodeValue(kP12).fPlannedPageDetail.fPagePlan.fWidth, 400);
}

TEST_F(PublicationTree, FailedFetchesChangeNothing)
{
    // The log has to be started before the failures, since the number of logged lines is checked
    // near the end.
    startLog();
    // The root fetch fails: no root, and the next request tries again.
    logic().fObjects[L""].fStatus = L"Server down";
    EXPECT_FALSE(publicationView(0).hasRoot());
    // A missing reply is the second way to fail, next to a reply with a bad status; both must
    // leave the tree without a root.
    logic().fObjects.erase(L"");
    EXPECT_FALSE(publicationView(0).hasRoot());
    // No clear() is needed here, because a failed root fetch is not remembered and the next view
    // asks again.
    serve();
    EXPECT_EQ(publicationView(0).dump({}, 1), "Catalogues\n");

    // Expanding with a failed fetch keeps the children.
    publicationView(0).dump({}, 4);
    logic().fObjects[L"S1"].fStatus = L"Server down";
    EXPECT_FALSE(fController->expandNode(kS1, 0));
    logic().fObjects.erase(L"S1");
    EXPECT_FALSE(fController->expandNode(kS1, 0));
    // Count, name and the page two levels below Pub all survive both kinds of failure.
    EXPECT_EQ(panel().getNodeValue(kS1).fChildCount, 2);
    EXPECT_EQ(panel().getNodeValue(kS1).fName, L"S1");
    EXPECT_TRUE(panel().isValid(kP12));

    // Two top children are logged and the reply itself is the root.
    panel().clear();
    serve();
    // With G and CAT both below the wrapper there is no single child to use as root, so they
    // appear as the first level themselves.
    logic().fObjects[L""].addRefObject(L"", L"", logic().fObjects[L"CAT"]);
    EXPECT_EQ(publicationView(0).dump({}, 1), "Top\nCatalogues\n");
    EXPECT_EQ(countInLog("wrong number of children 2 - should be 1"), 1);

    // Not connected: no root is read.
    panel().clear();
    // The server still has its objects, so only the missing connection can keep the root away.
    logic().fConnected = false;
    EXPECT_FALSE(publicationView(0).hasRoot());
}

TEST_F(PublicationTree, ChangesDropTheActiveTree)
{
    publicationView(0).dump({}, 2);
    // A change of context empties the tree and has the view created again, one call each.
    DbContextWorkspaceChange.notify();
    EXPECT_TRUE(panel().nodes().empty());
    EXPECT_EQ(fHooks.count("emptyTree"), 1);
    EXPECT_EQ(fHooks.count("createView"), 1);
    // A new connection asks only for a new view, so the count of emptyTree stays at 1. The
    // template type change below causes neither call.
    DbConnectionChange.notify();
    EXPECT_EQ(fHooks.count("emptyTree"), 1);
    EXPECT_EQ(fHooks.count("createView"), 2);
    DbTemplateTypeChange.notify();
    EXPECT_EQ(fHooks.count("createView"), 2);
    // The panel reads versions as the panel does.
    publicationView(0).dump({}, 1);
    EXPECT_EQ(logic().fObjectRequests.back().fSelector->fVersionListRequest, 1);
    EXPECT_TRUE(logic().fObjectRequests.back().fSelector->fSourceSelectors.begin()->second.fGetPriceTemplate);
    // The first request of the test was the one for the root. It asks for a publication group.
    EXPECT_EQ(logic().fObjectRequests.front().fObject.fObjectType, L"PublicationGroup");
}

}  // namespace
