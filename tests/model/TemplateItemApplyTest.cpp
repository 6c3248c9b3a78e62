/*
 * Checks what applying and splitting do to an item tree and to the map from host item identities
 * to page items. The script of the fakes kit supplies result codes, hooks and split answers per
 * frame, and lists in fApplied the frames that were asked. A test builds a tree, fills the map
 * with collectItemIDs, calls applyToTemplate or split, and compares tree, map and script. Result 2
 * means deleted, 1 applied and still there, 0 failed. Map entries point at page items owned by the
 * tree, so an entry has to go or be renewed together with its page item.
 */
#include "tests/model/TemplateItemTestSupport.h"

#include "logic/core/Observer.h"
#include "logic/model/events/dtpTOVALogicEvent.h"
#include "logic/place/dtpPlaceData.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using fakes::Kind;

class TemplateApply : public TemplateTest {
protected:
    // A group with members at the given tops, and its item with its map.
    std::unique_ptr<dtpTemplateItem> group(int members) {
        // Tops rise by 10 per member, so after sorting, child i of the item is fMembers[i]. The
        // member list is refilled here but the map is not cleared, so a test that calls this
        // repeatedly has to clear it.
        fGroup = frame({0, 0, 300, 300}, Kind::kGroup).fUID;
        fMembers.clear();
        for (int index = 0; index < members; ++index)
            fMembers.push_back(frame({0, 10.0 * index, 50, 10.0 * index + 5}, Kind::kGraphic, fGroup).fUID);
        auto root = item(fGroup);
        root->collectItemIDs(fMap);
        return root;
    }
    // The map is keyed by the identity the model gives a frame, not by the UID itself.
    bool mapped(std::uint32_t uid) const { return fMap.count(model.identity(uid)) != 0; }

    dtpPlaceData fPlaceData;
    TemplateItemIDMap fMap;
    std::uint32_t fGroup = 0;
    std::vector<std::uint32_t> fMembers;
};

// The group is applied first, then its members in order until one fails. The group's result
// becomes 2 when each member answered 2; with 2, 1, 2 it stays 1 and the group keeps its page
// item.
TEST_F(TemplateApply, AGroupIsDeletedOnlyWhenEveryMemberIs) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> results;  // per member
        std::int32_t expected;
        std::size_t applied;  // members asked
    };
    const Case cases[] = {
        {"all three deleted", {2, 2, 2}, 2, 3},
        {"two of three deleted", {2, 1, 2}, 1, 3},
        {"none deleted", {1, 1, 1}, 1, 3},
        {"a failure stops the later members", {1, 0, 2}, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tree of the previous pass is already destroyed and the map would still point at its
        // page items. The fresh script empties the results and the list of applied frames as well.
        fMap.clear();
        script = fakes::TemplateScript();
        auto root = group(3);
        for (std::size_t index = 0; index < 3; ++index)
            script.fResults[fMembers[index]] = c.results[index];
        EXPECT_EQ(root->applyToTemplate(fPlaceData, true, &fMap), c.expected);
        EXPECT_EQ(script.fApplied.size(), 1 + c.applied);  // the group itself first
        EXPECT_EQ(static_cast<bool>(root->fPageItem), c.expected != 2);
        EXPECT_EQ(mapped(fGroup), c.expected != 2);
        for (std::size_t index = 0; index < 3; ++index) {
            // In the last case member 2 is scripted as deleted, but member 1 fails before it is
            // asked, so it must still be alive and mapped.
            const bool deleted = index < c.applied && c.results[index] == 2;
            EXPECT_EQ(static_cast<bool>(root->fChildren[index]->fPageItem), !deleted);
            EXPECT_EQ(mapped(fMembers[index]), !deleted);  // a deleted item's identity leaves the map
        }
        // Every entry left names a live page item of the tree.
        for (const auto& [id, entry] : fMap)
            EXPECT_EQ(entry.fPageItem->getPageItemIDData(), id);
    }
}

// Here the group itself answers 2. Its own entry and those of both members leave the map, and the
// child items are dropped, whereas members deleted one by one stay behind as empty children.
TEST_F(TemplateApply, ADeletedItemTakesItsSubtreeOutOfTheMap) {
    auto root = group(2);
    script.fResults[fGroup] = 2;
    EXPECT_EQ(root->applyToTemplate(fPlaceData, true, &fMap), 2);
    EXPECT_TRUE(fMap.empty());
    EXPECT_TRUE(root->fChildren.empty());
    EXPECT_EQ(logged("Page Item Deleted Top:   0.00, Left:   0.00, Bottom: 300.00, Right: 300.00"), 1);
    EXPECT_EQ(root->applyToTemplate(fPlaceData, true, &fMap), 0);  // an empty item fails
}

TEST_F(TemplateApply, AnItemMountingFromASourceLeavesItsChildrenToItsPageItem) {
    auto root = group(2);
    // The reference is written to the frame after the item was built, so applying has to read it
    // from the frame's current data. The members are then not asked, and fApplied holds the group
    // alone.
    model.find(fGroup)->fData.fAttribID.fSourceRef.fID = L"SR";
    EXPECT_EQ(root->applyToTemplate(fPlaceData, true, &fMap), 1);
    EXPECT_TRUE(root->fMountsChildItems);
    EXPECT_EQ(script.fApplied, std::vector<std::uint32_t>{fGroup});
}

TEST_F(TemplateApply, ATextItemRebuildsItsChildrenFromItsCurrentInlineItems) {
    const std::uint32_t text = frame({0, 0, 300, 300}, Kind::kText).fUID;
    const std::uint32_t kept = frame({0, 50, 10, 60}, Kind::kGraphic, text).fUID;
    const std::uint32_t dropped = frame({0, 20, 10, 30}, Kind::kGraphic, text).fUID;
    auto root = item(text);
    root->collectItemIDs(fMap);
    ASSERT_EQ(uids(root->fChildren), (std::vector<std::uint32_t>{dropped, kept}));
    std::uint32_t added = 0;
    // The hook runs while the text is being applied, before its children are visited. The new item
    // at top 10 therefore sorts ahead of the kept one at 50 and is applied in the same call, and
    // the dropped item is not asked.
    script.fOnApply[text] = [&] {  // the text's content changes its inline items
        model.find(dropped)->fDeleted = true;
        added = frame({0, 10, 10, 15}, Kind::kGraphic, text).fUID;
    };
    EXPECT_EQ(root->applyToTemplate(fPlaceData, true, &fMap), 1);
    EXPECT_EQ(uids(root->fChildren), (std::vector<std::uint32_t>{added, kept}));
    // Rebuilding does not locate anchors: the added item ends at 15, above the kept one, and would
    // otherwise be its TOP-TO-BOTTOM anchor.
    EXPECT_TRUE(root->fChildren[1]->fAnchors.empty());
    EXPECT_EQ(script.fApplied, (std::vector<std::uint32_t>{text, added, kept}));
    EXPECT_FALSE(mapped(dropped));
    ASSERT_TRUE(mapped(kept));
    // The entry must name the page item the rebuilt child holds now. The check above also guards
    // this lookup, since operator[] would insert an entry for a missing key.
    EXPECT_EQ(fMap[model.identity(kept)].fPageItem, root->fChildren[1]->fPageItem.get());
}

// More inline items than the first few: each one that left the text leaves
// the map, wherever it stood among them, and the others stay.
TEST_F(TemplateApply, ATextWithManyInlineItemsDropsEachItemThatLeft) {
    const std::uint32_t text = frame({0, 0, 300, 300}, Kind::kText).fUID;
    std::vector<std::uint32_t> inlineItems;
    for (int i = 0; i < 7; ++i)
        inlineItems.push_back(frame({0, 20.0 + 20 * i, 10, 30.0 + 20 * i}, Kind::kGraphic, text).fUID);
    auto root = item(text);
    root->collectItemIDs(fMap);
    ASSERT_EQ(root->fChildren.size(), inlineItems.size());
    // The second, fifth and last of seven leave, so gaps occur inside the list and at its end, and
    // 7 - 3 = 4 children remain.
    const std::set<std::size_t> gone = {1, 4, 6};
    script.fOnApply[text] = [&] {
        for (std::size_t i : gone)
            model.find(inlineItems[i])->fDeleted = true;
    };
    EXPECT_EQ(root->applyToTemplate(fPlaceData, true, &fMap), 1);
    EXPECT_EQ(root->fChildren.size(), inlineItems.size() - gone.size());
    for (std::size_t i = 0; i < inlineItems.size(); ++i)
        EXPECT_EQ(mapped(inlineItems[i]), gone.count(i) == 0) << i;
}

// Records the events of the hub in order, with the page item each carries.
class EventRecorder : public Observer {
public:
    EventRecorder() { observe(&dtpTOVALogicEvent::instance()); }
    // The notification carries no event of its own. Kind and page item are read from the hub,
    // which holds the current event, so they are copied at once before the next one replaces them.
    void update(Subject*) override {
        const dtpTOVALogicEvent& hub = dtpTOVALogicEvent::instance();
        fEvents.emplace_back(hub.fEventKind, hub.getPageItem());
    }
    std::vector<std::pair<std::int32_t, dtpPageItem*>> fEvents;
};

// After a split at 100 the returned part owns the original page item, and the target carries on
// with a new one covering 100 to 200. The part is also listed in the target's fSplitParts. The
// events follow the same order: first the placed page item, then the remainder.
TEST_F(TemplateApply, SplittingKeepsThePlacedPartAndGoesOnWithTheRemainder) {
    const std::uint32_t uid = frame({0, 0, 100, 200}).fUID;
    auto target = item(uid);
    auto siblings = items({{0, -50, 100, -10}});
    target->fAnchors.insert(siblings[0].get());
    const std::uint32_t above = frame({0, 10, 100, 99}).fUID;
    const std::uint32_t atPoint = frame({0, 50, 100, 100}).fUID;
    const std::uint32_t below = frame({0, 150, 100, 180}).fUID;
    for (std::uint32_t attached : {above, atPoint, below})
        target->associateItem(pageItem(attached));
    // Noted before the split, because the page item changes owner and the target's pointer
    // afterwards names the remainder.
    dtpPageItem* placed = target->fPageItem.get();

    EventRecorder recorder;
    bool done = false;
    dtpTemplateItem* part = target->split(done, 100);
    ASSERT_TRUE(part);
    EXPECT_TRUE(done);
    ASSERT_EQ(recorder.fEvents.size(), 2u);
    EXPECT_EQ(recorder.fEvents[0], std::make_pair(std::int32_t(dtpTOVALogicEvent::kSplitMountedItem), placed));
    EXPECT_EQ(recorder.fEvents[1].first, dtpTOVALogicEvent::kSplitRemainderItem);
    EXPECT_EQ(recorder.fEvents[1].second, target->fPageItem.get());
    EXPECT_EQ(part->fPageItem.get(), placed);
    EXPECT_EQ(target->fSplitParts.size(), 1u);
    EXPECT_TRUE(part->fChildren.empty());
    EXPECT_EQ(model.find(target->fPageItem->getPageItemIDData())->fBounds, dtpBounds(0, 100, 100, 200));
    // An attached item ending at the split point stays; one above it goes.
    std::vector<std::uint32_t> attached;
    for (const auto& pageItem : target->fAttachedItems)
        attached.push_back(dynamic_cast<fakes::FakePageItem&>(*pageItem).uid());
    // The bottoms are 99, 100 and 180 against a split point of 100: an item is removed if it ends
    // before the point, and an equal bottom counts as staying.
    EXPECT_EQ(attached, (std::vector<std::uint32_t>{atPoint, below}));
    EXPECT_TRUE(target->fAnchors.empty());
    EXPECT_EQ(target->fTop, 0);  // stored bounds stay
    EXPECT_EQ(logged("diagnostic info Split item - ENTER"), 1);
}

// A null result has two meanings that done tells apart: false when the page item declined to
// split, true when it finished without leaving a remainder. In both cases the page item, the split
// parts and the event stream stay as they were.
TEST_F(TemplateApply, ASplitThatIsDeclinedChangesNothing) {
    for (bool decline : {true, false}) {
        SCOPED_TRACE(decline);
        const std::uint32_t uid = frame({0, 0, 100, 200}).fUID;
        (decline ? script.fDeclineSplit : script.fNoRemainder).insert(uid);
        auto target = item(uid);
        dtpPageItem* before = target->fPageItem.get();
        EventRecorder recorder;
        // Starting from true shows that a declined split writes false itself.
        bool done = true;
        EXPECT_EQ(target->split(done, 100), nullptr);
        EXPECT_EQ(done, !decline);
        EXPECT_EQ(target->fPageItem.get(), before);
        EXPECT_TRUE(target->fSplitParts.empty());
        EXPECT_TRUE(recorder.fEvents.empty());
    }
    bool done = false;
    EXPECT_EQ(dtpTemplateItem().split(done, 10), nullptr);
    EXPECT_FALSE(dtpTemplateItem().canSplit(false, nullptr, false));
    // The page item answers whether it can split.
    fakes::FakeFrame& splittable = frame({0, 0, 100, 200});
    splittable.fData.fAttribID.fSourceRef.fID = L"SR";
    splittable.fData.setCSBO(1);
    EXPECT_TRUE(item(splittable.fUID)->canSplit(false, nullptr, false));
    splittable.fData.setCSBO(0);
    EXPECT_FALSE(item(splittable.fUID)->canSplit(false, nullptr, false));
}

}  // namespace
