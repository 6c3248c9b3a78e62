// Turning attribute tree nodes into placement data, finding the node of a
// template or a search match, and the transformations offered.
#include "tests/uimodels/AttrTreeTestSupport.h"

#include "logic/place/dtpPlaceData.h"
#include "logic/server/dtpObjectRetrievalRecords.h"

#include <cwchar>

namespace {

// Drives the attribute tree controller over a canned structure and checks how tree paths,
// attribute IDs and place data map onto each other. One direction turns a node into a place item,
// an icon or a set of transformations; the other takes an ID, place data or a search match and
// returns a path, expanding branches or merging a path from the server on the way. Paths are child
// indexes from the root and are valid only for nodes built so far, so tests build or look up
// before they address a node. Call counts on the fake show what is answered from memory.
class AttrTreePlacing : public AttrTreeTest {
protected:
    // Every level the cases below address.
    void buildMost()
    {
        // The root comes first and a parent before its child: {4, 1, 0} can be expanded only once
        // {4, 1} has given it a node. Expanding {0, 0, 1}, the attribute Colour, adds the nodes
        // that place something about the attribute itself.
        controller().getRootPath();
        controller().expandNode({0, 0});
        controller().expandNode({0, 0, 1});
        controller().expandNode({3});
        controller().expandNode({4, 0});
        controller().expandNode({4, 1});
        controller().expandNode({4, 1, 0});
    }
    void rebuild()
    {
        // The notification drops the built tree, and asking for the root path builds it again with
        // nothing expanded. Without it a later case would find nodes that an earlier one loaded.
        DbConnectionChange.notify();
        controller().getRootPath();
    }
    std::vector<std::wstring> names(const std::vector<dtpTransformation>& list)
    {
        // Returns the IDs, not the display names, in the order the controller gave them, so
        // comparisons also cover sorting.
        std::vector<std::wstring> out;
        for (const dtpTransformation& t : list)
            out.push_back(t.fID.fID);
        return out;
    }
};

TEST_F(AttrTreePlacing, EachKindOfNodeBecomesItsPlaceItem)
{
    // nth is the expected price number. attributeRef and sourceRef are two references inside the
    // attribute ID, while secondID is the separate fAttribRef of the place item.
    struct Case {
        dtpIntPath path;
        const wchar_t* source;
        int32_t textType;
        const wchar_t* id;
        int nth;
        const wchar_t* attributeRef;
        const wchar_t* sourceRef;
        const wchar_t* object;
        const wchar_t* secondID;
    };
    // Chosen as the reference source, this ID ends up in fAttributeRef, whereas an ordinary one
    // such as RT-ACC ends up in fSourceRef. The two {0, 3} rows below differ only in that.
    const wchar_t* section = L"orvik.pseudoTemplateSectionReference";
    // Several rows set RT-ACC as source on nodes that take none, such as table types and groups,
    // and expect both references to stay empty. For {4, 1, 0, 1} the source is unset, yet RT-ACC
    // appears twice, because the reference type is the parent node of A-PRICE.
    const Case cases[] = {
        {{2, 1, 3}, L"", 8, L"UT-SALE", 3, L"", L"", L"P-1", L""},             // price value: the price number
        {{2, 1, 0}, L"", 8, L"UT-SALE", 0, L"", L"", L"P-1", L""},             // currency: none
        {{0, 3}, section, 8, L"A-B", 0, section, L"", L"P-1", L""},            // the section reference
        {{0, 3}, L"RT-ACC", 8, L"A-B", 0, L"", L"RT-ACC", L"P-1", L""},        // a reference source
        {{1, 0}, L"RT-ACC", 2, L"orvik.asset.content", 0, L"", L"", L"P-1", L""},
        {{1, 4}, L"RT-ACC", 8, L"orvik.pseudoKeyletter", 0, L"", L"", L"P-1", L""},
        {{3, 1}, L"RT-ACC", 3, L"TT-P", 0, L"", L"", L"P-1", L""},
        {{3, 0}, L"RT-ACC", 3, L"TTG-1", 0, L"", L"", L"P-1", L""},
        {{0, 0}, L"RT-ACC", 7, L"G-A", 0, L"", L"", L"P-1", L""},
        {{0, 0, 1, 0}, L"", 8, L"orvik.pseudoObjectName", 0, L"", L"", L"A-COL", L""},  // about the attribute
        {{4, 1, 0, 1}, L"", 8, L"A-PRICE", 0, L"RT-ACC", L"", L"P-1", L"RT-ACC"},        // a reference attribute
        {{4, 0, 0}, L"RT-ACC", 2, L"RT-IMG", 0, L"", L"", L"P-1", L""},
    };
    buildMost();
    // Price number and transformation stay set for the whole loop. The transformation reaches
    // every item, but the 3 may show up only at {2, 1, 3}; the currency part {2, 1, 0} and the
    // other nodes must keep 0.
    controller().fPriceNumber = 3;
    controller().fTransformation = dtpTransformation::ID(L"TR-U");
    for (const Case& c : cases) {
        const std::string label = dtpIntPath::toString(c.path);
        controller().fReferenceSource = c.source;
        dtpPlaceData placeData;
        controller().fillPlaceData(placeData, c.path, dtpTOVAObjectRef(L"P-1", L"Product"));
        // An assertion, not an expectation, because the next line reads element 0.
        ASSERT_EQ(placeData.fPlaceItems.size(), 1u) << label;
        const dtpPlaceData::PlaceItem& item = placeData.fPlaceItems[0];
        EXPECT_EQ(item.fTextType, c.textType) << label;
        EXPECT_EQ(item.fAttribID.fID, c.id) << label;
        EXPECT_EQ(item.fAttribID.fPriceNumber, c.nth) << label;
        EXPECT_EQ(item.fAttribID.fTransformationID.fID, L"TR-U") << label;
        EXPECT_EQ(item.fAttribID.fAttributeRef.fID, c.attributeRef) << label;
        EXPECT_EQ(item.fAttribID.fSourceRef.fID, c.sourceRef) << label;
        EXPECT_EQ(item.fObject.fObjectID, c.object) << label;
        // The object passed in is replaced when the node describes an attribute: {0, 0, 1, 0}
        // places the name of A-COL, so the type becomes Attribute. The std::wstring makes this a
        // comparison of text instead of pointers.
        EXPECT_EQ(item.fObject.fObjectType, std::wstring(c.object) == L"A-COL" ? L"Attribute" : L"Product") << label;
        EXPECT_EQ(item.fAttribRef.fID, c.secondID) << label;
    }
    // A path without a node must leave the place data as it was, with no half-filled item.
    dtpPlaceData untouched;
    controller().fillPlaceData(untouched, {9, 9}, dtpTOVAObjectRef(L"P-1", L"Product"));
    EXPECT_TRUE(untouched.fPlaceItems.empty());
}

TEST_F(AttrTreePlacing, NodeIconsAndClassification)
{
    buildMost();
    struct Case {
        dtpIntPath path;
        const wchar_t* icon;
        bool asset;
        bool priceNumber;
        bool referenceSource;
    };
    // Icon and classification are independent: {4, 0} has a plain group icon but counts as an
    // asset node. Within one price, {2, 0, 1} needs a price number and the currency {2, 0, 0} does
    // not. Product references accept a reference source, asset references don't. {8} has no node
    // and yields an empty icon and false throughout.
    const Case cases[] = {
        {{3}, L"TableTypesGroup.gif", false, false, false},
        {{3, 1}, L"TableTypes.gif", false, false, false},
        {{0, 0}, L"AttributeGroup.gif", false, false, false},
        {{0, 3}, L"Attribute.gif", false, false, true},
        {{4, 0, 1}, L"AssetReference.gif", true, false, false},
        {{4, 1, 0}, L"ProductReference.gif", false, false, true},
        {{4, 0}, L"AttributeGroup.gif", true, false, false},
        {{1, 0}, L"ReferenceType.gif", true, false, false},
        {{1, 4}, L"Attribute.gif", false, false, false},
        {{2, 0, 1}, L"Attribute.gif", false, true, true},
        {{2, 0, 0}, L"Attribute.gif", false, false, true},
        {{8}, L"", false, false, false},
    };
    for (const Case& c : cases) {
        const std::string label = dtpIntPath::toString(c.path);
        EXPECT_EQ(controller().getIconName(c.path), c.icon) << label;
        EXPECT_EQ(controller().isAssetNode(c.path), c.asset) << label;
        EXPECT_EQ(controller().needsPriceNumber(c.path), c.priceNumber) << label;
        EXPECT_EQ(controller().allowsReferenceSource(c.path), c.referenceSource) << label;
    }
}

TEST_F(AttrTreePlacing, FindingATableTypeExpandsTheTableTypesAndAMissIsRemembered)
{
    controller().getRootPath();
    // Three fetches, one per level: the top list, then TTG-1, then TTG-2. Groups come before plain
    // types, so Tech is {3, 0}, Sizes {3, 0, 0} and Size chart {3, 0, 0, 0}, which leaves TT-P at
    // {3, 1}.
    EXPECT_EQ(controller().findAttribute(dtpAttribID(L"TT-Z")), dtpIntPath({3, 0, 0, 0}));
    EXPECT_EQ(logic().count("getTableTypeDetail"), 3);
    EXPECT_EQ(controller().findAttribute(dtpAttribID(L"TT-P")), dtpIntPath({3, 1}));

    EXPECT_TRUE(controller().findAttribute(dtpAttribID(L"TT-NONE")).empty());
    // Taken after the first miss, so whatever that search cost is not counted; the repeated search
    // must add nothing.
    const int calls = logic().count("getTableTypeDetail");
    EXPECT_TRUE(controller().findAttribute(dtpAttribID(L"TT-NONE")).empty());
    EXPECT_EQ(logic().count("getTableTypeDetail"), calls);
}

TEST_F(AttrTreePlacing, ATemplateAttributeIsLocatedBuildingWhatItNeeds)
{
    controller().getRootPath();
    // The attribute reference decides where to look: A-SNAME is searched below the reference type
    // RT-SUP, not in the general attribute branch.
    dtpAttribID supplierName(L"A-SNAME");
    supplierName.setAttributeRef(L"RT-SUP");
    supplierName.fPriceNumber = 2;  // not part of the lookup
    // Read as References, entity references, Supplier, then its second attribute after City. The
    // first lookup loads the attributes of RT-SUP once, and the second finds them in the tree, so
    // the count stays at 1.
    EXPECT_EQ(controller().setTemplateAttribute(supplierName, false), dtpIntPath({4, 3, 0, 1}));
    EXPECT_EQ(logic().count("getRefAttributes"), 1);
    EXPECT_EQ(controller().setTemplateAttribute(supplierName, false), dtpIntPath({4, 3, 0, 1}));
    EXPECT_EQ(logic().count("getRefAttributes"), 1);

    EXPECT_EQ(controller().setTemplateAttribute(dtpAttribID(L"RT-LOGO"), true), dtpIntPath({4, 0, 1}));
    EXPECT_EQ(controller().setTemplateAttribute(dtpAttribID(L"A-B"), false), dtpIntPath({0, 3}));
    // So far everything was reachable through the tree's own branches, without asking the server
    // for a path.
    EXPECT_TRUE(logic().fTemplatePathRequests.empty());

    // Not in the tree yet: its server path is merged into branch 0.
    logic().fTemplatePaths[L"A-D1|0"] = attrGroup(
        L"AG-ROOT", L"All attributes",
        {attrGroup(L"G-A", L"A", {attrGroup(L"G-IN", L"Inner", {}, {attr(L"A-D1", L"Depth")})})});
    // AG-ROOT of the server path stands for branch 0 itself, so the result counts from there: A is
    // {0, 0}, Inner {0, 0, 0}, Depth {0, 0, 0, 0}. G-A had not been expanded before.
    EXPECT_EQ(controller().setTemplateAttribute(dtpAttribID(L"A-D1"), false), dtpIntPath({0, 0, 0, 0}));
    EXPECT_EQ(nameAt({0, 0, 0, 0}), L"Depth");
    EXPECT_EQ(controller().setTemplateAttribute(dtpAttribID(L"A-UNKNOWN"), false), dtpIntPath());
    EXPECT_EQ(logic().fTemplatePathRequests, std::vector<std::wstring>({L"A-D1", L"A-UNKNOWN"}));
}

// Merging a server path can put another group where an expanded one was;
// its old children used to stay in the model, where the next lookup found
// them at a path the tree no longer shows.
TEST_F(AttrTreePlacing, AMergedPathLeavesNoStaleNodesForTheNextLookup)
{
    controller().getRootPath();
    controller().expandNode({0, 0});  // A: Inner, Colour, Weight
    logic().fTemplatePaths[L"A-X|0"] =
        attrGroup(L"AG-ROOT", L"All attributes", {attrGroup(L"G-a", L"a", {}, {attr(L"A-X", L"X")})});
    // The merged group a takes index 0, where the expanded A was. A had three children and a has
    // one, so {0, 0, 1} and {0, 0, 2} must go.
    EXPECT_EQ(controller().setTemplateAttribute(dtpAttribID(L"A-X"), false), dtpIntPath({0, 0, 0}));
    EXPECT_EQ(idAt({0, 0}), L"G-a");
    EXPECT_EQ(model().getNode({0, 0}).fChildCount, 1);
    EXPECT_FALSE(model().holds({0, 0, 1}));
    // The server knows no path for A-COL, so the result must be empty. A leftover Colour node
    // would have answered {0, 0, 1}.
    EXPECT_TRUE(controller().setTemplateAttribute(dtpAttribID(L"A-COL"), false).empty());
}

TEST_F(AttrTreePlacing, PlaceDataFindsItsAttributeOrWhatItPlacesOfAnAttribute)
{
    controller().getRootPath();
    dtpPlaceData plain;
    plain.addAttribPlace(dtpTOVAObjectRef(L"P-1", L"Product"), dtpAttribID(L"A-B"), 8);
    EXPECT_EQ(controller().getPathForPlaceData(plain), dtpIntPath({0, 3}));

    logic().fTemplatePaths[L"A-COL|0"] =
        attrGroup(L"AG-ROOT", L"All attributes", {attrGroup(L"G-A", L"A", {}, {attr(L"A-COL", L"Colour")})});
    // The object here is itself an attribute, so the lookup has two stages: find A-COL at {0, 0,
    // 0} through its server path, then the object name among its children, which is the first.
    dtpPlaceData about;
    about.addAttribPlace(dtpTOVAObjectRef(L"A-COL", L"Attribute"), dtpAttribID::pseudoObjectNameAttribID(), 8);
    EXPECT_EQ(controller().getPathForPlaceData(about), dtpIntPath({0, 0, 0, 0}));
    EXPECT_EQ(nameAt({0, 0, 0}), L"Colour");

    // If the second stage fails, the path of the attribute found in the first is returned instead
    // of an empty one.
    dtpPlaceData unknownPart;
    unknownPart.addAttribPlace(dtpTOVAObjectRef(L"A-COL", L"Attribute"), dtpAttribID(L"A-NOPE"), 8);
    EXPECT_EQ(controller().getPathForPlaceData(unknownPart), dtpIntPath({0, 0, 0}));
}

TEST_F(AttrTreePlacing, ASearchMatchFindsItsNodeByUserTypeLoadingWhenAllowed)
{
    logic().fTemplatePaths[L"G-IN|1"] =
        attrGroup(L"AG-ROOT", L"All attributes", {attrGroup(L"G-A", L"A", {attrGroup(L"G-IN", L"Inner")})});
    struct Case {
        const wchar_t* id;
        const wchar_t* userType;
        bool load;
        dtpIntPath path;
    };
    // The user type picks which kind of node may match, so G-A is missed as an attribute and found
    // as a group. With load false, nodes not yet built give an empty path. A price resolves to its
    // value part {2, 1, 3}, not to the price node {2, 1}.
    const Case cases[] = {
        {L"A-B", L"orvik.normalattribute", false, {0, 3}},
        {L"G-A", L"orvik.normalattribute", false, {}},  // a group, not an attribute
        {L"G-A", L"orvik.grouping attribute", false, {0, 0}},
        {L"G-IN", L"orvik.grouping attribute", false, {}},
        {L"G-IN", L"orvik.grouping attribute", true, {0, 0, 0}},
        {L"TT-Z", L"table type", false, {}},
        {L"TT-Z", L"table type", true, {3, 0, 0, 0}},
        {L"UT-SALE", L"Term-list user-type root", true, {2, 1, 3}},
        {L"RT-ACC", L"referencetype.product", true, {4, 1, 0}},
        {L"RT-ACC", L"Product", true, {}},
    };
    for (const Case& c : cases) {
        rebuild();
        dtpTypeAheadMatch match({dtpTOVAObjectRef(L"X", L"Y"), dtpTOVAObjectRef(c.id, L"Attribute")}, L"n",
                                c.userType);
        EXPECT_EQ(controller().getPathToSelectedResult(match, c.load), c.path) << c.userType << " " << c.load;
    }
    // One request over all cases: the run with load false must not ask, and table types, prices
    // and references are found without a server path.
    EXPECT_EQ(logic().fTemplatePathRequests, std::vector<std::wstring>({L"G-IN"}));
    EXPECT_TRUE(controller().getPathToSelectedResult(dtpTypeAheadMatch(), true).empty());
}

TEST_F(AttrTreePlacing, TransformationsAreFetchedOncePerCacheAndFilteredByPrefix)
{
    logic().fTransformations[L"|1"] = {transformation(L"TR-U", L"Upper"), transformation(L"TR-l", L"lower"),
                                       transformation(L"TR-P", L"Plain"), transformation(L"TR-UC", L"Upper case")};
    controller().getRootPath();
    // Upper-case letters sort before lower-case ones, so TR-l comes last. The prefix is applied to
    // the fetched list, which is why the second call costs no request.
    EXPECT_EQ(names(controller().listTransformations(L"")),
              std::vector<std::wstring>({L"TR-P", L"TR-U", L"TR-UC", L"TR-l"}));
    EXPECT_EQ(names(controller().listTransformations(L"Upper")), std::vector<std::wstring>({L"TR-U", L"TR-UC"}));
    EXPECT_EQ(logic().count("getTransformations"), 1);

    // All parts of a price share one entry, asked for as a price.
    logic().fTransformations[L"UT-SALE|0"] = {transformation(L"TR-C", L"Currency sign")};
    // The two IDs differ in term item and price number but share UT-SALE, so the second is
    // answered from the first's entry. The count of 2 is the general list plus this one.
    dtpAttribID value(L"UT-SALE");
    value.fTermItem = 1;
    value.fPriceNumber = 3;
    dtpAttribID currency(L"UT-SALE");
    currency.fTermItem = 4;
    EXPECT_EQ(names(controller().getTransformationsFor(value)), std::vector<std::wstring>({L"TR-C"}));
    EXPECT_EQ(names(controller().getTransformationsFor(currency)), std::vector<std::wstring>({L"TR-C"}));
    EXPECT_EQ(logic().count("getTransformations"), 2);

    // A workspace change empties both the general list and the list per attribute, so each is
    // fetched again: 2 + 2 = 4.
    DbContextWorkspaceChange.notify();
    controller().listTransformations(L"");
    controller().getTransformationsFor(currency);
    EXPECT_EQ(logic().count("getTransformations"), 4);
}

// The first node's transformations used to be offered for every selected
// node, so one could be applied to an attribute that lacks it.
TEST_F(AttrTreePlacing, SeveralSelectedNodesAreOfferedOnlyWhatAllOfThemTake)
{
    // TR-P is listed twice on purpose: it must be offered once, and the repeat must not count as a
    // second node having it.
    logic().fTransformations[L"A-B|1"] = {transformation(L"TR-U", L"Upper"), transformation(L"TR-P", L"Plain"),
                                          transformation(L"TR-P", L"Plain")};
    logic().fTransformations[L"A-c|1"] = {transformation(L"TR-X", L"Extra"), transformation(L"TR-P", L"Plain")};
    controller().getRootPath();
    struct Case {
        std::vector<dtpIntPath> paths;
        const wchar_t* prefix;
        std::vector<std::wstring> offered;
    };
    // {0, 3} takes Upper and Plain, {0, 4} takes Extra and Plain, so both together leave Plain in
    // either order. Prefix E matches only Extra, which A-B lacks. A path without a node takes
    // nothing and so empties the whole offer.
    const Case cases[] = {
        {{}, L"", {}},
        {{{0, 3}}, L"", {L"TR-P", L"TR-U"}},
        {{{0, 3}}, L"U", {L"TR-U"}},
        {{{0, 3}, {0, 4}}, L"", {L"TR-P"}},
        {{{0, 4}, {0, 3}}, L"", {L"TR-P"}},
        {{{0, 4}, {0, 3}}, L"E", {}},
        {{{9}, {0, 3}}, L"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(controller().listTransformationsForPaths(c.prefix, c.paths)), c.offered)
            << c.paths.size() << " " << std::string(c.prefix, c.prefix + std::wcslen(c.prefix));
}

}  // namespace
