// Update comparison, dumps, usage details, template conversion and new text
// frames.
#include "tests/model/TextTestSupport.h"

#include "logic/core/dtpTOVATextIterator.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/model/dtpDumpDocumentHandler.h"
#include "logic/model/dtpPageItemTextNew.h"
#include "logic/server/dtpConvInterface.h"
#include "logic/server/dtpDBInterface.h"
#include "tests/support/Process.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using Item = dtpPageItemText;

// Stands in for the conversion source during comparisons: it answers each fetch from fDetails and
// ignores the connection, so a test decides which markup entries exist.
class FakeConversion : public dtpConvInterface {
public:
    // Must be filled before the first comparison, which SetUp of the fixture does.
    std::vector<dtpConvDetail> fDetails;

protected:
    // Replaces the caller's whole list instead of appending to it, and returns true with the error
    // text untouched, so a fetch through this class cannot fail.
    bool fetchConvDetails(const dtpDBConnection&, std::vector<dtpConvDetail>& details, std::wstring&) override {
        details = fDetails;
        return true;
    }
};

// Empty start and stop texts describe markup that shows as nothing. That is the kind of entry a
// stripped comparison may remove.
dtpConvDetail convEntry(const wchar_t* name, const wchar_t* start, const wchar_t* stop) {
    dtpConvDetail entry;
    entry.name = name;
    entry.convStart = start;
    entry.convStop = stop;
    return entry;
}

// The attribute ID is derived from the tag ID, so tags stay distinguishable by either key: L"2"
// gives ID="2" and A="a2".
dtpXMLElement refTag(const wchar_t* id) {
    dtpXMLElement tag;
    tag.setName(L"TOVAREF");
    tag.setAttribute(L"ID", id);
    tag.setAttribute(L"A", std::wstring(L"a") + id);
    return tag;
}

class TextCompareTest : public TextItemTest {
protected:
    // The base fixture comes up first. setInstance hands back the instance that was active, which
    // is kept so that TearDown can restore it.
    void SetUp() override {
        TextItemTest::SetUp();
        fPrevious = dtpConvInterface::setInstance(&fConversion);
        // The two entries differ in one point: "b" has no start text and can be stripped, while
        // "i" turns into "<it>" and therefore carries meaning.
        fConversion.fDetails = {convEntry(L"b", L"", L""), convEntry(L"i", L"<it>", L"")};
        dtpDBConnection connection;
        connection.user = L"u";
        connection.password = "cHc=";
        connection.server = L"srv";
        dtpDBInterface::instance().setCurrentConnection(connection);
    }
    // Undoes SetUp in reverse order. The registered pointer refers to a member of this fixture, so
    // it has to be replaced before the fixture is destroyed, or later tests would reach a dead
    // object.
    void TearDown() override {
        dtpDBInterface::instance().clearCurrentConnection();
        dtpConvInterface::setInstance(fPrevious);
        TextItemTest::TearDown();
    }
    // Compares two values as one attribute record: server is the database side, placed the
    // document side. The result is true when they count as equal. Each call adds its own chain, so
    // calls within one test don't share a story.
    bool compare(const std::wstring& server, const std::wstring& placed, bool strip) {
        fakes::FakeTextChain& chain = text.addChain(L"abc", {100});
        dtpFrameUpdateData frame;
        // The record is a member so that a test can read what the comparison wrote back into it.
        // Resetting it keeps the results of an earlier call out of this one.
        record = dtpAttributeUpdateData();
        record.updateType = dtpAttributeUpdateData::kAttr;
        record.dbValue = server;
        record.dataValue = placed;
        return text.item(chain, 0)->compareFrameUpdateDataWithDB(frame, record, dtpFrameUpdateKey(), strip);
    }

    // Registered by address in SetUp, so it must live until TearDown has put fPrevious back.
    FakeConversion fConversion;
    dtpConvInterface* fPrevious = nullptr;
    dtpAttributeUpdateData record;
};

TEST_F(TextCompareTest, StripRemovesMarkupThatShowsAsNothing) {
    // Both the paired form and the empty element "<b/>" go away, which leaves "abc" on both sides.
    // The stripped text is also stored in the record, as the next check shows.
    EXPECT_TRUE(compare(L"<b>abc</b><b/>", L"abc", true));
    EXPECT_EQ(record.dbValue, L"abc");
    // Without stripping the raw texts are compared, so the same markup makes the values differ.
    EXPECT_FALSE(compare(L"<b>abc</b>", L"abc", false));
    // An entry with a start text stays.
    EXPECT_FALSE(compare(L"<i>abc</i>", L"abc", true));
    EXPECT_TRUE(compare(L"abc", L"abc", false));
}

// A condition record is located by its text range, not by an ID. The tag follows "ab" and is 30
// characters long, so the range runs from 2 to 32. X="changed" makes the tag's own comparison
// report a difference.
TEST_F(TextCompareTest, ConditionRecords) {
    const std::wstring cond = L"<TOVACOND ID=\"c\" X=\"changed\"/>";
    fakes::FakeTextChain& chain = text.addChain(L"ab" + cond, {100});
    dtpFrameUpdateData frame;
    dtpAttributeUpdateData condition;
    condition.updateType = dtpAttributeUpdateData::kCondRef;
    condition.start = 2;
    condition.end = 2 + static_cast<std::int64_t>(cond.size());
    auto item = text.item(chain, 0);
    EXPECT_FALSE(item->compareFrameUpdateDataWithDB(frame, condition, dtpFrameUpdateKey(), false));
    // One recorded call proves that the result came from the tag "c" itself and not from comparing
    // the record's values.
    EXPECT_EQ(tagCalls(L"compare"), std::vector<std::wstring>{L"compare c"});
    // Stripped comparisons leave conditions alone.
    EXPECT_TRUE(item->compareFrameUpdateDataWithDB(frame, condition, dtpFrameUpdateKey(), true));

    // A missing tag is reported and counts as equal.
    condition.start = 0;
    // The range 0 to 2 now covers only "ab", where no tag starts.
    condition.end = 2;
    EXPECT_TRUE(item->compareFrameUpdateDataWithDB(frame, condition, dtpFrameUpdateKey(), false));
    ASSERT_EQ(fPlatform.fAlerts.size(), 1u);
    EXPECT_EQ(fPlatform.fAlerts[0].fText, L"dtpPageItemText - COND_REF not found.");
}

// Dumps, byte-exact against golden files that xmllint accepts once wrapped.
class TextDumpTest : public TextItemTest {
protected:
    // Frame 1: "Price: " and a tag with "10 & 20"; frame 2: static text
    // with "<", an empty tag and a tag written as text; frame 3: "end";
    // then overset text.
    void SetUp() override {
        // Builds the story in three steps: plain text, then marks, then frame capacities. The
        // first part is 15 characters long, so the second starts at 15 and position 20 lies
        // between its two spaces, where the empty tag goes.
        TextItemTest::SetUp();
        const std::wstring first = L"Price: 10 & 20|", second = L" a<b  <TOVAREF ID=\"3\"/>|", third = L"end|";
        // The capacities are placeholders, because the final lengths are known only after the
        // marks have added their markers.
        chain = &text.addChain(first + second + third + L"more", {0, 0, 0});
        // Marked before the tag at 7 to 14. Done the other way round, the two markers of the
        // earlier tag would shift this position.
        chain->fStory.mark(refTag(L"2"), 20, 20);
        chain->fStory.mark(refTag(L"1"), 7, 14);
        // Each mark adds two markers.
        chain->fCapacities = {static_cast<std::int32_t>(first.size()) + 2, static_cast<std::int32_t>(second.size()) + 2,
                              static_cast<std::int32_t>(third.size())};
    }
    // Each call uses a fresh stream and writer, so the result holds one frame's dump only. With
    // links set, the output of a linked frame begins with a LINK line.
    std::string dump(std::size_t frame, bool links) {
        std::ostringstream out;
        dtpDumpDocumentHandler writer(out, links);
        text.item(*chain, frame)->dump(writer);
        return out.str();
    }
    // Binary mode keeps line ends as they are stored, which a byte-exact comparison needs. A file
    // that can't be opened yields an empty string, so the comparison fails instead of throwing.
    static std::string golden(const std::string& name) {
        std::ifstream file(testsupport::sourceDir() + "/tests/model/golden/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // A dump is a sequence of elements without a common root, which is not well-formed XML by
    // itself. The DUMP element supplies that root, and an exit code of 0 means xmllint could parse
    // the result.
    bool xmllintAccepts(const std::string& body) {
        const std::filesystem::path file = std::filesystem::path(fRoot) / "dump.xml";
        // The stream is a temporary that closes at the end of this statement, so the file is
        // completely written before xmllint opens it.
        std::ofstream(file) << "<DUMP>\n" << body << "</DUMP>\n";
        std::string error;
        return testsupport::runProcess({"xmllint", "--noout", file.string()}, fRoot + "/lint.log", 10000, error) == 0;
    }
    // Points to the chain that addChain returned; the fixture does not own it through this
    // pointer.
    fakes::FakeTextChain* chain = nullptr;
};

TEST_F(TextDumpTest, FramesOfAStory) {
    struct Case {
        std::size_t frame;
        bool links;
        const char* golden;
    };
    // The cases cover the start, middle and end of the story. The last frame also has the overset
    // text "more" behind it, and only the middle one asks for links.
    for (const Case& c : {Case{0, false, "text-dump-first.txt"}, Case{1, true, "text-dump-middle-link.txt"},
                          Case{2, false, "text-dump-last-overset.txt"}}) {
        SCOPED_TRACE(c.golden);
        const std::string body = dump(c.frame, c.links);
        EXPECT_EQ(body, golden(c.golden));
        EXPECT_TRUE(xmllintAccepts(body));
    }
    // The link line names the next frame.
    EXPECT_EQ(dump(1, true).rfind("<LINK NEXT=\"" + std::to_string(chain->fFrames[2]) + "\" />\n", 0), 0u);
}

// A tag written as text that a frame boundary cuts is dumped once, by the
// frame it starts in.
TEST_F(TextItemTest, TagTextAcrossFramesIsDumpedOnce) {
    // The tag text has 17 characters. A first frame of 5 holds "ab" and "<TO", and the remaining
    // 14 go to the second frame together with "cd".
    const std::wstring tag = L"<TOVAREF ID=\"1\"/>";
    fakes::FakeTextChain& chain = text.addChain(L"ab" + tag + L"cd", {5, 100});
    std::ostringstream first, second;
    dtpDumpDocumentHandler firstWriter(first), secondWriter(second);
    text.item(chain, 0)->dump(firstWriter);
    text.item(chain, 1)->dump(secondWriter);
    // Each frame writes just its own piece, so no character appears twice. The angle brackets of
    // the tag text are escaped and get a backslash in front, which marks them as text and not as a
    // real tag.
    EXPECT_EQ(first.str(), "<STATICTEXT>ab</STATICTEXT>\n<STATICTEXT>\\&lt;TO</STATICTEXT>\n");
    EXPECT_EQ(second.str(), "<STATICTEXT>VAREF ID=&quot;1&quot;/\\&gt;</STATICTEXT>\n<STATICTEXT>cd</STATICTEXT>\n");
}

TEST_F(TextItemTest, UsageDetailsListTagsAndText) {
    fakes::FakeTextChain& chain = text.addChain(L"a <TOVAREF ID=\"1\" A=\"a1\" O=\"o1\" OT=\"Product\" PV=\"v\"/> b", {500});
    const dtpUsageDetails usage = text.item(chain, 0)->getUsageDetails();
    // The placed value from PV stands where the tag was, so the content reads as the frame would
    // show it.
    EXPECT_EQ(usage.fContent, L"a v b");
    ASSERT_EQ(usage.fEntries.size(), 1u);
    EXPECT_EQ(usage.fEntries[0].fObjectRef, dtpTOVAObjectRef(L"o1", L"Product"));
    EXPECT_EQ(usage.fEntries[0].fAttribID.fID, L"a1");

    // Plain text still gives one empty record.
    fakes::FakeTextChain& plain = text.addChain(L"plain", {500});
    const dtpUsageDetails none = text.item(plain, 0)->getUsageDetails();
    EXPECT_EQ(none.fContent, L"plain");
    ASSERT_EQ(none.fEntries.size(), 1u);
    EXPECT_TRUE(none.fEntries[0].fObjectRef.isEmpty());
}

// Template conversion.
class TextConvertTest : public TextItemTest {
protected:
    // Keeps the order of the pairs. The order matters, because the first of several equal values
    // wins in the conversion.
    static dtpObjectDetail detail(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> values) {
        dtpObjectDetail object;
        for (const auto& [attribute, value] : values)
            object.fAttributeValues.push_back(dtpAttributeValue(dtpAttribID(attribute), value));
        return object;
    }
    // Converts the first frame of the chain. The three counters are passed on without a reset, so
    // a test that converts twice sees running totals.
    void convert(fakes::FakeTextChain& chain, const dtpObjectDetail& object) {
        text.item(chain, 0)->convertToTemplate(object, L"Fill", created, noContent, unmatched);
    }
    // Builds the expected tag through dtpPlaceData and dtpTextRef, with an empty object reference.
    // The tests thus don't depend on how a tag is spelled out.
    static std::wstring attributeTag(const wchar_t* attribute) {
        dtpPlaceData placeData;
        placeData.addAttribPlace(dtpTOVAObjectRef(), dtpAttribID(attribute), 1);
        // Selects the place added just above, the only one in the list.
        placeData.fCurrentItem = 0;
        return dtpTextRef(placeData, nullptr).getTagText();
    }
    // They start at zero for each test, since GoogleTest creates a new fixture object every time.
    std::int32_t created = 0, noContent = 0, unmatched = 0;
};

TEST_F(TextConvertTest, ValueBecomesTagAndRestCountsAsUnmatched) {
    fakes::FakeTextChain& chain = text.addChain(L"Size: 10 mm", {500});
    convert(chain, detail({{L"size", L"10 mm"}}));
    EXPECT_EQ(chain.fStory.fText, L"Size: " + attributeTag(L"size"));
    EXPECT_EQ(created, 1);
    // The rest is "Size: ", six characters, but the space is not counted, which leaves 5.
    EXPECT_EQ(unmatched, 5);
    EXPECT_EQ(noContent, 0);
    // A frame in which something was converted does not get the fill.
    EXPECT_EQ(text.fModel.fLog.count("item.setFillSwatch"), 0);
}

TEST_F(TextConvertTest, FirstOfEqualValuesClaimsEveryOccurrence) {
    fakes::FakeTextChain& chain = text.addChain(L"10 mm x 10 mm", {500});
    convert(chain, detail({{L"width", L"10 mm"}, {L"height", L"10 mm"}}));
    // Both occurrences become "width" because it comes first in the detail. "height" finds no text
    // left to claim.
    EXPECT_EQ(chain.fStory.fText, attributeTag(L"width") + L" x " + attributeTag(L"width"));
    EXPECT_EQ(created, 2);
    // Of the rest " x " only the letter counts.
    EXPECT_EQ(unmatched, 1);
}

TEST_F(TextConvertTest, FramesWithoutConversionAreFilled) {
    fakes::FakeTextChain& empty = text.addChain(L"", {500});
    // An empty story has nothing to match, so it counts as a frame without content and gets the
    // fill once.
    convert(empty, detail({{L"size", L"10 mm"}}));
    EXPECT_EQ(noContent, 1);
    EXPECT_EQ(created, 0);
    EXPECT_EQ(text.fModel.fLog.count("item.setFillSwatch"), 1);

    // A refused insert leaves the value as text.
    fakes::FakeTextChain& refused = text.addChain(L"10 mm", {500});
    // Makes the chain refuse inserted text that contains this string, so the match succeeds but
    // the tag cannot be placed.
    refused.fFailInsert = L"TOVAREF";
    convert(refused, detail({{L"size", L"10 mm"}}));
    EXPECT_EQ(refused.fStory.fText, L"10 mm");
    // The totals continue from the empty frame: created goes from 0 to 1 for the refused insert
    // too, and noContent from 1 to 2.
    EXPECT_EQ(created, 1);
    EXPECT_EQ(noContent, 2);
    EXPECT_EQ(logged("Failed to insert text"), 1);
}

TEST(TextSplitValueTest, PiecesAroundEachOccurrence) {
    using Parts = std::vector<std::wstring>;
    // The value itself is a piece of its own, and a match at the very end adds no empty piece
    // after it.
    EXPECT_EQ(Item::splitAroundValue(L"a 1 b 1", L"1"), (Parts{L"a ", L"1", L" b ", L"1"}));
    // Adjacent matches produce no empty piece between them.
    EXPECT_EQ(Item::splitAroundValue(L"11", L"1"), (Parts{L"1", L"1"}));
    // Without a match the list is empty and does not hold the whole text, so callers can tell the
    // two cases apart. An empty value counts as no match.
    EXPECT_EQ(Item::splitAroundValue(L"abc", L"x"), Parts{});
    EXPECT_EQ(Item::splitAroundValue(L"abc", L""), Parts{});
}

TEST_F(TextItemTest, NewFrameIsCreatedOnce) {
    dtpPageItemTextNew item(fakes::makeTextNewHelper(text.fModel));
    // The location can be set before the frame exists; there is no page item helper until create
    // has run.
    EXPECT_TRUE(item.setLocation(10, 20, 0.0));
    EXPECT_EQ(item.getPageItemHelper(), nullptr);
    EXPECT_TRUE(item.create());
    // A second call succeeds without doing the work again, as the single log entry proves.
    EXPECT_TRUE(item.create());
    EXPECT_EQ(text.fModel.fLog.count("textNew.create"), 1);
    EXPECT_NE(item.getPageItemHelper(), nullptr);
    EXPECT_NE(item.getPageItemTextHelper(), nullptr);
    EXPECT_EQ(item.getTypeName(), "TEXT");

    // Without a helper both calls return false instead of dereferencing a null pointer.
    dtpPageItemTextNew without(nullptr);
    EXPECT_FALSE(without.setLocation(0, 0, 0.0));
    EXPECT_FALSE(without.create());

    // Lets the creation step fail in the model. The item must then report false and stay without a
    // page item helper.
    text.fModel.fLog.fFail = {"textNew.create"};
    dtpPageItemTextNew failing(fakes::makeTextNewHelper(text.fModel));
    EXPECT_FALSE(failing.create());
    EXPECT_EQ(failing.getPageItemHelper(), nullptr);
}

}  // namespace
