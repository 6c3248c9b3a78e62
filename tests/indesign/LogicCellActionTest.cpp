// Cell actions of a plan through the document command facade: the listed
// cells are unmounted, and only the cells the page lists are mounted after.
#include "LogicServicesSupport.h"

#include "logic/core/dtpPagePlan.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/place/dtpPlaceData.h"

namespace indesigntest {
namespace {

using host::UID;
using host::UIDRef;

dtpPageCell planCell(const std::wstring& id, const std::wstring& product)
{
    dtpPageCell cell;
    cell.fCellID = id;
    dtpCellMount mount;
    mount.fObject = dtpTOVAObjectRef(product, L"Product");
    cell.fMounts.push_back(mount);
    return cell;
}

class LogicCellAction : public LogicServicesTest {
protected:
    void SetUp() override
    {
        IteratorTest::SetUp();
        db = host::DocumentBuilder().Spreads({1}).Build();
        ASSERT_NE(db, nullptr);
        commands = host::InterfacePtr<IinTOVALogicDocCmd>(host::LayoutUtils::GetDocument(db));
        ASSERT_TRUE(commands);
        plan.fObjectRef = dtpTOVAObjectRef(L"PP-1", L"Planned Page");
        plan.fName = L"1";
        plan.fPagePlan.fCells = {planCell(L"A", L"P-1"), planCell(L"B", L"P-2")};
    }
    // A frame placed from the product, as a mounted cell of the plan leaves
    // it; without a cell, as placed by hand.
    UID placed(const std::wstring& product, const std::wstring& cell)
    {
        const UID frame = host::AddFrame(db, 0, {10, 10, 60, 50});
        dtpPlaceData placeData;
        placeData.addObjectPlace(dtpTOVAObjectRef(product, L"Product"));
        if (!cell.empty()) {
            placeData.fAssetRef = plan.fObjectRef;
            placeData.fPlacedColumn.fColumnID = cell;
        }
        std::unique_ptr<dtpPageItem> item = createPageItem(UIDRef(db, frame));
        inTOVADocumentHelper(host::LayoutUtils::GetDocument(db)).markPlacedItemsDefault(placeData, {item.get()}, {});
        return frame;
    }

    host::InterfacePtr<IinTOVALogicDocCmd> commands;
    dtpObjectDetail plan;
};

// Unmounting cells used to mount the same cells straight back when the page
// listed none to mount: "unmount cells" changed nothing a user could see.
// The same product placed by hand stays.
TEST_F(LogicCellAction, UnmountingWithNothingToMountLeavesTheCellsEmpty)
{
    const UID frame = placed(L"P-1", L"A");
    const UID other = placed(L"P-2", L"B");
    const UID byHand = placed(L"P-1", L"");
    dtpObjectDetail nothingToMount = plan;
    nothingToMount.fPagePlan.fCells.clear();
    EXPECT_TRUE(commands->cellAction(plan, {plan.fPagePlan.fCells[0]}, nothingToMount, L""));
    EXPECT_FALSE(db->Exists(frame));
    EXPECT_TRUE(db->Exists(other));
    EXPECT_TRUE(db->Exists(byHand));
    EXPECT_EQ(fPlatform.alertsWith(L"0xa7a00kTOVAMountPageErrorStringKey"), 0);
}

TEST_F(LogicCellAction, OnlyTheListedCellsAreMountedAgain)
{
    struct Case {
        const char* name;
        std::vector<std::wstring> listed;  // cell IDs the page lists to mount
        bool mountTried;
    };
    const Case cases[] = {
        {"none listed", {}, false},
        {"a cell of the plan", {L"B"}, true},
        {"a cell the plan does not hold", {L"Z"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fPlatform.fAlerts.clear();
        const UID frame = placed(L"P-1", L"A");
        dtpObjectDetail page = plan;
        page.fPagePlan.fCells.clear();
        for (const std::wstring& id : c.listed)
            page.fPagePlan.fCells.push_back(planCell(id, L"P-9"));
        // No server here: a mount that is tried fails and alerts once.
        EXPECT_EQ(commands->cellAction(plan, {plan.fPagePlan.fCells[0]}, page, L""), !c.mountTried);
        EXPECT_EQ(fPlatform.alertsWith(L"0xa7a00kTOVAMountPageErrorStringKey"), c.mountTried ? 1 : 0);
        EXPECT_FALSE(db->Exists(frame));
    }
}

}  // namespace
}  // namespace indesigntest
