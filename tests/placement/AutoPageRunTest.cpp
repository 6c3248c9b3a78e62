// Whole runs of automatic pagination against the test server: the generated
// section paginated into a new document made from the publication template.
#include "AutoPageTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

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
    void SetUp() override {
        if (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()).find("Writeback") !=
            std::string::npos)
            fDynamicConfig = config("dtpAutopage:writeback", "1");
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
        dtpAutoPlaceHandler2 handler(dtpAutoPlaceHandler2::Params(sectionRequest(c.items)), false, nullptr, 0);
        const std::wstring reply = handler.perform();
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
        if (!accepted)
            EXPECT_TRUE(std::filesystem::exists(documentFolder() + "/3-Section series.indd"));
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

}  // namespace
