/*
 * Checks how an asset and an attribute value turn into text, how an edit date is read from text,
 * and that copies of values do not share their assets. The expected strings pin the member order
 * and separators exactly, so a new member in the text form changes them. The tests share no state;
 * the asset helper builds named assets for the last two.
 */
#include "PrintCapture.h"

#include "logic/data/dtpAssetDetail.h"

#include <gtest/gtest.h>

namespace {

TEST(AssetDetail, TextFormOfADefaultAsset)
{
    const dtpAssetDetail asset;
    EXPECT_TRUE(asset.fLinkFilePresent);
    // This differs from reading an empty text, which gives the year 2000 in the cases of the
    // EditDate test.
    EXPECT_EQ(asset.fEditDate.tm_year, 0);
    EXPECT_EQ(asset.toString(), L", , , , , , true, , 0, 0, , ");
}

TEST(AssetDetail, TextFormListsItsMembersWithDefaultNumberNotation)
{
    struct Case {
        double width;
        const wchar_t* text;
    };
    // Default notation keeps six significant digits: 595.276 just fits, while 1000000 needs seven
    // and becomes 1e+06.
    for (const Case& c : {Case{595.276, L"595.276"}, Case{0.0, L"0"}, Case{1000000.0, L"1e+06"}, Case{12.5, L"12.5"}}) {
        dtpAssetDetail asset;
        asset.fName = L"pic.jpg";
        asset.fReferenceType = dtpAttribID(L"Images");
        asset.fRefObject = {L"A1", L"Asset"};
        asset.fRefObjectVersion = L"3";
        asset.fRelativePath = L"img/pic.jpg";
        asset.fLinkFilePresent = false;
        asset.fLinkName = L"link";
        asset.fWidth = c.width;
        asset.fHeight = 20;
        asset.fTransformation = L"thumb";
        asset.fContent = {1, 2, 3};
        // The text ends right after the separator behind the transformation, so the three content
        // bytes leave no trace in it.
        EXPECT_EQ(asset.toString(), std::wstring(L"pic.jpg, Images, A1, Asset, 3, img/pic.jpg, false, link, ") + c.text +
                                        L", 20, thumb, ");
    }
}

TEST(AssetDetail, EditDate)
{
    struct Case {
        const wchar_t* text;
        int day, month, year, hour, minute, second;
    };
    // Fields hold the numbers as written: December is 12, not 11, and the year is not counted from
    // 1900. Years 0 to 49 gain 2000, so 49 gives 2049 while 50 and 99 stay as they are. Reading
    // stops at the first unreadable number and leaves the rest 0, the time included, as 24..16
    // 1:2:3 shows.
    const Case cases[] = {
        {L"24.12.16 10:30:15", 24, 12, 2016, 10, 30, 15},
        {L"24/12/16 10-30-15", 24, 12, 2016, 10, 30, 15},
        {L"1.2.49 0:0:0", 1, 2, 2049, 0, 0, 0},
        {L"1.2.50 1:2:3", 1, 2, 50, 1, 2, 3},
        {L"05.11.2017 23:59:58", 5, 11, 2017, 23, 59, 58},
        {L"24.12.16", 24, 12, 2016, 0, 0, 0},   // no time
        {L"24.12.16 xx", 24, 12, 2016, 0, 0, 0}, // unreadable time
        {L"24.12.2016 13:45:10", 24, 12, 2016, 13, 45, 10},
        {L"24.12.16 13:45:10", 24, 12, 2016, 13, 45, 10},
        {L"24.12.99 13:45:10", 24, 12, 99, 13, 45, 10},
        {L"", 0, 0, 2000, 0, 0, 0},       // nothing read: a year left at 0 is 2000
        {L"unknown", 0, 0, 2000, 0, 0, 0}, // unreadable from the start
        {L"24.12", 24, 12, 2000, 0, 0, 0},   // no year
        {L" \t24.12.16  10:30:15", 24, 12, 2016, 10, 30, 15}, // white space before a number is skipped
        {L"+1.-2.3 4:5:6", 1, -2, 2003, 4, 5, 6},            // signs
        {L"24..16 1:2:3", 24, 0, 2000, 0, 0, 0},             // two separators: the month is unreadable
        {L"99999999999.1.1", 0, 0, 2000, 0, 0, 0},           // outside int: nothing read
        {L"-2147483648.2147483647.7", -2147483648, 2147483647, 2007, 0, 0, 0},
        {L"24.12.16 10:30:", 24, 12, 2016, 10, 30, 0},       // the text ends after a separator
    };
    for (const Case& c : cases) {
        // The loop variable must stay a reference into the array, or this subtraction would not
        // give the zero-based case number.
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        const std::tm date = dtpAssetDetail::editDateFromText(c.text);
        EXPECT_EQ(date.tm_mday, c.day);
        EXPECT_EQ(date.tm_mon, c.month);
        EXPECT_EQ(date.tm_year, c.year);
        EXPECT_EQ(date.tm_hour, c.hour);
        EXPECT_EQ(date.tm_min, c.minute);
        EXPECT_EQ(date.tm_sec, c.second);
        // Weekday and day of the year are not worked out from the date, so they stay 0 for real
        // dates too.
        EXPECT_EQ(date.tm_wday, 0);
        EXPECT_EQ(date.tm_yday, 0);
    }
}

dtpAssetDetail asset(const wchar_t* name)
{
    dtpAssetDetail a;
    a.fName = name;
    return a;
}

TEST(AttributeValue, ValuesOrAssetsJoined)
{
    dtpAttributeValue value(dtpAttribID(L"Name"), L"one", L"Body");
    EXPECT_EQ(value.fParaStyleName, L"Body");
    value.fValues.push_back(L"two");
    EXPECT_EQ(value.valuesToString(L"; "), L"one; two");
    // The printed form puts no separator between the ID and the first value.
    EXPECT_EQ(printed(value), L"dtpAttributeValue(Nameone, two)");

    // Assets win over the value texts.
    value.fAssets = {asset(L"a"), asset(L"b")};
    EXPECT_EQ(value.valuesToString(L"|"), asset(L"a").toString() + L"|" + asset(L"b").toString());

    const dtpAttributeValue empty(dtpAttribID(L"Empty"), L"");
    EXPECT_EQ(empty.valuesToString(L","), L"");
    dtpAttributeValue none;
    none.fAttribID = dtpAttribID(L"X");
    EXPECT_EQ(none.valuesToString(L","), L"");
    EXPECT_EQ(printed(none), L"dtpAttributeValue(X)");
    EXPECT_TRUE(dtpAttributeValue().fParaStyleName.empty());
}

TEST(AttributeValue, CopiesOwnTheirAssets)
{
    dtpAttributeGroupValue group;
    group.fGroupID = dtpAttribID(L"G");
    dtpAttributeValue value(dtpAttribID(L"Pic"), L"v");
    value.fAssets = {asset(L"original")};
    value.fAssets[0].fContent = {1, 2};
    group.fValues.push_back(value);

    // The copy must be deep at both levels, the values of the group and the assets of each value;
    // the changes below touch one level after the other.
    dtpAttributeGroupValue copy = group;
    copy.fValues[0].fAssets[0].fName = L"changed";
    copy.fValues[0].fAssets[0].fContent.push_back(3);
    copy.fValues[0].fAssets.push_back(asset(L"added"));
    EXPECT_EQ(group.fValues[0].fAssets.size(), 1u);
    EXPECT_EQ(group.fValues[0].fAssets[0].fName, L"original");
    EXPECT_EQ(group.fValues[0].fAssets[0].fContent.size(), 2u);

    dtpAttributeValue assigned;
    assigned = value;
    value.fAssets.clear();
    EXPECT_EQ(assigned.fAssets.size(), 1u);
}

} // namespace
