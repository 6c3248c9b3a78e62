// The main job end to end: examples/catalogue.jsx runs in quillon-host, as
// scripts/run runs it, against the TOVA test server on a catalogue copy of
// ten generated products with real template documents. The job runs twice
// (the server reset in between) and the tests check what it wrote with the
// tools a user would use: pdfinfo, pdftotext, pdfimages and djpeg.
#include "host/Documents.h"
#include "host/Files.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "logic/indesign/inTOVADocumentHelper.h"
#include "logic/indesign/inTOVALogicRegistry.h"
#include "logic/indesign/inTOVALogicSeams.h"
#include "logic/model/dtpDocument.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TovaTestServer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kProducts = 10;

std::string shell(const std::string& command) { return testsupport::runShellCommand(command + " 2>&1").out; }

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The document the job saved, dumped by the logic's dump (with frame IDs).
std::string dumpOf(const fs::path& file)
{
    host::SessionOptions options;
    options.homeFolder = file.parent_path().string();
    host::Session::Start(options);
    inTOVALogicRegistry::ensureRegistered();
    std::string text;
    host::UIDRef opened;
    if (host::DocUtils::OpenDocument({host::IDFile(file.string()), host::kSuppressUI, false}, &opened) ==
        host::kSuccess) {
        dtpDocument document(std::make_unique<inTOVADocumentHelper>(opened));
        std::ostringstream out;
        inTOVALogicSeams::instance().dumpDocument(out, 1, document);
        text = out.str();
        host::DocUtils::CloseDocument(opened);
    }
    host::Session::Stop();
    return text;
}

struct JobRun {
    testsupport::ShellResult result;
    fs::path out;
};

class CatalogueJob : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/quillon-mainjob-XXXXXX";
        sRoot = ::mkdtemp(pattern);
        const fs::path catalogue = sRoot / "catalogue";
        const std::string make = "python3 " QUILLON_SOURCE_DIR "/testserver/make-catalogue --out " +
                                 catalogue.string() + " --products " + std::to_string(kProducts) + " && " +
                                 QUILLON_TEMPLATE_DOCS " " + (catalogue / "assets").string();
        const auto made = testsupport::runShellCommand(make + " 2>&1");
        ASSERT_EQ(made.status, 0) << made.out;
        sServer = new testsupport::TovaTestServer;
        testsupport::TovaTestServer::Options options;
        options.catalogue = catalogue.string();
        ASSERT_TRUE(sServer->start(options)) << sServer->error();
        for (int i = 0; i < 2; ++i) {
            sServer->reset();
            sRuns.push_back(runJob(sRoot / ("run-" + std::to_string(i + 1))));
        }
    }
    static void TearDownTestSuite()
    {
        delete sServer;
        sServer = nullptr;
        sRuns.clear();
        fs::remove_all(sRoot);
    }

    // The job as scripts/catalogue runs it, with a home folder of its own.
    static JobRun runJob(const fs::path& folder)
    {
        fs::create_directories(folder / "home");
        JobRun run;
        run.out = folder / "out";
        fs::create_directories(run.out);
        const std::string bin = QUILLON_BINARY_DIR "/bin";
        run.result = testsupport::runShellCommand(
            "cd " + folder.string() + " && HOME=" + (folder / "home").string() + " " + bin +
            "/quillon-host --arg server=" + sServer->hostAndPort() + " --arg user=demo --arg password=demo --arg out=" +
            run.out.string() + " --arg examples=" QUILLON_SOURCE_DIR "/examples " QUILLON_SOURCE_DIR
            "/examples/catalogue.jsx 2>&1");
        return run;
    }

    const JobRun& first() const { return sRuns.at(0); }
    void SetUp() override
    {
        ASSERT_EQ(sRuns.size(), 2u);
        for (const JobRun& run : sRuns)
            ASSERT_EQ(run.result.status, 0) << run.result.out;
    }

    static inline fs::path sRoot;
    static inline testsupport::TovaTestServer* sServer = nullptr;
    static inline std::vector<JobRun> sRuns;
};

int pdfPages(const fs::path& pdf)
{
    std::smatch m;
    const std::string info = shell("pdfinfo " + pdf.string());
    return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
}

TEST_F(CatalogueJob, WritesTheDocumentItsPdfOfTheHandComputedPagesWithTheImagesAndAJpegOfPageOne)
{
    const fs::path out = first().out;
    for (const char* name : {"catalogue.indd", "catalogue.pdf", "page-1.jpg"})
        EXPECT_TRUE(fs::is_regular_file(out / name)) << name;
    // The section flows on below the planned drill module of page 1: modules
    // 60 pt high, 2 mm (5.67 pt) apart in columns 720 pt high give
    // floor(725.67 / 65.67) = 11 a column, 33 a page of 3 columns; the drill
    // and ten products take 11 of them, so the catalogue is one page.
    EXPECT_EQ(pdfPages(out / "catalogue.pdf"), (1 + kProducts + 32) / 33);
    // Every module shows its product's image: the drill's and the ten
    // products' (pdfimages lists one row an image after two header lines).
    const std::string images = shell("pdfimages -list " + (out / "catalogue.pdf").string());
    int rows = 0;
    std::istringstream lines(images);
    for (std::string line; std::getline(lines, line);)
        rows += std::regex_search(line, std::regex("^\\s*\\d+\\s+\\d+\\s+image\\s")) ? 1 : 0;
    EXPECT_EQ(rows, 1 + kProducts) << images;
    // The JPEG proof decodes.
    const std::string header = shell("djpeg -pnm " + (out / "page-1.jpg").string() + " | head -c 2");
    EXPECT_EQ(header, "P6");
    // The preferences' process folder lies under the output folder, and no
    // file the job wrote there holds the password.
    EXPECT_TRUE(fs::is_directory(out / "process"));
    EXPECT_EQ(readFile(out / "preferences.xml").find("demo"), std::string::npos);
    EXPECT_NE(readFile(out / "preferences.xml").find("PF=\"" + out.string() + "/process/\""), std::string::npos);
}

// The generated product n as the test server's catalogue makes it.
std::string productName(int n) { return "Series article " + std::to_string(n); }
std::string productPrice(int n)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d.%02d", 5 + n * 7 % 400, n * 13 % 100);
    return text;
}

TEST_F(CatalogueJob, ThePdfHoldsTheDrillThenEveryProductsNameAndPriceInSectionOrder)
{
    const std::string text = shell("pdftotext " + (first().out / "catalogue.pdf").string() + " -");
    // The planned module first, filled with the drill's own name and price.
    const std::size_t drill = text.find("Cordless drill CD-18");
    ASSERT_NE(drill, std::string::npos) << text;
    EXPECT_LT(drill, text.find("129.00")) << text;
    EXPECT_LT(text.find("129.00"), text.find(productName(1))) << text;
    for (const char* placeholder : {"Name", "0.00"})
        EXPECT_EQ(text.find(placeholder), std::string::npos) << placeholder << ":\n" << text;
    std::size_t from = 0;
    for (int n = 1; n <= kProducts; ++n) {
        // The name, then its price before the next product's name.
        const std::regex name(productName(n) + "(?![0-9])");
        std::smatch m;
        const std::string rest = text.substr(from);
        ASSERT_TRUE(std::regex_search(rest, m, name)) << productName(n) << " after offset " << from << ":\n" << text;
        from += static_cast<std::size_t>(m.position(0) + m.length(0));
        const std::size_t price = text.find(productPrice(n), from);
        const std::size_t next = text.find(productName(n + 1), from);
        EXPECT_TRUE(price != std::string::npos && price < next) << productPrice(n) << ":\n" << text;
    }
}

TEST_F(CatalogueJob, TwoRunsGiveTheSameDumpAndTheSamePdfText)
{
    const std::string firstDump = dumpOf(sRuns[0].out / "catalogue.indd");
    ASSERT_NE(firstDump.find("PAGE"), std::string::npos) << firstDump.substr(0, 400);
    EXPECT_EQ(firstDump, dumpOf(sRuns[1].out / "catalogue.indd"));
    EXPECT_EQ(shell("pdftotext " + (sRuns[0].out / "catalogue.pdf").string() + " -"),
              shell("pdftotext " + (sRuns[1].out / "catalogue.pdf").string() + " -"));
}

// scripts/catalogue with a server that cannot start (no catalogue there):
// a clear message, a non-zero status and no server left behind.
TEST(CatalogueScript, AServerThatDoesNotStartEndsTheJobWithAMessageAndNoProcessLeft)
{
    char pattern[] = "/tmp/quillon-mainjob-broken-XXXXXX";
    const fs::path folder = ::mkdtemp(pattern);
    const fs::path missing = folder / "no-catalogue-here";
    const auto r = testsupport::runShellCommand("QUILLON_CATALOGUE=" + missing.string() + " " QUILLON_SOURCE_DIR
                                                "/scripts/catalogue " QUILLON_BINARY_DIR " " +
                                                (folder / "out").string() + " 2>&1");
    EXPECT_NE(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("the TOVA test server did not start"), std::string::npos) << r.out;
    // The bracket keeps the pattern from matching the shell that runs pgrep.
    EXPECT_EQ(testsupport::runShellCommand("pgrep -f '" + folder.string() + "/[n]o-catalogue-here'").status, 1);
    EXPECT_FALSE(fs::exists(folder / "out" / "catalogue.pdf"));
    fs::remove_all(folder);
}

}  // namespace
