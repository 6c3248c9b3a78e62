/*
 * Checks how inTOVATablePageItemHelper answers page item questions for a table, which sits in a
 * story's text and not on a page itself. A fixture threads two frames on different pages and
 * anchors a table in the second, so that each answer shows which frame it was taken from. The
 * tests store differing data on the frames through inTOVAPageItemHelper, then read it back through
 * the table's helper. Others compare locations with the host's own table geometry, try changes
 * that must have no effect, and reach the table through cells and text items.
 */
#include "AssetTestSupport.h"

#include "host/Database.h"
#include "host/LayoutCmds.h"
#include "host/table/Table.h"
#include "host/text/Text.h"
#include "host/text/TextCmds.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/indesign/text/inTOVAPageItemTableHelper.h"
#include "logic/indesign/text/inTOVATablePageItemHelper.h"
#include "logic/model/dtpPageItemText.h"
#include "logic/place/dtpPlacedPosition.h"

namespace indesigntest {
namespace {

using host::UID;
using host::UIDRef;

// A story over two frames: the first (page 0, "Layer 1") full of text, the
// second (page 1, layer "Tables") holding the table's anchor.
class TablePageItem : public AssetFrames {
protected:
    void SetUp() override {
        AssetFrames::SetUp();
        ASSERT_EQ(host::LayoutCmds::NewLayer(db, host::NewLayerSpec{host::PMString("Tables")}), host::kSuccess);
        first = host::AddTextFrame(db, 0, {0, 0, 200, 50});
        second = host::AddTextFrame(db, 1, {0, 0, 200, 300}, 1, 12, "Tables");
        ASSERT_EQ(host::TextCmds::LinkFrames(UIDRef(db, first), UIDRef(db, second)), host::kSuccess);
        story = host::StoryOf(db, first);
        // The three short paragraphs have to fill the first frame, so that the fourth, and the
        // table put in near the story's end, fall in the second. With less text the anchor could
        // land in the first frame, and the tests could no longer tell the two frames apart.
        ASSERT_TRUE(host::SetStoryText(story, std::u16string(8, u'x') + u"\r" + std::u16string(8, u'y') + u"\r" +
                                                  std::u16string(8, u'z') + u"\r" + u"second frame\r"));
        table = insertTable(story, 4);
        ASSERT_TRUE(table.IsValid());
        // Made last, since the helper is built from the UID of a table that must already exist.
        helper = std::make_unique<inTOVATablePageItemHelper>(UIDRef(db, table));
    }
    // A rows x 2 table before the story's last character.
    UID insertTable(const UIDRef& into, int rows) {
        host::InterfacePtr<host::ITextModel> model(into);
        host::NewTableSpec spec;
        spec.rows = rows;
        spec.cols = 2;
        UID made;
        // The command's result is not looked at here, so callers check the returned UID with
        // IsValid before using it.
        host::TableCmds::InsertTable(into, model->TotalLength() - 1, spec, &made);
        return made;
    }
    UID part(UID model, int index) {
        host::InterfacePtr<host::ITableLayout> layout(UIDRef(db, model));
        // An index past the last part, or a model without a layout, gives kInvalidUID. A negative
        // index is not caught.
        return layout && index < layout->GetPartCount() ? layout->GetNthFrame(index) : host::kInvalidUID;
    }
    void setPlaceX(UID item, double x) {
        // The other fields keep their defaults, so records set this way differ in fX alone.
        dtpPlacedPosition record;
        record.fX = x;
        placeRecord(item, record);
    }

    UID first, second, table;
    UIDRef story;
    std::unique_ptr<inTOVATablePageItemHelper> helper;
};

TEST_F(TablePageItem, TheAnchorFrameAnswersForTheTableAndTheFirstFrameForItsPage) {
    EXPECT_EQ(helper->getKind(), inTOVATablePageItemHelper::kTableModel);
    EXPECT_EQ(toUIDRef(helper->getFrameUIDRef()), UIDRef(db, second));
    EXPECT_EQ(helper->getLayerName(), L"Tables");
    dtpTOVAPageItemDataHolder one, two;
    // Each frame gets its own value, so reading 7 and not 3 proves the data came from the anchor's
    // frame. The place records below work the same way with 1 and 2.
    one.fFrameType = 3;
    two.fFrameType = 7;
    inTOVAPageItemHelper(UIDRef(db, first)).setTOVAPageItemData(one);
    inTOVAPageItemHelper(UIDRef(db, second)).setTOVAPageItemData(two);
    EXPECT_EQ(helper->getTOVAPageItemData().fFrameType, 7);
    setPlaceX(first, 1);
    setPlaceX(second, 2);
    EXPECT_EQ(helper->getPlaceDataHolder().fX, 2);
    // The planned page comes from the same frame as the rest of the record.
    dtpPlacedPosition planned;
    planned.fPlannedPageID = L"P-1";
    ASSERT_TRUE(inTOVAPageItemHelper(UIDRef(db, first)).setPlaceDataHolder(planned));
    planned.fPlannedPageID = L"P-2";
    ASSERT_TRUE(inTOVAPageItemHelper(UIDRef(db, second)).setPlaceDataHolder(planned));
    EXPECT_EQ(helper->getPlaceDataHolder().fPlannedPageID, L"P-2");
    EXPECT_EQ(helper->getPlannedPageID(), L"P-2");
    // The anchor's frame was added on page 1, so 0 can only come from the story's first frame.
    // Page questions thus take another route than data and layer.
    EXPECT_EQ(helper->getPageIndex(), 0);
    EXPECT_EQ(helper->getSpreadNumber(), 0);
    EXPECT_TRUE(logged("Anchor is ")) << outLog();

    // The lock of the anchor frame's layer decides.
    EXPECT_TRUE(helper->canModify());
    // The first frame's layer stays unlocked, so a refusal here can't be due to that frame.
    ASSERT_EQ(host::LayoutCmds::LockLayer(UIDRef(db, host::LayerUID(db, "Tables")), true), host::kSuccess);
    EXPECT_FALSE(helper->canModify());
    ASSERT_EQ(host::LayoutCmds::LockLayer(UIDRef(db, host::LayerUID(db, "Tables")), false), host::kSuccess);

    // A part of the table answers the same.
    inTOVATablePageItemHelper byPart(UIDRef(db, part(table, 0)));
    // The kind tells a part from a model, yet both lead to the same model and from there to the
    // same anchor frame.
    EXPECT_EQ(byPart.getKind(), inTOVATablePageItemHelper::kTableFrame);
    EXPECT_EQ(byPart.getModelUIDRef(), UIDRef(db, table));
    EXPECT_EQ(byPart.getLayerName(), L"Tables");
}

TEST_F(TablePageItem, AnOversetAnchorUsesTheLastFrame) {
    const UID a = host::AddTextFrame(db, 0, {300, 0, 400, 30});
    const UID b = host::AddTextFrame(db, 0, {300, 40, 400, 70});
    ASSERT_EQ(host::TextCmds::LinkFrames(UIDRef(db, a), UIDRef(db, b)), host::kSuccess);
    const UIDRef longStory = host::StoryOf(db, a);
    std::u16string text;
    // Twenty paragraphs are far more than two frames of height 30 can show, so a table inserted at
    // the end has its anchor in overset text, in no frame at all.
    for (int n = 0; n < 20; ++n)
        text += u"line\r";
    ASSERT_TRUE(host::SetStoryText(longStory, text));
    const UID overset = insertTable(longStory, 2);
    ASSERT_TRUE(overset.IsValid());
    inTOVATablePageItemHelper oversetHelper(UIDRef(db, overset));
    EXPECT_EQ(toUIDRef(oversetHelper.getFrameUIDRef()), UIDRef(db, b));
    // No part shows it: no location.
    const dtpBounds where = oversetHelper.getLocation();
    EXPECT_EQ(where.fRight - where.fLeft, 0);
}

TEST_F(TablePageItem, LocationsOfTheTableAPartAndACell) {
    const UID p = part(table, 0);
    host::InterfacePtr<host::ITableFrame> frame(UIDRef(db, p));
    ASSERT_TRUE(frame);
    // GetBounds is in the table frame's inner coordinates, so it is carried to the pasteboard
    // before it is compared with getLocation.
    const host::PMRect area = frame->GetInnerToPasteboard().Transform(frame->GetBounds());
    const dtpBounds whole = helper->getLocation();
    EXPECT_EQ(whole.fLeft, area.left);
    EXPECT_EQ(whole.fBottom, area.bottom);
    double l = 0, t = 0, r = 0, b = 0;
    EXPECT_TRUE(helper->getBounds(l, t, r, b));
    EXPECT_EQ(r, area.right);
    EXPECT_TRUE(helper->isInItemBox(area.left + 1, area.top + 1));
    // The edges belong to the box, with a small tolerance: 1e-9 past the right edge is still
    // inside, a whole unit is not.
    EXPECT_TRUE(helper->isInItemBox(area.right + 1e-9, area.bottom));
    EXPECT_FALSE(helper->isInItemBox(area.right + 1, area.bottom));

    struct Case {
        std::int32_t row, column;
        bool found;
    } cases[] = {{0, 0, true}, {3, 1, true}, {4, 0, false}, {99, 0, false}};
    // The table has rows 0 to 3, so {3, 1} is its last cell and row 4 the first that doesn't
    // exist. A missing cell gives a location without width, not the part's area.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        inTOVATablePageItemHelper cell(UIDRef(db, p), c.row, c.column);
        const dtpBounds at = cell.getLocation();
        EXPECT_EQ(at.fRight > at.fLeft, c.found);
        if (c.found) {
            EXPECT_GE(at.fLeft, area.left);
            EXPECT_LE(at.fBottom, area.bottom + 1e-9);
        }
        // A clone stands for the whole part.
        const dtpBounds cloned = cell.clone()->getLocation();
        // The clone drops the row and column, so even the one made from row 99, whose own location
        // is empty, covers the part from top to bottom.
        EXPECT_EQ(cloned.fTop, area.top);
        EXPECT_EQ(cloned.fBottom, area.bottom);
    }
}

TEST_F(TablePageItem, FrameChangesAreRefused) {
    dtpTOVAPageItemDataHolder data;
    data.fFrameType = 7;
    inTOVAPageItemHelper(UIDRef(db, second)).setTOVAPageItemData(data);
    const dtpBounds before = helper->getLocation();
    dtpTOVAPageItemDataHolder other;
    other.fFrameType = 9;
    // This call returns nothing, so its refusal shows only in the read below, where the type is
    // still 7 and not 9.
    helper->setTOVAPageItemData(other);
    EXPECT_FALSE(helper->move(10, 10));
    EXPECT_EQ(helper->setBottom(500), 0);
    helper->destroy();
    EXPECT_TRUE(db->Exists(table));
    EXPECT_TRUE(helper->itemExists());
    EXPECT_EQ(helper->getTOVAPageItemData().fFrameType, 7);
    EXPECT_EQ(helper->getLocation().fTop, before.fTop);
    EXPECT_EQ(helper->getLocation().fBottom, before.fBottom);
}

TEST_F(TablePageItem, APartInALockedGroupCannotMove) {
    EXPECT_TRUE(helper->canMove());
    const UID beside = host::AddFrame(db, 1, {300, 0, 350, 50}, "Tables");
    UID group;
    ASSERT_EQ(host::LayoutCmds::Group(host::UIDList(db, {second, beside}), &group), host::kSuccess);
    EXPECT_TRUE(helper->canMove());
    // The lock is put on the group, not on the anchor's frame, so canMove has to take the frame's
    // parent into account. The check before it shows that grouping alone doesn't stop a move.
    ASSERT_EQ(host::LayoutCmds::LockPosition(host::UIDList(db, {group}), true), host::kSuccess);
    EXPECT_FALSE(helper->canMove());
}

// A cell the table helper hands out, and a text item handed the table's
// identity when its table tag places the table, answer through the table:
// the anchor frame's page data, the first frame's page, the frames' locks;
// a table is never a frame to split. Neither asks the table for a frame's
// interfaces, which would be a software assertion each.
TEST_F(TablePageItem, ACellAndAnItemHandedTheTableAnswerThroughTheTable) {
    dtpTOVAPageItemDataHolder data;
    data.fFrameType = 7;
    inTOVAPageItemHelper(UIDRef(db, second)).setTOVAPageItemData(data);
    inTOVAPageItemTableHelper tables(db, table);
    std::unique_ptr<dtpPageItem> cell = tables.firstItem();
    ASSERT_NE(cell, nullptr);
    std::unique_ptr<dtpPageItem> item = createPageItem(UIDRef(db, second));
    auto* text = dynamic_cast<dtpPageItemText*>(item.get());
    ASSERT_NE(text, nullptr);
    // The item was made for the second frame. From here on its helper and its ID stand for the
    // table, which is why the page index below is 0 and not that frame's own page.
    text->setTableModelIDData(toPageItemID(UIDRef(db, table)));
    for (dtpPageItem* standing : {cell.get(), item.get()}) {
        const dtpPageItemHelper* answer = standing->getPageItemHelper();
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer->getTOVAPageItemData().fFrameType, 7);
        EXPECT_EQ(answer->getPageIndex(), 0);
        EXPECT_TRUE(answer->canMove());
        EXPECT_FALSE(answer->isRectangularBox());
    }
    EXPECT_EQ(toUIDRef(text->getPageItemIDData()), UIDRef(db, table));
    // Checked last, so that the log covers the calls made through both items.
    EXPECT_FALSE(logged("software assert")) << outLog();
}

}  // namespace
}  // namespace indesigntest
