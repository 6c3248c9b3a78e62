// The one write path: plain inserts, the placeholder import of tagged text,
// paragraph styles made on the way, and failures that leave the document
// as it was.
#include "TextHelperTestSupport.h"

#include "host/Alerts.h"
#include "logic/core/Observer.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/model/events/dtpTOVALogicEvent.h"

#include <functional>
#include <gtest/gtest.h>

namespace texthelpertest {
namespace {

// Runs a callback when a paragraph style is about to be made.
class BeforeStyleCreation : public Observer {
public:
    explicit BeforeStyleCreation(std::function<void(const std::wstring&)> onEvent) : fOnEvent(std::move(onEvent)) {
        observe(&dtpTOVALogicEvent::instance());
    }
    void update(Subject*) override {
        const dtpTOVALogicEvent& event = dtpTOVALogicEvent::instance();
        if (event.fEventKind == dtpTOVALogicEvent::kBeforeParagraphStyleCreation) {
            ++fCalls;
            fOnEvent(event.fParagraphStyleName);
        }
    }
    int fCalls = 0;

private:
    std::function<void(const std::wstring&)> fOnEvent;
};

class TaggedImportTest : public TextHelperTest {};

TEST_F(TaggedImportTest, PlainTextIsOneInsertCountedInStoryUnits)
{
    setText(u"XY");
    std::size_t inserted = 0;
    ASSERT_TRUE(base().textImportSequence(1, L"a < b\\<c\r\nd\U0001F600", false, inserted));
    EXPECT_EQ(text(), u"Xa < b<c\rd\U0001F600Y\r");
    EXPECT_EQ(inserted, 11u);  // the character beyond U+FFFF is two story units

    // The marked range of an insert ends after that character, not inside it.
    dtpXMLElement element(L"TOVAREF");
    element.setAttribute(L"O", L"17");
    ASSERT_TRUE(base().insertTaggedText(L"a\U0001F600b", element, 0));
    EXPECT_EQ(text().substr(0, 6), u"\uFEFFa\U0001F600b\uFEFF");

    const std::string before = dump();
    ASSERT_TRUE(base().insertText(L"", 2, false));  // empty: nothing written
    EXPECT_EQ(dump(), before);
}

TEST_F(TaggedImportTest, TaggedImportIntoTheMiddleOfAParagraph)
{
    setText(u"Hello world");
    ASSERT_FALSE(paraStyle("Head").IsValid());
    std::size_t inserted = 0;
    ASSERT_TRUE(base().textImportSequence(6, L"<pstyle:Head>Title\rBody", false, inserted));
    EXPECT_EQ(text(), u"Hello Title\rBodyworld\r");  // no placeholder left
    EXPECT_EQ(inserted, 10u);
    // The text goes on the paragraph it was put into; the style was made.
    EXPECT_TRUE(paraStyle("Head").IsValid());
    // The first paragraph joins the one it was put into and keeps its style;
    // the last part joins the text after it as the first part of that paragraph.
    EXPECT_EQ(styleNameAt(0), "[Basic Paragraph]");
    EXPECT_EQ(styleNameAt(12), "Head");
    EXPECT_EQ(host::TextUtils::AllStories(fDB).size(), 1u);  // the imported story is gone
    EXPECT_EQ(exportPrefs(), std::make_pair(0, 0));           // the settings are back

    // At a paragraph start the paragraphs take the text's styles.
    setText(u"old\rnext");
    ASSERT_EQ(host::TextCmds::ApplyStyle(fStory, 0, 8, host::StyleKind::kParagraph, paraStyle("[Basic Paragraph]")),
              host::kSuccess);
    ASSERT_TRUE(base().textImportSequence(4, L"<pstyle:Head>New\r<pstyle:Sub>Line\r", false, inserted));
    EXPECT_EQ(text(), u"old\rNew\rLine\rnext\r");
    EXPECT_EQ(styleNameAt(0), "[Basic Paragraph]");
    EXPECT_EQ(styleNameAt(4), "Head");
    EXPECT_EQ(styleNameAt(8), "Sub");
    EXPECT_EQ(styleNameAt(13), "[Basic Paragraph]");
}

TEST_F(TaggedImportTest, AHandlerMayMakeTheMissingStyle)
{
    setText(u"ab");
    BeforeStyleCreation handler([&](const std::wstring& name) {
        host::TextCmds::CreateStyle(fDB, host::StyleKind::kParagraph, host::PMString(host::WideString(name)),
                                    {{host::kTextAttrPointSize, host::AttrValue::Number(20)}});
    });
    ASSERT_TRUE(base().insertText(L"<pstyle:Big>x\r", 1, false));
    EXPECT_EQ(handler.fCalls, 1);
    host::InterfacePtr<host::IStyleInfo> big(fDB, paraStyle("Big"));
    ASSERT_TRUE(big);
    EXPECT_EQ(big->GetAttributes().at(host::kTextAttrPointSize).number, 20);  // the handler's, not a new one
    EXPECT_EQ(text(), u"ax\rb\r");
}

TEST_F(TaggedImportTest, AFaultAtAnyStageLeavesTheDocumentAsItWas)
{
    const char* faults[] = {"kinTOVASetTTExportPrefsCmdBoss", "kinTOVATextImportCmdBoss:Do",
                            "kPasteTextCmdBoss:Do", "kDeleteStoryCmdBoss:Do", "IinTOVATextImportData"};
    setText(u"Hello world");
    const std::string before = dump();
    for (const char* fault : faults) {
        host::ScopedFault injected(fault);
        EXPECT_FALSE(base().insertText(L"<pstyle:Head>Title\rBody", 6, false)) << fault;
        EXPECT_EQ(dump(), before) << fault;
    }
}

TEST_F(TaggedImportTest, AMissingRestoreCommandFailsTheImport)
{
    setText(u"Hello world");
    const std::string before = dump();
    // Once the import has set the settings, the command class goes missing.
    std::unique_ptr<host::ScopedFault> fault;
    BeforeStyleCreation handler(
        [&](const std::wstring&) { fault = std::make_unique<host::ScopedFault>("kinTOVASetTTExportPrefsCmdBoss"); });
    EXPECT_FALSE(base().insertText(L"<pstyle:Head>Title", 6, false));
    fault.reset();
    EXPECT_EQ(dump(), before);
}

// A handler that runs long work while the import makes a style: its bar is
// hidden for the import, and bars are shown again once the import is over,
// also after a failed one.
TEST_F(TaggedImportTest, TheHostsProgressBarsAreHiddenDuringATaggedImport)
{
    setText(u"Hello world");
    host::ProgressLog::Clear();
    const host::PMString title("Styles", host::PMString::kDontTranslateDuringCall);
    BeforeStyleCreation handler([&](const std::wstring&) { host::RangeProgressBar during(title, 0, 10); });
    ASSERT_TRUE(base().insertText(L"<pstyle:Head>Title\r", 6, false));
    EXPECT_EQ(handler.fCalls, 1);
    EXPECT_EQ(host::ProgressBarSuppression::Depth(), 0);
    {
        host::RangeProgressBar after(title, 0, 10);
    }
    {
        host::ScopedFault injected("kPasteTextCmdBoss:Do");
        EXPECT_FALSE(base().insertText(L"<pstyle:Sub>Line", 0, false));
    }
    EXPECT_EQ(host::ProgressBarSuppression::Depth(), 0);
    ASSERT_EQ(host::ProgressLog::Records().size(), 3u);
    EXPECT_FALSE(host::ProgressLog::Records()[0].shown);
    EXPECT_TRUE(host::ProgressLog::Records()[1].shown);
    EXPECT_FALSE(host::ProgressLog::Records()[2].shown);
}

TEST_F(TaggedImportTest, WithoutThePlaceholderInTheHeaderNothingIsImported)
{
    setText(u"Hello world");
    const std::string before = dump();
    host::ScopedFault noExport("IExportProvider");
    EXPECT_FALSE(base().insertText(L"a<cs:9>b<cs:>", 6, false));  // the marker is missing
    EXPECT_EQ(dump(), before);
    EXPECT_FALSE(base().insertText(L"<pstyle:Head>Title", 6, false));
    EXPECT_EQ(dump(), before);
}

TEST_F(TaggedImportTest, LeaveTaggedTextSetKeepsTheExportSettings)
{
    dtpLogAccess::reset();
    startLog(rule("logic", "error"), config("leaveTaggedTextSet", "yes"));
    setText(u"ab");
    ASSERT_TRUE(base().insertText(L"<pstyle:Head>x", 1, false));
    EXPECT_EQ(exportPrefs(), std::make_pair(1, 1));
}

TEST_F(TaggedImportTest, AnEmptyBodyLeavesTheStoryAsItWas)
{
    setText(u"ab");
    const std::string before = dump();
    std::size_t inserted = 7;
    ASSERT_TRUE(base().textImportSequence(1, L"<pstyle:Head>", false, inserted));
    EXPECT_EQ(inserted, 0u);
    EXPECT_EQ(dump(), before);
}

TEST_F(TaggedImportTest, ReplacementsKeepTheOldTextWhenTheInsertFails)
{
    setText(u"old text");
    const std::string before = dump();
    {
        host::ScopedFault fault("kPasteTextCmdBoss:Do");
        EXPECT_FALSE(base().replaceResolvedAttrib(L"<pstyle:Head>new", 0, 3));
        EXPECT_EQ(dump(), before);
    }
    ASSERT_TRUE(base().replaceResolvedAttrib(L"new", 0, 3));
    EXPECT_EQ(text(), u"new text\r");

    // Insert first, then delete: the new text takes the formatting at start.
    ASSERT_TRUE(base().replaceTextInsertFirst(L"a<0x20AC>", 4, 8));
    EXPECT_EQ(text(), u"new a\u20AC\r");
    EXPECT_FALSE(base().replaceTextInsertFirst(L"x", 50, 51));
    ASSERT_TRUE(base().replaceTextInsertFirst(L"", 0, 4));  // an empty text only deletes
    EXPECT_EQ(text(), u"a\u20AC\r");
    // The model's replace is the same operation.
    ASSERT_TRUE(fHelper->replaceTaggedText(L"z", 0, 1));
    EXPECT_EQ(text(), u"z\u20AC\r");
}

}  // namespace
}  // namespace texthelpertest
