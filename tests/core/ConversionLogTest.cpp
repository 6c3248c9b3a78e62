// What the text conversions report when a text cannot be converted.
#include "tests/log/LogTestSupport.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAStringUtils.h"

namespace {

using ConversionReports = LogTest;

TEST_F(ConversionReports, FailuresAreLoggedWithTheResultAndTheBytes)
{
    // No header is written and the log starts empty of conversions, so the later searches in the
    // output meet just what this test caused.
    startWith("skipHeader=\"1\"", "");
    EXPECT_EQ(dtpTOVAStringUtils::fromUTF8("\xC3"), L"");
    // Result 1 means the text ended inside a character. The byte shows as ffffffc3, the form of a
    // negative char widened to 32 bits.
    EXPECT_EQ(log().getLastError(), L"dtpTOVAStringUtils::fromUTF8 failed 1 request string(ffffffc3;)\n");
    // 0xC0 can begin no valid sequence, which gives result 3; the dump still lists the good bytes
    // 48 and 69 before it.
    EXPECT_EQ(dtpTOVAStringUtils::fromUTF8("Hi\xC0\xAF"), L"");
    EXPECT_EQ(log().getLastError(),
              L"dtpTOVAStringUtils::fromUTF8 failed 3 request string(48;69;ffffffc0;ffffffaf;)\n");
    EXPECT_EQ(dtpTOVAStringUtils::fromUTF8("\xED\xA0\x80"), L"");
    EXPECT_EQ(log().getLastError(),
              L"dtpTOVAStringUtils::fromUTF8 failed 3 request string(ffffffed;ffffffa0;ffffff80;)\n");

    EXPECT_EQ(dtpTOVAStringUtils::toUTF8(L"a" + std::wstring(1, static_cast<wchar_t>(0xD800))), "");
    EXPECT_EQ(log().getLastError(), L"dtpTOVAStringUtils dtpTOVAStringUtils::toUTF8 3\n");

    EXPECT_EQ(dtpTOVAStringUtils::fromUTF16(u"\xDE00"), L"");
    EXPECT_EQ(log().getLastError(), L"dtpTOVAStringUtils::fromUTF16 failed err=3");
    // The UTF-8 and wide failures above raised no alert, so the UTF-16 one is alone here.
    ASSERT_EQ(fPlatform.fAlerts.size(), 1u);
    EXPECT_EQ(fPlatform.fAlerts[0].fKind, dtpPlatformServices::kErrorAlert);

    std::string written = outLog();
    EXPECT_NE(written.find("failed 1 request string(ffffffc3;)"), std::string::npos);
    EXPECT_NE(written.find("toUTF8 3"), std::string::npos);

    // A good text reports nothing.
    fPlatform.fAlerts.clear();
    // Comparing with this snapshot shows that nothing was appended.
    std::string before = outLog();
    EXPECT_EQ(dtpTOVAStringUtils::fromUTF8("\xC3\xA9"), L"\u00E9");
    EXPECT_EQ(dtpTOVAStringUtils::fromUTF16(u"ok"), L"ok");
    EXPECT_EQ(outLog(), before);
    EXPECT_TRUE(fPlatform.fAlerts.empty());
}

TEST_F(ConversionReports, AHugeBadTextIsDumpedOnlyAsFarAsALineHolds)
{
    startWith("skipHeader=\"1\"", "");
    // The bad byte lies behind a mebibyte of good ones. At three characters for each 'a', a full
    // dump would pass three million characters.
    std::string huge(1 << 20, 'a');
    huge += "\xFF";
    EXPECT_EQ(dtpTOVAStringUtils::fromUTF8(huge), L"");
    std::wstring line = log().getLastError();
    EXPECT_EQ(line.rfind(L"dtpTOVAStringUtils::fromUTF8 failed 1 request string(61;61;", 0), 0u);
    EXPECT_LT(line.size(), 4096u);
}

} // namespace
