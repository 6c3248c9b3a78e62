// The XML structure: marking text, indices, attributes, nesting, place
// elements and what deleting text does to elements.
#include "TextFixture.h"

#include <cstring>
#include <functional>

namespace hosttest {
namespace {

// Marks ranges of one short story as XML elements and checks where the marker characters land, how
// elements nest and what becomes of them when text or page items are deleted, moved or copied. The
// set-up gives each test a fresh story with no element; the first marking tags the story itself
// before the new element goes under it. Mark() makes elements, while Indices(), Parent() and
// StoryElement() read the structure back. Marking and deleting both shift the text behind them, so
// each index in a test counts in the text as the steps before it left it.
class XMLTest : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        fFrame = Frame({10, 10, 300, 300});
        fStory = Story(fFrame);
        // In the untouched story each digit stands at the index it names, and the final return
        // follows at 13. This makes the indices in the tests easy to follow until the first marker
        // goes in.
        ASSERT_TRUE(SetStoryText(fStory, u"0123456789abc"));
        fModel = Model(fFrame);
        fElements = Utils<IXMLElementCommands>();
        fAttributes = Utils<IXMLAttributeCommands>();
        fXML = Utils<IXMLUtils>();
        ASSERT_TRUE(fElements && fAttributes && fXML);
    }
    // The range runs from `start` up to but not including `end`, in the text as it is before the
    // markers. They land at `start` and `end` + 1, so 3 to 7 gives 3 and 8. With no parent given,
    // the command finds the place in the structure from the range. A failure is reported but does
    // not stop the test, so callers that rely on the result check it.
    XMLReference Mark(const char* tag, std::int32_t start, std::int32_t end, const XMLReference& parent = {}) {
        XMLReference out;
        EXPECT_EQ(fElements->CreateElement(WideString(std::wstring(tag, tag + std::strlen(tag))), fStory, start, end,
                                           parent, true, &out),
                  kSuccess);
        return out;
    }
    // Returns the positions of the two markers themselves, so the second number belongs to the
    // element. On failure the pair stays at -1, -1, which matches no real element.
    std::pair<std::int32_t, std::int32_t> Indices(const XMLReference& e) {
        std::int32_t f = -1, l = -1;
        EXPECT_TRUE(fXML->GetElementIndices(e, &f, &l));
        return {f, l};
    }
    XMLReference Parent(const XMLReference& e) {
        InterfacePtr<IIDXMLElement> elem(e.Instantiate());
        return elem ? elem->GetParent() : XMLReference();
    }
    // Invalid until the story is tagged, which the first Mark() does. Tests use that to tell a
    // tagged story from an untagged one.
    XMLReference StoryElement() {
        InterfacePtr<IXMLReferenceData> ref(fXML->QueryXMLReferenceData(fStory));
        return ref ? ref->GetReference() : XMLReference();
    }

    UID fFrame;
    UIDRef fStory;
    InterfacePtr<ITextModel> fModel;
    InterfacePtr<IXMLElementCommands> fElements;
    InterfacePtr<IXMLAttributeCommands> fAttributes;
    InterfacePtr<IXMLUtils> fXML;
};

// Widens each char on its own, which is right for the plain ASCII names and values used here.
WideString W(const char* s) { return WideString(std::wstring(s, s + std::strlen(s))); }

TEST_F(XMLTest, MarkingPutsMarkersAroundTheRange) {
    EXPECT_FALSE(StoryElement().IsValid());
    const XMLReference e = Mark("TOVAREF", 3, 7);
    ASSERT_TRUE(e.IsValid());
    EXPECT_EQ(fModel->GetText(0, fModel->TotalLength()), u"012\uFEFF3456\uFEFF789abc\r");
    EXPECT_EQ(Indices(e), std::make_pair(3, 8));
    // The untagged story was tagged "Story" under the root first.
    const XMLReference story = StoryElement();
    ASSERT_TRUE(story.IsValid());
    EXPECT_EQ(Parent(e), story);
    EXPECT_EQ(Parent(story), fXML->GetRootElement(fDB));
    InterfacePtr<IIDXMLElement> storyElem(story.Instantiate());
    EXPECT_EQ(storyElem->GetTagString(), W("Story"));
    EXPECT_EQ(storyElem->GetContent().kind, kXMLContentItem);

    // Attributes keep the order they were made in.
    ASSERT_EQ(fAttributes->CreateAttribute(e, W("O"), W("1")), kSuccess);
    ASSERT_EQ(fAttributes->CreateAttribute(e, W("A"), W("2")), kSuccess);
    // Changing O after A was added must neither move O behind A nor add a third attribute.
    ASSERT_EQ(fAttributes->SetAttributeValue(e, W("O"), W("3")), kSuccess);
    InterfacePtr<IIDXMLElement> elem(e.Instantiate());
    ASSERT_EQ(elem->GetAttributeCount(), 2);
    EXPECT_EQ(elem->GetAttributeNameAt(0), W("O"));
    EXPECT_EQ(elem->GetAttributeValueAt(0), W("3"));
    EXPECT_EQ(elem->GetTagString(), W("TOVAREF"));

    // The innermost element at an index: ends inclusive.
    EXPECT_EQ(fXML->GetElementAt(fStory, 5), e);
    EXPECT_EQ(fXML->GetElementAt(fStory, 8), e);
    // Index 8 is the end marker and still belongs to the element; index 9 holds the digit 7, so
    // the story's element answers.
    EXPECT_EQ(fXML->GetElementAt(fStory, 9), story);
    EXPECT_EQ(fXML->GetElementAt(fStory, 1), story);

    // Text before it shifts it; attributes stay.
    ASSERT_EQ(TextCmds::InsertText(fStory, 0, u"xx"), kSuccess);
    EXPECT_EQ(Indices(e), std::make_pair(5, 10));
    EXPECT_EQ(elem->GetAttributeValue(W("A")), W("2"));

    // An element inside it nests; one around it adopts it.
    const XMLReference inner = Mark("TOVAOBJ", 6, 8);
    EXPECT_EQ(Parent(inner), e);
    EXPECT_EQ(Indices(inner), std::make_pair(6, 9));
    EXPECT_EQ(Indices(e), std::make_pair(5, 12));
    // The range 1 to 13 holds both markers of `e`, at 5 and 12, so `e` can move under the new
    // element as a whole. The new start marker shifts everything inside by one, which puts index 8
    // on the digit 3 within `inner`.
    const XMLReference outer = Mark("TOVAGROUP", 1, 13);
    EXPECT_EQ(Parent(e), outer);
    EXPECT_EQ(Parent(outer), story);
    EXPECT_EQ(fXML->GetElementAt(fStory, 8), inner);

    // A place element under the root takes the story's element as its child.
    UID placeTag;
    ASSERT_EQ(fElements->CreateTag(fXML->GetTagList(fDB), W("TOVAPLACE"), kInvalidUID, &placeTag), kSuccess);
    XMLReference place;
    ASSERT_EQ(fElements->CreateElement(placeTag, UIDRef::gNull, fXML->GetRootElement(fDB), -1, &place), kSuccess);
    // The story's element can move because it stands for the story as a whole. An element marked
    // inside the text is refused the same move under the root, as RefusedChanges shows.
    ASSERT_EQ(fElements->MoveElement(story, place, -1), kSuccess);
    EXPECT_EQ(Parent(story), place);
    InterfacePtr<IIDXMLElement> placeElem(place.Instantiate());
    EXPECT_EQ(placeElem->GetChildCount(), 1);
    EXPECT_EQ(placeElem->GetContentReference(), UIDRef::gNull);
}

TEST_F(XMLTest, EveryTextElementHasTwoMarkers) {
    // An empty range still gets two markers, so last > first and a walk
    // over the text always moves past the element.
    const XMLReference e = Mark("TOVAREF", 4, 4);
    const auto [first, last] = Indices(e);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(last, 5);
    EXPECT_GT(last, first);
}

TEST_F(XMLTest, DeletingTextAndElements) {
    const XMLReference a = Mark("A", 2, 4);    // markers 2, 5
    const XMLReference b = Mark("B", 8, 10);   // markers 8, 11
    const XMLReference c = Mark("C", 9, 10);   // inside b: markers 9, 11; b's end 13
    ASSERT_EQ(Indices(b), std::make_pair(8, 13));
    // Deleting a range with only a's end marker takes a and its start marker.
    ASSERT_EQ(TextCmds::DeleteText(fStory, 4, 2), kSuccess);
    // Asks the database for the object itself, so an element merely detached from its parent would
    // not pass.
    EXPECT_FALSE(fDB->Exists(a.fUID));
    EXPECT_EQ(fModel->GetText(0, 4), u"0124");
    // Deleting b by command removes its markers; c moves up to the story's element.
    ASSERT_EQ(fElements->DeleteElement(b), kSuccess);
    EXPECT_FALSE(fDB->Exists(b.fUID));
    EXPECT_EQ(Parent(c), StoryElement());
    // After the first deletion `c` had its markers at 6 and 8, inside those of `b` at 5 and 10.
    // Removing the start marker of `b` shifts them to 5 and 7.
    EXPECT_EQ(Indices(c), std::make_pair(5, 7));
    // Deleting both markers deletes the element.
    ASSERT_EQ(TextCmds::DeleteText(fStory, 4, 4), kSuccess);
    EXPECT_FALSE(fDB->Exists(c.fUID));
    InterfacePtr<IIDXMLElement> story(StoryElement().Instantiate());
    EXPECT_EQ(story->GetChildCount(), 0);
    // A marker without an element would still take up an index, so the whole text is searched for
    // strays.
    for (std::int32_t i = 0; i < fModel->TotalLength(); ++i) EXPECT_NE(fModel->GetChar(i), kTextChar_ZeroSpaceNoBreak);
}

TEST_F(XMLTest, RefusedChanges) {
    const XMLReference e = Mark("A", 2, 4);
    const XMLReference root = fXML->GetRootElement(fDB);
    XMLReference out;
    struct Case {
        const char* name;
        std::function<ErrorCode()> run;
    };
    // The markers of `e` stand at 2 and 5. The range 3 to 7 covers just the end marker, and 0 to 3
    // just the start marker; wrapping either would make two elements overlap without one holding
    // the other.
    const Case cases[] = {
        {"a range past the story", [&] { return fElements->CreateElement(W("X"), fStory, 3, 40, {}, true, &out); }},
        {"a parent that does not hold the range", [&] { return fElements->CreateElement(W("X"), fStory, 8, 9, e, true, &out); }},
        {"the root below its own child", [&] { return fElements->MoveElement(root, StoryElement(), -1); }},
        {"deleting the root", [&] { return fElements->DeleteElement(root); }},
        {"deleting a missing attribute", [&] { return fAttributes->DeleteAttribute(e, W("none")); }},
        {"a text element out of its story", [&] { return fElements->MoveElement(e, root, -1); }},
        {"a range holding only the end of an element", [&] { return fElements->CreateElement(W("X"), fStory, 3, 7, {}, true, &out); }},
        {"a range holding only the start of an element", [&] { return fElements->CreateElement(W("X"), fStory, 0, 3, {}, true, &out); }},
    };
    const auto before = Bytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.run(), kInvalidArgument);
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        // No sequence or roll-back is involved, so each refused command must itself leave the
        // document as it was. The error is reset first so that the next case starts without it.
        EXPECT_EQ(Bytes(), before);
    }
    // The range 1 to 2 lies clear of `e` and is valid, so the failure comes from the injected
    // fault inside the command.
    ScopedFault fault("kCreateXMLElementCmdBoss:Do");
    EXPECT_EQ(fElements->CreateElement(W("X"), fStory, 1, 2, {}, true, &out), kFailure);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(Bytes(), before);
}

TEST_F(XMLTest, PageItemsCarryTheirElement) {
    const UID frame = AddFrame(fDB, 0, {300, 300, 350, 350});
    XMLReference e;
    // An element for a page item needs a tag that exists: the invalid tag is refused, and the same
    // call succeeds once the tag has been made.
    ASSERT_EQ(fElements->CreateElement(kInvalidUID, UIDRef(fDB, frame), fXML->GetRootElement(fDB), -1, &e), kInvalidArgument);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    UID tag;
    ASSERT_EQ(fElements->CreateTag(fXML->GetTagList(fDB), W("Image"), kInvalidUID, &tag), kSuccess);
    ASSERT_EQ(fElements->CreateElement(tag, UIDRef(fDB, frame), fXML->GetRootElement(fDB), -1, &e), kSuccess);
    InterfacePtr<IXMLReferenceData> ref(fXML->QueryXMLReferenceData(UIDRef(fDB, frame)));
    EXPECT_EQ(ref->GetReference(), e);
    // Deleting the frame deletes its element.
    ASSERT_EQ(LayoutCmds::DeleteItems(UIDList(fDB, {frame})), kSuccess);
    EXPECT_FALSE(fDB->Exists(e.fUID));
}

// A text frame answers its story's element, unless it carries one itself.
TEST_F(XMLTest, ATextFramesElementIsItsStorys) {
    auto frameElement = [this](UID frame) {
        InterfacePtr<IXMLReferenceData> ref(fXML->QueryXMLReferenceData(UIDRef(fDB, frame)));
        return ref ? ref->GetReference() : XMLReference();
    };
    EXPECT_FALSE(frameElement(fFrame).IsValid());
    Mark("A", 2, 4);
    ASSERT_TRUE(StoryElement().IsValid());
    EXPECT_EQ(frameElement(fFrame), StoryElement());

    const UID other = Frame({10, 320, 300, 400});
    UID tag;
    ASSERT_EQ(fElements->CreateTag(fXML->GetTagList(fDB), W("Place"), kInvalidUID, &tag), kSuccess);
    XMLReference own;
    // The element is made for the frame and not for its story, and it is the one the frame must
    // answer with.
    ASSERT_EQ(fElements->CreateElement(tag, UIDRef(fDB, other), fXML->GetRootElement(fDB), -1, &own), kSuccess);
    EXPECT_EQ(frameElement(other), own);
}

TEST_F(XMLTest, ACopiedFrameKeepsItsTaggedText) {
    const XMLReference e = Mark("TOVAREF", 3, 8);
    ASSERT_EQ(fAttributes->CreateAttribute(e, W("A"), W("A-NAME")), kSuccess);
    UIDList copies;
    ASSERT_EQ(LayoutCmds::CopyItems(UIDList(fDB, {fFrame}), {UIDRef::gNull, {0, 320}}, &copies), kSuccess);
    ASSERT_EQ(copies.Length(), 1);
    // The copied frame must bring a story of its own. If both frames showed one story, the checks
    // on the copy would just read the original again.
    const UIDRef copyStory = Story(copies[0]);
    ASSERT_NE(copyStory, fStory);
    // The copy's text carries an element of its own with the same tag,
    // attributes and range; the original keeps its element.
    const XMLReference copied = fXML->GetElementAt(copyStory, 5);
    ASSERT_TRUE(copied.IsValid());
    EXPECT_NE(copied, e);
    InterfacePtr<IIDXMLElement> elem(copied.Instantiate());
    ASSERT_TRUE(elem);
    EXPECT_EQ(elem->GetTagString(), W("TOVAREF"));
    EXPECT_EQ(elem->GetAttributeValue(W("A")), W("A-NAME"));
    std::int32_t first = -1, last = -1;
    ASSERT_TRUE(fXML->GetElementIndices(copied, &first, &last));
    // Both stories have the same text and markers, so the copied element must stand at 3 and 9
    // like the original.
    EXPECT_EQ(std::make_pair(first, last), Indices(e));
    EXPECT_EQ(fXML->GetElementAt(fStory, 5), e);
}

// A copied page item gets an element of its own: the same tag and
// attributes, right after the original's; deleting or moving one element
// leaves the other item's alone.
TEST_F(XMLTest, ACopiedPageItemGetsAnElementOfItsOwn) {
    const UID frame = AddFrame(fDB, 0, {300, 300, 350, 350});
    UID tag;
    ASSERT_EQ(fElements->CreateTag(fXML->GetTagList(fDB), W("TOVAREF"), kInvalidUID, &tag), kSuccess);
    XMLReference e;
    ASSERT_EQ(fElements->CreateElement(tag, UIDRef(fDB, frame), fXML->GetRootElement(fDB), -1, &e), kSuccess);
    ASSERT_EQ(fAttributes->CreateAttribute(e, W("A"), W("A-IMAGE")), kSuccess);
    UIDList copies;
    ASSERT_EQ(LayoutCmds::CopyItems(UIDList(fDB, {frame}), {UIDRef::gNull, {0, 60}}, &copies), kSuccess);
    ASSERT_EQ(copies.Length(), 1);
    InterfacePtr<IXMLReferenceData> ref(fXML->QueryXMLReferenceData(UIDRef(fDB, copies[0])));
    const XMLReference copied = ref->GetReference();
    ASSERT_TRUE(copied.IsValid());
    EXPECT_NE(copied, e);
    InterfacePtr<IIDXMLElement> elem(copied.Instantiate());
    ASSERT_TRUE(elem);
    EXPECT_EQ(elem->GetTagUID(), tag);
    EXPECT_EQ(elem->GetAttributeValue(W("A")), W("A-IMAGE"));
    // A copied element that still pointed at the original frame would pass the tag and attribute
    // checks, so its content is compared with the new item.
    EXPECT_EQ(elem->GetContentReference(), UIDRef(fDB, copies[0]));
    InterfacePtr<IIDXMLElement> root(fXML->QueryRootElement(fDB));
    EXPECT_EQ(Parent(copied), fXML->GetRootElement(fDB));
    // Being a child of the root is not enough: the copy has to follow the original directly,
    // whatever else the root holds.
    EXPECT_EQ(root->GetChildIndex(copied.fUID), root->GetChildIndex(e.fUID) + 1);
    // Deleting the original deletes only its own element.
    ASSERT_EQ(LayoutCmds::DeleteItems(UIDList(fDB, {frame})), kSuccess);
    EXPECT_FALSE(fDB->Exists(e.fUID));
    EXPECT_TRUE(fDB->Exists(copied.fUID));
    // The copy is asked again after the deletion, because its link to the element has to survive
    // as well as the element itself.
    InterfacePtr<IXMLReferenceData> kept(fXML->QueryXMLReferenceData(UIDRef(fDB, copies[0])));
    EXPECT_EQ(kept->GetReference(), copied);
}

}  // namespace
}  // namespace hosttest
