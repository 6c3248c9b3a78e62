// Comparing the table on the page with the server's, the question and the
// update choice that follow, and the values a quiet check records.
#include "tests/model/TableTestSupport.h"

#include "logic/data/dtpAssetDetail.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/data/dtpUpdateOptions.h"

#include <gtest/gtest.h>

using fakes::FakeTable;
using fakes::cellReference;

namespace {

using References = std::vector<dtpMountedItemRecord>;
using Rows = std::vector<std::vector<References>>;

// Builds the server's side from the same nested lists that pageWith takes for the page. Each inner
// list becomes one row and each reference list one cell, so rows may differ in length, and an
// empty list of rows gives a table that has a type but no rows. Cell text is not set here; a test
// that compares text writes fContent itself.
dtpTable serverWith(const std::wstring& type, const Rows& rows) {
    dtpTable table;
    table.fTableType = dtpAttribID(type);
    for (const std::vector<References>& cells : rows) {
        // The reference into fRows holds only until the next emplace_back on that vector, so a row
        // is filled completely before the following one is added.
        dtpTable::Row& row = table.fRows.emplace_back();
        for (const References& references : cells)
            row.fCells.emplace_back().fEntries = references;
    }
    return table;
}

// One cell's list with a single reference. The object type is fixed to Product, so two such cells
// can differ only in attribute and object ID.
References ref(const wchar_t* attribute, const wchar_t* object) { return {cellReference(attribute, object, L"Product")}; }

}  // namespace

// Each test describes page and server as Rows, turns them into a FakeTable and a dtpTable, and
// lets the item for the page table compare the two. compareTableToPage gives the bare result;
// getUpdateOption goes on to the question and returns the choice.
class TableCompare : public TableTest {
protected:
    // A page table of the type whose cells carry the references.
    FakeTable& pageWith(const std::wstring& type, const Rows& rows) {
        // The widest row decides the column count passed to addTable: rows of 1 and 2 cells give 2
        // columns. Without rows it stays 0.
        std::size_t columns = 0;
        for (const auto& cells : rows)
            columns = std::max(columns, cells.size());
        // The tag names object P1 of type Product whatever the cells refer to, so no difference
        // between the sides comes from the table's own object.
        FakeTable& table = addTable(static_cast<std::int32_t>(rows.size()), static_cast<std::int32_t>(columns),
                                    fakes::tableTag(type, L"P1", L"Product"));
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // Brings each row to its own cell count, which may be smaller than the column count,
            // before the cells are indexed below.
            table.fRows[r].fCells.resize(rows[r].size());
            for (std::size_t c = 0; c < rows[r].size(); ++c)
                table.fRows[r].fCells[c].fReferences = rows[r][c];
        }
        return table;
    }

    // The full request. getUpdateOption can rewrite the options it is given, so tests that call it
    // work on a copy of this.
    dtpUpdateOptions all{true, true, true};
};

TEST_F(TableCompare, ComparisonResults) {
    // A reference with an empty attribute ID is what makes a cell free text here. It still counts
    // as one reference, hence the "1 != 2" in the expected log line.
    const References freeText = {cellReference(L"")};
    const References twoOfP1 = {cellReference(L"A1", L"P1", L"Product"), cellReference(L"A2", L"P1", L"Product")};
    // The field lines is how many log entries containing logLine the comparison must add; 0 means
    // that the text must not appear at all.
    struct Case {
        const char* name;
        Rows page;
        dtpTable server;
        bool quiet;
        std::int32_t result;
        const char* logLine;
        int lines;
    };
    const Rows threeCells = {{ref(L"A1", L"P1"), ref(L"A1", L"P2"), ref(L"A1", L"P3")}};
    const Rows otherThird = {{ref(L"A1", L"P1"), ref(L"A1", L"P2"), ref(L"A1", L"P9")}};
    // Three rows of one cell meet four rows of two cells. Three log lines are expected, as many as
    // there are rows on both sides, each with 1 cell against 2.
    const Rows oneCellRows = {{ref(L"A1", L"P1")}, {ref(L"A1", L"P1")}, {ref(L"A1", L"P1")}};
    const Rows twoCellRows = {{ref(L"A1", L"P1"), ref(L"A1", L"P1")},
                              {ref(L"A1", L"P1"), ref(L"A1", L"P1")},
                              {ref(L"A1", L"P1"), ref(L"A1", L"P1")},
                              {ref(L"A1", L"P1"), ref(L"A1", L"P1")}};
    // A different type or different row and cell counts give 1. With everything asked for, a
    // differing object gives 2, the same as an identical table, and only the quiet comparison
    // reports it, as 3. Neither of the two writes an "objects differ" line.
    const Case cases[] = {
        {"types differ", {{ref(L"A1", L"P1")}}, serverWith(L"T2", {{ref(L"A1", L"P1")}}), false, 1,
         "Table types differ (Table type T1 page 1)", 1},
        {"row counts 3 and 4", oneCellRows, serverWith(L"T1", twoCellRows), false, 1,
         "Table row/cell counts differ (Table type T1 page 1) row ", 3},
        {"free text against two references", {{freeText}}, serverWith(L"T1", {{twoOfP1}}), false, 2,
         "row 0/cell 0, 1 != 2. Page cell contains free text - ignoring structural mismatch", 1},
        {"third object differs", threeCells, serverWith(L"T1", otherThird), false, 2, "objects differ", 0},
        {"third object differs, quiet", threeCells, serverWith(L"T1", otherThird), true, 3, "objects differ", 0},
        {"same", threeCells, serverWith(L"T1", threeCells), false, 2, "differ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log runs on through all cases, so only the increase since this point belongs to the
        // current one.
        const int before = logged(c.logLine);
        dtpTable page;
        // Starts at a value that is no page, so the check for 1 below shows that the comparison
        // set it, even where it ends early with differing types.
        std::int32_t pageNumber = -1;
        EXPECT_EQ(tables.item(pageWith(L"T1", c.page))->compareTableToPage(c.server, all, page, pageNumber, c.quiet, nullptr),
                  c.result);
        EXPECT_EQ(logged(c.logLine) - before, c.lines);
        EXPECT_EQ(pageNumber, 1);
    }
}

TEST_F(TableCompare, ObjectsNotAskedForDifferAndNothingAskedForIsSkippedWithoutQuestion) {
    const Rows page = {{ref(L"A1", L"P1"), ref(L"A2", L"P2")}};
    const dtpTable server = serverWith(L"T1", {{ref(L"A1", L"P1"), ref(L"A2", L"P9")}});
    // Only A1 is asked for, while the difference sits in the A2 cell (P2 against P9). An update
    // limited to A1 would not bring that cell's object up to date, so the result is
    // kObjectsDiffer.
    dtpUpdateOptions onlyA1(false, false, false);
    onlyA1.fAttrList.insert(dtpAttribID(L"A1"));
    dtpTable built;
    std::int32_t pageNumber = -1;
    EXPECT_EQ(tables.item(pageWith(L"T1", page))->compareTableToPage(server, onlyA1, built, pageNumber, false, nullptr),
              dtpPageItemTable::kObjectsDiffer);
    EXPECT_EQ(logged("Table row/cell/objects differ (Table type T1 page 1) row 0/cell 1, P2, Product != P9, Product"), 1);

    dtpUpdateOptions nothing(false, false, false);
    // Reset so that the later check can tell that a request for nothing returns before the page
    // number is set.
    pageNumber = -1;
    EXPECT_EQ(tables.item(pageWith(L"T1", page))->compareTableToPage(server, nothing, built, pageNumber, false, nullptr),
              dtpPageItemTable::kNothingRequested);
    EXPECT_EQ(pageNumber, -1);
    EXPECT_EQ(tables.item(pageWith(L"T1", page))->getUpdateOption(server, nothing, built), dtpPageItemTable::kTOVASkip);
    EXPECT_TRUE(questions->fAsked.empty());
}

// One page cell against two server cells is a structural mismatch, so each round asks the question
// once. Answers 1, 2 and 3 become the choices 0, 1 and 3, and fDontUpdateValue turns the first two
// into 3, the skip.
TEST_F(TableCompare, StructureQuestionAnswersGiveTheChoice) {
    struct Case {
        std::int32_t answer;
        bool dontUpdateValue;
        std::int32_t choice;
        const char* choiceKey;
    };
    const Rows page = {{ref(L"A1", L"P1")}};
    const dtpTable server = serverWith(L"T1", {{ref(L"A1", L"P1"), ref(L"A1", L"P1")}});
    for (const Case& c : {Case{1, false, 0, "0xa7a00kTOVADBValue"}, Case{2, false, 1, "0xa7a00kTOVAUpdateTable"},
                          Case{3, false, 3, "0xa7a00kTOVASkip"}, Case{1, true, 3, "0xa7a00kTOVASkip"},
                          Case{2, true, 3, "0xa7a00kTOVASkip"}}) {
        SCOPED_TRACE(c.answer);
        // The list of questions grows with each call, and it is compared as a whole below, so it
        // has to start empty in every round.
        questions->fAsked.clear();
        questions->fButtonAnswers = {c.answer};
        dtpUpdateOptions options = all;
        options.fDontUpdateValue = c.dontUpdateValue;
        // No translations are set in this test, so the notice shows the raw keys: first the
        // question, then the choice, then the table's type and page. The choice in it is the final
        // one, so answer 1 with fDontUpdateValue reads as a skip.
        const std::string notice =
            std::string("InDesign: 0xa7a00kTOVATableStructErrKey ") + c.choiceKey + ". Table type T1 page 1";
        const int before = logged(notice);
        dtpTable built;
        EXPECT_EQ(tables.item(pageWith(L"T1", page))->getUpdateOption(server, options, built), c.choice);
        EXPECT_EQ(questions->fAsked, std::vector<std::string>{"0xa7a00kTOVATableStructErrKey"});
        EXPECT_EQ(logged(notice) - before, 1);
    }
}

TEST_F(TableCompare, WithoutUserInterfaceThePresetAnswers) {
    // This is a copy of the application data; the changed answer takes effect only once it is
    // handed back through setTOVAAppDataHolder.
    dtpTOVAAppDataHolder data = getTOVAAppDataHolder();
    data.fTableMismatchAnswer = 2;
    setTOVAAppDataHolder(data);
    questions->fUserInterface = false;
    dtpUpdateOptions options = all;
    dtpTable built;

    // A server table without rows differs in structure from the page's single cell. The preset 2
    // is then passed along as the answer and leads to the same choice as a user's answer 2.
    EXPECT_EQ(tables.item(pageWith(L"T1", {{ref(L"A1", L"P1")}}))
                  ->getUpdateOption(serverWith(L"T1", {}), options, built),
              dtpPageItemTable::kTOVAUpdateTable);
    EXPECT_EQ(questions->fPresets, std::vector<std::int32_t>{2});
}

TEST_F(TableCompare, ObjectQuestionReplacesTheOptionsAndTheNoticeReadsTranslated) {
    questions->fTranslations = {{"0xa7a00kTOVATableObjectErrKey", L"Objects differ."},
                                {"0xa7a00kTOVAUpdateTable", L"Updating the table"},
                                {"0xa7a00kTOVASkip", L"Skipping"}};
    const Rows page = {{ref(L"A1", L"P1"), ref(L"A2", L"P2")}};
    const dtpTable server = serverWith(L"T1", {{ref(L"A1", L"P1"), ref(L"A2", L"P9")}});
    dtpUpdateOptions onlyA1(false, false, false);
    onlyA1.fAttrList.insert(dtpAttribID(L"A1"));
    // These two fields are given values other than the expected ones, so that the checks after the
    // call show them being reset.
    onlyA1.fTryTableContent = true;
    onlyA1.fVersionChange = 1;
    dtpTable built;

    // Only one yes is supplied. The first call uses it; the second call further down ends in a
    // skip and leaves its options unforced.
    questions->fOkAnswers = {true};
    // Agreeing widens the request from A1 to everything and forces it, written into the caller's
    // options. The return value is then kStructureMatch, so the caller continues with an ordinary
    // update under the new options.
    EXPECT_EQ(tables.item(pageWith(L"T1", page))->getUpdateOption(server, onlyA1, built),
              dtpPageItemTable::kStructureMatch);
    EXPECT_TRUE(onlyA1.fForced);
    EXPECT_TRUE(onlyA1.fAllAttr && onlyA1.fAllAsset && onlyA1.fAllTable);
    EXPECT_FALSE(onlyA1.fTryTableContent);
    EXPECT_EQ(onlyA1.fVersionChange, 0);
    EXPECT_EQ(questions->fAsked, std::vector<std::string>{"Objects differ."});
    EXPECT_EQ(logged("InDesign: Objects differ. Updating the table. Table type T1 page 1"), 1);

    dtpUpdateOptions again(false, false, false);
    again.fAttrList.insert(dtpAttribID(L"A1"));
    EXPECT_EQ(tables.item(pageWith(L"T1", page))->getUpdateOption(server, again, built), dtpPageItemTable::kTOVASkip);
    EXPECT_FALSE(again.fForced);
    EXPECT_EQ(logged("InDesign: Objects differ. Skipping. Table type T1 page 1"), 1);
}

// A cell with exactly one reference is recorded under that reference's attribute. With none or
// with several there is no single attribute to name, and the pseudo attribute for table text
// stands in.
TEST_F(TableCompare, AQuietCheckRecordsTheAttributesWhoseValuesDiffer) {
    dtpAssetDetail asset;
    asset.fRefObject = dtpTOVAObjectRef(L"AS1", L"Asset");
    asset.fRefObjectVersion = L"1";
    dtpAssetDetail newer = asset;
    // The two assets differ in version alone, 1 against 2, with the same object.
    newer.fRefObjectVersion = L"2";
    dtpMountedItemRecord withAsset = cellReference(L"Img", L"P1", L"Product");
    withAsset.fAssetRefs = {asset};
    dtpMountedItemRecord withNewer = withAsset;
    withNewer.fAssetRefs = {newer};
    const References two = {cellReference(L"A1", L"P1", L"Product"), cellReference(L"A2", L"P1", L"Product")};
    struct Case {
        const char* name;
        References page;
        References server;
        std::wstring pageText;
        dtpAttribID recorded;  // empty: none
    };
    // The server text is "new" throughout. The last two rows show that a cell with asset
    // references is judged by these and not by its text: equal text with another version is
    // recorded, while differing text with the same asset is not.
    const Case cases[] = {
        // A cell without references stands for its text: no first reference is read.
        {"no references", {}, {}, L"old", dtpAttribID::pseudoTableTextAttribID()},
        {"one reference", ref(L"A1", L"P1"), ref(L"A1", L"P1"), L"old", dtpAttribID(L"A1")},
        {"two references", two, two, L"old", dtpAttribID::pseudoTableTextAttribID()},
        {"same text", ref(L"A1", L"P1"), ref(L"A1", L"P1"), L"new", dtpAttribID()},
        {"asset version", {withAsset}, {withNewer}, L"new", dtpAttribID(L"Img")},
        {"same asset", {withAsset}, {withAsset}, L"old", dtpAttribID()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A first cell asked for, so that the table is compared at all.
        FakeTable& page = pageWith(L"T1", {{ref(L"A9", L"P1"), c.page}});
        // Only the second cell gets a text on either side, so at most this cell can add a record.
        page.fRows[0].fCells[1].fText = c.pageText;
        dtpTable server = serverWith(L"T1", {{ref(L"A9", L"P1"), c.server}});
        server.fRows[0].fCells[1].fContent = L"new";
        dtpAttributeUpdateData record;
        dtpTable built;
        std::int32_t pageNumber = -1;
        tables.item(page)->compareTableToPage(server, all, built, pageNumber, true, &record);
        EXPECT_EQ(record.attribChanges.size(), c.recorded.isEmpty() ? 0u : 1u);
        // EXPECT_EQ does not end the test on failure, so begin() is guarded against an empty
        // container.
        if (!c.recorded.isEmpty() && !record.attribChanges.empty()) {
            EXPECT_EQ(record.attribChanges.begin()->compareAttribID(c.recorded), 0);
        }
    }
}

// The map leads from a page position to the server position with the same references. A1/P1 moves
// from (0, 0) to (1, 1), A2/P2 stays, and the cell without references at (1, 1) is paired with the
// empty server cell at (2, 0). A3/P3 has no partner and is left out of the map.
TEST_F(TableCompare, CellPositionsMapByTheirReferences) {
    dtpMountedItemRecord kind5 = cellReference(L"A1", L"P1", L"Product", 5);
    kind5.fStart = 3;
    // Differs from kind5 only in fStart, 4 instead of 3. That is enough to keep page cell (1, 0)
    // from matching server cell (0, 0), so it finds (1, 0).
    dtpMountedItemRecord kind5Other = kind5;
    kind5Other.fStart = 4;
    const dtpTable page = serverWith(L"T1", {{ref(L"A1", L"P1"), ref(L"A2", L"P2")}, {{kind5}, {}}, {ref(L"A3", L"P3")}});
    const dtpTable server = serverWith(L"T1", {{{kind5Other}, ref(L"A2", L"P2")}, {{kind5}, ref(L"A1", L"P1")}, {{}}});

    const dtpPageItemTable::CellPositionMap positions = dtpPageItemTable::getCellPositionMap(page, server);

    using P = dtpPageItemTable::CellPosition;
    EXPECT_EQ(positions, (dtpPageItemTable::CellPositionMap{{P(0, 0), P(1, 1)}, {P(0, 1), P(0, 1)}, {P(1, 0), P(1, 0)},
                                                             {P(1, 1), P(2, 0)}}));
    EXPECT_EQ(logged("Page cell (1, 1) does not have origin info"), 1);
    EXPECT_EQ(logged("Page cell (2, 0) could not be found in db table."), 1);
}

// Takes placed(), page() and the server's answer in retrieval from the TableUpdate fixture, so
// that checks run against a table that has been placed.
class TableCheck : public TableUpdate {};

TEST_F(TableCheck, TheCheckOfAServerTableComparesItWithWhatWasPlaced) {
    FakeTable& table = placed();
    dtpAttributeUpdateData record;
    // The record carries the placed value as XML. As it is taken from the very table the server
    // will return, the first check finds no difference.
    record.dataValue = retrieval.fTable.toXML();
    dtpFrameUpdateData frame;

    // The same structure and the same table text: a match.
    EXPECT_TRUE(tables.item(table)->compareFrameUpdateDataWithDB(frame, record, dtpFrameUpdateKey(), false));
    EXPECT_TRUE(record.tableStructureMatch);
    EXPECT_EQ(record.dbValue, retrieval.fTable.toXML());

    // Another row on the server: the structures differ.
    retrieval.fTable.fRows.push_back(retrieval.fTable.fRows.back());
    EXPECT_FALSE(tables.item(table)->compareFrameUpdateDataWithDB(frame, record, dtpFrameUpdateKey(), false));
    EXPECT_FALSE(record.tableStructureMatch);
    EXPECT_TRUE(questions->fAsked.empty());
}

TEST_F(TableCheck, ATextCheckGoesToTheCellThatHoldsItsRange) {
    FakeTable& table = page();
    table.fTag = fakes::tableTag(L"");
    // This cell alone is told to answer false, so the false result below is the cell's own answer
    // passed on. The call log shows that no other cell was compared.
    table.fRows[1].fCells[0].fCompareAnswer = false;
    dtpAttributeUpdateData record;
    record.updateType = dtpAttributeUpdateData::kAttr;
    record.start = 4;  // cell (1, 0) holds [4, 5)
    record.end = 5;
    dtpFrameUpdateData frame;

    EXPECT_FALSE(tables.item(table)->compareFrameUpdateDataWithDB(frame, record, dtpFrameUpdateKey(), false));
    EXPECT_EQ(tables.fCellLog.with("compare"), std::vector<std::string>{"compare 1,0"});
}
