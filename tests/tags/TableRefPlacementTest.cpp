// The table tag in a story of linked frames: the first mount, parts filled
// across frames, the pagination plug-in's replies and its answers for a
// placed part.
#include "tests/tags/TableTestSupport.h"

#include "logic/core/dtpTOVATextIterator.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/tags/dtpRefFactory.h"
#include "tests/data/LogicEventSupport.h"

#include <gtest/gtest.h>

using namespace tabletest;
using Reply = dtpTableMount::PaginationReply;

namespace {

// Rows of the given height.
dtpTable tallRows(std::size_t rows, double height)
{
    dtpTable table = makeTable(rows, 2);
    // Unit 3 is points. With one height for every row the fill of a frame can be worked out by
    // hand: three rows of 30 make 90, four make 120.
    for (dtpTable::Row& row : table.fRows)
        row.fHeight = {3, height};
    return table;
}

// A plug-in that hands on the rows after those the part reports, as the
// test server does: "row=N" states, each part in the next column.
std::function<dtpTableMount::Response(const dtpTableMount::Request&)> rowPlugin(const dtpTable& table,
                                                                                 std::int32_t reply)
{
    // The table is captured by value, so the plug-in does not depend on the caller's table staying
    // alive. The captured number hides the helper function of the same name, which is why the
    // calls below spell out tabletest::reply.
    return [table, reply](const dtpTableMount::Request& request) {
        // A state that does not begin with "row=" counts from row 0. For 8 rows, an empty state
        // with 3 reported heights gives 3, so rows 3 to 7 go out with the state "row=3"; that
        // state with 3 more heights gives 6, so rows 6 and 7 go out with "row=6".
        std::size_t placed = request.fState.rfind(L"row=", 0) == 0 ? std::stoul(request.fState.substr(4)) : 0;
        placed += request.fRowHeights.size();
        // This must come before rowsOf, which does no range check: a count beyond the last row
        // would put its first iterator behind its end.
        if (placed >= table.fRows.size())
            return tabletest::reply(Reply::Done, dtpTable(), L"done");
        return tabletest::reply(reply, rowsOf(table, placed, table.fRows.size()), L"row=" + std::to_wstring(placed));
    };
}

}  // namespace

class TablePlacement : public TableTest {
protected:
    // Processes every tag of the frame's story once; the last tag stays.
    bool processStory(dtpPageItemText& item)
    {
        std::unique_ptr<dtpTOVATextIterator> iterator = createTextIterator(*item.getPageItemTextHelper());
        // The result is false when there is no iterator and true for a story in which no tag is
        // found.
        bool ok = iterator != nullptr;
        while (iterator && iterator->next() != 0) {
            bool excluded = false;
            createRefHandler(fTag, &item, iterator.get(), excluded, nullptr);
            // process stands to the left of ok, so a tag that fails does not keep the later ones
            // from running. An entry that yields no handler leaves the result unchanged.
            if (fTag)
                ok = fTag->process(iterator.get(), &item, 0) && ok;
        }
        return ok;
    }
    // Null when no handler was made or the last one is of another class.
    dtpTableRef* tag() { return dynamic_cast<dtpTableRef*>(fTag.get()); }

    // Kept after processStory so that a test can ask for the result. The iterator the handler was
    // created with is destroyed when that call returns.
    std::unique_ptr<dtpRef> fTag;
};

TEST_F(TablePlacement, ANewTagMountsAndMovesIntoThePart)
{
    // Text on both sides of the tag makes the mount replace a range inside the story instead of
    // the whole of it.
    makeStory(3, 200.0, L"Intro " + kTagText + L" tail");
    fRetrieval.fTable = makeTable(3, 2);
    std::unique_ptr<dtpPageItemText> item = fWorld->textItem(0);
    ASSERT_TRUE(processStory(*item));
    ASSERT_TRUE(tag());
    EXPECT_EQ(tag()->getProcessResult(), dtpTableRef::kMounted);
    EXPECT_EQ(fWorld->fStory.shown().find(L"TOVATABLE"), std::wstring::npos) << "the tag text is gone";
    ASSERT_EQ(fWorld->parts().size(), 1u);
    fakes::FakeTablePartView part = fWorld->parts().front();
    EXPECT_EQ(part->fTag.fName, L"TOVATABLE");
    EXPECT_EQ(part->fTag.getAttributeRef(L"TT"), L"T-PRICES");
    dtpTable placed;
    // PV holds the placed table as XML. Reading it back shows that the part carries all three rows
    // with it, not just a reference to the server table.
    placed.fromXML(part->fTag.getAttributeRef(L"PV"));
    EXPECT_EQ(placed.fRows.size(), 3u);
    EXPECT_EQ(fWorld->rowsPerPart(), std::vector<std::size_t>({3}));
}

TEST_F(TablePlacement, APlacedTagFollowsTheServerTable)
{
    makeStory(2, 200.0, L"ab");
    const dtpTable table = makeTable(2, 2);
    fRetrieval.fTable = table;
    std::unique_ptr<dtpPageItemText> item = fWorld->textItem(0);
    // What a mount leaves: the tag as an element over the first part, and a
    // second part in the next frame.
    dtpTableRef placed(tagElement(), nullptr);
    // The stored table goes through the unit and width steps first, on a copy. Stored raw, it
    // would lack the settled widths and could differ from the server table for that reason alone.
    dtpTable prepared = table;
    dtpTableRef::transformTableForDTP(prepared, item.get());
    dtpTableRef::createWorkerTextBox(prepared, item.get());
    placed.setPlacedTable(prepared.toXML());
    // The uid is kept because the last check asks for this part's anchor after the parts have been
    // removed.
    const std::uint32_t first = fWorld->insertPart(0, table, placed, 1, 2);
    fWorld->insertPart(1, table, placed, 2, 2);
    fWorld->fStory.mark(placed, 1, 2);

    // The same table, no forced update: nothing changes.
    ASSERT_TRUE(processStory(*item));
    EXPECT_EQ(tag()->getProcessResult(), dtpTableRef::kNothing);
    EXPECT_EQ(fWorld->parts().size(), 2u);

    // The server table lost its rows: the tag text is back, the parts are gone.
    fRetrieval.fTable.fRows.clear();
    // processStory makes a new handler from what the story now holds, so the second run starts
    // from the mark and the parts, not from the handler of the first run.
    ASSERT_TRUE(processStory(*item));
    EXPECT_EQ(tag()->getProcessResult(), dtpTableRef::kTagTextRestored);
    EXPECT_TRUE(fWorld->parts().empty());
    EXPECT_NE(fWorld->fStory.shown().find(L"TOVATABLE"), std::wstring::npos) << fWorld->fStory.shown().size();
    EXPECT_EQ(fWorld->anchorOf(first), -1);
}

TEST_F(TablePlacement, AFrameBelowTheColumnBottomWaits)
{
    // The message checked below is written at the finest level, so the rule has to be in force
    // before the story is processed.
    startLog(rule("dtpTableRef", "finest"));
    makeStory(1, 200.0, kTagText);
    fRetrieval.fTable = makeTable(3, 2);
    // The frame starts at 100 while its column ends at 50, so no row could stand inside the
    // column.
    fModel.find(fWorld->fFrames[0])->fBounds.fTop = 100.0;
    fFactory->fColumnBottoms[0] = 50.0;
    std::unique_ptr<dtpPageItemText> item = fWorld->textItem(0);
    // A delayed insert counts as not processed, hence false. The tag text stays in the story,
    // where a later run can find it again.
    EXPECT_FALSE(processStory(*item));
    EXPECT_TRUE(fWorld->parts().empty());
    EXPECT_NE(fWorld->fStory.shown().find(L"TOVATABLE"), std::wstring::npos);
    EXPECT_NE(outLog().find("Top of the frame is below the bottom margin - delaying insert of table."),
              std::string::npos);
}

TEST_F(TablePlacement, PartsFillThreeLinkedFrames)
{
    // Frames of 100 points, rows of 30: three rows a frame; the fourth block
    // of each frame overflows and is rolled back to its mark.
    makeStory(3, 100.0, kTagText + L" tail");
    fWorld->fAdjusting = true;
    const dtpTable table = tallRows(8, 30.0);
    fRetrieval.fTable = table;
    // The first part reports 3 rows and gets rows 3 to 7, the second reports 3 more and gets rows
    // 6 and 7. With those two placed the count reaches 8, which the plug-in answers with Done.
    fRetrieval.fPlugin = rowPlugin(table, Reply::ContinueInNewColumn);
    std::unique_ptr<dtpPageItemText> item = fWorld->textItem(0);
    ASSERT_TRUE(processStory(*item));
    EXPECT_EQ(fWorld->rowsPerPart(), std::vector<std::size_t>({3, 3, 2}));
    std::vector<std::size_t> frames;
    for (const auto* part : fWorld->parts())
        frames.push_back(part->fFrame);
    EXPECT_EQ(frames, std::vector<std::size_t>({0, 1, 2}));
    // The first two frames each try a fourth row, 120 points in 100, and roll it back. The third
    // holds only 60 points, so nothing is undone there.
    EXPECT_EQ(std::count(fFactory->fSequenceCalls.begin(), fFactory->fSequenceCalls.end(), "rollback"), 2);
    EXPECT_TRUE(tag()->isPlaceComplete());
    // Each part's plug-in state is the one that produced it.
    EXPECT_EQ(fWorld->parts()[1]->fTag.getAttributeRef(L"PS"), L"");
    // PS is the state sent with the request, not the one that came back: the second part came from
    // the first request, whose state was still empty, and the third from the request sent with
    // "row=3".
    EXPECT_EQ(fWorld->parts()[2]->fTag.getAttributeRef(L"PS"), L"row=3");
    ASSERT_GE(fRetrieval.fRequests.size(), 2u);
    EXPECT_EQ(fRetrieval.fRequests[0].fRowHeights.size(), 3u);
    // Heights travel in millimetres: 30 points are about 10.583 mm.
    EXPECT_NEAR(fRetrieval.fRequests[0].fRowHeights[0], 30.0 * 25.4 / 72.0, 1e-9);
}

TEST_F(TablePlacement, ABlockTallerThanAnyPartTakesTheRest)
{
    makeStory(1, 100.0, L"ab");
    // The frame has room for 100 points, but no part may be taller than 50. It is this limit, not
    // the frame, that the block of 60 breaks.
    fWorld->fLargestHeight = 50.0;
    dtpTable table = tallRows(5, 30.0);
    table.fRows[1].fCells[0].fRowSpan = 2;  // rows 1 and 2 are one block of 60
    auto placed = placedTag(table, 0, 1, 1);
    std::unique_ptr<dtpPageItemText> frame = fWorld->textItem(0);
    // The first part starts with row 0 alone. The next block cannot fit into any part, so moving
    // on to another frame would not help; the first part takes all remaining rows and the user is
    // alerted once.
    placed->continuePlace(dtpTableRef::kPlacing, frame.get());
    EXPECT_EQ(fWorld->rowsPerPart(), std::vector<std::size_t>({5}));
    EXPECT_EQ(placed->fEndRow, 5u);
    EXPECT_EQ(fPlatform.alertsWith(L"0xa7a00kTOVATableTooLargeToSplit"), 1);
}

TEST_F(TablePlacement, TheLastFrameGoesOversetDuringAnUpdate)
{
    makeStory(1, 100.0, L"ab");
    const dtpTable table = tallRows(5, 30.0);
    auto placed = placedTag(table, 0, 1, 1);
    std::unique_ptr<dtpPageItemText> frame = fWorld->textItem(0);
    // Five rows need 150 points, the frame has 100 and no frame follows. In an update the rows are
    // kept in the overset frame, so the call succeeds, the placement is complete and an alert
    // tells the user.
    EXPECT_TRUE(placed->continuePlace(dtpTableRef::kUpdating, frame.get()));
    EXPECT_EQ(fWorld->rowsPerPart(), std::vector<std::size_t>({5}));
    EXPECT_TRUE(placed->isPlaceComplete());
    EXPECT_EQ(fPlatform.alertsWith(L"0xa7a00kTOVAPagPluginTableOversetStringKey"), 1);
    // The overflow is accepted here, so no block is taken back as it is when frames are being
    // filled.
    EXPECT_EQ(std::count(fFactory->fSequenceCalls.begin(), fFactory->fSequenceCalls.end(), "rollback"), 0);
}

// The plug-in answered by an event handler script.
class TablePlugin : public TableTest {
protected:
    void SetUp() override
    {
        // The base class goes first, as the log and the story made below build on what it sets up.
        TableTest::SetUp();
        startLog(rule("dtpTableRef", "debug") + rule("quillon", "debug"));
        fScope = std::make_unique<dtpScopedLogicEventPlatform>(fEvents);
        // Events of other kinds, and all events while no handler is set, return without touching
        // the response; that is how a test plays a script that does not answer.
        fEvents.fOnRaise = [this](dtpTOVALogicEvent& hub) {
            if (hub.fEventKind != dtpTOVALogicEvent::kPerformTableMountPlugin || !fHandler)
                return;
            ++fHandled;
            // The request is copied so that a test can look at it after the exchange has ended.
            fRequests.push_back(hub.fMountedTable->fRequest);
            *hub.fMountedTable->fResponse = fHandler(hub.fMountedTable->fRequest);
        };
        makeStory(3, 200.0, L"ab cd");
        fTable = makeTable(4, 2);
        // The flag sends the exchange to the script through a raised event. The tables of the
        // other fixtures leave it unset and ask the retrieval service instead. An answer's table
        // needs it too if its own placement is to reach the script.
        fTable.fUseScriptMountPlugin = 1;
    }
    void TearDown() override
    {
        // The scope refers to fEvents, so it is ended first, while the test surroundings are still
        // up.
        fScope.reset();
        TableTest::TearDown();
    }

    LogicEventPlatformFake fEvents;
    std::unique_ptr<dtpScopedLogicEventPlatform> fScope;
    std::function<dtpTableMount::Response(const dtpTableMount::Request&)> fHandler;
    std::vector<dtpTableMount::Request> fRequests;
    // Counts only exchanges that reached a handler.
    int fHandled = 0;
    dtpTable fTable;
};

TEST_F(TablePlugin, RepliesAndTheirEffects)
{
    dtpTable next = makeTable(2, 2);
    next.fUseScriptMountPlugin = 1;
    // The frames show each reply's effect. Continue replies keep the first part and add one, in
    // the same frame {0, 0} or the next {0, 1}. Try replies replace it, in place {0} or in the
    // next frame {1}. At index 0 nothing stands before the part, and the request for a new column
    // is refused.
    const struct {
        const char* fName;
        std::int32_t fReply;
        std::int32_t fAnchor;  // where the first part stands
        bool fHandler;
        bool fAnswer;
        bool fComplete;
        std::vector<std::size_t> fFrames;  // frame of each part after
    } cases[] = {
        {"Done", Reply::Done, 1, true, true, true, {0}},
        {"Error", Reply::Error, 1, true, true, true, {0}},
        {"no handler", Reply::ContinueWithThis, 1, false, true, true, {0}},
        {"ContinueWithThis", Reply::ContinueWithThis, 1, true, true, false, {0, 0}},
        {"ContinueInNewColumn", Reply::ContinueInNewColumn, 1, true, true, false, {0, 1}},
        {"TryThis", Reply::TryThis, 1, true, true, false, {0}},
        {"TryInNewColumn", Reply::TryInNewColumn, 1, true, true, false, {1}},
        {"TryInNewColumn at index 0", Reply::TryInNewColumn, 0, true, false, false, {0}},
    };
    for (const auto& c : cases) {
        // Each case needs a story of its own, or the parts of the case before would be counted
        // again.
        makeStory(3, 200.0, L"ab cd");
        fWorld->fAdjusting = true;
        fHandled = 0;
        auto placed = placedTag(fTable, 0, c.fAnchor, 4);
        // A marker that shows whether an answer was taken over: a refused one must leave it alone.
        placed->mountResponse().fState = L"before";
        int calls = 0;
        // The handler refers to calls and c of this pass, so it has to be set anew for each case.
        fHandler = [&](const dtpTableMount::Request&) {
            // Later exchanges of the same placement end it.
            return ++calls == 1 ? reply(c.fReply, next, L"after") : reply(Reply::Done);
        };
        if (!c.fHandler)
            fHandler = nullptr;
        std::unique_ptr<dtpPageItemText> frame = fWorld->textItem(0);
        EXPECT_EQ(placed->callMountPlugin(frame.get(), dtpTableRef::kPlacing, false), c.fAnswer) << c.fName;
        // A case marked false makes no claim that the placement is open. It is checked only if a
        // second exchange took place, since that one was answered with Done.
        if (c.fComplete || calls > 1) {
            EXPECT_TRUE(placed->isPlaceComplete()) << c.fName;
        }
        std::vector<std::size_t> frames;
        for (const auto* part : fWorld->parts())
            frames.push_back(part->fFrame);
        EXPECT_EQ(frames, c.fFrames) << c.fName;
        if (!c.fAnswer) {
            EXPECT_EQ(placed->mountResponse().fState, L"before") << c.fName;
        }
    }
}

TEST_F(TablePlugin, ChecksOfTheAnswer)
{
    // Rows that fill the page column cannot move to a new one.
    auto placed = placedTag(fTable, 0, 1, 4);
    std::unique_ptr<dtpPageItemText> frame = fWorld->textItem(0);
    fFactory->fColumnBottoms[0] = 60.0;  // 80 points of rows in a column of 60
    fHandler = [&](const dtpTableMount::Request&) { return reply(Reply::TryInNewColumn, makeTable(2, 2), L"s"); };
    placed->callMountPlugin(frame.get(), dtpTableRef::kPlacing, false);
    // The state the plug-in sent, "s", is replaced by the reason for the refusal, and the
    // placement ends instead of moving the part.
    EXPECT_EQ(placed->mountResponse().fState, L"Server asked for next but table is full page height");
    EXPECT_TRUE(placed->isPlaceComplete());
    EXPECT_EQ(fPlatform.alertsWith(L"0xa7a00kTOVATableRetryNextFullPage"), 1);

    // A reply to place a table without rows.
    placed = placedTag(fTable, 0, 1, 4);
    fHandler = [&](const dtpTableMount::Request&) { return reply(Reply::ContinueWithThis, dtpTable(), L"s"); };
    placed->callMountPlugin(frame.get(), dtpTableRef::kPlacing, false);
    EXPECT_EQ(placed->mountResponse().fState, L"Invalid table supplied from server");
    EXPECT_TRUE(placed->isPlaceComplete());
}

TEST_F(TablePlugin, ColumnWidthsResetRestoresTheMeasuredWidths)
{
    auto placed = placedTag(fTable, 0, 1, 4);
    std::unique_ptr<dtpPageItemText> frame = fWorld->textItem(0);
    dtpTable wider = makeTable(2, 2, 90.0);
    wider.fUseScriptMountPlugin = 1;
    int calls = 0;
    fHandler = [&](const dtpTableMount::Request&) {
        // The widths reset is asked for through the state text; the answer's own columns are 90
        // wide.
        return ++calls == 1 ? reply(Reply::ContinueWithThis, wider, L"calcColumnWidthsReset") : reply(Reply::Done);
    };
    placed->callMountPlugin(frame.get(), dtpTableRef::kPlacing, false);
    ASSERT_EQ(fWorld->parts().size(), 2u);
    // The new part has the 50-point columns measured for the first table, not the 90 of the
    // answer.
    EXPECT_EQ(fWorld->parts()[1]->fColumns, std::vector<double>({50.0, 50.0}));
    ASSERT_FALSE(fRequests.empty());
    // Each width in millimetres, then its follower zeros.
    EXPECT_EQ(fRequests[0].fColWidths.size(), 2u);
    EXPECT_NEAR(fRequests[0].fColWidths[0], 50.0 * 25.4 / 72.0, 1e-9);
}

TEST_F(TablePlugin, TheFiftiethNestedExchangeIsIgnored)
{
    // Each answer mounts one row whose placement asks the plug-in again.
    dtpTable one = makeTable(1, 2);
    one.fUseScriptMountPlugin = 1;
    fTable = one;
    auto placed = placedTag(fTable, 0, 1, 1);
    std::unique_ptr<dtpPageItemText> frame = fWorld->textItem(0);
    // This handler never ends the placement, so the nesting limit alone stops it.
    fHandler = [&](const dtpTableMount::Request&) { return reply(Reply::ContinueWithThis, one, L"again"); };
    EXPECT_TRUE(placed->callMountPlugin(frame.get(), dtpTableRef::kPlacing, false));
    // The fiftieth request still reaches the handler; only its answer is dropped. Exchanges 1 to
    // 49 each add a part, which makes 50 with the first.
    EXPECT_EQ(fHandled, 50);
    EXPECT_EQ(fWorld->parts().size(), 50u);  // the first and one for each of 49 exchanges
    const std::string log = outLog();
    EXPECT_EQ(servertest::ServerTest::occurrences(log, "Call count passed 50 - ignoring"), 1) << log.size();

    // The counter is back at 0: the next exchange acts.
    fHandler = [&](const dtpTableMount::Request&) { return reply(Reply::Done); };
    EXPECT_TRUE(placed->callMountPlugin(frame.get(), dtpTableRef::kPlacing, false));
    EXPECT_TRUE(placed->isPlaceComplete());
}

class TableAnswers : public TableTest {};

TEST_F(TableAnswers, APlacedPartAsksWithItsRows)
{
    makeStory(1, 100.0, L"ab");
    const dtpTable table = tallRows(5, 30.0);
    fRetrieval.fTable = table;
    dtpTableRef tag(tagElement(), nullptr);
    const std::uint32_t uid = fWorld->insertPart(0, table, tag, 1, 2);
    // The extra row's height and the ER attribute go together; removing both leaves a part of two
    // plain rows.
    fWorld->fParts[uid].fRows.pop_back();  // no extra row
    fWorld->fParts[uid].fTag.removeAttribute(L"ER");
    fWorld->fNumRows = 5;
    dtpTagPageItem part = tagTableModel().createPageItem(fModel.identity(uid));
    fRetrieval.fPlugin = [&](const dtpTableMount::Request&) { return reply(Reply::ContinueWithThis, table, L"x"); };

    dtpTable answer;
    tag.processMountedTableWithDefaults(answer, part.get(), false);
    ASSERT_EQ(fRetrieval.fRequests.size(), 1u);
    const double row = 30.0 * 25.4 / 72.0;
    // The two rows in the part report about 10.583 mm each and the other three of the five report
    // 0. The vectors are compared exactly, so the expected value is computed as a whole and not
    // typed in rounded.
    EXPECT_EQ(fRetrieval.fRequests[0].fRowHeights, std::vector<double>({row, row, 0.0, 0.0, 0.0}));
    EXPECT_EQ(answer.fRows.size(), 5u);  // cut to the rows asked about
    EXPECT_EQ(answer.fColumns.size(), 2u);

    // With fit-to-rows a frame shorter than its rows reports the rows.
    fWorld->fParts[uid].fRows = {60.0, 60.0};
    // The last argument turns on fit-to-rows: two rows of 60 make 120 points, about 42.333 mm,
    // more than the frame's 100 points.
    tag.processMountedTableWithDefaults(answer, part.get(), true);
    EXPECT_NEAR(fRetrieval.fRequests[1].fFrameHeight, 120.0 * 25.4 / 72.0, 1e-9);

    // TryThis: the first answer's table, though the plug-in is asked twice.
    int calls = 0;
    fRetrieval.fPlugin = [&](const dtpTableMount::Request&) {
        return ++calls == 1 ? reply(Reply::TryThis, makeTable(2, 2), L"t") : reply(Reply::ContinueWithThis, table);
    };
    tag.processMountedTableWithDefaults(answer, part.get(), false);
    EXPECT_EQ(calls, 2);
    // The second reply offers five rows, so two rows show that the first table was kept.
    EXPECT_EQ(answer.fRows.size(), 2u);
    // The second question carries the state of the first answer.
    EXPECT_EQ(fRetrieval.fRequests.back().fState, L"t");

    // Replies that place nothing here.
    for (std::int32_t nothing : std::vector<std::int32_t>{Reply::TryInNewColumn, Reply::Error, Reply::Restart, 17}) {
        fRetrieval.fPlugin = [&](const dtpTableMount::Request&) { return reply(nothing, table); };
        // The answer still holds two rows from the check above when the loop starts, so an empty
        // result also shows that old rows are cleared.
        tag.processMountedTableWithDefaults(answer, part.get(), false);
        EXPECT_TRUE(answer.fRows.empty()) << nothing;
    }
    // Without a part there is nothing to ask about, and the result is a table without rows.
    EXPECT_TRUE(tag.processMountedTableWithDefaults(answer, nullptr, false).fRows.empty());
}

TEST_F(TableAnswers, AReplacementThatNeverCompletesStops)
{
    startLog(rule("quillon", "error") + rule("dtpTableRef", "error"));
    makeStory(1, 200.0, L"ab");
    fRetrieval.fTable = makeTable(2, 2);
    // The plug-in keeps asking for a column that is not there.
    fRetrieval.fPlugin = [&](const dtpTableMount::Request&) { return reply(Reply::TryInNewColumn, makeTable(2, 2)); };
    dtpTableRef tag(tagElement(), nullptr);
    std::unique_ptr<dtpPageItemText> item = fWorld->textItem(0);
    dtpTable table = fRetrieval.fTable;
    tag.replaceTablePresentation(item.get(), false, table);
    EXPECT_FALSE(tag.isPlaceComplete());
    // The failure is logged once for the whole replacement, not once per try.
    EXPECT_EQ(servertest::ServerTest::occurrences(outLog(), "Replace Table Presentation failed to complete."), 1);
}
