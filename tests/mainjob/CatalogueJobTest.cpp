// The main job end to end: scripts/catalogue, as scripts/run runs it, starts
// the TOVA test server on a catalogue copy of 70 generated products with real
// template documents and runs examples/catalogue.jsx in quillon-host. The
// section needs two parts, so the script goes on from the first call's reply.
// The job runs twice (each run on a fresh server) and the tests check what it
// wrote with the tools a user would use: pdfinfo, pdftotext, pdfimages and
// djpeg.
#include "host/Documents.h"
#include "host/Files.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "logic/indesign/inTOVADocumentHelper.h"
#include "logic/indesign/inTOVALogicRegistry.h"
#include "logic/indesign/inTOVALogicSeams.h"
#include "logic/indesign/inTOVAPageFactory.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The first part, pages 1 and 2 (the section's minimum), holds the drill and
// products 1 to 63; the second part, page 3, the last seven.
constexpr int kProducts = 70;
constexpr int kPartOneProducts = 63;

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

// A frame of a saved page: where it stands, whether it is a text frame, the
// object and the section its placement record names.
struct PlacedFrame {
    double l = 0, t = 0, r = 0, b = 0;
    bool text = false;
    std::wstring object;
    std::wstring section;
};

// The frames of each page of a saved document, read through the logic's own
// page items (positions in the pasteboard, y downwards).
std::vector<std::vector<PlacedFrame>> framesOf(const fs::path& file)
{
    host::SessionOptions options;
    options.homeFolder = file.parent_path().string();
    host::Session::Start(options);
    inTOVALogicRegistry::ensureRegistered();
    installHostPageFactory();
    std::vector<std::vector<PlacedFrame>> pages;
    host::UIDRef opened;
    if (host::DocUtils::OpenDocument({host::IDFile(file.string()), host::kSuppressUI, false}, &opened) ==
        host::kSuccess) {
        dtpDocument document(std::make_unique<inTOVADocumentHelper>(opened));
        dtpDocumentHelper* helper = document.getDocumentHelper();
        static const dtpPageItemIteratorOptions frames(/*text*/ true, /*graphic*/ true, /*groups*/ false,
                                                       /*tables*/ false, /*descend*/ true, /*host filter*/ false,
                                                       /*anchored tables*/ false, /*masters*/ false,
                                                       /*inline*/ false, /*keep groups*/ false);
        for (int page = 0; helper && page < helper->getNumPages(); ++page) {
            pages.emplace_back();
            auto items = helper->createPageItemIteratorForNthPage(frames, page);
            while (items && items->next()) {
                const std::unique_ptr<dtpPageItem> item = items->getPageItem();
                PlacedFrame frame;
                if (!item || !item->getBounds(frame.l, frame.t, frame.r, frame.b, false, false))
                    continue;
                frame.text = item->getPageItemTextHelper() != nullptr;
                const dtpPlacedPosition placed = item->getPlaceData();
                frame.object = placed.fMountObject.fObjectID;
                frame.section = placed.fSectionID;
                pages.back().push_back(frame);
            }
        }
        host::DocUtils::CloseDocument(opened);
    }
    host::Session::Stop();
    return pages;
}

bool overlap(const PlacedFrame& a, const PlacedFrame& b)
{
    return a.l < b.r - 0.01 && b.l < a.r - 0.01 && a.t < b.b - 0.01 && b.t < a.b - 0.01;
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
        const std::string make = "python3 " + testsupport::sourceDir() + "/testserver/make-catalogue --out " +
                                 catalogue.string() + " --products " + std::to_string(kProducts) + " && " +
                                 testsupport::binaryDir() + "/tools/quillon-template-docs " + (catalogue / "assets").string();
        const auto made = testsupport::runShellCommand(make + " 2>&1");
        ASSERT_EQ(made.status, 0) << made.out;
        for (int i = 0; i < 2; ++i)
            sRuns.push_back(runJob(catalogue, sRoot / ("run-" + std::to_string(i + 1))));
    }
    static void TearDownTestSuite()
    {
        sRuns.clear();
        fs::remove_all(sRoot);
    }

    // The job as scripts/run runs it, on the catalogue copy, with a home
    // folder of its own.
    static JobRun runJob(const fs::path& catalogue, const fs::path& folder)
    {
        fs::create_directories(folder / "home");
        JobRun run;
        run.out = folder / "out";
        run.result = testsupport::runShellCommand("HOME=" + (folder / "home").string() + " QUILLON_CATALOGUE=" +
                                                  catalogue.string() + " " + testsupport::sourceDir() + "/scripts/catalogue " +
                                                  testsupport::binaryDir() + " " + run.out.string() + " 2>&1");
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
    for (const char* name : {"catalogue.indd", "catalogue.pdf", "page-1.jpg", "catalogue-part-1.pdf",
                             "catalogue-part-3.pdf"})
        EXPECT_TRUE(fs::is_regular_file(out / name)) << name;
    // One call fills one part of the document it is given, at least the
    // section's minimum of two pages: the planned page 1 (the drill's module
    // first) and page 2 take the first 63 products, the next call's part
    // begins at page 3 with the last seven. The proof is both parts joined.
    EXPECT_NE(first().result.out.find("catalogue of 3 pages in 2 parts with the 70 products of the section"),
              std::string::npos)
        << first().result.out;
    EXPECT_EQ(pdfPages(out / "catalogue-part-1.pdf"), 2);
    EXPECT_EQ(pdfPages(out / "catalogue-part-3.pdf"), 1);
    EXPECT_EQ(pdfPages(out / "catalogue.pdf"), 3);
    // Every module shows its product's image: the drill's and every
    // product's (pdfimages lists one row an image after two header lines).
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
    const fs::path pdf = first().out / "catalogue.pdf";
    const std::string text = shell("pdftotext " + pdf.string() + " -");
    // The planned module first, filled with the drill's own name and price.
    const std::size_t drill = text.find("Cordless drill CD-18");
    ASSERT_NE(drill, std::string::npos) << text;
    EXPECT_LT(drill, text.find("129.00")) << text;
    for (const char* placeholder : {"Name", "0.00"})
        EXPECT_EQ(text.find(placeholder), std::string::npos) << placeholder;
    // Page by page, the products in section order: page 1 and 2 hold the
    // first part's, page 3 the rest; each price on its product's page.
    // (pdftotext reads a page's three columns across, so the order within a
    // page is checked through the first column only, in the nine products
    // of the first column.)
    std::vector<int> pageOf(kProducts + 1, 0);
    for (int page = 1; page <= 3; ++page) {
        const std::string onPage =
            shell("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " " + pdf.string() + " -");
        for (int n = 1; n <= kProducts; ++n) {
            if (!std::regex_search(onPage, std::regex(productName(n) + "(?![0-9])")))
                continue;
            EXPECT_EQ(pageOf[n], 0) << productName(n) << " on two pages";
            pageOf[n] = page;
            EXPECT_NE(onPage.find(productPrice(n)), std::string::npos) << productPrice(n) << " on page " << page;
        }
    }
    for (int n = 1; n <= kProducts; ++n) {
        EXPECT_NE(pageOf[n], 0) << productName(n) << " missing";
        if (n > 1)
            EXPECT_LE(pageOf[n - 1], pageOf[n]) << productName(n) << " before " << productName(n - 1);
    }
    EXPECT_EQ(pageOf[kPartOneProducts], 2);
    EXPECT_EQ(pageOf[kPartOneProducts + 1], 3);
    // The first column of page 1: the drill, then products 1 to 9 in order.
    std::size_t from = drill;
    for (int n = 1; n <= 9; ++n) {
        std::smatch m;
        const std::string rest = text.substr(from);
        ASSERT_TRUE(std::regex_search(rest, m, std::regex(productName(n) + "(?![0-9])"))) << productName(n);
        from += static_cast<std::size_t>(m.position(0) + m.length(0));
    }
}

// Placing the product modules (their image frames and their tables) asks no
// item for an interface it lacks: the log holds no software assertion.
TEST_F(CatalogueJob, ThePlacementLogsNoMissingInterface)
{
    std::string log;
    for (const auto& entry : fs::directory_iterator(first().out / "process" / "logs"))
        log += readFile(entry.path());
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.find("software assert"), std::string::npos) << log.substr(0, 2000);
    EXPECT_EQ(log.find("cannot be moved"), std::string::npos);
    EXPECT_EQ(log.find("mount page index -1"), std::string::npos);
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
    const auto r = testsupport::runShellCommand("QUILLON_CATALOGUE=" + missing.string() + " " + testsupport::sourceDir() +
                                                "/scripts/catalogue " + testsupport::binaryDir() + " " +
                                                (folder / "out").string() + " 2>&1");
    EXPECT_NE(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("the TOVA test server did not start"), std::string::npos) << r.out;
    // The bracket keeps the pattern from matching the shell that runs pgrep.
    EXPECT_EQ(testsupport::runShellCommand("pgrep -f '" + folder.string() + "/[n]o-catalogue-here'").status, 1);
    EXPECT_FALSE(fs::exists(folder / "out" / "catalogue.pdf"));
    fs::remove_all(folder);
}

// The first part's pages as saved: the drill's module stays clear of every
// product module, and each module's image frame (the template's: 4 points
// right of the name frame, at its top) stands beside its own module's name
// frame, whatever the module's height.
TEST_F(CatalogueJob, EachImageStandsBesideItsOwnProductsNameAndNoModuleCoversTheDrill)
{
    const std::vector<std::vector<PlacedFrame>> pages = framesOf(first().out / "catalogue.indd");
    ASSERT_EQ(pages.size(), 2u);
    int images = 0;
    for (std::size_t page = 0; page < pages.size(); ++page) {
        for (const PlacedFrame& image : pages[page]) {
            if (image.text)
                continue;
            ++images;
            const bool besideItsName = std::any_of(pages[page].begin(), pages[page].end(), [&](const PlacedFrame& f) {
                return f.text && f.object == image.object && std::fabs(f.r + 4.0 - image.l) < 0.01 &&
                       std::fabs(f.t - image.t) < 0.01;
            });
            EXPECT_TRUE(besideItsName) << "page " << page + 1 << ": the image of " << std::string(image.object.begin(), image.object.end())
                                       << " at " << image.l << "/" << image.t << " stands beside no name of its own";
        }
    }
    EXPECT_EQ(images, kPartOneProducts + 1);
    // The planned module is the one placed outside the section.
    std::vector<PlacedFrame> drill;
    for (const PlacedFrame& frame : pages[0])
        if (frame.section.empty())
            drill.push_back(frame);
    EXPECT_EQ(drill.size(), 4u);
    for (const PlacedFrame& frame : pages[0])
        if (!frame.section.empty())
            for (const PlacedFrame& part : drill)
                EXPECT_FALSE(overlap(frame, part)) << std::string(frame.object.begin(), frame.object.end()) << " at "
                                                   << frame.l << "/" << frame.t << " covers the drill's frame at "
                                                   << part.l << "/" << part.t;
}

}  // namespace
