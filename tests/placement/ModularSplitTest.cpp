#include "tests/placement/ModularTestSupport.h"

#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpTOVACommandSequence.h"
#include "logic/place/dtpMount.h"
#include "logic/place/dtpPlaceDataBalance.h"
#include "logic/model/dtpTemplateItem.h"
#include "logic/placement/dtpAutopageSequence.h"
#include "logic/placement/dtpLayoutPlaceHandler.h"

namespace modulartest {
namespace {

// The operations of one pass on frames of a stand-in destination, with the
// handler's column state read for its first page.
class ModularPass : public ModularPlaceTest {
protected:
    void SetUp() override {
        ModularPlaceTest::SetUp();
        db = build(2);
        data = placeData(db, 0, 36, 36);
        handler = std::make_unique<dtpModularPlaceHandler>(&document(db), &document(db), &data);
        ASSERT_TRUE(handler->fDestDocHelper->getColumnData(handler->fPagePlaceData, 0, false, {}));
    }
    void TearDown() override {
        releaseTemplateItemList(items);
        handler.reset();
        ModularPlaceTest::TearDown();
    }
    dtpTemplateItem* add(const Rect& onPage, const dtpTOVAPageItemDataHolder& pageData = {}) {
        items.push_back(new dtpTemplateItem(item(db, frame(db, onPage, "Text", pageData)), nullptr));
        return items.back();
    }

    host::IDataBase* db = nullptr;
    dtpPlaceData data;
    std::unique_ptr<dtpModularPlaceHandler> handler;
    dtpTemplateItemList items;
};

// The count of the last pass: 1 for an empty list or items at rest, 2 when
// the first pass moved an item after its anchor.
TEST_F(ModularPass, AdjustAnswersThePassesItTook) {
    EXPECT_EQ(handler->adjust(items, false, 10000), 1);
    dtpTemplateItem* upper = add({36, 36, 236, 136});
    dtpTemplateItem* lower = add({36, 146, 236, 246});
    for (dtpTemplateItem* each : items)
        each->locateAnchors(items);
    ASSERT_EQ(lower->fVerticalAnchorKind, dtpTemplateItem::kTopToBottom);
    EXPECT_EQ(handler->adjust(items, false, 10000), 1);
    upper->fPageItem->move(0, 20);
    EXPECT_EQ(handler->adjust(items, true, 10000), 2);
    EXPECT_DOUBLE_EQ(bounds(*lower->fPageItem).t - pageBox(db, 0).t, 166);
}

// Only from the last column does the next column lie on another spread: the
// next page's spread decides. A page made only to look at it goes again.
TEST_F(ModularPass, TheNextSpreadProbeLeavesTheDocumentAsItWas) {
    handler->fColumnIndex = 0;
    EXPECT_FALSE(handler->isNextColumnOnOtherSpread());
    EXPECT_TRUE(handler->fNextPagePlaceData.fColumns.empty());
    struct Case {
        std::vector<int> spreads;
        bool otherSpread;
    };
    for (const Case& c : {Case{{1}, false}, Case{{1, 1}, true}}) {
        host::IDataBase* probed = build(2, c.spreads);
        dtpPlaceData probeData = placeData(probed, 0, 36, 36);
        dtpModularPlaceHandler probe(&document(probed), &document(probed), &probeData);
        ASSERT_TRUE(probe.fDestDocHelper->getColumnData(probe.fPagePlaceData, 0, false, {}));
        probe.fColumnIndex = 1;
        EXPECT_EQ(probe.isNextColumnOnOtherSpread(), c.otherSpread) << c.spreads.size();
        EXPECT_EQ(pageCount(probed), static_cast<int>(c.spreads.size()));
        EXPECT_EQ(probe.fNextPagePlaceData.fPageIndex, 1);
    }
}

// The probe answers, for every layout, what a full read of the next page
// answers (its used space included), makes and drops the same objects, and
// leaves the pages as they were: a frame added afterwards gets the same ID.
TEST_F(ModularPass, TheNextSpreadProbeAnswersAsAFullReadOfTheNextPage) {
    struct Case {
        const char* name;
        bool facing;
        std::vector<int> spreads;
        int page;      // -1: the last page
        bool addPage;  // a page is added at the end before the probe
        bool otherSpread;
    };
    const Case cases[] = {
        {"single, not the last page", false, {1, 1}, 0, false, true},
        {"single, last page", false, {2}, 1, false, false},
        {"single, page added since", false, {1, 1}, 1, true, false},
        {"single, from the page added since", false, {1, 1}, -1, true, false},
        {"facing, first right page alone", true, {1}, 0, false, true},
        {"facing, left page before its right", true, {1, 2, 2}, 1, false, false},
        {"facing, right page ends a spread", true, {1, 2, 2}, 2, false, true},
        {"facing, last page is a right page", true, {1, 2}, 2, false, true},
        {"facing, last page is a left page", true, {1, 2, 1}, 3, false, false},
        {"facing, page added since", true, {1, 2}, 2, true, true},
        {"facing, from the page added since", true, {1, 2}, -1, true, false},
    };
    auto make = [&](const Case& c) {
        host::DocumentBuilder builder;
        builder.FacingPages(c.facing).Spreads(c.spreads).PageSize(612, 792).Margins({36, 36, 36, 36}).Columns(2, 12);
        builder.Layer("Text");
        host::IDataBase* made = builder.Build();
        frame(made, {36, 36, 236, 136});
        if (c.addPage)
            document(made).getDocumentHelper()->insertPages(1, pageCount(made) - 1);
        return made;
    };
    for (const Case& c : cases) {
        const auto pageOf = [&](host::IDataBase* in) { return c.page < 0 ? pageCount(in) - 1 : c.page; };
        // The full read, as the probe once made it.
        host::IDataBase* fullDb = make(c);
        ASSERT_NE(fullDb, nullptr) << c.name;
        dtpDocumentHelper& full = *document(fullDb).getDocumentHelper();
        dtpPagePlaceData current;
        ASSERT_TRUE(full.getColumnData(current, pageOf(fullDb), false, {})) << c.name;
        dtpPagePlaceData next = current;
        bool created = false;
        if (full.getNextColumnData(next, true, {}, created) && created)
            full.deletePages(static_cast<std::int32_t>(next.fPageIndex), -1, nullptr, nullptr, 0);
        const bool fullAnswer = next.fSpreadIndex != current.fSpreadIndex;

        host::IDataBase* probedDb = make(c);
        dtpPlaceData probeData = placeData(probedDb, pageOf(probedDb), 36, 36);
        dtpModularPlaceHandler probe(&document(probedDb), &document(probedDb), &probeData);
        ASSERT_TRUE(probe.fDestDocHelper->getColumnData(probe.fPagePlaceData, pageOf(probedDb), false, {})) << c.name;
        probe.fColumnIndex = probe.fPagePlaceData.fColumns.size() - 1;
        EXPECT_EQ(probe.isNextColumnOnOtherSpread(), fullAnswer) << c.name;
        EXPECT_EQ(fullAnswer, c.otherSpread) << c.name;
        EXPECT_EQ(probe.fNextPagePlaceData.fPageIndex, next.fPageIndex) << c.name;
        EXPECT_EQ(pageCount(probedDb), pageCount(fullDb)) << c.name;
        EXPECT_EQ(frame(probedDb, {36, 300, 236, 400}), frame(fullDb, {36, 300, 236, 400})) << c.name;
    }
}

// Items rebuilt from a split record stand for the same frames and keep the
// items they must stay with.
TEST_F(ModularPass, ItemsRebuiltFromASplitRecordKeepTheirKeepItems) {
    dtpTOVAPageItemDataHolder keep;
    keep.fKeepWithNext = true;
    dtpTemplateItem* first = add({36, 36, 236, 136}, keep);
    dtpTemplateItem* second = add({36, 146, 236, 246});
    for (dtpTemplateItem* each : items)
        each->locateAnchors(items);
    ASSERT_EQ(first->fKeepItems, dtpTemplateItemList{second});
    splitRecord record;
    for (const dtpTemplateItem* each : items)
        record.fSavedStates.push_back(each->saveState());
    record.fSavedStates.emplace_back();  // an empty item's record builds nothing

    dtpTemplateItemList rebuilt = dtpModularPlaceHandler::rebuildItemsFromSplitRecord(record);
    ASSERT_EQ(rebuilt.size(), 2u);
    EXPECT_TRUE(rebuilt[0]->fPageItem->isSameItem(first->fPageItem.get()));
    EXPECT_EQ(rebuilt[0]->fKeepItems, dtpTemplateItemList{rebuilt[1]});
    EXPECT_EQ(rebuilt[1]->fVerticalAnchorKind, dtpTemplateItem::kTopToBottom);
    EXPECT_EQ(rebuilt[1]->fAnchors, std::set<dtpTemplateItem*>{rebuilt[0]});
    releaseTemplateItemList(rebuilt);
}

// Position records of the mounted object lose the page items that the roll
// back removed; a record and a balance page left empty go, and the current
// balance page follows.
TEST_F(ModularPass, BalanceRecordsLoseTheItemsARollBackRemoved) {
    const dtpPageItemIDData kept = toPageItemID(host::UIDRef(db, frame(db, {36, 36, 136, 136})));
    const dtpPageItemIDData gone = toPageItemID(host::UIDRef(db, frame(db, {36, 236, 136, 336})));
    item(db, toUIDRef(gone).GetUID())->destroy();
    const dtpTOVAObjectRef object = data.getCurrentPlaceItem().fObject;
    auto position = [&](const dtpTOVAObjectRef& of, std::set<dtpPageItemIDData> ids) {
        dtpPlaceData::PositionData record;
        record.fObject = of;
        record.fItems = std::move(ids);
        return record;
    };
    data.fBalancePages.resize(3);
    data.fBalancePages[0].fPositions = {position(object, {kept, gone}), position(dtpTOVAObjectRef(L"P-9", L"Product"), {gone})};
    data.fBalancePages[1].fPositions = {position(object, {gone})};
    data.fBalancePages[2].fPositions = {position(object, {gone})};
    data.fCurrentBalancePage = 2;

    handler->removeDeadBalanceRecords(data);
    ASSERT_EQ(data.fBalancePages.size(), 1u);
    const auto& positions = data.fBalancePages[0].fPositions;
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_EQ(positions[0].fItems, std::set<dtpPageItemIDData>{kept});
    EXPECT_EQ(positions[1].fItems, std::set<dtpPageItemIDData>{gone}) << "another object's record is not touched";
    EXPECT_EQ(data.fCurrentBalancePage, 0);
}

// Split records are taken only while a mount with a minimum last part runs,
// never during a resplit.
TEST_F(ModularPass, SplitRecordsNeedAMountWithAMinimumLastPart) {
    add({36, 36, 236, 136});
    handler->saveStateBeforeRemoveDoneItems(items);
    dtpAutopageSequence sequence(nullptr);
    dtpAutopageSequence::Scope current(sequence);
    dtpMount::Info info;
    sequence.fCurrentMountInfo = &info;
    handler->saveStateBeforeRemoveDoneItems(items);
    EXPECT_TRUE(sequence.fSplitRecords.empty());
    info.fMinLastSplitSize = 50;
    sequence.fResplitting = true;
    handler->saveStateBeforeRemoveDoneItems(items);
    EXPECT_TRUE(sequence.fSplitRecords.empty());
    sequence.fResplitting = false;
    handler->saveStateBeforeRemoveDoneItems(items);
    ASSERT_EQ(sequence.fSplitRecords.size(), 1u);
    const splitRecord& record = sequence.fSplitRecords[0];
    EXPECT_EQ(record.fPageIndex, 0);
    EXPECT_EQ(record.fUndoMark, -1) << "no sequence: no mark";
    EXPECT_DOUBLE_EQ(record.fHeight, 100);
    EXPECT_EQ(record.fSavedStates.size(), 1u);
    EXPECT_FALSE(record.nothingMounted);
    handler->storeDoneItems({}, {});
    EXPECT_TRUE(sequence.fSplitRecords[0].nothingMounted);
}


// The split point moves only by more than 0.001: an item whose top lies
// within that of it leaves the point where it is, so that the item still
// counts as starting above the column's end.
TEST_F(ModularPass, TheSplitPointMovesOnlyByMoreThanItsTolerance) {
    struct Case {
        double top;       // of the one item, relative to the page
        double expected;  // the split point afterwards, relative to the page
    };
    for (const Case& c : {Case{499.9996, 500.0}, Case{500.0004, 500.0}, Case{498.0, 498.0}}) {
        SCOPED_TRACE(c.top);
        releaseTemplateItemList(items);
        items.clear();
        const double pageTop = pageBox(db, 0).t;
        add({36, c.top, 236, 600});
        double splitPoint = pageTop + 500.0;
        handler->adjustSplitPoint(items, splitPoint, true, 0.0);
        EXPECT_NEAR(splitPoint, pageTop + c.expected, 1e-9);
    }
}

// The items left over when a balance runs out of space are recorded as
// continued split parts; their part number counts on from the last record
// unless that one was itself continued.
TEST_F(ModularPass, RemainingItemsNumberTheirPartsAfterTheLastRecord) {
    struct Case {
        const char* what;
        bool records;  // the page holds a record already
        bool split, continued;
        std::int32_t part;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"no record", false, false, false, 0, 0},
        {"a split record that is not continued", true, true, false, 0, 1},
        {"a record that is neither", true, false, false, 2, 3},
        {"a continued record", true, true, true, 4, 0},
    };
    add({36, 36, 236, 136});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data.fBalancePages.assign(1, {});
        data.fCurrentBalancePage = 0;
        if (c.records) {
            dtpPlaceData::PositionData last;
            last.fSplit = c.split;
            last.fContinued = c.continued;
            last.fPartCount = c.part;
            data.pushLastPlacedPositionData(last);
        }
        dtpLayoutPlaceHandler::recordRemainingItems(data, items);
        const auto& positions = data.fBalancePages[0].fPositions;
        ASSERT_EQ(positions.size(), c.records ? 2u : 1u);
        EXPECT_EQ(positions.back().fPartCount, c.expected);
        EXPECT_TRUE(positions.back().fContinued);
        EXPECT_TRUE(positions.back().fSplit);
        EXPECT_DOUBLE_EQ(positions.back().fExtent, 200);
    }
}

}  // namespace
}  // namespace modulartest
