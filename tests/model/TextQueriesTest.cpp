// The text item's document passes: queries, update, layer passes, placing
// tags from a place data, relinking section tags and the frame's references.
#include "tests/model/TextTestSupport.h"

#include "logic/core/dtpTOVATextIterator.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "logic/server/dtpObjectDetailSelector.h"
#include "logic/tags/dtpQueryHolder.h"
#include "logic/tags/dtpTextRef.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Item = dtpPageItemText;

// The type is fixed to Product, so a tag built with these keys names the same object as
// dtpTOVAObjectRef(id, L"Product") in the tests below. The keys start without a space, because
// tagText() puts one in front of them.
std::wstring objectKeys(const wchar_t* id) { return std::wstring(L"O=\"") + id + L"\" OT=\"Product\""; }

class TextQueriesTest : public TextItemTest {
protected:
    // T1 (o1) xx T2 (o2) yy T3 (o1)
    fakes::FakeTextChain& threeTags() {
        // The first two tag texts stay in members because positions in the story are computed from
        // their lengths. A tag has 44 characters here, so tag 2 starts at 44 + 2 = 46 and the
        // story is 3 * 44 + 4 = 136 long, well within the 500 the single frame takes.
        t1 = tagText(L"1", objectKeys(L"o1"));
        t2 = tagText(L"2", objectKeys(L"o2"));
        return text.addChain(t1 + L"xx" + t2 + L"yy" + tagText(L"3", objectKeys(L"o1")), {500});
    }
    std::wstring t1, t2;
    dtpQueryHolder queries;
};

// An end of -1 leaves the range open, and then the start of 5 excludes nothing: tag 1, which
// begins at 0, is still asked. The object reference makes the choice instead, so tags 1 and 3 of
// o1 are asked and tag 2 of o2 is not. The item keeps the state it was given, 3, but drops the
// options.
TEST_F(TextQueriesTest, OpenRangeQueriesWholeStoryOfTheObject) {
    fakes::FakeTextChain& chain = threeTags();
    auto item = text.item(chain, 0);
    dtpUpdateOptions options(true, false, false, 5, -1);
    options.fObjectRef = dtpTOVAObjectRef(L"o1", L"Product");
    item->addUpdateQueries(queries, options, 3);
    EXPECT_EQ(tagCalls(L"queries"), (std::vector<std::wstring>{L"queries 1", L"queries 3"}));
    EXPECT_FALSE(item->hasUpdateOptions());
    EXPECT_EQ(item->getUpdateState(), 3);

    // A set range asks only the tag at it.
    clearTagCalls();
    // Steps over tag 1 and the two characters xx, 44 + 2 = 46, and the range ends at 46 + 44 = 90,
    // just behind tag 2. No object reference is set on these options, so the position alone picks
    // the tag.
    const auto start = static_cast<std::int64_t>(t1.size() + 2);
    dtpUpdateOptions ranged(true, false, false, start, start + static_cast<std::int64_t>(t2.size()));
    item->addUpdateQueries(queries, ranged, 0);
    EXPECT_EQ(tagCalls(L"queries"), std::vector<std::wstring>{L"queries 2"});
}

// The pass writes the version into the tags, which changes their length and moves whatever stands
// behind them. Going from tag 3 back to tag 1 keeps the positions of the tags still to come valid.
TEST_F(TextQueriesTest, UpdateProcessesInReverseAndLeavesItsMask) {
    fakes::FakeTextChain& chain = threeTags();
    // The version and context have to be in the frame's page data before the pass runs. The
    // options name neither, and the v1 that getVersionID() returns below is the one set here.
    dtpTOVAPageItemDataHolder& data = text.fModel.find(chain.fFrames[0])->fData;
    data.fMountVersion = L"v1";
    data.fContextID = dtpContextID(L"c1");
    auto item = text.item(chain, 0);
    dtpUpdateOptions options(true, false, true);
    options.fVersionChange = 1;
    options.fDontUpdateValue = true;
    item->update(options);
    EXPECT_EQ(tagCalls(L"process").size(), 3u);
    // A log entry goes on with the tag's position and a flag, as in "process 1@0 1". The first
    // nine characters are cut out because the position is of no interest here.
    EXPECT_EQ(tagCalls(L"process").front().substr(0, 9), L"process 3");
    // The frame's workspace is the default one.
    const std::uint32_t expected = Item::kOverwrite | Item::kSetVersion | Item::kSetVersionContext |
                                   Item::kSetWorkspace | Item::kTableUpdate | Item::kDontUpdateValue;
    // The mask is compared as a whole, so one flag too many fails just like a missing one. It
    // outlives the pass, while the options are dropped.
    EXPECT_EQ(item->getActionFlags(), expected);
    EXPECT_EQ(item->getVersionID(), L"v1");
    EXPECT_FALSE(item->hasUpdateOptions());
    // The pass wrote the version into the tags.
    EXPECT_NE(chain.fStory.fText.find(L"VO=\"v1\""), std::wstring::npos);
}

TEST_F(TextQueriesTest, UpdateOfGoneFrameTouchesNoTag) {
    fakes::FakeTextChain& chain = threeTags();
    // The story and its three tags are still there; the frame's own state is what stops the pass.
    text.fModel.find(chain.fFrames[0])->fGone = true;
    text.item(chain, 0)->update(dtpUpdateOptions(true, false, false));
    EXPECT_TRUE(tagCalls(L"process").empty());
}

TEST_F(TextQueriesTest, LayerPassesKeepTheirMask) {
    fakes::FakeTextChain& chain = threeTags();
    auto item = text.item(chain, 0);
    dtpLayerVersionMap layers;
    // The frame made by addChain() lies on Layer 1, so this entry applies to it and the three tags
    // are processed. The map is looked up by layer name, as the second half shows with a name that
    // does not fit.
    layers[L"Layer 1"] = {L"v2", dtpContextID(L"c2"), dtpWorkspaceID(), false, true};
    item->layerAction(layers, false, false, 1, true);
    EXPECT_EQ(item->getActionFlags(), Item::kLayerVersion | Item::kSetVersion | Item::kOverwrite |
                                          Item::kSetVersionContext | Item::kClearContext |
                                          Item::kChangedValuesOnly | Item::kRepeatArea);
    EXPECT_EQ(tagCalls(L"process").size(), 3u);

    // A layer the map does not name is left alone.
    clearTagCalls();
    dtpLayerVersionMap other;
    other[L"Other"] = {L"v3", dtpContextID(), dtpWorkspaceID(), false, false};
    // A new item is used because the first one still carries the mask of its pass.
    auto again = text.item(chain, 0);
    again->layerAction(other, false, false, 0, false);
    EXPECT_TRUE(tagCalls(L"process").empty());
}

// A layer version over a frame whose tag shows P-OWN: a plain frame reads the
// tag's own object; a template section (the frame itself, or a group around
// it) reads the tag under the section's level, the parent's referenced
// objects, and asks nothing of P-OWN, which the section may no longer show.
TEST_F(TextQueriesTest, LayerVersionOfASectionQueriesItsTagsUnderTheSectionLevel) {
    enum Shape { kPlain, kSectionFrame, kSectionGroup };
    const dtpAttribID::SourceRefID source(L"RT-ACCESSORY", L"");
    const dtpTOVAObjectRef own(L"P-OWN", L"Product");
    const dtpTOVAObjectRef parent(L"P-PARENT", L"Product");
    // The three shapes share one set of expectations up to the requests. Each gets a kit of its
    // own instead of the fixture's, so that frames, parents and logs of one shape do not reach the
    // next.
    for (const Shape shape : {kPlain, kSectionFrame, kSectionGroup}) {
        SCOPED_TRACE(shape);
        fakes::FakeTextKit kit;
        kit.fModel.fModelKinds = true;
        fakes::FakeTextChain& chain = kit.addChain(tagText(L"1", objectKeys(L"P-OWN")), {500});
        const std::uint32_t frame = chain.fFrames[0];
        // The frame's item with the real tags, whose reads reach the holder.
        auto textItem = [&kit, &chain, frame]() -> std::unique_ptr<dtpPageItem> {
            return std::make_unique<Item>(
                std::make_unique<fakes::FakePageItemHelper>(kit.fModel, frame),
                std::make_unique<fakes::FakeChainTextHelper>(kit.fModel, chain, frame, kit.fFactory.fTagLog), nullptr);
        };
        // The maker answers for this kit's text frame and returns null for other frames, so a
        // group that asks for its child gets the item with the real tags. It captures the kit and
        // textItem by reference, and both end with the loop's round, so it must be taken out again
        // before that.
        const fakes::PageItemMaker previous =
            fakes::installPageItemMaker([&](fakes::FakeDocumentModel& model, std::uint32_t uid) {
                return &model == &kit.fModel && uid == frame ? textItem() : std::unique_ptr<dtpPageItem>();
            });
        const std::uint32_t group = kit.fModel.add(fakes::Kind::kGroup).fUID;
        kit.fModel.find(frame)->fData.fObject = own;
        // The section's data goes to the group when the group is the section, otherwise to the
        // text frame itself. In the group shape the text frame knows of the section through its
        // parent alone.
        const std::uint32_t sectionFrame = shape == kSectionGroup ? group : frame;
        if (shape == kSectionGroup)
            kit.fModel.find(frame)->fParent = group;
        if (shape != kPlain) {
            dtpTOVAPageItemDataHolder& data = kit.fModel.find(sectionFrame)->fData;
            data.fAttribID = dtpAttribID(L"A-NAME");
            data.fAttribID.fSourceRef = source;
            data.fParentObject = parent;
            data.fSectionInstanceID = 5;
            // The section shows P-OWN just as the tag does. A request for P-OWN would therefore
            // betray a read that went past the section's level, while the right one is addressed
            // to P-PARENT.
            data.fObject = own;
        }
        std::unique_ptr<dtpPageItem> item =
            shape == kSectionGroup ? fakes::makePageItem(kit.fModel, group) : textItem();

        dtpQueryHolder holder;
        item->addVersionQueries(holder, {L"V2", dtpContextID(L"C2"), dtpWorkspaceID(L"W2"), false, false});
        // Put back before the first ASSERT, since a failing ASSERT leaves the test at once and the
        // maker would stay installed with references to a kit that is gone.
        fakes::installPageItemMaker(previous);

        const std::vector<dtpObjectDetailRequest> requests = holder.getRequests();
        // Looks for a request addressed to P-OWN. The plain frame must have one, the two section
        // shapes must have none.
        const auto ownRead = std::find_if(requests.begin(), requests.end(),
                                          [&](const dtpObjectDetailRequest& r) { return r.fObject == own; });
        if (shape == kPlain) {
            ASSERT_TRUE(ownRead != requests.end());
            EXPECT_EQ(ownRead->fVersionObjectID, L"V2");
            // tagText() derives the attribute from the id, so tag 1 reads a1 and nothing else is
            // expected in the selector.
            EXPECT_EQ(ownRead->findSelector()->fAttribs, std::set<dtpAttribID>{dtpAttribID(L"a1")});
            continue;
        }
        EXPECT_TRUE(ownRead == requests.end()) << "the tag read its own object";
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].fObject, parent);
        EXPECT_EQ(requests[0].fVersionObjectID, L"V2");
        dtpObjectDetailRequest section = requests[0];
        // The attribute has to sit in the selector of the section's source reference, not directly
        // in the parent's. P-PARENT is asked for the a1 of the objects it references through that
        // source.
        EXPECT_EQ(section.getSelector().getSourceSelector(source).fAttribs.count(dtpAttribID(L"a1")), 1u);
        // Depth 1 is the holder's ground level. A section level entered and not left would give a
        // higher number, and later queries would be filed beneath it.
        EXPECT_EQ(holder.getStackDepth(), 1u) << "the section's level is left";
    }
}

// The count returned is the number of tags cleared, and the log has one line for each of the two.
// Unlike an update or a layer pass, this one ends with an empty mask.
TEST_F(TextQueriesTest, ErasingVersionsClearsEveryTag) {
    fakes::FakeTextChain& chain =
        text.addChain(tagText(L"1", L"VO=\"v1\"") + L" " + tagText(L"2", L"VO=\"v1\""), {500});
    auto item = text.item(chain, 0);
    EXPECT_EQ(item->eraseVersionInformation(), 2);
    EXPECT_EQ(chain.fStory.fText.find(L"VO="), std::wstring::npos);
    EXPECT_EQ(item->getActionFlags(), 0u);
    EXPECT_EQ(logged("Version cleared from reference"), 2);
}

// Three place items at one position, the second without object: it goes
// in as a placeholder, the others are processed; all in place-data order.
TEST_F(TextQueriesTest, PlaceDataItemsStandInOrderAtOnePosition) {
    fakes::FakeTextChain& chain = text.addChain(L"abcd", {100});
    // Position 2 lies between b and c, so the expected story is ab, the three tags, then cd.
    // Inserting each tag at the same position without moving on would turn their order round.
    chain.fInsertPos = 2;
    // v1 is also the version the place data names, so it is the entry to be erased; v9 must
    // survive.
    text.fModel.find(chain.fFrames[0])->fData.fVersions = {L"v1", L"v9"};
    dtpPlaceData placeData;
    placeData.addAttribPlace(dtpTOVAObjectRef(L"o1", L"Product"), dtpAttribID(L"a1"), 1);
    placeData.addAttribPlace(dtpTOVAObjectRef(), dtpAttribID(L"a2"), 1);
    placeData.addAttribPlace(dtpTOVAObjectRef(L"o3", L"Product"), dtpAttribID(L"a3"), 1);
    placeData.addVersionID(L"v1");
    std::wstring tags;
    // The expected tags are rendered by dtpTextRef itself, so the test checks order and position,
    // not how a tag is spelled. The loop leaves fCurrentItem at 2, yet applyPlaceData() must still
    // place the items from the first on.
    for (std::size_t i = 0; i < 3; ++i) {
        placeData.fCurrentItem = i;
        tags += dtpTextRef(placeData, nullptr).getTagText();
    }
    auto item = text.item(chain, 0);
    EXPECT_TRUE(item->applyPlaceData(placeData));
    EXPECT_EQ(chain.fStory.fText, L"ab" + tags + L"cd");
    EXPECT_EQ(tagCalls(L"process").size(), 2u);
    EXPECT_EQ(item->getActionFlags(), 0u);
    // Its entry was erased, so the page data was stored, once.
    EXPECT_EQ(text.fModel.find(chain.fFrames[0])->fData.fVersions, std::set<std::wstring>{L"v9"});
    EXPECT_EQ(text.fModel.fLog.count("store.pageData"), 1);

    // Nothing to erase: nothing stored.
    text.fModel.fLog.clear();
    dtpPlaceData again = placeData;
    // v7 is not among the frame's versions, which are down to v9 by now, so nothing is erased and
    // the page data need not be stored. The tags are placed a second time, but the story is not
    // looked at again.
    again.fVersionIDs = {L"v7"};
    text.item(chain, 0)->applyPlaceData(again);
    EXPECT_EQ(text.fModel.fLog.count("store.pageData"), 0);
}

TEST_F(TextQueriesTest, BuiltPlaceDataFollowsDocumentLevel) {
    const std::wstring tag = tagText(L"1", objectKeys(L"o1"));
    fakes::FakeTextChain& chain = text.addChain(L"ab" + tag, {500});
    const auto end = static_cast<std::int32_t>(2 + tag.size());
    // The pairs are the document's template type and the text type expected from it: 4 and 7 give
    // 8, while 0 and 2 give 1. The frame and its tag stay the same, so the document alone decides.
    for (const auto& [level, type] : {std::pair{0, 1}, {4, 8}, {7, 8}, {2, 1}}) {
        text.fModel.fDocData.fTemplateType = level;
        // Starts at -1, so the 2 expected below proves that the call wrote the tag's start, which
        // comes right after ab.
        std::int32_t start = -1;
        dtpPlaceData placeData = text.item(chain, 0)->buildPlaceData(2, end, &start);
        ASSERT_EQ(placeData.fPlaceItems.size(), 1u) << level;
        EXPECT_EQ(placeData.getCurrentTextType(), type) << level;
        EXPECT_EQ(start, 2);
    }
    // A range outside every tag gives an empty place data.
    EXPECT_TRUE(text.item(chain, 0)->buildPlaceData(0, 1, nullptr).fPlaceItems.empty());
}

TEST_F(TextQueriesTest, RelinkRewritesSectionTagsThatMove) {
    const std::wstring section = L"OT=\"PublicationSection\"";
    fakes::FakeTextChain& chain = text.addChain(tagText(L"1", L"O=\"s1\" " + section) + L" " +
                                                    tagText(L"2", L"O=\"s2\" " + section) + L" " +
                                                    tagText(L"3", L"O=\"s3\" " + section),
                                                {500});
    // Covers three situations: s1 moves to n1, s2 maps to itself, and s3 is not in the map. Just
    // the first may change the story; a missing entry leaves the tag as it is and does not empty
    // its object.
    const dtpRelinkMap map{{L"s1", L"n1"}, {L"s2", L"s2"}};
    text.item(chain, 0)->relinkDocument(map, dtpRelinkDetails(), dtpUpdateOptions(true, false, false));
    const std::wstring& story = chain.fStory.fText;
    EXPECT_NE(story.find(L"O=\"n1\""), std::wstring::npos);
    EXPECT_EQ(story.find(L"O=\"s1\""), std::wstring::npos);
    EXPECT_NE(story.find(L"O=\"s2\""), std::wstring::npos);
    EXPECT_NE(story.find(L"O=\"s3\""), std::wstring::npos);
}

// The first frame takes tag 1 and the x, 44 + 1 = 45 characters, so tag 2 starts exactly where the
// second frame does. Both items work on the same story, and each must report no more than its own
// stretch.
TEST_F(TextQueriesTest, ObjectReferencesOfTheFrameOnly) {
    const std::wstring t1 = tagText(L"1", objectKeys(L"o1"));
    fakes::FakeTextChain& chain =
        text.addChain(t1 + L"x" + tagText(L"2", objectKeys(L"o2")), {static_cast<std::int32_t>(t1.size()) + 1, 500});
    // Only the second frame has a parent object, so p shows up in its set next to o2 and must not
    // appear in the first frame's.
    text.fModel.find(chain.fFrames[1])->fData.fParentObject = dtpTOVAObjectRef(L"p", L"Product");
    std::set<dtpTOVAObjectRef> first, second;
    text.item(chain, 0)->collectObjectRefs(first);
    text.item(chain, 1)->collectObjectRefs(second);
    EXPECT_EQ(first, std::set<dtpTOVAObjectRef>{dtpTOVAObjectRef(L"o1", L"Product")});
    EXPECT_EQ(second, (std::set<dtpTOVAObjectRef>{dtpTOVAObjectRef(L"p", L"Product"), dtpTOVAObjectRef(L"o2", L"Product")}));
}

// A tag still placing takes the state of conditional content; the frame
// hands it on through the page item's operation, and without one nothing
// receives it.
TEST_F(TextQueriesTest, TheConditionStateGoesToTheTagStillPlacing) {
    // Records the five values in a vector outside the tag, because the tag itself belongs to the
    // item once setPendingRef() has taken it.
    struct PendingTag : dtpTextRef {
        explicit PendingTag(std::vector<std::uint32_t>& received) : dtpTextRef(nullptr), fReceived(received) {}
        void updateConditionState(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                                  std::uint32_t e) override {
            fReceived = {a, b, c, d, e};
        }
        std::vector<std::uint32_t>& fReceived;
    };
    fakes::FakeTextChain& chain = threeTags();
    auto item = text.item(chain, 0);
    std::vector<std::uint32_t> received;
    // The calls go through the base class, which shows that the text item is reached by the
    // operation every page item has.
    dtpPageItem& frame = *item;
    frame.updateConditionState(1, 2, 3, 4, 5);  // no tag placing: nothing to do
    item->setPendingRef(std::make_unique<PendingTag>(received));
    EXPECT_FALSE(frame.isUnconditional());
    // The five values differ from each other, so an exchanged argument would show, and 0 and the
    // largest 32-bit value have to arrive unchanged.
    frame.updateConditionState(7, 0, 9, 0xFFFFFFFFu, 1);
    EXPECT_EQ(received, (std::vector<std::uint32_t>{7, 0, 9, 0xFFFFFFFFu, 1}));
}

}  // namespace
