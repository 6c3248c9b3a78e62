/*
 * Checks how a command sequence object brackets document edits in the host: when its work is kept,
 * rolled back or undone as one step. The fixture gives each test a new document; the tests add
 * frames to page 0 and read the outcome mainly from the number of page items and from the host's
 * sequence depth, which shows whether a sequence is still open. The inner blocks matter: what
 * follows a closing brace runs after the sequence's destructor.
 */
#include "IndesignTestSupport.h"

#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "logic/indesign/document/inTOVABaseCommandSequence.h"
#include "logic/model/dtpTOVACommandSequence.h"
#include "logic/server/dtpPerformance.h"

namespace indesigntest {
namespace {

using host::UID;
using host::UIDRef;

class CommandSequences : public HostBindingTest {
protected:
    // Timing records are reached through static calls and so outlive a test. They are cleared on
    // both sides because the timing test expects to find exactly one.
    void SetUp() override {
        HostBindingTest::SetUp();
        dtpPerformance::resetForTesting();
        db = host::DocumentBuilder().Build();
        ASSERT_NE(db, nullptr);
    }
    void TearDown() override {
        dtpPerformance::resetForTesting();
        HostBindingTest::TearDown();
    }
    std::size_t items() const { return host::LayoutUtils::AllPageItems(db).size(); }
    // Frames are 20 wide and the tests step x by 40, so no two overlap.
    UID add(double x) { return host::AddFrame(db, 0, {x, 10, x + 20, 30}); }

    host::IDataBase* db = nullptr;
};

TEST_F(CommandSequences, AnAbortableSequenceWithoutEndLeavesTheDocumentAsItWas) {
    add(0);
    {
        std::unique_ptr<dtpTOVACommandSequence> sequence = createCommandSequence("Drop", true);
        ASSERT_NE(sequence, nullptr);
        add(40);
        add(80);
        // One item from before the sequence and two inside it; leaving the block without end()
        // must take back just those two.
        EXPECT_EQ(items(), 3u);
    }
    EXPECT_EQ(items(), 1u);
    EXPECT_EQ(host::CmdUtils::SequenceDepth(), 0);
}

TEST_F(CommandSequences, EndingTwiceEndsOnceAndMakesOneUndoStep) {
    // Without this, a step left from building the document could satisfy or spoil the CanUndo
    // checks below.
    host::CmdUtils::ClearUndoHistory(db);
    {
        inTOVACommandSequence sequence(host::PMString("Drop items"), true);
        add(0);
        add(40);
        sequence.end();
        // The depth must still be 0 after this second call, so it may not close a level that is no
        // longer open.
        sequence.end();
        EXPECT_EQ(host::CmdUtils::SequenceDepth(), 0);
    }
    EXPECT_EQ(items(), 2u);
    ASSERT_TRUE(host::CmdUtils::CanUndo(db));
    EXPECT_EQ(host::CmdUtils::UndoName(db).GetUTF8String(), "Drop items");
    ASSERT_TRUE(host::CmdUtils::Undo(db));
    EXPECT_EQ(items(), 0u);
    EXPECT_FALSE(host::CmdUtils::CanUndo(db));
}

TEST_F(CommandSequences, APlainSequenceKeepsItsWorkAndSetsNoMarks) {
    {
        inTOVABaseCommandSequence sequence(host::PMString("Plain"), false);
        add(0);
        // A sequence that is not abortable answers -1 and stores nothing, so the rollback to mark
        // 0 below finds no mark and both frames survive.
        EXPECT_EQ(sequence.setMark(), -1);
        EXPECT_EQ(sequence.markCount(), 0u);
        add(40);
        sequence.rollBackToMark(0);
        sequence.end();  // does nothing: the sequence ends with the object
        EXPECT_EQ(host::CmdUtils::SequenceDepth(), 1);
    }
    EXPECT_EQ(host::CmdUtils::SequenceDepth(), 0);
    EXPECT_EQ(items(), 2u);
}

TEST_F(CommandSequences, RollingBackToAMarkKeepsEveryMark) {
    inTOVABaseCommandSequence sequence(host::PMString("Marks"), true);
    EXPECT_EQ(sequence.setMark(), 0);
    add(0);
    EXPECT_EQ(sequence.setMark(), 1);
    add(40);
    EXPECT_EQ(sequence.setMark(), 2);
    add(80);
    EXPECT_EQ(items(), 3u);

    // Mark 1 was set after the first frame, so the frames at 40 and 80 go and one item stays. Mark
    // 2 is kept as well, which is why the next mark is 3 and not 2.
    sequence.rollBackToMark(1);
    EXPECT_EQ(items(), 1u);
    EXPECT_EQ(sequence.markCount(), 3u);
    EXPECT_EQ(sequence.setMark(), 3);
    add(120);
    add(160);
    sequence.rollBackToMark(1);  // the same mark serves again
    EXPECT_EQ(items(), 1u);
    sequence.rollBackToMark(99);  // beyond the marks: nothing
    EXPECT_EQ(items(), 1u);
    sequence.end();
    EXPECT_EQ(items(), 1u);
}

TEST_F(CommandSequences, TheTimingRecordClosesBeforeTheHostSequence) {
    static std::uint64_t now = 0;
    // Each reading moves the clock by 10, so a start and an end reading always differ and the
    // duration is above 0. A static variable can be used here without a capture.
    dtpPerformance::setClock([] { return now += 10; });
    {
        inTOVACommandSequence sequence(host::PMString("Timed"), true);
        add(0);
        sequence.end();
    }
    dtpPerformance::setClock(nullptr);
    const auto& records = dtpPerformance::getRecords();
    ASSERT_EQ(records.size(), 1u);
    const dtpPerformance::Record& record = records.begin()->second;
    EXPECT_EQ(record.fName, L"Timed");
    EXPECT_EQ(record.fCategory, dtpPerformance::kFunctionState);
    EXPECT_GT(record.fDuration, 0u);
}

TEST_F(CommandSequences, AHostThatRefusesASequenceLeavesANeutralObject) {
    for (bool abortable : {true, false}) {
        SCOPED_TRACE(abortable);
        // Each kind of sequence opens with its own host call; the fault strikes that call once.
        host::ScopedFault fault(abortable ? "BeginAbortableCmdSeq" : "BeginCommandSequence", host::kFailure, 1);
        inTOVABaseCommandSequence sequence(host::PMString("Refused"), abortable);
        EXPECT_EQ(sequence.setMark(), -1);
        sequence.rollBackToMark(0);
        sequence.end();
        EXPECT_EQ(host::CmdUtils::SequenceDepth(), 0);
    }
    const std::string log = outLog();
    EXPECT_EQ(occurrences(log, "fAbortSequence"), 1) << log;
    EXPECT_EQ(occurrences(log, "fSequence"), 1) << log;
}

}  // namespace
}  // namespace indesigntest
