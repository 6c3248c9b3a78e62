// Host strings and the stream form of persistent records.
#include "AdapterFixture.h"

#include "host/Builder.h"
#include "host/Database.h"
#include "host/Documents.h"
#include "host/Layout.h"
#include "host/Stream.h"
#include "host/Strings.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/indesign/data/IinTOVAPageItemData.h"
#include "logic/indesign/data/inTOVASetDataCmds.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"

#include <gtest/gtest.h>

namespace {

// One character above U+FFFF, so one wchar_t here but two UTF-16 units in a host string: 0x1F600 -
// 0x10000 = 0xF600, whose upper ten bits give 0xD83D and lower ten 0xDE00.
const std::wstring kGrin = L"a\U0001F600b";

// Writes the text to one memory stream and reads it from a second one built on the first one's
// bytes. The same readWriteWString call does both, its direction set by the stream.
std::wstring streamedBack(const std::wstring& text)
{
    host::MemoryStream out;
    // The call takes its text by reference and may change it while writing, so it works on a copy
    // and the comparison below is with that copy, not with the caller's text.
    std::wstring written = text;
    readWriteWString(out, written);
    host::MemoryStream in(out.TakeBytes());
    std::wstring read;
    readWriteWString(in, read);
    EXPECT_TRUE(in.AtEnd());  // one host string, nothing around it
    EXPECT_EQ(written, read);
    return read;
}

}  // namespace

TEST(AdapterStrings, CharactersAboveTheBasicPlaneStayOneCharacter)
{
    host::WideString wide = WStringToWideString(kGrin);
    // Counts units, not characters: a, 0xD83D, 0xDE00, b.
    EXPECT_EQ(wide.NumUTF16TextChars(), 4);  // the pair
    EXPECT_EQ(WideStringToWString(wide), kGrin);
    EXPECT_EQ(PMStringToWString(host::PMString(wide)), kGrin);
    EXPECT_EQ(PMStringToWString(WStringToPMString(kGrin)), kGrin);
    EXPECT_EQ(streamedBack(kGrin), kGrin);
    // Markup passes as plain text: the quotes and the &amp; entity are neither escaped again nor
    // decoded.
    EXPECT_EQ(streamedBack(L"TOVAPAGEDATA O=\"1\" RV=\"x&amp;y\""), L"TOVAPAGEDATA O=\"1\" RV=\"x&amp;y\"");
    EXPECT_EQ(streamedBack(L""), L"");
}

TEST(AdapterStrings, LoneSurrogateUnitsAndZeroUnits)
{
    host::WideString lone(std::u16string(u"x\xD83Dy"));
    // A high unit with no low unit after it comes out of a host string as it stands. The
    // replacement by U+FFFD seen in the stream tests belongs to the other direction, from wstring
    // to host string.
    EXPECT_EQ(WideStringToWString(lone), std::wstring(L"x") + wchar_t(0xD83D) + L"y");

    // The length 5 is needed, as a bare literal would end at its zero unit.
    host::PMString cut(host::WideString(std::u16string(u"ab\0cd", 5)));
    // The conversion from a PMString stops at the first zero unit, while the wide string inside
    // still holds all five.
    EXPECT_EQ(PMStringToWString(cut), L"ab");
    EXPECT_EQ(WideStringToWString(cut.GetWideString()).size(), 5u);
}

// Written out, a text comes back as the stream holds it: a value that is no
// character becomes U+FFFD in the caller's text too, so that what is kept
// matches what a later read gives; other text is left as it was.
TEST(AdapterStrings, AWrittenTextIsTheTextTheStreamHolds)
{
    const struct {
        std::wstring text;
        std::wstring held;
    } cases[] = {{L"plain \u00e9\u4e2d", L"plain \u00e9\u4e2d"},
                 {L"a\U0001F600b", L"a\U0001F600b"},
                 {std::wstring(L"x") + wchar_t(0xD800) + L"y", L"x\uFFFDy"},
                 {std::wstring(L"x") + wchar_t(0x110000) + L"y", L"x\uFFFDy"},
                 {L"", L""}};
    for (const auto& c : cases) {
        std::wstring written = c.text;
        // Leaves the local text alone, since the helper writes a copy; the second write below is
        // what shows the caller's own text being changed.
        EXPECT_EQ(streamedBack(written), c.held);
        host::MemoryStream out;
        readWriteWString(out, written);
        EXPECT_EQ(written, c.held);
    }
}

// Written, a text's bytes are the host's own writing of it, whatever the
// text before it was (a long one, a shorter one, one the host rewrites);
// read, the host's bytes give the text the host's string holds.
TEST(AdapterStrings, WrittenAndReadBytesAreTheHostsOwn)
{
    // The order matters if state is kept between calls: the long text is followed by short ones,
    // and rewritten texts by plain ones. 70000 is more than 16 bits can count, and 0x7fff and
    // 0x8000 lie on either side of the 16-bit sign bit.
    const std::wstring cases[] = {L"",
                                  L"<TOVAPAGEDATA O=\"1\" />",
                                  std::wstring(70000, L'x'),
                                  L"\u7fff\u8000\ud7ff edge",
                                  std::wstring(L"x") + wchar_t(0xD800) + L"y",
                                  L"short",
                                  kGrin,
                                  std::wstring(L"neg") + static_cast<wchar_t>(-1),
                                  L"plain after the others"};
    for (const std::wstring& text : cases) {
        SCOPED_TRACE(text.size());
        host::MemoryStream expected;
        WStringToWideString(text).ReadWrite(expected);
        host::MemoryStream out;
        std::wstring written = text;
        readWriteWString(out, written);
        // Kept in a variable because the bytes serve twice, as the expected output and as the
        // input of the read.
        const std::vector<std::uint8_t> bytes = expected.TakeBytes();
        EXPECT_EQ(out.TakeBytes(), bytes);

        host::MemoryStream in(bytes);
        // Starts non-empty so that a read which appends, or which leaves the target alone for an
        // empty text, is caught.
        std::wstring read = L"left over from the text read before this one";
        readWriteWString(in, read);
        EXPECT_TRUE(in.IsGood());
        EXPECT_TRUE(in.AtEnd());
        // Expected is the text after a trip through the host string, not the original: x, 0xD800,
        // y reads back as x, U+FFFD, y.
        EXPECT_EQ(read, WideStringToWString(WStringToWideString(text)));
    }
}

// Into a kept buffer, longer or shorter than the text: the host's own reading.
TEST(AdapterStrings, IntoAKeptBufferAsTheHostReadsIt)
{
    // Halves stand alone, at either end and in reversed order. In the case of two high units and a
    // low one, the pair begins at the second unit.
    const std::u16string cases[] = {u"",
                                    u"plain",
                                    u"a\xD83D\xDE00" u"b",  // split: \xDE00b would be one escape
                                    u"\xD83D",
                                    u"\xDE00x",
                                    u"x\xDE00\xD83D",
                                    u"end\xD83D\xDE00",
                                    u"\xD83D\xD83D\xDE00",
                                    std::u16string(u"a\0b", 3),
                                    std::u16string(300, u'\xE9')};
    // Shared by all the cases, so each result lands on the one before: 38 characters shrink to
    // none, then grow to 5, and at the end to 300.
    std::wstring buffer = L"left over from a longer text than most";
    for (const std::u16string& units : cases) {
        SCOPED_TRACE(testing::PrintToString(units.size()));
        const host::WideString text(units);
        WideStringToWString(text, buffer);
        EXPECT_EQ(buffer, text.ToWString());
        EXPECT_EQ(WideStringToWString(text), text.ToWString());
    }
}

TEST(AdapterStrings, EmptyTextsAndNarrowText)
{
    EXPECT_TRUE(WStringToPMString(L"").empty());
    EXPECT_EQ(PMStringToWString(host::PMString()), L"");
    // The narrow bytes are UTF-8: C3 BC is U+00FC and C3 9F is U+00DF.
    host::PMString narrow = StringToPMString("gr\xC3\xBC\xC3\x9F 100%");
    EXPECT_FALSE(narrow.IsTranslatable());
    EXPECT_EQ(PMStringToWString(narrow), L"gr\u00FC\u00DF 100%");
    EXPECT_EQ(PMStringToString(narrow), "gr\xC3\xBC\xC3\x9F 100%");
    EXPECT_FALSE(WStringToPMString(L"k").IsTranslatable());
}

TEST(AdapterStrings, TranslationGoesThroughTheStringTables)
{
    host::StringTables::Add("0xa7a00kTOVATableStructErrKey", "Table structure is wrong");
    // The second argument asks for the lookup; with false the key itself comes back.
    EXPECT_EQ(PMStringToWString(host::PMString("0xa7a00kTOVATableStructErrKey"), true), L"Table structure is wrong");
    EXPECT_EQ(PMStringToWString(host::PMString("0xa7a00kTOVATableStructErrKey"), false),
              L"0xa7a00kTOVATableStructErrKey");
    // The tables are shared by the whole process, so the key must not stay for later tests.
    host::StringTables::Clear();
}

using AdapterStoredText = AdapterTest;

TEST_F(AdapterStoredText, PageItemDataKeepsItsCharactersAcrossSaveAndReopen)
{
    host::IDataBase* db = host::DocumentBuilder().Spreads({1}).Build();
    host::UID frame = host::AddFrame(db, 0, {10, 10, 110, 60});
    dtpTOVAPageItemDataHolder record;
    record.fObject = dtpTOVAObjectRef(L"P1", L"Product");
    record.fRefValue = kGrin;

    host::InterfacePtr<host::ICommand> command(
        host::CmdUtils::CreateCommand(inTOVASetDataCmds::kSetPageItemDataCmdBoss));
    ASSERT_TRUE(command);
    // The command carries the record on its own data interface and the target frame in its item
    // list; both must be set before it is processed.
    host::InterfacePtr<IinTOVAPageItemData>(command)->setHolder(record);
    command->SetItemList(host::UIDList(db, {frame}));
    ASSERT_EQ(host::CmdUtils::ProcessCommand(command.get()), host::kSuccess);

    const std::string path = fRoot + "/grin.qdoc";
    ASSERT_EQ(host::DocUtils::SaveDocumentAs(host::LayoutUtils::GetDocument(db), host::IDFile(path)), host::kSuccess);
    // Closing makes the record below come from the saved file rather than from memory. db is not
    // used after this.
    ASSERT_EQ(host::DocUtils::CloseDocument(host::LayoutUtils::GetDocument(db)), host::kSuccess);

    host::UIDRef reopened;
    ASSERT_EQ(host::DocUtils::OpenDocument(host::OpenFileSpec{host::IDFile(path)}, &reopened), host::kSuccess);
    // The frame's UID still names it in the reopened document, but the database must be the new
    // one.
    host::InterfacePtr<IinTOVAPageItemData> stored(reopened.GetDataBase(), frame);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->getHolder().fRefValue, kGrin);
    EXPECT_EQ(stored->getHolder(), record);
    EXPECT_FALSE(reopened.GetDataBase()->IsModified());  // read back in this build's form
}

// Our conversion into host units against the host appending each character.
TEST(AdapterStrings, ToHostUnitsAsTheHostAppendsCharacters)
{
    // Besides lone halves and values past 0x10FFFF, this holds the neighbours of the surrogate
    // range, 0xD7FF and 0xE000. A one-character wstring starts some cases because adding two
    // wchar_t values would add numbers.
    const std::wstring cases[] = {L"",
                                  L"plain",
                                  kGrin,
                                  L"\U0001F600\U0010FFFF",
                                  std::wstring(1, wchar_t(0xD83D)) + L"x" + wchar_t(0xDE00),
                                  std::wstring(1, wchar_t(0x110000)) + wchar_t(-1) + L"y",
                                  std::wstring(L"a\0b", 3) + wchar_t(0xFFFF) + wchar_t(0xE000) + wchar_t(0xD7FF),
                                  std::wstring(300, L'\xE9') + L"\U0001F600"};
    for (const std::wstring& text : cases) {
        SCOPED_TRACE(testing::PrintToString(text.size()));
        const host::WideString ours = WStringToWideString(text);
        EXPECT_EQ(ours.Units(), host::WideString(std::wstring_view(text)).Units());
        // The reported count must agree with the units stored: the last case has 301 characters
        // but 302 units.
        EXPECT_EQ(ours.NumUTF16TextChars(), static_cast<int>(ours.Units().size()));
    }
}
