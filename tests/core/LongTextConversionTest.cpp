// UTF-8 to wide text over texts long enough to be converted many bytes at a
// time: the result, the error and where the cursors stop must not depend on
// where in the text a character lies.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "logic/core/dtpTOVAStringUtils.h"
#include "tests/core/CoreTestSupport.h"
#include "tests/log/LogTestSupport.h"

namespace {

// ASCII runs of many lengths between characters of two, three and four bytes.
const std::wstring kMixed = L"ab\u00E9c\u4E2D\U0001F600de \u00DF\u00DFxyz size 42 cm; \u6587\u672C\u6587 q"
                            L"\U0010FFFF\u07FF\u0800r Product name and a longer plain run of text \u00E8!";

std::wstring mixedChars(size_t count)
{
    std::wstring out;
    while (out.size() < count)
        out += kMixed;
    out.resize(count);
    return out;
}

std::string utf8Of(const std::wstring& text)
{
    return dtpTOVAStringUtils::toUTF8(text);
}

std::wstring wideOf(const std::vector<uint32_t>& codePoints)
{
    return std::wstring(codePoints.begin(), codePoints.end());
}

std::string byteString(std::initializer_list<unsigned> values)
{
    std::string out;
    for (unsigned v : values)
        out += static_cast<char>(v);
    return out;
}

// Every well-formed and ill-formed kind of sequence after every length of
// plain and of mixed text, at the end of the text and with text after it:
// converted, or stopped where and as Python's decoder stops.
TEST(LongTextConversionAgainstPython, EverySequenceAtEveryPlaceOfALongText)
{
    const std::string sequences[] = {
        byteString({0xC3, 0xA9}), byteString({0xE4, 0xB8, 0xAD}), byteString({0xF0, 0x9F, 0x98, 0x80}), byteString({0xDF, 0xBF}),
        byteString({0xEF, 0xBF, 0xBF}), byteString({0xF4, 0x8F, 0xBF, 0xBF}), byteString({0xE0, 0xA0, 0x80}),
        byteString({0xF0, 0x90, 0x80, 0x80}),
        // Overlong, surrogate, beyond U+10FFFF, leads that start nothing.
        byteString({0xC0, 0xAF}), byteString({0xC1, 0xBF}), byteString({0xE0, 0x9F, 0xBF}), byteString({0xED, 0xA0, 0x80}),
        byteString({0xED, 0xBF, 0xBF}), byteString({0xF0, 0x8F, 0xBF, 0xBF}), byteString({0xF4, 0x90, 0x80, 0x80}),
        byteString({0xF5, 0x80, 0x80, 0x80}), byteString({0xF8, 0x88, 0x80, 0x80, 0x80}), byteString({0xFE}), byteString({0xFF}),
        // Continuation bytes out of place, and missing.
        byteString({0x80}), byteString({0xBF, 0xBF}), byteString({0xC3, 0x41}), byteString({0xE4, 0xB8, 0x41}), byteString({0xE4, 0x41}),
        byteString({0xF0, 0x9F, 0x98, 0x41}), byteString({0xF0, 0x9F, 0x41}), byteString({0xC3}), byteString({0xE4, 0xB8}),
        byteString({0xF0, 0x9F, 0x98}),
    };
    std::vector<std::string> prefixes;
    for (size_t run = 0; run <= 100; ++run)
        prefixes.push_back(std::string(run, 'x'));
    for (size_t count = 1; count <= 70; ++count)
        prefixes.push_back(utf8Of(mixedChars(count)));
    const std::string suffixes[] = {"", utf8Of(mixedChars(60))};

    std::vector<std::string> corpus;
    for (const std::string& prefix : prefixes)
        for (const std::string& sequence : sequences)
            for (const std::string& suffix : suffixes)
                corpus.push_back(prefix + sequence + suffix);
    TempDir dir;
    const std::vector<Verdict> verdicts = decodeWithPython(dir, corpus, "utf-8");
    ASSERT_EQ(verdicts.size(), corpus.size()) << "python3 did not run";

    size_t failures = 0;
    for (size_t i = 0; i < corpus.size() && failures < 20; ++i) {
        const std::string& in = corpus[i];
        const Verdict& v = verdicts[i];
        std::vector<wchar_t> out(in.size() + 1, L'#');
        const char* s = in.data();
        wchar_t* t = out.data();
        const dtpConversionResult result =
            convertUTF8ToUTF32(&s, in.data() + in.size(), &t, out.data() + in.size(), kStrictConversion);
        const std::string label = ::testing::PrintToString(in);
        bool same = wideOf(v.codePoints) == std::wstring(out.data(), t);
        if (v.ok) {
            same = same && result == kConversionOK && s == in.data() + in.size();
        } else {
            same = same && failsAsPythonSays(in, v, result, s - in.data());
        }
        same = same && out[in.size()] == L'#';
        EXPECT_TRUE(same) << label << " result " << result << " stop " << (s - in.data()) << " written "
                          << (t - out.data());
        const std::wstring whole = dtpTOVAStringUtils::fromUTF8(in);
        EXPECT_EQ(whole, v.ok ? wideOf(v.codePoints) : std::wstring()) << label;
        failures += !same || whole != (v.ok ? wideOf(v.codePoints) : std::wstring());
    }
}

// A target that ends at any character of a long text: what fits is written,
// nothing past the target, and the source cursor stays on the first
// character that did not fit, whatever follows it.
TEST(LongTextConversion, ATargetEndingAnywhereStopsOnTheCharacterThatDoesNotFit)
{
    struct Tail {
        std::string bytes;
        dtpConversionResult result;  // once everything before it fits
    } tails[] = {
        {"", kConversionOK},
        {byteString({0xC0, 0xAF}) + "tail", kSourceIllegal},
        {byteString({0xE4, 0xB8}), kSourceExhausted},
    };
    // Mixed text, and long plain runs after a wider character shifted to
    // start at every place of the blocks the text is read in.
    std::vector<std::wstring> texts;
    for (size_t lead : {0, 1, 7, 13})
        texts.push_back(std::wstring(lead, L'y') + mixedChars(260));
    for (size_t lead = 0; lead < 64; ++lead) {
        std::wstring text(lead, L'y');
        for (int i = 0; i < 6; ++i)
            text += L"\u00E9" + std::wstring(46, L'x');
        texts.push_back(text);
    }
    for (const std::wstring& text : texts) {
        const size_t which = static_cast<size_t>(&text - texts.data());
        const std::string encoded = utf8Of(text);
        std::vector<long> offsets;  // of each character in the bytes
        long offset = 0;
        for (wchar_t c : text) {
            offsets.push_back(offset);
            offset += static_cast<long>(utf8Of(std::wstring(1, c)).size());
        }
        offsets.push_back(offset);
        for (const Tail& tail : tails) {
            const std::string in = encoded + tail.bytes;
            for (size_t room = 0; room <= text.size() + 2; ++room) {
                std::vector<wchar_t> out(room + 1, L'#');
                const char* s = in.data();
                wchar_t* t = out.data();
                const dtpConversionResult result =
                    convertUTF8ToUTF32(&s, in.data() + in.size(), &t, out.data() + room, kStrictConversion);
                const size_t fits = std::min(room, text.size());
                EXPECT_EQ(result, room < text.size() ? kTargetExhausted : tail.result) << which << " " << room;
                EXPECT_EQ(s - in.data(), offsets[fits]) << which << " " << room;
                EXPECT_EQ(std::wstring(out.data(), t), text.substr(0, fits)) << which << " " << room;
                EXPECT_EQ(out[room], L'#') << "nothing past the target " << which << " " << room;
            }
        }
    }
}

using LongTextReports = LogTest;

// Text is read in parts: a text of any length converts whole, and a
// failure or a NUL near the end of a part gives what it gives anywhere.
TEST_F(LongTextReports, TextsLongerThanOnePartConvertWhole)
{
    startWith("skipHeader=\"1\"", "");
    const std::wstring text = mixedChars((1 << 15) + 200);
    const std::string encoded = utf8Of(text);
    std::vector<size_t> offsets;  // of each character in the bytes
    for (size_t i = 0, offset = 0; i <= text.size(); ++i) {
        offsets.push_back(offset);
        if (i < text.size())
            offset += utf8Of(std::wstring(1, text[i])).size();
    }
    // Around every power of two that a part could hold.
    std::vector<size_t> counts;
    for (size_t count = 0; count < 200; ++count)
        counts.push_back(count);
    for (size_t power = 1 << 10; power <= 1 << 15; power *= 2)
        for (size_t count = power - 70; count <= power + 70; ++count)
            counts.push_back(count);

    struct Fault {
        std::string bytes;
        bool atEnd;
        const wchar_t* line;
    } faults[] = {
        {byteString({0xC0, 0xAF}), false, L"dtpTOVAStringUtils::fromUTF8 failed 3 request string("},
        {byteString({0xED, 0xA0, 0x80}), false, L"dtpTOVAStringUtils::fromUTF8 failed 3 request string("},
        {byteString({0xE4, 0xB8}), true, L"dtpTOVAStringUtils::fromUTF8 failed 1 request string("},
    };
    const std::string nul(1, '\0');
    for (size_t count : counts) {
        const std::string before = encoded.substr(0, offsets[count]);
        const std::string after = encoded.substr(offsets[count], offsets[count + 80] - offsets[count]);
        ASSERT_TRUE(dtpTOVAStringUtils::fromUTF8(before) == text.substr(0, count)) << count;
        ASSERT_TRUE(dtpTOVAStringUtils::fromUTF8(before + after) == text.substr(0, count + 80)) << count;
        const Fault& fault = faults[count % 3];
        EXPECT_EQ(dtpTOVAStringUtils::fromUTF8(before + fault.bytes + (fault.atEnd ? "" : after)), L"") << count;
        EXPECT_EQ(log().getLastError().rfind(fault.line, 0), 0u) << count;
        EXPECT_TRUE(dtpTOVAStringUtils::fromUTF8(before + nul + after) == text.substr(0, count)) << count;
        EXPECT_EQ(dtpTOVAStringUtils::fromUTF8(before + nul + after + byteString({0xC0, 0xAF})), L"") << count;
    }
}

} // namespace
