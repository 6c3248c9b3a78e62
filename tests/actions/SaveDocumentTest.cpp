// Saving stand-in documents to the TOVA test server: new and existing
// objects, attaching and detaching by name, revision checks, failed writes,
// unsaved changes and the visible layers afterwards.
#include "SaveTestSupport.h"

#include "logic/actions/dtpSaveDocToDBHandler.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/server/dtpObjectRetrievalRecords.h"

#include <cstring>
#include <filesystem>

namespace actionstest {
namespace {

// Documents are saved through a fresh handler each time, and the outcome is judged from four
// sides: the returned result and message, the data stored in the host document, the alerts and
// questions raised, and the requests the test server counted. Several tests depend on the server's
// state, since new objects are numbered and each write raises the revision. The cases cover what
// is created, attached or refused, and what a failed save must leave as it was.
class SaveDocument : public ActionsTest {
protected:
    bool save(dtpDocument& document, std::int32_t choice, const dtpTOVAObjectRef& parent, std::int32_t checkMode = 0,
              bool adopt = false, std::wstring* message = nullptr)
    {
        dtpSaveDocToDBHandler handler(document, choice, parent, kEnglish, adopt, checkMode, false);
        return handler.performSave(L"", {}, message);
    }
    // The document data as another helper reads it from the host.
    static dtpTOVADocDataHolder stored(host::IDataBase* db)
    {
        return inTOVADocumentHelper(host::LayoutUtils::GetDocument(db)).getTOVADocData();
    }
    // Changes only the object, parent and version in a copy of the document data and writes it
    // back, so the other fields keep their values. This makes the document look already saved
    // without sending anything.
    static void link(dtpDocument& document, const std::wstring& objectID, const std::wstring& version = L"")
    {
        dtpTOVADocDataHolder data = document.getTOVADocData();
        data.fObject = dtpTOVAObjectRef(objectID, L"DTPDocument");
        data.fParentObject = kToolsSection;
        data.fVersion = version;
        document.setTOVADocData(data);
    }
    static bool modified(host::IDataBase* db) { return db->IsModified(); }
    std::filesystem::file_time_type fileTime(const std::string& name) const
    {
        return std::filesystem::last_write_time(fRoot + "/" + name);
    }
    int writes() const { return count("objw:documentWrite"); }
};

TEST_F(SaveDocument, ChoiceZeroAndAMissingParentSendNothing)
{
    host::IDataBase* db = newDocument("Brochure.indd");
    std::unique_ptr<dtpDocument> document = documentOf(db);
    std::wstring message = L"untouched";
    // Choice 0 succeeds before the empty parent matters and leaves the message alone. The same
    // empty parent with choice 3 is an error.
    EXPECT_TRUE(save(*document, 0, dtpTOVAObjectRef(), 0, false, &message));
    EXPECT_EQ(message, L"untouched");
    EXPECT_FALSE(save(*document, 3, dtpTOVAObjectRef(), 0, false, &message));
    EXPECT_EQ(alertsWith(L"add called without a parent object"), 1);
    // Counts cannot be negative, so a sum of zero proves that none of the three requests was sent.
    EXPECT_EQ(count("objw:preDocumentWrite") + writes() + count("documentupload"), 0);
    EXPECT_TRUE(stored(db).fObject.isEmpty());
}

TEST_F(SaveDocument, AFirstSaveCreatesTheObjectAndAnIdenticalSecondSaveRewritesNothing)
{
    host::IDataBase* db = newDocument("Brochure.indd");
    std::unique_ptr<dtpDocument> document = documentOf(db);
    std::wstring message;
    ASSERT_TRUE(save(*document, 3, kToolsSection, 0, false, &message));
    EXPECT_EQ(message, L"OK");
    const dtpTOVADocDataHolder first = stored(db);
    EXPECT_EQ(first.fObject, dtpTOVAObjectRef(L"DOC-1", L"DTPDocument"));
    EXPECT_EQ(first.fParentObject, kToolsSection);
    EXPECT_EQ(first.fTemplateType, 3);
    EXPECT_EQ(first.fContextID.fID, L"CTX-EN");
    // The stored data reached the file before it was read and sent.
    EXPECT_EQ(sHttp->upload(1), read(fRoot + "/Brochure.indd"));

    // Previews and layers leave their marks; a clean document is not saved again.
    ASSERT_EQ(host::DocUtils::SaveDocument(host::LayoutUtils::GetDocument(db)), host::kSuccess);
    const auto savedAt = fileTime("Brochure.indd");
    ASSERT_TRUE(save(*document, 3, kToolsSection));
    EXPECT_EQ(stored(db).toString(), first.toString());
    EXPECT_EQ(fileTime("Brochure.indd"), savedAt);
    // Only the file is spared: the second save still writes to the server. The revision is one
    // above the number of writes, so two writes give 3.
    EXPECT_EQ(writes(), 2);
    EXPECT_NE(written().find("\"revision\": 3"), std::string::npos) << written();
}

TEST_F(SaveDocument, UnsavedChangesAreSavedBeforeTheFileIsSent)
{
    host::IDataBase* db = newDocument("Brochure.indd");
    std::unique_ptr<dtpDocument> document = documentOf(db);
    ASSERT_TRUE(save(*document, 3, kToolsSection));
    host::AddFrame(db, 0, {10, 10, 60, 60});
    // Makes sure the added frame really counts as an unsaved change; otherwise the check after the
    // save would prove nothing.
    ASSERT_TRUE(modified(db));
    ASSERT_TRUE(save(*document, 3, kToolsSection));
    EXPECT_FALSE(modified(db));
    EXPECT_EQ(sHttp->upload(2), read(fRoot + "/Brochure.indd"));
    // Rules out that the file from the first save was sent again.
    EXPECT_NE(sHttp->upload(2), sHttp->upload(1));
}

// Attaching to an object of the same name, keeping or detaching a linked one.
TEST_F(SaveDocument, TheNameDecidesWhichObjectIsWritten)
{
    struct Case {
        const char* file;
        bool linked;  // to DOC-TOOLS ("Tools document")
        bool adopt;
        const wchar_t* object;
        const char* sentName;
    };
    // Without adopt, a matching file name or an existing link leads to DOC-TOOLS, and a linked
    // document is sent under the object's name, not its file's. With adopt, both are passed over:
    // a new object, DOC-1, is made under the file name.
    const Case cases[] = {
        {"Tools document.indd", false, false, L"DOC-TOOLS", "<name>Tools document.indd</name>"},
        {"Tools document.indd", false, true, L"DOC-1", "<name>Tools document.indd</name>"},
        {"Other.indd", true, false, L"DOC-TOOLS", "<name>Tools document.indd</name>"},
        {"Other.indd", true, true, L"DOC-1", "<name>Other.indd</name>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.linked ? " linked" : "") + (c.adopt ? " adopt" : ""));
        // New objects are numbered by the server, so each case needs a reset to get DOC-1 again.
        // The retrieval caches are cleared with it, as they could still hold objects from the case
        // before.
        ASSERT_TRUE(sHttp->reset());
        dtpObjectRetrievalInterface::instance().clearCaches(false);
        host::IDataBase* db = newDocument(c.file);
        std::unique_ptr<dtpDocument> document = documentOf(db);
        if (c.linked)
            link(*document, L"DOC-TOOLS");
        ASSERT_TRUE(save(*document, 3, kToolsSection, 0, c.adopt));
        EXPECT_EQ(stored(db).fObject.fObjectID, c.object);
        EXPECT_NE(sHttp->lastRequest("objw:preDocumentWrite").body.find(c.sentName), std::string::npos);
    }
}

TEST_F(SaveDocument, ARevisionMismatchBlocksOrAsks)
{
    host::IDataBase* db = newDocument("Tools document.indd");
    std::unique_ptr<dtpDocument> document = documentOf(db);
    link(*document, L"DOC-TOOLS", L"3");
    // Three writes take the server to revision 4.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(save(*document, 5, kToolsSection));
    const int before = writes();

    std::wstring message;
    // Mode 2 refuses without asking. Searching backwards from position 0 tests the start of the
    // text: the message begins with OK although the save failed, so a caller has to go by the
    // returned result.
    EXPECT_FALSE(save(*document, 5, kToolsSection, 2, false, &message));
    EXPECT_EQ(message.rfind(L"OK", 0), 0u) << message;
    EXPECT_NE(message.find(L"Document version mismatch - save blocked 3 != 4"), std::wstring::npos) << message;

    // Mode 1 leaves the decision to the user, and a no ends the save.
    fAsking.fAnswers = {false};
    EXPECT_FALSE(save(*document, 5, kToolsSection, 1, false, &message));
    EXPECT_EQ(message, L"Error, nothing logged?");
    // One question after both attempts also shows that the blocked save in mode 2 asked nothing.
    ASSERT_EQ(fAsking.fQuestions.size(), 1u);
    EXPECT_NE(fAsking.fQuestions[0].find(L"\n3 != 4"), std::wstring::npos);
    EXPECT_EQ(writes(), before);

    fAsking.fAnswers = {true};
    EXPECT_TRUE(save(*document, 5, kToolsSection, 1, false, &message));
    EXPECT_EQ(writes(), before + 1);
    // The version text is the server's business, not the save's.
    EXPECT_EQ(stored(db).fVersion, L"3");
}

TEST_F(SaveDocument, AFailedFinalWriteIsReportedAndNeverAnsweredOK)
{
    struct Case {
        const char* status;
        const wchar_t* keyAlert;
    };
    // Both statuses contain the same code. Only the first has a colon and text after it, and that
    // text, " x", appears on a second line of the alert.
    const Case cases[] = {
        {"ORA-01691: x", L"0xa7a00kTOVAErrorSavingPageToDB\n x"},
        {"Disk full, ORA-01691 later", L"0xa7a00kTOVAErrorSavingPageToDB"},
    };
    host::IDataBase* db = newDocument("Brochure.indd", {1}, {"Prices"});
    std::unique_ptr<dtpDocument> document = documentOf(db);
    // Hiding a layer gives a visibility that differs from showing everything, so a save that
    // failed to restore it would be noticed.
    ASSERT_EQ(host::LayoutCmds::ShowLayer(host::UIDRef(db, host::LayerUID(db, "Prices")), false), host::kSuccess);
    const std::set<std::wstring> visible = visibleLayers(db);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // The alert counts below are per case, so those of the previous case must go first.
        fAsking.fAlerts.clear();
        ASSERT_EQ(sHttp->control("POST", "/settings",
                                 std::string("{\"configValues\": {\"TestDocumentWriteStatus\": \"") + c.status + "\"}}")
                      .status,
                  200);
        std::wstring message;
        EXPECT_FALSE(save(*document, 3, kToolsSection, 0, false, &message));
        // Widens the status character by character, which is enough for plain ASCII text.
        EXPECT_EQ(message, std::wstring(c.status, c.status + std::strlen(c.status)));
        EXPECT_EQ(alertsWith(L"Error writing document : "), 1);
        // The general write error comes first and the one for the code second, which is why index
        // 1 is read next.
        ASSERT_EQ(fAsking.fAlerts.size(), 2u);
        EXPECT_EQ(fAsking.fAlerts[1].fText, c.keyAlert);
        EXPECT_EQ(visibleLayers(db), visible);
    }
}

TEST_F(SaveDocument, AFailedAnnouncementKeepsTheLayersAndTheData)
{
    host::IDataBase* db = newDocument("Brochure.indd", {1}, {"Prices"});
    std::unique_ptr<dtpDocument> document = documentOf(db);
    ASSERT_EQ(host::LayoutCmds::ShowLayer(host::UIDRef(db, host::LayerUID(db, "Layer 1")), false), host::kSuccess);
    const std::set<std::wstring> visible = visibleLayers(db);
    std::wstring message;
    // The parent is not empty, so the save gets past the check for a missing parent and fails on
    // the unknown object instead.
    EXPECT_FALSE(save(*document, 3, dtpTOVAObjectRef(L"NO-SUCH", L"PublicationSection"), 0, false, &message));
    EXPECT_EQ(message, L"Unknown parent object 'NO-SUCH'");
    EXPECT_EQ(alertsWith(L"Error validating document Unknown parent object 'NO-SUCH'"), 1);
    EXPECT_EQ(visibleLayers(db), visible);
    EXPECT_TRUE(stored(db).fObject.isEmpty());
    // The failure comes before the final write, so the document must not be linked to an object
    // either.
    EXPECT_EQ(writes(), 0);
}

}  // namespace
}  // namespace actionstest
