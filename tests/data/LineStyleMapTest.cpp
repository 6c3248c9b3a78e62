/*
 * Checks how dtpLineStyleMap turns its insets and named styles into text and reads them back. Two
 * text forms are covered: the current one, where IN carries VER and encloses its ST styles, and
 * the old one, where IN has no VER and the styles follow it. The tests make styles with style()
 * and mostly read text with readMap(), then compare whole maps or single values. Values are
 * fetched by index: here numbers 0, 1 and 2 come from WT, LI and RI, and strings 0 and 1 from NA
 * and COL. No state is shared, so the tests can run in any order.
 */
#include "logic/data/dtpLineStyleMap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The element has to be named ST, because a LineStyle made from an element of another name takes
// over no attributes.
dtpLineStyleMap::LineStyle style(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> attributes) {
    dtpXMLElement element(L"ST");
    for (const auto& [key, value] : attributes) element.setAttribute(key, value);
    return dtpLineStyleMap::LineStyle(element);
}

// Reading starts from a default map, whose version is 1. A version of 0 afterwards was therefore
// set by fromString, while a 1 is simply the default left in place.
dtpLineStyleMap readMap(const std::wstring& text) {
    dtpLineStyleMap map;
    map.fromString(text);
    return map;
}

}  // namespace

TEST(LineStyleMap, DefaultMapWritesOnlyTheVersionAndReadsBackEqual) {
    dtpLineStyleMap map;
    EXPECT_EQ(map.toString(), L"<IN VER=\"1\" />");
    dtpLineStyleMap read = readMap(map.toString());
    EXPECT_EQ(read, map);
    EXPECT_EQ(read.fVersion, 1);
    EXPECT_TRUE(read.fStyles.empty());
}

TEST(LineStyleMap, CurrentFormWritesInsetsInKeyOrderAndStylesInside) {
    dtpLineStyleMap map;
    map.fLeftInset = 2;
    map.fTopInset = 3;
    map.fStyles.push_back(style({{L"NA", L"thin"}, {L"WT", L"0.5"}}));
    const std::wstring text = map.toString();
    // Attributes come out sorted by key, so AI stands before LI although the left inset was set
    // first. Insets that are zero are left out, which is why the other two do not appear.
    EXPECT_EQ(text, L"<IN AI=\"3\" LI=\"2\" VER=\"1\" ><ST NA=\"thin\" WT=\"0.5\" /></IN>");

    dtpLineStyleMap read = readMap(text);
    EXPECT_EQ(read, map);
    EXPECT_EQ(read.fVersion, 1);
    EXPECT_EQ(read.fLeftInset, 2);
    EXPECT_EQ(read.fTopInset, 3);
    ASSERT_EQ(read.fStyles.size(), 1u);
    EXPECT_EQ(read.fStyles[0].getNumberValue(0), 0.5);
}

// The Ct value of 50 in the first style is ignored: both styles read as tint 100, whether or not
// the text gives one. Neither has an LT attribute, yet both get a line type.
TEST(LineStyleMap, OldFormReadsFullTintAndSolidLineAndIsWrittenBackInTheOldForm) {
    const std::wstring old = L"<IN LI=\"1\" /><ST NA=\"a\" Ct=\"50\" /><ST NA=\"b\" />";
    dtpLineStyleMap map = readMap(old);
    EXPECT_EQ(map.fVersion, 0);
    EXPECT_EQ(map.fLeftInset, 1);
    ASSERT_EQ(map.fStyles.size(), 2u);
    for (const auto& read : map.fStyles) {
        EXPECT_EQ(read.getNumberValue(5), 100);
        EXPECT_EQ(read.getLineType(0), 23081u);
    }
    EXPECT_EQ(map.fStyles[0].getStringValue(0), L"a");
    EXPECT_EQ(map.fStyles[1].getStringValue(0), L"b");
    // Tint, gap and line type are not part of the old form.
    EXPECT_EQ(map.toString(), L"<IN LI=\"1\" /><ST NA=\"a\" /><ST NA=\"b\" />");
    // Equality survives the loss of Ct in the written text, since reading the old form fills in
    // the same tint and line type again.
    EXPECT_EQ(readMap(map.toString()), map);
}

TEST(LineStyleMap, OldFormKeepsTheGapColourOutAndStopsAtAnUnclosedStyle) {
    // The second style breaks off before its closing bracket, so it is dropped, while the complete
    // style before it is kept.
    dtpLineStyleMap map = readMap(L"<IN /><ST NA=\"a\" Gc=\"Red\" COL=\"Black\" /><ST NA=\"b\" ");
    ASSERT_EQ(map.fStyles.size(), 1u);
    EXPECT_EQ(map.fStyles[0].getStringValue(1), L"Black");
    // COL now precedes NA, because writing follows key order and not the order of the text that
    // was read.
    EXPECT_EQ(map.toString(), L"<IN /><ST COL=\"Black\" NA=\"a\" />");
}

TEST(LineStyleMap, ReadingKeepsTheVersionOfACurrentFormText) {
    dtpLineStyleMap map;
    // Neither the default 1 nor the 7 in the text, so a 5 afterwards shows that reading left the
    // field alone.
    map.fVersion = 5;
    map.fromString(L"<IN VER=\"7\" ><ST NA=\"x\" /></IN>");
    EXPECT_EQ(map.fVersion, 5);
    ASSERT_EQ(map.fStyles.size(), 1u);
}

TEST(LineStyleMap, UnreadableTextsGiveAnEmptyOldFormMap) {
    // An empty text, one without a tag and one whose IN element is never closed.
    for (const wchar_t* text : {L"", L"garbage", L"<IN"}) {
        dtpLineStyleMap map;
        // The map is filled first, so that the zero inset and the empty list can only come from
        // reading. A failed read does not keep the earlier contents.
        map.fLeftInset = 4;
        map.fStyles.push_back(style({{L"NA", L"x"}}));
        map.fromString(text);
        EXPECT_EQ(map.fVersion, 0) << text;
        EXPECT_TRUE(map.fStyles.empty()) << text;
        EXPECT_EQ(map.fLeftInset, 0) << text;
    }
}

// The foreign child keeps its place in the list with the name ST and no attributes. The style
// after it therefore sits at index 1, not 0.
TEST(LineStyleMap, AChildThatIsNoStyleBecomesAStyleWithoutName) {
    dtpLineStyleMap map = readMap(L"<IN VER=\"1\" ><XX NA=\"a\" /><ST NA=\"b\" /></IN>");
    ASSERT_EQ(map.fStyles.size(), 2u);
    EXPECT_EQ(map.fStyles[0].fName, L"ST");
    EXPECT_TRUE(map.fStyles[0].fAttributes.empty());
    EXPECT_EQ(map.find(L"b"), map.fStyles.begin() + 1);
}

TEST(LineStyleMap, EqualityIgnoresTheVersionButNotStylesOrInsets) {
    dtpLineStyleMap a;
    dtpLineStyleMap b;
    // A default map has version 1, so the two differ in version when they are compared.
    b.fVersion = 0;
    EXPECT_EQ(a, b);
    b.fBottomInset = 1;
    EXPECT_NE(a, b);
    b.fBottomInset = 0;
    // Both styles are called x and differ only in WT, so the comparison has to look at attributes
    // and not just at names.
    a.fStyles.push_back(style({{L"NA", L"x"}, {L"WT", L"1"}}));
    b.fStyles.push_back(style({{L"NA", L"x"}}));
    EXPECT_NE(a, b);
}

TEST(LineStyleMap, LookupsByNameAndIndex) {
    dtpLineStyleMap map;
    map.fStyles.push_back(style({{L"NA", L"zero"}, {L"WT", L"0"}, {L"RI", L"2"}}));
    map.fStyles.push_back(style({{L"NA", L"thick"}, {L"WT", L"4"}, {L"COL", L"Blue"}, {L"LT", L"7"}}));
    map.fStyles.push_back(style({{L"NA", L"thick"}, {L"WT", L"9"}}));

    // An expected value of -1 means that the lookup must leave the output variable as it was.
    struct Case {
        const wchar_t* name;
        int index;
        double expected;
    } cases[] = {
        {L"thick", 0, 4.0},   // first style of the name wins
        {L"zero", 0, -1.0},   // a zero number leaves the output alone
        {L"zero", 2, 2.0},
        {L"", 0, -1.0},       // the empty name does nothing
        {L"none", 0, -1.0},
        {L"thick", 7, -1.0},  // unknown index
    };
    for (const Case& c : cases) {
        // Starts at -1, which no style here holds, so that an untouched output can be told from a
        // stored number, a stored zero included.
        double value = -1.0;
        map.getStyleNumberValue(c.name, c.index, value);
        EXPECT_EQ(value, c.expected) << c.name << " " << c.index;
    }

    const auto& thick = *map.find(L"thick");
    EXPECT_EQ(thick.getStringValue(0), L"thick");
    EXPECT_EQ(thick.getStringValue(1), L"Blue");
    EXPECT_EQ(thick.getStringValue(2), L"");
    EXPECT_EQ(thick.getStringValue(3), L"");
    EXPECT_EQ(thick.getLineType(0), 7u);
    EXPECT_EQ(thick.getLineType(1), 0u);
    // Names are matched with their case, so Thick does not find thick.
    EXPECT_EQ(map.find(L"Thick"), map.end());
}

TEST(LineStyleMap, AStyleMadeFromAnotherElementHasNoAttributesAndEmptyValuesAreDropped) {
    dtpXMLElement other(L"XX");
    other.setAttribute(L"NA", L"a");
    EXPECT_TRUE(dtpLineStyleMap::LineStyle(other).fAttributes.empty());

    dtpXMLElement withEmpty(L"ST");
    // Written straight into the attribute map, so that the empty value is there whatever
    // setAttribute does with one.
    withEmpty.fAttributes[L"NA"] = L"a";
    withEmpty.fAttributes[L"COL"] = L"";
    dtpLineStyleMap::LineStyle copied(withEmpty);
    EXPECT_EQ(copied.fAttributes.size(), 1u);
}

TEST(LineStyleMap, TheFormIsTheMapElementsOwnAndEachElementIsReadApart) {
    struct Case {
        const wchar_t* text;
        int version;
        double leftInset;
        std::vector<std::wstring> names;
    } cases[] = {
        // A VER attribute of a style does not make the text current.
        {L"<IN LI=\"2\" /><ST NA=\"thin\" WT=\"1\" /><ST NA=\"x\" VER=\"1\" />", 0, 2, {L"thin", L"x"}},
        // Nor does a value ending in VER=, and a style's insets stay its own.
        {L"<IN LI=\"2\" /><ST NA=\"COVER=\" LI=\"5\" />", 0, 2, {L"COVER="}},
        // A current map ends at its end tag; what follows adds nothing.
        {L"<IN LI=\"1\" VER=\"1\" ><ST NA=\"a\" /></IN><ST NA=\"b\" LI=\"9\" />", 1, 1, {L"a"}},
        // Without its end tag it has no styles, and theirs are not its insets.
        {L"<IN LI=\"1\" VER=\"1\" ><ST NA=\"a\" LI=\"9\" />", 1, 1, {}},
        {L"<IN LI=\"3\" VER=\"1\" ><ST NA=\"a\" /></IN>\n", 1, 3, {L"a"}},
    };
    for (const Case& c : cases) {
        dtpLineStyleMap map;
        map.fromString(c.text);
        EXPECT_EQ(map.fVersion, c.version) << c.text;
        EXPECT_EQ(map.fLeftInset, c.leftInset) << c.text;
        std::vector<std::wstring> names;
        for (const auto& read : map.fStyles) names.push_back(read.getStringValue(0));
        EXPECT_EQ(names, c.names) << c.text;
    }
    // Old-form styles keep their own insets.
    dtpLineStyleMap cover = readMap(L"<IN LI=\"2\" /><ST NA=\"COVER=\" LI=\"5\" />");
    // The style's own LI of 5 and the map's LI of 2 stay apart: the style answers 5 for index 1,
    // and the same text in the table above gives a left inset of 2.
    ASSERT_EQ(cover.fStyles.size(), 1u);
    EXPECT_EQ(cover.fStyles[0].getNumberValue(1), 5);
}
