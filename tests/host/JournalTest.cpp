// The journal keeps what each command changes, down to single
// implementations of an object: a sequence mixing changes to several
// implementations of one object, objects made and deleted inside it, copies,
// text edits, a failing command, a roll-back to a mark and nested sequences
// must come back byte for byte on abort, undo and redo.
#include "HostFixture.h"

#include "host/Documents.h"
#include "host/Session.h"
#include "host/text/XML.h"
#include "host/text/TextCmds.h"
#include "host/text/TextPrivate.h"

#include <fstream>
#include <functional>
#include <iterator>

namespace hosttest {
namespace {

// A second persistent part of an object, so that one object carries two
// implementations of plug-in data besides the host's own.
class ITestNumber : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID{0xa7cb0};
    virtual std::int32_t Get() const = 0;
    virtual void Set(std::int32_t value) = 0;
};
class TestNumberImpl : public CPMUnknown<ITestNumber> {
public:
    using CPMUnknown::CPMUnknown;
    std::int32_t Get() const override { return fValue; }
    void Set(std::int32_t value) override {
        if (value == fValue) return;
        PreDirty();
        fValue = value;
    }
    void ReadWrite(IPMStream& s, ImplementationID) override { s.XferInt32(fValue); }

private:
    std::int32_t fValue = 0;
};
CREATE_PERSIST_PMINTERFACE(TestNumberImpl, 0xa7cb1);

// Sets the number on every item; fails on an item without one, after
// changing those before it.
constexpr ClassID kSetTestNumberCmdBoss{0xa7cb2};
class SetTestNumberCmd : public Command {
public:
    using Command::Command;
    void Do() override {
        InterfacePtr<ITestNumber> data(this, ITestNumber::kDefaultIID);
        for (int i = 0; i < fItemList.Length(); ++i) {
            InterfacePtr<ITestNumber> target(fItemList.GetRef(i), ITestNumber::kDefaultIID);
            if (!target) {
                ErrorUtils::PMSetGlobalErrorCode(kFailure);
                return;
            }
            target->Set(data->Get());
        }
    }
};
CREATE_PMINTERFACE(SetTestNumberCmd, 0xa7cb3);
const BossRegistration sSetNumberCmd{kSetTestNumberCmdBoss,
                                     "kSetTestNumberCmdBoss",
                                     ClassID(),
                                     {{kCommandIID, ImplementationID(0xa7cb3)},
                                      {ITestNumber::kDefaultIID, ImplementationID(0xa7cb1)}}};
const AddInRegistration sNumberOnItems{kPageItemBoss, ITestNumber::kDefaultIID, ImplementationID(0xa7cb1)};

// An object derived from others (kept outside the file), with both parts.
constexpr ClassID kDerivedTestBoss{0xa7cb4};
const BossRegistration sDerived{kDerivedTestBoss,
                                "kDerivedTestBoss",
                                ClassID(),
                                {{ITestData::kDefaultIID, ImplementationID(0xa7c02)},
                                 {ITestNumber::kDefaultIID, ImplementationID(0xa7cb1)}}};

ErrorCode SetTestNumber(const UIDList& items, std::int32_t value) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetTestNumberCmdBoss));
    if (!cmd) return kFailure;
    InterfacePtr<ITestNumber>(cmd.get(), ITestNumber::kDefaultIID)->Set(value);
    cmd->SetItemList(items);
    return CmdUtils::ProcessCommand(cmd.get());
}

using Bytes = std::vector<std::uint8_t>;

class Journal : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        fDB = DocumentBuilder().Spreads({1, 2}).Build();
        ASSERT_NE(fDB, nullptr);
        fFrame = AddFrame(fDB, 0, {10, 10, 110, 60});
        fOther = AddFrame(fDB, 1, {20, 20, 80, 80});
        fText = AddTextFrame(fDB, 2, {0, 0, 200, 100});
        ASSERT_TRUE(fFrame.IsValid() && fOther.IsValid() && fText.IsValid());
        fStory = StoryOf(fDB, fText);
        ASSERT_TRUE(SetStoryText(fStory, u"first words"));
        fDerived = fDB->NewDerivedObject(kDerivedTestBoss);
        ASSERT_TRUE(fDerived.IsValid());
        // Elements from before: the first change to each in a sequence is
        // journaled as that change, not as a copy of the element.
        fElements.reset(QueryUtils<IXMLElementCommands>());
        fAttributes.reset(QueryUtils<IXMLAttributeCommands>());
        InterfacePtr<IXMLUtils> xml(QueryUtils<IXMLUtils>());
        ASSERT_TRUE(fElements && fAttributes && xml);
        fRoot = xml->GetRootElement(fDB);
        UID tag;
        ASSERT_EQ(fElements->CreateTag(xml->GetTagList(fDB), WideString(L"Item"), kInvalidUID, &tag), kSuccess);
        ASSERT_EQ(fElements->CreateElement(tag, UIDRef(fDB, fFrame), fRoot, -1, &fE1), kSuccess);
        ASSERT_EQ(fElements->CreateElement(tag, UIDRef::gNull, fRoot, -1, &fE2), kSuccess);
        ASSERT_EQ(fElements->CreateElement(tag, UIDRef::gNull, fE2, -1, &fE3), kSuccess);
        ASSERT_EQ(fAttributes->CreateAttribute(fE1, WideString(L"first"), WideString(L"1")), kSuccess);
        ASSERT_EQ(fAttributes->CreateAttribute(fE1, WideString(L"second"), WideString(L"2")), kSuccess);
        CmdUtils::ClearUndoHistory(fDB);
        fDB->SetModified(false);
    }
    void TearDown() override {
        fElements.reset();
        fAttributes.reset();
        if (fDB) fDB->DeleteDerivedObject(fDerived);
        HostTest::TearDown();
    }
    // The saved document and the derived object, which the file leaves out.
    std::pair<Bytes, Bytes> State() const { return {DocUtils::DocumentBytes(fDB), fDB->Snapshot(fDerived)}; }

    // Everything of the mixed sequence, inside an open sequence. Ends with
    // `made` among the items made in it and kept.
    void Work(UID& made) {
        auto ok = [](ErrorCode e) { ASSERT_EQ(e, kSuccess); };
        // Several implementations of one object, in one command and in several.
        ok(SetTestData(UIDList(fDB, {fFrame}), "one"));
        ok(LayoutCmds::MoveItems(UIDList(fDB, {fFrame}), 5, 7));
        ok(SetTestNumber(UIDList(fDB, {fFrame, fOther}), 3));
        ok(SetTestData(UIDList(fDB, {fFrame}), "two"));
        ok(LayoutCmds::LockPosition(UIDList(fDB, {fFrame}), true));
        // The derived object, both its parts.
        ok(SetTestData(UIDList(fDB, {fDerived}), "derived"));
        ok(SetTestNumber(UIDList(fDB, {fDerived}), 11));
        // Made here, then changed by later commands.
        made = AddFrame(fDB, 0, {200, 200, 260, 240});
        ASSERT_TRUE(made.IsValid());
        ok(SetTestData(UIDList(fDB, {made}), "made"));
        ok(LayoutCmds::MoveItems(UIDList(fDB, {made}), 1, 1));
        ok(SetTestNumber(UIDList(fDB, {made}), 4));
        // Made, changed and deleted here.
        const UID gone = AddFrame(fDB, 1, {5, 5, 15, 15});
        ok(SetTestData(UIDList(fDB, {gone}), "gone"));
        ok(LayoutCmds::DeleteItems(UIDList(fDB, {gone})));
        // An object from before, changed in two parts and then deleted.
        ok(SetTestData(UIDList(fDB, {fOther}), "other"));
        ok(LayoutCmds::MoveItems(UIDList(fDB, {fOther}), -3, 2));
        ok(LayoutCmds::DeleteItems(UIDList(fDB, {fOther})));
        // Copies of a changed object and of one made here.
        UIDList copies;
        CopyItemsSpec copy;
        copy.offset = {30, 30};
        ok(LayoutCmds::CopyItems(UIDList(fDB, {fFrame, made}), copy, &copies));
        ASSERT_EQ(copies.Length(), 2);
        ok(SetTestNumber(UIDList(fDB, {copies[0]}), 9));
        // Text edits beside whole states of the story's object.
        ok(TextCmds::InsertText(fStory, 0, u"new "));
        ok(SetTestData(UIDList(fDB, {fText}), "text frame"));
        ok(TextCmds::InsertText(fStory, 2, u"xy"));
        // Elements moved between parents, within one and to a place past
        // the end, their attributes set and deleted, each in its own command;
        // one made here and moved too.
        ok(fElements->MoveElement(fE1, fE2, 0));
        ok(fAttributes->CreateAttribute(fE1, WideString(L"third"), WideString(L"3")));
        ok(fElements->MoveElement(fE3, fRoot, 0));
        ok(fAttributes->DeleteAttribute(fE1, WideString(L"first")));
        ok(fElements->MoveElement(fE1, fE2, 9));
        ok(fAttributes->SetAttributeValue(fE1, WideString(L"second"), WideString(L"two")));
        XMLReference e4;
        ok(fElements->CreateElement(InterfacePtr<IIDXMLElement>(fE1.Instantiate())->GetTagUID(), UIDRef::gNull, fE2, 0,
                                    &e4));
        ok(fElements->MoveElement(e4, fE3, -1));
        ok(fElements->MoveElement(fE2, fE3, 0));
        // A command failing half-way, on an object changed before it and on
        // one made here: both keep what they had.
        const std::string frameData = TestData(UIDRef(fDB, fFrame));
        EXPECT_EQ(SetTestNumber(UIDList(fDB, {made, fFrame, fStory.GetUID()}), 99), kFailure);
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        EXPECT_EQ(InterfacePtr<ITestNumber>(UIDRef(fDB, made))->Get(), 4);
        EXPECT_EQ(InterfacePtr<ITestNumber>(UIDRef(fDB, fFrame))->Get(), 3);
        EXPECT_EQ(TestData(UIDRef(fDB, fFrame)), frameData);
        // A nested sequence aborted, one ended.
        {
            const auto before = State();
            IAbortableCmdSeq* inner = CmdUtils::BeginAbortableCmdSeq();
            ok(SetTestData(UIDList(fDB, {fFrame, made, fDerived}), "inner"));
            ok(LayoutCmds::MoveItems(UIDList(fDB, {made}), 2, 0));
            ok(LayoutCmds::DeleteItems(UIDList(fDB, {copies[1]})));
            ok(TextCmds::InsertText(fStory, 0, u"inner "));
            ok(fElements->MoveElement(fE1, fRoot, 1));
            ok(fAttributes->SetAttributeValue(fE1, WideString(L"third"), WideString(L"inner")));
            ok(fElements->MoveElement(fE2, fRoot, -1));
            CmdUtils::AbortCommandSequence(inner);
            EXPECT_EQ(State(), before);
            EXPECT_TRUE(fDB->Exists(copies[1]));
            IAbortableCmdSeq* kept = CmdUtils::BeginAbortableCmdSeq();
            ok(SetTestNumber(UIDList(fDB, {made, copies[1]}), 5));
            ok(SetTestData(UIDList(fDB, {made}), "kept"));
            ASSERT_EQ(CmdUtils::EndCommandSequence(kept), kSuccess);
        }
    }

    IDataBase* fDB = nullptr;
    UID fFrame, fOther, fText, fDerived;
    UIDRef fStory;
    InterfacePtr<IXMLElementCommands> fElements;
    InterfacePtr<IXMLAttributeCommands> fAttributes;
    XMLReference fRoot, fE1, fE2, fE3;
};

TEST_F(Journal, AMixedSequenceAbortsToItsStartByteForByte) {
    const auto start = State();
    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    ASSERT_NE(seq, nullptr);
    UID made;
    Work(made);
    EXPECT_NE(State(), start);
    CmdUtils::AbortCommandSequence(seq);
    EXPECT_EQ(State(), start);
    EXPECT_FALSE(fDB->Exists(made));
    EXPECT_TRUE(fDB->Exists(fOther));
    EXPECT_EQ(TestData(UIDRef(fDB, fDerived)), "");
    EXPECT_FALSE(fDB->IsModified());  // back where nothing had changed
    EXPECT_FALSE(CmdUtils::CanUndo(fDB));
}

TEST_F(Journal, AMixedSequenceUndoesAndRedoesByteForByte) {
    const auto start = State();
    {
        ScopedSequence seq(PMString("mixed"));
        UID made;
        Work(made);
        ASSERT_EQ(seq.End(), kSuccess);
    }
    const auto end = State();
    ASSERT_NE(end, start);
    // Twice over: an undone step redone must undo again as well.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(CmdUtils::Undo(fDB));
        EXPECT_EQ(State(), start) << "undo, round " << round;
        EXPECT_FALSE(CmdUtils::CanUndo(fDB));
        ASSERT_TRUE(CmdUtils::Redo(fDB));
        EXPECT_EQ(State(), end) << "redo, round " << round;
    }
    // What a save writes to its file after undo and redo.
    ASSERT_EQ(DocUtils::SaveACopy(UIDRef(fDB, fDB->GetRootUID()), IDFile(Path("mixed.qdoc"))), kSuccess);
    std::ifstream in(Path("mixed.qdoc"), std::ios::binary);
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), end.first);
}

TEST_F(Journal, RollingBackToAMarkRestoresTheStateAtTheMarkAndTheRestUndoes) {
    const auto start = State();
    ScopedSequence seq(PMString("marked"));
    ASSERT_EQ(SetTestData(UIDList(fDB, {fFrame}), "before mark"), kSuccess);
    const UID early = AddFrame(fDB, 0, {300, 300, 320, 320});
    ASSERT_EQ(SetTestNumber(UIDList(fDB, {fFrame, early}), 1), kSuccess);
    const auto atMark = State();
    SequenceMark mark = seq.SetMark();
    ASSERT_TRUE(mark);
    UID made;
    Work(made);
    ASSERT_EQ(SetTestNumber(UIDList(fDB, {early}), 2), kSuccess);
    seq.RollBack(mark);
    EXPECT_EQ(State(), atMark);
    // The same mark again after part of the work.
    ASSERT_EQ(SetTestData(UIDList(fDB, {early, fFrame, fDerived}), "again"), kSuccess);
    ASSERT_EQ(LayoutCmds::DeleteItems(UIDList(fDB, {early})), kSuccess);
    seq.RollBack(mark);
    EXPECT_EQ(State(), atMark);
    ASSERT_EQ(LayoutCmds::MoveItems(UIDList(fDB, {early}), 4, 4), kSuccess);
    ASSERT_EQ(seq.End(), kSuccess);
    const auto end = State();
    ASSERT_TRUE(CmdUtils::Undo(fDB));
    EXPECT_EQ(State(), start);
    ASSERT_TRUE(CmdUtils::Redo(fDB));
    EXPECT_EQ(State(), end);
}

// Objects made by one undo step and changed after it in another way each
// time: by a later step (a part, the whole, text edits, deletion) or outside
// any sequence, which no step records. Undone and redone, the first step
// gives back its objects exactly as it left them, and the later step its
// own end.
TEST_F(Journal, ObjectsMadeByAStepComeBackAsItLeftThemWhateverChangedThemLater) {
    auto ok = [](ErrorCode e) { ASSERT_EQ(e, kSuccess); };
    struct Case {
        const char* name;
        bool journaled;  // in a step of its own
        std::function<void(UID frame, UID story)> change;
    };
    const Case cases[] = {
        {"a part by a command", true, [&](UID f, UID) { ok(SetTestNumber(UIDList(fDB, {f}), 7)); }},
        {"the whole by commands", true,
         [&](UID f, UID) {
             ok(SetTestData(UIDList(fDB, {f}), "later"));
             ok(LayoutCmds::MoveItems(UIDList(fDB, {f}), 3, 4));
         }},
        {"text edits by commands", true,
         [&](UID, UID st) {
             ok(TextCmds::InsertText(UIDRef(fDB, st), 0, u"later "));
             ok(TextCmds::DeleteText(UIDRef(fDB, st), 2, 3));
         }},
        {"deleted by a command", true, [&](UID f, UID) { ok(LayoutCmds::DeleteItems(UIDList(fDB, {f}))); }},
        {"a part outside any sequence", false,
         [&](UID f, UID) { InterfacePtr<ITestNumber>(UIDRef(fDB, f))->Set(8); }},
        {"the whole outside any sequence", false,
         [&](UID f, UID) { InterfacePtr<ITestData>(UIDRef(fDB, f))->Set("unrecorded"); }},
        {"a text edit outside any sequence", false,
         [&](UID, UID st) {
             text::StoryImpl* story = text::StoryOf(fDB, st);
             story->Replace(0, 0, story->Extract(0, 4));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CmdUtils::ClearUndoHistory(fDB);
        const auto start = State();
        UID frame, story;
        {
            ScopedSequence made(PMString("made"));
            frame = AddFrame(fDB, 0, {200, 200, 260, 240});
            const UID text = AddTextFrame(fDB, 1, {10, 10, 110, 60});
            ASSERT_TRUE(frame.IsValid() && text.IsValid());
            story = StoryOf(fDB, text).GetUID();
            ok(SetTestData(UIDList(fDB, {frame}), "made"));
            ASSERT_TRUE(SetStoryText(UIDRef(fDB, story), u"made text"));
            ASSERT_EQ(made.End(), kSuccess);
        }
        const auto afterMade = State();
        if (c.journaled) {
            ScopedSequence later(PMString("later"));
            c.change(frame, story);
            ASSERT_EQ(later.End(), kSuccess);
        } else {
            c.change(frame, story);
        }
        const auto afterLater = State();
        ASSERT_NE(afterLater, afterMade);
        const int steps = c.journaled ? 2 : 1;
        // Twice over: states taken on the first undo serve the second.
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < steps; ++i) ASSERT_TRUE(CmdUtils::Undo(fDB));
            EXPECT_EQ(State(), start) << "round " << round;
            ASSERT_TRUE(CmdUtils::Redo(fDB));
            EXPECT_EQ(State(), afterMade) << "round " << round;
            if (c.journaled) {
                ASSERT_TRUE(CmdUtils::Redo(fDB));
                EXPECT_EQ(State(), afterLater) << "round " << round;
            }
        }
    }
}

// Hundreds of objects, each journaled in inner sequences that end or abort
// (their entries folded into the outer one or taken back one by one), then
// a roll-back to a mark: the bookkeeping of which object was kept where must
// hold at every size it grows to.
TEST_F(Journal, ManyObjectsInNestedSequencesComeBackByteForByte) {
    std::vector<UID> frames;
    {
        ScopedSequence made(PMString("made"));
        for (int i = 0; i < 300; ++i) {
            const PMReal x = 10 + (i % 20) * 12, y = 10 + (i / 20) * 12;
            frames.push_back(AddFrame(fDB, i % 3, {x, y, x + 10, y + 10}));
            ASSERT_TRUE(frames.back().IsValid());
        }
        ASSERT_EQ(made.End(), kSuccess);
    }
    CmdUtils::ClearUndoHistory(fDB);
    const auto start = State();
    ScopedSequence seq(PMString("many"));
    for (int i = 0; i < 300; ++i) {
        const bool check = i % 30 == 0;
        const auto before = check ? State() : std::pair<Bytes, Bytes>();
        IAbortableCmdSeq* inner = CmdUtils::BeginAbortableCmdSeq();
        const UID f = frames[static_cast<std::size_t>(i)];
        ASSERT_EQ(SetTestNumber(UIDList(fDB, {f}), i + 1), kSuccess);
        ASSERT_EQ(LayoutCmds::MoveItems(UIDList(fDB, {f}), 1, 0), kSuccess);
        // Objects journaled by earlier inner sequences, again.
        if (i >= 7) {
            ASSERT_EQ(SetTestData(UIDList(fDB, {frames[static_cast<std::size_t>(i - 7)]}), "again"), kSuccess);
        }
        if (i % 3 == 0) {
            CmdUtils::AbortCommandSequence(inner);
            if (check) {
                EXPECT_EQ(State(), before) << "abort at " << i;
            }
        } else {
            ASSERT_EQ(CmdUtils::EndCommandSequence(inner), kSuccess);
        }
    }
    const auto atMark = State();
    SequenceMark mark = seq.SetMark();
    ASSERT_TRUE(mark);
    for (int i = 0; i < 300; i += 2)
        ASSERT_EQ(SetTestData(UIDList(fDB, {frames[static_cast<std::size_t>(i)]}), "after mark"), kSuccess);
    ASSERT_EQ(LayoutCmds::DeleteItems(UIDList(fDB, {frames[5], frames[150]})), kSuccess);
    seq.RollBack(mark);
    EXPECT_EQ(State(), atMark);
    ASSERT_EQ(seq.End(), kSuccess);
    const auto end = State();
    ASSERT_NE(end, start);
    ASSERT_TRUE(CmdUtils::Undo(fDB));
    EXPECT_EQ(State(), start);
    ASSERT_TRUE(CmdUtils::Redo(fDB));
    EXPECT_EQ(State(), end);
}

}  // namespace
}  // namespace hosttest
