// The selection suite on stand-in documents: what a layout, text or table
// selection stands for, how the page item data and the fill tint are
// applied, the text range operations, and how the abstract suite combines
// the concrete answers.
#include "tests/uicore/UICoreTestKit.h"

#include "host/Commands.h"
#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "host/table/Table.h"
#include "host/text/Text.h"
#include "host/text/TextCmds.h"
#include "host/ui/LayoutView.h"
#include "host/ui/Selection.h"
#include "host/text/Utilities.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/commands/IinTOVALogicCmd.h"
#include "logic/indesign/data/IinTOVAPageItemData.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/tags/dtpRepeatRef.h"
#include "ui/indesign/actions/IinTOVAUISuite.h"

#include <cstring>
#include <functional>

namespace uicoretest {
namespace {

using host::InterfacePtr;
using host::UID;
using host::UIDList;
using host::UIDRef;

// An item without the data interface gives a default holder instead of a null access, so a
// comparison with an expected ID fails as an ordinary check.
dtpTOVAPageItemDataHolder itemData(const UIDRef& item)
{
    InterfacePtr<IinTOVAPageItemData> data(item);
    return data ? data->getHolder() : dtpTOVAPageItemDataHolder();
}

// The default state 0 is one of those that leave the fill tint alone, so tests that care only
// about the object ID do not recolour their frames.
dtpTOVAPageItemDataHolder namedData(const std::wstring& id, int32_t state = 0)
{
    dtpTOVAPageItemDataHolder data;
    data.fObject = dtpTOVAObjectRef(id, L"Product");
    data.fNoteState = state;
    return data;
}

// The document has a spread of one page and a spread of two, which gives the three page indexes
// threeFrameStory() needs. As selection() and suite() look up the current context on every call, a
// test can switch from a layout to a text selection without renewing anything.
class SelectionSuite : public UICoreTest {
protected:
    void SetUp() override
    {
        UICoreTest::SetUp();
        startSession();
        db = openDocument({1, 2});
    }
    host::ISelectionManager* selection() const
    {
        InterfacePtr<host::IActiveContext> context(host::GetExecutionContextSession());
        return context->GetContextSelection();
    }
    InterfacePtr<IinTOVAUISuite> suite() const { return InterfacePtr<IinTOVAUISuite>(selection()); }
    void selectItems(const std::vector<UID>& items) { selection()->SetLayoutSelection(UIDList(db, items)); }
    // Three text frames threaded into one story.
    std::vector<UID> threeFrameStory()
    {
        std::vector<UID> frames;
        for (int n = 0; n < 3; ++n)
            frames.push_back(host::AddTextFrame(db, n, {36, 36, 236, 136}));
        // Linking 0 to 1 and then 1 to 2 makes the order of the returned vector the order of the
        // thread. Tests rely on this when they expect frames[0] to be reported as the first item.
        EXPECT_EQ(host::TextCmds::LinkFrames(UIDRef(db, frames[0]), UIDRef(db, frames[1])), host::kSuccess);
        EXPECT_EQ(host::TextCmds::LinkFrames(UIDRef(db, frames[1]), UIDRef(db, frames[2])), host::kSuccess);
        host::SetStoryText(host::StoryOf(db, frames[0]), u"A story over three frames");
        return frames;
    }
    host::IDataBase* db = nullptr;
};

TEST_F(SelectionSuite, AFrameOfAThreadedStoryStandsForAllItsFrames)
{
    const std::vector<UID> story = threeFrameStory();
    const UID graphic = host::AddFrame(db, 0, {300, 36, 400, 136});
    struct Case {
        const char* name;
        std::function<void()> select;
        std::vector<UID> target;
    };
    // In the second case story[1] is not selected, yet it is a target, because one frame brings in
    // its whole thread. The selection order is also shuffled on purpose: the first item reported
    // must be story[0], the head of the thread, not story[2], which was selected first.
    const Case cases[] = {
        {"middle frame", [&] { selectItems({story[1]}); }, story},
        {"two frames of the story and a graphic frame", [&] { selectItems({story[2], graphic, story[0]}); },
         {story[0], story[1], story[2], graphic}},
        {"caret in the story",
         [&] { selection()->SetTextSelection(host::StoryOf(db, story[0]), 2, 2); }, story},
    };
    // Each case writes its own ID, P-1, P-2 and P-3, so data left on the frames by an earlier case
    // cannot satisfy the check of a later one.
    int round = 0;
    // The caret case has to stay last in the table, as the checks after the loop read the
    // selection it leaves behind.
    for (const Case& c : cases) {
        c.select();
        const std::wstring id = L"P-" + std::to_wstring(++round);
        EXPECT_TRUE(suite()->hasTemplateTarget()) << c.name;
        EXPECT_EQ(suite()->applyinTOVAPageItemData(namedData(id)), host::kSuccess) << c.name;
        for (UID item : c.target)
            EXPECT_EQ(itemData(UIDRef(db, item)).fObject.fObjectID, id) << c.name;
        // The item reported must be the head of the expanded target, which for the middle frame
        // case is a frame that was not itself selected. The log is added to the message to show
        // what the suite wrote on the way.
        UIDRef first;
        int64_t start = 7, end = 7;
        suite()->getSelectedItem(false, first, start, end);
        EXPECT_EQ(first.GetUID(), c.target[0]) << c.name << logged();
    }
    // A caret tags nothing but stands for text frames.
    EXPECT_TRUE(suite()->canApplyinTOVATemplateTextFrameData());
    EXPECT_FALSE(suite()->canTagSelectedText());
}

// A selected item should answer yes to just one of the four kind questions. Being inside a group
// is a separate question: the empty frame is an asset frame and inside a group at once.
TEST_F(SelectionSuite, FramesGroupsAndActiveItemsAreToldApart)
{
    const UID text = host::AddTextFrame(db, 0, {36, 36, 236, 136});
    const UID a = host::AddFrame(db, 0, {36, 200, 136, 300});
    const UID b = host::AddFrame(db, 0, {150, 200, 250, 300});
    UID group;
    ASSERT_EQ(host::LayoutCmds::Group(UIDList(db, {a, b}), &group), host::kSuccess);
    const UID c = host::AddFrame(db, 0, {36, 400, 136, 500});
    const UID d = host::AddFrame(db, 0, {150, 400, 250, 500});
    UID stateGroup;
    ASSERT_EQ(host::LayoutCmds::Group(UIDList(db, {c, d}), &stateGroup), host::kSuccess);
    UID multiState;
    ASSERT_EQ(host::LayoutCmds::NewMultiState(UIDList(db, {stateGroup}),
                                              host::PMString("One", host::PMString::kDontTranslateDuringCall),
                                              &multiState),
              host::kSuccess);
    // The state's copy of the group.
    InterfacePtr<host::IHierarchy> object(db, multiState);
    InterfacePtr<host::IHierarchy> state(db, object->GetChildUID(0));
    // The path runs from the multi-state object to its first child, the state, and from there to
    // the state's first child, the group. The UID in stateGroup is not used for this, since the
    // state holds a copy.
    const UID groupInState = state->GetChildUID(0);

    struct Case {
        const char* name;
        std::vector<UID> items;
        bool textFrame, assetFrame, groupFrame, activeItem, insideGroup;
    };
    // The last row is the subtle one: a group that forms a state counts as an active item and not
    // as a group frame, although the plain group two rows above it does. It is not reported as
    // inside a group either.
    const Case cases[] = {
        {"text frame", {text}, true, false, false, false, false},
        {"empty frame in a group", {a}, false, true, false, false, true},
        {"group", {group}, false, false, true, false, false},
        {"multi-state object", {multiState}, false, false, false, true, false},
        {"group that is a state", {groupInState}, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        selectItems(c.items);
        EXPECT_EQ(suite()->canApplyinTOVATemplateTextFrameData(), c.textFrame) << c.name;
        EXPECT_EQ(suite()->canApplyinTOVATemplateAssetFrameData(), c.assetFrame) << c.name;
        EXPECT_EQ(suite()->canApplyinTOVATemplateGroupFrameData(), c.groupFrame) << c.name;
        EXPECT_EQ(suite()->canApplyinTOVATemplateActiveItemData(), c.activeItem) << c.name;
        EXPECT_EQ(suite()->isInsideGroup(), c.insideGroup) << c.name;
    }
}

// The frame is first asked without any data source, so the later refusal can only come from the
// data put on the outer group.
TEST_F(SelectionSuite, ADataSourceOnAnEnclosingGroupForbidsDeletingEmptyContent)
{
    const UID a = host::AddFrame(db, 0, {36, 200, 136, 300});
    const UID b = host::AddFrame(db, 0, {150, 200, 250, 300});
    UID inner, outer;
    ASSERT_EQ(host::LayoutCmds::Group(UIDList(db, {a, b}), &inner), host::kSuccess);
    const UID c = host::AddFrame(db, 0, {36, 400, 136, 500});
    // The source goes on the outer group, two levels above the frame, while the inner group
    // carries none. A check that looked at the direct parent alone would miss it.
    ASSERT_EQ(host::LayoutCmds::Group(UIDList(db, {inner, c}), &outer), host::kSuccess);
    selectItems({a});
    EXPECT_TRUE(suite()->isDeleteNoContentEnabled());
    dtpTOVAPageItemDataHolder sourced;
    sourced.fAttribID.fSourceRef = dtpAttribID::SourceRefID(L"REF-1", L"");
    // Page item data is applied to whatever is selected, so the outer group must be selected to
    // receive it and the frame selected again before it is asked.
    selectItems({outer});
    ASSERT_EQ(suite()->applyinTOVAPageItemData(sourced), host::kSuccess);
    selectItems({a});
    EXPECT_TRUE(suite()->isInsideGroup());
    EXPECT_FALSE(suite()->isDeleteNoContentEnabled());
}

TEST_F(SelectionSuite, TheDataStateSetsTheFillTint)
{
    const UID a = host::AddFrame(db, 0, {36, 36, 136, 136});
    const UID b = host::AddFrame(db, 0, {150, 36, 250, 136});
    // States 2, 1 and 4 are expected to give tints of 50, 100 and 50. States 0 and 5 lie just
    // outside the range 1 to 4 and must leave the tint as it was.
    const std::pair<int32_t, double> cases[] = {{2, 50}, {1, 100}, {4, 50}, {0, 100}, {5, 100}};
    for (const auto& [state, tint] : cases) {
        // Start each case from a tint no state gives.
        InterfacePtr<host::ISwatchCmds> swatches(host::QueryUtils<host::ISwatchCmds>());
        InterfacePtr<host::ICommand> reset(swatches->CreateTintCmd(UIDList(db, {a, b}), 30, 1, 1));
        ASSERT_EQ(host::CmdUtils::ProcessCommand(reset.get()), host::kSuccess);
        selectItems({a, b});
        ASSERT_EQ(suite()->applyinTOVAPageItemData(namedData(L"P-1", state)), host::kSuccess) << state;
        for (UID item : {a, b}) {
            InterfacePtr<host::IFillData> fill(db, item);
            // For states 0 and 5 the expected value is the 30 set by the reset. Without that
            // reset, state 0 would find the 50 left by state 4, and an untouched tint could not be
            // told from one that was set.
            EXPECT_DOUBLE_EQ(fill->GetTint(), state >= 1 && state <= 4 ? tint : 30) << state;
            // The state is stored on the item in every case, also when it does not change the
            // tint.
            EXPECT_EQ(itemData(UIDRef(db, item)).fNoteState, state);
        }
    }
}

// The caret sits in a table cell, so the text suite and the table suite both have something to
// say. The test covers what the abstract suite makes of two answers: one that replaces the item,
// one that must not, and the all and any rules for yes or no questions.
TEST_F(SelectionSuite, ACaretInATOVATableStandsForTheTable)
{
    const UID frame = host::AddTextFrame(db, 0, {36, 36, 336, 336});
    const UIDRef story = host::StoryOf(db, frame);
    host::SetStoryText(story, u"Before\rAfter");
    struct Case {
        const char* tag;
        bool tovaTable;
    };
    // The second tag has text before and after TOVATABLE, so the name need only contain that word
    // to count. The last table stays untagged and must be treated as ordinary text.
    for (const Case& c : {Case{"TOVATABLE", true}, Case{"PriceTOVATABLE_2", true}, Case{"", false}}) {
        host::NewTableSpec spec;
        spec.rows = 2;
        spec.cols = 2;
        UID table;
        // Index 7 is the position after "Before" and its return, six letters and one character, so
        // the table lands at the start of the second paragraph.
        ASSERT_EQ(host::TableCmds::InsertTable(story, 7, spec, &table), host::kSuccess);
        if (*c.tag) {
            InterfacePtr<host::ITableCommands> commands(db, table);
            // The tag is widened one char at a time, which is right for plain ASCII names such as
            // these.
            ASSERT_EQ(commands->TagTable(host::WideString(std::wstring(c.tag, c.tag + strlen(c.tag))),
                                         host::WideString(u"Cell")),
                      host::kSuccess);
        }
        InterfacePtr<host::ITableTextContainer> text(db, table);
        // The table's own text index is not used for the caret; one past it is the position this
        // test takes as lying in a cell.
        const int32_t inCell = text->GetTextIndex() + 1;
        selection()->SetTextSelection(story, inCell, inCell);
        EXPECT_EQ(suite()->isOrvikTable(), c.tovaTable) << c.tag;
        UIDRef item;
        int64_t start = 0, end = 0;
        suite()->getTemplateTextSelection(item, start, end);
        // A TOVA table is returned as the item itself, with -1 for both ends because no text range
        // applies. For any other table the text frame is the item and the caret position is kept.
        if (c.tovaTable) {
            EXPECT_EQ(item.GetUID(), table) << c.tag;
            EXPECT_EQ(start, -1);
            EXPECT_EQ(end, -1);
        } else {
            EXPECT_EQ(item.GetUID(), frame) << c.tag;
            EXPECT_EQ(start, inCell);
            EXPECT_EQ(end, inCell);
        }
        // Text and table suites both answer: the text suite's range is what stays.
        item = UIDRef();
        suite()->getTextSelection(false, item, start, end);
        EXPECT_EQ(item.GetUID(), frame);
        EXPECT_TRUE(suite()->hasTemplateTarget());          // all: both have a target
        EXPECT_FALSE(suite()->isRectangularBox());          // all: a table model is no box
        EXPECT_TRUE(suite()->canApplyinTOVATemplateTextFrameData());  // any: the text suite
        InterfacePtr<host::ITableCommands> commands(db, table);
        // Deleting the table restores the plain two-paragraph text, so index 7 means the same
        // place in the next round and no earlier tag is left to be found.
        ASSERT_EQ(commands->DeleteTable(), host::kSuccess);
    }
}

TEST_F(SelectionSuite, TheSelectedRangeIsBoundedToTheStory)
{
    const UID frame = host::AddTextFrame(db, 0, {36, 36, 336, 136});
    const UIDRef story = host::StoryOf(db, frame);
    host::SetStoryText(story, u"Some text that is long enough");
    // The starting range 3 to 5 equals none of the expected results, so a call that changes
    // nothing fails in every case.
    selection()->SetTextSelection(story, 3, 5);
    struct Case {
        int64_t start, end;
        int32_t expectedStart, expectedEnd;
    };
    // Negative positions are raised to 0. In the reversed pair the end 4 is raised to the start,
    // which gives a caret at 10. The pair 2 and 6 passes unchanged. The text has 29 characters, so
    // no case here reaches the upper bound.
    for (const Case& c : {Case{-5, -2, 0, 0}, Case{10, 4, 10, 10}, Case{2, 6, 2, 6}}) {
        suite()->setSelectedText(c.start, c.end);
        EXPECT_EQ(selection()->GetTextStart(), c.expectedStart) << c.start << "," << c.end;
        EXPECT_EQ(selection()->GetTextEnd(), c.expectedEnd) << c.start << "," << c.end;
    }
}

TEST_F(SelectionSuite, ATagIsCutByARangeOverItsOpening)
{
    const UID frame = host::AddTextFrame(db, 0, {36, 36, 336, 136});
    const UIDRef story = host::StoryOf(db, frame);
    host::SetStoryText(story, u"Plain words then a tagged stretch and more");
    dtpPlaceData placeData;
    placeData.addObjectPlace(dtpTOVAObjectRef(L"P-1", L"Product"));
    dtpRepeatRef tag(placeData, nullptr);
    InterfacePtr<IinTOVALogicCmd> logic(host::QueryUtils<IinTOVALogicCmd>());
    // Index 19 is the first letter of "tagged", so plain text remains in front of the tag for the
    // cases that need it.
    ASSERT_TRUE(logic->createTag(UIDRef(db, frame), 19, 32, 0, tag));
    InterfacePtr<host::ITextModel> model(story);
    // Creating the tag adds its markup to the story and shifts what follows, so the offsets are
    // searched in the new text and not worked out from 19 and 32.
    const std::u16string text = model->GetText(0, model->TotalLength());
    // The tag's opening "<TOVAREPEAT >" and its content up to the closing.
    const int32_t opening = static_cast<int32_t>(text.find(u"<TOVAREPEAT"));
    const int32_t content = static_cast<int32_t>(text.find(u'>', opening)) + 1;
    const int32_t closing = static_cast<int32_t>(text.find(u"</TOVAREPEAT>"));
    // This also catches a missing tag, since a failed find becomes -1 after the cast. A value
    // above 5 keeps the range 0 to 5 outside the tag and opening - 3 within the story.
    ASSERT_GT(opening, 5) << std::string(text.begin(), text.end());
    // Keeps the range from content + 1 to content + 4 in front of the closing tag, so that case
    // really lies inside the content.
    ASSERT_GT(closing, content + 4);
    struct Case {
        const char* name;
        int32_t start, end;
        bool taggable;
    };
    // A range that crosses either edge of the tag would split its markup and is refused. A range
    // wholly outside or wholly inside may be tagged, so nesting is allowed. The caret is refused
    // because it covers no text.
    const Case cases[] = {
        {"over the opening", opening - 3, opening + 2, false},
        {"over the closing", closing - 1, closing + 3, false},
        {"outside every tag", 0, 5, true},
        {"inside the content", content + 1, content + 4, true},
        {"a caret", 2, 2, false},
    };
    for (const Case& c : cases) {
        selection()->SetTextSelection(story, c.start, c.end);
        EXPECT_EQ(suite()->canTagSelectedText(), c.taggable) << c.name;
    }
}

// With nothing selected there are no concrete answers to combine: an all question over no answers
// is true and an any question is false. Callers must therefore not read a true isInsideGroup() as
// proof that something is selected. Applying data then reports success as well.
TEST_F(SelectionSuite, WithoutASelectionAllQuestionsAreTrueAndAnyQuestionsFalse)
{
    selection()->DeselectAll();
    EXPECT_TRUE(suite()->isInsideGroup());
    EXPECT_TRUE(suite()->canSetFrameIDTo(L"F-1"));
    EXPECT_FALSE(suite()->canApplyinTOVATemplateTextFrameData());
    EXPECT_FALSE(suite()->isObjectSelected());
    EXPECT_EQ(suite()->applyinTOVAPageItemData(namedData(L"P-1")), host::kSuccess);
}

// The lock is set on one child while the group is selected, so the check has to look inside the
// group. The sibling b stays editable, which shows that the lock does not spread to the rest of
// the group.
TEST_F(SelectionSuite, LockedItemsCannotBeEdited)
{
    const UID a = host::AddFrame(db, 0, {36, 36, 136, 136});
    const UID b = host::AddFrame(db, 0, {150, 36, 250, 136});
    UID group;
    ASSERT_EQ(host::LayoutCmds::Group(UIDList(db, {a, b}), &group), host::kSuccess);
    selectItems({group});
    EXPECT_TRUE(suite()->canEditSelection());
    ASSERT_EQ(host::TextCmds::SetLocks(UIDRef(db, a), 1), host::kSuccess);
    EXPECT_FALSE(suite()->canEditSelection());
    selectItems({b});
    EXPECT_TRUE(suite()->canEditSelection());
}

}  // namespace
}  // namespace uicoretest
