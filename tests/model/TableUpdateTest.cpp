// Updating a placed table: cell by cell against the page table or the
// server table, the choice made beforehand, and tables over several frames.
#include "tests/model/TableTestSupport.h"

#include "logic/data/dtpUpdateOptions.h"
#include "logic/model/dtpPageItemText.h"

#include <gtest/gtest.h>

using fakes::FakeTable;
using fakes::cellReference;


TEST_F(TableCellUpdate, KeptValuesRewriteEveryCellFromThePageTable) {
    FakeTable& table = page();
    std::unique_ptr<dtpPageItemTable> item = tables.item(table);
    dtpUpdateOptions options = all;
    options.fDontUpdateValue = true;
    bool requested = false;
    const dtpTable placed = item->buildPageTable(options, requested);
    dtpTableRef tag(table.fTag, nullptr);

    EXPECT_TRUE(item->performTableUpdate(placed, dtpTable(), false, options, tag, false));
    EXPECT_EQ(cellUpdates(), (std::vector<std::string>{"updateTableCell 0,0 a", "updateTableCell 0,1 b",
                                                       "updateTableCell 1,0 c", "updateTableCell 1,1 d"}));
}

TEST_F(TableCellUpdate, ServerValuesGoOnlyToMappedRequestedCells) {
    FakeTable& table = page();
    // The server has P1's A2 first and A1 second, and no cell for P2's A1.
    dtpTable server = serverTable(L"T1", {{L"B", L"A"}});
    server.fRows[0].fCells[0].fEntries = {cellReference(L"A2", L"P1", L"Product")};
    server.fRows[0].fCells[1].fEntries = {cellReference(L"A1", L"P1", L"Product")};
    dtpUpdateOptions onlyA1(false, false, false);
    onlyA1.fAttrList.insert(dtpAttribID(L"A1"));
    std::unique_ptr<dtpPageItemTable> item = tables.item(table);
    bool requested = false;
    const dtpTable placed = item->buildPageTable(onlyA1, requested);
    dtpTableRef tag(table.fTag, nullptr);

    EXPECT_TRUE(item->performTableUpdate(placed, server, false, onlyA1, tag, true));
    // (0,0) maps to the server's A1; (0,1) maps to A2, which is not asked
    // for; (1,0) and the free-text cell have no server cell and update themselves.
    EXPECT_EQ(cellUpdates(), (std::vector<std::string>{"updateTableCell 0,0 A", "update 1,0", "update 1,1"}));
}

TEST_F(TableCellUpdate, AStructureMatchReadsOnlyServerCellsThatExist) {
    FakeTable& table = page();
    // One server row of one cell: the page's second cell and row have none.
    dtpTable server = serverTable(L"T1", {{L"new"}});
    server.fRows[0].fCells[0].fEntries = {cellReference(L"A1", L"P1", L"Product")};
    dtpTableRef tag(table.fTag, nullptr);

    EXPECT_TRUE(tables.item(table)->performTableUpdate(dtpTable(), server, true, all, tag, false));
    EXPECT_EQ(cellUpdates(), std::vector<std::string>{"updateTableCell 0,0 new"});
    EXPECT_EQ(logged("Checking isUpdateRequested for row 1 : cell : 0, dbTable::Row has 0 cells"), 1);
}

TEST_F(TableCellUpdate, AFailingCellStopsTheUpdate) {
    FakeTable& table = page();
    table.fRows[0].fCells[1].fUpdateAnswer = false;
    dtpTableRef tag(table.fTag, nullptr);

    EXPECT_FALSE(tables.item(table)->performTableUpdate(dtpTable(), dtpTable(), false, all, tag, false));
    EXPECT_EQ(cellUpdates(), (std::vector<std::string>{"update 0,0", "update 0,1"}));
}

TEST_F(TableCellUpdate, CellsFromATableStoreItInTheTagAndFinishOnce) {
    FakeTable& table = page();
    dtpTable server = serverTable(L"T1", {{L"w", L"x"}, {L"y"}});
    server.fColumns.resize(2);
    dtpTableRef tag(table.fTag, nullptr);

    tables.item(table)->updateCellsFromTable(tag, server, all, true);

    EXPECT_EQ(cellUpdates(), (std::vector<std::string>{"updateTableCell 0,0 w", "updateTableCell 0,1 x",
                                                       "updateTableCell 1,0 y"}));
    EXPECT_EQ(table.fTag.getAttributeRef(L"PV"), server.toXML());
    EXPECT_EQ(table.fTagWrites, 1);
    EXPECT_EQ(table.fFinishes, 1);
}

TEST_F(TableUpdate, KeptValuesNeverReadTheServer) {
    FakeTable& table = placed();
    dtpUpdateOptions options(true, true, false);
    options.fDontUpdateValue = true;

    EXPECT_TRUE(tables.item(table)->update(options));

    EXPECT_EQ(retrieval.fReads, 0);
    EXPECT_EQ(tables.fCellLog.count("updateTableCell"), 4);
    EXPECT_EQ(table.fFinishes, 1);
}

// The server's table becomes the placed one, with its formatting, which the
// cells do not take: a placed table that kept its own would be listed again
// by every check.
TEST_F(TableUpdate, AStructureMatchStoresTheServersTableAsThePlacedOne) {
    FakeTable& table = placed();
    retrieval.fTable.fColumns[0].fWidth.fSize = 90;
    retrieval.fTable.fRows[0].fCells[1].fBackgroundColor = dtpTableName(L"Grey");

    EXPECT_TRUE(tables.item(table)->update(tryTables()));

    EXPECT_EQ(retrieval.fReads, 1);
    EXPECT_TRUE(questions->fAsked.empty());
    // The free-text cell is not asked for.
    EXPECT_EQ(cellUpdates(), (std::vector<std::string>{"updateTableCell 0,0 A", "updateTableCell 0,1 B",
                                                       "updateTableCell 1,0 C"}));
    EXPECT_EQ(table.fTag.getAttributeRef(L"PV"), retrieval.fTable.toXML());
    EXPECT_EQ(table.fFinishes, 1);
}

// The cells are text items: each takes its server cell through its text
// helper, with the table's tag (and so its version), the server table and
// the table helper.
TEST_F(TableUpdate, EachCellIsUpdatedWithTheTablesTagTheServerTableAndItsHelper) {
    FakeTable& table = placed();
    table.fTag.setAttribute(L"VO", L"V2");

    EXPECT_TRUE(tables.item(table)->update(tryTables()));

    ASSERT_EQ(tables.fCellLog.fCellUpdates.size(), 3u);
    for (const fakes::FakeCellLog::CellUpdate& update : tables.fCellLog.fCellUpdates) {
        SCOPED_TRACE(testing::Message() << update.fRow << "," << update.fIndex);
        EXPECT_EQ(update.fTag.getAttributeRef(L"VO"), L"V2");
        EXPECT_EQ(update.fTag.getAttributeRef(L"TT"), L"T1");
        EXPECT_TRUE(update.fTableHelper);
        EXPECT_EQ(update.fTableRows, 2u);
    }
    EXPECT_EQ(table.cellAt(0, 1)->fText, L"B") << "the cell shows the server's value";
}

TEST_F(TableUpdate, ASkipOrAnotherTableAttributeChangesNothing) {
    FakeTable& table = placed();
    const std::wstring before = table.fTag.getAttributeRef(L"PV");
    retrieval.fTable.fRows.pop_back();  // the structures differ
    questions->fButtonAnswers = {3};

    EXPECT_TRUE(tables.item(table)->update(tryTables()));
    EXPECT_EQ(questions->fAsked, std::vector<std::string>{"0xa7a00kTOVATableStructErrKey"});

    dtpUpdateOptions otherTable(false, false, false);
    otherTable.fTableList.insert(dtpAttribID(L"T9"));
    EXPECT_TRUE(tables.item(table)->update(otherTable));

    EXPECT_EQ(retrieval.fReads, 1);
    EXPECT_TRUE(tables.fCellLog.fCalls.empty());
    EXPECT_EQ(table.fTag.getAttributeRef(L"PV"), before);
    EXPECT_EQ(table.fFinishes, 0);
}

TEST_F(TableUpdate, AnObjectNotAskedForIsLeftAlone) {
    FakeTable& table = placed();
    model.find(table.fUID)->fPosition.fObject = dtpTOVAObjectRef(L"P1", L"Product");
    dtpUpdateOptions options = tryTables();
    options.fObjectRef = dtpTOVAObjectRef(L"P7", L"Product");

    EXPECT_TRUE(tables.item(table)->update(options));
    EXPECT_EQ(retrieval.fReads, 0);
}

class TablePaginatedUpdate : public TableUpdate {
protected:
    // One table in three frames of a story of two text frames: two parts
    // in the first frame, one in the second.
    void SetUp() override {
        TableUpdate::SetUp();
        const std::vector<std::uint32_t> frames = model.addStory(2);
        // A placed table that names its pagination plug-in.
        dtpTable shown = serverTable(L"T1", {{L"a"}});
        shown.fColumns.resize(1);
        shown.fMountPlugin = L"paginator";
        for (std::uint32_t text : {frames[0], frames[0], frames[1]}) {
            FakeTable& part = tables.addTable(text, 1, 1);
            part.fTag = fakes::tableTag(L"T1", L"P1", L"Product");
            part.fTag.setAttribute(L"PV", shown.toXML());
            part.fRows[0].fCells[0].fReferences = {cellReference(L"A1", L"P1", L"Product")};
            parts.push_back(&part);
        }
        // Another table in the first frame.
        tables.addTable(frames[0], 1, 1).fTag = fakes::tableTag(L"T1", L"P2", L"Product");
        retrieval.fTable = serverTable(L"T1", {{L"x"}, {L"y"}, {L"z"}});
        retrieval.fTable.fColumns.resize(1);
        retrieval.fTable.fMountPlugin = L"paginator";
    }
    std::vector<dtpPageItemIDData> ids() {
        std::vector<dtpPageItemIDData> found;
        for (FakeTable* part : parts)
            found.push_back(model.identity(part->fUID));
        return found;
    }

    std::vector<FakeTable*> parts;
};

TEST_F(TablePaginatedUpdate, TheFramesAreListedOnceEachInStoryOrder) {
    for (FakeTable* part : parts)
        EXPECT_EQ(tables.item(*part)->getPageItemDataList(), ids());
    // A table whose placed table is gone is its own frame list.
    parts[1]->fTag.removeAttribute(L"PV");
    EXPECT_EQ(tables.item(*parts[1])->getPageItemDataList(),
              std::vector<dtpPageItemIDData>{model.identity(parts[1]->fUID)});
    parts[0]->fHasTextHelper = false;
    EXPECT_EQ(tables.item(*parts[0])->getPageItemDataList(),
              std::vector<dtpPageItemIDData>{model.identity(parts[0]->fUID)});
    EXPECT_EQ(logged("Table not found in frame list - how did this happen???"), 1);
}

TEST_F(TablePaginatedUpdate, TheFirstFrameUpdatesAllThree) {
    questions->fButtonAnswers = {1};  // take the server's values

    EXPECT_TRUE(tables.item(*parts[1])->update(tryTables()));
    EXPECT_TRUE(tables.item(*parts[2])->update(tryTables()));
    EXPECT_EQ(retrieval.fReads, 0);
    EXPECT_TRUE(questions->fAsked.empty());

    EXPECT_TRUE(tables.item(*parts[0])->update(tryTables()));
    for (const dtpPageItemIDData& id : ids())
        EXPECT_TRUE(dtpUpdateCounts::instance().isItemUpdated(id));
    EXPECT_EQ(dtpUpdateCounts::instance().fUpdatedItems.size(), 3u);
    EXPECT_EQ(logged("  processed item ID "), 3);
    EXPECT_EQ(parts[0]->fFinishes, 1);
}

// A layer action that shows another object judges the whole server table
// against this item's table, once: a table over three frames differs from
// the part in its first frame, the user is asked, and the server's values
// go to the cells of the item's own table.
TEST_F(TablePaginatedUpdate, ALayerActionOnAnObjectJudgesTheWholeServerTableOnce) {
    questions->fButtonAnswers = {1};  // take the server's values
    dtpLayerVersionMap layers;
    layers[L"Layer 1"].fVersionID = L"V2";

    tables.item(*parts[0])->layerActionOnObject(dtpTOVAObjectRef(L"P1", L"Product"), layers, true, 1, false);

    EXPECT_EQ(questions->fAsked, std::vector<std::string>{"0xa7a00kTOVATableStructErrKey"});
    EXPECT_EQ(logged("Table row counts differ (Table type T1 page 1) 1 != 3"), 1);
    EXPECT_EQ(retrieval.fReads, 1);
    EXPECT_FALSE(parts[0]->fTag.hasAttribute(L"PV"));
    EXPECT_EQ(tables.fCellLog.with("layerAction 0,0"), std::vector<std::string>{"layerAction 0,0 mode 1"});
    EXPECT_EQ(parts[0]->fFinishes, 1);
}

TEST_F(TablePaginatedUpdate, ASkipForTheFirstFrameStopsTheQuestions) {
    questions->fButtonAnswers = {3, 1};
    dtpTable page;
    dtpUpdateOptions options = all;
    std::unique_ptr<dtpPageItemTable> item = tables.item(*parts[0]);
    dtpTableRef tag(parts[0]->fTag, nullptr);
    fakes::FakeFrame& frame = *model.find(parts[0]->fUID);
    dtpPageItemText story(std::make_unique<fakes::FakePageItemHelper>(model, frame.fUID),
                          fakes::makeTextHelper(model, frame.fUID), &options);

    EXPECT_EQ(item->chooseUpdateOption(retrieval.fTable, options, page, story, tag), dtpPageItemTable::kTOVASkip);
    EXPECT_EQ(questions->fAsked.size(), 1u);

    questions->fAsked.clear();
    questions->fButtonAnswers = {};
    questions->fOkAnswers = {};
    // Without a pagination plug-in the table is judged as a whole.
    dtpTable single = retrieval.fTable;
    single.fMountPlugin.clear();
    questions->fButtonAnswers = {2};
    EXPECT_EQ(item->chooseUpdateOption(single, options, page, story, tag), dtpPageItemTable::kTOVAUpdateTable);
    EXPECT_EQ(questions->fAsked.size(), 1u);
}
