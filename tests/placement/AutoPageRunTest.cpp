// Whole runs of automatic pagination against the test server: the generated
// section paginated into a new document made from the publication template.
#include "AutoPageTestSupport.h"

#include <gtest/gtest.h>

#include "logic/model/dtpPageItem.h"
#include "logic/model/dtpPageItemHelper.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/tags/dtpPageItemIterator.h"

#include <cmath>
#include <filesystem>
#include <map>

#include <unistd.h>

namespace {

using namespace autopagetest;

// Modules of 60 points 2 mm apart down 3 columns of 720 points.
int perPage() {
    const double gap = 2.0 * 72.0 / 25.4;
    return 3 * static_cast<int>(std::floor((720.0 + gap) / (60.0 + gap)));
}

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class AutoPageRun : public AutoPageTest {
protected:
    // getObjectList calls that asked for the product template.
    static int productTemplateReads() {
        const std::string log = sServer->requestLog(), start = "<obj:getObjectList>", end = "</obj:getObjectList>";
        int reads = 0;
        for (std::size_t at = log.find(start); at != std::string::npos; at = log.find(start, at + start.size())) {
            const std::size_t stop = log.find(end, at);
            if (log.substr(at, stop - at).find("<objectID>AS-TEMPLATE-PRODUCT</objectID>") != std::string::npos)
                ++reads;
        }
        return reads;
    }

    void SetUp() override {
        if (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()).find("Writeback") !=
            std::string::npos)
            fDynamicConfig = config("dtpAutopage:writeback", "1");
        // Without a window the run closes its destination at the end.
        if (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()).find("ThePartGoes") !=
            std::string::npos)
            fLogRules = rule("dtpAutopage:noDocWindow", "debug");
        AutoPageTest::SetUp();
    }
};

TEST_F(AutoPageRun, WritebackKeepsTheDocumentOfCeilNOverKPagesAndWritesNothing) {
    ASSERT_EQ(perPage(), 33);
    struct Case {
        int items;
        int pages;
    };
    for (const Case& c : {Case{33, 1}, Case{40, 2}}) {
        SCOPED_TRACE(c.items);
        std::filesystem::remove_all(documentFolder());
        std::filesystem::create_directories(documentFolder());
        const int downloads = count("assetdownload"), paths = count("obj:getPathsToObject");
        const int templateReads = productTemplateReads();
        dtpAutoPlaceHandler2 handler(dtpAutoPlaceHandler2::Params(sectionRequest(c.items)), false, nullptr, 0);
        const std::wstring reply = handler.perform();
        // The product template comes and is opened once a run, not once an
        // item: the run holds it from one item to the next, so the server
        // sends it without content and its identity needs no second look-up.
        // (Downloads left: the products' images.)
        EXPECT_LT(count("assetdownload") - downloads, c.items);
        EXPECT_LE(count("obj:getPathsToObject") - paths, 3);
        // Nor is it asked for as a document: the run's suppression finds the
        // copy it holds under the type the server gave it.
        EXPECT_EQ(productTemplateReads() - templateReads, 0);
        // Pages numbered from 3; the reply names the next start page and the
        // position after the last item mounted.
        EXPECT_EQ(reply.substr(0, reply.find(L'\n')),
                  L"<autopage2 V=\"V-BASE\" firstPage=\"" + std::to_wstring(3 + c.pages) +
                      L"\" processInternalID=\"run-1\" >");
        EXPECT_NE(reply.find(L"\t<mount mountNth=\"" + std::to_wstring(c.items) + L"\" sectionID=\"SEC-SERIES\" untilNth=\"" +
                                 std::to_wstring(c.items) + L"\" />\n"),
                  std::wstring::npos);
        EXPECT_TRUE(fSave.fCalls.empty());
        // The one part stays on disk, named for its first page and section,
        // beside the run's working file, named for this process.
        const std::vector<std::string> files = filesIn(documentFolder());
        ASSERT_EQ(files.size(), 2u);
        EXPECT_EQ(files.front(), "3-Section series.indd");
        EXPECT_EQ(files.back().rfind("AutoPageTemp-" + std::to_string(getpid()) + "-", 0), 0u) << files.back();
        UIDRefDocument saved(documentFolder() + "/" + files.front());
        EXPECT_EQ(saved.pages(), c.pages);
        // Read back, every frame of a module still names the item that made
        // it, so a later re-pagination can find what to remove.
        std::map<int, int> framesOfItem;
        dtpDocumentHelper* helper = saved.document() ? saved.document()->getDocumentHelper() : nullptr;
        ASSERT_NE(helper, nullptr);
        const dtpPageItemIteratorOptions options = getDefaultIteratorOptions();
        for (int page = 0; page < helper->getNumPages(); ++page) {
            auto items = helper->createPageItemIteratorForNthPage(options, page);
            while (items && items->next()) {
                const auto item = items->getPageItem();
                const dtpPlacedPosition key = item && item->getPageItemHelper()
                                                  ? item->getPageItemHelper()->getPlaceDataHolder()
                                                  : dtpPlacedPosition();
                if (key.fSectionID == L"SEC-SERIES")
                    ++framesOfItem[static_cast<int>(key.fSectionIndex)];
            }
        }
        // Each of a module's four frames (name, price, table and image frame)
        // answers the placement record it hangs under.
        EXPECT_EQ(framesOfItem.size(), static_cast<std::size_t>(c.items));
        for (const auto& [item, frames] : framesOfItem)
            EXPECT_EQ(frames, 4) << item;
        EXPECT_EQ(count("obj:getMountSettings") >= c.items, true);
    }
}

}  // namespace

namespace {

TEST_F(AutoPageRun, ThePartGoesToItsSectionAndAFailedWriteKeepsItsFile) {
    for (const bool accepted : {true, false}) {
        SCOPED_TRACE(accepted);
        std::filesystem::remove_all(documentFolder());
        std::filesystem::create_directories(documentFolder());
        fSave.fCalls.clear();
        fSave.fAnswer = accepted;
        dtpAutoPlaceHandler2 handler(dtpAutoPlaceHandler2::Params(sectionRequest(4)), false, nullptr, 0);
        handler.perform();
        host::CmdUtils::ProcessScheduledCmds(0);  // the host deletes closed files from its queue
        ASSERT_EQ(fSave.fCalls.size(), 1u);
        const Saved& saved = fSave.fCalls.front();
        EXPECT_EQ(saved.documentName, L"3-Section series.indd");
        EXPECT_EQ(saved.choice, 3);
        EXPECT_EQ(saved.target, L"DS-SERIES");
        EXPECT_TRUE(saved.adopt);
        EXPECT_EQ(saved.pages, 1);
        // A part the server took leaves no local file behind: the run closes
        // the destination (no window shows it) and deletes its file.
        EXPECT_EQ(std::filesystem::exists(documentFolder() + "/3-Section series.indd"), !accepted);
        EXPECT_EQ(occurrences(outLog(), "Document not closed"), 0);
        EXPECT_EQ(occurrences(outLog(), "Writing 3-Section series.indd to the server failed; the file stays"),
                  accepted ? 0 : 1);
    }
}

TEST_F(AutoPageRun, WritebackNeverReplacesAFileTheRunDidNotMake) {
    std::ofstream(documentFolder() + "/3-Section series.indd") << "the user's own";
    dtpAutoPlaceHandler2 handler(dtpAutoPlaceHandler2::Params(sectionRequest(2)), false, nullptr, 0);
    handler.perform();
    EXPECT_EQ(read(documentFolder() + "/3-Section series.indd"), "the user's own");
    UIDRefDocument part(documentFolder() + "/3-Section series-2.indd");
    EXPECT_EQ(part.pages(), 1);
}

TEST_F(AutoPageRun, AMountTheServerRefusesFailsTheItemAndTheReplyDoesNotPassIt) {
    ASSERT_TRUE(mountRules(R"({"byObject": {"P-S0002": {"response": {"status": "Refused"}}}})"));
    dtpAutoPlaceHandler2 handler(dtpAutoPlaceHandler2::Params(sectionRequest(2)), false, nullptr, 0);
    const std::wstring reply = handler.perform();
    EXPECT_EQ(handler.params().mounts.front().mountNth, 1);
    EXPECT_EQ(occurrences(outLog(), "ERR logic/placement/dtpAutoPlaceHandler2Mount.cpp"), 1);
    EXPECT_EQ(occurrences(outLog(), "Mount status not OK - Refused"), 1);
    // The second request went out after the first item was placed: where,
    // and what the run logged so far.
    const std::string request = sServer->lastRequest("obj:getMountSettings").body;
    for (const char* field : {"objectID>P-S0002<", "sectionID>SEC-SERIES<", "pageNumber=\"3\"", "nthOnPage=\"1\"",
                              "column=\"0\"", "nthInColumn=\"1\"", "nthInSection=\"1\"", "processInternalID=\"run-1\"",
                              "previousRequestErrorMessages=\"&lt;autopage2>&lt;/autopage2>\""})
        EXPECT_NE(request.find(field), std::string::npos) << field << "\n" << request;
}

// A run of two items, then eleven blank pages: a destination of 12 pages cut
// at page indexes 4 and 12, re-paginating an existing document.
// Answers the publication object the destination named before the save.
std::wstring twoParts(dtpAutoPlaceHandler2& handler) {
    std::int32_t justify = 0;
    handler.performMounts(justify);
    dtpDocumentHelper* helper = handler.fTargetDoc ? handler.fTargetDoc->getDocumentHelper() : nullptr;
    EXPECT_NE(helper, nullptr);
    if (!helper || !helper->insertPages(11, 0) || helper->getNumPages() != 12) {
        ADD_FAILURE() << "no destination of 12 pages";
        return L"";
    }
    const std::wstring publication = handler.fTargetDoc->getTOVADocData().fParentObject.fObjectID;
    handler.fPageSections.assign(12, handler.fCurrentSectionData);
    handler.fEndPages = {4, 12};
    handler.fPageIndex = 11;
    handler.fParams.actualDocID = L"DOC-ACTUAL";
    handler.handleSaveDocToDB();
    return publication;
}

// A recorded item takes the end mark off its own page and no other: the page
// it is on is the one its record was made for.
TEST_F(AutoPageRun, ARecordedItemClearsTheEndMarkOfItsOwnPageOnly) {
    dtpAutoPlaceHandler2 handler(dtpAutoPlaceHandler2::Params(sectionRequest(2)), false, nullptr, 0);
    std::int32_t justify = 0;
    handler.performMounts(justify);
    dtpDocumentHelper* helper = handler.fTargetDoc ? handler.fTargetDoc->getDocumentHelper() : nullptr;
    ASSERT_NE(helper, nullptr);
    static const dtpPageItemIteratorOptions options = getDefaultIteratorOptions();
    auto items = helper->createPageItemIteratorForNthPage(options, 0);
    ASSERT_TRUE(items && items->next());
    const std::unique_ptr<dtpPageItem> item = items->getPageItem();
    ASSERT_TRUE(item && item->getPageItemHelper());
    std::wstring sectionID;
    std::int64_t nth = 0;
    item->getPageItemHelper()->getPlaceSection(sectionID, nth);
    ASSERT_FALSE(sectionID.empty()) << "a mounted item, recorded by its section";
    const std::int64_t page = item->getPageItemHelper()->getPageIndex();
    handler.fEndPages = {page + 1, page};
    handler.recordMountedItem(item.get(), false);
    EXPECT_EQ(handler.fEndPages, std::vector<std::int64_t>{page + 1});
}

// Each page of a run keeps its section's name and IDs, while the section's
// own list of objects stays whole for the items still to mount.
TEST_F(AutoPageRun, EveryPageKeepsItsSectionAndTheSectionKeepsItsObjects) {
    dtpAutoPlaceHandler2 handler(dtpAutoPlaceHandler2::Params(sectionRequest(40)), false, nullptr, 0);
    std::int32_t justify = 0;
    handler.performMounts(justify);
    const auto& section = handler.fCurrentSectionData;
    ASSERT_FALSE(section.firstSection);
    EXPECT_GE(section.items.size(), 40u);  // the whole section, beyond the items asked for
    ASSERT_EQ(handler.fPageSections.size(), 2u);
    for (const auto& page : handler.fPageSections) {
        EXPECT_EQ(page.sectionName, section.sectionName);
        EXPECT_EQ(page.docSectionID, section.docSectionID);
        EXPECT_EQ(page.section, section.section);
        EXPECT_EQ(page.pageNumber, section.pageNumber);
        EXPECT_EQ(page.leftSpread, section.leftSpread);
        EXPECT_EQ(page.rightSpread, section.rightSpread);
        EXPECT_EQ(page.minPages, section.minPages);
        EXPECT_FALSE(page.firstSection);
    }
}

TEST_F(AutoPageRun, TwoPartsTheFirstIntoTheActualDocumentTheSecondToItsSection) {
    dtpAutoPlaceHandler2 handler(dtpAutoPlaceHandler2::Params(sectionRequest(2)), false, nullptr, 0);
    const std::wstring publication = twoParts(handler);
    EXPECT_FALSE(publication.empty());
    ASSERT_EQ(fSave.fCalls.size(), 2u);
    // Pages 3 to 6 keep the actual document's own data; pages 7 to 14 are a
    // new document of the section.
    EXPECT_EQ(fSave.fCalls[0].documentName, L"3-Section series.indd");
    EXPECT_EQ(fSave.fCalls[0].pages, 4);
    EXPECT_FALSE(fSave.fCalls[0].adopt);
    EXPECT_EQ(fSave.fCalls[0].target, publication);
    EXPECT_EQ(fSave.fCalls[1].documentName, L"7-Section series.indd");
    EXPECT_EQ(fSave.fCalls[1].pages, 8);
    EXPECT_TRUE(fSave.fCalls[1].adopt);
    EXPECT_EQ(fSave.fCalls[1].target, L"DS-SERIES");
    for (const Saved& saved : fSave.fCalls)
        EXPECT_EQ(saved.choice, 3);
    // The destination keeps the last part, numbered on; the last end page stays.
    dtpDocumentHelper* helper = handler.fTargetDoc->getDocumentHelper();
    EXPECT_EQ(helper->getNumPages(), 8);
    EXPECT_EQ(helper->getPageNumber(0), 7);
    EXPECT_EQ(handler.fEndPages, std::vector<std::int64_t>{8});
    EXPECT_EQ(handler.fPageIndex, 7);
    EXPECT_EQ(handler.fPageSections.size(), 8u);
    // The copy written into the actual document left no file; the
    // destination, written too, is closed by the run.
    host::CmdUtils::ProcessScheduledCmds(0);
    EXPECT_FALSE(std::filesystem::exists(documentFolder() + "/3-Section series.indd"));
}

TEST_F(AutoPageRun, TwoPartsUnderWritebackKeepTheirFilesAndWriteNothing) {
    dtpAutoPlaceHandler2 handler(dtpAutoPlaceHandler2::Params(sectionRequest(2)), false, nullptr, 0);
    twoParts(handler);
    EXPECT_TRUE(fSave.fCalls.empty());
    host::CmdUtils::ProcessScheduledCmds(0);
    EXPECT_TRUE(std::filesystem::exists(documentFolder() + "/3-Section series.indd"));
    EXPECT_TRUE(std::filesystem::exists(documentFolder() + "/7-Section series.indd"));
    EXPECT_EQ(handler.fTargetDoc->getDocumentHelper()->getNumPages(), 8);
    EXPECT_EQ(occurrences(outLog(), "suppressed write of "), 2);
}

}  // namespace
