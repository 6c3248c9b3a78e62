/*
 * Checks how a detail request carries its selection, a tree of selectors beside the fields that
 * say which object is wanted. The tree is made on demand: findSelector only looks and may give
 * null, while getSelector and getDefaultSelector create what is absent, so absence can be tested
 * only through findSelector. Further tests cover which fields count for equality and that copies
 * own separate trees. The last one uses no request and puts selector entries into sets to check
 * their ordering.
 */
#include "logic/server/dtpObjectDetailRequest.h"
#include "logic/server/dtpObjectDetailSelector.h"

#include <gtest/gtest.h>

namespace {

// The plan is the one part a caller can vary; two calls with the same plan give requests that
// compare equal.
dtpObjectDetailRequest makeRequest(const std::wstring& plan = L"")
{
    return dtpObjectDetailRequest(dtpWorkspaceID(L"Main"), dtpContextID(L"EN"), dtpTOVAObjectRef(L"P1", L"Product"),
                                  dtpContextID(L"EN"), L"", plan);
}

} // namespace

TEST(ObjectDetailRequest, SelectorIsMadeOnFirstUseOnly)
{
    dtpObjectDetailRequest request = makeRequest();
    EXPECT_EQ(request.findSelector(), nullptr);
    dtpObjectDetailSelector& selector = request.getSelector();
    ASSERT_EQ(request.findSelector(), &selector);
    EXPECT_FALSE(selector.fGetAllAttr || selector.fGetAllAsset || selector.fGetDefaultTemplate ||
                 selector.fGetPriceTemplate);
    EXPECT_EQ(selector.fVersionListRequest + selector.fAssetForm + selector.fTableForm, 0);
    EXPECT_TRUE(selector.fAttribs.empty() && selector.fAssets.empty() && selector.fTables.empty() &&
                selector.fAttribGroups.empty() && selector.fSourceSelectors.empty());
    // A second call must return the same object, otherwise settings made through the first
    // reference would be lost.
    EXPECT_EQ(&request.getSelector(), &selector);
}

TEST(ObjectDetailRequest, DefaultSelectorIsTheUnfilteredChildrenEntry)
{
    dtpObjectDetailRequest request = makeRequest();
    // One call on a fresh request creates two levels: the root selector and, inside it, the
    // children entry.
    dtpObjectDetailSelector& children = request.getDefaultSelector();
    ASSERT_NE(request.findSelector(), nullptr);
    ASSERT_EQ(request.findSelector()->fSourceSelectors.size(), 1u);
    const auto& key = request.findSelector()->fSourceSelectors.begin()->first;
    EXPECT_EQ(key.fID, L"orvik.pseudoChildrenAttribID");
    EXPECT_EQ(key.fNodeFilter, L"");
    EXPECT_EQ(&request.getDefaultSelector(), &children);
    EXPECT_EQ(request.findSelector()->fSourceSelectors.size(), 1u);

    // The name becomes the node filter under the same pseudo ID, so this entry stands beside the
    // unfiltered one and does not replace it.
    dtpObjectDetailSelector& byName = request.getSelector().getSourceSelectorByName(L"products");
    EXPECT_EQ(&request.getSourceSelector(dtpAttribID::SourceRefID(L"orvik.pseudoChildrenAttribID", L"products")),
              &byName);
    // A child reference stays valid while more entries are added.
    for (int i = 0; i < 50; ++i)
        request.getSelector().getSourceSelector(dtpAttribID::SourceRefID(L"Ref" + std::to_wstring(i), L""));
    // Written through the reference taken before the 50 insertions and read back by a new lookup,
    // so an entry that had moved would show here.
    byName.fGetAllAttr = true;
    EXPECT_TRUE(request.getSelector().getSourceSelectorByName(L"products").fGetAllAttr);
}

TEST(ObjectDetailRequest, EqualityIgnoresSelectionAndDisplayContext)
{
    dtpObjectDetailRequest a = makeRequest();
    dtpObjectDetailRequest b = makeRequest();
    // None of these four differences counts, so equal requests may still select different
    // attributes.
    b.getSelector().fGetAllAttr = true;
    b.fDisplayContextID = dtpContextID(L"DE");
    b.fRequestedAttribs.insert(dtpAttribID(L"Name"));
    b.fPathsUnder = dtpTOVAObjectRef(L"C1", L"Classification");
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == makeRequest(L"Plan7"));
    dtpObjectDetailRequest versioned = makeRequest();
    versioned.fVersionObjectID = L"V2";
    EXPECT_FALSE(a == versioned);
}

TEST(ObjectDetailRequest, VersionDetailGivesVersionAndNoDisplayContext)
{
    dtpVersionDetail version;
    version.fVersionID = L"V9";
    version.fContextID = dtpContextID(L"FR");
    version.fWorkspaceID = dtpWorkspaceID(L"WS");
    // Context, workspace and version come from the version detail; no selector is made yet.
    dtpObjectDetailRequest request(version, dtpTOVAObjectRef(L"P1", L"Product"));
    EXPECT_EQ(request.fVersionObjectID, L"V9");
    EXPECT_EQ(request.fContextID.fID, L"FR");
    EXPECT_EQ(request.fWorkspaceID.fID, L"WS");
    EXPECT_TRUE(request.fDisplayContextID.fID.empty());
    EXPECT_TRUE(request.fPlanID.empty());
    EXPECT_EQ(request.findSelector(), nullptr);
}

TEST(ObjectDetailRequest, CopiesShareNoSelectorTree)
{
    dtpObjectDetailRequest source = makeRequest();
    // The attribute sits two levels below the root, so a copy that duplicated only the upper
    // levels would fail the size checks.
    source.getSelector().getSourceSelectorByName(L"x").getSourceSelector({L"Acc", L""}).fAttribs.insert(
        dtpAttribID(L"Colour"));

    // Copied when the set holds Colour alone: adding Size gives the copy 2 entries and must leave
    // the source at 1.
    dtpObjectDetailRequest copy(source);
    copy.getSelector().getSourceSelectorByName(L"x").getSourceSelector({L"Acc", L""}).fAttribs.insert(
        dtpAttribID(L"Size"));
    EXPECT_EQ(source.getSelector().getSourceSelectorByName(L"x").getSourceSelector({L"Acc", L""}).fAttribs.size(), 1u);
    EXPECT_EQ(copy.getSelector().getSourceSelectorByName(L"x").getSourceSelector({L"Acc", L""}).fAttribs.size(), 2u);

    dtpObjectDetailRequest assigned = makeRequest();
    assigned = source;
    assigned.getSelector().fGetAllAsset = true;
    EXPECT_FALSE(source.getSelector().fGetAllAsset);

    // Assigning a request without selector removes the target's.
    assigned = makeRequest();
    EXPECT_EQ(assigned.findSelector(), nullptr);
    assigned = assigned;
    EXPECT_EQ(assigned.findSelector(), nullptr);
    // Self-assignment with a tree present: freeing the old tree before copying it would lose the
    // selection.
    source = source;
    EXPECT_NE(source.findSelector(), nullptr);
}

TEST(ObjectDetailSelector, SetOrdersKeepDistinctEntries)
{
    std::set<dtpAssetSelector> assets;
    assets.insert(dtpAssetSelector(dtpAttribID(L"Image"), dtpTOVAObjectRef(L"A1", L"Asset"), L"v1"));
    assets.insert(dtpAssetSelector(dtpAttribID(L"Image"), dtpTOVAObjectRef(L"A1", L"Asset"), L"v2"));
    // Equal to the first entry in all three parts, so of three insertions two remain; v1 and v2
    // differ in version alone.
    assets.insert(dtpAssetSelector(dtpAttribID(L"Image"), dtpTOVAObjectRef(L"A1", L"Asset"), L"v1"));
    EXPECT_EQ(assets.size(), 2u);
    EXPECT_EQ(assets.begin()->fRefObjectVersion, L"v1");

    std::set<dtpAttribGroupSelector> groups;
    dtpAttribGroupSelector a;
    a.fGroupID = L"G";
    a.fAttribs = {dtpAttribID(L"x")};
    dtpAttribGroupSelector b = a;
    b.fAttribs.insert(dtpAttribID(L"y"));
    dtpAttribGroupSelector c = a;
    // The larger set goes in first, and c equals a, so {x,y}, {x}, {x} leaves two groups.
    groups.insert(b);
    groups.insert(a);
    groups.insert(c);
    ASSERT_EQ(groups.size(), 2u);
    // A proper prefix comes first.
    EXPECT_EQ(groups.begin()->fAttribs.size(), 1u);
}
