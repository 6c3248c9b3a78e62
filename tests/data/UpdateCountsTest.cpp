#include "logic/data/dtpUpdateCounts.h"

#include "host/Database.h"
#include "logic/core/dtpPlatformServices.h"

#include "tests/data/FakePageItemHelper.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class Translations : public dtpPlatformServices {
public:
    std::wstring getTranslatedString(const char* key) override {
        std::string text(key);
        return std::wstring(text.begin(), text.end()) + L": ";
    }
    void showAlert(AlertKind kind, const std::wstring& text) override { fAlerts.push_back({kind, text}); }
    std::vector<std::pair<AlertKind, std::wstring>> fAlerts;
};

class UpdateCounts : public testing::Test {
protected:
    UpdateCounts() { fCounts.reset(); }
    ~UpdateCounts() override {
        fCounts.reset();
        while (fCounts.isSuspended()) fCounts.resume();
    }

    dtpUpdateCounts& fCounts = dtpUpdateCounts::instance();
    Translations fHost;
    dtpScopedPlatformServices fScope{fHost};
};

}  // namespace

TEST_F(UpdateCounts, ReportListsTheCountersThatCounted) {
    EXPECT_EQ(fCounts.reportText(), L"0\n");
    for (int i = 0; i < 3; ++i) fCounts.incrementCount(dtpUpdateCounts::kText);
    fCounts.incrementCount(dtpUpdateCounts::kTable);
    EXPECT_EQ(fCounts.reportText(),
              L"0xa7a00kTOVAUpdatedTextKey: 3\n0xa7a00kTOVAUpdatedTablesKey: 1\n");

    fCounts.logUpdates(false);
    EXPECT_TRUE(fHost.fAlerts.empty());
    fCounts.logUpdates(true);
    ASSERT_EQ(fHost.fAlerts.size(), 1u);
    EXPECT_EQ(fHost.fAlerts[0].first, dtpPlatformServices::kInformationAlert);
    EXPECT_EQ(fHost.fAlerts[0].second, L"0xa7a00kTOVAUpdatedItemsKey: \n" + fCounts.reportText());
    // The report does not reset the counters.
    EXPECT_EQ(fCounts.fTextCount, 3);
}

TEST_F(UpdateCounts, EveryCounterTypeAndNoOther) {
    for (int type = 0; type < dtpUpdateCounts::kCounterTypes; ++type) fCounts.incrementCount(type);
    fCounts.incrementCount(6);
    fCounts.incrementCount(-1);
    for (int type = 0; type < dtpUpdateCounts::kCounterTypes; ++type) EXPECT_EQ(*fCounts.counter(type), 1) << type;
    EXPECT_EQ(fCounts.counter(6), nullptr);
    const std::wstring report = fCounts.reportText();
    EXPECT_EQ(std::count(report.begin(), report.end(), L'\n'), 6);
}

TEST_F(UpdateCounts, SuspensionsNest) {
    fCounts.suspend();
    {
        dtpUpdateCounts::Suspension inner(fCounts);
        fCounts.incrementCount(dtpUpdateCounts::kText);
    }
    // The inner suspension ended; the outer one still holds.
    fCounts.incrementCount(dtpUpdateCounts::kText);
    fCounts.incrementCount(99);
    EXPECT_EQ(fCounts.fTextCount, 0);
    fCounts.reset();
    EXPECT_TRUE(fCounts.isSuspended());
    fCounts.resume();
    fCounts.incrementCount(dtpUpdateCounts::kRepeatArea);
    EXPECT_EQ(fCounts.fRepeatAreaCount, 1);
    fCounts.resume();  // an unbalanced resume does not go below zero
    EXPECT_FALSE(fCounts.isSuspended());
}

TEST_F(UpdateCounts, UpdatedItemsAreKeptOnce) {
    host::IDataBase databaseA("a");
    host::IDataBase databaseB("b");
    const dtpPageItemIDData first(&databaseA, 7);
    const dtpPageItemIDData other(&databaseB, 7);
    fCounts.addUpdatedItemID(first);
    fCounts.addUpdatedItemID(first);
    EXPECT_EQ(fCounts.fUpdatedItems.size(), 1u);
    EXPECT_TRUE(fCounts.isItemUpdated(first));
    EXPECT_FALSE(fCounts.isItemUpdated(other));
    addUpdatedItem(fCounts, nullptr);
    EXPECT_EQ(fCounts.fUpdatedItems.size(), 1u);

    // Items are known by their host identity.
    auto item = pageItemOnPage(0, other);
    auto sameFrame = pageItemOnPage(3, other);
    addUpdatedItem(fCounts, item.get());
    EXPECT_TRUE(fCounts.isItemUpdated(other));
    addUpdatedItem(fCounts, sameFrame.get());
    EXPECT_EQ(fCounts.fUpdatedItems.size(), 2u);

    // An item without a host frame is not one the pass can recognise again.
    dtpPageItem noHost;
    auto unset = pageItemOnPage(0);
    addUpdatedItem(fCounts, &noHost);
    addUpdatedItem(fCounts, unset.get());
    fCounts.addUpdatedItemID(dtpPageItemIDData());
    EXPECT_EQ(fCounts.fUpdatedItems.size(), 2u);
    EXPECT_FALSE(fCounts.isItemUpdated(dtpPageItemIDData()));

    fCounts.reset();
    EXPECT_FALSE(fCounts.isItemUpdated(first));
    EXPECT_TRUE(fCounts.fUpdatedItems.empty());
}
