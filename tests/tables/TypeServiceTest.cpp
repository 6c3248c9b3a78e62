/*
 * Checks the user type, icon and table type services against a live test server over HTTPS. The
 * fixture connects before each test, and a test that needs a changed or missing connection brings
 * that about itself. Returned details are compared with the data the server holds, while the
 * number of logged requests tells an answer kept on the client from one fetched again. Counts run
 * on within a test, so each expected number includes the calls above it.
 */
#include "tests/server/ServerTestSupport.h"

#include "logic/server/dtpObjectTypeInterface.h"
#include "logic/server/dtpTableTypeInterface.h"

namespace {

const dtpContextID kTypesEnglish(L"CTX-EN");
const dtpWorkspaceID kTypesMain(L"WS-MAIN");
const dtpWorkspaceID kTypesSpring(L"WS-SPRING");

class TypeServiceTest : public servertest::LiveServerTest {
protected:
    void SetUp() override
    {
        LiveServerTest::SetUp();
        connect(httpsServer());
    }
    static int requests(const char* operation) { return sHttps->count(operation); }
    static dtpObjectTypeInterface& types() { return dtpObjectTypeInterface::instance(); }
};

TEST_F(TypeServiceTest, UserTypesAreCachedWhileScopeAndConnectionStay)
{
    const dtpUserTypeDetail::ID product(L"UT-PRODUCT");
    dtpUserTypeDetail detail = types().getUserTypeDetail(kTypesEnglish, kTypesMain, product);
    EXPECT_EQ(detail.fStatus, L"OK");
    EXPECT_EQ(detail.fID.fID, L"UT-PRODUCT");
    EXPECT_EQ(detail.fName, L"Product");
    ASSERT_EQ(detail.fChildren.size(), 1u);
    EXPECT_EQ(detail.fChildren[0].first.fID, L"UT-VARIANT");
    EXPECT_EQ(detail.fValidAttributes.size(), 10u);
    EXPECT_EQ(detail.fValidAttributes[8].fID, L"TT-SPECS");

    types().getUserTypeDetail(kTypesEnglish, kTypesMain, product);
    EXPECT_EQ(requests("objt:getUserTypeDetail"), 1);
    // The workspace is part of what a cached type is filed under: the first call for the other
    // workspace makes request 2, and its repeat adds none.
    types().getUserTypeDetail(kTypesEnglish, kTypesSpring, product);
    types().getUserTypeDetail(kTypesEnglish, kTypesSpring, product);
    EXPECT_EQ(requests("objt:getUserTypeDetail"), 2);
    // The next call repeats the arguments of the one before, so a third request can come about
    // only if the connection change dropped the cached type.
    dtpDBInterface::instance().connectionChanged();
    types().getUserTypeDetail(kTypesEnglish, kTypesSpring, product);
    EXPECT_EQ(requests("objt:getUserTypeDetail"), 3);
}

TEST_F(TypeServiceTest, FailedUserTypeCallCachesNothing)
{
    // The last argument limits the failure to one call, which is why the same type can be read
    // normally two lines further down.
    ASSERT_TRUE(sHttps->failOperation("objt:getUserTypeDetail", "types offline", 1));
    EXPECT_TRUE(types().getUserTypeDetail(kTypesEnglish, kTypesMain, dtpUserTypeDetail::ID(L"UT-CHAPTER")).fName.empty());
    EXPECT_EQ(fPlatform.alertsWith(L"types offline"), 1);
    EXPECT_EQ(types().getUserTypeDetail(kTypesEnglish, kTypesMain, dtpUserTypeDetail::ID(L"UT-CHAPTER")).fName, L"Chapter");
    EXPECT_EQ(requests("objt:getUserTypeDetail"), 2);

    resetConnection();
    // This type has not been asked for earlier in the test, so no cached detail could stand in for
    // the missing connection.
    EXPECT_TRUE(types().getUserTypeDetail(kTypesEnglish, kTypesMain, dtpUserTypeDetail::ID(L"UT-IMAGE")).fID.isEmpty());
}

TEST_F(TypeServiceTest, IconsAreDecodedAndReadEveryTime)
{
    std::vector<dtpObjectTypeDetail> icons = types().getObjectTypeList({L"UT-PRODUCT", L"UT-TEMPLATE"}, false);
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0].fObjectUserTypeID, L"UT-PRODUCT");
    EXPECT_EQ(icons[0].fIconName, L"product");
    ASSERT_GT(icons[0].fIcon.size(), 8u);
    // The first byte of a PNG signature is not a letter, so the name sits at offsets 1 to 3. The
    // size assertion above must come first, or these iterators could run past the end.
    EXPECT_EQ(std::string(icons[0].fIcon.begin() + 1, icons[0].fIcon.begin() + 4), "PNG");
    EXPECT_TRUE(icons[1].fIcon.empty());  // a type without an icon
    types().getObjectTypeList({}, true);
    EXPECT_EQ(requests("objt:getObjectUserTypeIcon"), 2);
}

TEST_F(TypeServiceTest, TableTypesUnderAParent)
{
    std::vector<dtpTableTypeDetail> top = dtpTableTypeInterface::instance().getTableTypeList(kTypesEnglish, kTypesMain, L"");
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].fID.fID, L"TTG-TECH");
    EXPECT_TRUE(top[0].fIsGroup);
    EXPECT_FALSE(top[1].fIsGroup);
    EXPECT_EQ(top[1].fStatus, L"OK");
    EXPECT_EQ(top[1].toString(), L"dtpTableTypeDetail(OK, TT-PRICES, Price table)");

    std::vector<dtpTableTypeDetail> tech =
        dtpTableTypeInterface::instance().getTableTypeList(kTypesEnglish, kTypesMain, L"TTG-TECH");
    ASSERT_EQ(tech.size(), 2u);
    EXPECT_EQ(tech[1].fName, L"Size charts");
    EXPECT_EQ(requests("tableType:getList"), 2);

    resetConnection();
    // The same arguments gave two entries at the start of the test. An empty list with the count
    // still at 2 shows that the earlier answer is not reused and that no request goes out.
    EXPECT_TRUE(dtpTableTypeInterface::instance().getTableTypeList(kTypesEnglish, kTypesMain, L"").empty());
    EXPECT_EQ(requests("tableType:getList"), 2);
}

} // namespace
