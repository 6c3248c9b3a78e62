// The main job end to end: scripts/catalogue, as scripts/run runs it, starts
// the TOVA test server on a catalogue copy of 70 generated products with real
// template documents and runs examples/catalogue.jsx in quillon-host. The
// section needs two parts, so the script goes on from the first call's reply.
// The job runs twice, both runs at once (each on its own server), and the
// tests check what it wrote with the tools a user would use: pdfinfo,
// pdftotext, pdfimages and djpeg.
#include "host/Builder.h"
#include "host/Documents.h"
#include "host/Files.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "host/table/Table.h"
#include "host/text/Text.h"
#include "logic/indesign/commands/inTOVALogicSeams.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/text/inTOVAPageItemTableHelper.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/place/dtpPlacedPosition.h"
#include "logic/tags/dtpPageItemIterator.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TovaTestServer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The first part, pages 1 and 2 (the section's minimum), holds the drill and
// products 1 to 46 (every third one, from the first, with its table of
// technical data); the second part, page 3, the last 24.
constexpr int kProducts = 70;
constexpr int kPartOneProducts = 46;
// The publication template's page: 612 x 792, margins 36, three columns of
// 172 with gutters of 12.
constexpr double kPageWidth = 612, kPageHeight = 792, kMargin = 36, kColumn = 172, kGutter = 12;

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

// A frame of a saved page: where it stands on its page (points from the
// page's top left), whether it is a text frame, the object and the section
// its placement record names.
struct PlacedFrame {
    double l = 0, t = 0, r = 0, b = 0;
    bool text = false;
    std::wstring object;
    std::wstring section;
};

// The frames of each page of a saved document, read through the logic's own
// page items (y downwards).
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
            const host::PMRect onPasteboard =
                host::Geometry::GetBoundsInPasteboard(host::PageRef(opened.GetDataBase(), page));
            auto items = helper->createPageItemIteratorForNthPage(frames, page);
            while (items && items->next()) {
                const std::unique_ptr<dtpPageItem> item = items->getPageItem();
                PlacedFrame frame;
                if (!item || !item->getBounds(frame.l, frame.t, frame.r, frame.b, false, false))
                    continue;
                frame.l -= onPasteboard.left;
                frame.r -= onPasteboard.left;
                frame.t -= onPasteboard.top;
                frame.b -= onPasteboard.top;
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

// A phrase of a PDF page as pdftotext -bbox gives its words: the words of a
// line that follow each other, with the box around them.
struct Phrase {
    int page = 0;
    double l = 0, t = 0, r = 0, b = 0;
    std::string text;
};

std::vector<Phrase> phrasesOf(const fs::path& pdf)
{
    const std::string html = shell("pdftotext -bbox " + pdf.string() + " -");
    static const std::regex word(
        R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::vector<Phrase> phrases;
    int page = 0;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        if (!m[1].matched) {
            ++page;
            continue;
        }
        std::string text = std::regex_replace(m[5].str(), std::regex("&amp;"), "&");
        const double l = std::stod(m[1]), t = std::stod(m[2]), r = std::stod(m[3]), b = std::stod(m[4]);
        if (!phrases.empty() && phrases.back().page == page && std::fabs(phrases.back().t - t) < 0.5 &&
            l - phrases.back().r < 8) {
            phrases.back().r = r;
            phrases.back().text += " " + text;
        } else {
            phrases.push_back({page, l, t, r, b, text});
        }
    }
    return phrases;
}

// The column of the page a position lies in (0 to 2), -1 in a gutter or margin.
int columnAt(double x)
{
    for (int c = 0; c < 3; ++c) {
        const double left = kMargin + c * (kColumn + kGutter);
        if (x >= left - 0.01 && x <= left + kColumn + 0.01)
            return c;
    }
    return -1;
}

bool overlap(const PlacedFrame& a, const PlacedFrame& b)
{
    return a.l < b.r - 0.01 && b.l < a.r - 0.01 && a.t < b.b - 0.01 && b.t < a.b - 0.01;
}

struct JobRun {
    testsupport::ShellResult result;
    fs::path out;
};

// Product 7's table in the first part as the user formatted it, before and
// after another user changed its weight on the server and the part was
// updated trying the tables' content.
struct TableUpdate {
    std::vector<std::string> answers;  // the check, the update's answer, the check after it
    std::string log;                   // the table page item's log of the update
    host::UID before, after;           // the table
    std::wstring weight;               // the weight's cell after the update
    bool filled = false;               // the user's fill of the weight's label kept
};

// The update check of each part of a catalogue made by the job, as a user
// makes it afterwards against the same server: the answers right after the
// job, then after another user changed one product's price, and a table
// changed on the server, updated cell by cell.
struct UpdateChecks {
    std::string error;                 // what kept the checks from running
    std::vector<std::string> fresh;    // one answer a part
    std::vector<std::string> changed;  // a part's answer, the update's, the answer after it
    TableUpdate table;
};

constexpr const wchar_t* kTableProduct = L"P-S0007";

// The table of the object in the saved document; with a fill, the user's
// fill goes on the first cell of its last row and is saved.
host::UID tableOf(const fs::path& file, const std::wstring& object, TableUpdate* read, bool fill)
{
    host::SessionOptions options;
    options.homeFolder = file.parent_path().string();
    host::Session::Start(options);
    inTOVALogicRegistry::ensureRegistered();
    host::UID found;
    host::UIDRef opened;
    if (host::DocUtils::OpenDocument({host::IDFile(file.string()), host::kSuppressUI, false}, &opened) ==
        host::kSuccess) {
        host::IDataBase* db = opened.GetDataBase();
        for (host::UID story : host::TextUtils::AllStories(db))
            if (host::InterfacePtr<host::ITableList> tables{host::UIDRef(db, story)})
                for (host::UID table : tables->GetTables())
                    if (inTOVAPageItemTableHelper(db, table).getXMLElement().getAttributeRef(L"O") == object)
                        found = table;
        host::InterfacePtr<host::ITableModel> model(db, found);
        const host::UID black = host::TextUtils::FindSwatch(db, host::PMString("Black"));
        if (model && fill) {
            const std::int32_t last = model->GetTotalRows().count - 1;
            const host::AttrMap attributes{{host::kCellAttrFillSwatch, host::AttrValue::Number(black.Get())}};
            if (host::TableCmds::Commands(host::UIDRef(db, found))->ApplyCellAttributes({last, 0, last + 1, 1},
                                                                                        attributes) != host::kSuccess ||
                host::DocUtils::SaveDocument(opened) != host::kSuccess)
                found = host::kInvalidUID;
        }
        if (model && read) {
            const std::int32_t last = model->GetTotalRows().count - 1;
            host::InterfacePtr<host::ITextModel> text(model->GetStoryRef());
            read->weight = host::WideString(text->GetText(model->GetCellTextStart({last, 1}),
                                                          model->GetCellTextLength({last, 1})))
                               .ToWString();
            read->filled = model->GetCellAttribute({last, 0}, host::kCellAttrFillSwatch).number == black.Get();
        }
        host::DocUtils::CloseDocument(opened);
    }
    host::Session::Stop();
    return found;
}

class CatalogueJob : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/quillon-mainjob-XXXXXX";
        sRoot = ::mkdtemp(pattern);
        const fs::path catalogue = sRoot / "catalogue";
        const std::string make = "python3 " + testsupport::sourceDir() + "/testserver/make-catalogue --out " +
                                 catalogue.string() + " --products " + std::to_string(kProducts) + " && " +
                                 testsupport::binaryDir() + "/tools/quillon-template-docs --sample " + (catalogue / "assets").string();
        const auto made = testsupport::runShellCommand(make + " 2>&1");
        ASSERT_EQ(made.status, 0) << made.out;
        // The two runs at once, each with its own server, home and output
        // folder: they share nothing but the catalogue they read.
        sRuns.resize(2);
        std::vector<std::thread> runs;
        for (std::size_t i = 0; i < sRuns.size(); ++i)
            runs.emplace_back(
                [&catalogue, i] { sRuns[i] = runJob(catalogue, sRoot / ("run-" + std::to_string(i + 1))); });
        runs.emplace_back([&catalogue] { sChecks = checkUpdates(catalogue, sRoot / "checked"); });
        for (std::thread& run : runs)
            run.join();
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

    // The job's script on a server of the test's own, then the update check
    // script against it: each part as it stands, and after the price of
    // product 4 (one with a table) changed on the server, checked, updated
    // and checked again.
    static UpdateChecks checkUpdates(const fs::path& catalogue, const fs::path& folder) {
        UpdateChecks checks;
        fs::create_directories(folder / "home");
        fs::create_directories(folder / "out");
        testsupport::TovaTestServer server;
        testsupport::TovaTestServer::Options options;
        options.catalogue = catalogue.string();
        if (!server.start(options)) {
            checks.error = "the test server did not start: " + server.error();
            return checks;
        }
        const std::string bin = testsupport::binaryDir() + "/bin";
        const std::string host = "HOME=" + (folder / "home").string() + " " + bin + "/quillon-host " + bin +
                                 "/libquillon-logic.so --arg server=" + server.hostAndPort();
        const auto job = testsupport::runShellCommand(
            host + " --arg user=demo --arg password=demo --arg out=" + (folder / "out").string() +
            " --arg examples=" + testsupport::sourceDir() + "/examples --arg assets=" + catalogue.string() +
            " --arg products=" + std::to_string(kProducts) + " " + testsupport::sourceDir() +
            "/examples/catalogue.jsx 2>&1");
        if (job.status != 0) {
            checks.error = "the job failed: " + job.out;
            return checks;
        }
        // The parts, in the order the job wrote them.
        std::string parts;
        const std::string written = server.control("GET", "/written").body;
        static const std::regex document("\"(DOC-[0-9]+)\": \\{");
        for (auto it = std::sregex_iterator(written.begin(), written.end(), document); it != std::sregex_iterator();
             ++it)
            parts += (parts.empty() ? "" : ",") + (*it)[1].str();
        auto run = [&](const std::string& arguments, std::vector<std::string>& answers) {
            const auto r = testsupport::runShellCommand(
                host + " --arg password=ZGVtbw== --arg preferences=" + (folder / "out" / "preferences.xml").string() +
                " " + arguments + " " + testsupport::sourceDir() + "/tests/mainjob/update-check.jsx 2>&1");
            const std::size_t marker = r.out.find("=====\n");
            if (r.status != 0 || marker == std::string::npos) {
                checks.error = "the update check failed: " + r.out;
                return false;
            }
            // Each answer is an element or "OK", one a line group.
            static const std::regex answer("<checkDBUpdate[\\s\\S]*?</checkDBUpdate>|OK");
            const std::string text = r.out.substr(marker + 6);
            for (auto it = std::sregex_iterator(text.begin(), text.end(), answer); it != std::sregex_iterator(); ++it)
                answers.push_back(it->str());
            return true;
        };
        auto check = [&](bool update, std::vector<std::string>& answers) {
            return run("--arg parts=" + parts + " --arg update=" + (update ? "1" : "0"), answers);
        };
        if (!check(false, checks.fresh))
            return checks;
        if (server
                .control("POST", "/uiviews",
                         R"({"values": [{"objectID": "P-S0004", "attribID": "A-PRICE", "values": ["99.00"]}]})")
                .status != 200) {
            checks.error = "the price did not change on the server";
            return checks;
        }
        if (!check(true, checks.changed))
            return checks;

        // The first part saved as it stands on the server after the price
        // change; the user fills a cell of product 7's table in it; another
        // user changes the table's weight on the server; the saved part is
        // updated trying the tables' content, with the table page item's log.
        const fs::path saved = folder / "out" / "part-1.qdoc";
        std::vector<std::string> ignored;
        if (!run("--arg parts=" + parts.substr(0, parts.find(',')) + " --arg update=1 --arg saveAs=" + saved.string(),
                 ignored))
            return checks;
        checks.table.before = tableOf(saved, kTableProduct, nullptr, true);
        if (!checks.table.before.IsValid()) {
            checks.error = "product 7's table was not found or not filled in " + saved.string();
            return checks;
        }
        if (server
                .control("POST", "/uiviews", R"({"tables": {"T-P-S0007": [
                    {"type": 1, "cells": [
                        {"content": "Property", "textStyle": "TableHead", "backgroupColor": "Grey", "ruleBelow": "1pt solid"},
                        {"content": "Value", "textStyle": "TableHead", "backgroupColor": "Grey", "ruleBelow": "1pt solid"}]},
                    {"cells": [{"content": "Article", "textStyle": "TableBody", "ruleBelow": "0.5pt solid"},
                               {"content": "SA-00007", "textStyle": "TableBody", "ruleBelow": "0.5pt solid"}]},
                    {"cells": [{"content": "Weight", "textStyle": "TableBody", "ruleBelow": "0.5pt solid"},
                               {"content": "9.9 kg", "textStyle": "TableBody", "ruleBelow": "0.5pt solid"}]}]}})")
                .status != 200) {
            checks.error = "the table did not change on the server";
            return checks;
        }
        // The log options of the preferences' process folder, for this run.
        const fs::path logOptions = folder / "out" / "process" / "inTOVALogOptions.xml";
        const fs::path log = folder / "out" / "table-update.log";
        const std::string keptOptions = readFile(logOptions);
        std::ofstream(logOptions) << "<dtpLogOptions>\n\t<dtpLogFile targetName=\"main\" file=\"" << log.string()
                                  << "\" maxsize=\"100000000\" />\n\t<dtpLogRule category=\"dtpPageItemTable\" "
                                     "level=\"debug\" target=\"main\" />\n</dtpLogOptions>\n";
        const bool updated = run("--arg document=" + saved.string() + " --arg update=tables --arg saveAs=" +
                                     saved.string(),
                                 checks.table.answers);
        std::ofstream(logOptions) << keptOptions;
        if (!updated)
            return checks;
        checks.table.log = readFile(log);
        checks.table.after = tableOf(saved, kTableProduct, &checks.table, false);
        return checks;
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
    static inline UpdateChecks sChecks;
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
    for (const char* name : {"catalogue.indd", "catalogue.pdf", "page-1.jpg", "page-1.png", "catalogue-part-1.pdf",
                             "catalogue-part-3.pdf"})
        EXPECT_TRUE(fs::is_regular_file(out / name)) << name;
    // One call fills one part of the document it is given, at least the
    // section's minimum of two pages: the planned page 1 (the drill's module
    // first) and page 2 take the first 46 products, the next call's part
    // begins at page 3 with the last 24. The proof is both parts joined.
    EXPECT_NE(first().result.out.find("catalogue of 3 pages in 2 parts with the 70 products of the section"),
              std::string::npos)
        << first().result.out;
    EXPECT_EQ(pdfPages(out / "catalogue-part-1.pdf"), 2);
    EXPECT_EQ(pdfPages(out / "catalogue-part-3.pdf"), 1);
    EXPECT_EQ(pdfPages(out / "catalogue.pdf"), 3);
    // Every module shows its product's image: the drill's and every
    // product's (pdfimages lists one row a drawing after two header lines,
    // with the object that holds the image). Each part's proof holds each of
    // the catalogue's five pictures once, however often its pages show it
    // (catalogue.pdf joins the parts' files as they are).
    struct Drawn {
        int rows = 0;
        std::set<std::string> objects;
    };
    auto imagesOf = [](const fs::path& pdf) {
        Drawn drawn;
        std::istringstream lines(shell("pdfimages -list " + pdf.string()));
        static const std::regex row(R"(^\s*\d+\s+\d+\s+image\s+(\S+\s+){7}(\d+)\s+(\d+)\s)");
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            if (!std::regex_search(line, m, row))
                continue;
            ++drawn.rows;
            drawn.objects.insert(m[2].str() + " " + m[3].str());
        }
        return drawn;
    };
    EXPECT_EQ(imagesOf(out / "catalogue.pdf").rows, 1 + kProducts);
    const Drawn first = imagesOf(out / "catalogue-part-1.pdf"), second = imagesOf(out / "catalogue-part-3.pdf");
    EXPECT_EQ(first.rows, 1 + kPartOneProducts);
    EXPECT_EQ(second.rows, kProducts - kPartOneProducts);
    EXPECT_EQ(first.objects.size(), 5u);
    EXPECT_EQ(second.objects.size(), 5u);
    // The JPEG proof shows the whole page at twice its size (zoom 200 at the
    // server's default of 72 dots an inch); the picture for the README the
    // page at its size.
    const std::string header = shell("djpeg -pnm " + (out / "page-1.jpg").string() + " | head -c 20");
    EXPECT_EQ(header.rfind("P6\n" + std::to_string(int(2 * kPageWidth)) + " " + std::to_string(int(2 * kPageHeight)) +
                               "\n",
                           0),
              0u)
        << header;
    const std::string png = readFile(out / "page-1.png");
    ASSERT_GE(png.size(), 24u);
    auto be32 = [&](std::size_t at) {
        return (unsigned(std::uint8_t(png[at])) << 24) | (unsigned(std::uint8_t(png[at + 1])) << 16) |
               (unsigned(std::uint8_t(png[at + 2])) << 8) | unsigned(std::uint8_t(png[at + 3]));
    };
    EXPECT_EQ(be32(16), unsigned(kPageWidth));
    EXPECT_EQ(be32(20), unsigned(kPageHeight));
    // The preferences' process folder lies under the output folder, and no
    // file the job wrote there holds the password.
    EXPECT_TRUE(fs::is_directory(out / "process"));
    EXPECT_EQ(readFile(out / "preferences.xml").find("demo"), std::string::npos);
    EXPECT_NE(readFile(out / "preferences.xml").find("PF=\"" + out.string() + "/process/\""), std::string::npos);
}

// The generated product n as the test server's catalogue makes it.
std::string productName(int n) { return "Series article " + std::to_string(n); }
// Its price through the catalogue's currency transformation.
std::string productPrice(int n)
{
    char text[24];
    std::snprintf(text, sizeof text, "%d.%02d EUR", 5 + n * 7 % 400, n * 13 % 100);
    return text;
}
// Every third product, from the first, has a table: its article number and
// its weight below the header row.
bool hasTable(int n) { return (n - 1) % 3 == 0; }
std::string productSku(int n)
{
    char text[16];
    std::snprintf(text, sizeof text, "SA-%05d", n);
    return text;
}
std::string productWeight(int n)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.1f kg", 0.5 + (n % 37) / 4.0);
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
    for (const char* placeholder : {"Name", "0.00", "Specs"})
        EXPECT_EQ(text.find(placeholder), std::string::npos) << placeholder;
    // Page by page, the products in section order: page 1 and 2 hold the
    // first part's, page 3 the rest; each price on its product's page.
    // (pdftotext reads a page's three columns across, so the order within a
    // page is checked through the first column only, in the six products
    // below the drill.)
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
        if (n > 1) {
            EXPECT_LE(pageOf[n - 1], pageOf[n]) << productName(n) << " before " << productName(n - 1);
        }
    }
    EXPECT_EQ(pageOf[kPartOneProducts], 2);
    EXPECT_EQ(pageOf[kPartOneProducts + 1], 3);
    // The first column of page 1: the drill, then products 1 to 6 in order.
    std::size_t from = drill;
    for (int n = 1; n <= 6; ++n) {
        std::smatch m;
        const std::string rest = text.substr(from);
        ASSERT_TRUE(std::regex_search(rest, m, std::regex(productName(n) + "(?![0-9])"))) << productName(n);
        from += static_cast<std::size_t>(m.position(0) + m.length(0));
    }
}

// Each product's table stands in its own module, below its name and above
// the next module of its column: the header, the article number and the
// weight; the drill's table below the drill. A product without a table shows
// none, and no placeholder.
TEST_F(CatalogueJob, EachTableShowsItsCellsInItsProductsModule)
{
    const std::vector<Phrase> phrases = phrasesOf(first().out / "catalogue.pdf");
    auto find = [&](const std::string& text) {
        return std::find_if(phrases.begin(), phrases.end(), [&](const Phrase& p) { return p.text == text; });
    };
    // Where a module's text may stand: from its name down to the next name
    // in the same column of the page.
    auto within = [&](const Phrase& name, const Phrase& p) {
        if (p.page != name.page || columnAt(p.l) != columnAt(name.l) || p.t < name.b)
            return false;
        for (const Phrase& other : phrases)
            if (other.page == name.page && columnAt(other.l) == columnAt(name.l) && other.t > name.t &&
                other.t < p.t && (other.text.rfind("Series article ", 0) == 0 || other.text == "Cordless drill CD-18"))
                return false;
        return true;
    };
    auto inModule = [&](const Phrase& name, const std::string& text) {
        return std::any_of(phrases.begin(), phrases.end(),
                           [&](const Phrase& p) { return p.text == text && within(name, p); });
    };
    const auto drill = find("Cordless drill CD-18");
    ASSERT_NE(drill, phrases.end());
    for (const char* cell : {"Property", "Value", "Voltage", "18 V", "Torque", "45 Nm", "Chuck", "13 mm & keyless"})
        EXPECT_TRUE(inModule(*drill, cell)) << cell;
    int tables = 0;
    for (int n = 1; n <= kProducts; ++n) {
        const auto name = find(productName(n));
        ASSERT_NE(name, phrases.end()) << productName(n);
        EXPECT_EQ(inModule(*name, "Property"), hasTable(n)) << productName(n);
        EXPECT_EQ(inModule(*name, productSku(n)), hasTable(n)) << productName(n);
        EXPECT_EQ(inModule(*name, productWeight(n)), hasTable(n)) << productName(n) << " " << productWeight(n);
        tables += hasTable(n);
    }
    EXPECT_EQ(std::count_if(phrases.begin(), phrases.end(), [](const Phrase& p) { return p.text == "Property"; }),
              1 + tables);
    EXPECT_EQ(find("Specs"), phrases.end());
}

// Right after the job every part, opened from the server, matches it: the
// update check lists nothing, neither the tables nor the accessory's name in
// the drill's table. A price another user changes is listed alone, with
// the server's value through the catalogue's currency transformation, not
// the product's table, which does not show the price; an update takes it,
// and the check finds nothing again.
TEST_F(CatalogueJob, EachPartIsUpToDateAndAChangedPriceIsListedAloneUntilUpdated) {
    ASSERT_EQ(sChecks.error, "");
    const std::string nothing = "<checkDBUpdate >\n</checkDBUpdate>";
    ASSERT_EQ(sChecks.fresh.size(), 2u);
    for (const std::string& answer : sChecks.fresh)
        EXPECT_EQ(answer, nothing);

    ASSERT_EQ(sChecks.changed.size(), 6u);
    const std::string& listed = sChecks.changed[0];
    std::smatch record;
    ASSERT_TRUE(std::regex_search(listed, record,
                                  std::regex("<checkDBUpdate >\n<FrameData [^>]*>\n<ObjectData objectID=\"P-S0004\" "
                                             "objectType=\"Product\" >\n(<Attr [^>]*/>)\n</ObjectData>\n</FrameData>\n"
                                             "</checkDBUpdate>")))
        << listed;
    EXPECT_NE(record[1].str().find("attribID=\"A-PRICE\" dataValue=\"" + productPrice(4) + "\" dbValue=\"99.00 EUR\""),
              std::string::npos)
        << listed;
    EXPECT_EQ(sChecks.changed[1], "OK");
    EXPECT_EQ(sChecks.changed[2], nothing);
    for (std::size_t i = 3; i < 6; i += 2)
        EXPECT_EQ(sChecks.changed[i], nothing) << "the second part shows nothing of product 4";
    EXPECT_EQ(sChecks.changed[4], "OK");
}

// A table another user changes on the server, in a part the user saved and
// formatted: the check lists the table alone; an update that tries the
// tables' content takes the new weight into the table cell by cell, the same
// table with the user's fill, and the check finds nothing again.
TEST_F(CatalogueJob, AChangedTableIsUpdatedCellByCellAndKeepsTheUsersFormatting) {
    ASSERT_EQ(sChecks.error, "");
    const TableUpdate& table = sChecks.table;
    ASSERT_EQ(table.answers.size(), 3u);
    EXPECT_NE(table.answers[0].find("<ObjectData objectID=\"P-S0007\" objectType=\"Product\" >\n<Table "),
              std::string::npos)
        << table.answers[0];
    EXPECT_EQ(table.answers[0].find("<Attr "), std::string::npos) << table.answers[0];
    EXPECT_EQ(table.answers[1], "OK");
    EXPECT_EQ(table.answers[2], "<checkDBUpdate >\n</checkDBUpdate>");
    EXPECT_NE(table.log.find("Checking isUpdateRequested for row 2 : cell : 1"), std::string::npos) << table.log;
    EXPECT_EQ(table.after, table.before) << "the table is not laid out again";
    EXPECT_EQ(table.weight, L"9.9 kg");
    EXPECT_TRUE(table.filled) << "the user's fill stays";
}

// Every page carries the master's running head above its top margin and its
// page number below its bottom margin.
TEST_F(CatalogueJob, EveryPageHasTheRunningHeadAndItsNumber)
{
    const std::vector<Phrase> phrases = phrasesOf(first().out / "catalogue.pdf");
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        EXPECT_TRUE(std::any_of(phrases.begin(), phrases.end(), [&](const Phrase& p) {
            return p.page == page && p.text == "Tools and garden \u2014 catalogue 2027" && p.b < kMargin;
        }));
        EXPECT_TRUE(std::any_of(phrases.begin(), phrases.end(), [&](const Phrase& p) {
            return p.page == page && p.text == std::to_string(page) && p.t > kPageHeight - kMargin;
        }));
    }
}

// A clean run logs no error and no warning: the sample's preferences name the
// catalogue's asset store as the shared asset folder, so the login finds an
// asset path, and the pictures are read from it by their relative paths.
TEST_F(CatalogueJob, TheRunLogsNoErrorOrWarning)
{
    for (const JobRun& run : sRuns) {
        ASSERT_TRUE(fs::exists(run.out / "process" / "logs"));
        std::string log;
        for (const auto& entry : fs::directory_iterator(run.out / "process" / "logs"))
            log += readFile(entry.path());
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);)
            if (line.find(" ERR ") != std::string::npos || line.find(" WRN ") != std::string::npos)
                ADD_FAILURE() << line;
        // The server publishes this build's stamp: the login finds no mismatch.
        EXPECT_EQ(log.find("BuildMissmatch"), std::string::npos);
        EXPECT_NE(readFile(run.out / "preferences.xml").find(" AL=\"/"), std::string::npos);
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
    // The planned module is the one placed outside the section: its cell in
    // the plan (in millimetres) is the page's first column, from the margins'
    // corner, and its frames stand inside that column and the margins.
    std::vector<PlacedFrame> drill;
    for (const PlacedFrame& frame : pages[0])
        if (frame.section.empty())
            drill.push_back(frame);
    EXPECT_EQ(drill.size(), 4u);
    for (const PlacedFrame& frame : drill) {
        EXPECT_GE(frame.l, kMargin - 0.01);
        EXPECT_LE(frame.r, kMargin + kColumn + 0.01);
        EXPECT_GE(frame.t, kMargin - 0.01);
        EXPECT_LE(frame.b, kPageHeight - kMargin + 0.01);
    }
    EXPECT_TRUE(std::any_of(drill.begin(), drill.end(), [](const PlacedFrame& f) {
        return std::fabs(f.l - kMargin) < 0.01 && std::fabs(f.t - kMargin) < 0.01;
    }));
    for (const PlacedFrame& frame : pages[0]) {
        if (frame.section.empty())
            continue;
        for (const PlacedFrame& part : drill)
            EXPECT_FALSE(overlap(frame, part)) << std::string(frame.object.begin(), frame.object.end()) << " at "
                                               << frame.l << "/" << frame.t << " covers the drill's frame at "
                                               << part.l << "/" << part.t;
    }
}

}  // namespace
