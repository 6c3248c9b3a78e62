// Tables in the composer: a 1,000-row table laid out through 50 threaded
// frames from scratch (every cell composed), and again after a change in
// row 1. After the change only the changed row is measured again; the rows
// after it only move and are placed again. The change's cost is printed as
// a share of the full layout measured in the same run (the median of warm
// ones, the first cold one left out), and must stay below a tenth.
#include "host/Builder.h"
#include "host/Commands.h"
#include "host/Database.h"
#include "host/Documents.h"
#include "host/Session.h"
#include "host/table/Table.h"
#include "host/text/TextCmds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

using namespace host;

namespace {

struct SessionScope {
    SessionScope() { Session::Start(); }
    ~SessionScope() { Session::Stop(); }
};

// 50 pages, one frame each, threaded; a 3 x 1,000 table (one header row)
// whose cells hold two words of 10 pt text: rows of 20, 20 body rows a frame.
struct TableDocument {
    IDataBase* db;
    UIDRef story;
    UID table;
    TableDocument() {
        db = DocumentBuilder().FacingPages(false).Spreads(std::vector<int>(50, 1)).Build();
        std::vector<UID> frames;
        for (int p = 0; p < 50; ++p) {
            frames.push_back(AddTextFrame(db, p, {36, 36, 436, 456}));
            if (p > 0) TextCmds::LinkFrames(UIDRef(db, frames[static_cast<std::size_t>(p - 1)]), UIDRef(db, frames.back()));
        }
        story = StoryOf(db, frames.front());
        auto styles = TextUtils::QueryStyleTable(db);
        TextCmds::EditStyle(UIDRef(db, styles->GetDefaultParaStyleUID()), {{kTextAttrPointSize, AttrValue::Number(10)}});
        NewTableSpec spec;
        spec.rows = 1000;
        spec.cols = 3;
        spec.headerRows = 1;
        TableCmds::InsertTable(story, 0, spec, &table);
        // Each cell's text, from the last cell back so the earlier ends stay put.
        InterfacePtr<ITextModel> text(story, kTextModelIID);
        for (std::int32_t i = text->TotalLength() - 1; i >= 0; --i)
            if (text->GetChar(i) == kTextChar_TableContinued) TextCmds::InsertText(story, i, u"cell text");
        CmdUtils::ClearUndoHistory(db);
        Model()->Recompose();
    }
    InterfacePtr<ITextModel> Model() const { return InterfacePtr<ITextModel>(story, kTextModelIID); }
    // Every character's attributes change: every cell is composed again.
    void RestyleAll() {
        TextCmds::SetOverrides(story, 0, Model()->TotalLength() - 1, StyleKind::kCharacter,
                               {{kTextAttrFont, AttrValue::Text(u"Sans")}});
    }
    void ChangeRow1() {
        InterfacePtr<ITableModel> model(UIDRef(db, table), kTableModelIID);
        TextCmds::InsertText(story, model->GetCellTextStart({1, 0}), u" and more words to wrap");
    }
    void Undo() {
        CmdUtils::Undo(db);
        Model()->Recompose();
    }
};

double seconds(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_TableLayoutThrough50Frames(benchmark::State& state) {
    SessionScope session;
    TableDocument doc;
    auto model = doc.Model();
    for (auto _ : state) {
        state.PauseTiming();
        doc.RestyleAll();
        state.ResumeTiming();
        model->Recompose();
        state.PauseTiming();
        doc.Undo();
        state.ResumeTiming();
    }
    InterfacePtr<ITableLayout> layout(UIDRef(doc.db, doc.table), kTableLayoutIID);
    state.counters["parts"] = layout->GetPartCount();
    if (layout->GetPartCount() != 50) state.SkipWithError("the table should fill the 50 frames");
}
BENCHMARK(BM_TableLayoutThrough50Frames)->Unit(benchmark::kMillisecond);

void BM_TableRelayoutAfterRow1Change(benchmark::State& state) {
    SessionScope session;
    TableDocument doc;
    auto model = doc.Model();
    // The full layout, measured in this run as the bound's base: the median
    // of warm ones, steady where a mean of few swings with the first.
    std::vector<double> fulls;
    for (int i = 0; i < 12; ++i) {
        doc.RestyleAll();
        fulls.push_back(seconds([&] { model->Recompose(); }));
        doc.Undo();
    }
    fulls.erase(fulls.begin());  // cold
    std::nth_element(fulls.begin(), fulls.begin() + static_cast<std::ptrdiff_t>(fulls.size() / 2), fulls.end());
    const double full = fulls[fulls.size() / 2];
    double changed = 0;
    std::int64_t runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        doc.ChangeRow1();
        state.ResumeTiming();
        changed += seconds([&] { model->Recompose(); });
        ++runs;
        state.PauseTiming();
        doc.Undo();
        state.ResumeTiming();
    }
    const double share = changed / static_cast<double>(runs) / full;
    state.counters["share_of_full"] = share;
    if (share > 0.1) state.SkipWithError("the relayout after a row-1 change costs more than a tenth of a full layout");
}
BENCHMARK(BM_TableRelayoutAfterRow1Change)->Unit(benchmark::kMillisecond);

}  // namespace
