/*
 * Runs a document object against a fake host model and checks what reaches the fakes: the full
 * update pass, the update from database records, and the options made from one such record. A test
 * adds frames to the model, runs the document, and then reads back the model's update list, the
 * call log and the retrieval fake. Failures are injected by naming a call in the log's fail set,
 * with a frame number after a colon to hit a single frame. The update counts are one process-wide
 * instance, which is why tests reset them around their runs.
 */
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/place/dtpPagePlaceData.h"
#include "tests/model/ModelTestSupport.h"

#include <gtest/gtest.h>

namespace {

using fakes::Kind;

dtpUpdateOptions everything() { return dtpUpdateOptions(false); }

// Keeps call order and duplicates, so a frame updated twice or out of turn shows up in the
// comparison.
std::vector<std::uint32_t> updatedUIDs(const fakes::FakeDocumentModel& model) {
    std::vector<std::uint32_t> uids;
    for (const fakes::UpdateCall& call : model.fUpdates) uids.push_back(call.fUID);
    return uids;
}

using DocumentWithoutHelper = ModelTest;

TEST_F(DocumentWithoutHelper, AnswersNeutralValuesAndNeverCallsTheHost) {
    // Default construction leaves this document without a helper; the fixture's own document plays
    // no part in the test.
    dtpDocument bare;
    dtpPagePlaceData columns;
    bool created = true;
    EXPECT_FALSE(bare.getColumnData(columns, 10, 10, true));
    EXPECT_FALSE(bare.getNextColumnData(columns, true, {}, created));
    EXPECT_TRUE(bare.getTOVADocData() == dtpTOVADocDataHolder());
    // Compares addresses, not contents: two documents without a helper hand out the same record,
    // so it belongs to neither of them.
    EXPECT_EQ(&bare.getTOVADocData(), &dtpDocument().getTOVADocData()) << "one process-wide empty record";
    bare.setTOVADocData(dtpTOVADocDataHolder());
    EXPECT_FALSE(bare.canCreateOnLayer(L"Layer 1", true));
    bare.createMessageFrame();
    EXPECT_FALSE(bare.update(everything()));
    EXPECT_FALSE(bare.layerAction(dtpLayerVersionMap(), true, 0, false));
    EXPECT_TRUE(bare.getFrameUpdateData(false).empty());
    EXPECT_TRUE(bare.collectUpdateQueries().empty());
    EXPECT_TRUE(bare.getMountedLayerVersionData().empty());
    bare.closeDocument(true);
    bare.tidyTags();

    model.add(Kind::kText);  // a document with frames, never reached
    EXPECT_TRUE(model.fLog.fCalls.empty());
    EXPECT_TRUE(model.fIteratorOptions.empty());
    // Many calls ran without a helper, yet the message appears once in total. The update also
    // stops before it tries to create an iterator, so that message must be absent.
    EXPECT_EQ(logged("Document helper is null"), 1);
    EXPECT_EQ(logged("iterator creation failed"), 0);
}

TEST_F(DocumentWithoutHelper, AssignmentClonesTheHelperAndClosingDropsIt) {
    model.fDocData.fVersion = L"V7";
    dtpDocument copy;
    // The copy needs a helper of its own; with a shared one, closing either document would pull it
    // away from the other.
    copy = document;
    ASSERT_NE(copy.getDocumentHelper(), nullptr);
    EXPECT_NE(copy.getDocumentHelper(), document.getDocumentHelper());
    document.closeDocument(true);
    EXPECT_EQ(document.getDocumentHelper(), nullptr);
    EXPECT_EQ(model.fLog.count("doc.close"), 1);
    EXPECT_EQ(copy.getTOVADocData().fVersion, L"V7") << "the clone outlives the closed original";
    // Self-assignment must not drop the helper before cloning it, or the document would end up
    // with none.
    copy = copy;
    EXPECT_NE(copy.getDocumentHelper(), nullptr);
}

// Frames: a story threaded through frames 1-3, a graphic frame 4 and a
// frame 5 on a locked layer.
class UpdatePass : public ModelTest {
protected:
    // Frames are numbered in the order they are added: the story takes 1 to 3 and the graphics 4
    // and 5. The three story frames share P1, which lets the prefetch test see that equal objects
    // are asked for once.
    void SetUp() override {
        ModelTest::SetUp();
        story = model.addStory(3, L"Bolts and nuts");
        for (std::uint32_t uid : story) model.find(uid)->fData.fObject = dtpTOVAObjectRef(L"P1", L"Product");
        model.add(Kind::kGraphic).fData.fObject = dtpTOVAObjectRef(L"P2", L"Product");
        model.add(Kind::kGraphic, 0, L"Locked").fData.fObject = dtpTOVAObjectRef(L"P3", L"Product");
        model.fLockedLayers = {L"Locked"};
    }
    std::vector<std::uint32_t> story;
};

TEST_F(UpdatePass, OnePrefetchCountersResetAndReportedAndEachStoryOnceFromItsLastFrame) {
    dtpUpdateCounts& counts = dtpUpdateCounts::instance();
    counts.reset();
    // A stale count from an earlier run. The update has to reset it, and the fake frames add
    // nothing to it, so it reads 0 afterwards.
    counts.fTextCount = 9;
    ASSERT_TRUE(document.update(everything()));

    ASSERT_EQ(retrieval.fPrefetches.size(), 1u);
    EXPECT_EQ(retrieval.fPrefetches[0].fRequests, 2u) << "P1 for the story's frames and P2; not the locked P3";
    EXPECT_TRUE(retrieval.fPrefetches[0].fMode);
    EXPECT_EQ(retrieval.fClears, std::vector<bool>{false});
    // Four calls against two requests: the story's three frames and the graphic are asked, and the
    // queries for P1 fall together.
    EXPECT_EQ(model.fLog.count("item.addUpdateQueries"), 4);
    EXPECT_EQ(counts.fTextCount, 0);
    EXPECT_EQ(fPlatform.fAlerts.size(), 1u) << "the counts are shown";

    // When the walk meets frame 1 it takes the whole story from its end, 3, 2, 1. Frames 2 and 3
    // are not updated again when their turn comes, and graphic 4 follows.
    EXPECT_EQ(updatedUIDs(model), (std::vector<std::uint32_t>{3, 2, 1, 4}));
    // Frame 5 is marked although it got no update, so the mark means that the pass has dealt with
    // the frame, not that its content changed.
    for (std::uint32_t uid : {1u, 2u, 3u, 4u, 5u}) EXPECT_TRUE(counts.isItemUpdated(model.identity(uid))) << uid;
    counts.reset();

    dtpUpdateOptions quiet = everything();
    // The flag silences the report alone; the alert count stays at the one from the first run.
    quiet.fDisplayUpdateCount = false;
    document.update(quiet);
    EXPECT_EQ(fPlatform.fAlerts.size(), 1u);
}

TEST_F(UpdatePass, AFailingPartIsLoggedAndTheWalkGoesOn) {
    // The entry names one frame, so the other updates succeed. A failing call is still recorded,
    // which is why 2 appears in the list below.
    model.fLog.fFail = {"item.update:2"};
    model.find(1)->fDeletedLater = true;  // the iterator yields it, the factory makes nothing
    // One failed part makes the overall result false, even though 3 and 4 were updated.
    EXPECT_FALSE(document.update(everything()));
    EXPECT_EQ(updatedUIDs(model), (std::vector<std::uint32_t>{3, 2, 4}));
    EXPECT_EQ(logged("Problem updating part 2"), 1);
    EXPECT_EQ(logged("Null item part for 1"), 1);
    dtpUpdateCounts::instance().reset();
}

TEST_F(UpdatePass, NoIteratorNoWalk) {
    // Without an iterator there are no frames to collect queries from, so the pass ends before the
    // prefetch.
    model.fLog.fFail = {"factory.createDocumentItemIterator"};
    EXPECT_FALSE(document.update(everything()));
    EXPECT_TRUE(retrieval.fPrefetches.empty());
    EXPECT_EQ(logged("Page item iterator creation failed."), 1);
}

// Database update.

dtpAttributeUpdateData record(std::int32_t type, std::int64_t start, std::int64_t end, bool match = false) {
    // A start and end of -1 make a record without a text range.
    dtpAttributeUpdateData r;
    r.updateType = type;
    r.start = start;
    r.end = end;
    r.tableStructureMatch = match;
    return r;
}

class DatabaseUpdate : public ModelTest {
protected:
    // The text range handed to each update, in call order; it shows which records survived and how
    // they were sorted.
    std::vector<std::pair<std::int64_t, std::int64_t>> applied() const {
        std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
        for (const fakes::UpdateCall& call : model.fUpdates)
            ranges.emplace_back(call.fOptions.fTextStart, call.fOptions.fTextEnd);
        return ranges;
    }
    // Records alternate between the keys for P1 and P2, so two records land in separate lists. The
    // document must therefore gather ranges across the lists of a frame before it can compare
    // them.
    dtpFrameUpdateDataMap frames(std::uint32_t uid, std::vector<dtpAttributeUpdateData> records) {
        dtpFrameUpdateDataMap map;
        dtpFrameUpdateData& frame = map[model.identity(uid)];
        for (std::size_t i = 0; i < records.size(); ++i)  // spread over two objects
            frame.updateLists[dtpFrameUpdateKey(dtpContextID(L"c"), dtpWorkspaceID(L"w"),
                                                dtpTOVAObjectRef(i % 2 ? L"P2" : L"P1", L"Product"), L"")]
                .push_back(records[i]);
        return map;
    }
};

TEST_F(DatabaseUpdate, NestedRangesGiveWayToTheOuterAndTheLastRangeGoesFirst) {
    const std::uint32_t uid = model.add(Kind::kText).fUID;
    struct Case {
        const char* name;
        std::vector<dtpAttributeUpdateData> records;
        std::vector<std::pair<std::int64_t, std::int64_t>> expected;
    };
    // Working from the back keeps earlier positions valid: replacing 30 to 40 first cannot shift
    // 10 to 20. In the overlapping case 15 to 25 starts inside 10 to 20 and is dropped, although
    // it was listed first. The record without a range sorts last, as -1 lies below any real start.
    const Case cases[] = {
        {"nested", {record(1, 10, 20), record(1, 12, 15)}, {{10, 20}}},
        {"apart", {record(1, 10, 20), record(1, 30, 40)}, {{30, 40}, {10, 20}}},
        {"overlapping: the earlier start stays", {record(1, 15, 25), record(1, 10, 20)}, {{10, 20}}},
        {"without range", {record(2, -1, -1), record(1, 10, 20)}, {{10, 20}, {-1, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one frame and one document, and the update counts are not reset in
        // between. A mark left by the previous case must not keep the frame from being updated
        // again.
        model.fUpdates.clear();
        retrieval.fClears.clear();
        EXPECT_TRUE(document.databaseUpdate(frames(uid, c.records)));
        EXPECT_EQ(applied(), c.expected);
        EXPECT_EQ(retrieval.fClears, std::vector<bool>{false});
        EXPECT_TRUE(retrieval.fPrefetches.empty()) << "reads what the frame update data pass left";
    }
    dtpUpdateCounts::instance().reset();
}

TEST_F(DatabaseUpdate, AStoryIsUpdatedOnceAndTheFirstFailureEndsTheRun) {
    const std::vector<std::uint32_t> story = model.addStory(2);
    const std::uint32_t other = model.add(Kind::kText).fUID;
    dtpFrameUpdateDataMap map = frames(story[0], {record(1, 1, 2)});
    // The helper builds a map with a single entry; its data is put under the other frames' keys so
    // that one map carries all three.
    map[model.identity(story[1])] = frames(story[1], {record(1, 5, 6)}).begin()->second;
    map[model.identity(other)] = frames(other, {record(1, 8, 9)}).begin()->second;
    EXPECT_TRUE(document.databaseUpdate(map));
    // The story starts from its last frame, so 5 to 6 of the second frame precedes 1 to 2 of the
    // first. The frame outside the story follows.
    EXPECT_EQ(applied(), (std::vector<std::pair<std::int64_t, std::int64_t>>{{5, 6}, {1, 2}, {8, 9}}));

    model.fUpdates.clear();
    // The second story frame is updated first, so its failure leaves 5 to 6 as the sole recorded
    // call. Unlike the full update pass, this run does not go on to the remaining frames.
    model.fLog.fFail = {"item.update:" + std::to_string(story[1])};
    EXPECT_FALSE(document.databaseUpdate(map));
    EXPECT_EQ(applied(), (std::vector<std::pair<std::int64_t, std::int64_t>>{{5, 6}})) << "stops at the first failure";
    EXPECT_EQ(retrieval.fClears.back(), false);
    dtpUpdateCounts::instance().reset();
}

TEST(RecordUpdateOptions, EachRecordTypeWithAndWithoutStructureMatch) {
    struct Case {
        std::int32_t type;
        bool match;
        bool attr, asset, table, section, repeat, group;
    };
    // A structure match sets the attribute and asset flags for all listed types. Types 5, 6 and 8
    // keep their own flag beside them, but type 3 gives up its table flag: without a match it sets
    // table alone, with one it sets attributes and assets instead.
    const Case cases[] = {
        {1, false, 1, 0, 0, 0, 0, 0}, {1, true, 1, 1, 0, 0, 0, 0}, {2, false, 0, 1, 0, 0, 0, 0},
        {2, true, 1, 1, 0, 0, 0, 0},  {3, false, 0, 0, 1, 0, 0, 0}, {3, true, 1, 1, 0, 0, 0, 0},
        {5, false, 0, 0, 0, 1, 0, 0}, {5, true, 1, 1, 0, 1, 0, 0},  {6, false, 0, 0, 0, 0, 1, 0},
        {6, true, 1, 1, 0, 0, 1, 0},  {7, false, 1, 0, 0, 0, 0, 0}, {7, true, 1, 1, 0, 0, 0, 0},
        {8, false, 0, 0, 0, 0, 0, 1}, {8, true, 1, 1, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " match " << c.match);
        // Start and end differ, so swapping them on the way into the options would be noticed.
        const dtpUpdateOptions options = dtpDocument::getRecordUpdateOptions(record(c.type, 3, 9, c.match));
        EXPECT_EQ(options.fAllAttr, c.attr);
        EXPECT_EQ(options.fAllAsset, c.asset);
        EXPECT_EQ(options.fAllTable, c.table);
        EXPECT_EQ(options.fTemplateSection, c.section);
        EXPECT_EQ(options.fRepeatArea, c.repeat);
        EXPECT_EQ(options.fAttrGroup, c.group);
        EXPECT_EQ(options.fTryTableContent, c.match);
        EXPECT_EQ(options.fTextStart, 3);
        EXPECT_EQ(options.fTextEnd, 9);
        EXPECT_FALSE(options.fForced);
    }
}

}  // namespace
