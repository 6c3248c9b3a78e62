// Text edits, styles, marking, inline items and threading inside command
// sequences: abort, roll-back to a mark and undo restore the document byte
// for byte; save and open keep all of it.
#include "TextFixture.h"

#include <functional>

namespace hosttest {
namespace {

// Two text frames, each with its own story, are changed by real commands, and snapshots taken with
// Bytes() before and after are compared. Work runs inside a ScopedSequence: End() turns it into
// one undo step, while leaving the scope without End() aborts it. Edit1 and Edit2 supply a broad
// mix of changes, and the tests run them in that order, with a mark between them where a partial
// roll-back is wanted. Other tests bring their own small edits for nesting, attributes and refused
// commands. A check that the bytes did change usually stands before the check that they came back,
// so a command that does nothing cannot pass.
class UndoTest : public TextTest {
protected:
    // ASSERT_TRUE stops the set-up when a story cannot be filled, because the fixed offsets used
    // by the edits need this text to be there.
    void SetUp() override {
        TextTest::SetUp();
        DefaultSize(10);
        fA = Frame({10, 10, 210, 110}, 2, 10);
        fB = Frame({10, 200, 210, 300});
        ASSERT_TRUE(SetStoryText(Story(fA), Words(30) + u"\u0016table\u0018" + Words(5)));
        ASSERT_TRUE(SetStoryText(Story(fB), u"second story"));
        // The set-up commands would otherwise be undo steps of their own. With the history empty,
        // the first Undo in a test reaches the test's own work.
        CmdUtils::ClearUndoHistory(fDB);
    }
    // The first half of the work: text, styles, swatches and overrides.
    void Edit1() {
        // A failed ASSERT in this helper returns from the helper alone, so the calling test still
        // goes on to its comparisons. The offsets count in the text as the earlier edits left it:
        // the insertion adds 9 characters at 5, so the deletion at 30 already works on shifted
        // text.
        const UIDRef a = Story(fA);
        ASSERT_EQ(TextCmds::InsertText(a, 5, u"inserted "), kSuccess);
        ASSERT_EQ(TextCmds::DeleteText(a, 30, 12), kSuccess);
        UID style;
        // U+E00B is a private-use character and part of the style's name.
        // SaveAndOpenKeepEverything looks the style up under exactly the same string, so the two
        // literals must change together.
        ASSERT_EQ(TextCmds::CreateStyle(fDB, StyleKind::kParagraph, PMString(WideString(std::u16string(u"Group\uE00BHead"))),
                                        {{kTextAttrPointSize, AttrValue::Number(14)}}, &style),
                  kSuccess);
        ASSERT_EQ(TextCmds::ApplyStyle(a, 0, 1, StyleKind::kParagraph, style), kSuccess);
        ASSERT_EQ(TextCmds::SetOverrides(a, 40, 20, StyleKind::kCharacter, {{kTextAttrFont, AttrValue::Text(u"Sans")}}), kSuccess);
        ASSERT_EQ(TextCmds::CreateSwatch(fDB, PMString("Red", PMString::kDontTranslateDuringCall), {0, 100, 100, 0}), kSuccess);
        ASSERT_EQ(TextCmds::InsertBreak(a, 60, BreakKind::kColumn), kSuccess);
    }
    // The second half: marking, inline items, threading.
    void Edit2() {
        const UIDRef a = Story(fA);
        auto elements = Utils<IXMLElementCommands>();
        XMLReference e;
        // The element takes two marker characters, so the range 3 to 9 ends up with markers at 3
        // and 10. Index 5, which SaveAndOpenKeepEverything asks about, lies inside it, and the
        // inline frame put in at 12 falls behind its end.
        ASSERT_EQ(elements->CreateElement(WideString(L"TOVAREF"), a, 3, 9, {}, true, &e), kSuccess);
        ASSERT_EQ(Utils<IXMLAttributeCommands>()->CreateAttribute(e, WideString(L"ID"), WideString(L"42")), kSuccess);
        ASSERT_TRUE(AddInlineFrame(a, 12, 30, 20).IsValid());
        // The frames are linked here and unlinked at the end, with a deletion and a style change
        // in between. Those two edits therefore run while the frames share a thread, and going
        // back has to pass through both threading changes.
        ASSERT_EQ(TextCmds::LinkFrames(UIDRef(fDB, fA), UIDRef(fDB, fB)), kSuccess);
        ASSERT_EQ(TextCmds::DeleteText(a, 100, 3), kSuccess);
        ASSERT_EQ(TextCmds::EditStyle(UIDRef(fDB, TextUtils::QueryStyleTable(fDB)->GetDefaultParaStyleUID()),
                                      {{kTextAttrLeading, AttrValue::Number(20)}}),
                  kSuccess);
        ASSERT_EQ(TextCmds::UnlinkFrames(UIDRef(fDB, fA)), kSuccess);
    }
    // Reads the whole story up to TotalLength(), which counts the final return as well. It reads
    // through the live model, so it can show a stale model even when the saved bytes are right.
    std::u16string TextOf(UID frame) {
        auto m = Model(frame);
        return m->GetText(0, m->TotalLength());
    }

    UID fA, fB;
};

// No End() is called, so the closing brace aborts the sequence and has to take back both halves.
TEST_F(UndoTest, AbortRestoresTheStart) {
    const auto before = Bytes();
    {
        ScopedSequence seq(PMString("edits", PMString::kDontTranslateDuringCall));
        Edit1();
        Edit2();
        // Without this check, edits that changed nothing would make the comparison after the abort
        // meaningless.
        EXPECT_NE(Bytes(), before);
    }
    EXPECT_EQ(Bytes(), before);
    // Edit2 sets the default paragraph style's leading to 20. A composition kept from inside the
    // sequence could still show that after the bytes are back, so the composed line is asked too.
    EXPECT_EQ(Model(fA)->GetWaxLines().front().leading, 12);  // composition follows the restored styles
}

// A clean document stays clean when its sequence is aborted, whichever
// kind of change came first: a text edit is journaled as an edit, not as a
// copy, and must keep the flag from before it too.
TEST_F(UndoTest, AnAbortedSequenceLeavesACleanDocumentClean) {
    const UIDRef a = Story(fA);
    // Each entry is the first change of its own sequence, since that is the one that meets the
    // clean flag. The entries use ASSERT, which returns from the lambda, so the lambdas return
    // nothing. They share one document, and each can run because the abort before it restored the
    // text, style names and swatches.
    const std::vector<std::pair<const char*, std::function<void()>>> firsts = {
        {"text inserted", [&] { ASSERT_EQ(TextCmds::InsertText(a, 5, u"inserted "), kSuccess); }},
        {"text deleted", [&] { ASSERT_EQ(TextCmds::DeleteText(a, 0, 4), kSuccess); }},
        {"whole edits", [&] { Edit1(); }},
        {"style made", [&] {
             UID style;
             ASSERT_EQ(TextCmds::CreateStyle(fDB, StyleKind::kParagraph, PMString("Made", PMString::kDontTranslateDuringCall), {}, &style), kSuccess);
         }},
        {"break inserted", [&] { ASSERT_EQ(TextCmds::InsertBreak(a, 6, BreakKind::kColumn), kSuccess); }},
        {"overrides set", [&] { ASSERT_EQ(TextCmds::SetOverrides(a, 4, 8, StyleKind::kCharacter, {{kTextAttrFont, AttrValue::Text(u"Sans")}}), kSuccess); }},
        {"swatch made", [&] { ASSERT_EQ(TextCmds::CreateSwatch(fDB, PMString("Red", PMString::kDontTranslateDuringCall), {0, 100, 100, 0}), kSuccess); }},
    };
    for (const auto& [what, first] : firsts) {
        // The set-up has already changed the document, so the flag is cleared by hand for each
        // entry.
        fDB->SetModified(false);
        {
            ScopedSequence seq(PMString("edits", PMString::kDontTranslateDuringCall));
            first();
            // Shows that the change does set the flag, so the check after the abort tests a
            // restored flag and not one that was never touched.
            EXPECT_TRUE(fDB->IsModified()) << what;
        }
        EXPECT_FALSE(fDB->IsModified()) << what;
    }
}

TEST_F(UndoTest, RollBackRestoresTheMark) {
    const auto before = Bytes();
    ScopedSequence seq(PMString("edits", PMString::kDontTranslateDuringCall));
    Edit1();
    const auto atMark = Bytes();
    const std::u16string textAtMark = TextOf(fA);
    // The mark is set after Edit1, so rolling back to it must keep the first half and drop the
    // second.
    const auto mark = seq.SetMark();
    Edit2();
    seq.RollBack(mark);
    EXPECT_EQ(Bytes(), atMark);
    EXPECT_EQ(TextOf(fA), textAtMark);
    // The same mark serves again.
    Edit2();
    // Edit2 could run again because the first roll-back removed its element, inline frame and
    // style change. The mark itself has to survive being used.
    seq.RollBack(mark);
    EXPECT_EQ(Bytes(), atMark);
    ASSERT_EQ(seq.End(), kSuccess);
    // The sequence is one step even though it was rolled back twice inside: a single Undo also
    // takes back Edit1, which came before the mark.
    ASSERT_TRUE(CmdUtils::Undo(fDB));
    EXPECT_EQ(Bytes(), before);
}

TEST_F(UndoTest, UndoAndRedoAreExact) {
    const auto before = Bytes();
    {
        ScopedSequence seq(PMString("edits", PMString::kDontTranslateDuringCall));
        Edit1();
        Edit2();
        // Commits the work. Without this call the closing brace would abort it and there would be
        // nothing to undo.
        ASSERT_EQ(seq.End(), kSuccess);
    }
    const auto after = Bytes();
    const std::u16string text = TextOf(fA);
    ASSERT_TRUE(CmdUtils::Undo(fDB));
    EXPECT_EQ(Bytes(), before);
    ASSERT_TRUE(CmdUtils::Redo(fDB));
    EXPECT_EQ(Bytes(), after);
    EXPECT_EQ(TextOf(fA), text);
    // Every command outside a sequence is its own step.
    ASSERT_EQ(TextCmds::InsertText(Story(fA), 0, u"x"), kSuccess);
    // The story now begins with "yx". The first Undo removes the y, leaving x at index 0, and the
    // second removes the x, which brings back the state after the redo.
    ASSERT_EQ(TextCmds::InsertText(Story(fA), 0, u"y"), kSuccess);
    ASSERT_TRUE(CmdUtils::Undo(fDB));
    EXPECT_EQ(Model(fA)->GetChar(0), u'x');
    ASSERT_TRUE(CmdUtils::Undo(fDB));
    EXPECT_EQ(Bytes(), after);
}

TEST_F(UndoTest, NestedSequencesMixEditsAndWholeStates) {
    // Edits of a story, then its deletion (journaled whole) in an inner
    // sequence: the inner abort takes back only the inner work.
    const auto before = Bytes();
    ScopedSequence outer(PMString("outer", PMString::kDontTranslateDuringCall));
    ASSERT_EQ(TextCmds::InsertText(Story(fA), 0, u"outer "), kSuccess);
    const auto afterOuter = Bytes();
    const std::u16string text = TextOf(fA);
    {
        ScopedSequence inner(PMString("inner", PMString::kDontTranslateDuringCall));
        // Index 3 lies inside the word the outer sequence inserted, giving "outinnerer ". The
        // inner abort must therefore restore the outer sequence's text and not the text from
        // before both.
        ASSERT_EQ(TextCmds::InsertText(Story(fA), 3, u"inner"), kSuccess);
        ASSERT_EQ(TextCmds::SetOverrides(Story(fA), 0, 5, StyleKind::kCharacter, {{kTextAttrPointSize, AttrValue::Number(30)}}),
                  kSuccess);
        ASSERT_EQ(LayoutCmds::DeleteItems(UIDList(fDB, {fA})), kSuccess);
        // The set-up made two stories. Deleting the frame that shows the first one deletes its
        // story too, which leaves one.
        EXPECT_EQ(TextUtils::AllStories(fDB).size(), 1u);
    }
    EXPECT_EQ(Bytes(), afterOuter);
    EXPECT_EQ(TextOf(fA), text);
    // The outer sequence must still take edits after the inner abort. This one joins the same
    // step, so the single Undo below removes it together with "outer ".
    ASSERT_EQ(TextCmds::InsertText(Story(fA), 0, u"more "), kSuccess);
    ASSERT_EQ(outer.End(), kSuccess);
    ASSERT_TRUE(CmdUtils::Undo(fDB));
    EXPECT_EQ(Bytes(), before);
}

// Attributes set on an element made before are journaled as edits of the
// attribute: mixed with changes of the element's children (journaled as the
// element's whole state), in either order, a sequence undoes, redoes and
// aborts to the same files.
TEST_F(UndoTest, AttributeEditsMixWithElementChanges) {
    auto elements = Utils<IXMLElementCommands>();
    auto attributes = Utils<IXMLAttributeCommands>();
    XMLReference e;
    ASSERT_EQ(elements->CreateElement(WideString(L"TOVAREF"), Story(fA), 3, 20, {}, true, &e), kSuccess);
    ASSERT_EQ(attributes->CreateAttribute(e, WideString(L"ID"), WideString(L"1")), kSuccess);
    // A text element and, before it, a plain one under `e`.
    ASSERT_EQ(elements->CreateElement(WideString(L"Inner"), Story(fA), 10, 12, e, true, nullptr), kSuccess);
    const UID tag = InterfacePtr<IIDXMLElement>(e.Instantiate())->GetTagUID();
    XMLReference box;
    // The null reference gives the element no content in the document. It stands at index 0, so
    // the children of `e` are now `box` and then Inner.
    ASSERT_EQ(elements->CreateElement(tag, UIDRef::gNull, e, 0, &box), kSuccess);
    InterfacePtr<IIDXMLElement> root(Utils<IXMLUtils>()->QueryRootElement(fDB));
    ASSERT_TRUE(root);
    const XMLReference top = root->GetXMLReference();
    CmdUtils::ClearUndoHistory(fDB);

    const auto set = [&](const wchar_t* name, const wchar_t* value) {
        // The returned step runs after this call has ended, so it copies the two pointers, which
        // are parameters here; references to them would dangle. CreateAttribute is also used for
        // ID, which exists already, and must succeed there as a change of its value.
        return [=] { return attributes->CreateAttribute(e, WideString(name), WideString(value)); };
    };
    const auto child = [&] { return elements->CreateElement(WideString(L"Inner"), Story(fA), 5, 8, e, true, nullptr); };
    const auto move = [&](const XMLReference& to, std::int32_t at) {
        return [&, to, at] { return elements->MoveElement(box, to, at); };
    };
    const auto drop = [&] { return elements->DeleteElement(box); };
    struct Case {
        const char* what;
        std::vector<std::function<ErrorCode()>> steps;
    };
    // In the move case `e` holds just Inner when `box` returns, so index 1 puts it behind Inner.
    // It began in front, so the files differ even apart from the new attribute.
    const Case cases[] = {
        {"change, add, change again", {set(L"ID", L"2"), set(L"Name", L"x"), set(L"ID", L"3")}},
        {"add, a child, add, change the first", {set(L"A", L"1"), child, set(L"B", L"2"), set(L"A", L"9")}},
        {"a child, then attributes", {child, set(L"ID", L"5"), set(L"C", L"c")}},
        {"a child moved to the root and back behind its sibling", {move(top, 0), set(L"M", L"m"), move(e, 1)}},
        {"an attribute, then a child deleted", {set(L"D", L"d"), drop}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = Bytes();
        {
            ScopedSequence seq(PMString("attributes", PMString::kDontTranslateDuringCall));
            for (const auto& step : c.steps) ASSERT_EQ(step(), kSuccess);
            ASSERT_EQ(seq.End(), kSuccess);
        }
        const auto after = Bytes();
        EXPECT_NE(after, before);
        ASSERT_TRUE(CmdUtils::Undo(fDB));
        EXPECT_EQ(Bytes(), before);
        ASSERT_TRUE(CmdUtils::Redo(fDB));
        EXPECT_EQ(Bytes(), after);
        // The aborted run below has to start from the same state as the committed one. Every case
        // also leaves the document as it found it, so their order does not matter.
        ASSERT_TRUE(CmdUtils::Undo(fDB));
        EXPECT_EQ(Bytes(), before);
        {
            ScopedSequence seq(PMString("aborted", PMString::kDontTranslateDuringCall));
            for (const auto& step : c.steps) ASSERT_EQ(step(), kSuccess);
        }
        EXPECT_EQ(Bytes(), before);
    }
    // Each command outside a sequence is a step of its own.
    const auto before = Bytes();
    ASSERT_EQ(set(L"ID", L"7")(), kSuccess);
    const auto one = Bytes();
    ASSERT_EQ(set(L"New", L"n")(), kSuccess);
    ASSERT_TRUE(CmdUtils::Undo(fDB));
    EXPECT_EQ(Bytes(), one);
    ASSERT_TRUE(CmdUtils::Undo(fDB));
    EXPECT_EQ(Bytes(), before);
}

TEST_F(UndoTest, AFailingCommandLeavesNothing) {
    const auto before = Bytes();
    ScopedSequence seq(PMString("edits", PMString::kDontTranslateDuringCall));
    ASSERT_EQ(TextCmds::InsertText(Story(fA), 0, u"kept"), kSuccess);
    const auto kept = Bytes();
    struct Case {
        const char* name;
        ErrorCode code;
        std::function<ErrorCode()> run;
    };
    const UIDRef a = Story(fA);
    // Taken after "kept" went in, so the length matches the story the cases work on. The last
    // valid index is length - 1, which holds the final return.
    const std::int32_t length = Model(fA)->TotalLength();
    const Case cases[] = {
        {"the final return", kInvalidArgument, [&] { return TextCmds::DeleteText(a, length - 1, 1); }},
        {"past the end", kInvalidArgument, [&] { return TextCmds::InsertText(a, length, u"x"); }},
        {"a character style as paragraph style", kInvalidArgument,
         [&] {
             UID cs;
             TextCmds::CreateStyle(fDB, StyleKind::kCharacter, PMString("Em", PMString::kDontTranslateDuringCall), {}, &cs);
             return TextCmds::ApplyStyle(a, 0, 1, StyleKind::kParagraph, cs);
         }},
        {"a style name taken", kInvalidArgument,
         [&] { return TextCmds::CreateStyle(fDB, StyleKind::kParagraph, PMString(kDefaultParaStyleName), {}); }},
        {"linking a frame to its own thread", kInvalidArgument, [&] { return TextCmds::LinkFrames(UIDRef(fDB, fA), UIDRef(fDB, fA)); }},
        {"unlinking a frame that is not linked", kInvalidArgument, [&] { return TextCmds::UnlinkFrames(UIDRef(fDB, fB)); }},
        {"deleting a story that frames show", kInvalidArgument, [&] { return TextCmds::DeleteStory(a); }},
        {"a locked story", kLockedError,
         [&] {
             TextCmds::SetLocks(a, IItemLockData::kInsertLock);
             return TextCmds::InsertText(a, 0, u"x");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Some cases do work that succeeds before the refused command, such as making the
        // character style or setting the lock. Rolling back to the mark removes that too; a lock
        // left behind would spoil the insertions further down.
        auto mark = seq.SetMark();
        EXPECT_EQ(c.run(), c.code);
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        seq.RollBack(mark);
        EXPECT_EQ(Bytes(), kept);
    }
    {
        // These arguments are valid, so kFailure comes from the injected fault and not from a
        // refused argument. No roll-back follows here: the failed command has to clean up after
        // itself for the bytes to match. The block ends the faults before the sequence is closed.
        ScopedFault fault("kInsertTextCmdBoss:Do");
        EXPECT_EQ(TextCmds::InsertText(a, 0, u"x"), kFailure);
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        ScopedFault model("ITextModel");
        EXPECT_EQ(TextCmds::InsertText(a, 0, u"x"), kFailure);
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    }
    EXPECT_EQ(Bytes(), kept);
    seq.End();
    ASSERT_TRUE(CmdUtils::Undo(fDB));
    EXPECT_EQ(Bytes(), before);
}

TEST_F(UndoTest, SaveAndOpenKeepEverything) {
    Edit1();
    Edit2();
    const std::u16string text = TextOf(fA);
    // A copy of the lines, taken before the save, because saving can reset what the live document
    // keeps.
    const auto lines = Model(fA)->GetWaxLines();
    const std::string path = Path("text.qdoc");
    ASSERT_EQ(DocUtils::SaveDocumentAs(LayoutUtils::GetDocument(fDB), IDFile(path)), kSuccess);
    UIDRef opened;
    ASSERT_EQ(DocUtils::OpenDocument({IDFile(path), kSuppressUI}, &opened), kSuccess);
    IDataBase* db = opened.GetDataBase();
    // The saved file keeps its UIDs, so `fA` from the live document also finds the frame in the
    // opened one.
    auto model = InterfacePtr<ITextModel>(StoryOf(db, fA), kTextModelIID);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->GetText(0, model->TotalLength()), text);
    const auto& reopened = model->GetWaxLines();
    // The sizes must agree before the loop, which indexes both lists by the live count.
    ASSERT_EQ(reopened.size(), lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        EXPECT_EQ(reopened[k].textStart, lines[k].textStart);
        EXPECT_DOUBLE_EQ(reopened[k].baseline, lines[k].baseline);
    }
    auto xml = Utils<IXMLUtils>();
    const XMLReference e = xml->GetElementAt(StoryOf(db, fA), 5);
    InterfacePtr<IIDXMLElement> elem(e.Instantiate());
    ASSERT_TRUE(elem);
    EXPECT_EQ(elem->GetAttributeValue(WideString(L"ID")), WideString(L"42"));
    EXPECT_TRUE(TextUtils::FindStyle(db, StyleKind::kParagraph, PMString(WideString(std::u16string(u"Group\uE00BHead")))).IsValid());
    // The one owned item is the inline frame that Edit2 put into the text.
    EXPECT_EQ(model->GetOwnedItems(0, model->TotalLength()).size(), 1u);
}

}  // namespace
}  // namespace hosttest
