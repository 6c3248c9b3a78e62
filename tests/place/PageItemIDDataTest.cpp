/*
 * Checks the value that names a page item by its database and UID: how it compares, orders, prints
 * and survives copying. The tests share a fixture with two databases in a known address order,
 * turn host references into identities with toPageItemID and go back with toUIDRef. Only the
 * existence test creates an object in a database; the others work on bare numbers.
 */
#include "logic/indesign/data/inTOVAPageItemID.h"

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
        // std::less gives a total order even for pointers to unrelated objects, where the built-in
        // < does not. Only the pointers are swapped, so the store named "first" can end up behind
        // fSecond.
        if (std::less<host::IDataBase*>()(&fSecondStore, &fFirstStore))
            std::swap(fFirst, fSecond);
    }

    host::IDataBase fFirstStore{"first"};
    host::IDataBase fSecondStore{"second"};
    host::IDataBase* fFirst = &fFirstStore;
    host::IDataBase* fSecond = &fSecondStore;
};

TEST_F(PageItemIDData, UnsetIdentitiesAreEqualAndOrderFirst) {
    const dtpPageItemIDData unset, fromNull = toPageItemID(host::UIDRef::gNull);
    const dtpPageItemIDData set = toPageItemID(host::UIDRef(fFirst, host::UID(5)));
    EXPECT_FALSE(fromNull.isSet());
    EXPECT_TRUE(unset == fromNull);
    // Neither value being less than the other is what makes a std::set treat them as one key, so
    // the order has to agree with operator==.
    EXPECT_FALSE(unset < fromNull || fromNull < unset);
    EXPECT_TRUE(unset != set);
    EXPECT_TRUE(unset < set);
    EXPECT_FALSE(set < unset);
    // A set keyed by identity keeps every member apart, unset ones included.
    const dtpPageItemIDData other = toPageItemID(host::UIDRef(fSecond, host::UID(5)));
    std::set<dtpPageItemIDData> keys{set, unset, other, fromNull};
    // Four identities go in and three remain: unset and fromNull collapse into one, while set and
    // other share UID 5 and differ only by database.
    EXPECT_EQ(keys.size(), 3u);
    EXPECT_TRUE(keys.count(set) && keys.count(other) && keys.count(unset));
    EXPECT_EQ(unset.toString(), L"");
    EXPECT_TRUE(toUIDRef(unset) == host::UIDRef::gNull);
}

TEST_F(PageItemIDData, TheDatabaseIsPartOfTheIdentity) {
    const dtpPageItemIDData first = toPageItemID(host::UIDRef(fFirst, host::UID(123)));
    const dtpPageItemIDData second = toPageItemID(host::UIDRef(fSecond, host::UID(123)));
    EXPECT_NE(first, second);
    EXPECT_TRUE(first < second) << "database addresses order first";
    EXPECT_FALSE(second < first);
    EXPECT_TRUE(toPageItemID(host::UIDRef(fSecond, host::UID(1))) <
                toPageItemID(host::UIDRef(fSecond, host::UID(2))));
    EXPECT_FALSE(second < second);
    EXPECT_EQ(first, toPageItemID(host::UIDRef(fFirst, host::UID(123))));
    EXPECT_EQ(first.toString(), L"123");
    // The largest 32-bit UID must print as unsigned; going through a signed 32-bit number would
    // give -1.
    EXPECT_EQ(toPageItemID(host::UIDRef(fFirst, host::UID(4294967295u))).toString(), L"4294967295");
    EXPECT_TRUE(toUIDRef(first) == host::UIDRef(fFirst, host::UID(123)));
}

// Only the null reference makes an unset identity; every other reference
// comes back unchanged, and the identity equals one made from its parts.
TEST_F(PageItemIDData, HostReferencesRoundTrip) {
    // A reference with only one usable half, such as a null database with UID 5, still counts as
    // set.
    const struct {
        host::UIDRef ref;
        bool set;
    } cases[] = {
        {host::UIDRef::gNull, false},
        {host::UIDRef(fFirst, host::UID(5)), true},
        {host::UIDRef(fFirst, host::kInvalidUID), true},
        {host::UIDRef(nullptr, host::UID(5)), true},
    };
    for (const auto& c : cases) {
        const dtpPageItemIDData item = toPageItemID(c.ref);
        EXPECT_EQ(item.isSet(), c.set) << item.uid();
        EXPECT_TRUE(toUIDRef(item) == c.ref) << item.uid();
        if (c.set)
            EXPECT_EQ(item, dtpPageItemIDData(c.ref.GetDataBase(), c.ref.GetUID().Get()));
    }
}

TEST_F(PageItemIDData, ExistsFollowsTheHostObject) {
    const host::UID uid = fFirst->NewObject(host::kSplineItemBoss);
    ASSERT_TRUE(uid.IsValid());
    const dtpPageItemIDData item = toPageItemID(host::UIDRef(fFirst, uid));
    EXPECT_TRUE(pageItemExists(item));
    // The same UID number is looked up in the other store, where no object was created.
    EXPECT_FALSE(pageItemExists(toPageItemID(host::UIDRef(fSecond, uid)))) << "not in the other database";
    EXPECT_FALSE(pageItemExists(dtpPageItemIDData()));
    fFirst->DeleteObject(uid);
    EXPECT_FALSE(pageItemExists(item));
    EXPECT_EQ(item.toString(), std::to_wstring(uid.Get())) << "the identity keeps naming the deleted item";
}

TEST_F(PageItemIDData, CopiesAreIndependent) {
    dtpPageItemIDData item = toPageItemID(host::UIDRef(fFirst, host::UID(7)));
    dtpPageItemIDData copy(item);
    item = dtpPageItemIDData();
    EXPECT_FALSE(item.isSet());
    EXPECT_EQ(copy, toPageItemID(host::UIDRef(fFirst, host::UID(7))));
    const dtpPageItemIDData& alias = copy;
    // Assigning a value to itself through a reference must leave it intact.
    copy = alias;
    EXPECT_TRUE(toUIDRef(copy) == host::UIDRef(fFirst, host::UID(7)));
}

}  // namespace
