// The mounted items dialog (4725) over the document's mounted plan cells: the
// logic's document command lists, unlocks and remounts them, the planned
// pages coming from the TOVA test server.
#include "host/ui/LayoutView.h"
#include "host/ui/Selection.h"
#include "host/ui/TreeView.h"
#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"
#include "logic/indesign/commands/inTOVALogicSeams.h"
#include "logic/server/dtpObjectRetrievalService.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "tests/indesign/MountedCellSupport.h"
#include "tests/uiupdate/UpdateDialogKit.h"

#include <gtest/gtest.h>

using namespace host;

namespace uiupdate {
// Named, not anonymous: the test files of a program compile as one source.
namespace mounted_items_dialog {

// Opens the 4725 dialog in its two forms, unlocking and remounting, over two locked frames that
// SetUp mounts in a new document. The tests select rows, press OK or Cancel, and then look at the
// frames' locks and at the calls recorded by CellSeams, which stands in for the real mounting. The
// page item factory and the retrieval service are installed for the duration of a test and put
// back in TearDown. Both must be in place before the frames are made and the dialog is opened.
enum : uint32_t { kList = 0xa7be0, kRowName = 0xa7b2a, kRowDescription = 0xa7b2b, kRowCheck = 0xa7b2c };
constexpr const char* kUnlockTitle = "0xa7b00kinTOVAUIMIUnlockItemsDlgTitleKey";
constexpr const char* kRemountTitle = "0xa7b00kinTOVAUIMIRemountItemsDlgTitleKey";

// Records the cells remounted and whether their frame was still locked then.
class CellSeams : public inTOVALogicSeams {
public:
    // The lock state recorded is that of fWatched, not of the cell being unmounted. The two agree
    // just when fWatched is that cell's frame, as with C1 here.
    void unmountPlanCell(dtpDocument&, const ObjectPath& path) override
    {
        fCalls.push_back("unmount " + std::string(path.fCell.fColumnID.begin(), path.fCell.fColumnID.end()) +
                         (mountedcells::isLocked(fDb, fWatched) ? " locked" : " unlocked"));
    }
    // Only records the call and reports success, so no frame is created. The cell's name is found
    // by using the index on the planned page's own cells.
    bool mountPlanCell(dtpDocument&, const dtpObjectDetail& plannedPage, std::int32_t cellIndex) override
    {
        const std::wstring& cell = plannedPage.fPagePlan.fCells[std::size_t(cellIndex)].fCellID;
        fCalls.push_back("mount " + std::string(cell.begin(), cell.end()));
        return true;
    }
    IDataBase* fDb = nullptr;
    UID fWatched;
    std::vector<std::string> fCalls;
};

class MountedItemsDialog : public UpdateDialogTest {
protected:
    void SetUp() override
    {
        UpdateDialogTest::SetUp();
        // install() hands back what was installed before; it is kept so that TearDown can restore
        // it for other tests.
        fPrevious = dtpPageItemFactory::install(&fFactory);
        fPreviousRetrieval = dtpObjectRetrievalInterface::install(&fRetrieval);
        fDb = openDocument();
        // Row order is the cells' order: left to right.
        fFirst = mountedcells::mountedFrame(fDb, L"PP-11", L"C1", 10, true);
        // Row 1 in the list, since it lies at 100 and the first frame at 10.
        fSecond = mountedcells::mountedFrame(fDb, L"PP-11", L"C2", 100, true);
        fSeams.fDb = fDb;
        fSeams.fWatched = fFirst;
    }
    void TearDown() override
    {
        // Runs while fFactory and fRetrieval still exist, so neither stays installed after its
        // destruction.
        dtpPageItemFactory::install(fPrevious);
        dtpObjectRetrievalInterface::install(fPreviousRetrieval);
        UpdateDialogTest::TearDown();
    }
    static UIDList layoutSelection()
    {
        InterfacePtr<IActiveContext> context(GetExecutionContextSession());
        return context->GetContextSelection()->GetLayoutSelection();
    }
    // Selecting a row puts its frame into the layout selection, where it stays. Clearing it lets
    // the next check see what a new selection does.
    static void clearLayoutSelection()
    {
        InterfacePtr<IActiveContext> context(GetExecutionContextSession());
        context->GetContextSelection()->SetLayoutSelection(UIDList());
    }
    static IControlView* cell(IControlView* shown, uint32_t id)
    {
        InterfacePtr<IPanelControlData> cells(shown, kPanelControlDataIID);
        return cells ? cells->FindWidget(WidgetID(id)) : nullptr;
    }

    dtpObjectRetrievalService fRetrieval;
    dtpObjectRetrievalInterface* fPreviousRetrieval = nullptr;
    inTOVAPageFactory fFactory;
    dtpPageItemFactory* fPrevious = nullptr;
    IDataBase* fDb = nullptr;
    UID fFirst, fSecond;
    CellSeams fSeams;
    // Declared after fSeams on purpose: members are destroyed in reverse order, so the scope ends
    // while the object it refers to is still alive.
    inTOVAScopedLogicSeams fSeamsScope{fSeams};
};

TEST_F(MountedItemsDialog, OKWaitsForARowOneRowIsShownTwoAreUnlockedTogether)
{
    bool okAtOpen = true, okWithOne = false, okWithNone = true, boxEnabled = true;
    int boxState = -1;
    std::string name;
    UIDList shownOne, shownTwo;
    open(4725, kUnlockTitle, 0, [&](IDialog* dialog) {
        // Read before any row is selected; OK is expected to be disabled until then.
        okAtOpen = widget(dialog, 0x602)->IsEnabled();
        IControlView* first = row(dialog, kList, {0});
        ASSERT_NE(first, nullptr);
        InterfacePtr<ITextControlData> text(cell(first, kRowName), kTextControlDataIID);
        name = text->GetString().GetUTF8String();
        InterfacePtr<ITriStateControlData> box(cell(first, kRowCheck), kTriStateControlDataIID);
        boxState = int(box->GetState());
        boxEnabled = cell(first, kRowCheck)->IsEnabled();
        select(dialog, kList, {{0}});
        okWithOne = widget(dialog, 0x602)->IsEnabled();
        shownOne = layoutSelection();
        InterfacePtr<ITreeViewController> tree(widget(dialog, kList), kTreeViewControllerIID);
        // Takes the selection away again, to show that OK goes back to disabled and is not just
        // enabled once.
        tree->DeselectAll(true, true);
        okWithNone = widget(dialog, 0x602)->IsEnabled();
        // Without this the first frame, selected in the layout a moment ago, could still be there
        // and shownTwo would not be empty.
        clearLayoutSelection();
        select(dialog, kList, {{0}, {1}});
        shownTwo = layoutSelection();
        click(dialog, 0x602);
    });
    EXPECT_FALSE(okAtOpen);
    EXPECT_EQ(name, "P-DRILL");
    EXPECT_EQ(boxState, int(ITriStateControlData::kSelected)) << "the entry is locked";
    EXPECT_FALSE(boxEnabled) << "read-only";
    EXPECT_TRUE(okWithOne);
    // One selected row selects exactly its own frame in the layout.
    EXPECT_EQ(shownOne, UIDList(fDb, {fFirst}));
    EXPECT_FALSE(okWithNone);
    EXPECT_EQ(shownTwo.Length(), 0) << "two rows show nothing in the layout";
    EXPECT_FALSE(mountedcells::isLocked(fDb, fFirst));
    EXPECT_FALSE(mountedcells::isLocked(fDb, fSecond));
    EXPECT_TRUE(fSeams.fCalls.empty()) << "unlocking remounts nothing";
}

TEST_F(MountedItemsDialog, RemountUnlocksFirstThenRemountsOnlyTheChosenCell)
{
    // Starts the request count afresh, so the single obj:getObjectList expected below belongs to
    // this remount.
    sHttp->reset();
    open(4725, kRemountTitle, 1, [&](IDialog* dialog) {
        select(dialog, kList, {{0}});
        click(dialog, 0x602);
    });
    // "unlocked" shows the order: the lock on the C1 frame was already gone when its unmounting
    // began. C2 appears in neither entry.
    EXPECT_EQ(fSeams.fCalls, (std::vector<std::string>{"unmount C1 unlocked", "mount C1"}));
    EXPECT_TRUE(mountedcells::isLocked(fDb, fSecond)) << "not chosen";
    // The planned page is fetched once for the one chosen cell.
    EXPECT_EQ(count("obj:getObjectList"), 1);

    // Cancel acts on nothing.
    fSeams.fCalls.clear();
    // Picks the second row, whose frame is still locked from the first part, so an unlocking by
    // Cancel (0x603) would show.
    open(4725, kRemountTitle, 1, [&](IDialog* dialog) {
        select(dialog, kList, {{1}});
        click(dialog, 0x603);
    });
    EXPECT_TRUE(fSeams.fCalls.empty());
    EXPECT_TRUE(mountedcells::isLocked(fDb, fSecond));
}

}  // namespace mounted_items_dialog
}  // namespace uiupdate
