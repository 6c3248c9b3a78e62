// Dialogs by resource, the front document's data, going to a page,
// templates saved as documents and the save check before a server save.
#include "tests/uicore/UICoreTestKit.h"

#include "host/Alerts.h"
#include "host/Commands.h"
#include "host/Documents.h"
#include "host/Files.h"
#include "host/Layout.h"
#include "host/ui/Drawing.h"
#include "host/ui/LayoutView.h"
#include "host/ui/Resources.h"
#include "host/ui/UIIDs.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"

namespace uicoretest {
namespace {

using host::InterfacePtr;

// Returns a borrowed pointer: the InterfacePtr that fetched it is gone on return, so the tests
// hand it straight to a call and do not keep it.
host::IActiveContext* context()
{
    InterfacePtr<host::IActiveContext> active(host::GetExecutionContextSession());
    return active.get();
}

// A dialog whose class cannot keep a flag.
const host::BossRegistration sNoFlagDialog(host::ClassID(0xb5540), "kTestNoFlagDialogBoss", host::kDialogBoss,
                                           {{host::kDialogBoolDataIID, host::ImplementationID(0xb55ff)}});
// Both registrations are namespace-scope objects of one source file, so they are constructed in
// the order written: the class is registered before the view that names it.
const host::ViewResourceRegistration sNoFlagView(kPlugIn, 9960,
                                                 {host::ClassID(0xb5540), host::WidgetID(0xb5541), {0, 0, 200, 100}});

class Utils : public UICoreTest {
protected:
    void SetUp() override
    {
        UICoreTest::SetUp();
        startSession();
    }
};

// Three calls, two records. No driver is queued for 4321, so the modal dialog is expected to have
// ended as Cancel when the call returns, while 2100 is still open. Dialog 9960 is asked to store
// the flag 1, which its class cannot hold, and must stop before a dialog is recorded.
TEST_F(Utils, AModelessDialogStaysOpenAModalOneHasClosedAndAFlagThatCannotBeStoredOpensNothing)
{
    inTOVAUIUtils::showDialog(2100, false);
    inTOVAUIUtils::showDialogWithDataAndFlag(4321, true, host::PMString("Title", host::PMString::kDontTranslateDuringCall),
                                             1);
    const auto& records = host::DialogLog::Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].outcome, "open");
    EXPECT_EQ(records[0].type, host::IDialog::kModeless);
    EXPECT_EQ(records[1].outcome, "Cancel");
    EXPECT_EQ(records[1].title, "Title");
    inTOVAUIUtils::showDialogWithDataAndFlag(9960, true, host::PMString("No flag", host::PMString::kDontTranslateDuringCall),
                                             1);
    EXPECT_EQ(records.size(), 2u);
    EXPECT_EQ(asserts("showDialogImpl", "boolData"), 1) << logged();
}

TEST_F(Utils, ServerModeOpensNoDialog)
{
    // SetUp has already started a desktop session, so it has to end before one in server mode can
    // take its place.
    host::Session::Stop();
    startSession(true);
    inTOVAUIUtils::showDialog(2100, true);
    EXPECT_TRUE(host::DialogLog::Records().empty());
    EXPECT_EQ(asserts("showDialogImpl", "dialogMgr"), 1);
}

TEST_F(Utils, DocumentDataComesFromTheActiveDocumentOrIsEmpty)
{
    EXPECT_TRUE(inTOVAUIUtils::getTOVADocDataHolder() == dtpTOVADocDataHolder());
    EXPECT_EQ(asserts("getTOVADocDataHolder", "document"), 1);
    host::IDataBase* db = openDocument();
    dtpTOVADocDataHolder data;
    data.fTemplateType = 3;
    data.fObject = dtpTOVAObjectRef(L"D-1", L"DTPDocument");
    // The setter takes no document, so the value is read back twice: from the database opened
    // above, and through the getter, which has to find the same document.
    inTOVAUIUtils::setTOVADocData(data);
    EXPECT_TRUE(documentData(db) == data);
    EXPECT_TRUE(inTOVAUIUtils::getTOVADocDataHolder() == data);
    // One undoable change.
    ASSERT_TRUE(host::CmdUtils::Undo(db));
    EXPECT_TRUE(documentData(db) == dtpTOVADocDataHolder());
}

// The spreads hold 1+2+2+2+1 = 8 pages. Numbered in Arabic from 1, the number 5 finds index 4 and
// 9 finds none. In lower Roman the fifth page is named v, so the number 5 matches no page although
// a fifth one exists.
TEST_F(Utils, GoingToAPageTakesTheFirstPageNamedByTheNumber)
{
    struct Case {
        host::NumberingStyle style;
        int32_t number;
        int expectedIndex;  // -1: the view stays where it is
    };
    const Case cases[] = {
        {host::NumberingStyle::kArabic, 5, 4},
        {host::NumberingStyle::kArabic, 1, 0},
        {host::NumberingStyle::kArabic, 9, -1},
        {host::NumberingStyle::kLowerRoman, 5, -1},
    };
    for (const Case& c : cases) {
        host::IDataBase* db = host::DocumentBuilder().Spreads({1, 2, 2, 2, 1}).Section(0, "", c.style, 1).Build();
        host::IControlView* view = host::LayoutViews::OpenWindow(db);
        InterfacePtr<host::ILayoutControlData> layout(view, host::kLayoutControlDataIID);
        const host::UID before = layout->GetPage();
        inTOVAUIUtils::scrollToPage(context(), c.number);
        InterfacePtr<host::IPageList> pages(host::LayoutUtils::GetDocument(db));
        const host::UID expected = c.expectedIndex < 0 ? before : pages->GetNthPageUID(c.expectedIndex);
        EXPECT_EQ(layout->GetPage(), expected) << c.number;
    }
}

// Template type 3 is refused with an alert before a file is asked for. A page template goes
// through two rounds: a cancelled chooser, which must change nothing, then a path, after which the
// document has type 3 and its object and parent IDs are empty.
TEST_F(Utils, OnlyATemplateIsSavedAsADocument)
{
    host::IDataBase* db = openDocument();
    dtpTOVADocDataHolder data;
    data.fTemplateType = 3;
    data.fObject = dtpTOVAObjectRef(L"D-1", L"DTPDocument");
    setDocumentData(db, data);
    inTOVAUIUtils::saveTemplateAsDocument(context());
    ASSERT_EQ(host::AlertLog::Records().size(), 1u);
    EXPECT_NE(host::AlertLog::Records()[0].text.find("DocumentNotATemplate"), std::string::npos);
    EXPECT_TRUE(host::ChooserQueue::Log().empty());

    data.fTemplateType = dtpTOVADocDataHolder::kPageTemplate;
    data.fParentObject = dtpTOVAObjectRef(L"PUB-1", L"Publication");
    setDocumentData(db, data);
    host::ChooserQueue::QueueCancel();
    inTOVAUIUtils::saveTemplateAsDocument(context());
    EXPECT_TRUE(documentData(db) == data);

    const std::string path = fRoot + "/page.indd";
    host::ChooserQueue::QueuePath(path);
    inTOVAUIUtils::saveTemplateAsDocument(context());
    ASSERT_EQ(host::ChooserQueue::Log().size(), 2u);
    EXPECT_EQ(host::ChooserQueue::Log()[1].defaultName, "document");
    EXPECT_EQ(host::ChooserQueue::Log()[1].extensions, std::vector<std::string>{"indd"});
    const dtpTOVADocDataHolder saved = documentData(db);
    EXPECT_EQ(saved.fTemplateType, 3);
    // Both IDs go but the object type stays, so the saved document no longer names D-1 or PUB-1.
    EXPECT_TRUE(saved.fObject.fObjectID.empty());
    EXPECT_TRUE(saved.fParentObject.fObjectID.empty());
    EXPECT_EQ(saved.fObject.fObjectType, L"DTPDocument");
    InterfacePtr<host::IDocument> document(host::LayoutUtils::GetDocument(db));
    EXPECT_EQ(document->GetFile().GetPath(), path);
}

// A document without a file is refused whatever the setting. One with a file passes if it is
// unchanged, or if it is changed and the setting lets the check save it first.
TEST_F(Utils, OnlyADocumentSavedAsItIsMayGoToTheServer)
{
    struct Case {
        const char* name;
        bool saved;
        bool changed;
        bool saveFirst;  // "ASBDB"
        bool expected;
    };
    const Case cases[] = {
        {"never saved", false, true, true, false},
        {"never saved, no autosave", false, true, false, false},
        {"saved and changed, autosave", true, true, true, true},
        {"saved and changed, no autosave", true, true, false, false},
        {"saved as it is", true, false, false, true},
    };
    int file = 0;
    for (const Case& c : cases) {
        fPlatform.fAlerts.clear();
        appData().fAutoSaveBeforeServerSave = c.saveFirst;
        host::IDataBase* db = openDocument();
        InterfacePtr<host::IDocument> document(host::LayoutUtils::GetDocument(db));
        // The counter grows only for cases that save, giving doc1, doc2 and doc3 to the last
        // three.
        if (c.saved)
            ASSERT_EQ(host::DocUtils::SaveDocumentAs(host::LayoutUtils::GetDocument(db),
                                                     host::IDFile(fRoot + "/doc" + std::to_string(++file) + ".qdoc")),
                      host::kSuccess);
        if (c.changed)
            host::AddFrame(db, 0, {10, 10, 50, 50});
        EXPECT_EQ(inTOVAUIUtils::checkForUnSavedDocument(document.get()), c.expected) << c.name;
        EXPECT_EQ(fPlatform.fAlerts.size(), c.expected ? 0u : 1u) << c.name;
        if (!c.expected && !fPlatform.fAlerts.empty()) {
            EXPECT_NE(fPlatform.fAlerts[0].fText.find(L"Save2DiskB4DB"), std::wstring::npos) << c.name;
        }
        // Passing means unmodified on return: in the autosave case the check itself must have
        // saved the added frame.
        if (c.expected) {
            EXPECT_FALSE(document->IsModified()) << c.name;
        }
    }
}

// The first save runs without a fault, so that the document has a file and the later failure comes
// from the save command, not from a missing path.
TEST_F(Utils, AFailedSaveIsReported)
{
    host::IDataBase* db = openDocument();
    InterfacePtr<host::IDocument> document(host::LayoutUtils::GetDocument(db));
    ASSERT_EQ(host::DocUtils::SaveDocumentAs(host::LayoutUtils::GetDocument(db), host::IDFile(fRoot + "/d.qdoc")),
              host::kSuccess);
    host::AddFrame(db, 0, {10, 10, 50, 50});
    host::ScopedFault failing("SaveDocument");
    EXPECT_FALSE(inTOVAUIUtils::saveDocument(document.get()));
    ASSERT_EQ(fPlatform.fAlerts.size(), 1u);
    EXPECT_NE(fPlatform.fAlerts[0].fText.find(L"Process Command failed"), std::wstring::npos);
    // The error code has to be cleared once the alert is shown; left set, it would carry the
    // failure over to later commands.
    EXPECT_EQ(host::ErrorUtils::PMGetGlobalErrorCode(), host::kSuccess);
}

TEST_F(Utils, TheProductTestReadsTheLocale)
{
    // The upper byte decides: 0x0101 and 0x0201 differ in it alone and give different answers,
    // while 0x0100 and 0x0101 differ only in the lower byte and agree.
    const std::pair<int32_t, bool> cases[] = {{0x0100, false}, {0x0101, false}, {0x0201, true}, {0xFF00, true}};
    for (const auto& [locale, inCopy] : cases) {
        host::MLocaleSetting::SetLocale(locale);
        EXPECT_EQ(inTOVAUIUtils::isInCopyProduct(), inCopy) << std::hex << locale;
    }
}

}  // namespace
}  // namespace uicoretest
