/*
 * Checks how a page item finds the parts of its template section, measures them and mounts copies
 * for the objects its parent refers to. A test creates fake frames with part(), wraps one of them
 * with base() and calls the section method on it. Results sit in two places, so both are read
 * back: frame data in the model, and the mounted items in the page item.
 */
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/model/dtpSectionScanners.h"
#include "tests/model/SectionTestSupport.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using fakes::Kind;

class Sections : public SectionTest {};

// Six frames have section number 3, but "Layer 2" and the missing source keep two of them out of
// the scan from `own`, which leaves four.
TEST_F(Sections, PartsShareTheSectionNumberAndTheLayer) {
    const std::uint32_t own = part(3, L"P-1", dtpBounds(0, 0, 40, 30)).fUID;
    const std::uint32_t otherLayer = part(3, L"P-2", dtpBounds(0, 40, 40, 70), L"Layer 2").fUID;
    const std::uint32_t parentShown = part(3, L"P-PARENT", dtpBounds(50, 0, 90, 30)).fUID;
    const std::uint32_t empty = part(3, L"", dtpBounds(100, 0, 140, 30)).fUID;
    part(4, L"P-3", dtpBounds(0, 100, 40, 130));  // another section
    fakes::FakeFrame& noSource = part(3, L"P-4", dtpBounds(0, 200, 40, 230));
    // Without a source reference the frame no longer counts as a section part, though its number
    // and layer still match.
    noSource.fData.fAttribID.fSourceRef = dtpAttribID::SourceRefID();
    // A member of a group is found too: the scan descends.
    const std::uint32_t group = model.add(Kind::kGroup).fUID;
    fakes::FakeFrame& member = part(3, L"P-5", dtpBounds(0, 300, 40, 330));
    member.fParent = group;

    auto item = base(own);
    EXPECT_EQ(uids(item->collectSectionParts(true)), (std::vector<std::uint32_t>{own, parentShown, empty, member.fUID}));
    EXPECT_EQ(uids(item->collectSectionParts(false)), (std::vector<std::uint32_t>{own, member.fUID}))
        << "without all parts, frames still showing the parent or nothing are skipped";
    EXPECT_EQ(uids(base(otherLayer)->collectSectionParts(true)), std::vector<std::uint32_t>{otherLayer})
        << "the same SID on another layer is another section";
    // The scan returns the parts in the order they were added, so `member` is the last one and
    // `own` is not.
    EXPECT_FALSE(item->isLastSectionPart());
    EXPECT_TRUE(base(member.fUID)->isLastSectionPart());
    // An item made without a helper has no section to search and answers true.
    EXPECT_TRUE(dtpPageItem().isLastSectionPart());
}

// The first flag of getBounds asks for the whole section. Before a copy is mounted that is the
// union of the frames: (0, 0, 40, 30) and (200, 500, 240, 530) give (0, 0, 240, 530). With the
// flag off the item's own frame is measured, mounted copies or not.
TEST_F(Sections, SectionBoundsAreThoseOfTheMountedCopiesOnceThereAreAny) {
    const std::uint32_t own = part(3, L"P-1", dtpBounds(0, 0, 40, 30)).fUID;
    part(3, L"P-2", dtpBounds(200, 500, 240, 530));
    const std::uint32_t copy = model.add(Kind::kGraphic).fUID;
    model.find(copy)->fBounds = dtpBounds(10, 20, 60, 90);
    auto item = base(own);
    auto mounted = base(copy);

    double l = 0, t = 0, r = 0, b = 0;
    ASSERT_TRUE(item->getBounds(l, t, r, b, true, false));
    EXPECT_EQ(dtpBounds(l, t, r, b), dtpBounds(0, 0, 240, 530)) << "an unprocessed section: its frames";
    item->addItem(mounted.get());
    ASSERT_TRUE(item->getBounds(l, t, r, b, true, false));
    EXPECT_EQ(dtpBounds(l, t, r, b), dtpBounds(10, 20, 60, 90)) << "the copies, not the document's other frames";
    ASSERT_TRUE(item->getBounds(l, t, r, b, false, false));
    EXPECT_EQ(dtpBounds(l, t, r, b), dtpBounds(0, 0, 40, 30));
}

// P-LONELY has no entry in the references. Result 1 means that the frame stays and is its own
// mounted item; result 2 means that it was deleted, after which the page item has no helper.
TEST_F(Sections, AParentWithoutReferencesMountsTheFrameOrDeletesIt) {
    for (const bool deleteEmpty : {false, true}) {
        SCOPED_TRACE(deleteEmpty ? "D set" : "D clear");
        fakes::FakeFrame& frame = part(0, L"", dtpBounds(0, 0, 40, 30));
        frame.fData.fDeleteWhenEmpty = deleteEmpty;
        const std::uint32_t uid = frame.fUID;
        auto item = base(uid);
        dtpPlaceData placeData;
        placeData.addObjectPlace(product(L"P-LONELY"));
        dtpTemplateItem parent;
        // Starts at -1 so that the 0 expected below proves the call wrote it.
        std::int64_t count = -1;
        const std::int32_t result = item->processTemplateSection(placeData, nullptr, &count, &parent);
        EXPECT_EQ(count, 0);
        EXPECT_TRUE(parent.fChildren.empty());
        if (deleteEmpty) {
            EXPECT_EQ(result, 2);
            EXPECT_TRUE(model.find(uid)->fDeleted);
            EXPECT_EQ(item->getPageItemHelper(), nullptr);
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(item->getMountedItems(), std::vector<dtpPageItem*>{item.get()});
            EXPECT_FALSE(model.find(uid)->fDeleted);
            EXPECT_EQ(model.find(uid)->fData.fParentObject, product(L"P-LONELY"));
        }
    }
}

// The frame is 40 wide and the gap is 6, so each copy starts 46 further right: 0, 46, 92. The
// section number is drawn once, from 4 to 5, shared by the three copies and stored with the
// document data once.
TEST_F(Sections, ThreeReferencesMakeThreeTiledCopiesAndTheFrameAdoptsTheFirst) {
    fakes::FakeFrame& frame = part(0, L"", dtpBounds(0, 0, 40, 30));
    frame.fData.fMultipleAssetsAcross = true;
    frame.fData.fGap = 6;
    const std::uint32_t uid = frame.fUID;
    model.fDocData.fSI = 4;
    references.fReferences[L"P-DRILL"] = {L"P-BITS", L"P-BATTERY", L"P-CASE"};
    auto item = base(uid);
    dtpPlaceData placeData;
    placeData.addObjectPlace(product(L"P-DRILL"));
    dtpTemplateItem parent;
    // A child left from an earlier run; if it were kept, parent would end up with four children
    // instead of three.
    parent.fChildren.push_back(std::make_unique<dtpTemplateItem>());  // released first
    dtpTemplateResult result;
    std::int64_t count = 0;

    EXPECT_EQ(item->processTemplateSection(placeData, &result, &count, &parent), 1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(references.fLastSource, L"RT-ACCESSORY");
    EXPECT_EQ(model.fDocData.fSI, 5);
    EXPECT_EQ(model.fDocDataStores, 1);
    EXPECT_TRUE(model.find(uid)->fDeleted) << "the template frame gives way to its first copy";
    ASSERT_EQ(parent.fChildren.size(), 3u);
    ASSERT_EQ(item->getMountedItems().size(), 3u);
    const std::vector<std::wstring> shown{L"P-BITS", L"P-BATTERY", L"P-CASE"};
    const std::vector<dtpBounds> tiled{dtpBounds(0, 0, 40, 30), dtpBounds(46, 0, 86, 30), dtpBounds(92, 0, 132, 30)};
    for (std::size_t i = 0; i < 3; ++i) {
        const dtpPageItem* copy = item->getMountedItems()[i];
        // The mounted list holds plain pointers to the page items that the parent's children own,
        // in the same order.
        EXPECT_EQ(copy, parent.fChildren[i]->fPageItem.get());
        const fakes::FakeFrame* copied = model.find(copy->getPageItemIDData());
        EXPECT_EQ(copied->fData.fObject.fObjectID, shown[i]);
        EXPECT_EQ(copied->fData.fSectionInstanceID, 5);
        EXPECT_EQ(copied->fData.fParentObject, product(L"P-DRILL"));
        EXPECT_EQ(copied->fBounds, tiled[i]);
        EXPECT_TRUE(result.count(copy->getPageItemIDData()));
    }
    // The frame behind `item` is gone, so from here on it stands for the frame of its first copy.
    EXPECT_TRUE(item->isSameItem(item->getMountedItems().front()));
    EXPECT_TRUE(item->getObjectDetails().empty());
}

TEST_F(Sections, ASplitPositionStaysWhereAPartSplitsItsOwnFrame) {
    // A text part splits its own frame; the calculator leaves the position.
    class SplittingPart : public dtpPageItem {
    public:
        using dtpPageItem::dtpPageItem;
        bool canSplitFrame(bool, double*, bool) override { return true; }
    };
    const std::uint32_t own = part(1, L"P-1", dtpBounds(0, 0, 40, 300)).fUID;
    const std::uint32_t crossed = model.add(Kind::kText).fUID;
    model.find(crossed)->fBounds = dtpBounds(0, 100, 40, 200);
    auto item = base(own);
    SplittingPart splitting(std::make_unique<fakes::FakePageItemHelper>(model, crossed));
    auto plain = base(crossed);
    // Position 150 falls inside the crossed frame, which runs from 100 to 200, so it is moved to
    // that frame's end at 200. It stays at 150 when frame splitting is allowed and the part can
    // split as well; either one alone is not enough.
    for (auto [mounted, frameSplit, expected] :
         {std::tuple{static_cast<dtpPageItem*>(&splitting), true, 150.0}, {&splitting, false, 200.0},
          {plain.get(), true, 200.0}}) {
        // Both are taken out so that one part at a time is mounted. In the first round neither has
        // been added yet, so removing an absent item has to be harmless.
        item->removeItem(&splitting);
        item->removeItem(plain.get());
        item->addItem(mounted);
        double position = 150;
        PageItemLocationCalculator(item.get()).adjustSplitPosition(false, position, false, frameSplit);
        EXPECT_DOUBLE_EQ(position, expected);
    }
}

}  // namespace
