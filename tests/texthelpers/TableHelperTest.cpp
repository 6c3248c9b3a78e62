// The host table helper over tables in threaded stories (12 pt text: an
// empty auto-grow row is 14.4 + 2 x 4 inset = 22.4 pt high): cell walks per
// part, rows, header and footer rows, column widths, the table's element,
// the adaptor over its story, and tables inserted from server tables.
#include "TableHelperTestSupport.h"

#include "host/table/Table.h"
#include "logic/core/dtpTOVATextIterator.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpTable.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"
#include "logic/indesign/text/inTOVAPageItemTableHelper.h"
#include "logic/indesign/text/inTOVAPageItemTextTableCellHelper.h"
#include "logic/indesign/text/inTOVATextIteratorTextHelperAdaptor.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemTable.h"
#include "logic/tags/dtpTableRef.h"

#include <gtest/gtest.h>

namespace texthelpertest {
namespace {

TEST_F(TableHelperTest, CellWalksFollowTheBoundPart) {
    const host::UIDRef model = table(thread({100, 100, 100}), 40, 3);
    ASSERT_EQ(parts(model), 3);

    inTOVAPageItemTableHelper first(fDB, part(model, 0));
    EXPECT_EQ(first.getKind(), inTOVAPageItemTableHelper::kTableFrame);
    const auto own = walk(first);
    ASSERT_EQ(own.size(), 12u);  // four rows of three
    EXPECT_EQ(own.front(), std::make_pair(0, 0));
    EXPECT_EQ(own.back(), std::make_pair(3, 2));

    // The last part also walks the overset rows.
    inTOVAPageItemTableHelper last(fDB, part(model, 2));
    const auto rest = walk(last);
    ASSERT_EQ(rest.size(), 32u * 3);
    EXPECT_EQ(rest.front(), std::make_pair(8, 0));
    EXPECT_EQ(rest.back(), std::make_pair(39, 2));

    inTOVAPageItemTableHelper whole(fDB, model.GetUID());
    EXPECT_EQ(walk(whole).size(), 120u);
    // A merged cell is walked once, at its top left, in a part as in the whole.
    ASSERT_EQ(host::TableCmds::Commands(model)->MergeCells({1, 0, 2, 3}), host::kSuccess);
    ASSERT_EQ(parts(model), 3);
    inTOVAPageItemTableHelper merged(fDB, part(model, 0));
    const auto withMerge = walk(merged);
    ASSERT_EQ(withMerge.size(), 10u);
    EXPECT_EQ(withMerge[3], std::make_pair(1, 0));
    EXPECT_EQ(withMerge[4], std::make_pair(2, 0));
    EXPECT_EQ(walk(whole).size(), 118u);
    // Bound to neither: no cells, no model.
    inTOVAPageItemTableHelper neither(fDB, fFrame);
    EXPECT_FALSE(neither.firstItem());
    EXPECT_EQ(neither.getNumRows(), 0);
}

TEST_F(TableHelperTest, NthCellBesideAMergeAndItemsAt) {
    const host::UIDRef model = table(thread({400}), 3, 4);
    ASSERT_EQ(host::TableCmds::Commands(model)->MergeCells({2, 0, 3, 2}), host::kSuccess);
    inTOVAPageItemTableHelper helper(fDB, model.GetUID());
    std::unique_ptr<dtpPageItem> item = helper.firstItem();
    while (item && !(helper.getIteratorRow() == 2 && helper.getIteratorColumn() == 3))
        item = helper.nextItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(helper.getIteratorNthCell(), 2);
    auto* cell = dynamic_cast<inTOVAPageItemTextTableCellHelper*>(item->getPageItemTextHelper());
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->getColumn(), 3);

    // The second real cell of row 2 is the one at column 2.
    std::unique_ptr<dtpPageItem> at = helper.getItemAt(2, 1);
    ASSERT_TRUE(at);
    EXPECT_EQ(dynamic_cast<inTOVAPageItemTextTableCellHelper*>(at->getPageItemTextHelper())->getColumn(), 2);
    EXPECT_FALSE(helper.getItemAt(7, 0));

    // A point inside cell (1, 1) of the part.
    host::InterfacePtr<host::ITableFrame> frame(fDB, part(model, 0));
    const host::PMRect box = frame->GetInnerToPasteboard().Transform(frame->GetBounds());
    std::unique_ptr<dtpPageItem> hit = helper.getItemForTableLocation(box.left + 90, box.top + 30);
    ASSERT_TRUE(hit);
    auto* hitCell = dynamic_cast<inTOVAPageItemTextTableCellHelper*>(hit->getPageItemTextHelper());
    EXPECT_EQ(std::make_pair(hitCell->getRow(), hitCell->getColumn()), std::make_pair(1, 1));
    EXPECT_FALSE(helper.getItemForTableLocation(box.right + 50, box.top));
}

TEST_F(TableHelperTest, HeaderAndFooterRefusals) {
    const host::UIDRef model = table(thread({400}), 5, 2);
    inTOVAPageItemTableHelper helper(fDB, model.GetUID());
    helper.setHeader(0, 4);  // every row
    helper.setHeader(1, 2);  // not from the first row
    EXPECT_EQ(alertsOf(dtpPlatformServices::kWarningAlert), 2);
    EXPECT_EQ(alertsOf(dtpPlatformServices::kErrorAlert), 0);
    host::InterfacePtr<host::ITableModel> m(model);
    EXPECT_EQ(m->GetHeaderRows().count, 0);
    helper.setHeader(0, 1);
    EXPECT_EQ(m->GetHeaderRows().count, 2);
    helper.setFooter(3, 4);
    EXPECT_EQ(m->GetFooterRows(), (host::RowRange{3, 2}));

    const host::UIDRef other = table(host::StoryOf(fDB, fFrames[0]), 5, 2, 0);
    inTOVAPageItemTableHelper second(fDB, other.GetUID());
    second.setHeader(0, 3);
    second.setFooter(3, 4);  // would take header rows
    EXPECT_EQ(alertsOf(dtpPlatformServices::kErrorAlert), 1);
    EXPECT_EQ(host::InterfacePtr<host::ITableModel>(other)->GetFooterRows().count, 0);
}

TEST_F(TableHelperTest, AppendRowsAndTheExtraRowFlag) {
    const dtpTable server = serverTable(10, 2);
    const host::UIDRef story = thread({600});
    const host::UIDRef a = table(story, 5, 2);
    tag(a, tableTag(true));
    inTOVAPageItemTableHelper all(fDB, a.GetUID());
    EXPECT_TRUE(extraRowFlag(all));
    all.appendRows(server, 4, 10);  // rows 5 to 9: five more, no extra row left
    EXPECT_EQ(all.getNumRows(), 10);
    EXPECT_FALSE(extraRowFlag(all));
    EXPECT_EQ(elementAttributes(a), "O=T-1;");

    const host::UIDRef b = table(story, 5, 2, 0);
    tag(b, tableTag(true));
    inTOVAPageItemTableHelper some(fDB, b.GetUID());
    some.appendRows(server, 4, 7);
    EXPECT_EQ(some.getNumRows(), 8);
    EXPECT_TRUE(extraRowFlag(some));
    some.deleteRows(5, 5);
    EXPECT_EQ(some.getNumRows(), 8);
    some.deleteRows(5, 7);
    EXPECT_EQ(some.getNumRows(), 6);
}

TEST_F(TableHelperTest, ColumnWidthToUsedSkipsSpannedCells) {
    const host::UIDRef model = table(thread({400}), 3, 2, 0, 300);
    ASSERT_EQ(host::TableCmds::Commands(model)->MergeCells({0, 0, 1, 2}), host::kSuccess);
    setCell(model, {0, 0}, u"a much longer text across both");
    setCell(model, {1, 0}, u"abcd");
    setCell(model, {2, 0}, u"ab");
    inTOVAPageItemTableHelper helper(fDB, model.GetUID());
    const double widest = inTOVAPageItemTextTableCellHelper(fDB, model.GetUID(), 1, 0).getUsedWidth();
    EXPECT_GT(widest, 0);
    EXPECT_DOUBLE_EQ(helper.setColumnWidthToUsed(0), widest);
    EXPECT_DOUBLE_EQ(helper.getColWidth(0), widest);
    EXPECT_DOUBLE_EQ(helper.getColWidth(1), 300);
    helper.increaseSize(false, 1, 10);
    EXPECT_NEAR(helper.getRowHeight(1), 32.4, 1e-6);
}

TEST_F(TableHelperTest, AdaptorCoversTheWholeStory) {
    const host::UIDRef story = thread({400});
    ASSERT_TRUE(host::SetStoryText(story, u"Intro\rafter"));
    const host::UIDRef model = table(story, 2, 2, 6);
    inTOVAPageItemTableHelper helper(fDB, model.GetUID());
    std::unique_ptr<dtpPageItemTextHelper> adaptor = helper.createTextHelper();
    ASSERT_TRUE(adaptor);
    const std::int32_t length = host::InterfacePtr<host::ITextModel>(story)->TotalLength();
    const dtpTextRange range = adaptor->getTextRange();
    EXPECT_EQ(range.fFrameStart, 0);
    EXPECT_EQ(range.fFrameEnd, length - 1);
    EXPECT_EQ(range.fStoryLast, length - 1);

    // Rebinding is refused: it stays on the table's story.
    adaptor->setPageItemIDData(toPageItemID(host::UIDRef(fDB, fFrame)));
    EXPECT_EQ(toUIDRef(adaptor->getTextModel()), story);
    EXPECT_NE(outLog().find("Unsupported - setPageItemIDData on an adaptor"), std::string::npos);
    EXPECT_EQ(dynamic_cast<inTOVATextIteratorTextHelperAdaptor&>(*adaptor).getTableModelUIDRef(), model);
    EXPECT_EQ(adaptor->getParts().size(), 1u);
    EXPECT_TRUE(helper.createTOVATextIterator());
}

TEST_F(TableHelperTest, InsertTableFragment) {
    const host::UIDRef story = thread({600});
    ASSERT_TRUE(host::SetStoryText(story, u"ab"));
    inTOVAPageItemTextHelper text(host::UIDRef(fDB, fFrames[0]));
    dtpPageItem owner(std::make_unique<inTOVAPageItemHelper>(host::UIDRef(fDB, fFrames[0])));
    // Columns 40, 40, 70 and fixed rows of 30 and 40 for the first two rows.
    dtpTable server = serverTable(5, 3);
    server.fColumns[0].fWidth.fSize = 40;
    server.fColumns[1].fWidth.fSize = 40;
    server.fColumns[2].fWidth.fSize = 70;
    for (int r = 0; r < 2; ++r) {
        server.fRows[static_cast<std::size_t>(r)].fHeight.fUnit = 3;
        server.fRows[static_cast<std::size_t>(r)].fHeight.fSize = 30 + 10 * r;
        server.fRows[static_cast<std::size_t>(r)].fHeight.fNoGrow = true;
    }
    dtpTableRef tag(tableTag(false), nullptr);

    // All rows: exactly that many, no extra row; the table item of the
    // model, its first rows sized from the server table.
    std::unique_ptr<dtpPageItem> whole = text.insertTableFragment(owner, server, tag, 1, 5, false, 1);
    ASSERT_TRUE(whole);
    auto* item = dynamic_cast<dtpPageItemTable*>(whole.get());
    ASSERT_NE(item, nullptr);
    host::InterfacePtr<host::ITableList> tables(story);
    ASSERT_EQ(tables->GetTables().size(), 1u);
    inTOVAPageItemTableHelper first(fDB, tables->GetTables()[0]);
    EXPECT_EQ(dynamic_cast<inTOVAPageItemTableHelper*>(item->getTableHelper())->getModelUIDRef(),
              first.getModelUIDRef());
    EXPECT_EQ(first.getNumRows(), 5);
    EXPECT_EQ(first.getNumCols(), 3);
    EXPECT_EQ(first.getColWidth(0), 40);
    EXPECT_EQ(first.getColWidth(1), 40);
    EXPECT_EQ(first.getColWidth(2), 70);
    EXPECT_EQ(first.getRowHeight(0), 30);
    EXPECT_EQ(first.getRowHeight(1), 40);
    EXPECT_NEAR(first.getRowHeight(2), 22.4, 1e-9);
    EXPECT_FALSE(extraRowFlag(first));
    EXPECT_EQ(elementAttributes(first.getModelUIDRef()), "O=T-1;");

    // A fragment: one row more, flagged.
    std::unique_ptr<dtpPageItem> fragment = text.insertTableFragment(owner, server, tag, 0, 3, false, 2);
    ASSERT_TRUE(fragment);
    inTOVAPageItemTableHelper second(fDB, tables->GetTables()[0]);
    EXPECT_EQ(second.getNumRows(), 4);
    EXPECT_TRUE(extraRowFlag(second));
    // Only the flag is added, after what the tag brought.
    EXPECT_EQ(elementAttributes(second.getModelUIDRef()), "O=T-1;ER=1;");
    EXPECT_EQ(second.getRowHeight(1), 40);
    EXPECT_EQ(host::InterfacePtr<host::ITableModel>(second.getModelUIDRef())->GetTableAttribute(host::kTableAttrStrokeOrder).number, 2);

    // A failure on the way leaves no half-made table behind.
    const std::string before = dump();
    {
        host::ScopedFault fault("kApplyTableAttrsCmdBoss:Do");
        EXPECT_FALSE(text.insertTableFragment(owner, server, tag, 0, 3, false, 3));
    }
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(tables->GetTables().size(), 2u);
    EXPECT_FALSE(text.insertTableFragment(owner, serverTable(0, 3), tag, 0, 0, false, 1));

    // The story's tables go through the model's items; other items are skipped.
    std::int32_t wholeStart = 0, fragmentStart = 0, end = 0;
    ASSERT_TRUE(dynamic_cast<inTOVAPageItemTableHelper*>(item->getTableHelper())->getPositionRange(wholeStart, end));
    ASSERT_TRUE(dynamic_cast<inTOVAPageItemTableHelper*>(dynamic_cast<dtpPageItemTable*>(fragment.get())->getTableHelper())
                    ->getPositionRange(fragmentStart, end));
    std::vector<dtpPageItem*> items{&owner, whole.get(), fragment.get()};
    // The answer is where the first table stood: its element's first marker,
    // just before the table.
    EXPECT_EQ(text.deleteTables(items), std::min(wholeStart, fragmentStart) - 1);
    EXPECT_TRUE(tables->GetTables().empty());
}

}  // namespace
}  // namespace texthelpertest
