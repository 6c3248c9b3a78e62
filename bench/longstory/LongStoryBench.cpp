// Long catalogue stories placed from the TOVA test server: N value tags one
// a paragraph in a story threaded through page frames, the same in one tall
// frame and with a paragraph style each; a server table of N rows placed
// across page frames, and its first update cell by cell after one cell
// changed on the server; N paragraph styles made as the logic makes them,
// and a tagged import that defines as many; a story threaded through N
// pages with a page number on each, then pages appended or a section
// started and the story recomposed. At 1,000, 2,000 and 4,000 each
// should grow about linearly: the ratios after the run hold every doubling
// against 2.3 and the threaded story against the tall frame against 1.5.
//
// Only this process's CPU time counts (the server is another process), and
// only the placing or update itself: the story's text, its frames and
// styles and the server's catalogue are made before the clock runs. Each
// run checks what it placed and stops with an error when something is
// missing, so that a path cannot get faster by doing less.
#include "bench/core/BenchPlatform.h"
#include "bench/core/BenchWorkspace.h"
#include "bench/core/Ratios.h"
#include "host/Builder.h"
#include "host/Documents.h"
#include "host/Layout.h"
#include "host/LayoutCmds.h"
#include "host/Session.h"
#include "host/table/Table.h"
#include "host/text/TaggedText.h"
#include "host/text/Text.h"
#include "host/text/TextCmds.h"
#include "host/text/XML.h"
#include "logic/core/dtpInstallable.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/data/dtpAppDataStore.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/text/inTOVATaggedTextStrings.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpPageItemFactory.h"
#include "logic/server/dtpAuthenticateInterface.h"
#include "logic/server/dtpBase64.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpObjectRetrievalService.h"
#include "tests/support/TovaTestServer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kPageWidth = 612, kPageHeight = 792;
// A frame a page inside the margins; 14.4 pt lines (12 pt type, automatic
// leading) make 50 of them.
constexpr double kFrameTop = 36, kFrameHeight = 720;
constexpr int kLinesPerFrame = 50;

// The bench's folder (catalogue copies, the log's home), removed at exit.
struct Scratch {
    Scratch() {
        char pattern[] = "/tmp/quillon-longstory-bench-XXXXXX";
        if (::mkdtemp(pattern))
            root = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        if (!root.empty())
            std::filesystem::remove_all(root, ignored);
    }
    std::string root;
};

const std::string& scratch() {
    static const Scratch folder;
    return folder.root;
}

// One catalogue copy a size: the series raised to N products and the
// drill's table made N rows long; one server on it.
struct Catalogue {
    std::string folder;
    std::unique_ptr<testsupport::TovaTestServer> server;
    std::string changedRows;  // the control request that changes one cell
};

Catalogue* catalogueFor(int size, std::string& error) {
    scratch();
    static std::map<int, Catalogue> catalogues;
    Catalogue& entry = catalogues[size];
    if (entry.server && entry.server->running())
        return &entry;
    entry.folder = scratch() + "/catalogue-" + std::to_string(size);
    const std::string make = std::string("python3 ") + QUILLON_MAKE_CATALOGUE + " --out " + entry.folder +
                             " --products " + std::to_string(size) + " >/dev/null && python3 " + QUILLON_LONG_TABLE +
                             " " + entry.folder + " " + std::to_string(size);
    if (scratch().empty() || std::system(make.c_str()) != 0) {
        error = "the catalogue copy of " + std::to_string(size) + " products was not made";
        return nullptr;
    }
    std::ifstream changed(entry.folder + "/changed-rows.json");
    entry.changedRows.assign(std::istreambuf_iterator<char>(changed), std::istreambuf_iterator<char>());
    entry.server = std::make_unique<testsupport::TovaTestServer>();
    testsupport::TovaTestServer::Options options;
    options.catalogue = entry.folder;
    if (!entry.server->start(options)) {
        error = "the test server did not start: " + entry.server->error();
        return nullptr;
    }
    return &entry;
}

// The log as a running plug-in has it, for the whole program.
void startPlatform() {
    static BenchPlatform platform("longstory-bench");
}

// The client as the plug-in runs it, connected to the size's server (reset
// to its catalogue as loaded), with a retrieval service of its own so that
// nothing read for an earlier run is kept.
class Client {
public:
    explicit Client(Catalogue& catalogue) : fCatalogue(catalogue), fStore(fWorkspace) {
        startPlatform();
        fOk = catalogue.server->reset() &&
              catalogue.server->setFile('/' + dtpAuthenticateInterface::getBuildTimestampPath(),
                                        dtpAuthenticateInterface::getBuildDate());
        dtpDBConnection connection;
        connection.server = dtpTOVAStringUtils::fromUTF8(catalogue.server->hostAndPort());
        connection.user = L"demo";
        connection.password = base64Encode(std::string("demo"));
        dtpDBInterface::instance().setCurrentConnection(connection);
    }
    ~Client() { dtpDBInterface::instance().clearCurrentConnection(); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    Catalogue& fCatalogue;
    bool fOk = true;

private:
    BenchWorkspace fWorkspace;
    dtpScopedAppDataStore fStore;
    dtpObjectRetrievalService fRetrieval;
    dtpScopedInstall<dtpObjectRetrievalInterface> fInstall{fRetrieval};
};

// A stand-in document of `frames` pages, a text frame on each (`frameHeight`
// tall), threaded into one story; with `frames` 0, one page and one frame
// `tallHeight` tall.
class Document {
public:
    Document(int frames, double tallHeight, double frameHeight = kFrameHeight) {
        inTOVALogicRegistry::ensureRegistered();
        host::Session::Start();
        fPrevious = dtpPageItemFactory::install(&fFactory);
        const int pages = frames > 0 ? frames : 1;
        fDB = host::DocumentBuilder()
                  .FacingPages(false)
                  .PageSize(kPageWidth, kPageHeight)
                  .Spreads(std::vector<int>(static_cast<std::size_t>(pages), 1))
                  .Build();
        fOk = fDB != nullptr;
        host::UID last;
        for (int page = 0; fOk && page < pages; ++page) {
            const double height = frames > 0 ? frameHeight : tallHeight;
            const host::UID frame = host::AddTextFrame(fDB, page, {36, kFrameTop, kPageWidth - 36, kFrameTop + height});
            fOk = frame.IsValid();
            if (page == 0)
                fStory = host::StoryOf(fDB, frame);
            else if (fOk)
                fOk = host::TextCmds::LinkFrames(host::UIDRef(fDB, last), host::UIDRef(fDB, frame)) == host::kSuccess;
            last = frame;
        }
    }
    ~Document() {
        dtpPageItemFactory::install(fPrevious);
        host::Session::Stop();
    }
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    std::unique_ptr<dtpDocument> document() const {
        return std::make_unique<dtpDocument>(
            std::make_unique<inTOVADocumentHelper>(host::LayoutUtils::GetDocument(fDB)));
    }
    host::InterfacePtr<host::ITextModel> model() const { return host::InterfacePtr<host::ITextModel>(fStory); }
    bool overset() const {
        auto text = model();
        text->Recompose();
        return text->IsOverset();
    }

    bool fOk = true;
    host::IDataBase* fDB = nullptr;
    host::UIDRef fStory;

private:
    inTOVAPageFactory fFactory;
    dtpPageItemFactory* fPrevious = nullptr;
};

std::wstring articleName(int number) { return L"Series article " + std::to_wstring(number); }

std::u16string utf16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The tag of the name of article `number` of the series, as placing writes it.
std::string valueTag(int number) {
    char id[16];
    std::snprintf(id, sizeof id, "P-S%04d", number);
    return std::string("<TOVAREF A=\"A-NAME\" O=\"") + id + "\" OT=\"Product\" C=\"CTX-EN\" W=\"WS-MAIN\" />";
}

// Every tag placed: as many TOVAREF elements as tags, in order, each holding
// its article's name, no tag text left and nothing overset.
std::string checkPlacedTags(const Document& doc, int count) {
    auto text = doc.model();
    const std::u16string all = text->GetText(0, text->TotalLength());
    if (all.find(u"<TOVAREF") != std::u16string::npos)
        return "a tag was left unplaced";
    int placed = 0;
    for (host::UID uid : text->GetElementsIn(0, text->TotalLength())) {
        host::InterfacePtr<host::IIDXMLElement> element(host::XMLReference(doc.fDB, uid).Instantiate());
        if (!element || element->GetTagString().ToWString() != L"TOVAREF")
            continue;
        ++placed;
        const std::wstring value = element->GetAttributeValue(host::WideString(L"PV")).ToWString();
        if (value != articleName(placed))
            return "tag " + std::to_string(placed) + " holds the wrong value";
    }
    if (placed != count)
        return std::to_string(placed) + " of " + std::to_string(count) + " tags placed";
    if (doc.overset())
        return "the placed story is overset";
    return {};
}

// Stops the benchmark with the reason, also on standard error: with every
// size stopped this version of the library fails to fit a complexity and
// crashes before its reporter prints anything.
void fail(benchmark::State& state, const std::string& error) {
    std::fprintf(stderr, "stopped: %s\n", error.c_str());
    state.SkipWithError(error.c_str());
}

enum class Layout { kThreaded, kTallFrame, kStyledThreaded };

// N value tags one a paragraph, placed by the logic's update.
void BM_PlaceTags(benchmark::State& state, Layout layout) {
    const int count = static_cast<int>(state.range(0));
    std::string error;
    Catalogue* catalogue = catalogueFor(count, error);
    if (!catalogue) {
        fail(state, error);
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // What the run makes is also dropped while the clock is stopped.
        {
            Client client(*catalogue);
            const bool threaded = layout != Layout::kTallFrame;
            const int frames = threaded ? count / kLinesPerFrame + 1 : 0;
            Document doc(frames, count * 14.4 + 72);
            std::string text;
            std::vector<std::int32_t> starts;
            for (int number = 1; number <= count; ++number) {
                starts.push_back(static_cast<std::int32_t>(text.size()));
                text += valueTag(number);
                if (number < count)
                    text += '\r';
            }
            bool ok = client.fOk && doc.fOk && host::SetStoryText(doc.fStory, utf16(text));
            if (ok && layout == Layout::kStyledThreaded) {
                // A paragraph style each: as many paragraph runs as paragraphs.
                for (int number = 1; ok && number <= count; ++number) {
                    host::UID style;
                    ok = host::TextCmds::CreateStyle(doc.fDB, host::StyleKind::kParagraph,
                                                     host::PMString("Article " + std::to_string(number)), {},
                                                     &style) == host::kSuccess &&
                         host::TextCmds::ApplyStyle(doc.fStory, starts[static_cast<std::size_t>(number - 1)], 1,
                                                    host::StyleKind::kParagraph, style) == host::kSuccess;
                }
            }
            if (!ok) {
                fail(state, "the story was not made");
                return;
            }
            doc.model()->Recompose();
            std::unique_ptr<dtpDocument> document = doc.document();
            state.ResumeTiming();
            const bool updated = document->update(dtpUpdateOptions(true, false, false));
            state.PauseTiming();
            error = updated ? checkPlacedTags(doc, count) : "the update failed";
            if (!error.empty()) {
                fail(state, error);
                return;
            }
        }
        state.ResumeTiming();
    }
    state.SetComplexityN(count);
    state.counters["tags"] = count;
}

// A story threaded through enough page frames for the whole table, with the
// server's table tag after "Specs: ".
struct PlacedTable {
    PlacedTable(Catalogue& catalogue, int rows) : client(catalogue), doc(rows / 25 + 2, 0) {
        ok = client.fOk && doc.fOk &&
             host::SetStoryText(doc.fStory, u"Specs: <TOVATABLE TT=\"TT-SPECS\" O=\"P-DRILL\" OT=\"Product\" "
                                            u"C=\"CTX-EN\" W=\"WS-MAIN\" VO=\"V-BASE\" />");
        if (ok)
            doc.model()->Recompose();
    }
    std::vector<host::UID> tables() const {
        return host::InterfacePtr<host::ITableList>(doc.fStory)->GetTables();
    }
    std::wstring cellText(host::UID table, int row, int column) const {
        host::InterfacePtr<host::ITableModel> m(doc.fDB, table);
        auto t = doc.model();
        return host::WideString(t->GetText(m->GetCellTextStart({row, column}), m->GetCellTextLength({row, column})))
            .ToWString();
    }
    // One table of the header and `rows` rows, its last part shows its last
    // row, the story not overset, a row in the middle as the server has it.
    std::string check(int rows, const std::wstring& middleValue) const {
        const std::vector<host::UID> placed = tables();
        if (placed.size() != 1)
            return std::to_string(placed.size()) + " tables placed, not one";
        host::InterfacePtr<host::ITableModel> model(doc.fDB, placed.front());
        if (model->GetTotalRows().count != rows + 1)
            return "the table has " + std::to_string(model->GetTotalRows().count) + " rows";
        if (doc.overset())
            return "the table is overset";
        host::InterfacePtr<host::ITableLayout> layout(doc.fDB, placed.front());
        const int parts = layout ? layout->GetPartCount() : 0;
        host::InterfacePtr<host::ITableFrame> last(doc.fDB,
                                                   parts > 0 ? layout->GetNthFrame(parts - 1) : host::kInvalidUID);
        if (!last || !last->IsLastPart() || last->GetBodyRows().End() != rows + 1)
            return "the table's frames do not show it whole";
        const int middle = 1 + rows / 2;
        const std::wstring name = cellText(placed.front(), middle, 0), value = cellText(placed.front(), middle, 1);
        if (name != articleName(middle) || value != middleValue)
            return "the table's middle row is not the server's: " + dtpTOVAStringUtils::toUTF8(name + L" | " + value);
        return {};
    }

    Client client;
    Document doc;
    bool ok = true;
};

std::wstring middleValue(int rows) {
    const int number = 1 + rows / 2;  // the header is row 0
    char text[32];
    std::snprintf(text, sizeof text, "SA-%05d  %d.%02d", number, 5 + number * 7 % 400, number * 13 % 100);
    return dtpTOVAStringUtils::fromUTF8(text);
}

// A server table of N rows without heights of their own placed across page
// frames by the logic's update.
void BM_PlaceTable(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    std::string error;
    Catalogue* catalogue = catalogueFor(rows, error);
    if (!catalogue) {
        fail(state, error);
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // What the run makes is also dropped while the clock is stopped.
        {
            PlacedTable table(*catalogue, rows);
            if (!table.ok) {
                fail(state, "the story was not made");
                return;
            }
            std::unique_ptr<dtpDocument> document = table.doc.document();
            state.ResumeTiming();
            const bool updated = document->update(dtpUpdateOptions(false, false, true));
            state.PauseTiming();
            error = updated ? table.check(rows, middleValue(rows)) : "the update failed";
            if (!error.empty()) {
                fail(state, error);
                return;
            }
        }
        state.ResumeTiming();
    }
    state.SetComplexityN(rows);
    state.counters["rows"] = rows;
}

// The placed table's first update after one cell changed on the server,
// its content tried: the changed cell is written in place.
void BM_UpdateTableCell(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    std::string error;
    Catalogue* catalogue = catalogueFor(rows, error);
    if (!catalogue) {
        fail(state, error);
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // What the run makes is also dropped while the clock is stopped.
        {
            PlacedTable table(*catalogue, rows);
            std::unique_ptr<dtpDocument> document = table.doc.document();
            if (!table.ok || !document->update(dtpUpdateOptions(false, false, true))) {
                fail(state, "the table was not placed");
                return;
            }
            error = table.check(rows, middleValue(rows));
            const host::UID before = table.tables().front();
            if (error.empty() && catalogue->server->control("POST", "/uiviews", catalogue->changedRows).status != 200)
                error = "the server did not take the changed cell";
            if (!error.empty()) {
                fail(state, error);
                return;
            }
            dtpUpdateOptions options(false, false, true);
            options.fTryTableContent = true;
            document = table.doc.document();
            state.ResumeTiming();
            const bool updated = document->update(options);
            state.PauseTiming();
            error = updated ? table.check(rows, L"changed") : "the update failed";
            if (error.empty() && table.tables().front() != before)
                error = "the table was laid out again, not updated in place";
            if (error.empty() && !table.doc.document()->getFrameUpdateData(false).empty())
                error = "the update left something to do";
            if (!error.empty()) {
                fail(state, error);
                return;
            }
        }
        state.ResumeTiming();
    }
    state.SetComplexityN(rows);
    state.counters["rows"] = rows;
}

// N paragraph styles the document lacks, each looked up by name and made as
// the logic does when text names a style.
void BM_CreateParagraphStyles(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    startPlatform();
    std::vector<std::wstring> names;
    for (int number = 1; number <= count; ++number)
        names.push_back(L"Article " + std::to_wstring(number));
    for (auto _ : state) {
        state.PauseTiming();
        // What the run makes is also dropped while the clock is stopped.
        {
            Document doc(1, 0);
            host::InterfacePtr<host::IDocument> hostDocument(host::LayoutUtils::GetDocument(doc.fDB));
            const host::UIDRef workspace = hostDocument->GetDocWorkSpace();
            std::set<host::UID> made;
            state.ResumeTiming();
            for (const std::wstring& name : names)
                made.insert(inTOVAPageItemBaseTextHelper::getStyleUID(name, workspace));
            state.PauseTiming();
            if (made.size() != names.size() || made.count(host::kInvalidUID) != 0) {
                fail(state, "a style was not made");
                return;
            }
        }
        state.ResumeTiming();
    }
    state.SetComplexityN(count);
    state.counters["styles"] = count;
}

// A tagged text that defines and uses N paragraph styles the document lacks.
std::u16string styleNames(int count) {
    std::u16string out = u"<ASCII-MAC>\r\n";
    for (int i = 1; i <= count; ++i) {
        const std::u16string name = utf16("Article " + std::to_string(i));
        out += u"<dps:" + name + u"=<cs:" + std::u16string(1, static_cast<char16_t>(u'6' + i % 4)) + u">>\r\n";
        out += u"<pstyle:" + name + u">x\r\n";
    }
    return out;
}

void BM_ImportStyleNames(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::u16string text = styleNames(count);
    for (auto _ : state) {
        state.PauseTiming();
        // What the run makes is also dropped while the clock is stopped.
        {
            Document doc(1, 0);
            state.ResumeTiming();
            host::UIDRef story;
            const bool imported = host::TaggedText::Import(doc.fDB, text, &story) == host::kSuccess;
            state.PauseTiming();
            host::InterfacePtr<host::IStyleTable> styles(host::TextUtils::QueryStyleTable(doc.fDB));
            const auto& paragraphStyles = styles->GetStyles(host::StyleKind::kParagraph);
            if (!imported || paragraphStyles.size() < static_cast<std::size_t>(count) ||
                !styles->FindStyle(host::StyleKind::kParagraph, host::PMString("Article " + std::to_string(count)))
                     .IsValid()) {
                fail(state, "the import did not make every style");
                return;
            }
        }
        state.ResumeTiming();
    }
    state.SetComplexityN(count);
    state.counters["styles"] = count;
}

// A story threaded through N pages, each frame three lines tall and its
// first line "Page " and the page's number; then pages appended at the end
// one at a time or a section started halfway, the story recomposed after
// each. Appended pages change no number, so each look costs a check of the
// N numbers and nothing is laid again; the section lays the lines of the
// pages after it again.
enum class Renumber { kAppendPages, kSection };
constexpr int kAppendedPages = 20;
constexpr int kSectionStart = 10001;

std::u16string numberedStory(int pages) {
    std::u16string text;
    for (int page = 0; page < pages; ++page)
        text += u"Page \u0019\rsecond line\rthird line\r";
    text.pop_back();
    return text;
}

// Each frame's first line takes the room of "Page " and the number its page
// shows now, every frame keeps its three lines, and nothing is overset.
std::string checkNumbers(const Document& doc, int pages, Renumber change) {
    auto text = doc.model();
    text->Recompose();
    if (text->IsOverset())
        return "the story is overset";
    const auto& lines = text->GetWaxLines();
    if (lines.size() != static_cast<std::size_t>(3 * pages))
        return std::to_string(lines.size()) + " lines laid";
    for (int page = 0; page < pages; ++page) {
        const int number =
            change == Renumber::kSection && page >= pages / 2 ? kSectionStart + page - pages / 2 : page + 1;
        const host::WaxLine& line = lines[static_cast<std::size_t>(3 * page)];
        // 12 pt type: 6 pt a character.
        if (line.frameIndex != page || line.widthWithout != 6.0 * (5 + std::to_string(number).size()))
            return "the number on page " + std::to_string(page + 1) + " is not " + std::to_string(number);
    }
    return {};
}

void BM_RenumberThreadedPages(benchmark::State& state, Renumber change) {
    const int pages = static_cast<int>(state.range(0));
    startPlatform();
    const std::u16string story = numberedStory(pages);
    for (auto _ : state) {
        state.PauseTiming();
        // What the run makes is also dropped while the clock is stopped.
        {
            Document doc(pages, 0, 3 * 14.4 + 1);
            if (!doc.fOk || !host::SetStoryText(doc.fStory, story)) {
                fail(state, "the story was not made");
                return;
            }
            std::string error = checkNumbers(doc, pages, Renumber::kAppendPages);
            if (!error.empty()) {
                fail(state, "as made: " + error);
                return;
            }
            auto text = doc.model();
            bool changed = true;
            state.ResumeTiming();
            if (change == Renumber::kAppendPages) {
                for (int k = 0; changed && k < kAppendedPages; ++k) {
                    changed = host::LayoutCmds::NewSpread(doc.fDB, host::NewSpreadSpec{}) == host::kSuccess;
                    text->Recompose();
                }
            } else {
                host::Section section;
                section.startPage = host::PageRef(doc.fDB, pages / 2).GetUID();
                section.continueNumbering = false;
                section.startNumber = kSectionStart;
                changed = host::LayoutCmds::NewSection(doc.fDB, section) == host::kSuccess;
                text->Recompose();
            }
            state.PauseTiming();
            error = changed ? checkNumbers(doc, pages, change) : "the pages were not changed";
            if (error.empty() && change == Renumber::kAppendPages &&
                host::InterfacePtr<host::IPageList>(host::LayoutUtils::GetDocument(doc.fDB))->GetPageCount() !=
                    pages + kAppendedPages)
                error = "the pages were not appended";
            if (!error.empty()) {
                fail(state, error);
                return;
            }
        }
        state.ResumeTiming();
    }
    state.SetComplexityN(pages);
    state.counters["pages"] = pages;
}

// Each size five times, one iteration each, the repetitions of every run
// in a random order; the least time stands for the size. The first time at
// a size is cold: the heap grows to a new peak and every fresh page
// faults, and the program's first placing also sets up what the process
// keeps, which a long-running host pays once. Of the warm ones the least
// is the one other work on a shared machine moved least.
constexpr int kRepeats = 5;

double least(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

void sizes(benchmark::internal::Benchmark* bench) {
    bench->Arg(1000)->Arg(2000)->Arg(4000)->Iterations(1)->Repetitions(kRepeats)->ComputeStatistics("min", least)
        ->ReportAggregatesOnly(true)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Complexity();
}

BENCHMARK_CAPTURE(BM_PlaceTags, threaded, Layout::kThreaded)->Apply(sizes);
BENCHMARK_CAPTURE(BM_PlaceTags, tall_frame, Layout::kTallFrame)->Apply(sizes);
BENCHMARK_CAPTURE(BM_PlaceTags, styled_threaded, Layout::kStyledThreaded)->Apply(sizes);
BENCHMARK(BM_PlaceTable)->Apply(sizes);
BENCHMARK(BM_UpdateTableCell)->Apply(sizes);
BENCHMARK(BM_CreateParagraphStyles)->Apply(sizes);
BENCHMARK(BM_ImportStyleNames)->Apply(sizes);
BENCHMARK_CAPTURE(BM_RenumberThreadedPages, append_pages, Renumber::kAppendPages)->Apply(sizes);
BENCHMARK_CAPTURE(BM_RenumberThreadedPages, section, Renumber::kSection)->Apply(sizes);

std::string runName(const std::string& bench, int size) {
    return bench + "/" + std::to_string(size) + "/iterations:1/repeats:" + std::to_string(kRepeats) + "/process_time";
}

bool addGrowth(const std::string& what, const std::string& bench) {
    addCpuRatio(what + ", 2,000 / 1,000 (bound 2.3)", runName(bench, 2000), runName(bench, 1000));
    addCpuRatio(what + ", 4,000 / 2,000 (bound 2.3)", runName(bench, 4000), runName(bench, 2000));
    return true;
}

bool addThreadedAgainstTall() {
    for (int size : {1000, 2000, 4000})
        addCpuRatio("tags threaded / one tall frame, " + std::to_string(size) + " (bound 1.5)",
                    runName("BM_PlaceTags/threaded", size), runName("BM_PlaceTags/tall_frame", size));
    return true;
}

const bool kRatios[] = {
    addGrowth("tags in a threaded story", "BM_PlaceTags/threaded"),
    addGrowth("tags in one tall frame", "BM_PlaceTags/tall_frame"),
    addGrowth("tags with a paragraph style each", "BM_PlaceTags/styled_threaded"),
    addGrowth("server table placed across frames", "BM_PlaceTable"),
    addGrowth("table's first update of one cell", "BM_UpdateTableCell"),
    addGrowth("paragraph styles made", "BM_CreateParagraphStyles"),
    addGrowth("tagged import of style names", "BM_ImportStyleNames"),
    addGrowth("pages appended to a threaded story with page numbers", "BM_RenumberThreadedPages/append_pages"),
    addGrowth("section started in a threaded story with page numbers", "BM_RenumberThreadedPages/section"),
    addThreadedAgainstTall(),
};

}  // namespace
