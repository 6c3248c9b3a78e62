// Updating a server table placed in a story after one cell changed on the
// server, as a catalogue update does once a placed table: trying the
// table's content compares the placed table with the server's and writes the
// changed cell in place; its peer lays the whole table out again from the
// server. The update in place should grow about linearly with the table's
// rows; laying out again grows faster here, as the stand-in host rebuilds
// its cell texts after each cell it writes. The check right after, which
// must find nothing to do, runs on every update too. Each update reports the
// text updates it made: in place, the one changed cell.
#include "bench/core/BenchPlatform.h"
#include "bench/core/BenchWorkspace.h"
#include "bench/core/Ratios.h"
#include "host/Builder.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "host/table/Table.h"
#include "host/text/Text.h"
#include "host/text/TextCmds.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpPlatformServices.h"
#include "logic/data/dtpAppDataStore.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/data/dtpTable.h"
#include "logic/data/dtpUpdateCounts.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/indesign/document/inTOVADocumentHelper.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpPageItemFactory.h"
#include "tests/support/model/FakeTablePageItemKit.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kRowHeight = fakes::kSpecsRowHeight;
constexpr double kFrameHeight = 700;

// A stand-in document whose story runs through one frame a page, enough to
// show the whole table, with the server's table placed in it after "Specs: ".
class PlacedTable {
public:
    explicit PlacedTable(int rows) : fStore(fWorkspace) {
        static BenchPlatform platform("tableupdate-bench");
        inTOVALogicRegistry::ensureRegistered();
        host::Session::Start();
        fPrevious = dtpPageItemFactory::install(&fFactory);
        const int frames = static_cast<int>(rows * kRowHeight / kFrameHeight) + 2;
        fDB = host::DocumentBuilder().Spreads(std::vector<int>(static_cast<std::size_t>(frames), 1)).Build();
        host::UID last;
        for (int page = 0; page < frames; ++page) {
            const host::UID frame = host::AddTextFrame(fDB, page, {36, 36, 236, 36 + kFrameHeight});
            if (page == 0)
                fStory = host::StoryOf(fDB, frame);
            else
                fOk = fOk && host::TextCmds::LinkFrames(host::UIDRef(fDB, last), host::UIDRef(fDB, frame)) ==
                                 host::kSuccess;
            last = frame;
        }
        fOk = fOk && host::SetStoryText(fStory, u"Specs: <TOVATABLE TT=\"TT-SPECS\" C=\"CTX-EN\" O=\"P-DRILL\" "
                                                u"OT=\"Product\" W=\"WS-MAIN\" />");
        fServer.fTable = fakes::specsServerTable(rows);
        fOk = fOk && document()->update(dtpUpdateOptions(false, false, true)) && tables().size() == 1 && shownWhole();
    }
    ~PlacedTable() {
        dtpPageItemFactory::install(fPrevious);
        host::Session::Stop();
    }

    std::unique_ptr<dtpDocument> document() const {
        return std::make_unique<dtpDocument>(
            std::make_unique<inTOVADocumentHelper>(host::LayoutUtils::GetDocument(fDB)));
    }
    std::vector<host::UID> tables() const { return host::InterfacePtr<host::ITableList>(fStory)->GetTables(); }
    // The frames show every row: an overset table would take another route.
    bool shownWhole() const {
        host::InterfacePtr<host::ITableLayout> layout(fDB, tables().front());
        const int parts = layout ? layout->GetPartCount() : 0;
        host::InterfacePtr<host::ITableFrame> last(fDB, parts > 0 ? layout->GetNthFrame(parts - 1) : host::kInvalidUID);
        return last && last->IsLastPart() &&
               last->GetBodyRows().End() == static_cast<std::int32_t>(fServer.fTable.fRows.size());
    }
    std::wstring cellText(int row, int column) const {
        const std::vector<host::UID> placed = tables();
        if (placed.size() != 1)
            return {};
        host::InterfacePtr<host::ITableModel> m(fDB, placed[0]);
        host::InterfacePtr<host::ITextModel> t(m->GetStoryRef());
        return host::WideString(t->GetText(m->GetCellTextStart({row, column}), m->GetCellTextLength({row, column})))
            .ToWString();
    }
    // One cell in the middle of the table changes on the server, to a value
    // that differs from the last round's.
    std::wstring changeOneCell(std::int64_t round) {
        const std::wstring value = round % 2 ? L"changed" : L"altered";
        fServer.fTable.fRows[fServer.fTable.fRows.size() / 2].fCells[1].fContent = value;
        return value;
    }
    int middleRow() const { return static_cast<int>(fServer.fTable.fRows.size() / 2); }

    bool fOk = true;

private:
    BenchWorkspace fWorkspace;
    dtpScopedAppDataStore fStore;
    inTOVAPageFactory fFactory;
    dtpPageItemFactory* fPrevious = nullptr;
    fakes::FakeTableRetrieval fServer;
    host::IDataBase* fDB = nullptr;
    host::UIDRef fStory;
};

// Arguments: rows, 1 to compare the table's content (0 lays it out again).
void BM_UpdateChangedCell(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const bool tryContent = state.range(1) != 0;
    PlacedTable placed(rows);
    if (!placed.fOk) {
        state.SkipWithError("the table was not placed");
        return;
    }
    dtpUpdateOptions options(false, false, true);
    options.fTryTableContent = tryContent;
    const host::UID before = placed.tables().front();
    std::int64_t round = 0;
    std::int64_t textUpdates = 0;
    std::wstring value;
    for (auto _ : state) {
        value = placed.changeOneCell(++round);
        if (!placed.document()->update(options)) {
            state.SkipWithError("the update failed");
            return;
        }
        textUpdates += *dtpUpdateCounts::instance().counter(dtpUpdateCounts::kText);
    }
    // The route taken: in place keeps the host table, laying out makes a new one.
    const std::vector<host::UID> after = placed.tables();
    if (after.size() != 1 || (after.front() == before) != tryContent || placed.cellText(placed.middleRow(), 1) != value)
        state.SkipWithError("the update did not take the changed cell by the expected route");
    else if (!placed.document()->getFrameUpdateData(false).empty())
        state.SkipWithError("the update left something to do");
    state.counters["cells"] = rows * 3;
    state.counters["text updates"] =
        benchmark::Counter(static_cast<double>(textUpdates), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UpdateChangedCell)
    ->ArgNames({"rows", "content"})
    ->Args({50, 1})
    ->Args({50, 0})
    ->Args({500, 1})
    ->Args({500, 0})
    ->Unit(benchmark::kMillisecond);

// The update check on the table just updated: nothing to list.
void BM_QuietCheck(benchmark::State& state) {
    PlacedTable placed(static_cast<int>(state.range(0)));
    if (!placed.fOk) {
        state.SkipWithError("the table was not placed");
        return;
    }
    std::size_t listed = 0;
    for (auto _ : state)
        listed += placed.document()->getFrameUpdateData(false).size();
    if (listed != 0)
        state.SkipWithError("the check listed the unchanged table");
}
BENCHMARK(BM_QuietCheck)->ArgNames({"rows"})->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

const bool kRatios[] = {
    addRatio("cell in place / laid out again, 50 rows", "BM_UpdateChangedCell/rows:50/content:1",
             "BM_UpdateChangedCell/rows:50/content:0"),
    addRatio("cell in place / laid out again, 500 rows", "BM_UpdateChangedCell/rows:500/content:1",
             "BM_UpdateChangedCell/rows:500/content:0"),
    addRatio("quiet check / laid out again, 500 rows", "BM_QuietCheck/rows:500",
             "BM_UpdateChangedCell/rows:500/content:0"),
    addRatio("cell in place, 500 / 50 rows (linear: 10)", "BM_UpdateChangedCell/rows:500/content:1",
             "BM_UpdateChangedCell/rows:50/content:1"),
    addRatio("laid out again, 500 / 50 rows (linear: 10)", "BM_UpdateChangedCell/rows:500/content:0",
             "BM_UpdateChangedCell/rows:50/content:0"),
    addRatio("quiet check, 500 / 50 rows (linear: 10)", "BM_QuietCheck/rows:500", "BM_QuietCheck/rows:50"),
};

}  // namespace
