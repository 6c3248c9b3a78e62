// The attribute tree against the TOVA test server: the fake command
// interface hands the attribute reads to the logic's own services, as the
// logic plug-in does.
#include "tests/uimodels/LiveUIModelsFixture.h"

#include "logic/data/dtpUpdateOptions.h"
#include "logic/server/dtpObjectRetrievalOperations.h"
#include "logic/server/dtpVersionMappingService.h"
#include "tests/uimodels/FakeLogicCmd.h"
#include "tests/uimodels/LiveAttributeBackend.h"
#include "ui/models/dtpAttrTreeController.h"
#include "ui/models/dtpAttrTreeModel.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/dtpUIHooks.h"

namespace {

// Runs the attribute tree controller and its model against the test server, with one backend
// object answering both the attribute reads and the other service reads. getRootPath() builds the
// top of the tree, expandNode() reads the children of one node, and the tests look at the result
// in fModel through paths of child indexes. Request counts show which answers came from memory.
// Each test calls getRootPath() before it expands, ticks or searches, because those calls work on
// an existing tree.
class LiveAttributes : public LiveAttributeBackend, public LiveServiceBackend {};

class LiveAttrTree : public LiveUIModelsTest {
protected:
    void SetUp() override
    {
        // The panel and backend pointers are set before the base SetUp so that it can pick them
        // up. The model is put in scope before the controller, which gets no model passed to it.
        fPanels = &fHooks;
        fLogicBackend = &fBackend;
        LiveUIModelsTest::SetUp();
        fakeLogic().fAttributes = &fBackend;
        fModelScope = std::make_unique<dtpScopedAttrTreeModel>(fModel);
        fController = std::make_unique<dtpAttrTreeController>();
        fControllerScope = std::make_unique<dtpScopedAttrTreeController>(*fController);
        makeBaseVersionCurrent();
    }
    void TearDown() override
    {
        // Undone in reverse order, so that no scope is left referring to a controller that is
        // gone.
        fControllerScope.reset();
        fController.reset();
        fModelScope.reset();
        LiveUIModelsTest::TearDown();
    }
    dtpAttrTreeController& controller() { return *fController; }
    // A path the model does not hold gives "?", so a missing node shows up as a failed comparison
    // and not as a bad access.
    std::wstring nameAt(const dtpIntPath& path) { return fModel.holds(path) ? fModel.getNode(path).fName : L"?"; }
    std::vector<std::wstring> childNames(const dtpIntPath& path)
    {
        std::vector<std::wstring> names;
        // The path is checked before the node is read; a missing node gives an empty list.
        for (int32_t i = 0; fModel.holds(path) && i < fModel.getNode(path).fChildCount; ++i)
            names.push_back(nameAt(dtpIntPath::child(path, i)));
        return names;
    }

    LiveAttributes fBackend;
    dtpUIHooks fHooks;
    dtpAttrTreeModel fModel;
    std::unique_ptr<dtpScopedAttrTreeModel> fModelScope;
    std::unique_ptr<dtpAttrTreeController> fController;
    std::unique_ptr<dtpScopedAttrTreeController> fControllerScope;
};

TEST_F(LiveAttrTree, TheRootGroupPricesAndAGroupComeFromTheServer)
{
    ASSERT_EQ(fFacade.getCurrentVersionDetail().fWorkspaceID.fID, L"WS-MAIN");
    controller().getRootPath();
    ASSERT_TRUE(fModel.hasRoot());
    EXPECT_EQ(fModel.getNode({0}).fAttribID.fID, L"AG-ROOT");
    EXPECT_EQ(childNames({0}), std::vector<std::wstring>({L"Basic data", L"Commercial data", L"Media"}));
    EXPECT_EQ(nameAt({2}), L"Price types");
    EXPECT_EQ(childNames({2}), std::vector<std::wstring>({L"List price", L"Sale price"}));
    const wchar_t* types[] = {L"UT-PRICE-LIST", L"UT-PRICE-SALE"};
    for (int32_t t = 0; t < 2; ++t) {
        std::vector<int> parts;
        // The four nodes below a price type share its id and differ in fTermItem, which runs down
        // from 4 to 1.
        for (int32_t k = 0; k < 4; ++k) {
            EXPECT_EQ(fModel.getNode({2, t, k}).fAttribID.fID, types[t]);
            parts.push_back(fModel.getNode({2, t, k}).fAttribID.fTermItem);
        }
        EXPECT_EQ(parts, std::vector<int>({4, 3, 2, 1}));
    }
    // The root and its three groups came from this one read, and the price types needed no group
    // read of their own.
    EXPECT_EQ(count("attrib:getAttributeGroup"), 1);

    EXPECT_TRUE(controller().expandNode({0, 0}));
    EXPECT_EQ(childNames({0, 0}), std::vector<std::wstring>({L"Technical data", L"Description", L"Introduction",
                                                             L"Name", L"Note <internal> & \"quoted\""}));
    // An attribute shows the attributes that describe attributes.
    EXPECT_TRUE(controller().expandNode({0, 0, 1}));
    const std::vector<std::wstring> described = childNames({0, 0, 1});
    ASSERT_EQ(described.size(), 3u);
    EXPECT_EQ(described[1], L"Description");
    EXPECT_EQ(described[2], L"Introduction");
}

TEST_F(LiveAttrTree, AFailedGroupReadKeepsTheGroupItsChildrenAndTicks)
{
    controller().getRootPath();
    controller().expandNode({0, 0});
    controller().setChecked({0, 0, 2}, true);
    sHttp->failOperation("attrib:getAttributeGroup", "backend down", 1);
    // The failed read is reported by the return value, and the old children stay. Clearing the
    // node before the reply arrived would lose the five children and the tick on the third.
    EXPECT_FALSE(controller().expandNode({0, 0}));
    EXPECT_EQ(fModel.getNode({0, 0}).fAttribID.fID, L"AG-BASIC");
    EXPECT_EQ(childNames({0, 0}).size(), 5u);
    EXPECT_EQ(fModel.getNode({0, 0, 2}).fCheckState, 1);
}

TEST_F(LiveAttrTree, AReferenceAttributeNamedLikeSupplierNameIsFoundBelowItsReferenceType)
{
    controller().getRootPath();
    dtpAttribID supplierName(L"A-SUPPLIER-NAME");
    // The attribute is looked for below the reference type set here, so the id carries both parts.
    supplierName.setAttributeRef(L"RT-SUPPLIER");
    // The search opens the nodes on its way, as nothing was expanded before. The path leads
    // through the references at 4, the entity references at 3 and the first type at 0 to "Name" at
    // 1, which follows "City".
    EXPECT_EQ(controller().setTemplateAttribute(supplierName, false), dtpIntPath({4, 3, 0, 1}));
    EXPECT_EQ(nameAt({4, 3}), L"0xa7a00kTOVAEntityRefPseudoAttrKey");
    EXPECT_EQ(childNames({4, 3, 0}), std::vector<std::wstring>({L"City", L"Name"}));
    EXPECT_EQ(fModel.getNode({4, 3, 0, 1}).fAttribID.fAttributeRef.fID, L"RT-SUPPLIER");
    EXPECT_EQ(count("attrib:getRefAttributes"), 1);

    // A table type deep in the table type groups.
    EXPECT_EQ(controller().findAttribute(dtpAttribID(L"TT-SIZES")), dtpIntPath({3, 0, 0, 0}));
    EXPECT_EQ(nameAt({3, 0}), L"Technical tables");
}

TEST_F(LiveAttrTree, ATickedServerGroupListsItsAttributesFromOneRecursiveRead)
{
    controller().getRootPath();
    controller().setChecked({0, 0}, true);
    controller().expandNode({2});
    // Counted after the tick and the expansion, so that the difference belongs to
    // getUpdateOptions() alone.
    const int before = count("attrib:getAttributeGroup");
    const dtpUpdateOptions& options = controller().getUpdateOptions();
    EXPECT_EQ(count("attrib:getAttributeGroup"), before + 1);
    EXPECT_NE(sHttp->lastRequest("attrib:getAttributeGroup").body.find("<recurse_5>true</recurse_5>"),
              std::string::npos);
    std::vector<std::wstring> ids;
    for (const dtpAttribID& id : options.fAttrList)
        ids.push_back(id.fID);
    // Seven ids from a group with five children: four are attributes directly below it, and the
    // other three come from the nested "Technical data". The list is in id order.
    EXPECT_EQ(ids, std::vector<std::wstring>({L"A-COLOUR", L"A-DESC", L"A-FEATURES", L"A-INTRO", L"A-NAME",
                                              L"A-NOTE", L"A-WEIGHT"}));
}

TEST_F(LiveAttrTree, AnAttributesTransformationsAreReadOncePerConnection)
{
    controller().getRootPath();
    controller().expandNode({0, 0});  // Technical data, Description, Introduction, Name, Note
    std::vector<std::wstring> names;
    for (int round = 0; round < 2; ++round) {
        names.clear();
        for (const dtpTransformation& t : controller().listTransformationsForAttribute(L"", dtpAttribID(L"A-NAME")))
            names.push_back(t.fName);
    }
    EXPECT_EQ(names, std::vector<std::wstring>({L"Upper case"}));
    EXPECT_EQ(count("attrib:getTransformations"), 1);
    // Several paths give the transformations they have in common. Name and Description share one;
    // Name and Introduction share none, so the result is empty.
    EXPECT_EQ(controller().listTransformationsForPaths(L"", {{0, 0, 3}, {0, 0, 1}}).size(), 1u);
    EXPECT_TRUE(controller().listTransformationsForPaths(L"", {{0, 0, 3}, {0, 0, 2}}).empty());
    // A change of connection drops what was remembered.
    DbConnectionChange.notify();
    controller().listTransformationsForAttribute(L"", dtpAttribID(L"A-NAME"));
    // Name, Description and Introduction were read once each, which makes three; the read of Name
    // after the notification is the fourth.
    EXPECT_EQ(count("attrib:getTransformations"), 4);
}

}  // namespace
