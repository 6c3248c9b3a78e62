/*
 * Builds small documents, saves, reopens, damages and undoes them, and judges the results by file
 * bytes, error codes and the session's count of open documents. The tests start from Sample(),
 * which puts plug-in data on a page item, a page and the document, so that a loss on one level
 * shows. FileBytes() is the measure of equality: two saves of the same state have to give the same
 * bytes. After a provoked failure the global error code is set back to kSuccess, so that the next
 * step starts without an error.
 */
#include "HostFixture.h"

#include <fstream>

namespace hosttest {
namespace {

class Documents : public HostTest {
protected:
    // An unreadable file comes back as an empty vector, because the read's result is dropped.
    // Assert the save before comparing, or two files that do not exist would count as equal.
    std::vector<std::uint8_t> FileBytes(const std::string& path) {
        std::vector<std::uint8_t> bytes;
        FileUtils::ReadFileBytes(IDFile(path), bytes);
        return bytes;
    }
    // A document with content on every level, plug-in data included.
    IDataBase* Sample() {
        IDataBase* db = DocumentBuilder().Spreads({1, 2}).Layer("Text").Section(1, "S-").Build();
        const UID frame = AddFrame(db, 1, {10, 10, 100, 100}, "Text");
        // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile
        // in a function that returns a pointer.
        EXPECT_EQ(SetTestData(UIDList(db, {frame}), "item"), kSuccess);
        EXPECT_EQ(SetTestData(UIDList(PageRef(db, 2)), "page"), kSuccess);
        EXPECT_EQ(SetTestData(UIDList(LayoutUtils::GetDocument(db)), "document"), kSuccess);
        return db;
    }
};

TEST_F(Documents, SaveOpenAndCopyRoundTripWithPlugInData) {
    IDataBase* db = Sample();
    const UIDRef doc = LayoutUtils::GetDocument(db);
    ASSERT_EQ(DocUtils::SaveDocumentAs(doc, IDFile(Path("a.qdoc"))), kSuccess);
    InterfacePtr<IDocument> document(doc, kDocumentIID);
    EXPECT_EQ(document->GetName().GetUTF8String(), "a.qdoc");
    EXPECT_EQ(document->GetSavedState(), 1);
    EXPECT_FALSE(document->IsModified());
    ASSERT_EQ(DocUtils::SaveACopy(doc, IDFile(Path("copy.qdoc"))), kSuccess);
    EXPECT_EQ(document->GetFile().GetPath(), Path("a.qdoc"));  // a copy leaves the document as it is
    // The save log is part of the file, so even a log entry made for the copy would break this
    // equality.
    EXPECT_EQ(FileBytes(Path("a.qdoc")), FileBytes(Path("copy.qdoc")));

    UIDRef opened;
    ASSERT_EQ(DocUtils::OpenDocument({IDFile(Path("copy.qdoc")), kSuppressUI}, &opened), kSuccess);
    IDataBase* odb = opened.GetDataBase();
    // Has to come before the AddFrame calls below, which change both databases.
    EXPECT_EQ(DocUtils::DocumentBytes(odb), DocUtils::DocumentBytes(db));
    EXPECT_FALSE(Session::Get()->HasWindow(odb));
    EXPECT_EQ(TestData(opened), "document");
    EXPECT_EQ(TestData(PageRef(odb, 2)), "page");
    auto items = LayoutUtils::AllPageItems(odb);
    // Stops the test here if the list is empty, since items[0] is read next.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(TestData(UIDRef(odb, items[0])), "item");
    InterfacePtr<IPageList> pages(opened, kPageListIID);
    // The section starts at page 1, but the count runs on from the front: index 2 is the third
    // page, hence S-3. A restart at the section would give S-2.
    EXPECT_EQ(pages->GetPageString(pages->GetNthPageUID(2), true).GetUTF8String(), "S-3");
    // The opened document goes on as the original: UIDs continue, not restart.
    const UID next = AddFrame(odb, 0, {0, 0, 5, 5});
    // The two UIDs agree only while both databases have created the same objects so far; an extra
    // frame in one of them above would break this.
    EXPECT_EQ(next, AddFrame(db, 0, {0, 0, 5, 5}));

    UIDRef untitled;
    // The last field opens the file as an untitled document: it has content from a.qdoc, but no
    // saved state and a name of its own. The original a.qdoc is still open at this point.
    ASSERT_EQ(DocUtils::OpenDocument({IDFile(Path("a.qdoc")), kFullUI, true}, &untitled), kSuccess);
    InterfacePtr<IDocument> copyDoc(untitled, kDocumentIID);
    EXPECT_EQ(copyDoc->GetSavedState(), 0);
    // rfind with position 0 can match only at the start, so a result of 0 means the name begins
    // with the prefix; the number after it is left open.
    EXPECT_EQ(copyDoc->GetName().GetUTF8String().rfind("Untitled-", 0), 0u);
    EXPECT_TRUE(Session::Get()->HasWindow(untitled.GetDataBase()));
    // The sample, the opened copy.qdoc and the untitled document make three; closing the last
    // leaves two.
    EXPECT_EQ(Session::Get()->GetDocuments().size(), 3u);
    ASSERT_EQ(DocUtils::CloseDocument(untitled), kSuccess);
    EXPECT_EQ(Session::Get()->GetDocuments().size(), 2u);
}

TEST_F(Documents, DamagedOrForeignFilesFailToOpenWithAReason) {
    IDataBase* db = Sample();
    ASSERT_EQ(DocUtils::SaveACopy(LayoutUtils::GetDocument(db), IDFile(Path("good.qdoc"))), kSuccess);
    const auto good = FileBytes(Path("good.qdoc"));
    // The cases below change bytes at fixed places in it.
    ASSERT_GT(good.size(), 8u);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "not a document"});
    cases.push_back({"foreign", {'%', 'P', 'D', 'F', '-', '1', '.', '4', 0, 0, 0, 0}, "not a document"});
    // Keeps the first half: of 1000 bytes, bytes 0 to 499.
    cases.push_back({"truncated", {good.begin(), good.begin() + static_cast<long>(good.size() / 2)}, "damaged"});
    auto flipped = good;
    // Flips a single bit near the end; XOR with a nonzero mask is sure to change the byte. With
    // 1000 bytes it is the one at index 993.
    flipped.at(flipped.size() - 7) ^= 0x40;
    cases.push_back({"flipped", flipped, "damaged"});
    auto longer = good;
    // The saved bytes are all intact here, so the open has to notice the extra length.
    longer.push_back(0);
    cases.push_back({"longer", longer, "damaged"});
    auto version = good;
    // Index 8 is the reason for the size check above. The message has to name the version, not
    // damage, although the bytes differ from what was saved.
    version[8] = 9;
    cases.push_back({"version", version, "version"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(FileUtils::WriteFileBytes(IDFile(Path(c.name)), c.bytes));
        UIDRef out;
        // All the cases share one error code, so the message is what tells them apart. The null
        // reference shows that no document is handed out.
        EXPECT_EQ(DocUtils::OpenDocument({IDFile(Path(c.name)), kFullUI}, &out), kCorruptFile);
        EXPECT_TRUE(out.IsNull());
        EXPECT_NE(ErrorUtils::PMGetGlobalErrorString().GetUTF8String().find(c.reason), std::string::npos)
            << ErrorUtils::PMGetGlobalErrorString().GetUTF8String();
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    }
    EXPECT_EQ(DocUtils::OpenDocument({IDFile(Path("missing.qdoc"))}), kFileError);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    // Only the sample is left: no failed open may leave a half-opened document in the session.
    EXPECT_EQ(Session::Get()->GetDocuments().size(), 1u);
}

TEST_F(Documents, MixedSequenceUndoesToAByteEqualFile) {
    IDataBase* db = Sample();
    const UIDRef doc = LayoutUtils::GetDocument(db);
    ASSERT_EQ(DocUtils::SaveDocumentAs(doc, IDFile(Path("doc.qdoc"))), kSuccess);
    // Taken after the Save As, which adds a log entry; copies add none, so this file and
    // after.qdoc can match in full.
    ASSERT_EQ(DocUtils::SaveACopy(doc, IDFile(Path("before.qdoc"))), kSuccess);
    {
        // Joins the commands up to End() into one undo step, which is why a single Undo and a
        // single Redo below cover them all.
        ScopedSequence seq(PMString("mixed"));
        const UID old = LayoutUtils::AllPageItems(db)[0];
        UIDList pages;
        ASSERT_EQ(LayoutCmds::NewPages({SpreadRef(db, 1), 2, 1}, &pages), kSuccess);
        ASSERT_EQ(LayoutCmds::NewLayer(db, {PMString("Images"), true, false, 1}), kSuccess);
        // Needs the Images layer from the line before, so these two steps cannot change places.
        const UID frame = AddFrame(db, 2, {20, 20, 80, 80}, "Images");
        ASSERT_TRUE(frame.IsValid());
        // Covers two kinds of undo at once: the new frame's data has to vanish with the frame,
        // while the old item has to get "item" back.
        ASSERT_EQ(SetTestData(UIDList(db, {frame, old}), "changed"), kSuccess);
        ASSERT_EQ(LayoutCmds::MoveItems(UIDList(db, {old}), 4, 4), kSuccess);
        UID group;
        ASSERT_EQ(LayoutCmds::Group(UIDList(db, {frame}), &group), kSuccess);
        ASSERT_EQ(LayoutCmds::SetLayerName(UIDRef(db, LayerUID(db, "Text")), PMString("Body")), kSuccess);
        ASSERT_EQ(LayoutCmds::DeletePages(UIDList(PageRef(db, 0))), kSuccess);
        // The start page is held by UID, so the deletion of page 0 just before does not shift it
        // as it would an index. The fields not set here keep their defaults.
        ASSERT_EQ(LayoutCmds::NewSection(db, [&] {
                      Section s;
                      s.startPage = pages[1];
                      s.prefix = PMString("N-");
                      return s;
                  }()),
                  kSuccess);
        ASSERT_EQ(SetTestData(UIDList(doc), "document changed"), kSuccess);
        ASSERT_EQ(seq.End(), kSuccess);
    }
    EXPECT_TRUE(InterfacePtr<IDocument>(doc, kDocumentIID)->IsModified());
    ASSERT_TRUE(CmdUtils::Undo(db));
    ASSERT_EQ(DocUtils::SaveACopy(doc, IDFile(Path("after.qdoc"))), kSuccess);
    // Comparing whole files also catches leftovers that single checks would miss, such as stray
    // plug-in data or a changed layer name.
    EXPECT_EQ(FileBytes(Path("before.qdoc")), FileBytes(Path("after.qdoc")));
    // Redo brings all of it back.
    ASSERT_TRUE(CmdUtils::Redo(db));
    EXPECT_EQ(TestData(doc), "document changed");
    EXPECT_TRUE(LayerUID(db, "Body").IsValid());
}

TEST_F(Documents, SavingReportsCancelAndFailureAndKeepsTheOldFile) {
    IDataBase* db = Sample();
    const UIDRef doc = LayoutUtils::GetDocument(db);
    EXPECT_EQ(DocUtils::SaveDocument(doc), kInvalidArgument);  // never saved
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    {
        // Makes the named step return the given code until the block ends, so the save after it
        // runs normally.
        ScopedFault cancel("SaveDocumentAs", kCancel);
        EXPECT_EQ(DocUtils::SaveDocumentAs(doc, IDFile(Path("x.qdoc"))), kCancel);
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    }
    EXPECT_EQ(InterfacePtr<IDocument>(doc, kDocumentIID)->GetSavedState(), 0);
    EXPECT_FALSE(FileUtils::DoesFileExist(IDFile(Path("x.qdoc"))));
    ASSERT_EQ(DocUtils::SaveDocumentAs(doc, IDFile(Path("x.qdoc"))), kSuccess);
    const auto saved = FileBytes(Path("x.qdoc"));
    // Makes the document differ from the file, so that the saves below have something new to
    // write.
    ASSERT_EQ(SetTestData(UIDList(doc), "unsaved"), kSuccess);
    {
        ScopedFault fail("WriteDocumentFile", kFileError);
        EXPECT_EQ(DocUtils::SaveDocument(doc), kFileError);
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    }
    EXPECT_EQ(FileBytes(Path("x.qdoc")), saved);
    EXPECT_TRUE(InterfacePtr<IDocument>(doc, kDocumentIID)->IsModified());
    InterfacePtr<IDocumentLog> log(doc, IDocumentLog::kDefaultIID);
    EXPECT_EQ(log->GetCount(), 1);  // the failed save took its entry back
    // A real failure, without a fault set: the folder does not exist. The next SaveDocument still
    // writes to x.qdoc, so the failed attempt must not change the document's file.
    EXPECT_EQ(DocUtils::SaveDocumentAs(doc, IDFile(Path("no/such/folder/y.qdoc"))), kFileError);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    ASSERT_EQ(DocUtils::SaveDocument(doc), kSuccess);
    EXPECT_NE(FileBytes(Path("x.qdoc")), saved);
    ASSERT_EQ(DocUtils::SaveACopy(doc, IDFile(Path("copy.qdoc"))), kSuccess);
    ASSERT_EQ(log->GetCount(), 2);  // copies are not the document's own saves
    DocumentLogEntry entry;
    // Entries count from 0, so 1 is the latest of two and 2 is already out of range.
    ASSERT_TRUE(log->GetEntry(1, entry));
    EXPECT_EQ(entry.platform, 0);
    EXPECT_GT(entry.time, 0);
    EXPECT_FALSE(log->GetEntry(2, entry));
    // The log travels in the file.
    UIDRef opened;
    ASSERT_EQ(DocUtils::OpenDocument({IDFile(Path("x.qdoc")), kSuppressUI}, &opened), kSuccess);
    // The file written by the second save already holds that save's own entry. The entry is thus
    // made before the bytes are written, which is why a failed save has to take it back.
    EXPECT_EQ(InterfacePtr<IDocumentLog>(opened, IDocumentLog::kDefaultIID)->GetCount(), 2);
    // No file of this name may stay beside the document, after the failed write or the good ones.
    EXPECT_FALSE(FileUtils::DoesFileExist(IDFile(Path("x.qdoc.saving"))));
}

}  // namespace
}  // namespace hosttest
