/*
 * Checks how keys are looked up in a table read from a text file, how wide strings convert between
 * UTF-8, UTF-16 units and wide characters, and how PMString values pass through a memory stream.
 * The loaded table is shared static state, so the fixture clears it after each test, and a test
 * that needs keys loads them itself. Table files are written inside inner blocks, which close them
 * before the loader opens them. Many of the checks walk a list of cases and name the failing one
 * in the message.
 */
#include "HostFixture.h"
#include "host/Files.h"

#include <fstream>

namespace hosttest {
namespace {

class Strings : public HostTest {
protected:
    void TearDown() override {
        StringTables::Clear();
        HostTest::TearDown();
    }
};

TEST_F(Strings, TranslatableKeysComeFromTheTableAndUnknownKeysStay) {
    {
        std::ofstream table(Path("strings.txt"));
        // The single \t is a real tab and parts key from text. The doubled backslashes leave a
        // backslash and a letter in the file, which the loader has to turn into a line break or a
        // tab, as the first two cases show.
        table << "# messages\n0xa7a00kHelloKey\tHello\\nWorld\n0xa7a00kTabKey\ta\\tb\n";
    }
    std::string error;
    ASSERT_TRUE(StringTables::Load(Path("strings.txt"), error)) << error;
    struct Case {
        const char* text;
        PMString::TranslationMode mode;
        const char* shown;
    } cases[] = {
        {"0xa7a00kHelloKey", PMString::kTranslateDuringCall, "Hello\nWorld"},
        {"0xa7a00kTabKey", PMString::kTranslateDuringCall, "a\tb"},
        {"0xa7a00kUnknownKey", PMString::kTranslateDuringCall, "0xa7a00kUnknownKey"},
        {"0xa7a00kHelloKey", PMString::kDontTranslateDuringCall, "0xa7a00kHelloKey"},
    };
    for (const auto& c : cases) {
        PMString s(c.text, c.mode);
        s.Translate();
        EXPECT_EQ(s.GetUTF8String(), c.shown) << c.text;
        // The mark must be gone in each of the four cases, the unknown key included, so a finished
        // lookup is not tried again.
        EXPECT_FALSE(s.IsTranslatable());
    }
}

TEST_F(Strings, ABadTableIsRefusedWithItsLine) {
    {
        std::ofstream table(Path("bad.txt"));
        table << "good\tline\nno tab here\n";
    }
    std::string error;
    EXPECT_FALSE(StringTables::Load(Path("bad.txt"), error));
    EXPECT_NE(error.find(":2:"), std::string::npos) << error;
    EXPECT_FALSE(StringTables::Load(Path("missing.txt"), error));
    EXPECT_EQ(StringTables::Translate("good"), "good");  // nothing of the bad file was taken
}

TEST_F(Strings, WideStringKeepsSurrogatePairsWhole) {
    // The middle character needs two UTF-16 units, which gives 3 characters but 4 units. GetChar,
    // Substring, Remove and Insert count in characters, so Remove(1, 1) takes both halves and
    // cannot split the pair.
    WideString s(L"a\U0001F600b");
    EXPECT_EQ(s.CharCount(), 3);
    EXPECT_EQ(s.NumUTF16TextChars(), 4);
    EXPECT_EQ(s.GetChar(1), U'\U0001F600');
    EXPECT_EQ(s.Substring(1, 1).NumUTF16TextChars(), 2);
    WideString t = s;
    t.Remove(1, 1);
    EXPECT_EQ(t.ToWString(), L"ab");
    t.Insert(WideString(L"\U00010400"), 1);
    EXPECT_EQ(t.ToWString(), L"a\U00010400b");
    WideString bad;
    bad.AppendUTF32TextChar(0xD800);    // a lone surrogate value
    bad.AppendUTF32TextChar(0x110000);  // beyond Unicode
    EXPECT_EQ(bad.ToWString(), L"\uFFFD\uFFFD");
    EXPECT_EQ(WideString::FromUTF8("z\xC3\xA9\xF0\x9F\x98\x80").ToWString(), L"z\u00e9\U0001F600");
}

// Where plain text turns into text needing care (a pair, a bad byte, a
// value out of range) in the middle of a string appended to another.
TEST_F(Strings, WideStringConvertsPastItsFirstSpecialCharacter) {
    struct Case {
        std::wstring_view appended;
        std::u16string units;  // after "pre"
        std::wstring wide;     // read back
    };
    // A wide character here holds a whole code point: U+10400 goes in as one value and is stored
    // as the units D801 DC00. The case with a null inside gives its lengths (3 appended, 6 in
    // all), because a bare literal would end at the null.
    const Case cases[] = {
        {L"", u"pre", L"pre"},
        {L"abc", u"preabc", L"preabc"},
        {L"ab\U00010400c", u"preab\xD801\xDC00" u"c", L"preab\U00010400" L"c"},
        {L"a\xE000\xFFFF", u"prea\xE000\xFFFF", L"prea\xE000\xFFFF"},
        {std::wstring_view(L"a\0b", 3), std::u16string(u"prea\0b", 6), std::wstring(L"prea\0b", 6)},
        {L"\x110000z", u"pre\xFFFDz", L"pre\xFFFDz"},
    };
    for (const auto& c : cases) {
        WideString s(L"pre");
        s.Append(c.appended);
        EXPECT_EQ(s.Units(), c.units);
        EXPECT_EQ(s.ToWString(), c.wide);
    }
    // An ASCII run then a bad byte, a cut sequence and a four-byte one.
    EXPECT_EQ(WideString::FromUTF8("abc\xFF" "d").Units(), u"abc\xFFFD" u"d");
    EXPECT_EQ(WideString::FromUTF8("abc\xC3").Units(), u"abc\xFFFD");
    // Six bytes go in: the letter, a null and one four-byte sequence. Four units come out, as the
    // sequence becomes a pair.
    EXPECT_EQ(WideString::FromUTF8(std::string_view("a\0\xF0\x9F\x98\x80", 6)).Units(),
              std::u16string(u"a\0\xD83D\xDE00", 4));
    // A lone high unit at the end stays as it is.
    EXPECT_EQ(WideString(std::u16string(u"x\xD83D")).ToWString(), std::wstring(L"x\xD83D"));
}

// UTF-8 from the units: pairs whole, every lone half as U+FFFD, wherever it stands.
TEST_F(Strings, WideStringToUTF8) {
    // The last case holds two high units in a row. The first has no low unit after it and becomes
    // EF BF BD; the second must still pair with DE00, so a lone high unit may not swallow its
    // neighbour.
    const struct {
        std::u16string units;
        std::string utf8;
    } cases[] = {
        {u"", ""},
        {u"plain ascii longer than a short string", "plain ascii longer than a short string"},
        {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
        {u"\u00e9\u20ac\uFFFF", "\xC3\xA9\xE2\x82\xAC\xEF\xBF\xBF"},
        {u"x\xD83D\xDE00y", "x\xF0\x9F\x98\x80y"},
        {u"\xDBFF\xDFFF", "\xF4\x8F\xBF\xBF"},
        {u"x\xD83D", "x\xEF\xBF\xBD"},
        {u"\xDE00x", "\xEF\xBF\xBDx"},
        {u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {u"\xD83D\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(WideString(c.units).ToUTF8(), c.utf8);
    }
}

TEST_F(Strings, StringsStreamBothWays) {
    PMString key("0xa7a00kKey");
    // Built from a WideString, this value is plain data, while the key built from narrow text is
    // translatable. The flag has to travel with the text, as the checks after reading show.
    PMString data(WideString(L"d\u00e4ta \U0001F600"));
    MemoryStream out;
    key.ReadWrite(out);
    data.ReadWrite(out);
    MemoryStream in(out.Bytes());
    PMString k, d;
    k.ReadWrite(in);
    d.ReadWrite(in);
    EXPECT_EQ(k, key);
    EXPECT_TRUE(k.IsTranslatable());
    EXPECT_EQ(d, data);
    EXPECT_FALSE(d.IsTranslatable());
    // A truncated stream leaves the value as it was.
    std::vector<std::uint8_t> cut(out.Bytes().begin(), out.Bytes().begin() + 5);
    MemoryStream short_(cut);
    PMString untouched("keep");
    untouched.ReadWrite(short_);
    EXPECT_FALSE(short_.IsGood());
    EXPECT_EQ(untouched.GetUTF8String(), "keep");
}

TEST_F(Strings, NumbersAreReadFromTheStart) {
    struct Case {
        const char* text;
        int value;
        bool ok;
    } cases[] = {{"123", 123, true}, {"12abc", 12, true}, {"-7", -7, true}, {"", 0, false}, {"x1", 0, false}};
    for (const auto& c : cases) {
        // Starts as the opposite of the expected flag, so a GetAsNumber that left it unwritten
        // would fail the case.
        bool ok = !c.ok;
        EXPECT_EQ(PMString(c.text).GetAsNumber(&ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
}

}  // namespace
}  // namespace hosttest
