// What the attribute tree tests share: a fresh model and controller per test,
// the texts of the pseudo nodes, a canned attribute structure behind the
// fake command interface, a view that records what the controller told it,
// and a headless tree widget that shows the tree through a filter.
#pragma once

#include "logic/server/dtpAttributeGroupDetail.h"
#include "tests/support/HeadlessTreeView.h"
#include "tests/uimodels/TreeViewAdaptors.h"
#include "tests/uimodels/UIModelsFixture.h"
#include "ui/models/dtpAttrTreeController.h"
#include "ui/models/dtpAttrTreeFilter.h"
#include "ui/models/dtpAttrTreeModel.h"
#include "ui/models/dtpTreeView.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// The texts of the pseudo nodes, the same in every test (the controller
// keeps the object and table text groups for the process).
inline const std::map<std::string, std::wstring>& attrTreeTexts()
{
    static const std::map<std::string, std::wstring> texts = {
        {"0xa7a00kinTOVAObjectAttrGroupKey", L"Object"},
        {"0xa7a00kinTOVAObjIDPseudoAttrKey", L"ID"},
        {"0xa7a00kinTOVAObjNamePseudoAttrKey", L"Object name"},
        {"0xa7a00kTOVAKeyletterPseudoAttrKey", L"Key letter"},
        {"0xa7a00kTOVAAssetContentAttrKey", L"Asset content"},
        {"0xa7a00kTOVAAttrValueAttrKey", L"Attribute value"},
        {"0xa7a00kTOVAVariantInfoPseudoAttrKey", L"Variant info"},
        {"0xa7a00kTOVAExportDataPseudoAttrKey", L"Export data"},
        {"0xa7a00kTOVAPriceCurrencyPseudoAttrKey", L"Currency"},
        {"0xa7a00kTOVAPriceValuePseudoAttrKey", L"Value"},
        {"0xa7a00kTOVAPriceMinQuantityPseudoAttrKey", L"Minimum quantity"},
        {"0xa7a00kTOVAPriceMaxQuantityPseudoAttrKey", L"Maximum quantity"},
        {"0xa7a00kinTOVATableTypePseudoAttrKey", L"Table types"},
        {"0xa7a00kTOVAReferenceTypesGroupKey", L"References"},
        {"0xa7a00kTOVAAssetReferencesKey", L"Asset references"},
        {"0xa7a00kTOVAProductReferencesKey", L"Product references"},
        {"0xa7a00kTOVAClassificationReferencesKey", L"Classification references"},
        {"0xa7a00kTOVAEntityReferencesKey", L"Entity references"},
        {"0xa7a00kTOVAAssetRefPseudoAttrKey", L"Assets"},
        {"0xa7a00kTOVAProductRefPseudoAttrKey", L"Products"},
        {"0xa7a00kTOVAClassificationRefPseudoAttrKey", L"Classifications"},
        {"0xa7a00kTOVAEntityRefPseudoAttrKey", L"Entities"},
        {"0xa7a00kinTOVATableAttrGroupKey", L"Table"},
        {"0xa7a00kTOVATableTextPseudoAttrKey", L"Table text"},
    };
    return texts;
}

// Records, in one list shared by all views, "<name>:empty" and
// "<name>:root", each with whether the model held a root at that moment.
class RecordingTreeView : public dtpTreeView {
public:
    RecordingTreeView(std::string name, std::vector<std::string>& calls) : fName(std::move(name)), fCalls(calls) {}
    void emptyTree() override { record("empty"); }
    void changeRoot() override { record("root"); }

private:
    void record(const char* what)
    {
        fCalls.push_back(fName + ":" + what + (dtpAttrTreeModel::instance().hasRoot() ? "+" : "-"));
    }
    std::string fName;
    std::vector<std::string>& fCalls;
};

// The tree as a widget shows it through a filter: shown paths in, the
// controller expands real paths.
inline testsupport::HeadlessTreeView attrTreeView(const dtpAttrTreeFilter& filter)
{
    testsupport::HeadlessTreeView::Adaptor adaptor;
    adaptor.root = [filter] {
        dtpAttrTreeController::instance().getRootPath();
        return filter.isValid(dtpIntPath());
    };
    adaptor.expand = [filter](const testsupport::HeadlessTreeView::NodeID& node) {
        dtpAttrTreeController::instance().expandNode(filter.getRealKey(toPath(node)));
    };
    adaptor.childCount = [filter](const testsupport::HeadlessTreeView::NodeID& node) {
        return filter.getNode(toPath(node)).fChildCount;
    };
    adaptor.childAt = [](const testsupport::HeadlessTreeView::NodeID& node, int32_t shown) {
        testsupport::HeadlessTreeView::NodeID child = node;
        child.push_back(shown);
        return child;
    };
    adaptor.text = [filter](const testsupport::HeadlessTreeView::NodeID& node) {
        return narrow(filter.getNode(toPath(node)).fName);
    };
    return testsupport::HeadlessTreeView(adaptor);
}

inline dtpAttributeGroupDetail attrGroup(const std::wstring& id, const std::wstring& name,
                                         std::vector<dtpAttributeGroupDetail> groups = {},
                                         std::vector<dtpAttributeDetail> attributes = {})
{
    dtpAttributeGroupDetail group;
    group.fStatus = L"OK";
    group.fID = dtpAttribID(id);
    group.fName = name;
    group.fGroups = std::move(groups);
    group.fAttributes = std::move(attributes);
    return group;
}

inline dtpAttributeDetail attr(const std::wstring& id, const std::wstring& name)
{
    return dtpAttributeDetail(dtpAttribID(id), name);
}

inline dtpTableTypeDetail tableType(const std::wstring& id, const std::wstring& name, bool group)
{
    dtpTableTypeDetail type;
    type.fStatus = L"OK";
    type.fID = dtpAttribID(id);
    type.fName = name;
    type.fIsGroup = group;
    return type;
}

inline dtpTransformation transformation(const std::wstring& id, const std::wstring& name)
{
    return dtpTransformation(dtpTransformation::ID(id), name, L"OK");
}

// A connected fake with a canned attribute structure, a model and a
// controller of the test's own.
class AttrTreeTest : public UIModelsTest {
protected:
    void SetUp() override
    {
        UIModelsTest::SetUp();
        for (const auto& text : attrTreeTexts())
            fPlatform.fTranslations[text.first] = text.second;
        fModelScope = std::make_unique<dtpScopedAttrTreeModel>(fModel);
        fController = std::make_unique<dtpAttrTreeController>();
        fControllerScope = std::make_unique<dtpScopedAttrTreeController>(*fController);
        logic().fConnected = true;
        canned();
    }
    void TearDown() override
    {
        fControllerScope.reset();
        fController.reset();
        fModelScope.reset();
        UIModelsTest::TearDown();
    }
    // Root groups b, A, a (b's own sub-groups z, y in that order) and
    // attributes c, B; two price types; references of each kind; two
    // levels of table types.
    void canned()
    {
        FakeLogic& fake = logic();
        fake.fGroups[L""] = attrGroup(L"AG-ROOT", L"All attributes",
                                      {attrGroup(L"G-b", L"b", {attrGroup(L"G-z", L"z", {}, {attr(L"A-zz", L"zz")}),
                                                                attrGroup(L"G-y", L"y")}),
                                       attrGroup(L"G-A", L"A"), attrGroup(L"G-a", L"a")},
                                      {attr(L"A-c", L"c"), attr(L"A-B", L"B")});
        fake.fGroups[L"AG-ROOT"] = fake.fGroups[L""];
        fake.fGroups[L"G-A"] = attrGroup(L"G-A", L"A", {attrGroup(L"G-IN", L"Inner")},
                                         {attr(L"A-W", L"Weight"), attr(L"A-COL", L"Colour")});
        fake.fGroups[L"G-IN"] =
            attrGroup(L"G-IN", L"Inner", {}, {attr(L"A-D1", L"Depth"), attr(L"A-D2", L"Diameter")});
        dtpUserTypeDetail prices;
        prices.fStatus = L"OK";
        prices.fName = L"Prices";
        prices.fChildren = {{dtpUserTypeDetail::ID(L"UT-LIST"), L"List price"},
                            {dtpUserTypeDetail::ID(L"UT-SALE"), L"Sale price"}};
        fake.fUserTypes[L"Term-list user-type root"] = prices;
        dtpUserTypeDetail described;
        described.fStatus = L"OK";
        described.fValidAttributes = {dtpAttribID(L"A-LABEL"), dtpAttribID(L"A-DESCR")};
        fake.fUserTypes[L"orvik.normalattribute"] = described;
        fake.fReferences[0] = {attr(L"RT-LOGO", L"Logo"), attr(L"RT-IMG", L"Image")};
        fake.fReferences[1] = {attr(L"RT-SPARE", L"Spare part"), attr(L"RT-ACC", L"Accessory")};
        fake.fReferences[2] = {attr(L"RT-SEE", L"See also")};
        fake.fReferences[3] = {attr(L"RT-SUP", L"Supplier")};
        fake.fRefAttributes[L"RT-ACC"] = {attr(L"A-PRICE", L"Price"), attr(L"A-NAME", L"Name")};
        fake.fRefAttributes[L"RT-SUP"] = {attr(L"A-CITY", L"City"), attr(L"A-SNAME", L"Supplier.Name")};
        fake.fTableTypes[L""] = {tableType(L"TT-P", L"Price table", false), tableType(L"TTG-1", L"Tech", true)};
        fake.fTableTypes[L"TTG-1"] = {tableType(L"TT-S", L"Specs", false), tableType(L"TTG-2", L"Sizes", true)};
        fake.fTableTypes[L"TTG-2"] = {tableType(L"TT-Z", L"Size chart", false)};
    }
    dtpAttrTreeController& controller() { return *fController; }
    dtpAttrTreeModel& model() { return fModel; }
    // The built tree, fully shown (no filter), to the given depth.
    std::string dump(const dtpAttrTreeFilter& filter, int depth)
    {
        testsupport::HeadlessTreeView view = attrTreeView(filter);
        return view.dump({}, depth);
    }
    static dtpAttrTreeFilter allBranches(bool updateSelection = false)
    {
        dtpAttrTreeFilter filter;
        filter.initOptions(updateSelection, true);
        return filter;
    }
    std::wstring nameAt(const dtpIntPath& path) { return model().holds(path) ? model().getNode(path).fName : L"?"; }
    std::wstring idAt(const dtpIntPath& path)
    {
        return model().holds(path) ? model().getNode(path).fAttribID.fID : L"?";
    }

    dtpAttrTreeModel fModel;
    std::unique_ptr<dtpScopedAttrTreeModel> fModelScope;
    std::unique_ptr<dtpAttrTreeController> fController;
    std::unique_ptr<dtpScopedAttrTreeController> fControllerScope;
};
