// The document helper's whole-document operations: opening, adopting,
// closing with the local copy's deletion, the saved bytes, appending,
// flattening, reducing to one page, deleting pages and renumbering.
#include "IndesignTestSupport.h"

#include "host/Documents.h"
#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "host/Session.h"
#include "logic/core/dtpDataFolders.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/indesign/document/inTOVACachedDocHelper.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/commands/inTOVALogicDeleteFileCmd.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/adapter/inTOVAQuery.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "logic/indesign/text/inTOVAPageItemTextHelpers.h"
#include "host/text/TextCmds.h"

#include <filesystem>
#include <fstream>

namespace indesigntest {
namespace {

namespace fs = std::filesystem;
using host::UID;
using host::UIDRef;

class DocumentReshape : public HostBindingTest {
protected:
    void SetUp() override {
        HostBindingTest::SetUp();
        // The base SetUp has already called startLog with an error rule, so this call has to
        // follow it. The tests below search outLog() for messages.
        startLog(rule("logic", "warning"));
        inTOVALogicRegistry::ensureRegistered();
        // File names are appended to fTmp with no separator between, so the folder string has to
        // end in one.
        fTmp = dtpTOVAStringUtils::toUTF8(dtpDataFolders::getFolder(dtpDataFolders::kTmp));
        fs::create_directories(fTmp);
    }
    // Each number in spreads is the page count of one spread: {1, 2, 2} builds three spreads, with
    // page 0, pages 1 and 2, and pages 3 and 4.
    static host::IDataBase* document(bool facing, std::vector<int> spreads, const std::vector<std::string>& layers = {}) {
        host::DocumentBuilder builder;
        builder.FacingPages(facing).Spreads(std::move(spreads));
        for (const std::string& layer : layers)
            builder.Layer(layer);
        return builder.Build();
    }
    static UIDRef root(host::IDataBase* db) { return host::LayoutUtils::GetDocument(db); }
    static int pageCount(host::IDataBase* db) {
        host::InterfacePtr<host::IPageList> pages(root(db));
        return pages->GetPageCount();
    }
    // Saves the document into the working folder under the name.
    std::string save(host::IDataBase* db, const std::string& name) {
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and so cannot
        // stand in a function that returns a string.
        const std::string path = fTmp + name;
        EXPECT_EQ(host::DocUtils::SaveDocumentAs(root(db), host::IDFile(path)), host::kSuccess);
        return path;
    }
    // Only the pointer is compared and db is never followed, so this may be asked after the
    // document was closed.
    static bool isOpen(host::IDataBase* db) {
        const auto& docs = host::Session::Get()->GetDocuments();
        return std::find(docs.begin(), docs.end(), db) != docs.end();
    }

    std::string fTmp;
};

TEST_F(DocumentReshape, OpenAndOpenCopyLeaveTheHelperAloneOnFailure) {
    host::IDataBase* db = document(false, {1});
    inTOVADocumentHelper helper(root(db));
    {
        // The fault lasts for this block only. The opens further down need the host call to work
        // again.
        host::ScopedFault fault("OpenDocument");
        EXPECT_FALSE(helper.open(L"/nowhere/file.qdoc", true));
    }
    EXPECT_EQ(helper.getDocumentUIDRef(), root(db));

    EXPECT_EQ(helper.openCopy(), nullptr) << "never saved";
    EXPECT_NE(outLog().find("Document has never been saved - can't open copy"), std::string::npos);

    const std::string path = save(db, "a.qdoc");
    std::unique_ptr<dtpDocumentHelper> copy = helper.openCopy();
    ASSERT_NE(copy, nullptr);
    // The copy must have a database of its own, so that changes to it do not reach the open
    // original.
    EXPECT_NE(static_cast<inTOVADocumentHelper&>(*copy).getDataBase(), db);

    // Adopting finds a document that is already open and opens nothing. The "./" in the second
    // path shows that two spellings of one file must match, which a plain string comparison would
    // miss.
    inTOVADocumentHelper adopting(UIDRef::gNull);
    EXPECT_FALSE(adopting.adoptOpenDocument(L"/nowhere/else.qdoc"));
    EXPECT_TRUE(adopting.adoptOpenDocument(dtpTOVAStringUtils::fromUTF8(fTmp + "./a.qdoc")));
    EXPECT_EQ(adopting.getDocumentUIDRef(), root(db));

    inTOVADocumentHelper reopened(UIDRef::gNull);
    // Closed first, so that open() has to read the saved file. From here on db must not be used.
    host::DocUtils::CloseDocument(root(db));
    EXPECT_TRUE(reopened.open(dtpTOVAStringUtils::fromUTF8(path), true));
    EXPECT_EQ(pageCount(reopened.getDataBase()), 1);
}

TEST_F(DocumentReshape, TheDocumentDataAreTheSavedFileByteForByte) {
    host::IDataBase* db = document(false, {2});
    inTOVADocumentHelper helper(root(db));
    EXPECT_TRUE(helper.getDocumentData().empty()) << "never saved";
    const std::string path = save(db, "bytes.qdoc");
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as the
    // declaration of a function.
    const dtpByteVector file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(file.size(), 1024u) << "more than one read";
    EXPECT_EQ(helper.getDocumentData(), file);
    // The document is still open while its file is cut to nothing. The empty result shows that the
    // data come from the disk and not from the document in memory.
    std::ofstream(path, std::ios::trunc).close();
    EXPECT_TRUE(helper.getDocumentData().empty());
}

// A local copy goes only once its document was really closed, and then
// only from the queue, after the close.
TEST_F(DocumentReshape, TheLocalCopyIsDeletedOnlyAfterARealClose) {
    struct Case {
        const char* what;
        bool window;
        const char* fault;
        bool deleted;
    } cases[] = {
        {"closed", false, nullptr, true},
        {"kept open by its window", true, nullptr, false},
        {"the close failed", false, "CloseDocument", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::IDataBase* db = document(false, {1});
        const std::string path = save(db, "copy.qdoc");
        if (c.window)
            host::Session::Get()->OpenWindow(db);
        {
            // The pointer makes the fault optional. It is gone at the end of the block, so the
            // clean-up close below is not hit by it.
            std::unique_ptr<host::ScopedFault> fault(c.fault ? new host::ScopedFault(c.fault) : nullptr);
            inTOVADocumentHelper(root(db)).close(true);
        }
        // close(true) deletes nothing itself. It can only leave a command in the queue, which the
        // next line runs.
        EXPECT_TRUE(fs::exists(path)) << "not before the queue runs";
        host::CmdUtils::ProcessScheduledCmds();
        EXPECT_EQ(!fs::exists(path), c.deleted);
        EXPECT_EQ(isOpen(db), !c.deleted);
        // The cases that keep the document also keep its file. Both have to go, as the next case
        // saves under the same name; fs::remove does not mind a file that is already deleted.
        if (isOpen(db))
            host::DocUtils::CloseDocument(root(db));
        fs::remove(path);
    }
}

// A failed close must leave the helper as it was, still open and with its file, so that a later
// close can finish the work.
TEST_F(DocumentReshape, TheCachedDocumentKeepsItsFileWhenItsCloseFails) {
    host::IDataBase* db = document(false, {1});
    const std::string path = save(db, "cached.qdoc");
    // Closed here so that the cached helper opens the file itself.
    host::DocUtils::CloseDocument(root(db));
    inTOVACachedDocHelper cached;
    ASSERT_TRUE(cached.open(dtpTOVAStringUtils::fromUTF8(path)));
    {
        host::ScopedFault fault("CloseDocument");
        cached.close(true);
    }
    // Running the queue shows that the failed close left no deletion behind in it.
    host::CmdUtils::ProcessScheduledCmds();
    EXPECT_TRUE(fs::exists(path));
    EXPECT_TRUE(cached.isOpen());
    // The same call without the fault: now the document closes, and the queue removes the file.
    cached.close(true);
    host::CmdUtils::ProcessScheduledCmds();
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(DocumentReshape, TheDeleteCommandRemovesOnlyPlainFilesOfItsFolders) {
    // As fTmp ends in a separator, the first parent_path() only drops that and the second goes up:
    // "/x/tmp/" becomes "/x/tmp", then "/x". The file thus lies one level above the working
    // folder.
    const fs::path outside = fs::path(fTmp).parent_path().parent_path() / "outside.txt";
    std::ofstream(outside) << "keep";
    std::ofstream(fTmp + "local.qdoc") << "go";
    std::ofstream(fTmp + "target.txt") << "keep";
    // The link lies in the working folder but leads out of it. Neither the link nor the file
    // behind it may go.
    fs::create_symlink(outside, fTmp + "link.qdoc");
    fs::create_directories(fTmp + "sub");
    std::ofstream(fTmp + "sub/deeper.qdoc") << "go";
    // The order matters: deeper.qdoc goes before "sub" is tried, so the folder is empty by then
    // and is refused for being a folder. The "sub/../../" path begins with the working folder as
    // text but resolves to the file outside, so comparing prefixes would not be enough.
    struct Case {
        std::string path;
        bool deleted;
    } cases[] = {
        {fTmp + "local.qdoc", true},
        {fTmp + "sub/deeper.qdoc", true},
        {fTmp + "link.qdoc", false},
        {fTmp + "sub/../../" + outside.filename().string(), false},
        {outside.string(), false},
        {"", false},
        {fTmp + "sub", false},
        {"relative.qdoc", false},
    };
    for (const Case& c : cases) {
        host::InterfacePtr<host::ICommand> command(host::CmdUtils::CreateCommand(inTOVALogicDeleteFileCmd::kClassID));
        ASSERT_TRUE(command);
        host::InterfacePtr<host::IStringData> data(command.get());
        ASSERT_TRUE(data);
        data->Set(host::PMString(host::WideString(dtpTOVAStringUtils::fromUTF8(c.path))));
        command->SetItemList(host::UIDList(host::Session::Get()->GetActiveWorkspace()));
        // symlink_status looks at the link itself, where a plain exists() would follow it. Noting
        // what was there before keeps a path that never existed from counting as deleted.
        const bool existed = fs::exists(fs::symlink_status(c.path));
        // A refused path is no command error: the command succeeds in every case, and the refusal
        // shows only in the log.
        EXPECT_EQ(host::CmdUtils::ProcessCommand(command.get()), host::kSuccess) << c.path;
        EXPECT_EQ(existed && !fs::exists(fs::symlink_status(c.path)), c.deleted) << c.path;
    }
    EXPECT_TRUE(fs::exists(outside));
    // This exists() follows the link, so it holds only if both the link and its target are left.
    EXPECT_TRUE(fs::exists(fTmp + "link.qdoc"));
    EXPECT_NE(outLog().find("is no file of the working or document folder"), std::string::npos);
    fs::remove(outside);
}

// Spread numbers count from 1, so 0 and 7 both name no spread and fall back to the first. With {1,
// 2, 2}, spread 2 holds pages 1 and 2: keepKindZero true keeps page 1, the left one, and false
// keeps page 2.
TEST_F(DocumentReshape, MakeSinglePageKeepsOneSpreadAndOnePageOfTheKeptKind) {
    struct Case {
        const char* what;
        bool facing;
        std::vector<int> spreads;
        int spreadNumber;
        bool keepKindZero;
        int keptPage;  // index before the change
    } cases[] = {
        {"single-sided: no page of either kind, the first stays", false, {3}, 1, true, 0},
        {"the second spread's left page", true, {1, 2, 2}, 2, true, 1},
        {"the second spread's right page", true, {1, 2, 2}, 2, false, 2},
        {"spread 0 keeps the first spread", true, {1, 2}, 0, false, 0},
        {"a number past the end keeps the first spread", true, {1, 2}, 7, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::IDataBase* db = document(c.facing, c.spreads, {"Text"});
        // Taken before the change, since the kept page moves to index 0. The same UID afterwards
        // proves that the page itself survived and was not made anew.
        const UID kept = host::PageRef(db, c.keptPage).GetUID();
        inTOVADocumentHelper(root(db)).makeSinglePage(c.spreadNumber, c.keepKindZero, {{L"Text", {L"Text"}}}, true);
        ASSERT_EQ(pageCount(db), 1);
        EXPECT_EQ(host::PageRef(db, 0).GetUID(), kept);
        EXPECT_EQ(inTOVADocumentHelper(root(db)).getLayers(false), std::set<std::wstring>{L"Text"})
            << "the layer mapping follows";
    }
}

TEST_F(DocumentReshape, DeletingPagesKeepsALocationOnALaterPage) {
    host::IDataBase* db = document(false, {1, 1, 1, 1});
    inTOVADocumentHelper helper(root(db));
    // Page 2 is the first one behind the range to be deleted, so it becomes page 0. The point lies
    // 10 from its left edge and exactly on its top edge, which must still count as on the page.
    const host::PMRect third = host::Geometry::GetBoundsInPasteboard(host::PageRef(db, 2));
    double x = third.left + 10, y = third.top;  // on the page's edge
    // The arguments begin with the first page and the count. x and y are changed in place, to the
    // same offset on the page at its new position.
    ASSERT_TRUE(helper.deletePages(0, 2, &x, &y, 0));
    ASSERT_EQ(pageCount(db), 2);
    const host::PMRect now = host::Geometry::GetBoundsInPasteboard(host::PageRef(db, 0));
    EXPECT_DOUBLE_EQ(x, now.left + 10);
    EXPECT_DOUBLE_EQ(y, now.top);

    // Nothing follows the range: the location cannot be kept.
    double px = 1, py = 2;
    // A count of -1 reaches to the last page. The pages are deleted and the call succeeds even
    // though the location is lost, which only the log tells.
    EXPECT_TRUE(helper.deletePages(1, -1, &px, &py, 0));
    EXPECT_EQ(pageCount(db), 1);
    EXPECT_NE(outLog().find("Failed to adjust location X: 1 Y: 2"), std::string::npos) << outLog();
    EXPECT_FALSE(helper.deletePages(3, -1, nullptr, nullptr, 0)) << "no page in the range";
}

TEST_F(DocumentReshape, SectionStartRenumbersTheFirstPage) {
    host::IDataBase* db = document(false, {1, 1});
    inTOVADocumentHelper helper(root(db));
    helper.setSectionStart(7);
    EXPECT_EQ(helper.getPageNumber(0), 7);
    EXPECT_EQ(helper.getPageNumber(1), 8);
    // The last argument numbers the page that is now first: the remaining page goes from 8 to 3.
    EXPECT_TRUE(helper.deletePages(0, 1, nullptr, nullptr, 3));
    EXPECT_EQ(helper.getPageNumber(0), 3);
}

// What the logic reads of text frames after it renumbers or deletes pages:
// each frame's range of the story, overset and the width its text takes.
// A line that holds a page number takes the room of the number its page
// shows now, as in a copy of the document opened again.
class RenumberedText : public DocumentReshape {
protected:
    // Threaded text frames of 114 x 20 (one line of 12 pt text), one a page.
    std::vector<UID> frames(host::IDataBase* db, int count, const std::u16string& text) {
        std::vector<UID> out;
        for (int page = 0; page < count; ++page) {
            out.push_back(host::AddTextFrame(db, page, {20, 20, 134, 40}));
            // Each frame is linked to the one before it, ahead of any text being set, so the story
            // of the first frame runs through them all.
            if (page > 0) {
                EXPECT_EQ(host::TextCmds::LinkFrames(UIDRef(db, out[out.size() - 2]), UIDRef(db, out.back())), host::kSuccess);
            }
        }
        const UIDRef story = host::StoryOf(db, out[0]);
        EXPECT_TRUE(host::SetStoryText(story, text));
        EXPECT_EQ(host::TextCmds::SetOverrides(story, 0, static_cast<std::int32_t>(text.size()), host::StyleKind::kCharacter,
                                               {{host::kTextAttrPointSize, host::AttrValue::Number(12)}}),
                  host::kSuccess);
        return out;
    }
    // Everything is put into one string, so that a live document and its reopened copy can be
    // compared at once and a failure prints both. The frame UIDs are used for the copy too, as
    // saving a copy keeps them.
    static std::string reading(host::IDataBase* db, const std::vector<UID>& frames) {
        std::string out;
        for (UID frame : frames) {
            inTOVAPageItemTextHelper text(UIDRef(db, frame));
            const dtpTextRange range = text.getTextRange();
            out += "frame " + std::to_string(range.fFrameStart) + ".." + std::to_string(range.fShownEnd) + " of " +
                   std::to_string(range.fStoryLast) + (text.getOverflow() ? " overset" : "") + " width " +
                   std::to_string(text.getUsedWidth()) + "\n";
        }
        return out;
    }
    // The same read from a copy saved and opened again, after the live one.
    std::string readingOfACopy(host::IDataBase* db, const std::vector<UID>& frames, const std::string& name) {
        const std::string path = fTmp + name;
        EXPECT_EQ(host::DocUtils::SaveACopy(root(db), host::IDFile(path)), host::kSuccess);
        UIDRef copy;
        EXPECT_EQ(host::DocUtils::OpenDocument({host::IDFile(path), host::kSuppressUI, false}, &copy), host::kSuccess);
        const std::string out = reading(copy.GetDataBase(), frames);
        host::DocUtils::CloseDocument(copy);
        return out;
    }
};

TEST_F(RenumberedText, APageNumberTakesTheRoomOfItsPagesNewNumber) {
    host::IDataBase* db = document(false, {1, 1});
    const std::vector<UID> frame = frames(db, 1, u"page \u0019 of the book");  // on page 1
    // On page index 1 the frame survives the later deletion of page 0, and its number is one that
    // setSectionStart changes indirectly.
    ASSERT_EQ(host::LayoutCmds::MoveToSpread(host::UIDList(db, {frame[0]}), host::SpreadRef(db, 1)), host::kSuccess);
    // This one helper is kept through the renumbering and the deletion, so its answers must follow
    // the document and not an earlier layout.
    inTOVAPageItemTextHelper text(UIDRef(db, frame[0]));
    EXPECT_FALSE(text.getOverflow());
    EXPECT_DOUBLE_EQ(text.getUsedWidth(), 108);  // 18 characters of 6 pt
    inTOVADocumentHelper helper(root(db));
    // "101" makes 20 characters of 6 pt, so 120 against a frame width of 114.
    helper.setSectionStart(100);  // page 1 shows 101: the text takes two lines
    EXPECT_EQ(helper.getPageNumber(1), 101);
    EXPECT_TRUE(text.getOverflow());
    // Stored before the copy is made: C++ does not fix the order in which the arguments of one
    // call are evaluated.
    const std::string renumbered = reading(db, frame);
    EXPECT_EQ(renumbered, readingOfACopy(db, frame, "renumbered.qdoc"));
    // Its page becomes the first, numbered 9: one line again.
    EXPECT_TRUE(helper.deletePages(0, 1, nullptr, nullptr, 9));
    EXPECT_EQ(helper.getPageNumber(0), 9);
    EXPECT_FALSE(text.getOverflow());
    EXPECT_DOUBLE_EQ(text.getUsedWidth(), 108);
    const std::string reduced = reading(db, frame);
    EXPECT_EQ(reduced, readingOfACopy(db, frame, "reduced.qdoc"));
}

// A story threaded through three pages, a page number on each: renumbered
// to 98, the third page's "100" no longer fits its frame; the user then
// types at the start, deletes the first page and undoes that.
TEST_F(RenumberedText, AThreadedStoryWithPageNumbersFollowsItsPagesNumbers) {
    host::IDataBase* db = document(false, {1, 1, 1});
    const std::vector<UID> thread = frames(db, 3, u"p \u0019 of 12345678901\rp \u0019 of 12345678901\rp \u0019 of 12345678901");
    const std::string before = reading(db, thread);
    EXPECT_EQ(before, readingOfACopy(db, thread, "thread.qdoc"));
    EXPECT_EQ(before.find("overset"), std::string::npos) << before;
    inTOVADocumentHelper helper(root(db));
    helper.setSectionStart(98);
    const std::string renumbered = reading(db, thread);
    EXPECT_NE(renumbered.find("overset"), std::string::npos) << renumbered;
    EXPECT_EQ(renumbered, readingOfACopy(db, thread, "thread-98.qdoc"));
    ASSERT_EQ(host::TextCmds::InsertText(host::StoryOf(db, thread[0]), 0, u"x"), host::kSuccess);
    const std::string typed = reading(db, thread);
    EXPECT_EQ(typed, readingOfACopy(db, thread, "thread-typed.qdoc"));
    // The first page goes, its frame with it: 99 and 100 become 9 and 10.
    EXPECT_TRUE(helper.deletePages(0, 1, nullptr, nullptr, 9));
    // The first frame is deleted with its page, so its UID must not be read any more.
    const std::vector<UID> rest(thread.begin() + 1, thread.end());
    const std::string reduced = reading(db, rest);
    EXPECT_EQ(reduced, readingOfACopy(db, rest, "thread-reduced.qdoc"));
    // The undone state is held against a reopened copy, as the other states are, so the numbers on
    // the pages and the room they take must agree again.
    ASSERT_TRUE(host::CmdUtils::Undo(db));
    EXPECT_EQ(reading(db, rest), readingOfACopy(db, rest, "thread-undone.qdoc"));
}

TEST_F(DocumentReshape, FlatteningLeavesEveryItemOnTheFirstContentLayer) {
    host::IDataBase* db = document(false, {1, 1}, {"A", "B"});
    const UID onA = host::AddFrame(db, 0, {10, 10, 50, 50}, "A");
    const UID onB = host::AddFrame(db, 1, {10, 10, 50, 50}, "B");
    const UID onFirst = host::AddFrame(db, 1, {60, 10, 90, 50});
    inTOVADocumentHelper helper(root(db));
    ASSERT_TRUE(helper.flattenDocument());
    EXPECT_EQ(helper.getLayers(false), std::set<std::wstring>{L"Layer 1"});
    // The items keep their UIDs and only change layer, so the ones noted above can still be asked.
    for (UID item : {onA, onB, onFirst})
        EXPECT_EQ(host::LayoutUtils::GetDocLayerOf(UIDRef(db, item)), host::LayerUID(db, "Layer 1"));
}

TEST_F(DocumentReshape, AppendingCopiesEverySpreadWithItsItems) {
    host::IDataBase* target = document(false, {1});
    host::IDataBase* source = document(false, {2, 1}, {"Text"});
    // Page 1 of the source is the second page of its first spread, and page 2 is alone on the
    // second. Behind the target's one spread they become spread 1, page 1, and spread 2, page 0.
    host::AddFrame(source, 1, {10, 10, 50, 50}, "Text");
    host::AddFrame(source, 2, {20, 20, 60, 60});
    inTOVADocumentHelper helper(root(target));
    ASSERT_TRUE(helper.appendDocument(0, toPageItemID(root(source))));
    EXPECT_EQ(pageCount(target), 4);
    EXPECT_EQ(helper.getNumSpreads(), 3);
    host::InterfacePtr<host::ISpread> second(host::SpreadRef(target, 1));
    EXPECT_EQ(second->GetItemsOnPage(1).size(), 1u);
    host::InterfacePtr<host::ISpread> third(host::SpreadRef(target, 2));
    ASSERT_EQ(third->GetItemsOnPage(0).size(), 1u);
    // The position is measured from the page, since the pasteboard place of a spread depends on
    // the document it is in. The item was added at 20, 20 on source page 2, now target page 3.
    const host::PMRect item = host::Geometry::GetBoundsInPasteboard(UIDRef(target, third->GetItemsOnPage(0)[0]));
    const host::PMRect page = host::Geometry::GetBoundsInPasteboard(host::PageRef(target, 3));
    EXPECT_DOUBLE_EQ(item.left - page.left, 20);
    EXPECT_DOUBLE_EQ(item.top - page.top, 20);
    EXPECT_EQ(helper.getLayers(false), (std::set<std::wstring>{L"Layer 1"})) << "no layer of the source was made";
}

}  // namespace
}  // namespace indesigntest
