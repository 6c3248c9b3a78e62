// The structure tree's model and controller against canned server answers:
// node bookkeeping, marking, the dumps a widget shows under each display
// option, refills, connection changes, drag data and asset files.
#include "tests/uimodels/TreeViewAdaptors.h"
#include "tests/uimodels/UIModelsFixture.h"

#include "logic/data/dtpTable.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/server/dtpObjectDetailSelector.h"
#include "ui/models/dtpTreeDetails.h"

namespace {

// Changes the parent in place, so children have to be added before the parent is assigned into
// fObjects; a child added to the local object later would not reach the stored entry.
void addChild(dtpObjectDetail& parent, const dtpObjectDetail& child)
{
    parent.addRefObject(L"", L"", child);
}

// An empty texts list gives an attribute without values. Such a node is dumped as "SIZE - " under
// attribute option 1 and left out under option 2.
dtpAttributeValue value(const std::wstring& id, std::vector<std::wstring> texts)
{
    dtpAttributeValue attribute;
    attribute.fAttribID = dtpAttribID(id);
    attribute.fValues = std::move(texts);
    return attribute;
}

// A dump shows the name given here unless the server also holds an object under assetID, whose own
// name then wins: AS-2 appears as "Two from server", not as "two.png".
dtpAssetDetail asset(const std::wstring& type, const std::wstring& assetID, const std::wstring& name)
{
    dtpAssetDetail detail;
    detail.fReferenceType = dtpAttribID(type);
    detail.fRefObject = dtpTOVAObjectRef(assetID, L"Asset");
    detail.fName = name;
    return detail;
}

class StructureTree : public UIModelsTest {
protected:
    // The base fixture comes first because logic() is used below. The controller must exist before
    // its scope can refer to it, and the catalogue is in place before a test makes its first view.
    void SetUp() override
    {
        UIModelsTest::SetUp();
        fModelScope = std::make_unique<dtpScopedTreeModel>(fModel);
        fController = std::make_unique<dtpTreeController>();
        fControllerScope = std::make_unique<dtpScopedTreeController>(*fController);
        logic().fConnected = true;
        serveCatalogue();
    }
    // Undoes SetUp() in reverse. The controller's scope refers to *fController, so it has to go
    // before the controller does, and both scopes go before the base fixture is taken down.
    void TearDown() override
    {
        fControllerScope.reset();
        fController.reset();
        fModelScope.reset();
        UIModelsTest::TearDown();
    }
    // Top: one classification holding the product P1: two attributes
    // (one without values), a price form, one table, three assets of the
    // types X, Y, Y and two variants.
    void serveCatalogue()
    {
        // fObjects is keyed by object ID, with the empty ID for the root. A node is filled from
        // the entry of its own object, so a child needs an entry as well before it can be expanded
        // successfully.
        dtpObjectDetail top = object(L"", L"", L"");
        dtpObjectDetail chapter = object(L"CL-A", L"Classification", L"Alpha");
        addChild(top, chapter);
        dtpObjectDetail product = object(L"P1", L"Product", L"Lamp");
        // The server's order is SIZE, COLOUR, price, but the tree puts COLOUR first. Paths such as
        // {0, 0, 0} for COLOUR rest on that reordering, not on the order written here.
        product.fAttributeValues = {value(L"SIZE", {}), value(L"COLOUR", {L"red", L"blue"})};
        dtpAttributeValue price = value(L"PRICE", {L"9.90"});
        price.fAttribID.fTermItem = 1;
        // This number is the "(2)" in the price row of the expected dumps.
        price.fAttribID.fPriceNumber = 2;
        product.fAttributeValues.push_back(price);
        product.fTables.resize(1);
        product.fTables[0].fTableType = dtpAttribID(L"SPECS");
        product.fAssets = {asset(L"X", L"AS-1", L"one.png"), asset(L"Y", L"AS-2", L"two.png"),
                           asset(L"Y", L"AS-3", L"three.png")};
        addChild(product, object(L"P1a", L"Product", L"Lamp warm"));
        addChild(product, object(L"P1b", L"Product", L"Lamp cold"));
        // The chapter lists a bare P1. Its attributes, table, assets and variants are in the P1
        // entry of fObjects and reach the tree when the product itself is fetched.
        addChild(chapter, object(L"P1", L"Product", L"Lamp"));
        logic().fObjects[L""] = top;
        logic().fObjects[L"CL-A"] = chapter;
        logic().fObjects[L"P1"] = product;
        logic().fObjects[L"P1a"] = object(L"P1a", L"Product", L"Lamp warm");
        logic().fObjects[L"P1b"] = object(L"P1b", L"Product", L"Lamp cold");
        // Asset objects: the second has a server name of its own.
        logic().fObjects[L"AS-2"] = object(L"AS-2", L"Asset", L"Two from server");
        // Must follow the last entry added: an answer with another status counts as a failed
        // fetch, and expandNode() then returns false and keeps the old node.
        for (auto& entry : logic().fObjects)
            entry.second.fStatus = L"OK";
    }
    // For attributes, 0 shows none, 1 shows all and 2 shows those that have values. The current
    // holder is changed and written back whole, so settings not named here keep their values.
    void options(int32_t attributes, bool tables, bool assets, bool ids)
    {
        dtpTOVAAppDataHolder data = getTOVAAppDataHolder();
        data.fStructureAttributes = attributes;
        data.fStructureShowTables = tables;
        data.fStructureShowAssets = assets;
        data.fShowIDsAfterNames = ids;
        setTOVAAppDataHolder(data);
    }
    // First child of the first child: chapter Alpha, then product P1. Expanded, P1 has attributes
    // at 0 to 2, the table at 3, assets at 4 to 6 and variants at 7 and 8.
    const dtpIntPath kProduct{0, 0};

    // Declared before the scopes, so it outlives the one that refers to it. Each test gets a new
    // fixture object and with it an empty model.
    dtpTreeModel fModel;
    std::unique_ptr<dtpScopedTreeModel> fModelScope;
    std::unique_ptr<dtpTreeController> fController;
    std::unique_ptr<dtpScopedTreeController> fControllerScope;
};

TEST_F(StructureTree, ModelBookkeeping)
{
    // Lets dtpTreeModel write from debug level up. It has to be set before the isValid() calls
    // whose messages are counted.
    startLog("\t<dtpLogRule category=\"dtpTreeModel\" level=\"debug\" target=\"main\" />\n");
    EXPECT_FALSE(fModel.isValid({}));
    EXPECT_FALSE(fModel.isValid({2, 1}));
    // The two blanks are intended: an empty path prints as nothing between "Path " and " invalid".
    EXPECT_EQ(countInLog("Path  invalid - tree is empty"), 1);
    EXPECT_EQ(countInLog("Path 2, 1 invalid - tree is empty"), 1);

    fModel.setRootNode(3);
    for (int32_t i = 0; i < 3; ++i)
        fModel.storeNode({i}, dtpTreeNodeData(dtpTOVAObjectRef(L"C" + std::to_wstring(i), L"Product"), L"c", L"", 0));
    EXPECT_TRUE(fModel.isRoot({}));
    EXPECT_FALSE(fModel.isRoot({0}));
    // Deleting a child lowers the parent's count but does not renumber its siblings. After this
    // the count is 2 while the valid paths are {1} and {2}, so a loop from 0 to the count would
    // miss the last one.
    fModel.deleteChild({0});
    EXPECT_EQ(fModel.getNodeValue({}).fChildCount, 2);
    EXPECT_FALSE(fModel.isValid({0}));
    EXPECT_EQ(fModel.getNodeValue({1}).fObject.fObjectID, L"C1");
    EXPECT_EQ(fModel.getNodeValue({2}).fObject.fObjectID, L"C2");
    EXPECT_TRUE(fPlatform.fAlerts.empty());

    // A second root and a missing path are reported; the model stays usable.
    fModel.setRootNode(1);
    // No node was stored at {7}. The alerts are checked by position, so this call has to stay
    // after the second setRootNode().
    fModel.deleteChild({7});
    ASSERT_EQ(fPlatform.fAlerts.size(), 2u);
    EXPECT_NE(fPlatform.fAlerts[0].fText.find(L"root node not null when setRootNode called"), std::wstring::npos);
    EXPECT_NE(fPlatform.fAlerts[1].fText.find(L"delete called for invalid key"), std::wstring::npos);

    // The empty path is the root, and its descendants go with it: {1} and {2} were still stored
    // before this call.
    fModel.deleteChild({});
    EXPECT_TRUE(fModel.nodes().empty());
}

TEST_F(StructureTree, ObjectPathsSkipTheItemsOfAnObject)
{
    fModel.setRootNode(1);
    const dtpTOVAObjectRef a(L"A", L"Classification");
    const dtpTOVAObjectRef b(L"B", L"Product");
    fModel.storeNode({0}, dtpTreeNodeData(a, L"A", L"", 1));
    fModel.storeNode({0, 0}, dtpTreeNodeData(b, L"B", L"", 1));
    // An attribute node carries the object it belongs to, here b again. The path below must still
    // list b once, not once for the object and once for its item.
    fModel.storeNode({0, 0, 0}, dtpTreeNodeData(b, dtpAttribID(L"COLOUR"), L"red", 1, L""));
    // The stale entry shows that the output vector is replaced, not appended to.
    std::vector<dtpTOVAObjectRef> objects{dtpTOVAObjectRef(L"stale", L"x")};
    fModel.getObjectRefPath({0, 0, 0}, objects);
    // The root's empty object comes first.
    EXPECT_EQ(objects, (std::vector<dtpTOVAObjectRef>{dtpTOVAObjectRef(), a, b}));
    // An invalid path must also clear the result, otherwise the caller would go on with the
    // objects of the previous call.
    fModel.getObjectRefPath({5}, objects);
    EXPECT_TRUE(objects.empty());
}

TEST_F(StructureTree, MarkingByKindAndContext)
{
    addVersion(L"V1", L"CTX-EN", L"WS-MAIN", L"Base");
    // Makes CTX-EN the current context, which decides whether a marked request counts: the CTX-DE
    // request further down marks nothing.
    facade().setContextWorkspace(L"V1", dtpContextID(L"CTX-EN"), false, true, false);
    const dtpTOVAObjectRef product(L"P1", L"Product");
    auto request = [&](const wchar_t* context) {
        return dtpObjectDetailRequest(dtpWorkspaceID(L"WS-MAIN"), dtpContextID(context), product, dtpContextID(),
                                      L"", L"");
    };
    dtpObjectDetailRequest withSelector = request(L"CTX-EN");
    // The attribute, table and asset sets are filled separately because a node is looked up in the
    // set for its kind: 1 for attributes, 2 for assets, 3 for tables.
    withSelector.getSelector().fAttribs.insert(dtpAttribID(L"COLOUR"));
    withSelector.getSelector().fTables.insert(dtpAttribID(L"SPECS"));
    // The selector names a reference type and leaves the object empty, so it matches a node of
    // type Y whatever the asset is.
    withSelector.getSelector().fAssets.insert(dtpAssetSelector(dtpAttribID(L"Y"), dtpTOVAObjectRef(), L""));
    // The node's ID has number 1 while the requested ID X has none. They still have to match,
    // since asset nodes are numbered per type in the tree.
    dtpAttribID numbered(L"X");
    numbered.fPriceNumber = 1;
    withSelector.fRequestedAttribs.insert(dtpAttribID(L"X"));

    const dtpTreeNodeData objectNode(product, L"Lamp", L"UT", 0);
    struct Case {
        const char* name;
        dtpTreeNodeData node;
        bool marked;
    };
    // SPECS appears twice with different kinds: as a table it is marked, as an attribute it is
    // not, although the ID is the same.
    const Case cases[] = {
        {"object", objectNode, true},
        {"attribute selected", dtpTreeNodeData(product, dtpAttribID(L"COLOUR"), L"", 1, L""), true},
        {"attribute not selected", dtpTreeNodeData(product, dtpAttribID(L"SIZE"), L"", 1, L""), false},
        {"asset by requested ID without nth", dtpTreeNodeData(product, numbered, L"", 2, L""), true},
        {"asset by reference type", dtpTreeNodeData(product, dtpAttribID(L"Y"), L"", 2, L""), true},
        {"asset of another type", dtpTreeNodeData(product, dtpAttribID(L"Z"), L"", 2, L""), false},
        {"table", dtpTreeNodeData(product, dtpAttribID(L"SPECS"), L"", 3, L""), true},
        {"attribute named as a table", dtpTreeNodeData(product, dtpAttribID(L"SPECS"), L"", 1, L""), false},
        {"another object", dtpTreeNodeData(dtpTOVAObjectRef(L"P2", L"Product"), L"", L"", 0), false},
    };
    EXPECT_FALSE(fModel.isMarked(objectNode));  // mark mode off
    fModel.toggleMarkMode();
    // Switching the mode with nothing marked causes no refresh, as no row would look different.
    EXPECT_EQ(fHooks.count("refreshStructureTree"), 0);
    fModel.setMarkedObjects({withSelector});
    EXPECT_EQ(fHooks.count("refreshStructureTree"), 1);
    for (const Case& c : cases)
        EXPECT_EQ(fModel.isMarked(c.node), c.marked) << c.name;

    // Without a selector only the object; in another context nothing.
    fModel.setMarkedObjects({request(L"CTX-EN")});
    EXPECT_TRUE(fModel.isMarked(objectNode));
    // Uses the COLOUR node that was marked a moment ago, so this also shows that
    // setMarkedObjects() replaces the earlier requests.
    EXPECT_FALSE(fModel.isMarked(cases[1].node));
    fModel.setMarkedObjects({request(L"CTX-DE")});
    EXPECT_FALSE(fModel.isMarked(objectNode));

    fModel.toggleMarkMode();
    // Three setMarkedObjects() calls and this last toggle, made while requests are set, give 4;
    // the first toggle added none.
    EXPECT_EQ(fHooks.count("refreshStructureTree"), 4);
}

TEST_F(StructureTree, DumpsUnderTheDisplayOptions)
{
    struct Case {
        int32_t attributes;
        bool tables, assets, ids;
        const char* dump;
    };
    // The groups come in a fixed order: attributes, tables, assets, child objects. With IDs on,
    // each row gets its ID in brackets except the price row, which stays the same.
    const Case cases[] = {
        {0, false, false, false, "Lamp warm\nLamp cold\n"},
        {1, false, false, false, "COLOUR - red, blue\nSIZE - \n / 0xa7a00kTOVAPriceValuePseudoAttrKey (2) - 9.90\n"
                                 "Lamp warm\nLamp cold\n"},
        {2, false, false, false, "COLOUR - red, blue\n / 0xa7a00kTOVAPriceValuePseudoAttrKey (2) - 9.90\n"
                                 "Lamp warm\nLamp cold\n"},
        {0, true, false, false, "SPECS - \nLamp warm\nLamp cold\n"},
        {0, false, true, false, "X - one.png\nY - Two from server\nY - three.png\nLamp warm\nLamp cold\n"},
        {2, true, true, true, "COLOUR [COLOUR] - red, blue\n / 0xa7a00kTOVAPriceValuePseudoAttrKey (2) - 9.90\n"
                              "SPECS [SPECS] - \nX [X] - one.png\nY [Y] - Two from server\nY [Y] - three.png\n"
                              "Lamp warm [P1a]\nLamp cold [P1b]\n"},
    };
    for (const Case& c : cases) {
        options(c.attributes, c.tables, c.assets, c.ids);
        // The view is new in each pass but fModel is kept, so later passes show the same nodes
        // under other options.
        testsupport::HeadlessTreeView view = structureView();
        EXPECT_EQ(view.dump({}, 1), c.ids ? "Alpha [CL-A]\n" : "Alpha\n");
        EXPECT_EQ(view.dump(view.find({0, 0}), 1), c.dump) << "SA " << c.attributes << " ST " << c.tables << " SI " << c.assets;
    }
    // Nine children in groups; the assets carry their number per type.
    const dtpTreeNodeData& product = fModel.getNodeValue(kProduct);
    // 3 attributes, 1 table, 3 assets and 2 variants.
    EXPECT_EQ(product.fChildCount, 9);
    EXPECT_EQ(product.fAttributeCount, 3u);
    // Indexes among the sorted attributes COLOUR 0, SIZE 1, price 2. SIZE has no values and the
    // last case ran with option 2, so 1 is missing.
    EXPECT_EQ(product.fShownAttributes, std::vector<int32_t>({0, 2}));
    std::vector<int32_t> numbers;
    // The assets follow three attributes and one table, so they start at 4. X is the first of its
    // type, and the two Y assets get 1 and 2.
    for (int32_t i = 4; i < 7; ++i)
        numbers.push_back(fModel.getNodeValue({0, 0, i}).fAttribID.fPriceNumber);
    EXPECT_EQ(numbers, std::vector<int32_t>({1, 1, 2}));
    // The asset names came in one list request.
    int lists = 0;
    for (const dtpObjectDetailRequest& request : logic().fObjectRequests)
        lists += request.fObject.fObjectID == L"AS-1" ? 1 : 0;
    // The count covers all six passes, so opening the product again in a new view must not ask for
    // the names again.
    EXPECT_EQ(lists, 1);
}

TEST_F(StructureTree, RequestsFollowTheOptions)
{
    options(2, true, false, false);
    testsupport::HeadlessTreeView view = structureView();
    view.dump(view.find({0, 0}), 1);
    ASSERT_GE(logic().fObjectRequests.size(), 2u);
    // The root is asked for first, with an empty object and without source or asset selection.
    const dtpObjectDetailRequest& root = logic().fObjectRequests[0];
    EXPECT_TRUE(root.fObject.isEmpty());
    EXPECT_TRUE(root.fSelector->fSourceSelectors.empty());
    EXPECT_EQ(root.fSelector->fAssetForm, 0);
    const dtpObjectDetailRequest* product = nullptr;
    // Keeps the last request for P1. The pointer refers into the recorded list, so nothing that
    // sends a request may run before the checks below are done.
    for (const dtpObjectDetailRequest& request : logic().fObjectRequests)
        product = request.fObject.fObjectID == L"P1" ? &request : product;
    ASSERT_NE(product, nullptr);
    // Option 2 still asks for all attributes; those without values are filtered when the rows are
    // shown.
    EXPECT_TRUE(product->fSelector->fGetAllAttr);
    EXPECT_EQ(product->fSelector->fTableForm, 1);
    EXPECT_EQ(product->fSelector->fAssetForm, 5);
    // Must stop the test on failure, because begin() is dereferenced next.
    ASSERT_EQ(product->fSelector->fAssets.size(), 1u);
    EXPECT_EQ(product->fSelector->fAssets.begin()->fReferenceType.fID, L"Primary Image");
    EXPECT_EQ(product->fSelector->fSourceSelectors.size(), 1u);
}

TEST_F(StructureTree, ExpandingItemsChangesNothing)
{
    options(1, true, true, false);
    {
        testsupport::HeadlessTreeView view = structureView();
        view.dump(view.find({0, 0}), 1);
    }
    const size_t requests = logic().fObjectRequests.size();
    // One attribute, the table and the first asset: nodes that belong to an object and have
    // nothing of their own to fetch.
    for (const dtpIntPath& item : {dtpIntPath{0, 0, 0}, dtpIntPath{0, 0, 3}, dtpIntPath{0, 0, 4}}) {
        // Set by hand so that the check after expandNode() proves the flag was cleared and not
        // merely unset from the start.
        fModel.getNodeValue(item).fExpanded = true;
        EXPECT_FALSE(fController->expandNode(item));
        EXPECT_FALSE(fModel.getNodeValue(item).fExpanded);
    }
    EXPECT_FALSE(fController->expandNode({9, 9}));
    EXPECT_EQ(logic().fObjectRequests.size(), requests);
}

TEST_F(StructureTree, RefillsFailuresAndConnectionChanges)
{
    options(0, false, false, false);
    testsupport::HeadlessTreeView view = structureView();
    EXPECT_EQ(view.dump(view.find({0, 0}), 1), "Lamp warm\nLamp cold\n");
    // The same answer again changes nothing.
    EXPECT_FALSE(fController->expandNode(kProduct));

    // The server lost the second variant: the last path goes.
    dtpObjectDetail& product = logic().fObjects[L"P1"];
    // Changes the served answer, not the model; the tree learns of it at the next expandNode().
    findChildObjects(product)->pop_back();
    EXPECT_TRUE(fController->expandNode(kProduct));
    // 9 less the lost variant. Attributes, table and assets count although the options hide them,
    // so child indexes do not depend on what is shown.
    EXPECT_EQ(fModel.getNodeValue(kProduct).fChildCount, 8);
    EXPECT_FALSE(fModel.isValid({0, 0, 8}));
    EXPECT_TRUE(fModel.isValid({0, 0, 7}));

    // A failed fetch and a fetch that brings nothing change nothing.
    logic().fObjects[L"P1"].fStatus = L"Object not found: P1";
    EXPECT_FALSE(fController->expandNode(kProduct));
    // The local reference product points to this entry and must not be used after the erase.
    logic().fObjects.erase(L"P1");
    EXPECT_FALSE(fController->expandNode(kProduct));
    EXPECT_EQ(fModel.getNodeValue(kProduct).fChildCount, 8);
    EXPECT_EQ(fModel.getNodeValue(kProduct).fName, L"Lamp");

    // A connection change empties the tree; the next dump rebuilds it.
    DbConnectionChange.notify();
    EXPECT_TRUE(fModel.nodes().empty());
    EXPECT_EQ(fHooks.count("emptyStructureTree"), 1);
    EXPECT_EQ(fHooks.count("refreshStructureTree"), 1);
    EXPECT_EQ(view.dump({}, 1), "Alpha\n");
    // Without a tree a change only refreshes the panel.
    fModel.deleteChild({});
    DbContextWorkspaceChange.notify();
    EXPECT_EQ(fHooks.count("emptyStructureTree"), 1);
    EXPECT_EQ(fHooks.count("refreshStructureTree"), 2);
    // A template type change does not refresh the panel, at least while the tree is empty, so the
    // count stays at 2.
    DbTemplateTypeChange.notify();
    EXPECT_EQ(fHooks.count("refreshStructureTree"), 2);
}

TEST_F(StructureTree, AFailedRootFetchIsRetried)
{
    logic().fObjects.erase(L"");
    testsupport::HeadlessTreeView view = structureView();
    EXPECT_FALSE(view.hasRoot());
    // The dump tries the fetch again and fails again. The same view is used after the catalogue is
    // back, so a failure must not be remembered.
    EXPECT_EQ(view.dump({}, 1), "");
    serveCatalogue();
    EXPECT_EQ(view.dump({}, 1), "Alpha\n");
}

TEST_F(StructureTree, DragDataOfItemsAndObjects)
{
    options(1, true, true, false);
    {
        testsupport::HeadlessTreeView view = structureView();
        view.dump(view.find({0, 0}), 1);
    }
    dtpPlaceData attribute;
    // An item is dragged as its owning object plus its attribute ID, and the node kind, 1 for an
    // attribute, becomes the text type.
    fController->fillPlaceData(attribute, {0, 0, 0});
    ASSERT_EQ(attribute.fPlaceItems.size(), 1u);
    EXPECT_EQ(attribute.fPlaceItems[0].fObject.fObjectID, L"P1");
    EXPECT_EQ(attribute.fPlaceItems[0].fAttribID.fID, L"COLOUR");
    EXPECT_EQ(attribute.fPlaceItems[0].fTextType, 1);
    EXPECT_FALSE(attribute.fDeferredPlace);

    // The catalogue has no object of this type, so the name is set on the node of the first
    // variant. It alone turns the drag into a deferred place.
    fModel.getNodeValue({0, 0, 7}).fTypeName = L"orvik.ExportManagerConfig";
    dtpPlaceData deferred;
    fController->fillPlaceData(deferred, {0, 0, 7});
    ASSERT_EQ(deferred.fPlaceItems.size(), 1u);
    EXPECT_EQ(deferred.fPlaceItems[0].fObject.fObjectID, L"P1a");
    EXPECT_TRUE(deferred.fDeferredPlace);

    dtpPlaceData none;
    // An invalid path adds no item and leaves the place data empty.
    fController->fillPlaceData(none, {4, 4});
    EXPECT_TRUE(none.fPlaceItems.empty());
    EXPECT_EQ(dtpTreeController::checkTemplateType(2), 2);
    EXPECT_EQ(dtpTreeController::checkTemplateType(4), 0);
}

}  // namespace
