#include "HostFixture.h"

namespace hosttest {
namespace {

class Commands : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        fDB = DocumentBuilder().Spreads({1, 2}).Build();
        ASSERT_NE(fDB, nullptr);
        fFrame = AddFrame(fDB, 0, {10, 10, 110, 60});
        CmdUtils::ClearUndoHistory(fDB);
    }
    std::vector<std::uint8_t> Bytes() const { return DocUtils::DocumentBytes(fDB); }
    PMRect Bounds(UID item) const { return Geometry::GetBoundsInPasteboard(UIDRef(fDB, item)); }

    IDataBase* fDB = nullptr;
    UID fFrame;
};

TEST_F(Commands, AbortRestoresTheStartExactly) {
    const auto start = Bytes();
    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    ASSERT_NE(seq, nullptr);
    EXPECT_EQ(LayoutCmds::MoveItems(UIDList(fDB, {fFrame}), 5, 7), kSuccess);
    const UID other = AddFrame(fDB, 1, {0, 0, 50, 50});
    EXPECT_EQ(SetTestData(UIDList(fDB, {fFrame, other}), "placed"), kSuccess);
    EXPECT_EQ(LayoutCmds::DeleteItems(UIDList(fDB, {fFrame})), kSuccess);
    EXPECT_EQ(LayoutCmds::NewLayer(fDB, {}), kSuccess);
    EXPECT_NE(Bytes(), start);
    CmdUtils::AbortCommandSequence(seq);
    EXPECT_EQ(Bytes(), start);
    EXPECT_TRUE(fDB->Exists(fFrame));
    EXPECT_FALSE(fDB->Exists(other));
    EXPECT_FALSE(CmdUtils::CanUndo(fDB));
}

TEST_F(Commands, RollBackToAMarkRestoresTheStateAtTheMark) {
    ScopedSequence seq(PMString("marks"));
    EXPECT_EQ(LayoutCmds::MoveItems(UIDList(fDB, {fFrame}), 10, 0), kSuccess);
    const auto atMark = Bytes();
    const PMRect boundsAtMark = Bounds(fFrame);
    SequenceMark mark = seq.SetMark();
    ASSERT_TRUE(mark);
    EXPECT_EQ(LayoutCmds::MoveItems(UIDList(fDB, {fFrame}), 10, 0), kSuccess);
    EXPECT_EQ(SetTestData(UIDList(fDB, {fFrame}), "after mark"), kSuccess);
    AddFrame(fDB, 0, {0, 0, 5, 5});
    seq.RollBack(mark);
    EXPECT_EQ(Bytes(), atMark);
    EXPECT_EQ(Bounds(fFrame), boundsAtMark);
    // The same mark serves again, after more work.
    EXPECT_EQ(LayoutCmds::MoveItems(UIDList(fDB, {fFrame}), 0, 33), kSuccess);
    seq.RollBack(mark);
    EXPECT_EQ(Bytes(), atMark);
    EXPECT_EQ(seq.End(), kSuccess);
    // The whole sequence is one undo step back to the start.
    ASSERT_TRUE(CmdUtils::Undo(fDB));
    EXPECT_EQ(Bounds(fFrame).left + 10, boundsAtMark.left);
}

TEST_F(Commands, MarksAreOnlyForTheOpenAbortableSequence) {
    ICommandSequence* plain = CmdUtils::BeginCommandSequence();
    EXPECT_EQ(CmdUtils::SetSequenceMark(plain), nullptr);
    EXPECT_EQ(LayoutCmds::MoveItems(UIDList(fDB, {fFrame}), 1, 1), kSuccess);
    // Aborting a plain sequence keeps its work, as ending it would.
    CmdUtils::AbortCommandSequence(plain);
    EXPECT_TRUE(CmdUtils::CanUndo(fDB));

    IAbortableCmdSeq* outer = CmdUtils::BeginAbortableCmdSeq();
    IAbortableCmdSeq* inner = CmdUtils::BeginAbortableCmdSeq();
    EXPECT_EQ(CmdUtils::SetSequenceMark(outer), nullptr);  // not the innermost
    SequenceMark first = CmdUtils::SetSequenceMark(inner);
    LayoutCmds::MoveItems(UIDList(fDB, {fFrame}), 1, 0);
    SequenceMark second = CmdUtils::SetSequenceMark(inner);
    LayoutCmds::MoveItems(UIDList(fDB, {fFrame}), 1, 0);
    CmdUtils::RollBackCommandSequence(inner, first);
    const auto afterFirst = Bytes();
    // A mark set after the one rolled back to no longer leads anywhere.
    CmdUtils::RollBackCommandSequence(inner, second);
    EXPECT_EQ(Bytes(), afterFirst);
    CmdUtils::EndCommandSequence(inner);
    CmdUtils::EndCommandSequence(outer);
}

TEST_F(Commands, InnerAbortUndoesOnlyTheInnerSequence) {
    const auto start = Bytes();
    IAbortableCmdSeq* outer = CmdUtils::BeginAbortableCmdSeq();
    outer->SetName(PMString("outer"));
    EXPECT_EQ(SetTestData(UIDList(fDB, {fFrame}), "outer"), kSuccess);
    const auto afterOuterWork = Bytes();
    IAbortableCmdSeq* inner = CmdUtils::BeginAbortableCmdSeq();
    EXPECT_EQ(SetTestData(UIDList(fDB, {fFrame}), "inner"), kSuccess);
    EXPECT_EQ(LayoutCmds::MoveItems(UIDList(fDB, {fFrame}), 3, 3), kSuccess);
    CmdUtils::AbortCommandSequence(inner);
    EXPECT_EQ(Bytes(), afterOuterWork);
    EXPECT_EQ(TestData(UIDRef(fDB, fFrame)), "outer");
    CmdUtils::EndCommandSequence(outer);
    EXPECT_EQ(CmdUtils::UndoName(fDB).GetUTF8String(), "outer");
    ASSERT_TRUE(CmdUtils::Undo(fDB));
    EXPECT_EQ(Bytes(), start);
    ASSERT_TRUE(CmdUtils::Redo(fDB));
    EXPECT_EQ(Bytes(), afterOuterWork);
}

TEST_F(Commands, AFailingCommandChangesNothingAndReportsItsError) {
    const UID locked = AddFrame(fDB, 0, {200, 200, 250, 250});
    ASSERT_EQ(LayoutCmds::LockPosition(UIDList(fDB, {locked}), true), kSuccess);
    ScopedSequence seq(PMString("work"));
    ASSERT_EQ(SetTestData(UIDList(fDB, {fFrame}), "kept"), kSuccess);
    const auto before = Bytes();
    // Two items, the second locked: neither is deleted.
    EXPECT_EQ(LayoutCmds::DeleteItems(UIDList(fDB, {fFrame, locked})), kLockedError);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kLockedError);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorString().GetUTF8String(), "the page item is locked");
    EXPECT_EQ(Bytes(), before);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    // A plug-in command failing half-way is rolled back too.
    EXPECT_EQ(SetTestData(UIDList(fDB, {fFrame, SpreadRef(fDB, 0).GetUID()}), "half"), kFailure);
    EXPECT_EQ(TestData(UIDRef(fDB, fFrame)), "kept");
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(seq.End(), kSuccess);
}

TEST_F(Commands, UndoAndRedoWholeSequencesAndANewStepDropsRedo) {
    const auto start = Bytes();
    {
        ScopedSequence seq(PMString("two moves"));
        LayoutCmds::MoveItems(UIDList(fDB, {fFrame}), 1, 0);
        LayoutCmds::MoveItems(UIDList(fDB, {fFrame}), 1, 0);
        seq.End();
    }
    const auto moved = Bytes();
    LayoutCmds::MoveItems(UIDList(fDB, {fFrame}), 0, 9);  // its own step
    ASSERT_TRUE(CmdUtils::Undo(fDB));
    EXPECT_EQ(Bytes(), moved);
    ASSERT_TRUE(CmdUtils::Undo(fDB));
    EXPECT_EQ(Bytes(), start);
    EXPECT_FALSE(CmdUtils::Undo(fDB));
    ASSERT_TRUE(CmdUtils::Redo(fDB));
    EXPECT_EQ(Bytes(), moved);
    SetTestData(UIDList(fDB, {fFrame}), "new step");
    EXPECT_FALSE(CmdUtils::CanRedo(fDB));
    // No undo while a sequence is open.
    IAbortableCmdSeq* open = CmdUtils::BeginAbortableCmdSeq();
    EXPECT_FALSE(CmdUtils::Undo(fDB));
    CmdUtils::AbortCommandSequence(open);
}

TEST_F(Commands, ScheduledCommandsRunAtTheFlushInOrder) {
    for (const char* value : {"first", "second"}) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetTestDataCmdBoss));
        InterfacePtr<ITestData>(cmd.get(), ITestData::kDefaultIID)->Set(value);
        cmd->SetItemList(UIDList(fDB, {fFrame}));
        CmdUtils::ScheduleCommand(cmd.get(), 1);
    }
    EXPECT_EQ(TestData(UIDRef(fDB, fFrame)), "");
    EXPECT_EQ(CmdUtils::ProcessScheduledCmds(2), kSuccess);  // below that priority: kept
    EXPECT_EQ(CmdUtils::ScheduledCount(), 2);
    EXPECT_EQ(CmdUtils::ProcessScheduledCmds(0), kSuccess);
    EXPECT_EQ(CmdUtils::ScheduledCount(), 0);
    EXPECT_EQ(TestData(UIDRef(fDB, fFrame)), "second");
}

TEST_F(Commands, BeginningASequenceCanBeMadeToFail) {
    ScopedFault fault("BeginAbortableCmdSeq");
    EXPECT_EQ(CmdUtils::BeginAbortableCmdSeq(), nullptr);
    ScopedSequence seq(PMString("none"));  // works without a host sequence
    EXPECT_EQ(seq.End(), kFailure);
    EXPECT_EQ(CmdUtils::SequenceDepth(), 0);
}

}  // namespace
}  // namespace hosttest

namespace hosttest {
namespace {

TEST_F(Commands, ANewSessionStartsWithoutOpenSequencesOrQueuedCommands) {
    CmdUtils::BeginAbortableCmdSeq();  // left open, as a failed operation might
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetTestDataCmdBoss));
    CmdUtils::ScheduleCommand(cmd.get());
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    Session::Start();
    EXPECT_EQ(CmdUtils::SequenceDepth(), 0);
    EXPECT_EQ(CmdUtils::ScheduledCount(), 0);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
}

}  // namespace
}  // namespace hosttest
