/*
 * Checks conversions between UTF-8, UTF-16 and wide text on two levels: string functions that give
 * a whole text or an empty one, and cursor routines that return a result and leave their source
 * and target cursors where they stopped. Tables hold chosen inputs with their answers, and loops
 * push a telling character through ASCII runs of many lengths. The last three tests compare with
 * Python's strict codecs through files in a temporary folder, and fail if python3 does not run.
 * One more test covers numbers as text. A wide character must hold a whole code point, so wchar_t
 * needs 32 bits.
 */
#include "logic/core/dtpTOVAStringUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "logic/core/dtpPlatformServices.h"
#include "tests/core/CoreTestSupport.h"

namespace {

// The values are unsigned so that tables can list bytes above 0x7F in braces, where a signed char
// would make them a narrowing error. Zero bytes are kept, as the string is built by appending.
std::string bytes(std::initializer_list<unsigned> values)
{
    std::string out;
    for (unsigned v : values)
        out += static_cast<char>(v);
    return out;
}

// Takes the place of the platform services while a dtpScopedPlatformServices holds it, and keeps
// the alerts in the order they came.
class AlertRecorder : public dtpPlatformServices {
public:
    void showAlert(AlertKind kind, const std::wstring& text) override
    {
        fAlerts.push_back({kind, text});
    }
    std::vector<std::pair<AlertKind, std::wstring>> fAlerts;
};

// One bad sequence empties the result, good characters before it included: "ok" followed by E2 82
// gives nothing, not "ok". A NUL is no failure but an end, so "ab\0cd" gives "ab"; that input
// needs its explicit length 5, or the literal itself would stop at the NUL.
TEST(TextConversion, FromUTF8IsAllOrNothing)
{
    struct Case {
        std::string in;
        std::wstring out;
    } cases[] = {
        {"", L""},
        {"plain", L"plain"},
        {bytes({0xC3, 0xA9}), L"\u00E9"},
        {bytes({0xE4, 0xB8, 0xAD, 0xF0, 0x9F, 0x98, 0x80}), L"\u4E2D\U0001F600"},
        {bytes({0xF4, 0x8F, 0xBF, 0xBF}), L"\U0010FFFF"},
        {bytes({0xEF, 0xBF, 0xBF}), L"\uFFFF"},
        {std::string("ab\0cd", 5), L"ab"},
        {bytes({0xC3}), L""},                    // truncated
        // Characters or a string, not "literals", before a temporary string: GCC 12 gives that a false -Wrestrict.
        {std::string("ok") + bytes({0xE2, 0x82}), L""},  // truncated at the end
        {bytes({0xED, 0xA0, 0x80}), L""},        // encoded surrogate
        {bytes({0xC0, 0xAF}), L""},              // overlong
        {bytes({0xE0, 0x80, 0xAF}), L""},        // overlong
        {bytes({0xF0, 0x80, 0x80, 0xAF}), L""},  // overlong
        {bytes({0xF4, 0x90, 0x80, 0x80}), L""},  // above U+10FFFF
        {bytes({0xF8, 0x88, 0x80, 0x80, 0x80}), L""},
        {bytes({0x80}), L""},                    // stray continuation byte
        {'a' + bytes({0xC3, 0x41}), L""},
    };
    for (const Case& c : cases) {
        // The input is printed in escaped form, since malformed bytes would be unreadable in a
        // failure message.
        EXPECT_EQ(dtpTOVAStringUtils::fromUTF8(c.in), c.out) << ::testing::PrintToString(c.in);
        EXPECT_EQ(dtpTOVAStringUtils::utf8ToWide(c.in), c.out);
    }
    // A null pointer counts as an empty text; a pointer to a string converts as the string does.
    EXPECT_EQ(dtpTOVAStringUtils::fromUTF8OrEmpty(nullptr), L"");
    std::string e = bytes({0xC3, 0xA9});
    EXPECT_EQ(dtpTOVAStringUtils::fromUTF8OrEmpty(&e), L"\u00E9");
}

// A surrogate or a value above 0x10FFFF, -1 included, empties the whole result. A NUL ends the
// output but not the checking: "ab", NUL and 0xD800 give "", while "ab\0cd" gives "ab".
TEST(TextConversion, ToUTF8RejectsWhatIsNoCodePoint)
{
    struct Case {
        std::wstring in;
        std::string out;
    } cases[] = {
        {L"", ""},
        {L"a\u00E9", bytes({0x61, 0xC3, 0xA9})},
        {L"\U0001F600", bytes({0xF0, 0x9F, 0x98, 0x80})},
        {L"\u07FF\u0800\uFFFF", bytes({0xDF, 0xBF, 0xE0, 0xA0, 0x80, 0xEF, 0xBF, 0xBF})},
        {std::wstring(L"ab\0cd", 5), "ab"},
        {std::wstring(1, static_cast<wchar_t>(0xD800)), ""},
        {L"x" + std::wstring(1, static_cast<wchar_t>(0xDFFF)), ""},
        {std::wstring(1, static_cast<wchar_t>(0x110000)), ""},
        {std::wstring(1, static_cast<wchar_t>(-1)), ""},
        // Plain ASCII to its last character, and plain text ended by others.
        {L"plain text up to DEL \x7F", "plain text up to DEL \x7F"},
        {std::wstring(40, L'q') + L"\u0080", std::string(40, 'q') + bytes({0xC2, 0x80})},
        {std::wstring(L"ab\0", 3) + static_cast<wchar_t>(0xD800), ""},
        {L"ab" + std::wstring(1, static_cast<wchar_t>(0x110000)), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dtpTOVAStringUtils::toUTF8(c.in), c.out) << c.in.size();
    EXPECT_EQ(dtpTOVAStringUtils::toUTF8OrEmpty(nullptr), "");
    std::wstring s = L"z";
    EXPECT_EQ(dtpTOVAStringUtils::toUTF8OrEmpty(&s), "z");
}

// Plain ASCII is recognised sixteen bytes at a time and widened directly:
// a byte that ends the plain run at any place in or after those blocks gives
// what the full conversion gives after a short run.
TEST(TextConversion, FromUTF8StopsPlainRunsAtAnyPlace)
{
    struct Tail {
        std::string in;
        std::wstring out;
        // Kept apart from the expected text because an empty one has two meanings. After five 'x'
        // the tail that starts with a NUL must give "xxxxx", while the tail 0x80 must give
        // nothing.
        bool fails;
    } tails[] = {
        {"", L"", false},
        // A character, not a "literal", before a temporary string: GCC 12 gives that a false -Wrestrict.
        {'\x7F' + std::string(17, 'z'), L"\x7F" + std::wstring(17, L'z'), false},
        {bytes({0xC3, 0xA9}) + std::string(20, 'z'), L"\u00E9" + std::wstring(20, L'z'), false},
        {std::string(1, '\0') + "zz", L"", false},
        {std::string(18, 'z') + std::string(1, '\0'), std::wstring(18, L'z'), false},
        {bytes({0x80}), L"", true},
        {bytes({0xC3}), L"", true},
        {bytes({0xFF}) + std::string(16, 'z'), L"", true},
    };
    // Runs of 0 to 49 put the start of each tail at every offset of three sixteen-byte blocks, and
    // just past the third.
    for (size_t run = 0; run <= 49; ++run) {
        for (const Tail& tail : tails) {
            const std::string in = std::string(run, 'x') + tail.in;
            // A failing tail drops the run as well, so the expected text is then empty whatever
            // the run.
            const std::wstring expected = tail.fails ? std::wstring() : std::wstring(run, L'x') + tail.out;
            EXPECT_EQ(dtpTOVAStringUtils::fromUTF8(in), expected) << run << " " << ::testing::PrintToString(tail.in);
        }
    }
}

// Wide ASCII is narrowed sixteen characters at a time: a character that
// ends the plain run at any place in or after those blocks gives what it
// gives after a short run.
TEST(TextConversion, ToUTF8StopsPlainRunsAtAnyPlace)
{
    // U+0100 and U+0180 are telling here: their low bytes are 0x00 and 0x80, so a block test that
    // looked at low bytes alone would take the first for a NUL.
    struct Tail {
        std::wstring in;
        std::string out;  // empty: the whole conversion fails
        // The NUL tail has an empty text and yet succeeds, leaving the run: after three 'x' the
        // answer is "xxx".
        bool fails;
    } tails[] = {
        {L"\u00E9" + std::wstring(20, L'z'), bytes({0xC3, 0xA9}) + std::string(20, 'z'), false},
        {L"\u0100", bytes({0xC4, 0x80}), false},
        {std::wstring(1, L'\0') + L"zz", "", false},
        // A character, not a "literal", before a temporary string: GCC 12 gives that a false -Wrestrict.
        {L"\x7F" + std::wstring(17, L'z'), '\x7F' + std::string(17, 'z'), false},
        {std::wstring(1, static_cast<wchar_t>(0xD800)), "", true},
        {std::wstring(1, static_cast<wchar_t>(-1)), "", true},
        {std::wstring(1, static_cast<wchar_t>(0x180)) + std::wstring(16, L'z'), bytes({0xC6, 0x80}) + std::string(16, 'z'),
         false},
    };
    for (size_t run = 0; run <= 49; ++run) {
        for (const Tail& tail : tails) {
            const std::wstring in = std::wstring(run, L'x') + tail.in;
            // The run is one byte for each character, so the expected text is the same count of
            // 'x' followed by the tail's bytes.
            const std::string expected = tail.fails ? std::string() : std::string(run, 'x') + tail.out;
            EXPECT_EQ(dtpTOVAStringUtils::toUTF8(in), expected) << run;
        }
    }
}

TEST(TextConversion, FromUTF16AlertsOnUnpairedSurrogates)
{
    AlertRecorder recorder;
    // Declared after the recorder, so it is destroyed first and the recorder outlives its use as
    // the platform services.
    dtpScopedPlatformServices scope(recorder);
    // The two units join into one character: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    EXPECT_EQ(dtpTOVAStringUtils::fromUTF16(u"a\xD83D\xDE00"), L"a\U0001F600");
    // Unlike fromUTF8, this conversion carries a NUL through and goes on after it.
    EXPECT_EQ(dtpTOVAStringUtils::fromUTF16(std::u16string(u"x\0y", 3)), std::wstring(L"x\0y", 3));
    EXPECT_EQ(dtpTOVAStringUtils::fromUTF16(u""), L"");
    EXPECT_TRUE(recorder.fAlerts.empty());

    struct Case {
        std::u16string in;
        // err=1 marks a high surrogate at the very end of the text, where its partner could still
        // have followed. err=3 marks a pair that is already wrong: a low surrogate alone, or a
        // high one before 'z'.
        const wchar_t* alert;
    } cases[] = {
        {u"\xDE00", L"dtpTOVAStringUtils::fromUTF16 failed err=3"},
        {u"ab\xD83D", L"dtpTOVAStringUtils::fromUTF16 failed err=1"},
        {u"\xD83Dz", L"dtpTOVAStringUtils::fromUTF16 failed err=3"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that the count of one below belongs to this conversion; the
        // ASSERT also guards the access to the first alert.
        recorder.fAlerts.clear();
        EXPECT_EQ(dtpTOVAStringUtils::fromUTF16(c.in), L"");
        ASSERT_EQ(recorder.fAlerts.size(), 1u);
        EXPECT_EQ(recorder.fAlerts[0].first, dtpPlatformServices::kErrorAlert);
        EXPECT_EQ(recorder.fAlerts[0].second, c.alert);
    }
}

// ASCII is copied many bytes at a time: runs of every length around those
// blocks stop on the same character, with the same result, as short ones.
TEST(TextConversion, LongASCIIRunsStopWhereShortOnesDo)
{
    struct Tail {
        std::string bytes;
        dtpConversionResult result;
        // For C3 A9 62 C0 80 it is 3: the two-byte character and 'b' are read, and the cursor
        // stays on C0.
        long stop;  // bytes read past the run
    } tails[] = {
        {bytes({0xE4, 0xB8}), kSourceExhausted, 0},
        {bytes({0xC0, 0x80}), kSourceIllegal, 0},
        {bytes({0xED, 0xBF, 0xBF}), kSourceIllegal, 0},
        {bytes({0xF4, 0x90, 0x80, 0x80}), kSourceIllegal, 0},
        {bytes({0xC3, 0xA9, 0x62, 0xC0, 0x80}), kSourceIllegal, 3},
        {bytes({0xF0, 0x9F, 0x98, 0x80}), kConversionOK, 4},
    };
    // The lengths lie on and next to multiples of 8 and 16, where copying in blocks would hand
    // over to single characters.
    for (size_t run : {0, 1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47}) {
        const std::string ascii(run, 'x');
        for (const Tail& tail : tails) {
            const std::string in = ascii + tail.bytes;
            // UTF-8 never gives more characters than it has bytes, so this target cannot run out
            // and hide the result under test.
            std::vector<wchar_t> out(in.size());
            const char* s = in.data();
            wchar_t* t = out.data();
            EXPECT_EQ(convertUTF8ToUTF32(&s, in.data() + in.size(), &t, out.data() + out.size(), kStrictConversion),
                      tail.result)
                << run;
            EXPECT_EQ(s - in.data(), static_cast<long>(run) + tail.stop) << run;
            // Compares just the run; the tail's own characters are left to the other tests.
            EXPECT_EQ(std::wstring(out.data(), out.data() + run), std::wstring(run, L'x')) << run;
        }
        // A target that runs out anywhere in or after the run.
        const std::string in = ascii + bytes({0xC3, 0xA9}) + std::string(20, 'y');
        const std::wstring whole = std::wstring(run, L'x') + L"\u00E9" + std::wstring(20, L'y');
        // Starts with no room at all and ends with an exact fit, the one size that must succeed.
        for (size_t room = 0; room <= whole.size(); ++room) {
            // One element more than the routine is told about; its '#' must survive.
            std::vector<wchar_t> out(room + 1, L'#');
            const char* s = in.data();
            wchar_t* t = out.data();
            EXPECT_EQ(convertUTF8ToUTF32(&s, in.data() + in.size(), &t, out.data() + room, kStrictConversion),
                      room < whole.size() ? kTargetExhausted : kConversionOK)
                << run << " " << room;
            EXPECT_EQ(std::wstring(out.data(), t), whole.substr(0, room)) << run << " " << room;
            // The character after the run takes two bytes. With a run of 7, room 7 stops at byte
            // 7, on that character, and room 8 stops at byte 9, behind it.
            EXPECT_EQ(s - in.data(), static_cast<long>(room <= run ? room : room + 1)) << run << " " << room;
            EXPECT_EQ(out[room], L'#') << "nothing past the target";
        }
        // Reading ends at a NUL wherever it lies, after all of the text converted.
        EXPECT_EQ(dtpTOVAStringUtils::fromUTF8(ascii + std::string(1, '\0') + "\xC3\xA9"), std::wstring(run, L'x'));
        // The two-byte character in front moves the run to start at byte 2, so the NUL meets other
        // block offsets than in the check above.
        EXPECT_EQ(dtpTOVAStringUtils::fromUTF8("\xC3\xA9" + ascii + std::string(1, '\0') + "z"),
                  L"\u00E9" + std::wstring(run, L'x'));
    }
}

TEST(TextConversion, RoutinesStopOnTheFailingCharacter)
{
    // UTF-8 with a target that holds two characters: the third stays unread.
    std::string in = bytes({0x41, 0xC3, 0xA9, 0xE4, 0xB8, 0xAD});
    std::wstring out(2, L'\0');
    const char* s = in.data();
    wchar_t* t = out.data();
    EXPECT_EQ(convertUTF8ToUTF32(&s, in.data() + in.size(), &t, out.data() + 2, kStrictConversion),
              kTargetExhausted);
    // One byte for 'A' and two for the next character; the cursor rests on E4, the lead of the one
    // that did not fit.
    EXPECT_EQ(s - in.data(), 3);
    EXPECT_EQ(out, L"A\u00E9");
    wchar_t more[4];
    t = more;
    // The source cursor is deliberately not reset: a caller can go on with a new target from where
    // the full one stopped.
    EXPECT_EQ(convertUTF8ToUTF32(&s, in.data() + in.size(), &t, more + 4, kStrictConversion), kConversionOK);
    EXPECT_EQ(std::wstring(more, t), L"\u4E2D");

    struct Utf8Case {
        std::string in;
        dtpConversionResult result;
        // Also the number of characters written, because the good part of each input is ASCII, one
        // byte to a character.
        long stop;  // source cursor after the call
    } utf8Cases[] = {
        {bytes({0x61, 0xE4, 0xB8}), kSourceExhausted, 1},
        {bytes({0x61, 0x62, 0xC0, 0x80}), kSourceIllegal, 2},
        {bytes({0x61, 0xED, 0xBF, 0xBF}), kSourceIllegal, 1},
        {bytes({0x61, 0xFC, 0x80, 0x80, 0x80, 0x80, 0x80}), kSourceIllegal, 1},
        {bytes({0x61, 0xF5, 0x80, 0x80, 0x80}), kSourceIllegal, 1},
    };
    // The last two inputs have all the bytes their leads FC and F5 ask for, so they are illegal
    // rather than out of data.
    for (const Utf8Case& c : utf8Cases) {
        wchar_t buffer[16];
        const char* src = c.in.data();
        wchar_t* dst = buffer;
        EXPECT_EQ(convertUTF8ToUTF32(&src, c.in.data() + c.in.size(), &dst, buffer + 16, kStrictConversion),
                  c.result);
        EXPECT_EQ(src - c.in.data(), c.stop);
        EXPECT_EQ(dst - buffer, c.stop) << "what lies before the failure is written";
    }

    // UTF-32 to UTF-8: a value above U+10FFFF is replaced and the rest is
    // still converted; a full target leaves the cursor on the value.
    std::wstring wide = L"a" + std::wstring(1, static_cast<wchar_t>(0x110000)) + L"b";
    char bytesOut[16];
    const wchar_t* ws = wide.data();
    char* bt = bytesOut;
    // The result reports the bad value although the whole text was converted: EF BF BD is U+FFFD,
    // and 'b' follows it.
    EXPECT_EQ(convertUTF32ToUTF8(&ws, wide.data() + wide.size(), &bt, bytesOut + 16, kStrictConversion),
              kSourceIllegal);
    EXPECT_EQ(std::string(bytesOut, bt), bytes({0x61, 0xEF, 0xBF, 0xBD, 0x62}));
    std::wstring emoji = L"a\U0001F600";
    ws = emoji.data();
    bt = bytesOut;
    // 'a' uses one of the four bytes and the emoji needs four, so three are left and nothing of it
    // is written.
    EXPECT_EQ(convertUTF32ToUTF8(&ws, emoji.data() + 2, &bt, bytesOut + 4, kStrictConversion), kTargetExhausted);
    EXPECT_EQ(ws - emoji.data(), 1);
    EXPECT_EQ(bt - bytesOut, 1);
    std::wstring surrogate = L"a" + std::wstring(1, static_cast<wchar_t>(0xDC00));
    ws = surrogate.data();
    bt = bytesOut;
    // A surrogate is treated otherwise than a value that is too large: strict conversion stops on
    // it and writes no replacement.
    EXPECT_EQ(convertUTF32ToUTF8(&ws, surrogate.data() + 2, &bt, bytesOut + 16, kStrictConversion), kSourceIllegal);
    EXPECT_EQ(ws - surrogate.data(), 1);
    ws = surrogate.data();
    bt = bytesOut;
    // The same text passes in lenient mode, where 0xDC00 is encoded as an ordinary three-byte
    // character, ED B0 80. Both cursors were set back first, since the strict call had moved them.
    EXPECT_EQ(convertUTF32ToUTF8(&ws, surrogate.data() + 2, &bt, bytesOut + 16, kLenientConversion), kConversionOK);
    EXPECT_EQ(std::string(bytesOut, bt), bytes({0x61, 0xED, 0xB0, 0x80}));

    // UTF-16: a pair that does not fit is not split.
    std::u16string pair = u"a\xD83D\xDE00";
    wchar_t one[1];
    const char16_t* us = pair.data();
    wchar_t* ut = one;
    // The only place goes to 'a'. The cursor then stands on the high surrogate, not between the
    // halves, so a later call would see the whole pair.
    EXPECT_EQ(convertUTF16ToUTF32(&us, pair.data() + 3, &ut, one + 1, kStrictConversion), kTargetExhausted);
    EXPECT_EQ(us - pair.data(), 1);
    std::u16string lone = u"\xDE00";
    wchar_t lenient[2];
    us = lone.data();
    ut = lenient;
    // Lenient conversion passes a lone surrogate on as its own value.
    EXPECT_EQ(convertUTF16ToUTF32(&us, lone.data() + 1, &ut, lenient + 2, kLenientConversion), kConversionOK);
    EXPECT_EQ(static_cast<uint32_t>(lenient[0]), 0xDE00u);
}

TEST(TextConversion, NumbersAsText)
{
    // With true as second argument zero becomes an empty text; other values, such as -5 below, are
    // not affected.
    EXPECT_EQ(dtpTOVAStringUtils::fromInt(0, true), L"");
    EXPECT_EQ(dtpTOVAStringUtils::fromInt(0), L"0");
    EXPECT_EQ(dtpTOVAStringUtils::fromInt(-5, true), L"-5");
    // Written as a difference because 2147483648 does not fit an int, so its negation would not be
    // an int constant.
    EXPECT_EQ(dtpTOVAStringUtils::fromInt(-2147483647 - 1), L"-2147483648");
    EXPECT_EQ(dtpTOVAStringUtils::fromULong(18446744073709551615ULL), L"18446744073709551615");
    struct Case {
        double value;
        const wchar_t* text;
    } doubles[] = {
        {2.5, L"2.5"}, {0.0001234567, L"0.000123457"}, {1e20, L"1e+20"}, {100.0, L"100"},
        {1234567.0, L"1.23457e+06"}, {-0.5, L"-0.5"}, {0.0, L"0"},
    };
    // Six significant digits, with trailing zeros dropped and an exponent for large values:
    // 1234567 rounds to 1.23457e+06, while 100 stays plain.
    for (const Case& c : doubles)
        EXPECT_EQ(dtpTOVAStringUtils::fromDouble(c.value), c.text);
    EXPECT_DOUBLE_EQ(dtpTOVAStringUtils::toDouble(L" 3.5"), 3.5);
    // Reading skips leading space and ends at the first character that cannot belong to the
    // number; a text without a number gives 0.
    EXPECT_DOUBLE_EQ(dtpTOVAStringUtils::toDouble(L"-1e3x"), -1000.0);
    EXPECT_EQ(dtpTOVAStringUtils::toDouble(L"abc"), 0.0);
    EXPECT_EQ(dtpTOVAStringUtils::toDouble(L""), 0.0);
}

// Every code point encoded by us and by Python's strict codec, and decoded
// back by us.
TEST(TextConversionAgainstPython, EveryCodePointEncodesAlike)
{
    TempDir dir;
    std::string path = dir.path() + "/all.utf8";
    // The range starts at 1 because a NUL would end our conversion, and leaves out the surrogates
    // because the strict codec refuses to encode them.
    std::string script = "import sys\n"
                         "s = ''.join(chr(c) for c in range(1, 0x110000) if not 0xD800 <= c <= 0xDFFF)\n"
                         "open(sys.argv[1], 'wb').write(s.encode('utf-8', 'strict'))\n";
    writeBytes(dir.path() + "/encode.py", script);
    runCommand("python3 '" + dir.path() + "/encode.py' '" + path + "'");
    std::string python = readBytes(path);
    // A script that did not run leaves no file, which reads as an empty string; without this stop
    // the comparisons would report a false difference.
    ASSERT_FALSE(python.empty()) << "python3 did not run";

    std::wstring all;
    // Must build the same sequence as the script, in the same order: 1,112,063 characters.
    for (uint32_t c = 1; c < 0x110000; ++c)
        if (c < 0xD800 || c > 0xDFFF)
            all += static_cast<wchar_t>(c);
    std::string ours = dtpTOVAStringUtils::toUTF8(all);
    // A plain comparison, since EXPECT_EQ would print megabytes of text on a difference.
    EXPECT_TRUE(ours == python) << "UTF-8 forms differ";
    EXPECT_TRUE(dtpTOVAStringUtils::fromUTF8(python) == all) << "decoding differs";
}

TEST(TextConversionAgainstPython, MalformedUTF8FailsWhereAndHowPythonSaysSo)
{
    // Every one- and two-byte sequence, every three-byte sequence after a
    // multi-byte lead with telling third bytes, and four-byte sequences
    // around the limits of the four-byte range.
    std::vector<std::string> corpus;
    // These loops give 256 single bytes and 65,536 pairs. They include byte 0, which the cursor
    // routine must convert like any other character, although the string functions end there.
    for (unsigned a = 0; a < 256; ++a) {
        corpus.push_back(bytes({a}));
        for (unsigned b = 0; b < 256; ++b)
            corpus.push_back(bytes({a, b}));
    }
    // The third bytes are an ASCII letter, both ends of the continuation range 80 to BF, the two
    // values around its A0 boundary, and C0, a lead byte.
    for (unsigned a = 0xC0; a < 256; ++a)
        for (unsigned b = 0; b < 256; ++b)
            for (unsigned c : {0x41u, 0x80u, 0x9Fu, 0xA0u, 0xBFu, 0xC0u})
                corpus.push_back(bytes({a, b, c}));
    for (unsigned a = 0xF0; a < 256; ++a)
        for (unsigned b : {0x41u, 0x80u, 0x8Fu, 0x90u, 0x9Fu, 0xA0u, 0xBFu})
            for (unsigned c : {0x41u, 0x80u, 0xBFu})
                for (unsigned d : {0x41u, 0x80u, 0xBFu}) {
                    // Each sequence is tested alone and between two letters, so that a failure
                    // must also be found away from the start and with data after it.
                    corpus.push_back(bytes({a, b, c, d}));
                    // 'x', not "x": GCC 12 gives "literal" + a temporary string a false -Wrestrict.
                    corpus.push_back('x' + bytes({a, b, c, d}) + "y");
                }

    TempDir dir;
    // One Python process decodes the whole corpus; verdict i belongs to input i, which holds only
    // if the sizes agree.
    std::vector<Verdict> verdicts = decodeWithPython(dir, corpus, "utf-8");
    ASSERT_EQ(verdicts.size(), corpus.size()) << "python3 did not run";
    size_t failures = 0;
    // Stops after twenty failures, as one mistake could otherwise flood the report with thousands
    // of lines.
    for (size_t i = 0; i < corpus.size() && failures < 20; ++i) {
        const std::string& in = corpus[i];
        // One place more than there are bytes, so a full target can never be the reason to stop.
        std::vector<wchar_t> out(in.size() + 1);
        const char* s = in.data();
        wchar_t* t = out.data();
        dtpConversionResult result =
            convertUTF8ToUTF32(&s, in.data() + in.size(), &t, out.data() + out.size(), kStrictConversion);
        const Verdict& v = verdicts[i];
        std::string label = ::testing::PrintToString(in);
        if (v.ok) {
            bool same = result == kConversionOK &&
                        std::vector<uint32_t>(out.data(), t) == v.codePoints;
            EXPECT_TRUE(same) << label;
            failures += !same;
            continue;
        }
        // Compares both the stop and the reason. The reason is left open where the lead asks for
        // more bytes than remain but Python already found a wrong one.
        const bool same = failsAsPythonSays(in, v, result, s - in.data());
        EXPECT_TRUE(same) << label << " result " << result << " stop " << (s - in.data());
        failures += !same;
        EXPECT_EQ(dtpTOVAStringUtils::fromUTF8(in), L"") << label;
    }
}

TEST(TextConversionAgainstPython, UTF16SurrogatesFailWherePythonSaysSo)
{
    // Writes each unit with its low byte first, as the utf-16-le codec reads it: 0xD800 becomes 00
    // D8.
    auto units = [](std::initializer_list<unsigned> values) {
        std::string out;
        for (unsigned v : values) {
            out += static_cast<char>(v & 0xFF);
            out += static_cast<char>(v >> 8);
        }
        return out;
    };
    // The edges and a middle value of the high and of the low surrogates, with ordinary characters
    // on both sides. All texts of one to three of them make 1,110 inputs.
    const unsigned samples[] = {0x41, 0xD7FF, 0xD800, 0xDA00, 0xDBFF, 0xDC00, 0xDDDD, 0xDFFF, 0xE000, 0xFFFF};
    std::vector<std::string> corpus;
    for (unsigned a : samples) {
        corpus.push_back(units({a}));
        for (unsigned b : samples) {
            corpus.push_back(units({a, b}));
            for (unsigned c : samples)
                corpus.push_back(units({a, b, c}));
        }
    }
    TempDir dir;
    std::vector<Verdict> verdicts = decodeWithPython(dir, corpus, "utf-16-le");
    ASSERT_EQ(verdicts.size(), corpus.size()) << "python3 did not run";
    for (size_t i = 0; i < corpus.size(); ++i) {
        std::u16string in;
        // Joins the bytes back into units. The casts to unsigned char keep a byte such as D8 from
        // being sign-extended and spoiling the other half.
        for (size_t k = 0; k + 1 < corpus[i].size(); k += 2)
            in += static_cast<char16_t>(static_cast<unsigned char>(corpus[i][k]) |
                                        static_cast<unsigned char>(corpus[i][k + 1]) << 8);
        std::vector<wchar_t> out(in.size() + 1);
        const char16_t* s = in.data();
        wchar_t* t = out.data();
        dtpConversionResult result =
            convertUTF16ToUTF32(&s, in.data() + in.size(), &t, out.data() + out.size(), kStrictConversion);
        const Verdict& v = verdicts[i];
        if (v.ok) {
            EXPECT_EQ(result, kConversionOK) << i;
            EXPECT_EQ(std::vector<uint32_t>(out.data(), t), v.codePoints) << i;
        } else {
            // The reason must match exactly here: 0x41 and then 0xD800 runs out of data, while
            // 0xD800 and then 0x41 is illegal.
            EXPECT_EQ(result, v.endOfData ? kSourceExhausted : kSourceIllegal) << i;
            // Both sides count in 16-bit units, because the script divides Python's byte offset by
            // two.
            EXPECT_EQ(s - in.data(), v.start) << i;
        }
    }
}

} // namespace
