/*
 * Exercises the cached document helper on files in the fixture's temporary folder: opening,
 * closing, saving, copying and reading basic data. The fixture first writes a template to disk and
 * closes it, so a helper's open is what brings it back into the session. Results are read from the
 * session's document list, the document's saved state, the files on disk and the recorded alerts.
 * Failures are forced with scoped faults, which end with their block. The last test drives the
 * document helper directly, with no cached helper around it.
 */
#include "FilesFixture.h"

#include "host/Builder.h"
#include "host/Commands.h"
#include "host/Database.h"
#include "host/Documents.h"
#include "host/Layout.h"
#include "host/Object.h"
#include "logic/core/dtpDataFolders.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/data/dtpAssetDetail.h"
#include "logic/indesign/document/inTOVACachedDocHelper.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"

namespace filestest {
namespace {

namespace fs = std::filesystem;

class CachedDoc : public FilesTest {
protected:
    // The base SetUp has to run first: it makes fRoot and starts the session the builder needs.
    // The built document is closed after its copy is written, so a test body starts with no open
    // document and can compare exact counts.
    void SetUp() override {
        FilesTest::SetUp();
        fPath = fRoot + "/template.indd";
        host::IDataBase* db = host::DocumentBuilder().Spreads({1, 2}).Build();
        ASSERT_EQ(host::DocUtils::SaveACopy(host::LayoutUtils::GetDocument(db), host::IDFile(fPath)), host::kSuccess);
        ASSERT_EQ(host::DocUtils::CloseDocument(host::LayoutUtils::GetDocument(db)), host::kSuccess);
    }

    // Counts documents without a window too, which is how the helper opens them.
    static std::size_t openDocuments() { return host::Session::Get()->GetDocuments().size(); }
    static host::InterfacePtr<host::IDocument> document(const inTOVACachedDocHelper& helper) {
        return host::InterfacePtr<host::IDocument>(helper.getDocumentRef(), host::kDocumentIID);
    }
    // As a template opens on a host: untitled, never saved.
    static void makeUntitled(const inTOVACachedDocHelper& helper) { document(helper)->SetFile(host::IDFile()); }

    std::string fPath;
};

// A missing file and an empty path both fail before anything reaches the session: no document, no
// alert, and no document helper to ask for.
TEST_F(CachedDoc, OpenNeedsAnExistingFile) {
    inTOVACachedDocHelper helper;
    EXPECT_FALSE(helper.open(wide(fRoot + "/missing.indd")));
    EXPECT_FALSE(helper.open(L""));
    EXPECT_EQ(openDocuments(), 0u);
    EXPECT_TRUE(fPlatform.fAlerts.empty());  // no command was tried
    EXPECT_FALSE(helper.isOpen());
    EXPECT_EQ(helper.getDocumentHelper(), nullptr);

    ASSERT_TRUE(helper.open(wide(fPath)));
    EXPECT_TRUE(helper.isOpen());
    EXPECT_EQ(openDocuments(), 1u);
    // Opened without a window; a window is what makes close() leave the document alone, as the
    // next test shows.
    EXPECT_FALSE(host::Session::Get()->HasWindow(helper.getDocumentRef().GetDataBase()));
    auto docHelper = helper.getDocumentHelper();
    ASSERT_NE(docHelper, nullptr);
    EXPECT_EQ(docHelper->getDocumentName(), L"template.indd");
}

TEST_F(CachedDoc, CloseLeavesADocumentWithAWindow) {
    inTOVACachedDocHelper helper;
    ASSERT_TRUE(helper.open(wide(fPath)));
    host::Session::Get()->OpenWindow(helper.getDocumentRef().GetDataBase());
    // With a window open, even close(true) does nothing: the document stays open, the helper keeps
    // its reference and the file is kept.
    helper.close(true);
    EXPECT_TRUE(helper.isOpen());
    EXPECT_TRUE(fs::exists(fPath));

    host::Session::Get()->CloseWindow(helper.getDocumentRef().GetDataBase());
    helper.close(false);
    EXPECT_FALSE(helper.isOpen());
    EXPECT_TRUE(fs::exists(fPath));
    EXPECT_EQ(helper.getDocumentHelper(), nullptr);
    EXPECT_EQ(host::ErrorUtils::PMGetGlobalErrorCode(), host::kSuccess);

    // A closed helper stays closed when another document opens. A local
    // copy in the working folder goes from the queue, after the close; a
    // file elsewhere is never deleted.
    const std::string local =
        dtpTOVAStringUtils::toUTF8(dtpDataFolders::getFolder(dtpDataFolders::kTmp)) + "template.indd";
    // copy_file makes no folders, so the working folder has to exist before the template is copied
    // into it.
    fs::create_directories(fs::path(local).parent_path());
    fs::copy_file(fPath, local);
    // Both paths are closed with the same flag, true; only the folder the file lies in decides
    // whether it is deleted.
    for (const std::string& path : {fPath, local}) {
        inTOVACachedDocHelper other;
        ASSERT_TRUE(other.open(wide(path)));
        EXPECT_FALSE(helper.isOpen());
        other.close(true);
        // Still there right after the close, for either path: the deletion is only scheduled and
        // runs with the next ProcessScheduledCmds.
        EXPECT_TRUE(fs::exists(path));
        host::CmdUtils::ProcessScheduledCmds();
        EXPECT_EQ(fs::exists(path), path == fPath) << path;
    }
}

TEST_F(CachedDoc, EnsureSavedSavesANeverSavedDocument) {
    inTOVACachedDocHelper helper;
    ASSERT_TRUE(helper.open(wide(fPath)));
    // A saved document stays as it is, whatever the path.
    helper.ensureSaved(wide(fRoot + "/elsewhere.indd"));
    EXPECT_FALSE(fs::exists(fRoot + "/elsewhere.indd"));

    // Clearing the document's file makes it count as never saved, the one state in which
    // ensureSaved writes.
    makeUntitled(helper);
    const std::string target = fRoot + "/cache/saved.indd";
    fs::create_directories(fRoot + "/cache");
    helper.ensureSaved(wide(target));
    EXPECT_EQ(document(helper)->GetSavedState(), 1);
    EXPECT_EQ(document(helper)->GetFile().GetPath(), target);
    // A rfind from position 0 that answers 0 means the content starts with this text; a missing
    // file would read as empty and fail here.
    EXPECT_EQ(readFile(target).rfind("QLNDOC", 0), 0u);
    inTOVACachedDocHelper reopened;
    EXPECT_TRUE(reopened.open(wide(target)));
}

// A failing save must not cost the file that was there.
TEST_F(CachedDoc, EnsureSavedKeepsTheFileWhenTheSaveFails) {
    inTOVACachedDocHelper helper;
    ASSERT_TRUE(helper.open(wide(fPath)));
    makeUntitled(helper);
    const std::string before = readFile(fPath);
    {
        // The fault covers only this block, so the same call on the same helper can succeed
        // further down.
        host::ScopedFault fault("SaveDocumentAs");
        helper.ensureSaved(wide(fPath));
    }
    EXPECT_EQ(readFile(fPath), before);
    // The document still counts as never saved, which is what lets the second ensureSaved try
    // again instead of returning early.
    EXPECT_EQ(document(helper)->GetSavedState(), 0);
    ASSERT_EQ(fPlatform.fAlerts.size(), 1u);
    EXPECT_NE(fPlatform.fAlerts[0].fText.find(L"SaveDocument as returned error"), std::wstring::npos);
    // The failure is reported through the one alert; no error code stays behind to disturb the
    // retry.
    EXPECT_EQ(host::ErrorUtils::PMGetGlobalErrorCode(), host::kSuccess);

    // Saved over the existing file once the save works.
    helper.ensureSaved(wide(fPath));
    EXPECT_EQ(document(helper)->GetSavedState(), 1);
    EXPECT_TRUE(fs::exists(fPath));
}

// Follows the document count through each way of copying: 1 after open, 2 with the untitled copy,
// 3 with the reopened file, and still 3 after the clone, which shares the helper's document
// instead of opening one.
TEST_F(CachedDoc, OpenCopy) {
    inTOVACachedDocHelper helper;
    ASSERT_TRUE(helper.open(wide(fPath)));
    // Of a saved document: an untitled copy.
    auto copy = helper.openCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(openDocuments(), 2u);
    EXPECT_NE(copy->getDocumentName(), L"template.indd");

    // Of a never-saved one: the remembered file opened again.
    makeUntitled(helper);
    auto reopened = helper.openCopy();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->getDocumentName(), L"template.indd");
    EXPECT_EQ(openDocuments(), 3u);

    // A clone remembers no file.
    auto clone = helper.clone();
    EXPECT_TRUE(clone->isOpen());
    // The clone's document is untitled and the clone has no remembered path, so neither way of
    // making a copy is left.
    EXPECT_EQ(clone->openCopy(), nullptr);
    EXPECT_EQ(openDocuments(), 3u);

    static_cast<inTOVADocumentHelper*>(reopened.get())->close(false);
    EXPECT_EQ(openDocuments(), 2u);
    helper.close(false);
    // Once closed, the helper gives no copy, although the template it had opened is still on disk.
    EXPECT_EQ(helper.openCopy(), nullptr);
}

TEST_F(CachedDoc, BasicDataFilePathAndCreation) {
    inTOVACachedDocHelper helper;
    ASSERT_TRUE(helper.open(wide(fPath)));
    // A document of no server object: its name, no reference.
    const dtpAssetDetail data = helper.getBasicData();
    EXPECT_EQ(data.fName, L"template.indd");
    EXPECT_TRUE(data.fRefObject.isEmpty());
    EXPECT_TRUE(data.fRefObjectVersion.empty());
    {
        // Without the document data: the default record only.
        host::ScopedFault fault("IinTOVALogicDocPersistData");
        EXPECT_TRUE(helper.getBasicData().fName.empty());
    }

    EXPECT_EQ(helper.getFilePath(L"/a/b", L"c.indd"), L"/a/b/c.indd");
    // A name that would climb out of the given folder yields an empty path, not a shortened one.
    EXPECT_EQ(helper.getFilePath(L"/a/b", L"../c.indd"), L"");

    // The installed factory is shared by the whole process, so the previous one is kept and put
    // back at the end. With none installed, creation answers null.
    auto previous = dtpCachedDocHelper::install(nullptr);
    EXPECT_EQ(createCachedDocHelper(), nullptr);
    installInTOVACachedDocHelper();
    auto made = createCachedDocHelper();
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->isOpen());
    dtpCachedDocHelper::install(previous);
}

// Without a cached helper there is no remembered path to fall back on: the call answers null with
// one alert, and the helper itself stays valid.
TEST_F(CachedDoc, DocumentHelperOpenCopyOfANeverSavedDocument) {
    host::IDataBase* db = host::DocumentBuilder().Build();
    inTOVADocumentHelper helper(host::LayoutUtils::GetDocument(db));
    EXPECT_EQ(helper.openCopy(), nullptr);
    ASSERT_EQ(fPlatform.fAlerts.size(), 1u);
    EXPECT_EQ(fPlatform.fAlerts[0].fText, L"Document has never been saved - can't open copy");
    EXPECT_TRUE(helper.isValid());
    EXPECT_FALSE(inTOVADocumentHelper(host::UIDRef::gNull).isValid());
}

}  // namespace
}  // namespace filestest
