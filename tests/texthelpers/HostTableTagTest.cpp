// TOVATABLE tags in stand-in stories, run by the model's text and table
// items that the host's page factory hands out: a server table placed in
// text with its column widths and rows, and parts across linked frames.
// The server table comes from a retrieval fake that counts reads.
#include "TableHelperTestSupport.h"

#include "host/Layout.h"
#include "host/table/Table.h"
#include "host/text/TextCmds.h"
#include "logic/actions/dtpDumpDocumentWriter.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpLayerVersionTable.h"
#include "logic/data/dtpMountedItemRecord.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/data/dtpTable.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"
#include "logic/indesign/text/inTOVATextIterator.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDumpDocumentHandler.h"
#include "logic/model/dtpPageItemTable.h"
#include "logic/model/dtpPageItemText.h"
#include "logic/model/dtpPageItemTextOptions.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/place/dtpPageInfo.h"
#include "logic/tags/dtpQueryHolder.h"
#include "logic/tags/dtpTableRef.h"
#include "tests/support/TestPaths.h"
#include "tests/support/model/FakeTablePageItemKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace texthelpertest {
namespace {

class HostTableTag : public TableHelperTest {
protected:
    void SetUp() override {
        TableHelperTest::SetUp();
        dtpUpdateCounts::instance().reset();
        fPlatform.fWorkspace.fTableFit = false;
    }

    // Story text with a TOVATABLE tag over "[table]" after "Specs: ".
    static dtpXMLElement tableTagElement() {
        dtpXMLElement tag(L"TOVATABLE");
        tag.setAttribute(L"TT", L"TT-SPECS");
        tag.setAttribute(L"C", L"CTX-EN");
        tag.setAttribute(L"O", L"P-DRILL");
        tag.setAttribute(L"OT", L"Product");
        tag.setAttribute(L"W", L"WS-MAIN");
        return tag;
    }
    // Story text with a TOVATABLE tag written as text after "Specs: ", as
    // placing writes it.
    void placeTag(const host::UIDRef& story, bool alone = false) {
        if (alone) {
            ASSERT_TRUE(host::SetStoryText(story, u"<TOVATABLE TT=\"TT-SPECS\" C=\"CTX-EN\" O=\"P-DRILL\" "
                                                  u"OT=\"Product\" W=\"WS-MAIN\" />"));
            return;
        }
        ASSERT_TRUE(host::SetStoryText(story, u"Specs: <TOVATABLE TT=\"TT-SPECS\" C=\"CTX-EN\" O=\"P-DRILL\" "
                                              u"OT=\"Product\" W=\"WS-MAIN\" />"));
    }
    std::unique_ptr<dtpDocument> document() const {
        return std::make_unique<dtpDocument>(std::make_unique<inTOVADocumentHelper>(host::LayoutUtils::GetDocument(fDB)));
    }
    std::vector<host::UID> tables(const host::UIDRef& story) const {
        return host::InterfacePtr<host::ITableList>(story)->GetTables();
    }
    // The rows each part of the table shows, in order.
    std::vector<int> rowsPerPart(const host::UIDRef& model) {
        std::vector<int> rows;
        for (int i = 0, n = parts(model); i < n; ++i) {
            inTOVAPageItemTableHelper helper(fDB, part(model, i));
            rows.push_back(helper.getPartRowCount());
        }
        return rows;
    }
    std::wstring cellText(const host::UIDRef& model, int row, int column) const {
        host::InterfacePtr<host::ITableModel> m(model);
        host::InterfacePtr<host::ITextModel> t(m->GetStoryRef());
        const std::int32_t start = m->GetCellTextStart({row, column});
        return host::WideString(t->GetText(start, m->GetCellTextLength({row, column}))).ToWString();
    }
    static std::wstring storyText(const host::UIDRef& story) {
        host::InterfacePtr<host::ITextModel> m(story);
        return host::WideString(m->GetText(0, m->TotalLength())).ToWString();
    }
    static int tableCount() { return *dtpUpdateCounts::instance().counter(dtpUpdateCounts::kTable); }
    // The story's one table after placing the server table (4 rows unless
    // told) into it.
    host::UID placeTable(const host::UIDRef& story,
                         const dtpTable& table = fakes::fixedServerTable({100, 60, 40}, 4, 20), bool alone = false) {
        placeTag(story, alone);
        fServer.fTable = table;
        EXPECT_TRUE(document()->update(dtpUpdateOptions(false, false, true)));
        const std::vector<host::UID> placed = tables(story);
        EXPECT_EQ(placed.size(), 1u);
        dtpUpdateCounts::instance().reset();
        return placed.empty() ? host::kInvalidUID : placed[0];
    }
    // The model's page item for the table's first part.
    std::unique_ptr<dtpPageItem> tableItem(host::UID model) {
        return createPageItem(host::UIDRef(fDB, part(host::UIDRef(fDB, model), 0)));
    }

    fakes::FakeTableRetrieval fServer;
};

TEST_F(HostTableTag, AServerTableIsPlacedInTheStoryThroughTheDocument) {
    const host::UIDRef story = thread({600});
    placeTag(story);
    fServer.fTable = fakes::fixedServerTable({100, 60, 40}, 4, 20);
    ASSERT_TRUE(document()->update(dtpUpdateOptions(false, false, true)));
    EXPECT_EQ(fServer.fReads, 1);

    // The tag's text gave way to the table; the tag lives on its element
    // with the placed table.
    const std::vector<host::UID> placed = tables(story);
    ASSERT_EQ(placed.size(), 1u);
    const host::UIDRef model(fDB, placed[0]);
    inTOVAPageItemTableHelper table(fDB, placed[0]);
    EXPECT_EQ(table.getNumRows(), 4);
    EXPECT_EQ(table.getNumCols(), 3);
    EXPECT_EQ(table.getColWidth(0), 100);
    EXPECT_EQ(table.getColWidth(1), 60);
    EXPECT_EQ(table.getColWidth(2), 40);
    EXPECT_EQ(table.getRowHeight(3), 20);
    EXPECT_EQ(cellText(model, 2, 1), L"r2c1");
    EXPECT_EQ(storyText(story).find(L"TOVATABLE"), std::wstring::npos);
    EXPECT_EQ(storyText(story).find(L"Specs: "), 0u);
    const dtpXMLElement element = table.getXMLElement();
    EXPECT_EQ(element.fName, L"TOVATABLE");
    EXPECT_EQ(element.getAttributeRef(L"O"), L"P-DRILL");
    EXPECT_NE(element.getAttributeRef(L"PV").find(L"r3c2"), std::wstring::npos);
    // The attributes that tell tables apart, read alone, are the element's
    // and leave the placed table out.
    const dtpXMLElement keys = table.getXMLElementAttributes({L"TT", L"O", L"OT", L"NONE"});
    for (const wchar_t* key : {L"TT", L"O", L"OT"}) {
        EXPECT_FALSE(element.getAttributeRef(key).empty()) << key;
        EXPECT_EQ(keys.getAttributeRef(key), element.getAttributeRef(key)) << key;
    }
    EXPECT_FALSE(keys.hasAttribute(L"NONE"));
    EXPECT_FALSE(keys.hasAttribute(L"PV"));
    EXPECT_EQ(tableCount(), 1);

    // The same server table again, comparing content: nothing is rebuilt.
    dtpUpdateOptions compare(false, false, true);
    compare.fTryTableContent = true;
    dtpUpdateCounts::instance().reset();
    ASSERT_TRUE(document()->update(compare));
    EXPECT_EQ(tables(story), placed);
    EXPECT_EQ(tableCount(), 0);

}

TEST_F(HostTableTag, ATallTableRunsOnInTheNextLinkedFrames) {
    // Three frames of 100 pt, rows of 20 pt: the tag line takes the first
    // frame's first line, so the parts hold 4, 5 and the rest.
    const host::UIDRef story = thread({100, 100, 100});
    const host::UIDRef model(fDB, placeTable(story, fakes::fixedServerTable({100, 100}, 12, 20)));
    EXPECT_EQ(inTOVAPageItemTableHelper(model.GetDataBase(), model.GetUID()).getNumRows(), 12);
    const std::vector<int> rows = rowsPerPart(model);
    ASSERT_EQ(rows.size(), 3u);
    int total = 0;
    for (int r : rows)
        total += r;
    EXPECT_EQ(total, 12);
    EXPECT_EQ(rows[1], 5) << "a whole frame of 100 pt holds five rows of 20";

    // Each part is a table item of the model, and each lists the three
    // parts in story order.
    std::vector<dtpPageItemIDData> parts;
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<dtpPageItem> item = createPageItem(host::UIDRef(fDB, part(model, i)));
        ASSERT_NE(dynamic_cast<dtpPageItemTable*>(item.get()), nullptr);
        parts.push_back(item->getPageItemIDData());
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(createPageItem(host::UIDRef(fDB, part(model, i)))->getPageItemDataList(), parts) << "part " << i;
}

TEST_F(HostTableTag, AnUpdateReplacesThePlacedTableByTheChangedOne) {
    const host::UIDRef story = thread({600});
    const host::UID before = placeTable(story);
    fServer.fTable = fakes::fixedServerTable({100, 60, 40}, 6, 20);
    fServer.fTable.fRows[5].fCells[0].fContent = L"new";
    ASSERT_TRUE(document()->update(dtpUpdateOptions(false, false, true)));

    const std::vector<host::UID> placed = tables(story);
    ASSERT_EQ(placed.size(), 1u) << "the old table gives way to the new one";
    EXPECT_NE(placed[0], before);
    const host::UIDRef model(fDB, placed[0]);
    EXPECT_EQ(inTOVAPageItemTableHelper(fDB, placed[0]).getNumRows(), 6);
    EXPECT_EQ(cellText(model, 5, 0), L"new");
    EXPECT_EQ(storyText(story).find(L"Specs: "), 0u);
    EXPECT_EQ(storyText(story).find(L"TOVATABLE"), std::wstring::npos);
    EXPECT_NE(inTOVAPageItemTableHelper(fDB, placed[0]).getXMLElement().getAttributeRef(L"PV").find(L"new"),
              std::wstring::npos);
    EXPECT_EQ(tableCount(), 1);
}

// A cell changed on the server: trying the table's content, the placed
// table keeps its layout and takes the new value in its cell (the frame's
// tag pass leaves the table to its table item), also when it is split over
// two frames (compared as a whole, not by its first part's rows); updating
// tables without trying their content lays the table out again.
TEST_F(HostTableTag, TryingTheTablesContentTakesAChangedCellInPlace) {
    const dtpTable specs = fakes::specsServerTable(4);
    struct Case {
        const char* what;
        bool tryContent;
        bool rebuilt;
        std::vector<double> heights;
        int parts;
    };
    // Two frames: "Specs: " (14.4) and two rows of 24 in the first, two in the second.
    const Case cases[] = {
        {"content tried", true, false, {600}, 1},
        {"tables only", false, true, {600}, 1},
        {"content tried, split over two frames", true, false, {70, 100}, 2},
        {"tables only, split over two frames", false, true, {70, 100}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const host::UIDRef story = thread(c.heights);
        const host::UID before = placeTable(story, specs);
        ASSERT_EQ(parts(host::UIDRef(fDB, before)), c.parts);
        fServer.fTable.fRows[1].fCells[1].fContent = L"changed";
        fServer.fTable.fRows[3].fCells[2].fContent = L"later";  // in the second part when split
        dtpUpdateOptions options(false, false, true);
        options.fTryTableContent = c.tryContent;
        ASSERT_TRUE(document()->update(options));

        const std::vector<host::UID> placed = tables(story);
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_EQ(placed[0] != before, c.rebuilt);
        EXPECT_EQ(tableCount() != 0, c.rebuilt);
        EXPECT_EQ(cellText(host::UIDRef(fDB, placed[0]), 1, 1), L"changed");
        EXPECT_EQ(cellText(host::UIDRef(fDB, placed[0]), 1, 0), L"r1c0");
        EXPECT_EQ(cellText(host::UIDRef(fDB, placed[0]), 3, 2), L"later");
        // The cells show what they hold: their rows are deep enough for a line.
        host::InterfacePtr<host::ITableLayout> layout(fDB, placed[0]);
        EXPECT_FALSE(layout->IsCellOverset({1, 1}));
        EXPECT_FALSE(layout->IsCellOverset({3, 2}));
        EXPECT_NE(inTOVAPageItemTableHelper(fDB, placed[0]).getXMLElement().getAttributeRef(L"PV").find(L"changed"),
                  std::wstring::npos);
        EXPECT_TRUE(document()->getFrameUpdateData(false).empty());
        dtpUpdateCounts::instance().reset();
    }
}

// A placed table is compared by its frame, the table item: unchanged on the
// server it compares equal with the server's table XML as its database
// value, and neither it nor the text frame around it is listed by the
// update check; with rows changed on the server the table is listed once,
// by its frame, with both tables.
TEST_F(HostTableTag, APlacedTableIsComparedByItsFrameWithTheServersTable) {
    const host::UIDRef story = thread({600});
    dtpTable specs = fakes::fixedServerTable({100, 60, 40}, 4, 20);
    specs.fTableType = dtpAttribID(L"TT-SPECS");
    const host::UID model = placeTable(story, specs);
    std::unique_ptr<dtpPageItem> table = tableItem(model);
    ASSERT_TRUE(table);
    auto onlyRecord = [](dtpFrameUpdateData& data) -> std::pair<const dtpFrameUpdateKey*, dtpAttributeUpdateData*> {
        if (data.updateLists.size() != 1 || data.updateLists.begin()->second.size() != 1)
            return {nullptr, nullptr};
        return {&data.updateLists.begin()->first, &data.updateLists.begin()->second.front()};
    };
    dtpQueryHolder queries;
    dtpFrameUpdateData data = table->getUpdateData(queries, false);
    const auto [key, record] = onlyRecord(data);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->updateType, dtpAttributeUpdateData::kTable);
    EXPECT_TRUE(table->compareFrameUpdateDataWithDB(data, *record, *key, false));
    EXPECT_NE(record->dbValue.find(L"r3c2"), std::wstring::npos) << "the server's table XML";
    EXPECT_EQ(record->dbValue, record->dataValue);
    EXPECT_TRUE(record->tableStructureMatch);

    // The text frame's story holds the table's element, but the record is
    // the table item's alone.
    dtpQueryHolder textQueries;
    EXPECT_TRUE(createPageItem(host::UIDRef(fDB, fFrames[0]))->getUpdateData(textQueries, false).updateLists.empty());
    EXPECT_TRUE(document()->getFrameUpdateData(false).empty()) << "nothing changed, nothing to do";

    fServer.fTable = fakes::fixedServerTable({100, 60, 40}, 5, 20);
    fServer.fTable.fTableType = specs.fTableType;
    fServer.fTable.fRows[4].fCells[0].fContent = L"new";
    dtpFrameUpdateDataMap frames = document()->getFrameUpdateData(false);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames.begin()->first.uid(), model.Get()) << "the table, once";
    const auto [changedKey, changed] = onlyRecord(frames.begin()->second);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->updateType, dtpAttributeUpdateData::kTable);
    EXPECT_NE(changed->dbValue.find(L"new"), std::wstring::npos);
    EXPECT_EQ(changed->dataValue.find(L"new"), std::wstring::npos);
    EXPECT_NE(changed->dataValue.find(L"r3c2"), std::wstring::npos);
}

// A frame set to its content's height grows to the table placed in it,
// which was wholly overset in the frame as drawn: its text item keeps the
// fitted bottom, and the table itself reports no overset state to undo it.
TEST_F(HostTableTag, AFrameSetToItsContentGrowsToTheTableItHolds) {
    const host::UIDRef story = thread({30});
    dtpTOVAPageItemDataHolder fit;
    fit.fFitHeight = true;
    inTOVAPageItemHelper(host::UIDRef(fDB, fFrames[0])).setTOVAPageItemData(fit);
    const host::UID model = placeTable(story);
    ASSERT_EQ(parts(host::UIDRef(fDB, model)), 0) << "the table starts wholly overset";

    std::unique_ptr<dtpPageItem> frame = createPageItem(host::UIDRef(fDB, fFrames[0]));
    ASSERT_TRUE(frame);
    const dtpBounds before = inTOVAPageItemHelper(host::UIDRef(fDB, fFrames[0])).getLocation();
    double bottom = 0;
    EXPECT_TRUE(frame->adjust(&bottom, 0, 0, 0, 0, before.fTop + 700));
    // "Specs: " on a line of 14.4, four rows of 20, the story's last
    // (empty) line of 14.4; the fit closes in to within a point.
    const double height = 14.4 + 4 * 20 + 14.4;
    const double fitted = inTOVAPageItemHelper(host::UIDRef(fDB, fFrames[0])).getLocation().fBottom;
    EXPECT_GE(fitted, before.fTop + height - 1e-6);
    EXPECT_LT(fitted, before.fTop + height + 1.0);
    EXPECT_DOUBLE_EQ(bottom, fitted);
    ASSERT_EQ(parts(host::UIDRef(fDB, model)), 1);
    EXPECT_EQ(rowsPerPart(host::UIDRef(fDB, model)), std::vector<int>{4});
    EXPECT_EQ(tables(story).size(), 1u);

    std::unique_ptr<dtpPageItem> table = tableItem(model);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->getOversetState(), 2);
}

// A table wholly overset in its frame (no part shows it) is still the
// story's one table after updates: an update replaces it, never adds one.
TEST_F(HostTableTag, UpdatesOfAWhollyOversetTableKeepOneTable) {
    const host::UIDRef story = thread({30});
    placeTable(story);
    ASSERT_EQ(tables(story).size(), 1u);
    ASSERT_EQ(parts(host::UIDRef(fDB, tables(story)[0])), 0);
    for (int update = 1; update <= 2; ++update) {
        SCOPED_TRACE(update);
        fServer.fTable = fakes::fixedServerTable({100, 60, 40}, 4 + update, 20);
        ASSERT_TRUE(document()->update(dtpUpdateOptions(false, false, true)));
        const std::vector<host::UID> placed = tables(story);
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_EQ(inTOVAPageItemTableHelper(fDB, placed[0]).getNumRows(), 4 + update);
        EXPECT_EQ(storyText(story).find(L"Specs: "), 0u);
        EXPECT_EQ(storyText(story).find(L"TOVATABLE"), std::wstring::npos);
    }
}

// A placed table that no frame shows has no table item to report it: the
// update check lists it by the text frame whose overset holds it, once,
// only when the server's table no longer matches the placed one, with both
// tables; the update then leaves nothing to list. A table whose first part
// stands in the next frame stays its table item's to report.
TEST_F(HostTableTag, AWhollyOversetTableIsListedOnceWhenTheServersTableChanged) {
    struct Case {
        const char* what;
        std::vector<double> heights;
        std::u16string before;  // the text before the tag
        bool overset;
    };
    const Case cases[] = {
        {"one frame", {30}, u"Specs: ", true},
        // Two lines of 14.4, one in each frame of 20.
        {"after two threaded frames", {20, 20}, u"The drill's data as the catalogue lists them, row by row: ", true},
        // 14.4 and a row of 24 do not fit in 30: the table starts in the second.
        {"shown in the next frame", {30, 100}, u"Specs: ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const host::UIDRef story = thread(c.heights);
        ASSERT_TRUE(host::SetStoryText(story, c.before + u"<TOVATABLE TT=\"TT-SPECS\" C=\"CTX-EN\" O=\"P-DRILL\" "
                                                         u"OT=\"Product\" W=\"WS-MAIN\" />"));
        fServer.fTable = fakes::specsServerTable(4);
        ASSERT_TRUE(document()->update(dtpUpdateOptions(false, false, true)));
        ASSERT_EQ(tables(story).size(), 1u);
        const host::UID model = tables(story)[0];
        ASSERT_EQ(parts(host::UIDRef(fDB, model)) == 0, c.overset);
        EXPECT_TRUE(document()->getFrameUpdateData(false).empty()) << "right after placing nothing is to do";

        const std::wstring placed = inTOVAPageItemTableHelper(fDB, model).getXMLElement().getAttributeRef(L"PV");
        fServer.fTable = fakes::specsServerTable(5);
        fServer.fTable.fRows[4].fCells[0].fContent = L"new";
        dtpFrameUpdateDataMap frames = document()->getFrameUpdateData(false);
        ASSERT_EQ(frames.size(), 1u) << "listed once";
        EXPECT_EQ(frames.begin()->first.uid(), (c.overset ? fFrames.back() : model).Get());
        const dtpFrameUpdateData& data = frames.begin()->second;
        ASSERT_EQ(data.updateLists.size(), 1u);
        ASSERT_EQ(data.updateLists.begin()->second.size(), 1u);
        const dtpAttributeUpdateData& record = data.updateLists.begin()->second.front();
        EXPECT_EQ(record.updateType, dtpAttributeUpdateData::kTable);
        EXPECT_EQ(record.dataValue, placed);
        EXPECT_NE(record.dataValue.find(L"r3c2"), std::wstring::npos);
        EXPECT_EQ(record.dataValue.find(L"new"), std::wstring::npos);
        EXPECT_NE(record.dbValue.find(L"new"), std::wstring::npos) << "the server's table XML";

        EXPECT_TRUE(document()->getFrameUpdateData(true).empty()) << "write-back collects no table";

        // The listed record updates the overset table through its frame.
        if (c.overset) {
            ASSERT_TRUE(document()->databaseUpdate(frames));
            ASSERT_EQ(tables(story).size(), 1u);
            const host::UID updated = tables(story)[0];
            EXPECT_EQ(inTOVAPageItemTableHelper(fDB, updated).getNumRows(), 5);
            EXPECT_EQ(parts(host::UIDRef(fDB, updated)), 0);
            EXPECT_TRUE(document()->getFrameUpdateData(false).empty()) << "after the update nothing is left to do";
        }
        // The next case's server table is another one.
        ASSERT_EQ(host::LayoutCmds::DeleteItems(host::UIDList(fDB, fFrames)), host::kSuccess);
        dtpUpdateCounts::instance().reset();
    }
}

// What the update check lists of a placed table, the database update of
// that listing updates, whatever shows the table: one frame, two threaded
// frames or none (its frame's overset). The update answers true, the
// server's rows stand in the table, and the next check lists nothing.
TEST_F(HostTableTag, TheUpdateOfTheChecksListingUpdatesTheListedTable) {
    struct Case {
        const char* what;
        std::vector<double> heights;
        std::vector<int> rowsBefore, rowsAfter;  // of each part
    };
    const Case cases[] = {
        {"shown in one frame", {600}, {4}, {5}},
        // "Specs: " (14.4) and two rows of 24 in the first frame, the others in the second.
        {"split over two frames", {70, 100}, {2, 2}, {2, 3}},
        {"wholly overset", {30}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const host::UIDRef story = thread(c.heights);
        const host::UIDRef model(fDB, placeTable(story, fakes::specsServerTable(4)));
        ASSERT_EQ(rowsPerPart(model), c.rowsBefore);
        EXPECT_TRUE(document()->getFrameUpdateData(false).empty()) << "right after placing nothing is to do";

        fServer.fTable = fakes::specsServerTable(5);
        fServer.fTable.fRows[1].fCells[1].fContent = L"changed";
        fServer.fTable.fRows[4].fCells[0].fContent = L"new";
        const dtpFrameUpdateDataMap listed = document()->getFrameUpdateData(false);
        ASSERT_EQ(listed.size(), 1u) << "listed once";
        EXPECT_EQ(listed.begin()->first.uid(), (c.rowsBefore.empty() ? fFrames.back() : model.GetUID()).Get());

        EXPECT_TRUE(document()->databaseUpdate(listed));
        const std::vector<host::UID> placed = tables(story);
        ASSERT_EQ(placed.size(), 1u);
        const host::UIDRef updated(fDB, placed[0]);
        EXPECT_EQ(inTOVAPageItemTableHelper(fDB, placed[0]).getNumRows(), 5);
        EXPECT_EQ(rowsPerPart(updated), c.rowsAfter);
        EXPECT_EQ(cellText(updated, 1, 1), L"changed");
        EXPECT_EQ(cellText(updated, 4, 0), L"new");
        EXPECT_NE(inTOVAPageItemTableHelper(fDB, placed[0]).getXMLElement().getAttributeRef(L"PV").find(L"new"),
                  std::wstring::npos);
        EXPECT_TRUE(document()->getFrameUpdateData(false).empty()) << "after the update nothing is left to do";

        // The next case's server table is another one.
        ASSERT_EQ(host::LayoutCmds::DeleteItems(host::UIDList(fDB, fFrames)), host::kSuccess);
        dtpUpdateCounts::instance().reset();
    }
}

// A table that cannot be inserted leaves its tag's text in the story, and
// a placed table that cannot be placed again stays as it was.
TEST_F(HostTableTag, AFailedInsertKeepsTheTagOrThePlacedTable) {
    const host::UIDRef story = thread({600});
    placeTag(story);
    fServer.fTable = fakes::fixedServerTable({100, 60, 40}, 4, 20);
    const std::wstring before = storyText(story);
    {
        host::ScopedFault fault("kInsertTableCmdBoss:Do");
        document()->update(dtpUpdateOptions(false, false, true));
    }
    EXPECT_TRUE(tables(story).empty());
    EXPECT_EQ(storyText(story), before);

    const host::UID placed = placeTable(story);
    fServer.fTable = fakes::fixedServerTable({100, 60, 40}, 6, 20);
    {
        host::ScopedFault fault("kInsertTableCmdBoss:Do");
        document()->update(dtpUpdateOptions(false, false, true));
    }
    EXPECT_EQ(tables(story), std::vector<host::UID>{placed});
    EXPECT_EQ(inTOVAPageItemTableHelper(fDB, placed).getNumRows(), 4);
}

// A layer action without comparing rebuilds the table for the layer's
// version: forced in mode 0 and on an object, else only when it changed.
TEST_F(HostTableTag, LayerActionsRebuildThePlacedTableForTheLayersVersion) {
    struct Case {
        const char* what;
        bool onObject;
        std::int32_t mode;
        bool rebuilt;
    };
    const Case cases[] = {
        {"mode 0 rebuilds, forced", false, 0, true},
        {"mode 1 keeps an unchanged table", false, 1, false},
        {"on an object always forced", true, 1, true},
        {"on an object in mode 0", true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const host::UIDRef story = thread({600});
        const host::UID before = placeTable(story);
        std::unique_ptr<dtpPageItem> item = tableItem(before);
        ASSERT_NE(dynamic_cast<dtpPageItemTable*>(item.get()), nullptr);
        dtpLayerVersionMap layers;
        layers[item->getLayerName()].fVersionID = L"V-2";
        fServer.fVersions.clear();
        if (c.onObject)
            item->layerActionOnObject(dtpTOVAObjectRef(L"P-DRILL", L"Product"), layers, false, c.mode, false);
        else
            item->layerAction(layers, true, false, c.mode, false);

        const std::vector<host::UID> placed = tables(story);
        ASSERT_EQ(placed.size(), 1u) << "one table stays in the story";
        EXPECT_EQ(placed[0] != before, c.rebuilt);
        EXPECT_EQ(inTOVAPageItemTableHelper(fDB, placed[0]).getNumRows(), 4);
        EXPECT_EQ(cellText(host::UIDRef(fDB, placed[0]), 3, 2), L"r3c2");
        EXPECT_EQ(storyText(story).find(L"TOVATABLE"), std::wstring::npos);
        ASSERT_FALSE(fServer.fVersions.empty());
        EXPECT_EQ(fServer.fVersions.back(), L"V-2") << "the table is read for the layer's version";
    }
}

// A cell's asset that comes without a size is measured from its picture
// (64 x 48 pt), in the tag's context and workspace: with zero insets
// counting 4 a side, its column is 72 wide, not the frame's width.
TEST_F(HostTableTag, AnAssetWithoutASizeIsMeasuredFromItsPicture) {
    std::ifstream png(std::filesystem::path(testsupport::sourceDir() + "/testserver/catalogue/assets/drill.png"),
                      std::ios::binary);
    dtpAssetDetail asset;
    asset.fName = L"drill.png";
    asset.fRefObject = dtpTOVAObjectRef(L"AS-DRILL", L"Asset");
    asset.fContent.assign(std::istreambuf_iterator<char>(png), std::istreambuf_iterator<char>());
    ASSERT_FALSE(asset.fContent.empty());
    dtpMountedItemRecord entry;
    entry.fAssetRefs = {asset};
    dtpTable table = fakes::fixedServerTable({0, 50}, 1, 0);
    table.fRows[0].fCells[0].fContent.clear();
    table.fRows[0].fCells[0].fEntries = {entry};
    const host::UID placed = placeTable(thread({600}), table);
    EXPECT_DOUBLE_EQ(inTOVAPageItemTableHelper(fDB, placed).getColWidth(0), 72);
    EXPECT_DOUBLE_EQ(inTOVAPageItemTableHelper(fDB, placed).getColWidth(1), 50);
    EXPECT_EQ(outLog().find("Refused"), std::string::npos) << outLog();
}

// A frame cut across its table: the cut moves to a place where the table
// may part, and the rest of the table goes on in the new linked frame.
TEST_F(HostTableTag, SplittingAFrameAcrossItsTableContinuesTheTableInTheNewPart) {
    // Cut on a row boundary and inside a row, below the table's third row.
    for (const bool alone : {false, true})
    for (const double into : {0.0, 10.0}) {
        SCOPED_TRACE(testing::Message() << "into a row " << into << ", table alone " << alone);
        const host::UIDRef story = thread({300});
        const host::UID placed = placeTable(story, fakes::fixedServerTable({100, 100}, 12, 20), alone);
        const host::UIDRef model(fDB, placed);
        ASSERT_EQ(parts(model), 1);
        double left = 0, top = 0, right = 0, bottom = 0;
        ASSERT_TRUE(createPageItem(host::UIDRef(fDB, part(model, 0)))->getBounds(left, top, right, bottom, false, false));

        std::unique_ptr<dtpPageItem> item = createPageItem(host::UIDRef(fDB, fFrames[0]));
        ASSERT_NE(item, nullptr);
        dtpTOVAPageItemDataHolder data = item->getTOVAPageItemData();
        data.setCSF(1);
        item->setTOVAPageItemData(data);
        double at = top + 3 * 20 + into;
        const double asked = at;
        ASSERT_TRUE(item->canSplit(false, &at, true));
        EXPECT_LE(at, asked);
        bool done = false;
        std::unique_ptr<dtpPageItem> next = item->split(done, at);
        ASSERT_NE(next, nullptr);
        EXPECT_TRUE(done);
        EXPECT_NEAR(host::Geometry::GetBoundsInPasteboard(host::UIDRef(fDB, fFrames[0])).bottom, at, 1e-6);
        // Three rows stay above the cut, the rest go on in the new frame.
        EXPECT_EQ(rowsPerPart(model), (std::vector<int>{3, 9}));
        EXPECT_EQ(inTOVAPageItemTableHelper(fDB, placed).getNumRows(), 12);
    }
}

// Each cell's text range gives the cell's whole text, whatever its length:
// what a page save tells the server of a placed table (its page space data)
// and what a dump writes.
class CellTexts : public HostTableTag {
protected:
    // A word, one character and nothing in the first row, more words below;
    // rows of 24 pt hold a line of 12 pt text within their insets.
    static dtpTable words() {
        dtpTable t = fakes::fixedServerTable({100, 60, 40}, 2, 24);
        const wchar_t* texts[2][3] = {{L"Property", L"V", L""}, {L"18 V", L"x", L"ab"}};
        for (std::size_t r = 0; r < 2; ++r)
            for (std::size_t c = 0; c < 3; ++c)
                t.fRows[r].fCells[c].fContent = texts[r][c];
        return t;
    }
    // The texts of all but the empty cell, in row order.
    static std::vector<std::wstring> wordTexts() { return {L"Property", L"V", L"18 V", L"x", L"ab"}; }
    // Where the dump writes a cell's text.
    static std::string dumped(const std::string& text) { return "&gt;" + text + "</STATICTEXT>"; }
};

TEST_F(CellTexts, AShownTablesCellsUseTheirWholeText) {
    const host::UIDRef story = thread({600});
    std::unique_ptr<dtpPageItem> table = tableItem(placeTable(story, words()));
    ASSERT_TRUE(table);
    dtpPageInfo::FrameRecord record;
    table->getFrameDetails(record);
    ASSERT_FALSE(record.fUsages.empty());
    ASSERT_EQ(record.fUsages[0].fKind, 4);
    ASSERT_EQ(record.fUsages[0].fRects.size(), 1u);
    const dtpBounds at = record.fUsages[0].fRects[0];
    std::vector<std::wstring> texts;
    std::vector<std::vector<dtpBounds>> rects;
    for (const dtpPageInfo::UsageRecord& usage : record.fUsages) {
        if (usage.fKind != 0)
            continue;
        texts.push_back(usage.fText);
        rects.push_back(usage.fRects);
    }
    EXPECT_EQ(texts, wordTexts()) << "the empty cell uses nothing";
    EXPECT_TRUE(record.fOversets.empty());
    // Each text on one line of its cell: 6 pt a character from the cell's
    // left inset of 4 pt, the line 14.4 pt high on its baseline 4 + 11.52 pt
    // below the row's top; columns 100, 60 and 40 pt, rows 24 pt.
    const auto line = [&](double x, double row, int characters) {
        const double baseline = at.fTop + row + 4 + 11.52;
        return std::vector<dtpBounds>{
            dtpBounds(at.fLeft + x + 4, baseline - 14.4, at.fLeft + x + 4 + 6 * characters, baseline)};
    };
    const std::vector<std::vector<dtpBounds>> expected = {line(0, 0, 8), line(100, 0, 1), line(0, 24, 4),
                                                          line(100, 24, 1), line(160, 24, 2)};
    ASSERT_EQ(rects.size(), expected.size());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(rects[i].size(), 1u);
        EXPECT_NEAR(rects[i][0].fLeft, expected[i][0].fLeft, 1e-6);
        EXPECT_NEAR(rects[i][0].fTop, expected[i][0].fTop, 1e-6);
        EXPECT_NEAR(rects[i][0].fRight, expected[i][0].fRight, 1e-6);
        EXPECT_NEAR(rects[i][0].fBottom, expected[i][0].fBottom, 1e-6);
    }

    std::ostringstream out;
    dtpDumpDocumentHandler writer(out);
    table->dump(writer);
    for (const char* text : {"Property", "V", "18 V", "x", "ab"})
        EXPECT_NE(out.str().find(dumped(text)), std::string::npos) << text << " in\n" << out.str();
    EXPECT_NE(out.str().find("<CELL R=\"0\" C=\"2\"></CELL>"), std::string::npos) << out.str();
}

// The tag walk over a cell reads the cell's text to its last character:
// what the comparison and the updates that keep the placed values take as
// the cell's placed text, whatever its length; and a tag typed into a cell
// is found although it closes the cell.
TEST_F(CellTexts, TheTagWalkOverACellReadsItsTextToItsLastCharacter) {
    const host::UIDRef story = thread({600});
    const host::UID model = placeTable(story, words());
    std::vector<std::wstring> read;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column) {
            dtpPageItemText cell(nullptr, std::make_unique<inTOVAPageItemTextTableCellHelper>(fDB, model, row, column),
                                 nullptr);
            const std::wstring text = cell.getUsageDetails().fContent;
            if (!text.empty())
                read.push_back(text);
        }
    EXPECT_EQ(read, wordTexts());

    // The cell of "ab" takes a typed tag after its text.
    host::InterfacePtr<host::ITableModel> cells(host::UIDRef(fDB, model));
    const std::u16string typed = u"<TOVAREF A=\"A-NAME\" />";
    ASSERT_EQ(host::TextCmds::InsertText(story, cells->GetCellTextStart({1, 2}) + 2, typed), host::kSuccess);
    inTOVAPageItemTextTableCellHelper helper(fDB, model, 1, 2);
    inTOVATextIterator walk(&helper);
    ASSERT_EQ(walk.next(), dtpTOVATextIterator::kTag);
    EXPECT_EQ(walk.fName, L"TOVAREF");
    EXPECT_EQ(walk.getAttributeRef(L"A"), L"A-NAME");
    EXPECT_EQ(walk.fBuffer, L"ab");
    EXPECT_EQ(walk.getOffset(), cells->GetCellTextStart({1, 2}) + 2);
    EXPECT_EQ(walk.getPosition(), cells->GetCellTextStart({1, 2}) + static_cast<std::int32_t>(2 + typed.size()));
    EXPECT_EQ(walk.next(), dtpTOVATextIterator::kNothing);
}

// A cell's text is measured on the cell's own lines: part of a line, and a
// word broken over two lines down to its last character.
TEST_F(CellTexts, ACellsRangesAreMeasuredOnItsOwnLines) {
    dtpTable table = words();
    table.fRows[0].fHeight.fNoGrow = false;
    table.fRows[0].fCells[2].fContent = L"Property";  // 32 pt for text: five characters a line
    const host::UIDRef model(fDB, placeTable(thread({600}), table));
    std::unique_ptr<dtpPageItem> item = tableItem(model.GetUID());
    ASSERT_TRUE(item);
    double left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(item->getBounds(left, top, right, bottom, true, false));
    const double baseline = top + 4 + 11.52;
    const auto near = [](const dtpBounds& a, const dtpBounds& b) {
        return std::abs(a.fLeft - b.fLeft) < 1e-6 && std::abs(a.fTop - b.fTop) < 1e-6 &&
               std::abs(a.fRight - b.fRight) < 1e-6 && std::abs(a.fBottom - b.fBottom) < 1e-6;
    };

    inTOVAPageItemTextTableCellHelper first(fDB, model.GetUID(), 0, 0);
    const std::int32_t start = first.getTextRange().fFrameStart;
    std::vector<dtpBounds> rects = first.getSpaceUsage(start + 1, start + 3);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_TRUE(near(rects[0], dtpBounds(left + 10, baseline - 14.4, left + 22, baseline)));

    inTOVAPageItemTextTableCellHelper narrow(fDB, model.GetUID(), 0, 2);
    const dtpTextRange range = narrow.getTextRange();
    rects = narrow.getSpaceUsage(range.fFrameStart, range.fShownEnd);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_TRUE(near(rects[0], dtpBounds(left + 164, baseline - 14.4, left + 194, baseline)));
    EXPECT_TRUE(near(rects[1], dtpBounds(left + 164, baseline, left + 182, baseline + 14.4)));
}

// A cell is measured in the first part that shows it: its body row's part,
// or for a header or footer row, which every part repeats, the first part.
TEST_F(CellTexts, EachCellIsMeasuredInTheFirstPartThatShowsIt) {
    constexpr int kRows = 10;
    const host::UIDRef model(fDB,
                             placeTable(thread({120, 120, 150}), fakes::fixedServerTable({100, 60, 40}, kRows, 24)));
    inTOVAPageItemTableHelper table(fDB, model.GetUID());
    table.setHeader(0, 0);
    table.setFooter(kRows - 1, kRows - 1);
    const int count = parts(model);
    ASSERT_EQ(count, 3);
    ASSERT_TRUE(host::InterfacePtr<host::ITableFrame>(fDB, part(model, count - 1))->IsLastPart());
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < 3; ++column) {
            SCOPED_TRACE(testing::Message() << "row " << row << ", column " << column);
            // The cell's area in the first part that shows it, on the pasteboard.
            host::PMRect area;
            bool shown = false;
            for (int i = 0; i < count && !shown; ++i) {
                host::InterfacePtr<host::ITableFrame> frame(fDB, part(model, i));
                shown = frame->GetCellArea({row, column}, &area);
                if (shown) {
                    const host::PMMatrix toPasteboard = frame->GetInnerToPasteboard();
                    const host::PMPoint topLeft = toPasteboard.Transform(host::PMPoint{area.left, area.top});
                    const host::PMPoint bottomRight = toPasteboard.Transform(host::PMPoint{area.right, area.bottom});
                    area = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
                }
            }
            ASSERT_TRUE(shown);
            inTOVAPageItemTextTableCellHelper cell(fDB, model.GetUID(), row, column);
            const dtpTextRange range = cell.getTextRange();
            const std::vector<dtpBounds> rects = cell.getSpaceUsage(range.fFrameStart, range.fShownEnd);
            ASSERT_EQ(rects.size(), 1u);
            EXPECT_TRUE(area.Contains(host::PMPoint{rects[0].fLeft, rects[0].fTop}, 1e-6) &&
                        area.Contains(host::PMPoint{rects[0].fRight, rects[0].fBottom}, 1e-6));
        }
    }
}

// An image alone in a cell: the cell's one character anchors it, and the
// cell's last character counts as its text like any other. The cell hands
// it out as its child, and the table's page data holds its rectangle.
TEST_F(CellTexts, AnImageAloneInACellIsTheCellsChildAndInThePageData) {
    const host::UIDRef story = thread({600});
    const host::UIDRef model(fDB, placeTable(story, words()));
    host::InterfacePtr<host::ITableModel> cells(model);
    ASSERT_TRUE(cells);
    ASSERT_EQ(cells->GetCellTextLength({0, 2}), 0);
    const host::UID image = host::AddInlineFrame(story, cells->GetCellTextStart({0, 2}), 20, 10);
    ASSERT_EQ(cells->GetCellTextLength({0, 2}), 1) << "the anchor is the cell's one character";
    std::unique_ptr<dtpPageItem> imageItem = createPageItem(host::UIDRef(fDB, image));
    ASSERT_TRUE(imageItem);
    dtpBounds at;
    ASSERT_TRUE(imageItem->getBounds(at.fLeft, at.fTop, at.fRight, at.fBottom, true, false));
    // It stands in its cell, not at the corner of the table's part.
    host::InterfacePtr<host::ITableLayout> layout(model);
    ASSERT_TRUE(layout);
    host::InterfacePtr<host::ITableFrame> part(fDB, layout->GetNthFrame(0));
    host::PMRect area;
    ASSERT_TRUE(part && part->GetCellArea({0, 2}, &area));
    const host::PMRect cell = part->GetInnerToPasteboard().Transform(area);
    const host::PMRect shown = host::Geometry::GetBoundsInPasteboard(host::UIDRef(fDB, image));
    EXPECT_TRUE(cell.left <= shown.left && shown.right <= cell.right && cell.top <= shown.top &&
                shown.bottom <= cell.bottom)
        << "image " << shown.left << "," << shown.top << " " << shown.right << "," << shown.bottom << " cell "
        << cell.left << "," << cell.top << " " << cell.right << "," << cell.bottom;

    // Of all the cells, only that one has a child.
    inTOVAPageItemTableHelper cellItems(fDB, model.GetUID());
    std::vector<dtpPageItemIDData> children;
    for (std::unique_ptr<dtpPageItem> cell = cellItems.firstItem(); cell; cell = cellItems.nextItem()) {
        std::unique_ptr<dtpPageItemIterator> items =
            createChildItemIterator(dtpTextItemOptions::kAllInlineGraphicAndTables, *cell);
        while (items && items->next())
            if (std::unique_ptr<dtpPageItem> child = items->getPageItem())
                children.push_back(child->getPageItemIDData());
    }
    EXPECT_EQ(children, std::vector<dtpPageItemIDData>{imageItem->getPageItemIDData()});

    std::unique_ptr<dtpPageItem> table = tableItem(model.GetUID());
    ASSERT_TRUE(table);
    dtpPageInfo::FrameRecord record;
    table->getFrameDetails(record);
    std::vector<dtpBounds> images;
    for (const dtpPageInfo::UsageRecord& usage : record.fUsages)
        if (usage.fKind == 2)
            images.insert(images.end(), usage.fRects.begin(), usage.fRects.end());
    ASSERT_EQ(images.size(), 1u);
    EXPECT_NEAR(images[0].fLeft, at.fLeft, 1e-6);
    EXPECT_NEAR(images[0].fTop, at.fTop, 1e-6);
    EXPECT_NEAR(images[0].fRight, at.fRight, 1e-6);
    EXPECT_NEAR(images[0].fBottom, at.fBottom, 1e-6);
}

// A server table of 12 rows of 24 pt through three linked frames 120, 120
// and 150 pt high, the first cell of each row holding several characters,
// one character or only an image: a later part of the table starts where
// the first cell of its first row does. Each frame hands out its own part
// and no cell hands out any, so each frame gives its details, its dump and
// its objects, with the text of each cell of its part once and no other.
TEST_F(CellTexts, EachFrameOfATableRunningOnGivesItsOwnPartsCellsOnce) {
    std::ifstream png(std::filesystem::path(testsupport::sourceDir() + "/testserver/catalogue/assets/drill.png"),
                      std::ios::binary);
    dtpAssetDetail picture;
    picture.fName = L"drill.png";
    picture.fRefObject = dtpTOVAObjectRef(L"AS-DRILL", L"Asset");
    picture.fTransformation = L"tova://asset?width=16&height=12";
    picture.fContent.assign(std::istreambuf_iterator<char>(png), std::istreambuf_iterator<char>());
    ASSERT_FALSE(picture.fContent.empty());
    struct Case {
        const char* what;
        const wchar_t* first;  // the text of each row's first cell
        bool image;            // that cell holds only an image
    };
    const Case cases[] = {
        {"several characters", L"Torque", false}, {"one character", L"V", false}, {"only an image", L"", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dtpTable server = fakes::specsServerTable(12);
        for (dtpTable::Row& row : server.fRows) {
            row.fCells[0].fContent = c.first;
            if (c.image) {
                row.fCells[0].fEntries.front().fObjectRef = picture.fRefObject;
                row.fCells[0].fEntries.front().fAssetRefs = {picture};
            }
        }
        const host::UIDRef model(fDB, placeTable(thread({120, 120, 150}), server));
        ASSERT_EQ(parts(model), 3);
        if (c.image) {
            ASSERT_EQ(host::InterfacePtr<host::ITableModel>(model)->GetCellTextLength({4, 0}), 1)
                << "the image's anchor is the cell's one character";
        }
        std::unique_ptr<dtpDocument> doc = document();

        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << "frame " << i);
            const host::UID partUID = part(model, i);
            const std::vector<std::int32_t> rows = host::InterfacePtr<host::ITableFrame>(fDB, partUID)->GetRows();
            std::unique_ptr<dtpPageItem> frame =
                createPageItem(host::UIDRef(fDB, fFrames[static_cast<std::size_t>(i)]));
            std::unique_ptr<dtpPageItem> table = createPageItem(host::UIDRef(fDB, partUID));
            ASSERT_TRUE(frame && table);
            const auto tablesUnder = [](dtpPageItem& item) {
                std::vector<dtpPageItemIDData> found;
                std::unique_ptr<dtpPageItemIterator> items =
                    createChildItemIterator(dtpTextItemOptions::kAllInlineGraphicAndTables, item);
                while (items && items->next())
                    if (std::unique_ptr<dtpPageItem> child = items->getPageItem();
                        child && child->getTypeName() == "TABLE")
                        found.push_back(child->getPageItemIDData());
                return found;
            };
            EXPECT_EQ(tablesUnder(*frame), std::vector<dtpPageItemIDData>{table->getPageItemIDData()});
            inTOVAPageItemTableHelper walk(fDB, partUID);
            for (std::unique_ptr<dtpPageItem> cell = walk.firstItem(); cell; cell = walk.nextItem())
                EXPECT_TRUE(tablesUnder(*cell).empty())
                    << "cell " << walk.getIteratorRow() << ", " << walk.getIteratorColumn();

            // The cells' texts where they stand: the frame's own text, then its part's rows.
            dtpPageInfo::FrameRecord record;
            frame->getFrameDetails(record);
            std::vector<std::wstring> texts, expected;
            if (i == 0)
                expected.push_back(L"Specs: ");
            for (const dtpPageInfo::UsageRecord& usage : record.fUsages)
                if (!usage.fText.empty() && !usage.fRects.empty())
                    texts.push_back(usage.fText);
            for (std::int32_t row : rows) {
                if (*c.first)
                    expected.push_back(c.first);
                for (int column = 1; column < 3; ++column)
                    expected.push_back(L"r" + std::to_wstring(row) + L"c" + std::to_wstring(column));
            }
            EXPECT_EQ(texts, expected);
            // Each image of the part's rows once in the part's details.
            dtpPageInfo::FrameRecord partRecord;
            table->getFrameDetails(partRecord);
            std::size_t images = 0;
            for (const dtpPageInfo::UsageRecord& usage : partRecord.fUsages)
                images += usage.fKind == 3 && usage.fObject == picture.fRefObject;
            EXPECT_EQ(images, c.image ? rows.size() : 0u);

            // The writer dumps the document first, then the frame alone.
            std::ostringstream out;
            dtpDumpDocumentWriter writer(out, false, *doc);
            const std::size_t before = out.str().size();
            writer.dumpPageItem(*frame, -1);
            const std::string dump = out.str().substr(before);
            std::vector<std::int32_t> dumped;
            for (std::size_t at = dump.find("<CELL R=\""); at != std::string::npos;
                 at = dump.find("<CELL R=\"", at + 1))
                dumped.push_back(std::stoi(dump.substr(at + 9)));
            dumped.erase(std::unique(dumped.begin(), dumped.end()), dumped.end());
            EXPECT_EQ(dumped, rows) << dump;

            std::set<dtpTOVAObjectRef> objects;
            frame->collectObjectRefs(objects);
            EXPECT_EQ(objects.count(dtpTOVAObjectRef(L"P-DRILL", L"Product")), 1u);
            EXPECT_EQ(objects.count(picture.fRefObject), c.image ? 1u : 0u);
        }
    }
}

TEST_F(CellTexts, TheCellsOfATableNoFrameShowsAreWhollyOverset) {
    const host::UIDRef story = thread({30});
    const host::UID model = placeTable(story, words());
    ASSERT_EQ(parts(host::UIDRef(fDB, model)), 0) << "the table starts wholly overset";
    inTOVAPageItemTableHelper cells(fDB, model);
    std::vector<std::wstring> texts;
    std::ostringstream out;
    dtpDumpDocumentHandler writer(out);
    for (std::unique_ptr<dtpPageItem> cell = cells.firstItem(); cell; cell = cells.nextItem()) {
        dtpPageInfo::FrameRecord record;
        cell->getFrameDetails(record);
        EXPECT_TRUE(record.fUsages.empty());
        for (const dtpPageInfo::OversetRecord& overset : record.fOversets)
            texts.push_back(overset.fText);
        cell->dump(writer);
    }
    EXPECT_EQ(texts, wordTexts());
    for (const char* text : {"Property", "V", "18 V", "x", "ab"})
        EXPECT_NE(out.str().find(dumped(text)), std::string::npos) << text << " in\n" << out.str();
}

}  // namespace
}  // namespace texthelpertest
