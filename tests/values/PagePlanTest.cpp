/*
 * Checks the page plan and the records inside it: default values, the translation of a numeric
 * mode into a cell kind, and copying. Cells hold mounts, and variants hold further variants, so
 * the copy test builds a plan several levels deep, edits a copy at the deepest points and then
 * reads the first plan again. Assignment and move are tried on the same nested data.
 */
#include "logic/core/dtpPagePlan.h"

#include <gtest/gtest.h>

namespace {

TEST(PagePlan, Defaults)
{
    const dtpPagePlan plan;
    EXPECT_EQ(plan.fDocumentPageCount, 2);
    EXPECT_EQ(plan.fLeftPageSpreadIndex, 1);
    EXPECT_EQ(plan.fRightPageSpreadIndex, 1);
    EXPECT_EQ(plan.fWidth, 0.0);
    EXPECT_FALSE(plan.fUseMarkets);
    EXPECT_TRUE(plan.fPubSection.isEmpty());
    EXPECT_TRUE(plan.fCells.empty());

    const dtpPageCell cell;
    EXPECT_EQ(cell.fKind, dtpPageCell::kObjects);
    EXPECT_FALSE(cell.fCellPickup);
    EXPECT_FALSE(cell.fNoteStatus);

    const dtpCellMount mount;
    EXPECT_FALSE(mount.fIsTemplate);
    EXPECT_TRUE(mount.fObject.isEmpty());
    EXPECT_FALSE(dtpPlanVariant().fIsDefault);
}

TEST(PagePlan, CellKindFromServerMode)
{
    // Modes 0 to 3 have their own result, and numbers outside that range, here 7 and -1, fall back
    // to kObjects. The kinds are stored as int so that one pair type serves the whole table.
    const std::pair<int, int> cases[] = {{0, dtpPageCell::kObjects}, {1, dtpPageCell::kTextMarker},
                                         {2, dtpPageCell::kGalley},  {3, dtpPageCell::kNote},
                                         {7, dtpPageCell::kObjects}, {-1, dtpPageCell::kObjects}};
    for (const auto& [mode, kind] : cases)
        EXPECT_EQ(dtpPageCell::kindFromMode(mode), kind) << "mode " << mode;
}

// Derives the context and the layer from the name, so that a value found later tells which level
// it came from: "bottom" gives "bottom-ctx" and "bottom-layer". Nested variants start out empty.
dtpPlanVariant variant(const std::wstring& name)
{
    dtpPlanVariant v;
    v.fName = name;
    v.fContextID = dtpContextID(name + L"-ctx");
    v.fMountLayers = {name + L"-layer"};
    return v;
}

TEST(PagePlan, CopiesAreDeepAtEveryLevel)
{
    dtpPagePlan plan;
    plan.fPublicationTemplate = {L"", L"DTPDocument"};
    dtpPageCell cell;
    cell.fCellID = L"c1";
    dtpCellMount mount;
    mount.fObject = {L"P1", L"Product"};
    mount.fFilterVersionObjectIDs = {L"v1"};
    cell.fMounts.push_back(mount);
    plan.fCells.push_back(cell);

    dtpPlanVariant top = variant(L"top");
    dtpPlanVariant middle = variant(L"middle");
    // Filled from the inside out, because push_back stores a copy: middle must already contain
    // bottom when it goes into top, and top must be complete before it goes into the plan.
    middle.fPriceVariants.push_back(variant(L"bottom"));
    top.fPriceVariants.push_back(middle);
    plan.fPlanVariants.push_back(top);

    dtpPagePlan copy = plan;
    copy.fCells[0].fMounts[0].fObject.fObjectID = L"changed";
    copy.fCells[0].fMounts[0].fFilterVersionObjectIDs.clear();
    // Follows top, middle and bottom by index. The reference points into the list that holds
    // bottom.
    dtpPlanVariant& deepest = copy.fPlanVariants[0].fPriceVariants[0].fPriceVariants[0];
    deepest.fName = L"changed";
    deepest.fContextID.fID = L"changed";
    deepest.fMountLayers.push_back(L"more");
    // Growing this list may move its elements and leave deepest dangling, so it comes after the
    // last use of that reference.
    copy.fPlanVariants[0].fPriceVariants[0].fPriceVariants.push_back(variant(L"fourth"));

    EXPECT_EQ(plan.fCells[0].fMounts[0].fObject.fObjectID, L"P1");
    EXPECT_EQ(plan.fCells[0].fMounts[0].fFilterVersionObjectIDs.size(), 1u);
    const dtpPlanVariant& original = plan.fPlanVariants[0].fPriceVariants[0].fPriceVariants[0];
    EXPECT_EQ(original.fName, L"bottom");
    EXPECT_EQ(original.fContextID.fID, L"bottom-ctx");
    EXPECT_EQ(original.fMountLayers.size(), 1u);
    // The fourth variant went into the copy, which now has two entries at this level, while the
    // plan keeps one.
    EXPECT_EQ(plan.fPlanVariants[0].fPriceVariants[0].fPriceVariants.size(), 1u);

    // Assignment and move keep the values.
    dtpPagePlan assigned;
    assigned = plan;
    // copy is not read again after the move. The moved plan carries its edits along, hence the two
    // variants expected below.
    dtpPagePlan moved = std::move(copy);
    EXPECT_EQ(assigned.fPlanVariants[0].fPriceVariants[0].fPriceVariants[0].fName, L"bottom");
    EXPECT_EQ(moved.fPlanVariants[0].fPriceVariants[0].fPriceVariants.size(), 2u);
}

} // namespace
