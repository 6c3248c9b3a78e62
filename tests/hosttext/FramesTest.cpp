// Text frames through copies and deletes, column changes, and the
// utilities the plug-ins reach on the utils object.
#include "TextFixture.h"
#include "host/text/FileHelpers.h"

namespace hosttest {
namespace {

// Exercises text frames in the fixture's open document `fDB`: how frames, columns and stories
// refer to one another, what threading, deleting, copying and anchoring do to them, and the
// utility interfaces that answer questions about page items, swatches and files. A test typically
// makes frames with `Frame`, changes them through `TextCmds` or `LayoutCmds`, then asks the
// interfaces on the resulting UIDs. A frame's text is reached through its story, so threaded
// frames give the same story and the same text. `CopyLoose` supplies the items without a parent
// that the anchoring tests then put into text.
class FramesTest : public TextTest {
protected:
    std::u16string TextOf(UID frame) {
        auto m = Model(frame);
        return m ? m->GetText(0, m->TotalLength()) : u"<none>";
    }
    // A loose copy of `item` in its document, as data exchange makes one:
    // copy command 3844 with the document as target. Invalid on failure.
    UID CopyLoose(UID item) {
        InterfacePtr<IPMUnknown> handler(CreateObject(kDataExchangeHandlerBoss, kDataExchangeHandlerIID));
        InterfacePtr<ICommand> copy(CmdUtils::CreateCommand(ClassID(3844)));
        if (!handler || !copy) return kInvalidUID;
        InterfacePtr<ICopyItemsCmdData>(copy.get(), ICopyItemsCmdData::kDefaultIID)->Set({LayoutUtils::GetDocument(fDB), {}});
        copy->SetItemList(UIDList(fDB, {item}));
        // The command's item list is input and output: it goes in holding the source item and
        // comes back holding the copy. A list of any length but one counts as failure, so the
        // element read next exists.
        if (CmdUtils::ProcessCommand(copy.get()) != kSuccess || copy->GetItemList().Length() != 1) return kInvalidUID;
        return copy->GetItemList()[0];
    }
};

TEST_F(FramesTest, AFrameIsASplineWithColumnsInTheStorysFrameList) {
    const UID frame = Frame({10, 10, 210, 110}, 3, 5);
    auto types = Utils<IPageItemTypeUtils>();
    EXPECT_TRUE(types->IsTextFrame(UIDRef(fDB, frame)));
    EXPECT_FALSE(types->IsGraphicFrame(UIDRef(fDB, frame)));
    InterfacePtr<IHierarchy> h(UIDRef(fDB, frame), kHierarchyIID);
    // The spline has a single child, the multi-column object, however many columns there are; the
    // columns belong to that child.
    ASSERT_EQ(h->GetChildCount(), 1);
    InterfacePtr<IMultiColumnTextFrame> mc(UIDRef(fDB, h->GetChildUID(0)), kMultiColumnTextFrameIID);
    ASSERT_TRUE(mc);
    EXPECT_EQ(mc->GetTextFrameKind(), 2);
    EXPECT_EQ(mc->GetSplineUID(), frame);
    InterfacePtr<IFrameList> list(UIDRef(fDB, mc->GetFrameListUID()), kFrameListIID);
    // These lists are equal only because the story has one frame. In a thread the frame list would
    // also hold the other frames' columns.
    EXPECT_EQ(list->GetFrames(), mc->GetColumns());
    EXPECT_EQ(list->GetStoryUID(), Story(frame).GetUID());
    // Columns are no page items: the layout's item lists leave them out.
    EXPECT_EQ(LayoutUtils::ItemsOfSpread(SpreadRef(fDB, 0)), std::vector<UID>{frame});
    // Fixed width and insets.
    ASSERT_EQ(TextCmds::SetTextColumns(UIDRef(fDB, frame), {2, 10, 40, {5, 6, 7, 8}, true}), kSuccess);
    // The columns are asked for again after the settings changed, as their number has gone from 3
    // to 2.
    InterfacePtr<ITextFrameColumn> second(UIDRef(fDB, mc->GetColumns()[1]), kTextFrameColumnIID);
    const PMRect r = second->GetColumnRect();
    EXPECT_DOUBLE_EQ(r.Width(), 40);
    // Inner coordinates are centred on the frame, so 200 by 100 spans -100 to 100 and -50 to 50.
    // The first column starts after the left inset of 5; the second is one width and one gutter
    // further, 40 + 10 = 50, which gives -45. Its top is -44 and its bottom 42.
    EXPECT_DOUBLE_EQ(r.left, -100 + 5 + 50);
    EXPECT_DOUBLE_EQ(r.top, -50 + 6);
    EXPECT_DOUBLE_EQ(r.bottom, 50 - 8);
    EXPECT_EQ(list->GetFrameCount(), 2);
    EXPECT_TRUE(mc->GetColumnSettings().ignoreWrap);
}

TEST_F(FramesTest, DeletingFramesOfAThread) {
    DefaultSize(10);
    const UID a = Frame({10, 10, 110, 50});
    const UID b = Frame({10, 100, 110, 140});
    const UID c = Frame({10, 200, 110, 240});
    ASSERT_EQ(TextCmds::LinkFrames(UIDRef(fDB, a), UIDRef(fDB, b)), kSuccess);
    ASSERT_EQ(TextCmds::LinkFrames(UIDRef(fDB, b), UIDRef(fDB, c)), kSuccess);
    // Kept by value now, because once all the frames are deleted there is none left to find the
    // story through.
    const UIDRef story = Story(a);
    ASSERT_TRUE(SetStoryText(story, Para(36)));  // 9 lines, 3 a frame
    auto model = Model(a);
    EXPECT_FALSE(model->IsOverset());
    // The middle frame goes: its text flows on into the last.
    ASSERT_EQ(LayoutCmds::DeleteItems(UIDList(fDB, {b})), kSuccess);
    // Two frames of 3 lines remain for 9 lines of text, so the last 3 lines have no place.
    EXPECT_TRUE(model->IsOverset());
    // Frame indexes count from 0 and close up after the deletion: the former third frame is now 1.
    EXPECT_EQ(model->GetWaxLines().back().frameIndex, 1);
    // The last line laid is the sixth, index 5, and at 20 characters a line it starts at 5 x 20 =
    // 100. Overset lines are not in the list.
    EXPECT_EQ(model->GetWaxLines().back().textStart, 100);
    // With its last frames gone the story goes too, rather than staying behind with no frame.
    ASSERT_EQ(LayoutCmds::DeleteItems(UIDList(fDB, {a, c})), kSuccess);
    EXPECT_FALSE(fDB->Exists(story.GetUID()));
    EXPECT_TRUE(TextUtils::AllStories(fDB).empty());
}

// Frames of two columns each: the neighbours are found past the first and
// the last column, not past the same one.
TEST_F(FramesTest, ThreadNeighboursOfFramesWithColumns) {
    // The thread's columns run 0, 1 | 2, 3 | 4, 5. For the middle frame, the one before must be
    // found from column 2 and the one after from column 3; stepping on from column 2 would only
    // reach the frame's own second column.
    const UID frames[] = {Frame({10, 10, 210, 50}, 2), Frame({10, 100, 210, 140}, 2), Frame({10, 200, 210, 240}, 2)};
    ASSERT_EQ(TextCmds::LinkFrames(UIDRef(fDB, frames[0]), UIDRef(fDB, frames[1])), kSuccess);
    ASSERT_EQ(TextCmds::LinkFrames(UIDRef(fDB, frames[1]), UIDRef(fDB, frames[2])), kSuccess);
    UID mcs[3];
    // Neighbours are given as multi-column objects, not splines, so the expected values are
    // converted first.
    for (int i = 0; i < 3; ++i) mcs[i] = TextUtils::GetMultiColumnOf(UIDRef(fDB, frames[i]));
    const struct {
        int frame;
        UID previous, next;
        bool last;
    } cases[] = {{0, kInvalidUID, mcs[1], false}, {1, mcs[0], mcs[2], false}, {2, mcs[1], kInvalidUID, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        InterfacePtr<IMultiColumnTextFrame> mc(UIDRef(fDB, mcs[c.frame]), kMultiColumnTextFrameIID);
        ASSERT_TRUE(mc);
        // With a single column the first and last would coincide and the cases below would prove
        // nothing.
        ASSERT_EQ(mc->GetColumns().size(), 2u);
        EXPECT_EQ(mc->GetPreviousFrame(), c.previous);
        EXPECT_EQ(mc->GetNextFrame(), c.next);
        EXPECT_EQ(mc->IsLastFrame(), c.last);
    }
}

TEST_F(FramesTest, CopiesTakeTheirText) {
    DefaultSize(10);
    const UID a = Frame({10, 10, 110, 50});
    const UID b = Frame({10, 100, 110, 140});
    ASSERT_EQ(TextCmds::LinkFrames(UIDRef(fDB, a), UIDRef(fDB, b)), kSuccess);
    ASSERT_TRUE(SetStoryText(Story(a), Para(24)));  // 6 lines, 3 a frame
    ASSERT_TRUE(AddInlineFrame(Story(a), 2, 5, 5).IsValid());
    // The whole thread copied at once (as a group): one story, threaded the same way.
    UID group;
    // Grouping makes the two frames one item to copy, and the copies can then be found as the
    // group's children, in the order a, b.
    ASSERT_EQ(LayoutCmds::Group(UIDList(fDB, {a, b}), &group), kSuccess);
    UIDList copies;
    ASSERT_EQ(LayoutCmds::CopyItems(UIDList(fDB, {group}), {UIDRef::gNull, {0, 300}}, &copies), kSuccess);
    InterfacePtr<IHierarchy> h(copies.GetRef(0), kHierarchyIID);
    ASSERT_EQ(h->GetChildCount(), 2);
    const UID ca = h->GetChildUID(0), cb = h->GetChildUID(1);
    EXPECT_EQ(Story(ca), Story(cb));
    EXPECT_NE(Story(ca), Story(a));
    EXPECT_EQ(TextOf(ca), TextOf(a));
    // The range to 200 runs past the end of the roughly 120 characters, so it takes in the whole
    // story.
    EXPECT_EQ(Model(ca)->GetOwnedItems(0, 200).size(), 1u);
    // The same number of inline items but different UIDs: the copy owns an inline frame of its own
    // instead of sharing the original's.
    EXPECT_NE(Model(ca)->GetOwnedItems(0, 200), Model(a)->GetOwnedItems(0, 200));
    InterfacePtr<IMultiColumnTextFrame> mca(UIDRef(fDB, TextUtils::GetMultiColumnOf(UIDRef(fDB, ca))), kMultiColumnTextFrameIID);
    EXPECT_EQ(mca->GetNextFrame(), TextUtils::GetMultiColumnOf(UIDRef(fDB, cb)));
    // One frame of it: the text that frame shows.
    UIDList one;
    ASSERT_EQ(LayoutCmds::CopyItems(UIDList(fDB, {b}), {UIDRef::gNull, {200, 0}}, &one), kSuccess);
    InterfacePtr<IMultiColumnTextFrame> mb(UIDRef(fDB, TextUtils::GetMultiColumnOf(UIDRef(fDB, b))), kMultiColumnTextFrameIID);
    // The copy's story ends in a return, so the last character of the span is left off and a
    // return put in its place.
    EXPECT_EQ(TextOf(one[0]), Model(a)->GetText(mb->GetTextStart(), mb->GetTextSpan() - 1) + u"\r");
    // Undo takes every copy back.
    const auto copied = Bytes();
    // Two undos for the two copy commands; the grouping before them stays. That leaves the
    // original story alone, and redoing both gives three: the original, the thread's copy and the
    // single frame's copy.
    ASSERT_TRUE(CmdUtils::Undo(fDB));
    ASSERT_TRUE(CmdUtils::Undo(fDB));
    EXPECT_EQ(TextUtils::AllStories(fDB).size(), 1u);
    ASSERT_TRUE(CmdUtils::Redo(fDB));
    ASSERT_TRUE(CmdUtils::Redo(fDB));
    EXPECT_EQ(TextUtils::AllStories(fDB).size(), 3u);
    // Redo has to restore the same content as before the undos, not merely the same number of
    // stories.
    EXPECT_EQ(Bytes(), copied);
}

TEST_F(FramesTest, GeometryLayerAndPageOfItems) {
    const UID frame = Frame({10, 10, 110, 60});
    auto facade = Utils<IGeometryFacade>();
    const PMRect pasteboard = Geometry::GetBoundsInPasteboard(UIDRef(fDB, frame));
    EXPECT_EQ(facade->GetItemBounds(UIDRef(fDB, frame), 0), pasteboard);
    // The frame is 100 by 50, and inner coordinates have their origin at its centre, hence -50 to
    // 50 and -25 to 25.
    EXPECT_EQ(facade->GetItemBounds(UIDRef(fDB, frame), 2), (PMRect{-50, -25, 50, 25}));
    EXPECT_EQ(facade->GetItemBounds(UIDRef(fDB, frame), 1), Geometry::GetBoundsInParent(UIDRef(fDB, frame)));
    ASSERT_TRUE(SetStoryText(Story(frame), u"ab"));
    const UID item = AddInlineFrame(Story(frame), 1, 10, 10);
    InterfacePtr<IHierarchy> h(UIDRef(fDB, item), kHierarchyIID);
    // An inline item sits in text rather than directly on a layer. The answer must be the layer of
    // the frame showing that text, which is that frame's own parent.
    EXPECT_EQ(Utils<ILayerUtils>()->GetSpreadLayerUID(h.get()), InterfacePtr<IHierarchy>(UIDRef(fDB, frame), kHierarchyIID)->GetParentUID());
    EXPECT_EQ(Utils<IPageTypeUtils>()->GetOwnerPageUID(h.get()), PageRef(fDB, 0).GetUID());
    EXPECT_EQ(Utils<IPageTypeUtils>()->GetPageType(PageRef(fDB, 0)), kUnisexPage);
    // CoordinateSpace takes the callers' numbers.
    EXPECT_EQ(static_cast<int>(CoordinateSpace::kPasteboard), 0);
    EXPECT_EQ(static_cast<int>(CoordinateSpace::kParent), 1);
    EXPECT_EQ(static_cast<int>(CoordinateSpace::kInner), 2);
    // Interface 257 answers the object itself.
    InterfacePtr<IPMUnknown> any(UIDRef(fDB, frame), kIUnknownIID);
    EXPECT_TRUE(any);
}

// Records the items a walk visits, in order, and can end the walk early. A negative `stopAfter`
// sets no limit. The item is recorded before the count is checked, so `Collect(1)` sees one item
// and then answers false, and a limit of 0 would still see one.
class Collect : public ItemManipulator {
public:
    explicit Collect(int stopAfter = -1) : fStopAfter(stopAfter) {}
    bool ManipulateItem(const UIDRef& item) override {
        fSeen.push_back(item.GetUID());
        return fStopAfter < 0 || static_cast<int>(fSeen.size()) < fStopAfter;
    }
    std::vector<UID> fSeen;
    int fStopAfter;
};

TEST_F(FramesTest, SpreadWalkVisitsPageItems) {
    const UID text = Frame({10, 10, 110, 60});
    const UID g1 = AddFrame(fDB, 0, {200, 10, 250, 60});
    const UID g2 = AddFrame(fDB, 0, {300, 10, 350, 60});
    UID group;
    ASSERT_EQ(LayoutCmds::Group(UIDList(fDB, {g1, g2}), &group), kSuccess);
    Collect top;
    EXPECT_TRUE(SpreadWalk::ForEachPageItem(SpreadRef(fDB, 0), top, false));
    // The two grouped frames are no longer at the top level; the group stands there in their
    // place.
    EXPECT_EQ(top.fSeen, (std::vector<UID>{text, group}));
    Collect nested;
    EXPECT_TRUE(SpreadWalk::ForEachPageItem(SpreadRef(fDB, 0), nested, true));
    // A nested walk visits a group before its children, and the children in their order.
    EXPECT_EQ(nested.fSeen, (std::vector<UID>{text, group, g1, g2}));
    Collect stopped(1);
    // The walk's result tells whether it ran to the end: false means the manipulator stopped it.
    EXPECT_FALSE(SpreadWalk::ForEachPageItem(SpreadRef(fDB, 0), stopped, true));
    EXPECT_EQ(stopped.fSeen.size(), 1u);
    EXPECT_TRUE(Utils<IPageItemTypeUtils>()->IsGroup(UIDRef(fDB, group)));
}

TEST_F(FramesTest, LayoutHelperPathAndSwatchUtilities) {
    const UIDRef layer(fDB, InterfacePtr<ISpread>(SpreadRef(fDB, 0), kSpreadIID)->GetSpreadLayerUID(LayerUID(fDB, "Layer 1")));
    SDKLayoutHelper helper;
    UIDRef story;
    const UIDRef frame = helper.CreateTextFrame(layer, {0, 0, 100, 50}, 2, false, &story);
    ASSERT_FALSE(frame.IsNull());
    EXPECT_EQ(story, TextUtils::GetStoryOf(frame));
    EXPECT_EQ(Geometry::GetBoundsInParent(frame), (PMRect{0, 0, 100, 50}));
    auto paths = Utils<IPathUtils>();
    const UIDRef graphic = paths->CreateRectangleSpline(layer, {0, 0, 30, 30}, 2, 1, 1);
    ASSERT_FALSE(graphic.IsNull());
    EXPECT_TRUE(Utils<IPageItemTypeUtils>()->IsGraphicFrame(graphic));
    EXPECT_TRUE(paths->IsRectangle(graphic));
    // The parent UID is invalid, so the new item hangs under nothing, and its pasteboard bounds
    // are the rectangle exactly as given.
    const UIDRef loose = paths->CreateRectangleSpline(UIDRef(fDB, kInvalidUID), {0, 0, 30, 20}, 2, 1, 2, fDB);
    ASSERT_FALSE(loose.IsNull());
    EXPECT_EQ(Geometry::GetBoundsInPasteboard(loose), (PMRect{0, 0, 30, 20}));
    // Swatches by name, applied with a tint.
    const UID black = Utils<ISwatchUtils>()->FindSwatch(fDB, PMString("Black", PMString::kDontTranslateDuringCall));
    ASSERT_TRUE(black.IsValid());
    auto swatchCmds = Utils<ISwatchCmds>();
    InterfacePtr<ICommand> apply(swatchCmds->CreateApplySwatchCmd(UIDList(graphic), black, 1, 1));
    ASSERT_EQ(CmdUtils::ProcessCommand(apply.get()), kSuccess);
    // Applied after the swatch, and must change the tint alone: the fill is checked below for both
    // black and 40.
    InterfacePtr<ICommand> tint(swatchCmds->CreateTintCmd(UIDList(graphic), 40, 1, 1));
    ASSERT_EQ(CmdUtils::ProcessCommand(tint.get()), kSuccess);
    InterfacePtr<IFillData> fill(graphic, kFillDataIID);
    EXPECT_EQ(fill->GetSwatchUID(), black);
    EXPECT_EQ(fill->GetTint(), 40);
    // The document recomposes every story on request.
    InterfacePtr<IGlobalRecompose> recompose(LayoutUtils::GetDocument(fDB), kGlobalRecomposeIID);
    ASSERT_TRUE(recompose);
    // The new story must still be damaged here, or the check after recomposing would pass without
    // any work done.
    EXPECT_TRUE(recompose->AnyStoryDamaged());
    recompose->RecomposeAllStories();
    EXPECT_FALSE(recompose->AnyStoryDamaged());
    // Windows and closing.
    EXPECT_EQ(helper.OpenLayoutWindow(LayoutUtils::GetDocument(fDB)), kSuccess);
    EXPECT_TRUE(Session::Get()->HasWindow(fDB));
    // Closing comes last, as it ends the document that every reference above points into. `fDB` is
    // cleared afterwards so that nothing goes on using it.
    EXPECT_EQ(helper.CloseDocument(LayoutUtils::GetDocument(fDB)), kSuccess);
    fDB = nullptr;
}

TEST_F(FramesTest, ACopyAnchoredInText) {
    // The road of a frame copied into a document and anchored: copy command
    // 3844 with the document as target, then U+FFFC and the inline command.
    const UID frame = Frame({10, 10, 110, 60});
    const UID graphic = AddFrame(fDB, 0, {200, 200, 230, 220});
    const UID loose = CopyLoose(graphic);
    ASSERT_TRUE(loose.IsValid());
    EXPECT_FALSE(InterfacePtr<IHierarchy>(UIDRef(fDB, loose), kHierarchyIID)->GetParentUID().IsValid());
    // The placeholder character has to be in the text first: the next command attaches the item to
    // the character at that index and does not insert one.
    ASSERT_EQ(TextCmds::InsertText(Story(frame), 0, u"\uFFFC"), kSuccess);
    ASSERT_EQ(TextCmds::ChangeInlineGraphic(Story(frame), 0, UIDRef(fDB, loose)), kSuccess);
    EXPECT_TRUE(Utils<IPageItemTypeUtils>()->IsInline(UIDRef(fDB, loose)));
    // The graphic is 20 high (200 to 220) and sets the line's height; the second term adds 2.88,
    // making 22.88.
    EXPECT_DOUBLE_EQ(Model(frame)->GetWaxLines()[0].height, 20 + 0.2 * 14.4);
    // Only a U+FFFC takes an inline item.
    EXPECT_EQ(TextCmds::ChangeInlineGraphic(Story(frame), 1, UIDRef(fDB, graphic)), kInvalidArgument);
    // The refusal was provoked on purpose; its error must not be carried past this test.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

TEST_F(FramesTest, WhetherAColumnIsInlineFollowsItsFrameBeingAnchored) {
    // The columns of a loose two-column frame ask about the same parent in
    // turn; once the frame is anchored in text they are inline, each of them.
    const UID frame = Frame({10, 10, 110, 60});
    const UID loose = CopyLoose(Frame({200, 200, 300, 260}, 2));
    ASSERT_TRUE(loose.IsValid());
    // Two levels down from the loose spline: first its one multi-column object, then the two
    // columns.
    const std::vector<UID> below = InterfacePtr<IHierarchy>(UIDRef(fDB, loose), kHierarchyIID)->GetChildren();
    ASSERT_EQ(below.size(), 1u);
    const std::vector<UID> columns = InterfacePtr<IHierarchy>(UIDRef(fDB, below[0]), kHierarchyIID)->GetChildren();
    ASSERT_EQ(columns.size(), 2u);
    auto utils = Utils<IPageItemTypeUtils>();
    // Asked before anchoring on purpose. The same UIDs are asked again after it and after the
    // undo, so an answer kept from an earlier call would show up as wrong.
    for (UID c : columns) EXPECT_FALSE(utils->IsInline(UIDRef(fDB, c)));
    ASSERT_EQ(TextCmds::InsertText(Story(frame), 0, u"\uFFFC"), kSuccess);
    ASSERT_EQ(TextCmds::ChangeInlineGraphic(Story(frame), 0, UIDRef(fDB, loose)), kSuccess);
    for (UID c : columns) EXPECT_TRUE(utils->IsInline(UIDRef(fDB, c)));
    // Holding an inline item does not make the host frame inline.
    EXPECT_FALSE(utils->IsInline(UIDRef(fDB, frame)));
    // Undone, the columns are loose again.
    ASSERT_TRUE(CmdUtils::Undo(fDB));
    for (UID c : columns) EXPECT_FALSE(utils->IsInline(UIDRef(fDB, c)));
}

TEST_F(FramesTest, FileHelpers) {
    const IDFile file(Path("a b%.txt"));
    const PMString url = FileUtils::SysFileToFileURL(file);
    // The percent sign must be escaped as well as the space, or the name's own "%" would be read
    // as the start of an escape on the way back.
    EXPECT_NE(url.GetUTF8String().find("a%20b%25.txt"), std::string::npos);
    EXPECT_EQ(FileUtils::FileURLToPosixPath(url).GetUTF8String(), file.GetPath());
    // A URL that is not a file URL has no path and gives an empty string.
    EXPECT_TRUE(FileUtils::FileURLToPosixPath(PMString("http://x/y", PMString::kDontTranslateDuringCall)).empty());
    IDFile docs;
    ASSERT_TRUE(FileUtils::GetAppDocumentFolder(docs));
    EXPECT_EQ(docs.GetPath(), Path("Documents"));
    EXPECT_TRUE(FileUtils::IsDirectory(docs));
    // Opening for writing creates the file, which the existence check below needs.
    std::FILE* f = FileUtils::OpenFile(file, "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(FileUtils::DoesFileExist(FileUtils::PMStringToIDFile(FileUtils::IDFileToPMString(file))));
    const PMString decomposed(WideString(std::u16string(u"Cafe\u0301 Zu\u0308rich")));
    // Each letter and its combining mark become one character: e with U+0301 gives U+00E9 and u
    // with U+0308 gives U+00FC, so 13 units become 11.
    EXPECT_EQ(FileUtils::NormalizeUnComposedUnicodeChars(decomposed).GetWideString().Units(), u"Caf\u00E9 Z\u00FCrich");
}

}  // namespace
}  // namespace hosttest
