// The document, group and table iterators on stand-in documents.
#include "IteratorTestSupport.h"

#include "host/LayoutCmds.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "logic/indesign/pageitems/inTOVAPageItemIterator.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpPageItem.h"

#include <tuple>

namespace indesigntest {
namespace {

using host::PMRect;
using host::UID;
using host::UIDList;
using host::UIDRef;
using O = dtpPageItemIteratorOptions;

// (UID, page index, spread index) of each item handed out.
using Step = std::tuple<std::uint32_t, int, int>;

// The getters are read only after next() has returned true, since they describe the item it has
// just stepped to. The iterator is left at its end, so a caller can go on to check what it does
// there.
std::vector<Step> walk(inTOVAPageItemIterator& items) {
    std::vector<Step> steps;
    while (items.next())
        steps.emplace_back(items.getCurrentItem().GetUID().Get(), items.getPageIndex(), items.getSpreadIndex());
    return steps;
}

// Takes the base iterator, so it serves both the document iterator and the one
// createChildItemIterator returns. Each UID makes the round trip through the model item and its ID
// data. A null model item becomes a 0 in the list, so it shows up as a mismatch at its place
// instead of shortening the result.
std::vector<std::uint32_t> uids(dtpPageItemIterator& items) {
    std::vector<std::uint32_t> out;
    while (items.next()) {
        std::unique_ptr<dtpPageItem> item = items.getPageItem();
        out.push_back(item ? toUIDRef(item->getPageItemIDData()).GetUID().Get() : 0);
    }
    return out;
}

// The document's items in the iterator's order, one row of options each.
struct OrderCase {
    // Shown through SCOPED_TRACE, so a failure names its row.
    const char* name;
    O options;
    std::vector<std::uint32_t> expected;
};

class PageItemIterators : public IteratorTest {
protected:
    // Needs db to be built already. Each row gets an iterator of its own, because one that has
    // been walked stays at its end and the options are handed over on construction.
    void expectOrders(const std::vector<OrderCase>& cases) {
        for (const OrderCase& c : cases) {
            SCOPED_TRACE(c.name);
            inTOVAPageItemIterator items(documentHelper().get(), c.options);
            EXPECT_EQ(uids(items), c.expected);
        }
    }
};

TEST_F(PageItemIterators, PagesTakeTheItemsByTheirLeftEdgeAndMastersComeLast) {
    // One page, then two: page index 0 lies on spread 0, and page indexes 1 and 2 lie on spread 1.
    db = host::DocumentBuilder().FacingPages(true).Spreads({1, 2}).Build();
    ASSERT_NE(db, nullptr);
    // Measured instead of written as a number, so that the left edge of onEdge falls exactly on
    // the boundary between the two pages of the second spread.
    const double width = host::Geometry::GetBoundsInPasteboard(host::PageRef(db, 1)).Width();
    const UID first = host::AddFrame(db, 0, {10, 10, 50, 50});
    const UID second = host::AddFrame(db, 1, {10, 10, 50, 50});
    const UID pasteboard = host::AddFrame(db, 1, {-80, 10, -20, 50});   // left of the spread's first page
    const UID third = host::AddFrame(db, 2, {10, 10, 50, 50});
    // Placed in the coordinates of page 1 but expected on page 2: a left edge equal to a page's
    // right edge already belongs to the next page.
    const UID onEdge = host::AddFrame(db, 1, {width, 60, width + 40, 90});  // the first page's right edge
    const UID master = addMasterFrame(0, {10, 10, 50, 50});
    ASSERT_TRUE(master.IsValid());

    // The flags are positional. The eighth admits the master spreads and is the sole difference
    // from noMasters further down.
    const O options(1, 1, 1, 0, 0, 0, 0, 1, 0, 0);
    inTOVAPageItemIterator items(documentHelper().get(), options);
    // The left edge picks the page but does not sort within it: pasteboard lies left of second,
    // yet follows it. The master's step shows that spread numbering runs on past the two layout
    // spreads, giving 2, while its page index starts again at 0.
    EXPECT_EQ(walk(items), (std::vector<Step>{{first.Get(), 0, 0},
                                              {second.Get(), 1, 1},
                                              {pasteboard.Get(), 1, 1},
                                              {third.Get(), 2, 1},
                                              {onEdge.Get(), 2, 1},
                                              {master.Get(), 0, 2}}));
    EXPECT_FALSE(items.next());  // stays at its end
    EXPECT_EQ(items.getCurrentItem(), UIDRef::gNull);

    // What the list form of one page is made from.
    EXPECT_EQ(getItemsOnPage(host::SpreadRef(db, 1), 1).UIDs(), (std::vector<UID>{third, onEdge}));
    // The second argument is the page's position within the spread, not its index in the document.
    // Position 1 above is page index 2, and position 2 is past the end of a two-page spread, which
    // gives an empty list.
    EXPECT_EQ(getItemsOnPage(host::SpreadRef(db, 1), 2).Length(), 0);

    // Without master spreads, from the host document as well.
    const O noMasters(1, 1, 1, 0, 0, 0, 0, 0, 0, 0);
    host::InterfacePtr<host::IDocument> document(host::LayoutUtils::GetDocument(db));
    inTOVAPageItemIterator fromDocument(document.get(), noMasters);
    // The six steps from above less the master's.
    EXPECT_EQ(walk(fromDocument).size(), 5u);
}

TEST_F(PageItemIterators, OptionFlagsChooseTheItemsAndWhereToDescend) {
    db = host::DocumentBuilder().Spreads({1}).Layer("Hidden").Build();
    ASSERT_NE(db, nullptr);
    const UID text = host::AddTextFrame(db, 0, {10, 10, 100, 50});
    const UID graphic = host::AddFrame(db, 0, {10, 60, 100, 100});
    const UID g1 = host::AddFrame(db, 0, {110, 10, 150, 50});
    const UID t1 = host::AddTextFrame(db, 0, {160, 10, 200, 50});
    // From here on g1 and t1 are members of the group, so the rows without descent list the
    // group's UID in their place.
    const UID group = groupOf({g1, t1});
    const UID s1 = host::AddFrame(db, 0, {10, 200, 50, 240});
    UID states;
    // A multi-state object on the page itself is listed but not entered: s1 appears in no row,
    // even where the members flag is set.
    ASSERT_EQ(host::LayoutCmds::NewMultiState(UIDList(db, {s1}), host::PMString("One"), &states), host::kSuccess);
    const UID s2 = host::AddFrame(db, 0, {110, 200, 150, 240});
    UID innerStates;
    ASSERT_EQ(host::LayoutCmds::NewMultiState(UIDList(db, {s2}), host::PMString("One"), &innerStates), host::kSuccess);
    const UID q1 = host::AddFrame(db, 0, {160, 200, 200, 240});
    // The nested counterpart: within a group the multi-state object is entered, so s2 does appear
    // wherever members are asked for.
    const UID outer = groupOf({innerStates, q1});
    const UID hidden = host::AddFrame(db, 0, {10, 300, 50, 340}, "Hidden");
    const UID r1 = host::AddFrame(db, 0, {60, 300, 100, 340}, "Hidden");
    const UID r2 = host::AddFrame(db, 0, {110, 300, 150, 340}, "Hidden");
    const UID hiddenGroup = groupOf({r1, r2});
    // The layer is hidden only after its three frames and the group exist. The rows without the
    // layer test still expect them.
    ASSERT_EQ(host::LayoutCmds::ShowLayer(UIDRef(db, host::LayerUID(db, "Hidden")), false), host::kSuccess);

    auto ids = [](std::initializer_list<UID> list) {
        std::vector<std::uint32_t> out;
        for (UID uid : list)
            out.push_back(uid.Get());
        return out;
    };
    // The first three flags admit text frames, other frames and containers, the fifth asks for
    // members and the sixth for the layer test. Descent is depth first at the container's place:
    // outer gives innerStates, then s2 from inside it, then q1.
    expectOrders({
        {"top level only", O(1, 1, 1, 0, 0, 0, 0, 0, 0, 0),
         ids({text, graphic, group, states, outer, hidden, hiddenGroup})},
        {"text frames only", O(1, 0, 0, 0, 0, 0, 0, 0, 0, 0), ids({text})},
        {"members without their containers", O(1, 1, 0, 0, 1, 0, 0, 0, 0, 0),
         ids({text, graphic, g1, t1, s2, q1, hidden, r1, r2})},
        {"containers, then their members", O(1, 1, 1, 0, 1, 0, 0, 0, 0, 0),
         ids({text, graphic, group, g1, t1, states, outer, innerStates, s2, q1, hidden, hiddenGroup, r1, r2})},
        // Items on the hidden layer fail the layer test, the members of a group there do not.
        {"layer test", O(1, 1, 1, 0, 1, 1, 0, 0, 0, 0),
         ids({text, graphic, group, g1, t1, states, outer, innerStates, s2, q1, r1, r2})},
    });

    // The list form walks exactly its items, as one page.
    const O all(1, 1, 1, 0, 1, 0, 0, 0, 0, 0);
    // Only graphic and group are passed, so text stays out, while g1 and t1 come in by descent
    // from the group.
    inTOVAPageItemIterator list(UIDList(db, {graphic, group}), all);
    EXPECT_EQ(walk(list), (std::vector<Step>{{graphic.Get(), 0, 0}, {group.Get(), 0, 0}, {g1.Get(), 0, 0},
                                             {t1.Get(), 0, 0}}));
    inTOVAPageItemIterator empty(UIDList(db), all);
    EXPECT_FALSE(empty.next());
    // None of these walks counts as a fault, not even the one over an empty list, so nothing may
    // have been logged.
    EXPECT_EQ(outLog(), "");
}

TEST_F(PageItemIterators, GroupMembersComeByUIDWithAStorysFramesTogether) {
    db = host::DocumentBuilder().Spreads({1}).Build();
    ASSERT_NE(db, nullptr);
    // Made in this order, the UIDs ascend: a, first, middle, second.
    const UID a = host::AddFrame(db, 0, {10, 10, 50, 50});
    const UID firstFrame = host::AddTextFrame(db, 0, {60, 10, 160, 40});
    const UID middle = host::AddFrame(db, 0, {10, 100, 50, 140});
    const UID secondFrame = host::AddTextFrame(db, 0, {60, 100, 160, 130});
    // Threaded the other way round: the story begins in the later frame.
    ASSERT_EQ(host::TextCmds::LinkFrames(UIDRef(db, secondFrame), UIDRef(db, firstFrame)), host::kSuccess);
    // The stacking order differs from the UID order.
    ASSERT_EQ(host::LayoutCmds::Arrange(UIDList(db, {a}), host::Arrangement::kBringToFront), host::kSuccess);
    // The members are passed in neither UID nor story order, so the expected order cannot come
    // from the order of this list.
    const UID group = groupOf({middle, firstFrame, a, secondFrame});
    host::InterfacePtr<host::IHierarchy> hierarchy(UIDRef(db, group));
    // Guards the premise of the test: a has the lowest UID but is the last child. If the two
    // orders agreed, a walk by stacking order could pass unnoticed.
    ASSERT_EQ(hierarchy->GetChildren().back(), a);

    const O members(1, 1, 1, 0, 1, 0, 0, 0, 0, 0);
    inTOVAPageItemGroupIterator items(members);
    // The constructor takes the options alone; restart names the group to walk.
    items.restart(UIDRef(db, group));
    std::vector<std::uint32_t> order;
    while (items.next())
        order.push_back(items.getCurrentItem().GetUID().Get());
    // By UID alone this would be a, firstFrame, middle, secondFrame. On reaching firstFrame its
    // whole story is given in thread order, secondFrame then firstFrame, and middle follows;
    // secondFrame is not repeated at its own UID.
    EXPECT_EQ(order, (std::vector<std::uint32_t>{a.Get(), secondFrame.Get(), firstFrame.Get(), middle.Get()}));
    EXPECT_EQ(items.getSpreadIndex(), 0);
    EXPECT_EQ(items.getTextIndex(), -1);

    // Through the factory: the same members as model items.
    std::unique_ptr<dtpPageItem> groupItem = createPageItem(UIDRef(db, group));
    ASSERT_NE(groupItem, nullptr);
    std::unique_ptr<dtpPageItemIterator> children = createChildItemIterator(members, *groupItem);
    ASSERT_NE(children, nullptr);
    EXPECT_EQ(uids(*children), order);
}

TEST_F(PageItemIterators, TextFramesAreFollowedByTheirTablesAndInlineItems) {
    db = host::DocumentBuilder().Spreads({1}).Build();
    ASSERT_NE(db, nullptr);
    const UID frame = host::AddTextFrame(db, 0, {10, 10, 400, 300});
    const UIDRef story = host::StoryOf(db, frame);
    ASSERT_TRUE(host::SetStoryText(story, u"ab cd"));
    // Made before the table, yet expected after the table's part: a frame's tables are handed out
    // ahead of its inline items.
    const UID inlineFrame = host::AddInlineFrame(story, 4, 20, 10);
    const UID table = insertTable(story, 1, 2);
    const UID after = host::AddFrame(db, 0, {10, 400, 50, 440});
    const UID member = host::AddTextFrame(db, 0, {10, 500, 300, 600});
    const UID memberTable = insertTable(host::StoryOf(db, member), 0, 1);
    const UID other = host::AddFrame(db, 0, {310, 500, 350, 540});
    // The returned UID is dropped because the rows below leave the container flag off and so never
    // expect the group itself.
    groupOf({member, other});

    // A table found through its text frame is reported by the UID of its first part, and by its
    // own UID when met as a group member. The last row therefore holds both memberPart and
    // memberTable.
    const UID part = firstPart(table), memberPart = firstPart(memberTable);
    expectOrders({
        {"tables then inline items", O(1, 1, 0, 1, 0, 0, 0, 0, 0, 0),
         {frame.Get(), part.Get(), inlineFrame.Get(), after.Get()}},
        // A text frame that did not count is not searched.
        {"without text frames", O(0, 1, 0, 1, 0, 0, 0, 0, 0, 0), {after.Get()}},
        // Inside a group the table comes from the frame's table pass and again as a member.
        {"in a group", O(1, 1, 0, 1, 1, 0, 0, 0, 0, 0),
         {frame.Get(), part.Get(), inlineFrame.Get(), after.Get(), member.Get(), memberPart.Get(), memberTable.Get(),
          other.Get()}},
    });
}

TEST_F(PageItemIterators, MissingHostPartsAreReportedAndSkipped) {
    db = host::DocumentBuilder().Spreads({2}).Build();
    ASSERT_NE(db, nullptr);
    host::AddFrame(db, 0, {10, 10, 50, 50});
    const O options;
    struct Case {
        const char* fault;
        std::size_t items;
    };
    const Case cases[] = {{"ISpreadList", 0}, {"IGeometry", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Lasts for one pass of the loop, so it is in force while the iterator is built and
        // walked, and is lifted before the next case.
        host::ScopedFault fault(c.fault);
        inTOVAPageItemIterator items(documentHelper().get(), options);
        EXPECT_EQ(walk(items).size(), c.items);
    }
    // Checked after the loop because the log gathers the messages of both cases.
    EXPECT_NE(outLog().find(", spreadList"), std::string::npos);
    EXPECT_NE(outLog().find(", nthSpreadGeom"), std::string::npos);
    // The cast selects the constructor, as a bare nullptr would also match the one taking a
    // document.
    inTOVAPageItemIterator none(static_cast<const inTOVADocumentHelper*>(nullptr), options);
    EXPECT_FALSE(none.next());
    EXPECT_NE(outLog().find(", pDocumentHelper"), std::string::npos);
}

}  // namespace
}  // namespace indesigntest
