/*
 * Drives the converter that turns marked text into tags or replacement texts, using a conversion
 * table from a fake service in place of a server. A test calls connect to install a table and a
 * connection, then convert, which passes the text and an optional reference to the same converter
 * object. Where marks can be read in more than one way, the converter builds candidates and the
 * reference decides between them. Further tests cover the scoring function, the loading and
 * caching in the service, and the helpers that parse and strip tags.
 */
#include "LogTestSupport.h"

#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpLog.h"
#include "logic/indesign/text/dtpStringToTOVA.h"
#include "logic/indesign/text/inTOVATaggedTextStrings.h"
#include "logic/server/dtpConvInterface.h"
#include "logic/server/dtpDBInterface.h"

namespace {

// With wrap set, the name becomes a tag around the run; without it, the name itself is inserted at
// both ends. An empty stop makes the start a single mark.
dtpConvDetail detail(const std::wstring& name, const std::wstring& start, const std::wstring& stop, bool wrap)
{
    dtpConvDetail d;
    d.fStatus = L"OK";
    d.name = name;
    d.convStart = start;
    d.convStop = stop;
    d.wrapInTags = wrap;
    return d;
}

// Replaces just the fetch, so the caching and fault handling of the base class run as they are.
class FakeConversionService : public dtpConvInterface {
public:
    std::vector<dtpConvDetail> fDetails;
    bool fFail = false;
    int fFetches = 0;

protected:
    bool fetchConvDetails(const dtpDBConnection&, std::vector<dtpConvDetail>& details, std::wstring& fault) override
    {
        // Counted before the failure check, so failed attempts count as well.
        ++fFetches;
        if (fFail) {
            fault = L"server said no";
            return false;
        }
        details = fDetails;
        return true;
    }
};

}  // namespace

class ConversionTable : public LogTest {
protected:
    void SetUp() override
    {
        LogTest::SetUp();
        // The instance is global, so the earlier one is kept and put back in TearDown.
        fPrevious = dtpConvInterface::setInstance(&fService);
    }
    void TearDown() override
    {
        // The converter goes first, while the fake service is still installed. The earlier service
        // has to be back before the fixture's members are destroyed, or the global pointer would
        // refer to a dead fService.
        fTable.reset();
        dtpDBInterface::instance().clearCurrentConnection();
        dtpConvInterface::setInstance(fPrevious);
        LogTest::TearDown();
    }
    // Can be called repeatedly in a test; later conversions then use the new table.
    void connect(std::vector<dtpConvDetail> details, const wchar_t* user = L"u")
    {
        fService.fDetails = std::move(details);
        dtpDBConnection connection;
        connection.user = user;
        connection.password = "cHc=";
        connection.server = L"srv";
        dtpDBInterface::instance().setCurrentConnection(connection);
        // Created once and kept, so that a second connect tests the reload in an existing
        // converter and not a fresh one.
        if (!fTable)
            fTable = std::make_unique<dtpStringToTOVA>();
    }
    // The converter changes its argument in place; taking the text by value lets the tests pass
    // literals.
    std::wstring convert(std::wstring text, const std::wstring& reference = L"")
    {
        fTable->convert(text, reference);
        return text;
    }

    FakeConversionService fService;
    dtpConvInterface* fPrevious = nullptr;
    std::unique_ptr<dtpStringToTOVA> fTable;
};

TEST_F(ConversionTable, RunsBecomeTagsOrReplacementTexts)
{
    connect({detail(L"b", L"<B>", L"</B>", true)});
    EXPECT_EQ(convert(L"x<B>y</B>z"), L"x<b>y</b>z");
    // The leading style tag is dropped and leaves no trace in the result.
    EXPECT_EQ(convert(L"<pstyle:Body>x<B>y</B>z"), L"x<b>y</b>z");

    connect({detail(L"b", L"<B>", L"</B>", false)});
    EXPECT_EQ(convert(L"x<B>y</B>z"), L"xbybz");
}

TEST_F(ConversionTable, SingleMarksAndControlCharacters)
{
    connect({detail(L"-", L"<0x2011>", L"", false), detail(L"tab", L"<0x0009>", L"", true)});
    // The mark is the written tag. The raw character U+2011 in the next check is not a match and
    // passes through unchanged.
    EXPECT_EQ(convert(L"a<0x2011>b"), L"a-b");
    EXPECT_EQ(convert(L"a\u2011b"), L"a\u2011b");
    // Control characters are different: a raw tab is matched through its <0x0009> entry, while one
    // without an entry, such as \x01, is dropped.
    EXPECT_EQ(convert(L"a\tb\x01"), L"a<tab/>b");

    std::wstring text = L"a\tb\x01\n\r";
    // The first step on its own: a mapped control character becomes its hex tag, an unmapped one
    // disappears, and line breaks stay.
    fTable->removeControlCharacters(text);
    EXPECT_EQ(text, L"a<0x0009>b\n\r");

    connect({detail(L"-", L"<0x2011>", L"", false)}, L"other");
    // This table has no tab entry, so the same tab is now removed.
    EXPECT_EQ(convert(L"a\tb"), L"ab");
}

TEST_F(ConversionTable, RunWithoutStopIsClosedAtTheEnd)
{
    startWith("skipHeader=\"1\"", "\t<dtpLogRule category=\"dtpStringToTOVA\" level=\"debug\" target=\"main\" />\n");
    connect({detail(L"b", L"<B>", L"</B>", true)});
    // The open run is closed at the end of the text, and the missing stop is logged.
    EXPECT_EQ(convert(L"<B>abc", L"<b>old</b>"), L"<b>abc</b>");
    EXPECT_EQ(outLog(), "No close found <B>abc\n");
    // Without a reference, a tag pair around the whole text is dropped, so just the content is
    // left.
    EXPECT_EQ(convert(L"<B>abc"), L"abc");
}

TEST_F(ConversionTable, AmbiguousMarksPickTheCandidateClosestToTheReference)
{
    // Both entries share the same marks, so each <B> run has two readings, and the reference with
    // the lower conversionScore picks one.
    connect({detail(L"b", L"<B>", L"</B>", true), detail(L"strong", L"<B>", L"</B>", true)});
    EXPECT_EQ(convert(L"<B>x</B>", L"<strong>x</strong>"), L"<strong>x</strong>");
    EXPECT_EQ(convert(L"<B>x</B>", L"<b>x</b>"), L"<b>x</b>");
    EXPECT_EQ(convert(L"<B>x</B>"), L"x");
    EXPECT_EQ(convert(L"a<B>x</B>"), L"a<b>x</b>");  // set order: b before strong
    // Both readings empty: the result is empty.
    EXPECT_EQ(convert(L"<B></B>"), L"");

    // Without a reference an empty reading gives way to any other; of the
    // others the shortest wins.
    connect({detail(L"b", L"<B>", L"</B>", true), detail(L"x", L"<B>", L"</B>", false)}, L"other");
    // The reading as b is an empty pair and is cleaned away to nothing; the reading as x inserts
    // its name twice, giving "xx".
    EXPECT_EQ(convert(L"<B></B>"), L"xx");
    // Here b gives "y", as the outer pair is dropped, and x gives "xyx". One character beats
    // three.
    EXPECT_EQ(convert(L"<B>y</B>"), L"y");
}

TEST_F(ConversionTable, CandidatesAreCleanedUp)
{
    connect({detail(L"b", L"<B>", L"</B>", true), detail(L"i", L"<I>", L"</I>", true),
             detail(L"br", L"<BR>", L"", true)});
    // Only the pair \r\n is reduced to \n; a lone \r stays.
    EXPECT_EQ(convert(L"a\r\nb\r"), L"a\nb\r");
    EXPECT_EQ(convert(L"a<B></B>c"), L"ac");
    // Adjacent runs with the same tag are merged into one.
    EXPECT_EQ(convert(L"x<B>1</B><B>2</B>y"), L"x<b>12</b>y");
    // The stops come in the wrong order, and the closing tags are swapped so that the result nests
    // properly.
    EXPECT_EQ(convert(L"x<B><I>y</B></I>z"), L"x<b><i>y</i></b>z");
    EXPECT_EQ(convert(L"<B><I>x</B></I>"), L"x");
    // The reference has the outer tags, so this time they are kept.
    EXPECT_EQ(convert(L"<B><I>x</B></I>", L"<b><i>y</i></b>"), L"<b><i>x</i></b>");
    EXPECT_EQ(convert(L"a<BR>b<br/>"), L"a<br/>b<br/>");
}

TEST(ConversionScore, FirstRowAndColumnStartAtZero)
{
    EXPECT_EQ(conversionScore(L"", L"abc"), 0u);
    EXPECT_EQ(conversionScore(L"abc", L"abc"), 0u);
    EXPECT_EQ(conversionScore(L"abc", L"xyzabc"), 0u);  // a free start in the reference
    EXPECT_EQ(conversionScore(L"zzabc", L"abc"), 0u);   // and in the candidate
    // The a before the match is skipped for free, but the c after it costs one: only the start is
    // free, not the end.
    EXPECT_EQ(conversionScore(L"b", L"abc"), 1u);
    // The start of the candidate is free, so its last eight characters "/strong>" are set against
    // the eight of "<b>x</b>". Only the final > agrees, which leaves 7 changes.
    EXPECT_EQ(conversionScore(L"<strong>x</strong>", L"<b>x</b>"), 7u);
}

TEST_F(ConversionTable, EmptyTablesOnlyTidyTheText)
{
    connect({});
    EXPECT_EQ(convert(L"plain\ttext\nnext\r\n"), L"plaintext\nnext\n");
    // An empty table is a valid state and must not alert the user.
    EXPECT_TRUE(fPlatform.fAlerts.empty());
    // Tags of the form <name:value> are stripped even when no table entry mentions them.
    EXPECT_EQ(convert(L"a <f:x>b<f:y> c"), L"a b c");
}

TEST_F(ConversionTable, ReloadsForANewConnection)
{
    connect({detail(L"b", L"<B>", L"</B>", true)});
    EXPECT_EQ(convert(L"<B>x</B>y"), L"<b>x</b>y");
    connect({detail(L"em", L"<B>", L"</B>", true)}, L"second");
    EXPECT_EQ(convert(L"<B>x</B>y"), L"<em>x</em>y");
    // One fetch for each of the two connections.
    EXPECT_EQ(fService.fFetches, 2);

    dtpDBInterface::instance().clearCurrentConnection();
    // Without a connection the text comes back untouched; even the marks stay.
    EXPECT_EQ(convert(L"<B>x</B>y"), L"<B>x</B>y");
}

TEST_F(ConversionTable, ServerDataCannotMakeItRunAway)
{
    // A replacement that starts with its own marker is not applied again.
    connect({detail(L"<B>!", L"<B>", L"</B>", false)});
    std::wstring looping = convert(L"<B>x</B>");
    // The name goes in at the start and at the end of the run, and the <B> it contains is not
    // looked at again.
    EXPECT_EQ(looping.substr(0, 6), L"<B>!x<");
    EXPECT_LT(looping.size(), 80u);

    // Two readings per marker would make 2^40 candidates.
    connect({detail(L"b", L"<B>", L"</B>", true), detail(L"s", L"<B>", L"</B>", true)}, L"other");
    std::wstring many;
    for (int i = 0; i < 40; ++i)
        many += L"<B>" + std::to_wstring(i) + L"</B>.";
    // The score lets the reference match the end of the text alone, so the last two runs decide
    // and must come out as s.
    std::wstring converted = convert(many, L"<s>38</s>.<s>39</s>.");
    EXPECT_EQ(converted.find(L"<B>"), std::wstring::npos);
    EXPECT_TRUE(converted.ends_with(L"<s>38</s>.<s>39</s>.")) << std::string(converted.begin(), converted.end());
}

TEST_F(ConversionTable, InsertedTextIsNeverConvertedAgainAndTheWorkIsBounded)
{
    startWith("skipHeader=\"1\"", "\t<dtpLogRule category=\"dtpStringToTOVA\" level=\"debug\" target=\"main\" />\n");
    // A name that holds its own start: the closing name appended at the end
    // is not read as a new start.
    connect({detail(L"bb", L"b", L"<B>", false)});
    // The opening name gives two characters and the closing name, added at the end for the missing
    // stop, two more.
    EXPECT_EQ(convert(L"b"), L"bbbb");
    EXPECT_EQ(outLog(), "No close found b\n");

    // Four readings of every character, each name longer than the text can
    // grow: the answer comes at once and within the bound.
    std::vector<dtpConvDetail> blowUp;
    for (size_t length = 16; length <= 19; ++length)
        blowUp.push_back(detail(std::wstring(length, L'b'), L"b", L"<B>", false));
    connect(blowUp, L"other");
    for (size_t input : {size_t(64), size_t(245)}) {
        std::wstring text(input, L'b');
        // Breaks the row of b's at every eleventh position, so that ordinary characters lie
        // between the marks.
        for (size_t i = 7; i < input; i += 11)
            text[i] = L'x';
        for (const std::wstring& reference : {std::wstring(), std::wstring(L"bbb")}) {
            std::wstring converted = convert(text, reference);
            // The limit depends on the input length alone, not on the names in the table.
            EXPECT_LE(converted.size(), dtpStringToTOVA::maxOutput(input)) << input;
            // The text starts with a mark, and even the shortest name has 16 b's, so the first 16
            // characters are the same whichever reading wins.
            EXPECT_EQ(converted.substr(0, 16), std::wstring(16, L'b'));
        }
    }

    // A missing stop in a long text logs its start only, once per call.
    connect({detail(L"b", L"<B>", L"</B>", true), detail(L"s", L"<B>", L"</B>", true)}, L"third");
    // The log file keeps growing, so its length up to here is needed to cut out what the next call
    // adds.
    std::string before = outLog();
    std::wstring longText = L"<B>" + std::wstring(5000, L'z') + L"<B>";
    EXPECT_EQ(convert(longText, L"<b>zz</b>").substr(0, 6), L"<b>zzz");
    std::string logged = outLog().substr(before.size());
    EXPECT_EQ(logged.rfind("No close found <B>zzz", 0), 0u) << logged;
    // 3 + 5000 + 3 characters: the message gives the full length although it shows just the
    // beginning of the text.
    EXPECT_NE(logged.find("... (5006 characters)\n"), std::string::npos);
    EXPECT_LT(logged.size(), 300u);
}

TEST_F(ConversionTable, ServiceLoadsOncePerConnection)
{
    dtpConvInterface& service = dtpConvInterface::instance();
    EXPECT_TRUE(service.getCurrentConvDetail().empty());
    EXPECT_EQ(fService.fFetches, 0);  // no complete connection

    fService.fFail = true;
    connect({});
    EXPECT_TRUE(service.getCurrentConvDetail().empty());
    EXPECT_TRUE(service.getCurrentConvDetail().empty());
    // A failed load is remembered too: the second request does not ask the server again or repeat
    // the fetch.
    EXPECT_EQ(fService.fFetches, 1);
    ASSERT_FALSE(fPlatform.fAlerts.empty());
    EXPECT_EQ(fPlatform.fAlerts.back().fText, L"server said no");

    fService.fFail = false;
    connect({detail(L"lt", L"&lt;", L"", false), detail(L"multisep", L"|", L"", false)}, L"again");
    EXPECT_EQ(service.getConvDetail(L"multisep").convStart, L"|");
    EXPECT_EQ(service.getConvDetail(L"lt").convStart, L"&lt;");
    // An unknown name yields the first entry of the table and not an empty one, so callers who
    // need to know must compare the name.
    EXPECT_EQ(service.getConvDetail(L"none").name, L"lt");
    EXPECT_TRUE(dtpDBInterface::isStatusOK(service.getConvDetail(L"lt")));
    EXPECT_EQ(dtpDBInterface::getDefaultWorkspaceID().fID, L"Main");
}

// Up to four hex digits in either case are accepted, text after the > is ignored, and a tag
// without digits counts as 0.
TEST(TaggedTextStrings, HexCharacterTags)
{
    struct {
        const wchar_t* text;
        bool ok;
        int32_t code;
    } cases[] = {{L"<0x2011>", true, 0x2011}, {L"<0xAbC>rest", true, 0xabc}, {L"<0x>", true, 0},
                 {L"<0x12345>", false, -1},   {L"<0x12g>", false, -1},     {L"<0x12", false, -1},
                 {L"<x12>", false, -1},       {L"", false, -1}};
    for (const auto& c : cases) {
        // Starts at -1 so that the failing rows also show that the output is left untouched.
        int32_t code = -1;
        EXPECT_EQ(inTOVAPageItemBaseTextHelper::parseHexCharTag(c.text, code), c.ok) << static_cast<int>(c.text[0]);
        EXPECT_EQ(code, c.code);
    }
}

TEST_F(LogTest, TaggedTextStripping)
{
    std::wstring text = L"<pstyle:Body>text";
    inTOVAPageItemBaseTextHelper::stripLeadingTags(text);
    EXPECT_EQ(text, L"text");
    text = L"<pstyle:Body text";
    inTOVAPageItemBaseTextHelper::stripLeadingTags(text);
    EXPECT_EQ(text, L"<pstyle:Body text");
    // An unclosed tag leaves the text as it was and raises one alert; the alerts below are counted
    // from this one.
    ASSERT_EQ(fPlatform.fAlerts.size(), 1u);
    EXPECT_EQ(fPlatform.fAlerts[0].fText, L"Tagged text string doesn't have a style end");

    text = L"a<cColor:Red>b<cColor:>c";
    EXPECT_TRUE(inTOVAPageItemBaseTextHelper::stripUnmapped(1, text));
    EXPECT_EQ(text, L"abc");
    text = L"a<ct:Bold>b";
    EXPECT_TRUE(inTOVAPageItemBaseTextHelper::stripUnmapped(1, text));
    EXPECT_EQ(text, L"ab");
    // The complete tag is removed and the broken one stays. The result is still true, so the alert
    // is the sign that something was left over.
    text = L"a<ct:Bold>b<ct:";
    EXPECT_TRUE(inTOVAPageItemBaseTextHelper::stripUnmapped(1, text));
    EXPECT_EQ(text, L"ab<ct:");
    EXPECT_FALSE(inTOVAPageItemBaseTextHelper::stripUnmapped(0, text));
    text = L"a<b";
    EXPECT_FALSE(inTOVAPageItemBaseTextHelper::stripUnmapped(1, text));
    text = L"a<b:c";
    EXPECT_FALSE(inTOVAPageItemBaseTextHelper::stripUnmapped(1, text));
    // One alert from the leading tag and three from the broken tags; the call with 0 added none.
    ASSERT_EQ(fPlatform.fAlerts.size(), 4u);
    EXPECT_EQ(fPlatform.fAlerts[1].fText, L"Found close string but no >");
    EXPECT_EQ(fPlatform.fAlerts[2].fText, L"Found < but no :");
    EXPECT_EQ(fPlatform.fAlerts[3].fText, L"Found : but no >");
}
