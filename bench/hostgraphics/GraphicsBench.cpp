// Rendering costs: a document of N pages (a story and an image on each)
// exported to PDF, beside the floor of writing N empty PDF pages; and a
// 300 dpi page preview at growing zoom, beside the floor of encoding the
// same number of white pixels as JPEG. Both grow linearly: pages for the
// export, pixels for the preview (Google Benchmark fits the complexity).
#include "host/Builder.h"
#include "host/Commands.h"
#include "host/Session.h"
#include "host/Stream.h"
#include "host/graphics/GraphicsPort.h"
#include "host/graphics/ImageCodecs.h"
#include "host/graphics/Images.h"
#include "host/graphics/PDFExport.h"
#include "host/graphics/Snapshot.h"
#include "host/text/TextCmds.h"

#include <benchmark/benchmark.h>

#include <filesystem>

using namespace host;

namespace {

struct SessionScope {
    SessionScope() { Session::Start(); }
    ~SessionScope() { Session::Stop(); }
};

std::filesystem::path tempFolder() {
    auto dir = std::filesystem::temp_directory_path() / ("quillon-graphics-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// N pages, each with a 400-word story and a 200 x 150 pixel image.
IDataBase* buildDocument(int pages, const std::filesystem::path& folder) {
    const std::string png = (folder / "image.png").string();
    {
        GraphicsImage image(200, 150);
        image.Port().setrgbcolor(0.2, 0.4, 0.8);
        image.Port().fillrect({20, 20, 180, 130});
        std::string error;
        image.WritePNG(png, error);
    }
    IDataBase* db = DocumentBuilder().FacingPages(false).Spreads(std::vector<int>(std::size_t(pages), 1)).Build();
    std::u16string text;
    for (int i = 0; i < 400; ++i) text += (i % 40 == 39) ? u"words\r" : u"words ";
    for (int p = 0; p < pages; ++p) {
        SetStoryText(StoryOf(db, AddTextFrame(db, p, {36, 36, 576, 500}, 2, 12)), text);
        const UID frame = AddFrame(db, p, {36, 520, 336, 756});
        UID image;
        GraphicsCmds::ImportFile(db, IDFile(png), &image);
        GraphicsCmds::PlaceInFrame(UIDRef(db, image), UIDRef(db, frame), {0, 0}, {200, 150});
    }
    CmdUtils::ClearUndoHistory(db);
    return db;
}

void BM_ExportPDF(benchmark::State& state) {
    SessionScope session;
    const auto folder = tempFolder();
    const int pages = static_cast<int>(state.range(0));
    IDataBase* db = buildDocument(pages, folder);
    const std::string pdf = (folder / "out.pdf").string();
    for (auto _ : state) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kPDFExportCmdBoss));
        InterfacePtr<ISysFileData>(cmd.get(), kSysFileDataIID)->Set(IDFile(pdf));
        cmd->SetItemList(UIDList(LayoutUtils::GetDocument(db)));
        InterfacePtr<IOutputPages> out(cmd.get(), kOutputPagesIID);
        out->Clear(db);
        for (int p = 0; p < pages; ++p) out->AppendOutputPageUIDRef(PageRef(db, p));
        if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess) state.SkipWithError("export failed");
    }
    state.SetComplexityN(pages);
    state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ExportPDF)->Arg(10)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The floor: cairo writing the same number of empty pages.
void BM_EmptyPDFPages(benchmark::State& state) {
    const auto folder = tempFolder();
    const std::string pdf = (folder / "empty.pdf").string();
    for (auto _ : state) {
        GraphicsPDF file(pdf, 14);
        for (int p = 0; p < state.range(0); ++p) {
            file.BeginPage(612, 792);
            file.EndPage();
        }
        std::string error;
        file.Finish(error);
    }
    state.SetComplexityN(state.range(0));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_EmptyPDFPages)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// A 300 dpi preview of one page at a zoom (percent): pixels grow with its square.
void BM_Preview300dpi(benchmark::State& state) {
    SessionScope session;
    const auto folder = tempFolder();
    IDataBase* db = buildDocument(1, folder);
    const PMReal zoom = state.range(0) / 100.0;
    std::int64_t pixels = 0;
    for (auto _ : state) {
        SnapshotUtilsEx snapshot(PageRef(db, 0), zoom, zoom, 300, 72.0, 0.0, 1, 0, 0);
        pixels = std::int64_t(snapshot.GetPixelWidth()) * snapshot.GetPixelHeight();
        MemoryStream out;
        if (snapshot.Draw(0x1200, true) != kSuccess || snapshot.ExportImageToJPEG(&out, 0, 2) != kSuccess)
            state.SkipWithError("preview failed");
        benchmark::DoNotOptimize(out.Bytes().size());
    }
    state.SetComplexityN(pixels);
    state.counters["Mpixel/s"] = benchmark::Counter(double(pixels) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Preview300dpi)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The floor: encoding as many white pixels as JPEG.
void BM_JPEGEncodeOnly(benchmark::State& state) {
    const PMReal zoom = state.range(0) / 100.0;
    const int w = int(612 * zoom * 300 / 72 + 0.5), h = int(792 * zoom * 300 / 72 + 0.5);
    std::vector<std::uint32_t> white(std::size_t(w) * std::size_t(h), 0xffffff);
    for (auto _ : state) {
        MemoryStream out;
        std::string error;
        codecs::WriteJPEG(out, w, h, white.data(), std::size_t(w), 2, false, error);
        benchmark::DoNotOptimize(out.Bytes().size());
    }
    state.SetComplexityN(std::int64_t(w) * h);
}
BENCHMARK(BM_JPEGEncodeOnly)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
