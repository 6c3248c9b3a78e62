#include "logic/data/dtpPageItemIDData.h"

#include "host/Database.h"
#include "host/HostIDs.h"
#include "host/Object.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class PageItemIDData : public ::testing::Test {
protected:
    // Two databases whose addresses order as first < second.
    void SetUp() override {
        if (std::less<host::IDataBase*>()(&fSecondStore, &fFirstStore))
            std::swap(fFirst, fSecond);
    }

    host::IDataBase fFirstStore{"first"};
    host::IDataBase fSecondStore{"second"};
    host::IDataBase* fFirst = &fFirstStore;
    host::IDataBase* fSecond = &fSecondStore;
};

TEST_F(PageItemIDData, UnsetIdentitiesAreEqualAndOrderFirst) {
    const dtpPageItemIDData unset, fromNull(host::UIDRef::gNull);
    const dtpPageItemIDData set(host::UIDRef(fFirst, host::UID(5)));
    EXPECT_FALSE(fromNull.isSet());
    EXPECT_TRUE(unset == fromNull);
    EXPECT_FALSE(unset < fromNull || fromNull < unset);
    EXPECT_TRUE(unset != set);
    EXPECT_TRUE(unset < set);
    EXPECT_FALSE(set < unset);
    // A set keyed by identity keeps every member apart, unset ones included.
    const dtpPageItemIDData other(host::UIDRef(fSecond, host::UID(5)));
    std::set<dtpPageItemIDData> keys{set, unset, other, fromNull};
    EXPECT_EQ(keys.size(), 3u);
    EXPECT_TRUE(keys.count(set) && keys.count(other) && keys.count(unset));
    EXPECT_EQ(unset.toString(), L"");
    EXPECT_TRUE(unset.toUIDRef() == host::UIDRef::gNull);
}

TEST_F(PageItemIDData, TheDatabaseIsPartOfTheIdentity) {
    const dtpPageItemIDData first(host::UIDRef(fFirst, host::UID(123)));
    const dtpPageItemIDData second(host::UIDRef(fSecond, host::UID(123)));
    EXPECT_NE(first, second);
    EXPECT_TRUE(first < second) << "database addresses order first";
    EXPECT_FALSE(second < first);
    EXPECT_TRUE(dtpPageItemIDData(host::UIDRef(fSecond, host::UID(1))) <
                dtpPageItemIDData(host::UIDRef(fSecond, host::UID(2))));
    EXPECT_FALSE(second < second);
    EXPECT_EQ(first, dtpPageItemIDData(host::UIDRef(fFirst, host::UID(123))));
    EXPECT_EQ(first.toString(), L"123");
    EXPECT_EQ(dtpPageItemIDData(host::UIDRef(fFirst, host::UID(4294967295u))).toString(), L"4294967295");
    EXPECT_TRUE(first.toUIDRef() == host::UIDRef(fFirst, host::UID(123)));
}

TEST_F(PageItemIDData, ExistsFollowsTheHostObject) {
    const host::UID uid = fFirst->NewObject(host::kSplineItemBoss);
    ASSERT_TRUE(uid.IsValid());
    const dtpPageItemIDData item(host::UIDRef(fFirst, uid));
    EXPECT_TRUE(item.exists());
    EXPECT_FALSE(dtpPageItemIDData(host::UIDRef(fSecond, uid)).exists()) << "not in the other database";
    EXPECT_FALSE(dtpPageItemIDData().exists());
    fFirst->DeleteObject(uid);
    EXPECT_FALSE(item.exists());
    EXPECT_EQ(item.toString(), std::to_wstring(uid.Get())) << "the identity keeps naming the deleted item";
}

TEST_F(PageItemIDData, CopiesAreIndependent) {
    dtpPageItemIDData item(host::UIDRef(fFirst, host::UID(7)));
    dtpPageItemIDData copy(item);
    item = dtpPageItemIDData();
    EXPECT_FALSE(item.isSet());
    EXPECT_EQ(copy, dtpPageItemIDData(host::UIDRef(fFirst, host::UID(7))));
    const dtpPageItemIDData& alias = copy;
    copy = alias;
    EXPECT_TRUE(copy.toUIDRef() == host::UIDRef(fFirst, host::UID(7)));
}

}  // namespace
