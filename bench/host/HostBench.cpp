// The stand-in host's journal and file costs: a long command sequence that
// is aborted, and saving and opening a large document.
#include "host/Builder.h"
#include "host/Commands.h"
#include "host/Database.h"
#include "host/Documents.h"
#include "host/LayoutCmds.h"
#include "host/Session.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

using namespace host;

namespace {

struct SessionScope {
    SessionScope() { Session::Start(); }
    ~SessionScope() { Session::Stop(); }
};

// A 100-page document with a frame a page, and the mixed commands the
// sequence benchmarks run on it: every tenth adds a frame, the rest move one.
IDataBase* HundredPages(std::vector<UID>& frames) {
    IDataBase* db = DocumentBuilder().FacingPages(false).Spreads(std::vector<int>(100, 1)).Build();
    for (int p = 0; p < 100; ++p) frames.push_back(AddFrame(db, p, {10, 10, 100, 100}));
    return db;
}

void RunMixedCommands(IDataBase* db, const std::vector<UID>& frames, int commands) {
    for (int i = 0; i < commands; ++i) {
        if (i % 10 == 9)
            AddFrame(db, i % 100, {200, 200, 250, 250});
        else
            LayoutCmds::MoveItems(UIDList(db, {frames[static_cast<std::size_t>(i % 100)]}), 1, 1);
    }
}

// Commands of every day: moves of existing frames and new frames, spread
// over a 100-page document, all in one sequence that is then aborted.
void BM_CommandsInOneSequenceThenAbort(benchmark::State& state) {
    SessionScope session;
    std::vector<UID> frames;
    IDataBase* db = HundredPages(frames);
    const auto start = DocUtils::DocumentBytes(db);
    const int commands = static_cast<int>(state.range(0));
    for (auto _ : state) {
        IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
        RunMixedCommands(db, frames, commands);
        CmdUtils::AbortCommandSequence(seq);
    }
    if (DocUtils::DocumentBytes(db) != start) state.SkipWithError("abort did not restore the document");
    state.SetItemsProcessed(state.iterations() * commands);
}
BENCHMARK(BM_CommandsInOneSequenceThenAbort)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same commands ended as one undo step, then undone and redone: what a
// kept sequence costs beside the aborted one above.
void BM_CommandsInOneSequenceThenUndoRedo(benchmark::State& state) {
    SessionScope session;
    std::vector<UID> frames;
    IDataBase* db = HundredPages(frames);
    const int commands = static_cast<int>(state.range(0));
    for (auto _ : state) {
        IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
        RunMixedCommands(db, frames, commands);
        CmdUtils::EndCommandSequence(seq);
        CmdUtils::Undo(db);
        CmdUtils::Redo(db);
        CmdUtils::Undo(db);
        CmdUtils::ClearUndoHistory(db);
    }
    state.SetItemsProcessed(state.iterations() * commands);
}
BENCHMARK(BM_CommandsInOneSequenceThenUndoRedo)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

std::string tempFile(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string("quillon-bench-") + std::to_string(getpid()) + name))
        .string();
}

IDataBase* bigDocument(int pages) {
    IDataBase* db = DocumentBuilder().FacingPages(true).Spreads(std::vector<int>(static_cast<std::size_t>(pages / 2), 2)).Build();
    for (int p = 0; p < pages; ++p) {
        AddFrame(db, p, {36, 36, 300, 200});
        AddFrame(db, p, {36, 220, 300, 400});
    }
    return db;
}

void BM_SaveDocument(benchmark::State& state) {
    SessionScope session;
    IDataBase* db = bigDocument(static_cast<int>(state.range(0)));
    const UIDRef doc(db, db->GetRootUID());
    const IDFile file(tempFile("-save.qdoc"));
    for (auto _ : state) {
        if (DocUtils::SaveACopy(doc, file) != kSuccess) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * FileUtils::GetFileSize(file));
    FileUtils::DeleteFile(file);
}
BENCHMARK(BM_SaveDocument)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_OpenDocument(benchmark::State& state) {
    SessionScope session;
    IDataBase* db = bigDocument(static_cast<int>(state.range(0)));
    const IDFile file(tempFile("-open.qdoc"));
    DocUtils::SaveACopy(UIDRef(db, db->GetRootUID()), file);
    for (auto _ : state) {
        UIDRef opened;
        if (DocUtils::OpenDocument({file, kSuppressUI}, &opened) != kSuccess) state.SkipWithError("open failed");
        state.PauseTiming();
        DocUtils::CloseDocument(opened);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * FileUtils::GetFileSize(file));
    FileUtils::DeleteFile(file);
}
BENCHMARK(BM_OpenDocument)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
