// What a placed table's cells show when their rows are fixed: only the
// lines a cell's area holds count as shown, the rest is overset; and what
// a check finds of a fresh table: a record goes to the cell that holds its
// start, whatever character that is, and a table no frame shows is left
// alone.
// Measures come from the stand-in host's fixed-metric composer: 12 pt text
// 6 pt a character, a line 14.4 pt high with its baseline 11.52 pt below
// its top, cell insets of 4 pt.
#include "TableHelperTestSupport.h"

#include "host/Layout.h"
#include "host/table/Table.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpTable.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpPageItem.h"
#include "logic/place/dtpPageInfo.h"
#include "tests/support/model/FakeTablePageItemKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace texthelpertest {
namespace {

class CellTextsFit : public TableHelperTest {
protected:
    void SetUp() override {
        TableHelperTest::SetUp();
        dtpUpdateCounts::instance().reset();
        fPlatform.fWorkspace.fTableFit = false;
    }

    // Columns 100, 60 and 40 pt wide; rows of `height` that do not grow,
    // each cell's text as given.
    static dtpTable fixedRows(const std::vector<std::vector<std::wstring>>& texts, double height) {
        return fakes::fixedServerTable({100, 60, 40}, texts, height);
    }
    std::unique_ptr<dtpDocument> document() const {
        return std::make_unique<dtpDocument>(std::make_unique<inTOVADocumentHelper>(host::LayoutUtils::GetDocument(fDB)));
    }
    // The story's one table after placing the server table after "Specs: ".
    host::UIDRef placeTable(const host::UIDRef& story, const dtpTable& table) {
        EXPECT_TRUE(host::SetStoryText(story, u"Specs: <TOVATABLE TT=\"TT-SPECS\" C=\"CTX-EN\" O=\"P-DRILL\" "
                                              u"OT=\"Product\" W=\"WS-MAIN\" />"));
        fServer.fTable = table;
        EXPECT_TRUE(document()->update(dtpUpdateOptions(false, false, true)));
        const std::vector<host::UID> placed = host::InterfacePtr<host::ITableList>(story)->GetTables();
        EXPECT_EQ(placed.size(), 1u);
        dtpUpdateCounts::instance().reset();
        return host::UIDRef(fDB, placed.empty() ? host::kInvalidUID : placed[0]);
    }
    std::unique_ptr<dtpPageItem> tableItem(const host::UIDRef& model) {
        return createPageItem(host::UIDRef(fDB, part(model, 0)));
    }

    fakes::FakeTableRetrieval fServer;
};

// Usage texts, their rectangles and the overset texts of a table's frame
// details, cells in row order.
struct Details {
    std::vector<std::wstring> shown;
    std::vector<dtpBounds> rects;  // every rectangle of the cells' usages
    std::vector<std::wstring> overset;
    dtpBounds table;               // the table part's own
};

Details detailsOf(dtpPageItem& table) {
    dtpPageInfo::FrameRecord record;
    table.getFrameDetails(record);
    Details out;
    for (const dtpPageInfo::UsageRecord& usage : record.fUsages) {
        if (usage.fKind == 4 && usage.fRects.size() == 1)
            out.table = usage.fRects[0];
        if (usage.fKind != 0)
            continue;
        out.shown.push_back(usage.fText);
        out.rects.insert(out.rects.end(), usage.fRects.begin(), usage.fRects.end());
    }
    for (const dtpPageInfo::OversetRecord& overset : record.fOversets)
        if (overset.fKind == 0)
            out.overset.push_back(overset.fText);
    return out;
}

void expectNear(const dtpBounds& got, const dtpBounds& want) {
    EXPECT_NEAR(got.fLeft, want.fLeft, 1e-6);
    EXPECT_NEAR(got.fTop, want.fTop, 1e-6);
    EXPECT_NEAR(got.fRight, want.fRight, 1e-6);
    EXPECT_NEAR(got.fBottom, want.fBottom, 1e-6);
}

// "Property" twice, in the 100 pt column (one line) and in the 40 pt one
// (32 pt for text: "Prope" and "rty", the second line 28.8 pt down), and
// texts of one line.
const std::vector<std::vector<std::wstring>> kWords = {{L"Property", L"V", L"Property"}, {L"18 V", L"x", L"ab"}};

// Rows of 24 pt leave 16 pt for text: the first line of 14.4 fits, the
// second does not. Only "Prope" shows, "rty" is overset, and every
// rectangle stays in its cell; the cells that fit show as they did.
TEST_F(CellTextsFit, AFixedRowShowsOnlyTheLinesItHolds) {
    const host::UIDRef model = placeTable(thread({600}), fixedRows(kWords, 24));
    std::unique_ptr<dtpPageItem> table = tableItem(model);
    ASSERT_TRUE(table);
    const Details details = detailsOf(*table);
    EXPECT_EQ(details.shown, (std::vector<std::wstring>{L"Property", L"V", L"Prope", L"18 V", L"x", L"ab"}));
    EXPECT_EQ(details.overset, std::vector<std::wstring>{L"rty"});
    const dtpBounds at = details.table;
    const auto line = [&](double x, double row, int characters) {
        const double baseline = at.fTop + row + 4 + 11.52;
        return dtpBounds(at.fLeft + x + 4, baseline - 14.4, at.fLeft + x + 4 + 6 * characters, baseline);
    };
    const std::vector<dtpBounds> expected = {line(0, 0, 8),  line(100, 0, 1),  line(160, 0, 5),
                                             line(0, 24, 4), line(100, 24, 1), line(160, 24, 2)};
    ASSERT_EQ(details.rects.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        expectNear(details.rects[i], expected[i]);
    }

    // The cell's own answers agree: five characters shown, the cell overset.
    inTOVAPageItemTextTableCellHelper narrow(fDB, model.GetUID(), 0, 2);
    const dtpTextRange range = narrow.getTextRange();
    EXPECT_EQ(range.fShownEnd, range.fFrameStart + 5);
    EXPECT_EQ(range.fFrameEnd, range.fFrameStart + 7) << "the cell's last character, shown or not";
    EXPECT_EQ(narrow.getOversetState(), 1);
    const std::vector<dtpBounds> rects = narrow.getSpaceUsage(range.fFrameStart, range.fFrameEnd + 1);
    ASSERT_EQ(rects.size(), 1u);
    expectNear(rects[0], line(160, 0, 5));
    inTOVAPageItemTextTableCellHelper wide(fDB, model.GetUID(), 0, 0);
    EXPECT_EQ(wide.getTextRange().fShownEnd, wide.getTextRange().fFrameStart + 8);
    EXPECT_EQ(wide.getOversetState(), 2);

    // The frame's own text measures on the story's lines as it did.
    dtpPageInfo::FrameRecord frame;
    createPageItem(host::UIDRef(fDB, fFrames[0]))->getFrameDetails(frame);
    ASSERT_FALSE(frame.fUsages.empty());
    EXPECT_EQ(frame.fUsages[0].fText, L"Specs: ");
    ASSERT_EQ(frame.fUsages[0].fRects.size(), 1u);
    const dtpBounds specs = frame.fUsages[0].fRects[0];
    EXPECT_NEAR(specs.fRight - specs.fLeft, 42, 1e-6);
    EXPECT_NEAR(specs.fBottom - specs.fTop, 14.4, 1e-6);
    EXPECT_NEAR(specs.fBottom, at.fTop - 14.4 + 11.52, 1e-6) << "on the story's first baseline, above the table";
}

// However high the rows, a cell's text shows down to its first line that
// its area less the insets does not hold, and nothing of it lies below its
// row.
TEST_F(CellTextsFit, WhatShowsFollowsTheRowsHeight) {
    const struct {
        double fHeight;
        std::vector<std::wstring> fShown;
        std::vector<std::wstring> fOverset;
    } cases[] = {
        {20, {}, {L"Property", L"V", L"Property", L"18 V", L"x", L"ab"}},  // 12 pt for a line of 14.4
        {24, {L"Property", L"V", L"Prope", L"18 V", L"x", L"ab"}, {L"rty"}},
        {36.8, {L"Property", L"V", L"Property", L"18 V", L"x", L"ab"}, {}},  // two lines exactly
        {40, {L"Property", L"V", L"Property", L"18 V", L"x", L"ab"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fHeight);
        const host::UIDRef model = placeTable(thread({600}), fixedRows(kWords, c.fHeight));
        std::unique_ptr<dtpPageItem> table = tableItem(model);
        ASSERT_TRUE(table);
        const Details details = detailsOf(*table);
        EXPECT_EQ(details.shown, c.fShown);
        EXPECT_EQ(details.overset, c.fOverset);
        for (const dtpBounds& rect : details.rects) {
            const double row = std::floor((rect.fTop - details.table.fTop) / c.fHeight);
            EXPECT_LE(rect.fBottom, details.table.fTop + (row + 1) * c.fHeight - 4 + 1e-6) << "in its row";
        }
        for (int column = 0; column < 3; ++column) {
            inTOVAPageItemTextTableCellHelper cell(fDB, model.GetUID(), 0, column);
            const dtpTextRange range = cell.getTextRange();
            EXPECT_EQ(cell.getOversetState() == 1, range.fShownEnd <= range.fFrameEnd) << "column " << column;
        }
    }
}

// Vertical justification places the lines a cell shows, not the lines it
// cuts off: "Prope" stands at the foot or in the middle of its 16 pt.
TEST_F(CellTextsFit, JustificationPlacesTheLinesShown) {
    for (const std::int32_t justification : {host::kVJBottom, host::kVJCenter}) {
        SCOPED_TRACE(justification);
        dtpTable server = fixedRows(kWords, 24);
        server.fRows[0].fCells[2].fVJust = justification;
        const host::UIDRef model = placeTable(thread({600}), server);
        std::unique_ptr<dtpPageItem> table = tableItem(model);
        ASSERT_TRUE(table);
        const Details details = detailsOf(*table);
        ASSERT_EQ(details.shown.size(), 6u);
        EXPECT_EQ(details.shown[2], L"Prope");
        ASSERT_EQ(details.rects.size(), 6u);
        const double free = justification == host::kVJBottom ? 16 - 14.4 : (16 - 14.4) / 2;
        const double baseline = details.table.fTop + 4 + free + 11.52;
        expectNear(details.rects[2], dtpBounds(details.table.fLeft + 164, baseline - 14.4, details.table.fLeft + 194,
                                               baseline));
        // The host draws the lines where they are measured.
        host::InterfacePtr<host::ITableFrame> shown(fDB, part(model, 0));
        ASSERT_TRUE(shown);
        host::PMRect area;
        host::PMPoint origin;
        ASSERT_TRUE(shown->GetCellArea(host::GridAddress(0, 2), &area));
        ASSERT_TRUE(shown->GetCellLines(host::GridAddress(0, 2), &origin, nullptr));
        EXPECT_NEAR(static_cast<double>(origin.y), static_cast<double>(area.top) + 4 + free, 1e-6);
    }
}

// Rows that no frame shows are overset with all their cells, though the
// table's last part hands those cells out.
TEST_F(CellTextsFit, TheCellsOfRowsNoFrameShowsAreOverset) {
    // "Specs: " on a line of 14.4, then two rows of 24 in 70 pt.
    const host::UIDRef model =
        placeTable(thread({70}), fixedRows({{L"a", L"b", L"c"}, {L"d", L"e", L"f"}, {L"g", L"h", L"i"}}, 24));
    ASSERT_EQ(parts(model), 1);
    ASSERT_EQ(host::InterfacePtr<host::ITableFrame>(fDB, part(model, 0))->GetRows(), (std::vector<std::int32_t>{0, 1}));
    std::unique_ptr<dtpPageItem> table = tableItem(model);
    ASSERT_TRUE(table);
    const Details details = detailsOf(*table);
    EXPECT_EQ(details.shown, (std::vector<std::wstring>{L"a", L"b", L"c", L"d", L"e", L"f"}));
    EXPECT_EQ(details.overset, (std::vector<std::wstring>{L"g", L"h", L"i"}));
    EXPECT_EQ(details.rects.size(), 6u);
}

// A check routes a text record to the cell that holds its start, the
// cell's last character included: the cell compares it (here with the
// server value given) where the table would compare its whole table XML.
TEST_F(CellTextsFit, ARecordIsTheCellsThatHoldsItsStart) {
    const host::UIDRef model = placeTable(thread({600}), fixedRows(kWords, 40));
    std::unique_ptr<dtpPageItem> table = tableItem(model);
    ASSERT_TRUE(table);
    const dtpTextRange property = inTOVAPageItemTextTableCellHelper(fDB, model.GetUID(), 0, 0).getTextRange();
    const dtpTextRange v = inTOVAPageItemTextTableCellHelper(fDB, model.GetUID(), 0, 1).getTextRange();
    ASSERT_EQ(v.fFrameEnd, v.fFrameStart) << "one character";
    const struct {
        const char* fName;
        std::int32_t fStart;
        bool fCell;
    } cases[] = {
        {"the first character", property.fFrameStart, true},
        {"the last character", property.fFrameEnd, true},
        {"a cell's one character", v.fFrameStart, true},
        {"the text before the table", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fName);
        dtpAttributeUpdateData record;
        record.updateType = dtpAttributeUpdateData::kAttr;
        record.start = c.fStart;
        record.end = c.fStart + 1;
        record.dataValue = record.dbValue = L"y";
        dtpFrameUpdateData frame;
        EXPECT_EQ(table->compareFrameUpdateDataWithDB(frame, record, dtpFrameUpdateKey(), true), c.fCell);
        EXPECT_EQ(record.dbValue == L"y", c.fCell) << "a table compares its table XML";
    }
}

// A placed table is its parts' to report: a check right after placing
// finds nothing to do, also when no frame shows the table.
TEST_F(CellTextsFit, AFreshTableShownOrWhollyOversetIsUnchanged) {
    for (const double height : {600.0, 30.0}) {
        SCOPED_TRACE(height);
        dtpTable server = fixedRows(kWords, 40);
        server.fTableType = dtpAttribID(L"TT-SPECS");
        const host::UIDRef model = placeTable(thread({height}), server);
        ASSERT_EQ(parts(model), height > 100 ? 1 : 0);
        EXPECT_TRUE(document()->getFrameUpdateData(false).empty());
    }
}

}  // namespace
}  // namespace texthelpertest
