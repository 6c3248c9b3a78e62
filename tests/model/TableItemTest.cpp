// The table page item as a page item: tag or cells, dumps, heights, object
// references, fitting and splitting, frame details, and the neutral answers
// of an item without table helper.
#include "tests/model/TableTestSupport.h"

#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/model/dtpDumpDocumentHandler.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "logic/server/dtpObjectDetailSelector.h"
#include "logic/tags/dtpQueryHolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using fakes::FakeTable;

// Tables are built with or without a type in the tag, and this decides most outcomes here: without
// a type the table is free text and its cells do the work, with one the table acts for itself.
class TableItem : public TableTest {
protected:
    // A table of two rows of two cells with the texts "a" to "d".
    FakeTable& twoByTwo(const dtpXMLElement& tag) {
        FakeTable& table = addTable(2, 2, tag);
        const wchar_t* texts[] = {L"a", L"b", L"c", L"d"};
        // Counts row by row: i = 2 gives row 1, column 0 and the text "c".
        for (int i = 0; i < 4; ++i)
            table.fRows[static_cast<std::size_t>(i / 2)].fCells[static_cast<std::size_t>(i % 2)].fText = texts[i];
        return table;
    }
    // The writer sends its output to the local stream, so the text is read only after the item has
    // finished its dump.
    std::string dump(FakeTable& table) {
        std::ostringstream out;
        dtpDumpDocumentHandler writer(out);
        tables.item(table)->dump(writer);
        return out.str();
    }
};

// A server table writes an empty TABLE element directly before the cells, which follow it as
// siblings and are not nested in it. A free-text table writes the cells alone.
TEST_F(TableItem, DumpsOfBothKindsAreExactAndTheTableTypeIsEscaped) {
    const std::string cells = "<CELL R=\"0\" C=\"0\"><TEXT>a</TEXT></CELL>\n<CELL R=\"0\" C=\"1\"><TEXT>b</TEXT></CELL>\n"
                              "<CELL R=\"1\" C=\"0\"><TEXT>c</TEXT></CELL>\n<CELL R=\"1\" C=\"1\"><TEXT>d</TEXT></CELL>\n";
    EXPECT_EQ(dump(twoByTwo(fakes::tableTag(L""))), cells);
    EXPECT_EQ(dump(twoByTwo(fakes::tableTag(L"Prices"))), "<TABLE TYPE=\"Prices\"/>" + cells);
    // A table attribute named with markup characters stays well-formed.
    EXPECT_EQ(dump(twoByTwo(fakes::tableTag(L"A<B>&\"C\""))),
              "<TABLE TYPE=\"A&lt;B&gt;&amp;&quot;C&quot;\"/>" + cells);
}

// Each operation runs once on a free-text table, where all 2 x 2 = 4 cells must be called, and
// once on a server table, where none may be.
TEST_F(TableItem, AFreeTextTableHandsOperationsToItsCellsAndAServerTableKeepsThem) {
    struct Case {
        const char* name;
        std::function<void(dtpPageItemTable&)> run;
        const char* cellCall;
    };
    dtpQueryHolder queries;
    dtpTOVAPageItemDataHolder data;
    dtpLayerVersionMap::Entry version;
    version.fVersionID = L"V2";
    const Case cases[] = {
        {"applyVersion", [&](dtpPageItemTable& t) { t.applyVersion(queries, version, 0); }, "applyVersion"},
        {"addPageItemDataQuery", [&](dtpPageItemTable& t) { t.addPageItemDataQuery(queries); },
         "addPageItemDataQuery"},
        {"applyContextAndWorkspace", [&](dtpPageItemTable& t) { t.applyContextAndWorkspace(0, 1, data); },
         "applyContextAndWorkspace"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The call log is shared by all tables of the fixture, so it is emptied before each run to
        // make the count belong to one table.
        tables.fCellLog.fCalls.clear();
        // The item is a temporary held by a unique_ptr. It lives until the end of this statement,
        // so the reference passed to run is valid for the whole call.
        c.run(*tables.item(twoByTwo(fakes::tableTag(L""))));
        EXPECT_EQ(tables.fCellLog.count(c.cellCall), 4);
        tables.fCellLog.fCalls.clear();
        c.run(*tables.item(twoByTwo(fakes::tableTag(L"Prices", L"P1", L"Product"))));
        EXPECT_EQ(tables.fCellLog.count(c.cellCall), 0);
    }
    // The server table gave the page data its own object.
    EXPECT_EQ(data.fObject, dtpTOVAObjectRef(L"P1", L"Product"));
}

// A layer version over a template section opens the section's level and
// hands its parts a state: a server table then reads its table under that
// level, not from its own object; without the state from its own object. A
// free-text table hands the state on to its cells.
TEST_F(TableItem, AppliedVersionStateDecidesWhereTheTableIsRead) {
    // The section's attribute and the later lookup use this same source, which is how the test
    // finds the level that the section opened in the request.
    const dtpAttribID::SourceRefID source(L"RT-ACCESSORY", L"");
    const dtpLayerVersionMap::Entry version{L"V2", dtpContextID(L"C2"), dtpWorkspaceID(L"W2"), false, false};
    dtpTOVAPageItemDataHolder section;
    section.fAttribID = dtpAttribID(L"A-NAME");
    section.fAttribID.fSourceRef = source;
    section.fObject = dtpTOVAObjectRef(L"P-PARENT", L"Product");
    // The section carries the same version, context and workspace as the version applied to the
    // table, so the table's read can join the section's request.
    section.fMountVersion = version.fVersionID;
    section.fMountContextID = version.fContextID;
    section.fWorkspaceID = version.fWorkspaceID;
    const dtpTOVAObjectRef own(L"P1", L"Product");
    for (const std::uint8_t state : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(state));
        dtpQueryHolder queries;
        // The section has to be added before the table applies its version, because the table can
        // only be read under a level that is already open. Each state gets a fresh holder, so
        // nothing is left from the previous round.
        queries.addPageItemData(section, L"");
        tables.item(twoByTwo(fakes::tableTag(L"Prices", own.fObjectID, own.fObjectType)))
            ->applyVersion(queries, version, state);
        std::vector<dtpObjectDetailRequest> requests = queries.getRequests();
        // Stops here on an empty list, since requests[0] is read below.
        ASSERT_FALSE(requests.empty());
        const auto ownRead = std::find_if(requests.begin(), requests.end(),
                                          [&](const dtpObjectDetailRequest& r) { return r.fObject == own; });
        // Looks for the table attribute Prices among the tables requested under the section's
        // source in the first request.
        const bool underSection =
            requests[0].getSelector().getSourceSelector(source).fTables.count(dtpAttribID(L"Prices")) == 1;
        // The two places exclude each other: state 0 gives a request for P1 itself and nothing
        // under the section, state 1 the reverse.
        EXPECT_EQ(ownRead != requests.end(), state == 0);
        EXPECT_EQ(underSection, state != 0);
        if (ownRead != requests.end()) {
            EXPECT_EQ(ownRead->fVersionObjectID, L"V2");
        }
    }
    dtpQueryHolder queries;
    tables.item(twoByTwo(fakes::tableTag(L"")))->applyVersion(queries, version, 1);
    // The log was not cleared after the loop, so this exact list also shows that the server tables
    // above called none of their cells.
    EXPECT_EQ(tables.fCellLog.with("applyVersion"),
              (std::vector<std::string>{"applyVersion 0,0 V2 state 1", "applyVersion 0,1 V2 state 1",
                                        "applyVersion 1,0 V2 state 1", "applyVersion 1,1 V2 state 1"}));
}

// A table without rows needs no height and gives 0. With three rows of which the middle one is
// told to need 36, the table's minimum is 36.
TEST_F(TableItem, MinimumHeightIsTheTallestRow) {
    EXPECT_DOUBLE_EQ(tables.item(addTable(0, 1, fakes::tableTag(L"T1")))->getMinimumHeight(), 0.0);
    FakeTable& table = addTable(3, 1, fakes::tableTag(L"T1"));
    table.fRows[1].fCells[0].fNeeded = 36.0;
    EXPECT_DOUBLE_EQ(tables.item(table)->getMinimumHeight(), 36.0);
}

TEST_F(TableItem, ObjectReferencesLeaveOutEmptyOnes) {
    FakeTable& table = twoByTwo(fakes::tableTag(L"Prices", L"P1", L"Product"));
    dtpMountedItemRecord composite = fakes::cellReference(L"A1", L"P2", L"Product");
    // A reference can name a second object through fCAO and fCAT; this one contributes both P2 and
    // C7.
    composite.fCAO = L"C7";
    composite.fCAT = L"Component";
    dtpMountedItemRecord emptyObject = fakes::cellReference(L"A2");
    // The main object is empty here, and the whole reference is then passed over: C8 must not turn
    // up in the result although it is filled in.
    emptyObject.fCAO = L"C8";
    emptyObject.fCAT = L"Component";
    table.fRows[0].fCells[0].fReferences = {composite, emptyObject};
    table.fRows[1].fCells[1].fReferences = {fakes::cellReference(L"A3", L"P3", L"Product")};

    std::set<dtpTOVAObjectRef> objects;
    tables.item(table)->collectObjectRefs(objects);
    // P1 comes from the table's tag, the others from the cells' references.
    EXPECT_EQ(objects, (std::set<dtpTOVAObjectRef>{{L"P1", L"Product"}, {L"P2", L"Product"}, {L"C7", L"Component"},
                                                   {L"P3", L"Product"}}));
    // Besides reading the references, the table asks each of its four cells for objects of its
    // own.
    EXPECT_EQ(tables.fCellLog.count("collectObjectRefs"), 4);

    std::set<dtpTOVAObjectRef> none;
    tables.item(addTable(1, 1, fakes::tableTag(L"")))->collectObjectRefs(none);
    EXPECT_TRUE(none.empty());
}

// Erasing works on the tag stored in the table as well as on the cells. Only the version goes; the
// table attribute must survive, or the table would turn into a free-text one.
TEST_F(TableItem, VersionsAreErasedFromTheTagAndTheCells) {
    dtpXMLElement tag = fakes::tableTag(L"Prices", L"P1", L"Product");
    tag.setAttribute(L"VO", L"V1");
    FakeTable& table = twoByTwo(tag);

    tables.item(table)->eraseVersionInformation();

    EXPECT_FALSE(table.fTag.hasAttribute(L"VO"));
    EXPECT_EQ(table.fTag.getAttributeRef(L"TT"), L"Prices");
    EXPECT_EQ(logged("Version cleared from table <TOVATABLE"), 1);
    EXPECT_EQ(tables.fCellLog.count("eraseVersionInformation"), 4);
}

// A table's layer takes its version only when the tag names a version, a
// workspace (a version's default one counts) and a context (as "C" or
// "VC"); the table attribute alone gives no version to file.
TEST_F(TableItem, ALayerIsFiledOnlyWithTheTablesCompleteVersion) {
    // The field keys lists what is added to a tag that already holds type and object, so the first
    // case, with no keys, is the bare server table.
    struct Case {
        const char* what;
        std::vector<std::pair<const wchar_t*, const wchar_t*>> keys;
        bool filed;
    };
    const Case cases[] = {
        {"the table attribute alone", {}, false},
        {"a version in the default workspace", {{L"VO", L"V1"}, {L"C", L"CTX-EN"}}, true},
        {"no context", {{L"VO", L"V1"}, {L"W", L"WS-MAIN"}}, false},
        {"no version", {{L"W", L"WS-MAIN"}, {L"C", L"CTX-EN"}}, false},
        {"complete", {{L"VO", L"V1"}, {L"W", L"WS-MAIN"}, {L"C", L"CTX-EN"}}, true},
        {"the version's context", {{L"VO", L"V1"}, {L"W", L"WS-MAIN"}, {L"VC", L"CTX-DE"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dtpXMLElement tag = fakes::tableTag(L"T1", L"P1", L"Product");
        for (const auto& [key, value] : c.keys)
            tag.setAttribute(key, value);
        std::unique_ptr<dtpPageItemTable> item = tables.item(addTable(1, 1, tag));
        dtpLayerVersionMap layers;
        item->getMountedLayerVersionData(layers);
        // Has to be an ASSERT, since the entry is read through begin() next and an empty map has
        // none.
        ASSERT_EQ(layers.fEntries.size(), c.filed ? 1u : 0u);
        if (c.filed) {
            EXPECT_EQ(layers.fEntries.begin()->second.fVersionID, L"V1");
        }
    }
}

TEST_F(TableItem, CellsAreFoundByTextRangeAndByLocation) {
    FakeTable& table = twoByTwo(fakes::tableTag(L""));
    // Both helpers are output arguments: locateTableCell fills them when it finds a cell and
    // reports false for a range such as [40, 41), which no cell holds.
    std::unique_ptr<dtpPageItemHelper> helper;
    std::unique_ptr<dtpPageItemTextHelper> text;
    std::unique_ptr<dtpPageItemTable> item = tables.item(table);

    // Cell (1, 0) holds the story's text [4, 5).
    ASSERT_TRUE(item->locateTableCell(4, 5, helper, text));
    ASSERT_TRUE(helper && text);
    EXPECT_EQ(text->getTextRange().fFrameStart, 4);
    EXPECT_FALSE(item->locateTableCell(40, 41, helper, text));

    dtpPlaceData place;
    EXPECT_TRUE(item->applyPlaceData(place));  // no cell there
    // From here on the fake reports cell (1, 1) at the place's location. The result changes from
    // true, the answer when no cell is there, to that cell's own false.
    table.fLocated = std::make_pair(1, 1);
    EXPECT_FALSE(item->applyPlaceData(place));  // the cell's answer
    EXPECT_EQ(tables.fCellLog.with("applyPlaceData"), std::vector<std::string>{"applyPlaceData 1,1"});
}

// The conditions are met one after the other on the same frame: first it is not a fit-height
// frame, then it is locked, and only then may the table be touched. The empty call list proves
// that the first two attempts stopped before reaching the table.
TEST_F(TableItem, FittingWorksOnlyForFitHeightFramesThatCanMove) {
    FakeTable& table = addTable(2, 1, fakes::tableTag(L"T1"));
    fakes::FakeFrame& frame = *model.find(table.fUID);
    frame.fBounds = dtpBounds{0, 0, 100, 200};
    double bottom = 0.0;

    EXPECT_FALSE(tables.item(table)->adjust(&bottom, 0, 0, 0, 0, 0));
    EXPECT_TRUE(table.fCalls.empty());

    frame.fData.fFitHeight = true;
    frame.fPositionLocked = true;
    EXPECT_FALSE(tables.item(table)->adjust(&bottom, 0, 0, 0, 0, 0));
    EXPECT_EQ(logged("dtpPageItemTable::adjust ignored - frame cannot move"), 1);
    EXPECT_TRUE(table.fCalls.empty());

    // The table fits: the frame keeps its bottom.
    frame.fPositionLocked = false;
    // No overset means that nothing has to grow. The table is adjusted once to the frame's own
    // bottom, 200, and the frame's bounds stay as they were.
    table.fOverset = 0;
    EXPECT_FALSE(tables.item(table)->adjust(&bottom, 0, 0, 0, 0, 0));
    EXPECT_EQ(table.fCalls, std::vector<std::string>{"adjustToBottom 200"});
    EXPECT_DOUBLE_EQ(frame.fBounds.fBottom, 200.0);
}

TEST_F(TableItem, SplittingTriesAtThePointAndCopiesThePageData) {
    FakeTable& table = addTable(4, 1, fakes::tableTag(L"T1"));
    // Stands for the table that a successful split creates. It has a frame of its own, and only
    // the first table's frame is given the object P1.
    FakeTable& rest = addTable(0, 1, fakes::tableTag(L"T1"));
    fakes::FakeFrame& frame = *model.find(table.fUID);
    frame.fBounds = dtpBounds{0, 0, 100, 200};
    frame.fData.fObject = dtpTOVAObjectRef(L"P1", L"Product");

    bool done = false;
    // To split at 120 the frame's bottom is moved there first. The helper names no new table yet,
    // so the result is null, yet done is set: the attempt was made.
    EXPECT_EQ(tables.item(table)->split(done, 120.0), nullptr);
    EXPECT_TRUE(done);
    EXPECT_DOUBLE_EQ(frame.fBounds.fBottom, 200.0);  // no new item: the bottom goes back

    // Now the split yields an item. The frame keeps its new bottom of 120, and the new item takes
    // over the page data, so it belongs to P1 as well.
    table.fSplitInto = rest.fUID;
    std::unique_ptr<dtpPageItem> created = tables.item(table)->split(done, 120.0);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->getTOVAPageItemData().fObject, dtpTOVAObjectRef(L"P1", L"Product"));
    EXPECT_DOUBLE_EQ(frame.fBounds.fBottom, 120.0);
    EXPECT_EQ(table.fCalls, (std::vector<std::string>{"split 120", "split 120"}));
    EXPECT_EQ(tables.item(table)->getTypeName(), "TABLE");
}

// The record holds one usage for the table and then one per cell, so 1 + 2 = 3. A cell without
// references still takes its place with an empty object, which keeps the usages in step with the
// cells.
TEST_F(TableItem, FrameDetailsOfAServerTableNameItsObjectAndTheCellsSharedObject) {
    FakeTable& table = addTable(1, 2, fakes::tableTag(L"Prices", L"P1", L"Product"));
    model.find(table.fUID)->fBounds = dtpBounds{10, 20, 110, 220};
    // The second cell's references all name P2.
    table.fRows[0].fCells[1].fReferences = {fakes::cellReference(L"A1", L"P2", L"Product"),
                                           fakes::cellReference(L"A2", L"P2", L"Product")};
    dtpPageInfo::FrameRecord record;

    tables.item(table)->getFrameDetails(record);

    ASSERT_EQ(record.fUsages.size(), 3u);
    EXPECT_EQ(record.fUsages[0].fKind, 4);
    EXPECT_EQ(record.fUsages[0].fObject, dtpTOVAObjectRef(L"P1", L"Product"));
    EXPECT_EQ(record.fUsages[0].fAttribID.fID, L"Prices");
    EXPECT_TRUE(record.fUsages[1].fObject.isEmpty());
    EXPECT_EQ(record.fUsages[2].fObject, dtpTOVAObjectRef(L"P2", L"Product"));

    // A free-text table adds nothing of its own and asks no cell.
    dtpPageInfo::FrameRecord freeText;
    tables.item(addTable(1, 2, fakes::tableTag(L"")))->getFrameDetails(freeText);
    EXPECT_TRUE(freeText.fUsages.empty());
}

TEST_F(TableItem, WithoutTableHelperEveryOperationAnswersNeutrally) {
    // The frame exists in the model only, and no table is registered for it, so the item is
    // created without a table helper.
    const std::uint32_t uid = model.add(fakes::Kind::kTable).fUID;
    std::unique_ptr<dtpPageItemTable> item = tables.item(uid);  // the kit knows no table there
    ASSERT_EQ(item->getTableHelper(), nullptr);
    dtpUpdateOptions options(true);
    dtpPlaceData place;
    std::ostringstream out;
    dtpDumpDocumentHandler writer(out);
    std::unique_ptr<dtpPageItemHelper> helper;
    std::unique_ptr<dtpPageItemTextHelper> text;
    // Starts at 5, so that the 0 expected after applyToTemplate shows that the count is written
    // even though there is nothing to apply.
    std::int64_t count = 5;

    // Neutral means that callers can carry on: update and applyPlaceData report true, sizes and
    // states are 0, and lookups find nothing.
    EXPECT_TRUE(item->update(options));
    EXPECT_TRUE(item->applyPlaceData(place));
    EXPECT_EQ(item->applyToTemplate(place, false, nullptr, &count, nullptr), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(item->getOversetState(), 0);
    EXPECT_DOUBLE_EQ(item->getMinimumHeight(), 0.0);
    EXPECT_FALSE(item->locateTableCell(0, 1, helper, text));
    EXPECT_FALSE(item->canModify());
    EXPECT_EQ(item->createTextHelper(), nullptr);
    EXPECT_TRUE(item->isFilledToEndOfLastFrame(10.0));
    EXPECT_DOUBLE_EQ(item->getDistanceToFrameEnd(true), 0.0);
    EXPECT_EQ(item->getTypeName(), "TABLE");
    item->dump(writer);
    EXPECT_TRUE(out.str().empty());
    bool requested = false;
    EXPECT_TRUE(item->buildPageTable(options, requested).fRows.empty());
    dtpTable page;
    // Without a page table there is nothing to compare, so the choice is to skip and the user is
    // not asked.
    EXPECT_EQ(item->getUpdateOption(dtpTable(), options, page), dtpPageItemTable::kTOVASkip);
    EXPECT_TRUE(questions->fAsked.empty());
}

TEST_F(TableItem, AFreeTextTableAppliesTemplatesAndCollectsUpdateDataCellByCell) {
    FakeTable& table = twoByTwo(fakes::tableTag(L""));
    // Cells are asked in row order until one gives an answer of its own. Cell (0, 1) answers 3,
    // which becomes the table's answer, and the second row is not asked any more.
    table.fRows[0].fCells[1].fLayerAnswer = 3;  // the cell's template answer
    dtpPlaceData place;
    std::int64_t count = 7;

    EXPECT_EQ(tables.item(table)->applyToTemplate(place, true, nullptr, &count, nullptr), 3);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(tables.fCellLog.with("applyToTemplate"),
              (std::vector<std::string>{"applyToTemplate 0,0", "applyToTemplate 0,1"}));

    dtpQueryHolder queries;
    // Unlike the template call, this visits every cell. The records of all four end up in a single
    // list, in row order, with the cell's text as dataValue.
    const dtpFrameUpdateData data = tables.item(table)->getUpdateData(queries, false);
    ASSERT_EQ(data.updateLists.size(), 1u);
    std::vector<std::wstring> values;
    for (const dtpAttributeUpdateData& record : data.updateLists.begin()->second)
        values.push_back(record.dataValue);
    EXPECT_EQ(values, (std::vector<std::wstring>{L"a", L"b", L"c", L"d"}));
}
