/*
 * Checks the record of an object's details: its defaults, how referenced objects are filed under
 * their source, the exact text of its dump, and the independence of copies. The objects come from
 * one small helper and are then nested through addRefObject. The dump is read back as a string
 * through printed(), so spacing and line breaks count as part of the expected result.
 */
#include "PrintCapture.h"

#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpTable.h"

#include <gtest/gtest.h>

namespace {

// Line break and indentation that the dump puts before a value, an asset, the type and the name. A
// nested object uses the same indentation as its parent, not a deeper one.
const std::wstring kSixteen = L"\n                ";

// The type is fixed to Product and the remaining members keep their defaults, so a test sets just
// what it wants to see in the result.
dtpObjectDetail object(const std::wstring& id, const std::wstring& name)
{
    dtpObjectDetail detail;
    detail.fObjectRef = {id, L"Product"};
    detail.fName = name;
    return detail;
}

TEST(ObjectDetail, DefaultIsOKAndEmpty)
{
    const dtpObjectDetail detail;
    EXPECT_EQ(detail.fStatus, L"OK");
    EXPECT_EQ(detail.toString(), L"dtpServiceResult(OK)");
    EXPECT_TRUE(detail.fObjectRef.isEmpty());
    EXPECT_TRUE(detail.fDefaultTemplate.fLinkFilePresent);
    EXPECT_EQ(detail.fPagePlan.fDocumentPageCount, 2);
    EXPECT_FALSE(detail.fIsModule);
    EXPECT_FALSE(detail.fIsMarketPublication);
    // Both separators are written even when the type and the name after them are empty, and the
    // commas stay when workspace, context and ID are empty.
    EXPECT_EQ(printed(detail), L"dtpOjectDetail(, , ," + kSixteen + kSixteen + L")\n");
}

TEST(ObjectDetail, FilesChildrenUnderTheirSource)
{
    dtpObjectDetail parent = object(L"P", L"Parent");
    // Children first, then referenced objects, as the reply lists them.
    parent.addRefObject(L"", L"", object(L"c1", L"child"));
    // A named source is keyed by both texts together, so {Accessories, Top} and {Accessories,
    // empty} hold separate lists.
    parent.addRefObject(L"Accessories", L"Top", object(L"r1", L"ref top"));
    parent.addRefObject(L"Accessories", L"", object(L"r2", L"ref all"));
    // With an empty first text the pseudo children attribute takes its place in the key, while the
    // second text is kept: this one is filed under {orvik.pseudoChildrenAttribID, Sections}.
    parent.addRefObject(L"", L"Sections", object(L"c2", L"filtered child"));
    // Two empty texts are also what a plain child is added with, so this reference cannot be told
    // from one and joins the list behind c1.
    parent.addRefObject(L"", L"", object(L"r3", L"unnamed reference"));

    const auto& children = parent.fRefObjects.at(dtpAttribID::pseudoChildrenAttribID(L"").fSourceRef);
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0].fName, L"child");
    EXPECT_EQ(children[1].fName, L"unnamed reference");
    EXPECT_EQ(parent.fRefObjects.at({L"orvik.pseudoChildrenAttribID", L"Sections"}).size(), 1u);
    EXPECT_EQ(parent.fRefObjects.at({L"Accessories", L"Top"}).at(0).fName, L"ref top");
    EXPECT_EQ(parent.fRefObjects.at({L"Accessories", L""}).at(0).fName, L"ref all");
    // Five objects were added under four keys, since c1 and r3 share one.
    EXPECT_EQ(parent.fRefObjects.size(), 4u);
}

TEST(ObjectDetail, DumpWalksReferencesValuesAndAssets)
{
    dtpObjectDetail detail = object(L"42", L"Chair");
    detail.fWorkspaceID = dtpWorkspaceID(L"Main");
    detail.fContextID = dtpContextID(L"Print");
    detail.fStatus = L"not part of the dump";
    detail.fDocumentPrefix = L"not part of the dump";
    dtpObjectDetail child = object(L"7", L"Leg");
    child.fAttributeValues.emplace_back(dtpAttribID(L"Len"), L"40");
    detail.addRefObject(L"Parts", L"", child);
    detail.fAttributeValues.emplace_back(dtpAttribID(L"Color"), L"red");
    dtpAssetDetail asset;
    asset.fName = L"chair.jpg";
    detail.fAssets.push_back(asset);

    // The child has no workspace or context, hence the two empty fields before 7. A value is
    // written as attribute ID and text with nothing between them, so Len and 40 become Len40.
    const std::wstring childDump = L"dtpOjectDetail(, , 7," + kSixteen + L"dtpAttributeValue(Len40)" + kSixteen +
                                   L"Product" + kSixteen + L"Leg)\n";
    // The order is fixed: workspace, context and ID, then the referenced objects under their
    // source, then the object's own values, its assets, its type and its name. The asset's part is
    // taken from its toString, so this expectation does not depend on how an asset words itself.
    EXPECT_EQ(printed(detail), L"dtpOjectDetail(Main, Print, 42,"
                               L"\n   Parts - \n         " +
                                   childDump + kSixteen + L"dtpAttributeValue(Colorred)" + kSixteen +
                                   L"dtpAssetDetail(" + asset.toString() + L")\n" + kSixteen + L"Product" + kSixteen +
                                   L"Chair)\n");
}

TEST(ObjectDetail, CopiesAreIndependentAtEveryDepth)
{
    dtpObjectDetail grandchild = object(L"g", L"grandchild");
    grandchild.fAssets.emplace_back();
    dtpObjectDetail child = object(L"c", L"child");
    // The nesting is built from the inside out: the grandchild goes into the child before the
    // child goes into the root.
    child.addRefObject(L"", L"", grandchild);
    dtpObjectDetail root = object(L"r", L"root");
    root.addRefObject(L"", L"", child);
    root.fTables.emplace_back();
    root.fTables[0].fMountPlugin = L"plugin";
    root.fPagePlan.fCells.emplace_back();

    dtpObjectDetail copy = root;
    // The root and the child each have one source with one object, so begin() and index 0 lead
    // straight to the grandchild. The edits below go through this reference into the copy.
    dtpObjectDetail& copiedGrandchild = copy.fRefObjects.begin()->second[0].fRefObjects.begin()->second[0];
    copiedGrandchild.fName = L"changed";
    copiedGrandchild.fAssets[0].fName = L"changed";
    copy.fTables[0].fMountPlugin = L"changed";
    copy.fPagePlan.fCells.clear();

    const dtpObjectDetail& originalGrandchild = root.fRefObjects.begin()->second[0].fRefObjects.begin()->second[0];
    EXPECT_EQ(originalGrandchild.fName, L"grandchild");
    EXPECT_TRUE(originalGrandchild.fAssets[0].fName.empty());
    EXPECT_EQ(root.fTables[0].fMountPlugin, L"plugin");
    EXPECT_EQ(root.fPagePlan.fCells.size(), 1u);

    dtpObjectDetail assigned;
    assigned = root;
    dtpObjectDetail moved = std::move(copy);
    // Emptying root after the assignment shows that assigned owns its content. The moved record
    // comes from the edited copy, so its grandchild is "changed" while that of assigned still has
    // the first name.
    root = dtpObjectDetail();
    EXPECT_EQ(assigned.fRefObjects.begin()->second[0].fRefObjects.begin()->second[0].fName, L"grandchild");
    EXPECT_EQ(moved.fRefObjects.begin()->second[0].fRefObjects.begin()->second[0].fName, L"changed");
    EXPECT_EQ(assigned.fStatus, L"OK");
}

} // namespace
