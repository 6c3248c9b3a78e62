#include "logic/indesign/dtpPageItemIDData.h"

#include <gtest/gtest.h>

namespace {

// Two distinct database addresses, in a known order; only compared, never used.
alignas(8) char gDatabases[2][8];
host::IDataBase* const kFirstDB = reinterpret_cast<host::IDataBase*>(gDatabases[0]);
host::IDataBase* const kSecondDB = reinterpret_cast<host::IDataBase*>(gDatabases[1]);

TEST(PageItemIDData, UnsetIdentitiesAreEqualAndUnordered) {
    const dtpPageItemIDData unset, other;
    const dtpPageItemIDData set(kFirstDB, 5);
    EXPECT_TRUE(unset == other);
    EXPECT_FALSE(unset < other || other < unset);
    EXPECT_TRUE(unset != set);
    EXPECT_FALSE(unset < set || set < unset);
    EXPECT_EQ(unset.toString(), L"");
    EXPECT_EQ(unset.getUID(), 0u);
}

TEST(PageItemIDData, TheDatabaseIsPartOfTheIdentity) {
    const dtpPageItemIDData first(kFirstDB, 123), second(kSecondDB, 123);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first < second) << "database addresses order first";
    EXPECT_FALSE(second < first);
    EXPECT_TRUE(dtpPageItemIDData(kSecondDB, 1) < dtpPageItemIDData(kSecondDB, 2));
    EXPECT_FALSE(dtpPageItemIDData(kSecondDB, 2) < dtpPageItemIDData(kSecondDB, 2));
    EXPECT_EQ(first, dtpPageItemIDData(kFirstDB, 123));
    EXPECT_EQ(first.toString(), L"123");
    EXPECT_EQ(dtpPageItemIDData(kFirstDB, 4294967295u).toString(), L"4294967295");
}

TEST(PageItemIDData, CopiesAreIndependent) {
    dtpPageItemIDData item(kFirstDB, 7);
    dtpPageItemIDData copy(item);
    item = dtpPageItemIDData();
    EXPECT_FALSE(item.isSet());
    EXPECT_EQ(copy, dtpPageItemIDData(kFirstDB, 7));
    const dtpPageItemIDData& alias = copy;
    copy = alias;
    EXPECT_EQ(copy.getDataBase(), kFirstDB);
}

}  // namespace
