// The object model's everyday costs beside a hash map doing the same
// lookups: an object by UID, an interface of an object, an object's state
// written and read back (the journal's unit), and a document saved beside
// writing a file of its size.
#include "bench/core/Ratios.h"
#include "host/Builder.h"
#include "host/Database.h"
#include "host/Documents.h"
#include "host/Files.h"
#include "host/Layout.h"
#include "host/Session.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <unistd.h>
#include <unordered_map>

using namespace host;

namespace {

struct SessionScope {
    SessionScope() { Session::Start(); }
    ~SessionScope() { Session::Stop(); }
};

// A document of `pages` pages with two frames each; every UID it holds, in
// a shuffled order so that lookups do not walk memory in sequence.
struct Document {
    IDataBase* db;
    std::vector<UID> uids;
    std::vector<UID> frames;
    explicit Document(int pages) {
        db = DocumentBuilder().FacingPages(false).Spreads(std::vector<int>(static_cast<std::size_t>(pages), 1)).Build();
        for (int p = 0; p < pages; ++p) {
            frames.push_back(AddFrame(db, p, {36, 36, 300, 200}));
            frames.push_back(AddFrame(db, p, {36, 220, 300, 400}));
        }
        uids = db->AllUIDs();
        std::mt19937 random(7);
        std::shuffle(uids.begin(), uids.end(), random);
        std::shuffle(frames.begin(), frames.end(), random);
    }
};

void BM_HostObjectByUID(benchmark::State& state) {
    SessionScope session;
    Document doc(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (UID uid : doc.uids) benchmark::DoNotOptimize(doc.db->GetClass(uid));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(doc.uids.size()));
}
BENCHMARK(BM_HostObjectByUID)->Arg(100)->Arg(1000);

// The peer: the same UIDs in a hash map to the same objects.
void BM_UnorderedMapByUID(benchmark::State& state) {
    SessionScope session;
    Document doc(static_cast<int>(state.range(0)));
    std::unordered_map<std::uint32_t, ClassID> map;
    for (UID uid : doc.uids) map.emplace(uid.Get(), doc.db->GetClass(uid));
    for (auto _ : state)
        for (UID uid : doc.uids) benchmark::DoNotOptimize(map.find(uid.Get())->second);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(doc.uids.size()));
}
BENCHMARK(BM_UnorderedMapByUID)->Arg(100)->Arg(1000);

// An interface of an object by UID, as InterfacePtr does it: the object,
// then its interface, a reference taken and given back.
void BM_HostInterfaceOfObject(benchmark::State& state) {
    SessionScope session;
    Document doc(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (UID uid : doc.frames) {
            InterfacePtr<IGeometry> geometry(doc.db, uid);
            benchmark::DoNotOptimize(geometry.get());
        }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(doc.frames.size()));
}
BENCHMARK(BM_HostInterfaceOfObject)->Arg(100)->Arg(1000);

// The peer: two hash lookups, the object by UID and the interface by ID.
void BM_UnorderedMapInterfaceOfObject(benchmark::State& state) {
    SessionScope session;
    Document doc(static_cast<int>(state.range(0)));
    std::unordered_map<std::uint32_t, std::unordered_map<std::uint32_t, IPMUnknown*>> map;
    for (UID uid : doc.frames) {
        auto& interfaces = map[uid.Get()];
        for (std::uint32_t iid = 0; iid < 30; ++iid) interfaces[IGeometry::kDefaultIID.value + iid] = nullptr;
        InterfacePtr<IGeometry> geometry(doc.db, uid);
        interfaces[IGeometry::kDefaultIID.value] = geometry.get();
    }
    for (auto _ : state)
        for (UID uid : doc.frames) {
            IPMUnknown* found = map.find(uid.Get())->second.find(IGeometry::kDefaultIID.value)->second;
            found->AddRef();
            benchmark::DoNotOptimize(found);
            found->Release();
        }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(doc.frames.size()));
}
BENCHMARK(BM_UnorderedMapInterfaceOfObject)->Arg(100)->Arg(1000);

// A frame's whole state written and read back in place (what the journal
// does before a change and on undo).
void BM_HostSnapshotAndRestore(benchmark::State& state) {
    SessionScope session;
    Document doc(10);
    const UID frame = doc.frames.front();
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t> saved = doc.db->Snapshot(frame);
        doc.db->Restore(frame, saved);
        bytes += static_cast<std::int64_t>(saved.size());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_HostSnapshotAndRestore);

std::string tempFile(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string("quillon-bench-") + std::to_string(getpid()) + name))
        .string();
}

void BM_HostSaveACopy(benchmark::State& state) {
    SessionScope session;
    Document doc(static_cast<int>(state.range(0)));
    const IDFile file(tempFile("-object-save.qdoc"));
    for (auto _ : state)
        if (DocUtils::SaveACopy(UIDRef(doc.db, doc.db->GetRootUID()), file) != kSuccess)
            state.SkipWithError("save failed");
    state.SetBytesProcessed(state.iterations() * FileUtils::GetFileSize(file));
    FileUtils::DeleteFile(file);
}
BENCHMARK(BM_HostSaveACopy)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

// The peer: a file of the same bytes written as the save writes it (a
// temporary file renamed over the old one).
void BM_WriteFileOfSameSize(benchmark::State& state) {
    SessionScope session;
    Document doc(static_cast<int>(state.range(0)));
    const std::vector<std::uint8_t> bytes = DocUtils::DocumentBytes(doc.db);
    const IDFile file(tempFile("-object-write.qdoc")), temp(tempFile("-object-write.qdoc.saving"));
    for (auto _ : state) {
        if (!FileUtils::WriteFileBytes(temp, bytes) || !FileUtils::RenameFile(temp, file))
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
    FileUtils::DeleteFile(file);
}
BENCHMARK(BM_WriteFileOfSameSize)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

const bool kRatios =
    addRatio("object by UID, 1000 pages / unordered_map", "BM_HostObjectByUID/1000", "BM_UnorderedMapByUID/1000") &&
    addRatio("object by UID, 100 pages / unordered_map", "BM_HostObjectByUID/100", "BM_UnorderedMapByUID/100") &&
    addRatio("interface of object, 1000 pages / two unordered_maps", "BM_HostInterfaceOfObject/1000",
             "BM_UnorderedMapInterfaceOfObject/1000") &&
    addRatio("save a copy, 500 pages / write file of its size", "BM_HostSaveACopy/500", "BM_WriteFileOfSameSize/500") &&
    addRatio("save a copy, 50 pages / write file of its size", "BM_HostSaveACopy/50", "BM_WriteFileOfSameSize/50");

}  // namespace
