#include "HostFixture.h"

#include "host/BossImpl.h"
#include "host/Units.h"
#include "host/text/Text.h"
#include "host/text/TextCmds.h"
#include "host/text/TextIDs.h"

#include <cmath>
#include <functional>
#include <optional>

namespace hosttest {
namespace {

class Layout : public HostTest {
protected:
    InterfacePtr<IPageList> Pages(IDataBase* db) const {
        return InterfacePtr<IPageList>(LayoutUtils::GetDocument(db), kPageListIID);
    }
    PMRect Bounds(IDataBase* db, UID item) const { return Geometry::GetBoundsInPasteboard(UIDRef(db, item)); }
    std::vector<UID> Children(IDataBase* db, UID parent) const {
        InterfacePtr<IHierarchy> h(UIDRef(db, parent), kHierarchyIID);
        return h ? h->GetChildren() : std::vector<UID>{};
    }
    UID SpreadLayer(IDataBase* db, int spread, const std::string& layer = "Layer 1") const {
        InterfacePtr<ISpread> s(SpreadRef(db, spread), kSpreadIID);
        return s->GetSpreadLayerUID(LayerUID(db, layer));
    }
};

void ExpectNear(const PMRect& a, const PMRect& b, double tolerance = 1e-9) {
    EXPECT_NEAR(a.left, b.left, tolerance);
    EXPECT_NEAR(a.top, b.top, tolerance);
    EXPECT_NEAR(a.right, b.right, tolerance);
    EXPECT_NEAR(a.bottom, b.bottom, tolerance);
}

TEST_F(Layout, FacingPagesAnswerKindsSectionNumbersAndIndices) {
    IDataBase* db = DocumentBuilder()
                        .FacingPages(true)
                        .Spreads({1, 2, 2})
                        .Section(0, "A-", NumberingStyle::kLowerRoman)
                        .Section(3, "B-", NumberingStyle::kArabic, 7, true)
                        .Build();
    ASSERT_NE(db, nullptr);
    auto pages = Pages(db);
    ASSERT_EQ(pages->GetPageCount(), 5);
    struct Case {
        PageKind kind;
        int spread, indexInSpread, section;
        const char* number;
        const char* withPrefix;
    } cases[] = {
        {kRightPage, 0, 0, 0, "i", "A-i"},  {kLeftPage, 1, 0, 0, "ii", "A-ii"},  {kRightPage, 1, 1, 0, "iii", "A-iii"},
        {kLeftPage, 2, 0, 1, "B-7", "B-7"}, {kRightPage, 2, 1, 1, "B-8", "B-8"},
    };
    for (int i = 0; i < 5; ++i) {
        const Case& c = cases[i];
        const UID page = pages->GetNthPageUID(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(pages->GetPageIndex(page), i);
        EXPECT_EQ(pages->GetPageKind(page), c.kind);
        EXPECT_EQ(pages->GetSectionIndex(page), c.section);
        EXPECT_EQ(pages->GetPageString(page, false).GetUTF8String(), c.number);
        EXPECT_EQ(pages->GetPageString(page, true).GetUTF8String(), c.withPrefix);
        const UID spread = LayoutUtils::GetSpreadOf(UIDRef(db, page));
        InterfacePtr<ISpreadList> spreads(LayoutUtils::GetDocument(db), kSpreadListIID);
        EXPECT_EQ(spreads->GetIndex(spread), c.spread);
        InterfacePtr<ISpread> s(UIDRef(db, spread), kSpreadIID);
        EXPECT_EQ(s->GetPageIndex(page), c.indexInSpread);
        // Left pages lie left of the binding, right pages right of it.
        const PMRect box = Bounds(db, page);
        EXPECT_EQ(box.left < 0, c.kind == kLeftPage);
    }
    // Every page lies on the master's page of its own side.
    InterfacePtr<IMasterPage> master(PageRef(db, 3), kMasterPageIID);
    EXPECT_EQ(LayoutUtils::GetPageKind(UIDRef(db, master->GetMasterPageUID())), kLeftPage);
    InterfacePtr<IMasterSpread> ms(UIDRef(db, master->GetMasterSpreadUID()), kMasterSpreadIID);
    EXPECT_EQ(ms->GetName().GetUTF8String(), "A-Master");
}

TEST_F(Layout, SingleSidedPagesAreUnisexAndNumberingContinues) {
    IDataBase* db =
        DocumentBuilder().FacingPages(false).Spreads({1, 1, 1}).Section(1, "", NumberingStyle::kUpperAlpha).Build();
    auto pages = Pages(db);
    const char* numbers[] = {"1", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pages->GetPageKind(pages->GetNthPageUID(i)), kUnisexPage);
        EXPECT_EQ(pages->GetPageString(pages->GetNthPageUID(i), false).GetUTF8String(), numbers[i]);
    }
    EXPECT_EQ(LayoutUtils::FormatPageNumber(1994, NumberingStyle::kUpperRoman), "MCMXCIV");
    EXPECT_EQ(LayoutUtils::FormatPageNumber(27, NumberingStyle::kLowerAlpha), "aa");
}

TEST_F(Layout, TransformsOfAScaledRotatedItemRoundTrip) {
    IDataBase* db = DocumentBuilder().Spreads({2}).Build();
    const UID frame = AddFrame(db, 1, {20, 30, 120, 90});
    const UIDList items(db, {frame});
    // Scale and turn about the frame's centre, in pasteboard space.
    const PMRect b = Bounds(db, frame);
    const PMPoint c{(b.left + b.right) / 2, (b.top + b.bottom) / 2};
    const PMMatrix m = PMMatrix::Translation(-c.x, -c.y)
                           .Then(PMMatrix::Scale(1.5, 0.75))
                           .Then(PMMatrix::Rotation(33))
                           .Then(PMMatrix::Translation(c.x, c.y));
    ASSERT_EQ(LayoutCmds::Transform(items, {m, CoordinateSpace::kPasteboard}), kSuccess);
    // And nest it in a group that is itself turned.
    UID group;
    ASSERT_EQ(LayoutCmds::Group(items, &group), kSuccess);
    ASSERT_EQ(LayoutCmds::Transform(UIDList(db, {group}), {PMMatrix::Rotation(-12), CoordinateSpace::kPasteboard}),
              kSuccess);
    const UIDRef ref(db, frame);
    for (PMPoint p : {PMPoint{0, 0}, PMPoint{-50, 30}, PMPoint{1e3, -2e3}}) {
        PMPoint q = p;
        Geometry::TransformInnerPointToPasteboard(ref, q);
        Geometry::TransformPasteboardPointToInner(ref, q);
        EXPECT_NEAR(q.x, p.x, 1e-9);
        EXPECT_NEAR(q.y, p.y, 1e-9);
        // Inner to parent, then parent to pasteboard, is inner to pasteboard.
        const PMPoint viaParent =
            Geometry::ParentToPasteboardMatrix(ref).Transform(Geometry::InnerToParentMatrix(ref).Transform(p));
        const PMPoint direct = Geometry::InnerToPasteboardMatrix(ref).Transform(p);
        EXPECT_NEAR(viaParent.x, direct.x, 1e-9);
        EXPECT_NEAR(viaParent.y, direct.y, 1e-9);
    }
    InterfacePtr<IGeometry> geo(ref, kGeometryIID);
    EXPECT_NEAR(geo->GetBoundingBox().Width(), 100, 1e-9);  // the shape was not resized
    // The centre of the frame stayed where it was through the scale.
    PMPoint centre{0, 0};
    ASSERT_EQ(LayoutCmds::Transform(UIDList(db, {group}), {PMMatrix::Rotation(12), CoordinateSpace::kPasteboard}),
              kSuccess);
    Geometry::TransformInnerPointToPasteboard(ref, centre);
    EXPECT_NEAR(centre.x, c.x, 1e-9);
    EXPECT_NEAR(centre.y, c.y, 1e-9);
}

TEST_F(Layout, ItemsMoveResizeDuplicateArrangeAndLock) {
    IDataBase* db = DocumentBuilder().Spreads({2}).Build();
    const UID a = AddFrame(db, 0, {10, 10, 60, 60});
    const UID b = AddFrame(db, 0, {20, 20, 70, 70});
    const UID layer = SpreadLayer(db, 0);
    EXPECT_EQ(Children(db, layer), (std::vector<UID>{a, b}));

    const PMRect start = Bounds(db, a);
    ASSERT_EQ(LayoutCmds::MoveItems(UIDList(db, {a}), 5, -3), kSuccess);
    ExpectNear(Bounds(db, a), {start.left + 5, start.top - 3, start.right + 5, start.bottom - 3});
    ASSERT_EQ(LayoutCmds::SetBoundingBox(UIDList(db, {a}), {{-300, 100, -100, 200}, CoordinateSpace::kPasteboard}),
              kSuccess);
    ExpectNear(Bounds(db, a), {-300, 100, -100, 200});

    UIDList copies;
    ASSERT_EQ(SetTestData(UIDList(db, {a}), "data"), kSuccess);
    ASSERT_EQ(LayoutCmds::CopyItems(UIDList(db, {a}), {UIDRef::gNull, {10, 10}}, &copies), kSuccess);
    ASSERT_EQ(copies.Length(), 1);
    ExpectNear(Bounds(db, copies[0]), {-290, 110, -90, 210});
    EXPECT_EQ(TestData(copies.GetRef(0)), "data");  // plug-in data travels with the copy
    EXPECT_EQ(Children(db, layer), (std::vector<UID>{a, b, copies[0]}));

    struct Step {
        UID item;
        Arrangement how;
        std::vector<UID> order;
    } steps[] = {
        {copies[0], Arrangement::kSendToBack, {copies[0], a, b}},
        {copies[0], Arrangement::kBringForward, {a, copies[0], b}},
        {b, Arrangement::kSendBackward, {a, b, copies[0]}},
        {a, Arrangement::kBringToFront, {b, copies[0], a}},
    };
    for (const auto& s : steps) {
        ASSERT_EQ(LayoutCmds::Arrange(UIDList(db, {s.item}), s.how), kSuccess);
        EXPECT_EQ(Children(db, layer), s.order);
    }

    ASSERT_EQ(LayoutCmds::LockPosition(UIDList(db, {b}), true), kSuccess);
    EXPECT_EQ(LayoutCmds::MoveItems(UIDList(db, {b}), 1, 1), kLockedError);
    EXPECT_EQ(LayoutCmds::SetBoundingBox(UIDList(db, {b}), {{0, 0, 1, 1}}), kLockedError);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    InterfacePtr<ISpread> spread(SpreadRef(db, 0), kSpreadIID);
    EXPECT_EQ(spread->GetItemsOnPage(1).size(), 0u);
    EXPECT_EQ(spread->GetItemsOnPage(0).size(), 3u);
}

TEST_F(Layout, GroupsMultiStateObjectsAndButtons) {
    IDataBase* db = DocumentBuilder().Build();
    const UID a = AddFrame(db, 0, {10, 10, 60, 60});
    const UID b = AddFrame(db, 0, {100, 10, 160, 60});
    const UID c = AddFrame(db, 0, {10, 100, 60, 160});
    const PMRect aBounds = Bounds(db, a);
    UID group;
    ASSERT_EQ(LayoutCmds::Group(UIDList(db, {a, b}), &group), kSuccess);
    ExpectNear(Bounds(db, a), aBounds);
    ExpectNear(Bounds(db, group), {aBounds.left, aBounds.top, Bounds(db, b).right, aBounds.bottom});
    EXPECT_EQ(LayoutCmds::Group(UIDList(db, {a, c}), nullptr), kInvalidArgument);  // not siblings
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    ASSERT_EQ(LayoutCmds::MoveItems(UIDList(db, {group}), 0, 50), kSuccess);
    EXPECT_NEAR(Bounds(db, a).top, aBounds.top + 50, 1e-9);
    // A group left empty by deletes goes too.
    ASSERT_EQ(LayoutCmds::DeleteItems(UIDList(db, {a, b})), kSuccess);
    EXPECT_FALSE(db->Exists(group));

    UID mso;
    ASSERT_EQ(LayoutCmds::NewMultiState(UIDList(db, {c}), PMString("Closed"), &mso), kSuccess);
    const UID d = AddFrame(db, 0, {200, 200, 260, 260});
    std::int32_t open = -1;
    ASSERT_EQ(LayoutCmds::AddState(UIDRef(db, mso), PMString("Open"), UIDList(db, {d}), &open), kSuccess);
    InterfacePtr<IAppearanceList> states(UIDRef(db, mso), kAppearanceListIID);
    ASSERT_EQ(states->GetStateCount(), 2);
    EXPECT_EQ(states->GetStateName(open).GetUTF8String(), "Open");
    // The hierarchy holds the active state only.
    EXPECT_EQ(Children(db, mso), (std::vector<UID>{states->GetStateItem(states->GetNthStateID(0))}));
    ASSERT_EQ(LayoutCmds::SetActiveState(UIDRef(db, mso), open), kSuccess);
    EXPECT_EQ(Children(db, mso), (std::vector<UID>{states->GetStateItem(open)}));
    EXPECT_EQ(Children(db, states->GetStateItem(open)), (std::vector<UID>{d}));

    const UID frame = AddFrame(db, 0, {300, 300, 340, 320});
    UID button;
    ASSERT_EQ(LayoutCmds::NewButton(UIDRef(db, frame), &button), kSuccess);
    ASSERT_EQ(LayoutCmds::SetBehavior(UIDRef(db, button), {PMString("tova://object/1"), mso, open}), kSuccess);
    InterfacePtr<IBehaviorData> behavior(UIDRef(db, button), kBehaviorDataIID);
    EXPECT_EQ(behavior->Get().url.GetUTF8String(), "tova://object/1");
    EXPECT_EQ(LayoutUtils::GetPageOf(UIDRef(db, frame)), PageRef(db, 0).GetUID());
    // Copying the object copies both states, the inactive one included.
    UIDList copies;
    ASSERT_EQ(LayoutCmds::CopyItems(UIDList(db, {mso}), {UIDRef::gNull, {0, 0}}, &copies), kSuccess);
    InterfacePtr<IAppearanceList> copied(copies.GetRef(0), kAppearanceListIID);
    ASSERT_EQ(copied->GetStateCount(), 2);
    EXPECT_NE(copied->GetStateItem(open), states->GetStateItem(open));
    EXPECT_EQ(Children(db, copied->GetStateItem(states->GetNthStateID(0))).size(), 1u);
    // A state goes only with its object, and deleting that takes every state along.
    EXPECT_EQ(LayoutCmds::DeleteItems(UIDList(db, {states->GetStateItem(open)})), kInvalidArgument);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    const std::size_t count = db->Count();
    ASSERT_EQ(LayoutCmds::DeleteItems(UIDList(db, {mso})), kSuccess);
    EXPECT_EQ(db->Count(), count - 5);  // object, two states, two frames
}

// The way from a group to the pasteboard is remembered while nothing
// changes: its items follow the group however it moves, and the same
// objects of another document are other objects.
TEST_F(Layout, ItemsFollowTheirGroupHoweverItMoves) {
    IDataBase* db = DocumentBuilder().Build();
    IDataBase* twin = DocumentBuilder().Build();
    UID a, group;
    for (IDataBase* d : {db, twin}) {
        a = AddFrame(d, 0, {10, 10, 60, 60});
        const UID b = AddFrame(d, 0, {100, 10, 160, 60});
        ASSERT_EQ(LayoutCmds::Group(UIDList(d, {a, b}), &group), kSuccess);
    }
    const PMRect start = Bounds(db, a);
    ExpectNear(Bounds(db, a), start);
    ASSERT_EQ(LayoutCmds::MoveItems(UIDList(db, {group}), 0, 50), kSuccess);
    EXPECT_NEAR(Bounds(db, a).top, start.top + 50, 1e-9);
    ExpectNear(Bounds(twin, a), start);
    ASSERT_TRUE(CmdUtils::Undo(db));
    EXPECT_NEAR(Bounds(db, a).top, start.top, 1e-9);
    ASSERT_TRUE(CmdUtils::Redo(db));
    EXPECT_NEAR(Bounds(db, a).top, start.top + 50, 1e-9);
    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    ASSERT_EQ(LayoutCmds::MoveItems(UIDList(db, {group}), 7, 0), kSuccess);
    EXPECT_NEAR(Bounds(db, a).left, start.left + 7, 1e-9);
    CmdUtils::AbortCommandSequence(seq);
    EXPECT_NEAR(Bounds(db, a).left, start.left, 1e-9);
    EXPECT_NEAR(Bounds(db, a).top, start.top + 50, 1e-9);

    // Items of several groups asked about by turns: each keeps to its own
    // group, and a move of one moves only its items.
    std::vector<std::pair<UID, PMRect>> others;
    for (int i = 0; i < 5; ++i) {
        const UID c = AddFrame(db, 0, {10.0 + 40 * i, 300, 40.0 + 40 * i, 330});
        const UID d = AddFrame(db, 0, {10.0 + 40 * i, 400, 40.0 + 40 * i, 430});
        UID g;
        ASSERT_EQ(LayoutCmds::Group(UIDList(db, {c, d}), &g), kSuccess);
        ASSERT_EQ(LayoutCmds::MoveItems(UIDList(db, {g}), 3.0 * i, 0), kSuccess);
        others.emplace_back(c, Bounds(db, c));  // asked first after a change: walked
        EXPECT_NEAR(others.back().second.right - others.back().second.left, 30, 1e-9);
    }
    const PMRect moved{start.left, start.top + 50, start.right, start.bottom + 50};
    for (int round = 0; round < 2; ++round) {
        for (const auto& [c, expected] : others) {
            ExpectNear(Bounds(db, c), expected);
            ExpectNear(Bounds(db, a), moved);
            ExpectNear(Bounds(twin, a), start);
        }
    }
    ASSERT_EQ(LayoutCmds::MoveItems(UIDList(db, {group}), 0, -50), kSuccess);
    for (const auto& [c, expected] : others) {
        ExpectNear(Bounds(db, a), start);
        ExpectNear(Bounds(db, c), expected);
    }
}

// Geometry reads borrow the interfaces they ask for: every object's count
// is as it was after them, and an interface that a fault or hiding keeps
// back is not answered, as a query would not answer it.
TEST_F(Layout, GeometryReadsKeepCountsAndHonourFaultsAndHiding) {
    IDataBase* db = DocumentBuilder().Spreads({2}).Build();
    const UID a = AddFrame(db, 1, {20, 30, 120, 90});
    const UID b = AddFrame(db, 1, {200, 30, 260, 90});
    UID group;
    ASSERT_EQ(LayoutCmds::Group(UIDList(db, {a, b}), &group), kSuccess);
    ASSERT_EQ(LayoutCmds::Transform(UIDList(db, {group}), {PMMatrix::Rotation(20), CoordinateSpace::kPasteboard}),
              kSuccess);
    const UIDRef ref(db, a);
    const PMRect inner = InterfacePtr<IGeometry>(ref, kGeometryIID)->GetBoundingBox();
    const PMMatrix own = Geometry::InnerToParentMatrix(ref), outer = Geometry::ParentToPasteboardMatrix(ref);
    InterfacePtr<ISpread> spread(SpreadRef(db, 0), kSpreadIID);
    const std::vector<UID> onPage = spread->GetItemsOnPage(1);
    ASSERT_EQ(onPage, (std::vector<UID>{group}));

    std::vector<const Boss*> bosses;
    for (UID uid : {a, b, group, SpreadLayer(db, 0), LayoutUtils::GetSpreadOf(ref)})
        bosses.push_back(db->GetBoss(uid));
    std::vector<int> counts;
    for (const Boss* boss : bosses) counts.push_back(boss->fRefs);

    struct Case {
        const char* name;
        bool fault, hide;
        PMRect expected;  // a's bounds on the pasteboard
    } cases[] = {
        {"plain", false, false, own.Then(outer).Transform(inner)},
        // No level answers its transform: inner space is the pasteboard.
        {"fault", true, false, PMMatrix().Transform(inner)},
        // Only a's own transform is hidden: its group still turns it.
        {"hidden", false, true, PMMatrix().Then(outer).Transform(inner)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<ScopedFault> fault;
        if (c.fault) fault.emplace("ITransform");
        if (c.hide) db->GetBoss(a)->SetHidden(kTransformIID, true);
        const PMRect r = Bounds(db, a);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
        EXPECT_EQ(spread->GetItemsOnPage(1), onPage);
        if (c.hide) db->GetBoss(a)->SetHidden(kTransformIID, false);
        for (std::size_t i = 0; i < bosses.size(); ++i) EXPECT_EQ(bosses[i]->fRefs, counts[i]) << i;
    }
}

// An item lies on the page that holds its centre; one that hangs off a
// page onto the pasteboard, its centre beside the page, on the page it
// covers most; one that covers no page on none.
TEST_F(Layout, AnItemLiesOnThePageThatHoldsItsCentreElseOnThePageItCoversMost) {
    IDataBase* db = DocumentBuilder().FacingPages(true).Spreads({1, 2}).PageSize(612, 792).Build();
    ASSERT_NE(db, nullptr);
    const UID left = PageRef(db, 1).GetUID(), right = PageRef(db, 2).GetUID();
    struct Case {
        const char* what;
        PMRect onLeftPage;
        UID page;
    };
    const Case cases[] = {
        {"on the page", {36, 36, 536, 636}, left},
        {"hanging off its bottom, 1,600 pt high", {36, 36, 536, 1636}, left},
        {"hanging off its outer edge", {-900, 36, 100, 236}, left},
        {"across the spine, its centre on the right page", {500, 36, 800, 236}, right},
        {"across both pages and off the right one, more of it on the right", {560, 36, 1900, 236}, right},
        {"below the page on the pasteboard", {36, 800, 536, 900}, UID()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const UID frame = AddFrame(db, 1, c.onLeftPage);
        ASSERT_TRUE(frame.IsValid());
        EXPECT_EQ(LayoutUtils::GetPageOf(UIDRef(db, frame)), c.page);
    }
}

// Deleting, moving or copying a page takes the items that lie on it by the
// rule above, those hanging off it onto the pasteboard too, and leaves
// those on other pages where they were on theirs, when those pages move
// over to make room as well.
TEST_F(Layout, AnItemHangingOffItsPageGoesWithThePageItLiesOn) {
    enum Action { kDelete, kMove, kMoveToTheFront, kDuplicate, kMoveSpread };
    struct Case {
        const char* what;
        PMRect onLeftPage;  // the hanging item, on the second spread's left page (1)
        Action action;
        int actedOn;     // the page deleted, moved or copied: 0 the first spread's, 1 left, 2 right
        int liesOn;      // the page the item lies on
        int bystanderOn; // a small item's page
    };
    const PMRect tall{36, 36, 536, 1636}, outer{-900, 36, 100, 236}, spine{500, 36, 800, 236};
    const Case cases[] = {
        {"deleting its page, 1,600 pt high", tall, kDelete, 1, 1, 2},
        {"deleting its page, hanging off the outer edge", outer, kDelete, 1, 1, 2},
        {"deleting the other page, 1,600 pt high", tall, kDelete, 2, 1, 1},
        {"deleting the left page, across the spine, its centre on the right", spine, kDelete, 1, 2, 2},
        {"moving its page, 1,600 pt high", tall, kMove, 1, 1, 2},
        {"moving its page, hanging off the outer edge", outer, kMove, 1, 1, 2},
        {"moving the other page, 1,600 pt high", tall, kMove, 2, 1, 1},
        {"moving the right page, across the spine, its centre on the right", spine, kMove, 2, 2, 1},
        {"moving a page to the front of its spread, 1,600 pt high", tall, kMoveToTheFront, 0, 1, 2},
        {"copying its page, 1,600 pt high", tall, kDuplicate, 1, 1, 2},
        {"copying the other page, 1,600 pt high", tall, kDuplicate, 2, 1, 1},
        {"moving its spread, 1,600 pt high", tall, kMoveSpread, 1, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IDataBase* db = DocumentBuilder().FacingPages(true).Spreads({1, 2}).PageSize(612, 792).Build();
        ASSERT_NE(db, nullptr);
        const UID acted = PageRef(db, c.actedOn).GetUID(), lies = PageRef(db, c.liesOn).GetUID();
        const UID other = PageRef(db, c.bystanderOn).GetUID();
        const UID hanging = AddFrame(db, 1, c.onLeftPage);
        const UID bystander = AddFrame(db, c.bystanderOn, {36, 36, 136, 136});
        ASSERT_EQ(LayoutUtils::GetPageOf(UIDRef(db, hanging)), lies);
        // Where an item sits on a page, to compare after the change.
        auto offset = [&](UID item, UID page) {
            const PMRect r = Bounds(db, item), p = Bounds(db, page);
            return PMRect{r.left - p.left, r.top - p.top, r.right - p.left, r.bottom - p.top};
        };
        const PMRect hangingAt = offset(hanging, lies), bystanderAt = offset(bystander, other);
        UID copy, newSpread;
        switch (c.action) {
            case kDelete:
                ASSERT_EQ(LayoutCmds::DeletePages(UIDList(db, {acted})), kSuccess);
                break;
            case kMove:
                ASSERT_EQ(LayoutCmds::NewSpread(db, {-1, 0}, &newSpread), kSuccess);
                ASSERT_EQ(LayoutCmds::MovePage(UIDRef(db, acted), UIDRef(db, newSpread), 0), kSuccess);
                break;
            case kMoveToTheFront:
                ASSERT_EQ(LayoutCmds::MovePage(UIDRef(db, acted), SpreadRef(db, 1), 0), kSuccess);
                break;
            case kDuplicate:
                ASSERT_EQ(LayoutCmds::DuplicatePage(UIDRef(db, acted), UIDRef::gNull, -1, &copy), kSuccess);
                break;
            case kMoveSpread:
                ASSERT_EQ(LayoutCmds::MoveSpread(UIDRef(db, LayoutUtils::GetSpreadOf(UIDRef(db, acted))), 0), kSuccess);
                break;
        }
        // The item on another page stays on it, where it was.
        ASSERT_TRUE(db->Exists(bystander));
        EXPECT_EQ(LayoutUtils::GetPageOf(UIDRef(db, bystander)), other);
        ExpectNear(offset(bystander, other), bystanderAt);
        if (c.action == kDelete && c.liesOn == c.actedOn) {
            EXPECT_FALSE(db->Exists(hanging));
            continue;
        }
        // The hanging item keeps its place on its page, wherever that went.
        ASSERT_TRUE(db->Exists(hanging));
        EXPECT_EQ(LayoutUtils::GetPageOf(UIDRef(db, hanging)), lies);
        EXPECT_EQ(LayoutUtils::GetSpreadOf(UIDRef(db, hanging)), LayoutUtils::GetSpreadOf(UIDRef(db, lies)));
        ExpectNear(offset(hanging, lies), hangingAt);
        if (c.action == kDuplicate) {
            // The copy of the page holds a copy of the item only if the item lies on it.
            int copies = 0;
            for (UID item : LayoutUtils::ItemsOfSpread(UIDRef(db, LayoutUtils::GetSpreadOf(UIDRef(db, copy)))))
                if (item != hanging && item != bystander && LayoutUtils::GetPageOf(UIDRef(db, item)) == copy) {
                    ++copies;
                    ExpectNear(offset(item, copy), hangingAt);
                }
            EXPECT_EQ(copies, c.liesOn == c.actedOn ? 1 : 0);
        }
    }
}

// A page moved out of its spread leaves a gap the others close up over:
// their items go along with them.
TEST_F(Layout, ThePagesLeftBehindByAMovedPageTakeTheirItemsAlong) {
    struct Case {
        const char* what;
        bool facing;
        std::vector<int> spreads;
        int moved, kept;  // pages
    };
    const Case cases[] = {
        {"the first of two side by side", false, {2}, 0, 1},
        {"the middle one of three side by side", false, {3}, 1, 2},
        {"a facing spread's right page, a page after it", true, {1, 3}, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IDataBase* db = DocumentBuilder().FacingPages(c.facing).Spreads(c.spreads).PageSize(612, 792).Build();
        ASSERT_NE(db, nullptr);
        const UID moved = PageRef(db, c.moved).GetUID(), kept = PageRef(db, c.kept).GetUID();
        const UID item = AddFrame(db, c.kept, {36, 36, 236, 236});
        ASSERT_EQ(LayoutUtils::GetPageOf(UIDRef(db, item)), kept);
        auto offset = [&](UID page) {
            const PMRect r = Bounds(db, item), p = Bounds(db, page);
            return PMRect{r.left - p.left, r.top - p.top, r.right - p.left, r.bottom - p.top};
        };
        const PMRect before = offset(kept), pageBefore = Bounds(db, kept);
        UID newSpread;
        ASSERT_EQ(LayoutCmds::NewSpread(db, {-1, 0}, &newSpread), kSuccess);
        ASSERT_EQ(LayoutCmds::MovePage(UIDRef(db, moved), UIDRef(db, newSpread), 0), kSuccess);
        EXPECT_NE(Bounds(db, kept).left, pageBefore.left) << "the page did not move over";
        EXPECT_EQ(LayoutUtils::GetPageOf(UIDRef(db, item)), kept);
        ExpectNear(offset(kept), before);
    }
}

TEST_F(Layout, PagesAndSpreadsAreAddedMovedDuplicatedAndDeleted) {
    IDataBase* db = DocumentBuilder().FacingPages(true).Spreads({1, 2}).Build();
    auto pages = Pages(db);
    // Two pages after the last page of the two-page spread shuffle onto a
    // spread of their own.
    UIDList added;
    ASSERT_EQ(LayoutCmds::NewPages({SpreadRef(db, 1), 2, 2}, &added), kSuccess);
    InterfacePtr<ISpread> s2(SpreadRef(db, 2), kSpreadIID);
    EXPECT_EQ(s2->GetPageIndex(added[0]), 0);
    EXPECT_EQ(s2->GetPageIndex(added[1]), 1);
    InterfacePtr<IMasterPage> m(added.GetRef(0), kMasterPageIID);
    EXPECT_TRUE(m->GetMasterSpreadUID().IsValid());  // from the neighbouring page

    // A frame on the last page travels with it to a new spread.
    const UID frame = AddFrame(db, 4, {10, 10, 50, 50});
    UID spread;
    ASSERT_EQ(LayoutCmds::NewSpread(db, {-1, 0}, &spread), kSuccess);
    const PMRect before = Geometry::GetBoundsInPasteboard(UIDRef(db, frame));
    const PMRect pageBefore = Geometry::GetBoundsInPasteboard(PageRef(db, 4));
    ASSERT_EQ(LayoutCmds::MovePage(PageRef(db, 4), UIDRef(db, spread), 0), kSuccess);
    EXPECT_EQ(LayoutUtils::GetSpreadOf(UIDRef(db, frame)), spread);
    const PMRect pageAfter = Geometry::GetBoundsInPasteboard(PageRef(db, 4));
    const PMRect after = Geometry::GetBoundsInPasteboard(UIDRef(db, frame));
    EXPECT_NEAR(after.left - pageAfter.left, before.left - pageBefore.left, 1e-9);
    EXPECT_NEAR(after.top - pageAfter.top, before.top - pageBefore.top, 1e-9);

    UID dup;
    ASSERT_EQ(SetTestData(UIDList(db, {frame}), "x"), kSuccess);
    ASSERT_EQ(LayoutCmds::DuplicateSpread(UIDRef(db, spread), -1, &dup), kSuccess);
    auto dupItems = LayoutUtils::ItemsOfSpread(UIDRef(db, dup));
    ASSERT_EQ(dupItems.size(), 1u);
    EXPECT_EQ(TestData(UIDRef(db, dupItems[0])), "x");
    EXPECT_EQ(pages->GetPageCount(), 6);

    ASSERT_EQ(LayoutCmds::MoveSpread(UIDRef(db, dup), 0), kSuccess);
    EXPECT_EQ(SpreadRef(db, 0).GetUID(), dup);
    EXPECT_EQ(pages->GetNthPageUID(0), InterfacePtr<ISpread>(UIDRef(db, dup), kSpreadIID)->GetNthPageUID(0));

    // Deleting a page deletes what lies on it, and an emptied spread.
    ASSERT_EQ(LayoutCmds::DeletePages(UIDList(PageRef(db, 0))), kSuccess);
    EXPECT_FALSE(db->Exists(dup));
    EXPECT_FALSE(db->Exists(dupItems[0]));
    EXPECT_EQ(pages->GetPageCount(), 5);
    UIDList all(db);
    for (int i = 0; i < pages->GetPageCount(); ++i)
        all.Append(pages->GetNthPageUID(i));
    EXPECT_EQ(LayoutCmds::DeletePages(all), kInvalidArgument);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    ASSERT_EQ(LayoutCmds::DeleteSpreads(UIDList(SpreadRef(db, 0))), kSuccess);
    EXPECT_EQ(pages->GetPageCount(), 4);
    // The first section follows the new first page.
    InterfacePtr<ISectionList> sections(LayoutUtils::GetDocument(db), kSectionListIID);
    EXPECT_EQ(sections->GetNthSection(0).startPage, pages->GetNthPageUID(0));
}

// The pages of each spread, by page index, and the side of every page.
std::vector<std::vector<int>> SpreadShape(IDataBase* db) {
    std::vector<std::vector<int>> shape;
    InterfacePtr<ISpreadList> spreads(LayoutUtils::GetDocument(db), kSpreadListIID);
    InterfacePtr<IPageList> pages(LayoutUtils::GetDocument(db), kPageListIID);
    for (int s = 0; s < spreads->GetCount(); ++s) {
        InterfacePtr<ISpread> spread(SpreadRef(db, s), kSpreadIID);
        shape.emplace_back();
        for (UID page : spread->GetPages())
            shape.back().push_back(pages->GetPageIndex(page));
    }
    return shape;
}
std::string Sides(IDataBase* db) {
    std::string sides;
    InterfacePtr<IPageList> pages(LayoutUtils::GetDocument(db), kPageListIID);
    for (int i = 0; i < pages->GetPageCount(); ++i)
        sides += "LUR"[LayoutUtils::GetPageKind(PageRef(db, i))];
    return sides;
}

// A page moved off a spread of its own leaves no empty spread behind; undo
// brings the spread, its page and the binding back as they were.
// A spread is copied first and its pages after it, with one map of copies:
// the text of its frame is copied once, into one new story.
TEST_F(Layout, ADuplicatedSpreadsTextFrameGetsOneStoryOfItsOwn) {
    IDataBase* db = DocumentBuilder().Spreads({2}).Build();
    const UID frame = AddTextFrame(db, 0, {10, 10, 210, 110});
    ASSERT_TRUE(frame.IsValid());
    const UIDRef story = StoryOf(db, frame);
    ASSERT_TRUE(SetStoryText(story, u"spread text"));
    const auto stories = [db] {
        int n = 0;
        for (UID uid : db->AllUIDs()) n += db->GetClass(uid) == kTextStoryBoss ? 1 : 0;
        return n;
    };
    const int before = stories();
    UID dup;
    ASSERT_EQ(LayoutCmds::DuplicateSpread(SpreadRef(db, 0), -1, &dup), kSuccess);
    EXPECT_EQ(stories(), before + 1);
    const auto items = LayoutUtils::ItemsOfSpread(UIDRef(db, dup));
    ASSERT_EQ(items.size(), 1u);
    const UIDRef copied = StoryOf(db, items[0]);
    ASSERT_FALSE(copied.IsNull());
    EXPECT_NE(copied, story);
    InterfacePtr<ITextModel> model(copied, kTextModelIID);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->GetText(0, model->TotalLength()), u"spread text\r");
}

TEST_F(Layout, MovingTheOnlyPageOfASpreadDeletesTheSpreadAndUndoRestoresIt) {
    using Shape = std::vector<std::vector<int>>;
    IDataBase* db = DocumentBuilder().FacingPages(true).Spreads({1, 2, 1}).Build();
    ASSERT_EQ(SpreadShape(db), (Shape{{0}, {1, 2}, {3}}));
    const UID lone = SpreadRef(db, 2).GetUID();
    const UID page = PageRef(db, 3).GetUID();
    InterfacePtr<ISpread> middle(SpreadRef(db, 1), kSpreadIID);
    const int binding = middle->GetBindingLocation();
    CmdUtils::ClearUndoHistory(db);
    const std::vector<std::uint8_t> start = DocUtils::DocumentBytes(db);

    ASSERT_EQ(LayoutCmds::MovePage(UIDRef(db, page), SpreadRef(db, 1), 0), kSuccess);
    EXPECT_FALSE(db->Exists(lone));
    EXPECT_EQ(SpreadShape(db), (Shape{{0}, {1, 2, 3}}));
    EXPECT_EQ(middle->GetPageIndex(page), 0);

    ASSERT_TRUE(CmdUtils::Undo(db));
    EXPECT_TRUE(db->Exists(lone));
    EXPECT_EQ(SpreadShape(db), (Shape{{0}, {1, 2}, {3}}));
    EXPECT_EQ(LayoutUtils::GetSpreadOf(UIDRef(db, page)), lone);
    EXPECT_EQ(middle->GetBindingLocation(), binding);
    EXPECT_EQ(DocUtils::DocumentBytes(db), start);
}

// The only page of a spread moved to another spread takes along what lies
// beside it on its spread's pasteboard, a threaded story's first frame
// among it, where it lay beside the page; one undo brings all back, and
// redo moves it again.
TEST_F(Layout, MovingTheOnlyPageOfASpreadTakesWhatLiesBesideItAlong) {
    using Shape = std::vector<std::vector<int>>;
    IDataBase* db = DocumentBuilder().FacingPages(true).Spreads({1, 2, 1}).PageSize(612, 792).Layer("Text").Build();
    ASSERT_NE(db, nullptr);
    const UID page = PageRef(db, 3).GetUID();
    // Beside the page on either side, and on it.
    const UID head = AddTextFrame(db, 3, {-400, 36, -100, 236});
    const UID tail = AddTextFrame(db, 3, {36, 36, 336, 236});
    const UID note = AddFrame(db, 3, {700, 500, 800, 600}, "Text");
    ASSERT_EQ(TextCmds::LinkFrames(UIDRef(db, head), UIDRef(db, tail)), kSuccess);
    ASSERT_TRUE(SetStoryText(StoryOf(db, head), u"the story starts beside the page"));
    ASSERT_FALSE(LayoutUtils::GetPageOf(UIDRef(db, head)).IsValid());
    ASSERT_FALSE(LayoutUtils::GetPageOf(UIDRef(db, note)).IsValid());
    const std::vector<UID> items = {head, tail, note};
    auto offsets = [&] {
        std::vector<PMRect> out;
        const PMRect p = Bounds(db, page);
        for (UID item : items) {
            const PMRect r = Bounds(db, item);
            out.push_back({r.left - p.left, r.top - p.top, r.right - p.left, r.bottom - p.top});
        }
        return out;
    };
    const std::vector<PMRect> before = offsets();
    const UID layer = LayoutUtils::GetDocLayerOf(UIDRef(db, note));
    CmdUtils::ClearUndoHistory(db);
    const std::vector<std::uint8_t> start = DocUtils::DocumentBytes(db);

    ASSERT_EQ(LayoutCmds::MovePage(UIDRef(db, page), SpreadRef(db, 1), 0), kSuccess);
    EXPECT_EQ(SpreadShape(db), (Shape{{0}, {1, 2, 3}}));
    for (UID item : items) {
        ASSERT_TRUE(db->Exists(item)) << item.Get();
        EXPECT_EQ(LayoutUtils::GetSpreadOf(UIDRef(db, item)), SpreadRef(db, 1).GetUID());
    }
    EXPECT_EQ(LayoutUtils::GetDocLayerOf(UIDRef(db, note)), layer);
    const std::vector<PMRect> after = offsets();
    for (std::size_t k = 0; k < items.size(); ++k) ExpectNear(after[k], before[k]);
    InterfacePtr<IMultiColumnTextFrame> first(UIDRef(db, TextUtils::GetMultiColumnOf(UIDRef(db, head))), kMultiColumnTextFrameIID);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetNextFrame(), TextUtils::GetMultiColumnOf(UIDRef(db, tail)));
    EXPECT_EQ(StoryOf(db, tail), StoryOf(db, head));
    const std::vector<std::uint8_t> moved = DocUtils::DocumentBytes(db);

    ASSERT_TRUE(CmdUtils::Undo(db));
    EXPECT_EQ(SpreadShape(db), (Shape{{0}, {1, 2}, {3}}));
    EXPECT_EQ(DocUtils::DocumentBytes(db), start);
    ASSERT_TRUE(CmdUtils::Redo(db));
    EXPECT_EQ(DocUtils::DocumentBytes(db), moved);
}

// A spread moved and the move undone: every spread and page is back as it
// was; redone, as the move left them. Moved onto its own place, or away and
// back in one step, it changes nothing and leaves nothing to undo: undo
// takes back the step before it, a frame added.
TEST_F(Layout, ASpreadMovedAnywhereComesBackWhole) {
    using Shape = std::vector<std::vector<int>>;
    struct Move {
        int from, to;
        bool back;  // and back again in the same step
    };
    const Move moves[] = {{2, 2, false}, {0, 0, false}, {4, 4, false}, {2, 0, true}, {1, 3, true},
                          {2, 0, false}, {0, 4, false}, {4, 1, false}, {1, 3, false}, {3, 1, false}};
    for (const Move& m : moves) {
        SCOPED_TRACE("spread " + std::to_string(m.from) + " to " + std::to_string(m.to) + (m.back ? " and back" : ""));
        IDataBase* db = DocumentBuilder().FacingPages(true).Spreads({1, 2, 2, 2, 1}).Build();
        ASSERT_NE(db, nullptr);
        const Shape shape = SpreadShape(db);
        const UID moved = SpreadRef(db, m.from).GetUID();
        CmdUtils::ClearUndoHistory(db);
        const std::vector<std::uint8_t> start = DocUtils::DocumentBytes(db);
        ASSERT_TRUE(AddFrame(db, 3, {36, 36, 136, 136}).IsValid());
        const std::vector<std::uint8_t> framed = DocUtils::DocumentBytes(db);
        {
            ScopedSequence step(PMString("move a spread"));
            ASSERT_EQ(LayoutCmds::MoveSpread(UIDRef(db, moved), m.to), kSuccess);
            EXPECT_EQ(SpreadRef(db, m.to).GetUID(), moved);
            if (m.back) {
                ASSERT_EQ(LayoutCmds::MoveSpread(UIDRef(db, moved), m.from), kSuccess);
            }
            ASSERT_EQ(step.End(), kSuccess);
        }
        EXPECT_EQ(Pages(db)->GetPageCount(), 8);
        const bool nothing = m.from == m.to || m.back;
        if (nothing) {
            EXPECT_EQ(SpreadShape(db), shape);
            EXPECT_TRUE(DocUtils::DocumentBytes(db) == framed);
        }
        const Shape after = SpreadShape(db);
        const std::vector<std::uint8_t> done = DocUtils::DocumentBytes(db);
        ASSERT_TRUE(CmdUtils::Undo(db));
        EXPECT_EQ(SpreadShape(db), shape);
        EXPECT_EQ(Pages(db)->GetPageCount(), 8);
        EXPECT_TRUE(DocUtils::DocumentBytes(db) == (nothing ? start : framed));
        ASSERT_TRUE(CmdUtils::Redo(db));
        EXPECT_EQ(SpreadShape(db), after);
        EXPECT_TRUE(DocUtils::DocumentBytes(db) == done);
    }
}

TEST_F(Layout, PagesShuffleIntoSpreadsAndTakeTheirItemsAlong) {
    using Shape = std::vector<std::vector<int>>;
    // A facing document that opens on a right page: added pages pair up as
    // left and right pages, however they were added.
    IDataBase* db = DocumentBuilder().FacingPages(true).Spreads({1}).Layer("Text").Build();
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(LayoutCmds::NewPages({SpreadRef(db, 0), 1, -1}), kSuccess);
    EXPECT_EQ(SpreadShape(db), (Shape{{0}, {1, 2}, {3}}));
    EXPECT_EQ(Sides(db), "RLRL");
    // A frame on page 2 (right, on the "Text" layer) goes with its page when
    // a page inserted before it pushes the page onto the next spread.
    const UID frame = AddFrame(db, 2, {10, 20, 110, 80}, "Text");
    const UID page2 = PageRef(db, 2).GetUID();
    const PMRect onPage = [&] {
        PMRect r = Bounds(db, frame), p = Bounds(db, page2);
        return PMRect{r.left - p.left, r.top - p.top, r.right - p.left, r.bottom - p.top};
    }();
    ASSERT_EQ(LayoutCmds::NewPages({SpreadRef(db, 0), 1, 1}), kSuccess);
    EXPECT_EQ(SpreadShape(db), (Shape{{0}, {1, 2}, {3, 4}}));
    EXPECT_EQ(Sides(db), "RLRLR");
    EXPECT_EQ(LayoutUtils::GetPageOf(UIDRef(db, frame)), page2);
    EXPECT_EQ(LayoutUtils::GetSpreadOf(UIDRef(db, frame)), SpreadRef(db, 2).GetUID());
    EXPECT_EQ(LayoutUtils::GetDocLayerOf(UIDRef(db, frame)), LayerUID(db, "Text"));
    const PMRect r = Bounds(db, frame), p = Bounds(db, page2);
    ExpectNear(PMRect{r.left - p.left, r.top - p.top, r.right - p.left, r.bottom - p.top}, onPage);
    // Deleting the page inserted before it moves the frame's page back to
    // the right of the second spread, and the emptied last spread goes.
    ASSERT_EQ(LayoutCmds::DeletePages(UIDList(PageRef(db, 1))), kSuccess);
    EXPECT_EQ(SpreadShape(db), (Shape{{0}, {1, 2}, {3}}));
    EXPECT_EQ(LayoutUtils::GetPageOf(UIDRef(db, frame)), page2);
    EXPECT_EQ(LayoutUtils::GetSpreadOf(UIDRef(db, frame)), SpreadRef(db, 1).GetUID());
    EXPECT_EQ(Sides(db), "RLRL");
    {
        const PMRect r = Bounds(db, frame), p = Bounds(db, page2);
        ExpectNear(PMRect{r.left - p.left, r.top - p.top, r.right - p.left, r.bottom - p.top}, onPage);
    }
    // Deleting the first page leaves the next one first, on its side.
    IDataBase* twice = DocumentBuilder().FacingPages(true).Spreads({1, 2, 2}).Build();
    ASSERT_EQ(LayoutCmds::DeletePages(UIDList(PageRef(twice, 0))), kSuccess);
    EXPECT_EQ(SpreadShape(twice), (Shape{{0, 1}, {2, 3}}));
    // One undo step brings the pages and the frame back where they were.
    ASSERT_TRUE(CmdUtils::Undo(db));
    EXPECT_EQ(SpreadShape(db), (Shape{{0}, {1, 2}, {3, 4}}));
    EXPECT_EQ(LayoutUtils::GetSpreadOf(UIDRef(db, frame)), SpreadRef(db, 2).GetUID());

    // A frame hanging below a page (as a module about to move on does) stays
    // with its page when a page is added after it, which lies for a moment
    // where the frame hangs, and lives on when that page goes again.
    IDataBase* probe = DocumentBuilder().FacingPages(true).Spreads({1}).Layer("Text").Build();
    const UID hanging = AddFrame(probe, 0, {36, 800, 204, 860}, "Text");
    const UID first = PageRef(probe, 0).GetUID();
    ASSERT_EQ(LayoutCmds::NewPages({SpreadRef(probe, 0), 1, -1}), kSuccess);
    EXPECT_EQ(LayoutUtils::GetSpreadOf(UIDRef(probe, hanging)), LayoutUtils::GetSpreadOf(UIDRef(probe, first)));
    {
        const PMRect r = Bounds(probe, hanging), p = Bounds(probe, first);
        ExpectNear(PMRect{r.left - p.left, r.top - p.top, r.right - p.left, r.bottom - p.top},
                   PMRect{36, 800, 204, 860});
    }
    ASSERT_EQ(LayoutCmds::DeletePages(UIDList(PageRef(probe, 1))), kSuccess);
    EXPECT_TRUE(UIDRef(probe, hanging).ExistsInDB());

    // A document that opens on a left page keeps doing so; a spread of three
    // pages stays as it is and the pages after it go on alternating.
    IDataBase* left = DocumentBuilder().FacingPages(true).Spreads({2, 3, 2}).Build();
    ASSERT_EQ(LayoutCmds::NewPages({SpreadRef(left, 2), 1, -1}), kSuccess);
    EXPECT_EQ(SpreadShape(left), (Shape{{0, 1}, {2, 3, 4}, {5, 6}, {7}}));
    EXPECT_EQ(Sides(left).substr(0, 2), "LR");
    EXPECT_EQ(Sides(left).substr(5), "LRL");

    // A single-sided document keeps its pages where the command put them.
    IDataBase* single = DocumentBuilder().FacingPages(false).Spreads({1}).Build();
    ASSERT_EQ(LayoutCmds::NewPages({SpreadRef(single, 0), 2, -1}), kSuccess);
    EXPECT_EQ(SpreadShape(single), (Shape{{0, 1, 2}}));
}

// The page list keeps an index of the pages between changes, and pages
// added at the end lay out only their own spread: after each change the
// list answers as a walk over the spreads does, and every page and spread
// lies where laying out the whole document puts it.
TEST_F(Layout, PageListAndPlacesFollowEveryChange) {
    IDataBase* db = DocumentBuilder().FacingPages(true).Spreads({1}).Build();
    auto pages = Pages(db);
    InterfacePtr<ISpreadList> spreads(LayoutUtils::GetDocument(db), kSpreadListIID);
    const auto walk = [&] {
        std::vector<UID> all;
        for (UID s : spreads->GetUIDs()) {
            InterfacePtr<ISpread> spread(UIDRef(db, s), kSpreadIID);
            all.insert(all.end(), spread->GetPages().begin(), spread->GetPages().end());
        }
        return all;
    };
    const auto check = [&](const std::string& step) {
        const std::vector<UID> all = walk();
        ASSERT_EQ(pages->GetPageCount(), static_cast<int>(all.size())) << step;
        for (int i = 0; i < static_cast<int>(all.size()); ++i) {
            ASSERT_EQ(pages->GetNthPageUID(i), all[static_cast<std::size_t>(i)]) << step << " page " << i;
            ASSERT_EQ(pages->GetPageIndex(all[static_cast<std::size_t>(i)]), i) << step << " page " << i;
        }
        EXPECT_EQ(pages->GetNthPageUID(static_cast<int>(all.size())), kInvalidUID) << step;
        EXPECT_EQ(pages->GetPageIndex(kInvalidUID), -1) << step;
    };
    // Every page and spread where laying out the whole document again puts
    // it (a page size set to what it is).
    const auto placedAsLaidOutWhole = [&](const std::string& step) {
        std::vector<PMRect> before;
        for (int i = 0; i < pages->GetPageCount(); ++i)
            before.push_back(Bounds(db, pages->GetNthPageUID(i)));
        for (int s = 0; s < spreads->GetCount(); ++s)
            before.push_back(Bounds(db, SpreadRef(db, s).GetUID()));
        const PMRect size = InterfacePtr<IGeometry>(PageRef(db, 0), kGeometryIID)->GetBoundingBox();
        ASSERT_EQ(LayoutCmds::SetPageSize(UIDList(PageRef(db, 0)), size.Width(), size.Height()), kSuccess);
        std::vector<PMRect> after;
        for (int i = 0; i < pages->GetPageCount(); ++i)
            after.push_back(Bounds(db, pages->GetNthPageUID(i)));
        for (int s = 0; s < spreads->GetCount(); ++s)
            after.push_back(Bounds(db, SpreadRef(db, s).GetUID()));
        EXPECT_EQ(before, after) << step;
    };
    // Pages added one by one as a script adds them: on the last spread while
    // it has room, else on a new spread.
    for (int i = 0; i < 9; ++i) {
        InterfacePtr<ISpread> last(SpreadRef(db, spreads->GetCount() - 1), kSpreadIID);
        if (last->GetNumPages() == 1)
            ASSERT_EQ(LayoutCmds::NewPages({SpreadRef(db, spreads->GetCount() - 1), 1, -1}), kSuccess);
        else
            ASSERT_EQ(LayoutCmds::NewSpread(db, {-1, 1}), kSuccess);
        check("added " + std::to_string(i));
    }
    placedAsLaidOutWhole("added one by one");
    // A spread added at the end goes and comes back with its step.
    const int spreadsBefore = spreads->GetCount();
    ASSERT_EQ(LayoutCmds::NewSpread(db, {-1, 1}), kSuccess);
    ASSERT_TRUE(CmdUtils::Undo(db));
    EXPECT_EQ(spreads->GetCount(), spreadsBefore);
    check("a new spread undone");
    ASSERT_TRUE(CmdUtils::Redo(db));
    EXPECT_EQ(spreads->GetCount(), spreadsBefore + 1);
    check("a new spread redone");
    ASSERT_EQ(LayoutCmds::NewSpread(db, {1, 3}), kSuccess);
    check("a spread of three pages in the middle");
    ASSERT_EQ(LayoutCmds::NewPages({SpreadRef(db, 0), 1, 0}), kSuccess);
    check("a page before the first");
    ASSERT_EQ(LayoutCmds::DeletePages(UIDList(PageRef(db, 4))), kSuccess);
    check("a page deleted");
    ASSERT_EQ(LayoutCmds::MoveSpread(SpreadRef(db, 2), 0), kSuccess);
    check("a spread moved first");
    ASSERT_EQ(LayoutCmds::DeleteSpreads(UIDList(SpreadRef(db, spreads->GetCount() - 1))), kSuccess);
    check("the last spread deleted");
    ASSERT_TRUE(CmdUtils::Undo(db));
    check("undone");
    ASSERT_TRUE(CmdUtils::Undo(db));
    check("undone twice");
    ASSERT_TRUE(CmdUtils::Redo(db));
    check("redone");
    ASSERT_EQ(LayoutCmds::NewSpread(db, {-1, 1}), kSuccess);
    ASSERT_EQ(LayoutCmds::NewPages({SpreadRef(db, spreads->GetCount() - 1), 1, -1}), kSuccess);
    check("added after undo");
    placedAsLaidOutWhole("after every change");
}

TEST_F(Layout, LayersHoldContentPerSpread) {
    IDataBase* db = DocumentBuilder().Spreads({1, 2}).Layer("Text").Build();
    const UID text = LayerUID(db, "Text");
    ASSERT_TRUE(text.IsValid());
    InterfacePtr<ILayerList> layers(LayoutUtils::GetDocument(db), kLayerListIID);
    EXPECT_EQ(layers->GetCount(), 3);  // pages, "Layer 1", "Text"
    for (int s = 0; s < 2; ++s)
        EXPECT_TRUE(SpreadLayer(db, s, "Text").IsValid());
    const UID frame = AddFrame(db, 1, {0, 0, 10, 10}, "Text");
    EXPECT_EQ(LayoutUtils::GetDocLayerOf(UIDRef(db, frame)), text);

    InterfacePtr<IDocumentLayer> layer(UIDRef(db, text), kDocumentLayerIID);
    ASSERT_EQ(LayoutCmds::ShowLayer(UIDRef(db, text), false), kSuccess);
    ASSERT_EQ(LayoutCmds::SetLayerName(UIDRef(db, text), PMString("Copy")), kSuccess);
    EXPECT_FALSE(layer->IsVisible());
    EXPECT_EQ(LayerUID(db, "Copy"), text);
    EXPECT_EQ(LayoutCmds::SetLayerName(UIDRef(db, text), PMString("Layer 1")), kInvalidArgument);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    ASSERT_EQ(LayoutCmds::LockLayer(UIDRef(db, text), true), kSuccess);
    EXPECT_EQ(AddFrame(db, 1, {0, 0, 10, 10}, "Copy"), kInvalidUID);  // a locked layer takes nothing
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    ASSERT_EQ(LayoutCmds::MoveToLayer(UIDList(db, {frame}), LayerUID(db, "Layer 1")), kSuccess);
    EXPECT_EQ(LayoutUtils::GetDocLayerOf(UIDRef(db, frame)), LayerUID(db, "Layer 1"));

    const UID other = AddFrame(db, 0, {0, 0, 10, 10});
    ASSERT_EQ(LayoutCmds::DeleteLayer(UIDRef(db, LayerUID(db, "Layer 1"))), kSuccess);
    EXPECT_FALSE(db->Exists(frame));
    EXPECT_FALSE(db->Exists(other));
    // The pages layer and the last content layer stay.
    EXPECT_EQ(LayoutCmds::DeleteLayer(UIDRef(db, text)), kInvalidArgument);
    EXPECT_EQ(LayoutCmds::DeleteLayer(UIDRef(db, layers->GetNthUID(0))), kInvalidArgument);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

TEST_F(Layout, PageSizeMarginsAndColumns) {
    IDataBase* db = DocumentBuilder().PageSize(600, 800).Margins({30, 40, 30, 40}).Columns(3, 15).Spreads({2}).Build();
    InterfacePtr<IColumns> columns(PageRef(db, 0), kColumnsIID);
    auto cols = columns->GetColumns();
    ASSERT_EQ(cols.size(), 3u);
    EXPECT_DOUBLE_EQ(cols[0].first, 30);
    EXPECT_DOUBLE_EQ(cols[2].second, 570);
    EXPECT_DOUBLE_EQ(cols[1].first - cols[0].second, 15);
    ASSERT_EQ(LayoutCmds::SetColumns(UIDList(PageRef(db, 0)), 2, 10), kSuccess);
    EXPECT_EQ(columns->GetColumns().size(), 2u);
    ASSERT_EQ(LayoutCmds::SetMargins(UIDList(PageRef(db, 1)), {0, 0, 0, 0}), kSuccess);
    EXPECT_EQ(InterfacePtr<IMargins>(PageRef(db, 1), kMarginsIID)->GetMargins(), (PMRect{0, 0, 0, 0}));
    ASSERT_EQ(LayoutCmds::SetPageSize(UIDList(LayoutUtils::GetDocument(db)), 400, 500), kSuccess);
    const PMRect p0 = Geometry::GetBoundsInPasteboard(PageRef(db, 0));
    const PMRect p1 = Geometry::GetBoundsInPasteboard(PageRef(db, 1));
    EXPECT_DOUBLE_EQ(p0.Width(), 400);
    EXPECT_DOUBLE_EQ(p1.Height(), 500);
    EXPECT_DOUBLE_EQ(p0.right, p1.left);  // the two pages still meet at the binding
    // The document's own page settings, on its workspace, follow.
    InterfacePtr<IDocument> doc(LayoutUtils::GetDocument(db), kDocumentIID);
    InterfacePtr<IPagePrefs> prefs(doc->GetDocWorkSpace(), kPagePrefsIID);
    ASSERT_TRUE(prefs);
    EXPECT_DOUBLE_EQ(prefs->Get().height, 500);
    EXPECT_EQ(LayoutCmds::SetPageSize(UIDList(PageRef(db, 0)), 0, 10), kInvalidArgument);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    // Spreads do not overlap on the pasteboard.
    ASSERT_EQ(LayoutCmds::NewSpread(db, {-1, 2}), kSuccess);
    EXPECT_LE(Geometry::GetBoundsInPasteboard(SpreadRef(db, 0)).bottom,
              Geometry::GetBoundsInPasteboard(SpreadRef(db, 1)).top);
}

}  // namespace
}  // namespace hosttest

namespace hosttest {
namespace {

TEST_F(Layout, ItemsCopyIntoAnotherDocumentWithTheirData) {
    IDataBase* source = DocumentBuilder().Spreads({1}).Build();
    IDataBase* target = DocumentBuilder().Spreads({2}).Layer("Products").Build();
    const UID frame = AddFrame(source, 0, {10, 10, 60, 60});
    const UID other = AddFrame(source, 0, {70, 10, 120, 60});
    UID group;
    ASSERT_EQ(LayoutCmds::Group(UIDList(source, {frame, other}), &group), kSuccess);
    ASSERT_EQ(SetTestData(UIDList(source, {frame}), "from the template"), kSuccess);
    InterfacePtr<ISpread> spread(SpreadRef(target, 0), kSpreadIID);
    const UID layer = spread->GetSpreadLayerUID(LayerUID(target, "Products"));
    UIDList copies;
    ASSERT_EQ(LayoutCmds::CopyItems(UIDList(source, {group}), {UIDRef(target, layer), {0, 100}}, &copies), kSuccess);
    ASSERT_EQ(copies.GetDataBase(), target);
    EXPECT_EQ(LayoutUtils::GetDocLayerOf(copies.GetRef(0)), LayerUID(target, "Products"));
    auto inside = LayoutUtils::Descendants(copies.GetRef(0));
    ASSERT_EQ(inside.size(), 2u);
    EXPECT_EQ(TestData(UIDRef(target, inside[0])), "from the template");
    const PMRect was = Geometry::GetBoundsInPasteboard(UIDRef(source, frame));
    const PMRect now = Geometry::GetBoundsInPasteboard(UIDRef(target, inside[0]));
    EXPECT_NEAR(now.top, was.top + 100, 1e-9);
    EXPECT_NEAR(now.left, was.left, 1e-9);
    // The source is untouched, and the target can undo the copy.
    EXPECT_FALSE(CmdUtils::CanUndo(source) && CmdUtils::UndoName(source).GetUTF8String() == "copy");
    ASSERT_TRUE(CmdUtils::Undo(target));
    EXPECT_FALSE(target->Exists(copies[0]));
    EXPECT_TRUE(source->Exists(frame));
}

TEST_F(Layout, MastersAndSectionsAreKeptConsistent) {
    IDataBase* db = DocumentBuilder().Spreads({1, 2, 2}).Build();
    UID b;
    NewSpreadSpec spec;
    spec.pageCount = 2;
    spec.master = true;
    spec.prefix = PMString("B");
    spec.baseName = PMString("Catalogue");
    ASSERT_EQ(LayoutCmds::NewSpread(db, spec, &b), kSuccess);
    EXPECT_EQ(InterfacePtr<IMasterSpread>(UIDRef(db, b), kMasterSpreadIID)->GetName().GetUTF8String(), "B-Catalogue");
    ASSERT_EQ(LayoutCmds::ApplyMaster(UIDList(db, {PageRef(db, 1).GetUID(), PageRef(db, 2).GetUID()}), b), kSuccess);
    EXPECT_EQ(InterfacePtr<IMasterPage>(PageRef(db, 2), kMasterPageIID)->GetMasterSpreadUID(), b);
    // A page's master must be a master of the document.
    EXPECT_EQ(LayoutCmds::ApplyMaster(UIDList(PageRef(db, 0)), SpreadRef(db, 1).GetUID()), kInvalidArgument);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    // Deleting the master leaves its pages without one.
    ASSERT_EQ(LayoutCmds::DeleteSpreads(UIDList(db, {b})), kSuccess);
    EXPECT_FALSE(InterfacePtr<IMasterPage>(PageRef(db, 2), kMasterPageIID)->GetMasterSpreadUID().IsValid());

    Section s;
    s.startPage = PageRef(db, 3).GetUID();
    s.prefix = PMString("X");
    ASSERT_EQ(LayoutCmds::NewSection(db, s), kSuccess);
    EXPECT_EQ(LayoutCmds::NewSection(db, s), kInvalidArgument);     // one section per start page
    EXPECT_EQ(LayoutCmds::DeleteSection(db, 0), kInvalidArgument);  // the first one stays
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    // A section whose first page goes away goes with it.
    ASSERT_EQ(LayoutCmds::DeletePages(UIDList(PageRef(db, 3))), kSuccess);
    InterfacePtr<ISectionList> sections(LayoutUtils::GetDocument(db), kSectionListIID);
    EXPECT_EQ(sections->GetSectionCount(), 1);
}

// A page put before the first page, however it came, starts the first
// section and shows its first number; the pages after it count on, and a
// section can be edited after it. Undo takes it back.
TEST_F(Layout, APagePutBeforeTheFirstStartsTheFirstSection) {
    struct Case {
        const char* what;
        std::function<ErrorCode(IDataBase*)> put;
    };
    const Case cases[] = {
        {"a page added", [](IDataBase* db) { return LayoutCmds::NewPages({SpreadRef(db, 0), 1, 0}); }},
        {"a spread added", [](IDataBase* db) { return LayoutCmds::NewSpread(db, {0, 1}); }},
        {"a page copied", [](IDataBase* db) { return LayoutCmds::DuplicatePage(PageRef(db, 2), SpreadRef(db, 0), 0); }},
        {"a spread copied", [](IDataBase* db) { return LayoutCmds::DuplicateSpread(SpreadRef(db, 1), 0); }},
        {"a page moved", [](IDataBase* db) { return LayoutCmds::MovePage(PageRef(db, 2), SpreadRef(db, 0), 0); }},
        {"a spread moved", [](IDataBase* db) { return LayoutCmds::MoveSpread(SpreadRef(db, 1), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IDataBase* db = DocumentBuilder().FacingPages(false).Spreads({1, 1, 1}).Section(0, "", NumberingStyle::kArabic, 9).Build();
        ASSERT_NE(db, nullptr);
        InterfacePtr<ISectionList> sections(LayoutUtils::GetDocument(db), kSectionListIID);
        CmdUtils::ClearUndoHistory(db);
        const std::vector<std::uint8_t> start = DocUtils::DocumentBytes(db);
        const UID second = PageRef(db, 1).GetUID();
        ASSERT_EQ(c.put(db), kSuccess);
        ASSERT_EQ(sections->GetSectionCount(), 1);
        EXPECT_EQ(sections->GetNthSection(0).startPage, PageRef(db, 0).GetUID());
        auto number = [db](UID page) { return TextUtils::PageNumberText(db, page); };
        EXPECT_EQ(number(PageRef(db, 0).GetUID()), u"9");
        EXPECT_EQ(number(PageRef(db, 2).GetUID()), u"11");
        if (c.what != std::string("a page moved") && c.what != std::string("a spread moved")) {
            EXPECT_EQ(number(second), u"11");
        }
        Section renumbered = sections->GetNthSection(0);
        renumbered.startNumber = 99;
        EXPECT_EQ(LayoutCmds::ModifySection(db, 0, renumbered), kSuccess);
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        EXPECT_EQ(number(PageRef(db, 1).GetUID()), u"100");
        while (CmdUtils::CanUndo(db)) ASSERT_TRUE(CmdUtils::Undo(db));
        EXPECT_TRUE(DocUtils::DocumentBytes(db) == start);
    }
}

}  // namespace
}  // namespace hosttest

namespace hosttest {
namespace {

TEST_F(Layout, DuplicatingALayerCopiesItsItemsOnEverySpread) {
    IDataBase* db = DocumentBuilder().Spreads({1, 2}).Build();
    const UID a = AddFrame(db, 0, {10, 10, 50, 50});
    const UID b = AddFrame(db, 2, {10, 10, 50, 50});
    ASSERT_EQ(SetTestData(UIDList(db, {b}), "b"), kSuccess);
    UID copy;
    ASSERT_EQ(LayoutCmds::DuplicateLayer({UIDRef(db, LayerUID(db, "Layer 1")), UIDRef::gNull}, &copy), kSuccess);
    EXPECT_EQ(copy, LayerUID(db, "Layer 1 copy"));
    std::vector<UID> copied;
    for (UID item : LayoutUtils::AllPageItems(db))
        if (LayoutUtils::GetDocLayerOf(UIDRef(db, item)) == copy)
            copied.push_back(item);
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_EQ(Geometry::GetBoundsInPasteboard(UIDRef(db, copied[0])), Geometry::GetBoundsInPasteboard(UIDRef(db, a)));
    EXPECT_EQ(TestData(UIDRef(db, copied[1])), "b");
    // A second copy gets a name of its own; one layer onto itself is refused.
    UID second;
    ASSERT_EQ(LayoutCmds::DuplicateLayer({UIDRef(db, LayerUID(db, "Layer 1")), UIDRef::gNull}, &second), kSuccess);
    EXPECT_EQ(second, LayerUID(db, "Layer 1 copy 2"));
    EXPECT_EQ(LayoutCmds::DuplicateLayer({UIDRef(db, copy), UIDRef(db, copy)}), kInvalidArgument);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    // All of it is one undo step each.
    ASSERT_TRUE(CmdUtils::Undo(db));
    ASSERT_TRUE(CmdUtils::Undo(db));
    EXPECT_FALSE(LayerUID(db, "Layer 1 copy").IsValid());
    EXPECT_EQ(LayoutUtils::AllPageItems(db).size(), 2u);
}

}  // namespace
}  // namespace hosttest

namespace hosttest {
namespace {

TEST_F(Layout, DuplicatingAPageCopiesWhatLiesOnIt) {
    IDataBase* db = DocumentBuilder().FacingPages(true).Spreads({1, 2}).Build();
    const UID frame = AddFrame(db, 1, {10, 20, 60, 70});
    ASSERT_EQ(SetTestData(UIDList(db, {frame}), "f"), kSuccess);
    UID copy;
    ASSERT_EQ(LayoutCmds::DuplicatePage(PageRef(db, 1), UIDRef::gNull, -1, &copy), kSuccess);
    auto pages = Pages(db);
    ASSERT_EQ(pages->GetPageCount(), 4);
    EXPECT_EQ(pages->GetPageIndex(copy), 2);  // right after the original
    InterfacePtr<ISpread> spread(SpreadRef(db, 1), kSpreadIID);
    auto onCopy = spread->GetItemsOnPage(spread->GetPageIndex(copy));
    std::vector<UID> copies;
    for (UID item : onCopy)
        if (LayoutUtils::GetPageOf(UIDRef(db, item)) == copy)
            copies.push_back(item);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(TestData(UIDRef(db, copies[0])), "f");
    const PMRect page = Bounds(db, copy), item = Bounds(db, copies[0]);
    EXPECT_NEAR(item.left - page.left, 10, 1e-9);
    EXPECT_NEAR(item.top - page.top, 20, 1e-9);
    // Into another spread, at its front.
    UID other;
    ASSERT_EQ(LayoutCmds::DuplicatePage(PageRef(db, 0), SpreadRef(db, 1), 0, &other), kSuccess);
    EXPECT_EQ(pages->GetPageIndex(other), 1);
    EXPECT_EQ(LayoutCmds::DuplicatePage(SpreadRef(db, 0), UIDRef::gNull, -1), kInvalidArgument);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

// A document stops at the page limit and pages at the largest side.
TEST_F(Layout, PagesStopAtTheHostsLimits) {
    IDataBase* db = DocumentBuilder().Spreads({2}).Build();
    SetMaxPageCount(3);
    PageCmdSpec spec;
    spec.spread = SpreadRef(db, 0);
    spec.count = 2;
    EXPECT_EQ(LayoutCmds::NewPages(spec), kInvalidArgument);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(Pages(db)->GetPageCount(), 2);
    spec.count = 1;
    EXPECT_EQ(LayoutCmds::NewPages(spec), kSuccess);
    EXPECT_EQ(Pages(db)->GetPageCount(), 3);
    SetMaxPageCount(9999);
    for (PMReal side : {PMReal(0), kMaxPageSide + 1}) {
        EXPECT_EQ(LayoutCmds::SetPageSize(UIDList(PageRef(db, 0)), 600, side), kInvalidArgument) << side;
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    }
    EXPECT_EQ(LayoutCmds::SetPageSize(UIDList(PageRef(db, 0)), 600, kMaxPageSide), kSuccess);
}

TEST_F(Layout, MillimetresAndTheDataBaseWideNotification) {
    InterfacePtr<IMeasurementSystem> system(GetExecutionContextSession(), kMeasurementSystemIID);
    ASSERT_TRUE(system);
    InterfacePtr<IUnitOfMeasure> mm(system->QueryUnit(kMillimetresBoss));
    ASSERT_TRUE(mm);
    EXPECT_NEAR(mm->UnitsToPoints(25.4), 72, 1e-9);
    EXPECT_NEAR(mm->PointsToUnits(72), 25.4, 1e-9);
    EXPECT_FALSE(system->QueryUnit(ClassID(0x7777)));

    struct Heard : CPMUnknown<IObserver> {
        Heard() : CPMUnknown(nullptr) {}
        void AddRef() const override {}
        void Release() const override {}
        void Update(ClassID change, ISubject*, PMIID protocol, void*) override { heard.emplace_back(change, protocol); }
        std::vector<std::pair<ClassID, PMIID>> heard;
    } observer;
    IDataBase* db = DocumentBuilder().Build();
    InterfacePtr<ISubject> subject(LayoutUtils::GetDocument(db), ISubject::kDefaultIID);
    subject->AttachObserver(&observer, kDataBaseChangeProtocol);
    InterfacePtr<IDataBaseChangeUtils> utils(QueryUtils<IDataBaseChangeUtils>());
    ASSERT_TRUE(utils);
    utils->BroadcastChange(db, kDataBaseChange, kDataBaseChangeProtocol);
    utils->BroadcastChange(db, kDataBaseChange, PMIID(0x1234));
    utils->BroadcastChange(nullptr, kDataBaseChange, kDataBaseChangeProtocol);
    EXPECT_EQ(observer.heard, (std::vector<std::pair<ClassID, PMIID>>{{kDataBaseChange, kDataBaseChangeProtocol}}));
    subject->DetachObserver(&observer, kDataBaseChangeProtocol);
}

}  // namespace
}  // namespace hosttest
