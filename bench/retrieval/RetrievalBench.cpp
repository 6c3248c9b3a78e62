// Prefetch and lookups of the retrieval caches against a hash map over the
// same keys, and the conversion of a large object reply with its peak memory.
#include <benchmark/benchmark.h>

#include "bench/core/BenchPlatform.h"
#include "bench/core/Ratios.h"
#include "logic/server/dtpObjectDetailSelector.h"
#include "logic/server/dtpObjectRetrievalCache.h"
#include "logic/server/dtpObjectRetrievalConversion.h"
#include "logic/soap/ObjectRetrievalWSDetails.h"
#include "logic/soap/ObjectRetrievalWSValues.h"

#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpPlatformServices.h"

#include <atomic>
#include <deque>
#include <new>
#include <random>
#include <unordered_map>

// Heap accounting for the peak memory of a conversion.
namespace {
// Bytes requested through operator new and not yet released. The size header and malloc's own
// overhead are not counted. Atomic, because any thread may allocate.
std::atomic<size_t> gLive{0};
// Highest gLive since the last reset. A measurement first sets it to the current gLive, then
// subtracts that same baseline, so memory that was already live drops out.
std::atomic<size_t> gPeak{0};
} // namespace

// Puts the requested size in a size_t in front of the block handed out, so that delete can
// subtract the same amount without being told it. The default array form calls this operator too,
// so arrays are counted.
void* operator new(size_t size)
{
    void* block = std::malloc(size + sizeof(size_t));
    if (!block)
        throw std::bad_alloc();
    *static_cast<size_t*>(block) = size;
    // The atomic += returns the new total, so this thread compares the exact level its own
    // allocation reached.
    const size_t live = gLive += size;
    size_t peak = gPeak.load();
    // A failed exchange reloads peak with the current value. The loop therefore ends either when
    // this thread has stored its level or when another thread has stored one at least as high.
    while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {
    }
    return static_cast<size_t*>(block) + 1;
}

// The replaced operators pair malloc with free themselves; GCC sees only the
// free inside a delete and warns.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* pointer) noexcept
{
    // Deleting null must do nothing; stepping back to a header would otherwise read memory that
    // was never allocated.
    if (!pointer)
        return;
    // Steps back over the header to the address malloc returned, the only one free accepts. The
    // size is read before the block goes.
    size_t* block = static_cast<size_t*>(pointer) - 1;
    gLive -= *block;
    std::free(block);
}
#pragma GCC diagnostic pop

// The sized form ignores its size argument and takes the one in the header, so both forms subtract
// what operator new added.
void operator delete(void* pointer, size_t) noexcept
{
    operator delete(pointer);
}

namespace {

constexpr int kObjects = 2000;
constexpr int kAttributes = 40;
constexpr int kReferences = 3;
constexpr int kLookups = 100000;

const dtpContextID kContext(L"CTX-EN");
const dtpWorkspaceID kWorkspace(L"WS-MAIN");

std::wstring attributeName(int a)
{
    return L"A-" + std::to_wstring(a);
}

dtpTOVAObjectRef objectRef(int o)
{
    return dtpTOVAObjectRef(L"P-" + std::to_wstring(o), L"Product");
}

// The same 40 values for any object, "value 0" to "value 39". Both the source behind the cache and
// the hash map of BM_UnorderedMapLookups are built from it, so the two sides hold equal data for
// an object.
dtpObjectDetail makeDetail(const dtpTOVAObjectRef& ref)
{
    dtpObjectDetail detail;
    detail.fObjectRef = ref;
    detail.fContextID = kContext;
    detail.fWorkspaceID = kWorkspace;
    detail.fName = L"Name of " + ref.fObjectID;
    for (int a = 0; a < kAttributes; ++a)
        detail.fAttributeValues.emplace_back(dtpAttribID(attributeName(a)), L"value " + std::to_wstring(a));
    return detail;
}

// Answers every request from prebuilt details, as a server would in one call.
class CatalogueSource : public dtpObjectRetrievalCache::Source {
public:
    // Builds 2000 details with 3 referenced details each, 8000 in all and 320,000 attribute
    // values.
    CatalogueSource()
    {
        for (int o = 0; o < kObjects; ++o) {
            dtpObjectDetail detail = makeDetail(objectRef(o));
            // Referenced objects are numbered after the main ones, so no ID occurs twice: object 1
            // with r = 2 gives 2000 + 1 * 3 + 2, that is P-2005, and the last is P-7999.
            for (int r = 0; r < kReferences; ++r)
                detail.addRefObject(L"RT-ACCESSORY", L"", makeDetail(objectRef(kObjects + o * kReferences + r)));
            fDetails.push_back(std::move(detail));
        }
    }
    // Answers by position and does not look at the object asked for: request i gets detail i %
    // 2000. Answer and question agree only if the requests start at P-0 and keep the order of
    // makeRequests. The details are copied, which counts in the fill's time and peak.
    std::vector<dtpObjectDetail> getObjectDetail(const std::vector<dtpObjectDetailRequest>& requests,
                                                 const std::vector<dtpAssetDetail>&) override
    {
        std::vector<dtpObjectDetail> answers;
        answers.reserve(requests.size());
        for (size_t i = 0; i < requests.size(); ++i)
            answers.push_back(fDetails[i % fDetails.size()]);
        return answers;
    }
    dtpObjectDetail getSingleObjectDetail(const dtpObjectDetailRequest&, bool) override { return {}; }
    bool getFormatFlag() const override { return true; }
    void setFormatFlag(bool) override {}
    int getAssetPathMode() override { return 3; }
    std::wstring exportAsset(const dtpTOVAObjectRef&, const dtpContextID&, const dtpWorkspaceID&) override
    {
        return {};
    }

    std::vector<dtpObjectDetail> fDetails;
};

std::vector<dtpObjectDetailRequest> makeRequests()
{
    std::vector<dtpObjectDetailRequest> requests;
    for (int o = 0; o < kObjects; ++o) {
        dtpObjectDetailRequest request(kWorkspace, kContext, objectRef(o), kContext, L"", L"");
        dtpObjectDetailSelector& selector = request.getSelector();
        // The same relation key that CatalogueSource files its references under. Both selectors
        // are references obtained from the request, so they are filled before it is moved into the
        // list.
        dtpObjectDetailSelector& references = selector.getSourceSelector({L"RT-ACCESSORY", L""});
        for (int a = 0; a < kAttributes; ++a) {
            selector.fAttribs.insert(dtpAttribID(attributeName(a)));
            references.fAttribs.insert(dtpAttribID(attributeName(a)));
        }
        requests.push_back(std::move(request));
    }
    return requests;
}

std::vector<std::pair<int, int>> lookupKeys()
{
    // The fixed seed gives both lookup benchmarks the same keys in the same order. The
    // distribution's bounds are inclusive, hence the - 1.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> object(0, kObjects - 1), attribute(0, kAttributes - 1);
    std::vector<std::pair<int, int>> keys;
    for (int i = 0; i < kLookups; ++i)
        keys.emplace_back(object(random), attribute(random));
    return keys;
}

using PeerEntries = std::vector<std::pair<std::wstring, dtpAttributeValue>>;

// The attribute entries of a filled cache as the peer holds them: the six key
// parts joined, and the value.
PeerEntries peerEntries(const dtpObjectRetrievalCache& cache)
{
    PeerEntries entries;
    entries.reserve(cache.attrCache().size());
    for (const auto& [key, value] : cache.attrCache())
        entries.emplace_back(key.toString(), value);
    return entries;
}

// Bytes above the live total at the start of a fill: kept with the filled container still alive,
// peak at the highest moment between.
struct Footprint {
    size_t kept = 0;
    size_t peak = 0;
};

// What the peer keeps and needs at most while filling.
Footprint hashMapFill(const PeerEntries& entries)
{
    Footprint footprint;
    // The entries already exist here, so the baseline contains them and only the map's own copies,
    // nodes and buckets are measured.
    const size_t before = gLive.load();
    gPeak = before;
    std::unordered_map<std::wstring, dtpAttributeValue> map;
    for (const auto& [key, value] : entries)
        map.emplace(key, value);
    benchmark::DoNotOptimize(map.size());
    // Read while the map is still alive. It is destroyed on return, so the time of BM_HashMapFill
    // includes that.
    footprint.kept = gLive.load() - before;
    footprint.peak = gPeak.load() - before;
    return footprint;
}

double megabytes(size_t bytes)
{
    return static_cast<double>(bytes) / (1024 * 1024);
}

// Fill time, the memory the filled caches keep and the peak while filling,
// next to what the hash map of BM_HashMapFill keeps for the same attribute
// entries (measured in the same run, outside the timing).
void BM_PrefetchFill(benchmark::State& state)
{
    CatalogueSource source;
    const std::vector<dtpObjectDetailRequest> requests = makeRequests();
    Footprint ours;
    Footprint peer;
    size_t entries = 0;
    for (auto _ : state) {
        const size_t before = gLive.load();
        // Restarts the peak for this iteration; without it an earlier, higher peak would be
        // reported again.
        gPeak = before;
        // Lives until the end of the loop body, after the timing has resumed, so destroying the
        // cache is timed, as the map's destruction is in BM_HashMapFill.
        dtpObjectRetrievalCache cache(source);
        cache.prefetchData(requests, true);
        benchmark::DoNotOptimize(cache.attrCache().size());
        state.PauseTiming();
        // Both figures must be taken before hashMapFill runs, because that resets gPeak and
        // peerEntries allocates copies.
        ours.kept = gLive.load() - before;
        ours.peak = gPeak.load() - before;
        entries = cache.attrCache().size();
        // A zero kept size marks the peer as not yet measured, so it is filled once in a run of
        // this function, not in each iteration.
        if (peer.kept == 0)
            peer = hashMapFill(peerEntries(cache));
        state.ResumeTiming();
    }
    state.counters["entries"] = static_cast<double>(entries);
    state.counters["kept_MB"] = megabytes(ours.kept);
    state.counters["peak_MB"] = megabytes(ours.peak);
    state.counters["peak_B_per_entry"] = static_cast<double>(ours.peak) / static_cast<double>(entries);
    state.counters["hashmap_MB"] = megabytes(peer.kept);
    // Sets the cache's peak against what the map keeps, not against the map's peak.
    state.counters["peak_vs_hashmap"] = static_cast<double>(ours.peak) / static_cast<double>(peer.kept);
}
BENCHMARK(BM_PrefetchFill)->Unit(benchmark::kMillisecond);

// The peer of the fill: every attribute entry of the prefetch in an
// unordered_map, timed.
void BM_HashMapFill(benchmark::State& state)
{
    PeerEntries entries;
    {
        // The inner block releases the source and the cache before the timing starts; only the
        // copied entries remain.
        CatalogueSource source;
        dtpObjectRetrievalCache cache(source);
        cache.prefetchData(makeRequests(), true);
        entries = peerEntries(cache);
    }
    Footprint footprint;
    for (auto _ : state)
        footprint = hashMapFill(entries);
    state.counters["entries"] = static_cast<double>(entries.size());
    state.counters["kept_MB"] = megabytes(footprint.kept);
    state.counters["peak_MB"] = megabytes(footprint.peak);
}
BENCHMARK(BM_HashMapFill)->Unit(benchmark::kMillisecond);

void BM_CachedLookups(benchmark::State& state)
{
    CatalogueSource source;
    dtpObjectRetrievalCache cache(source);
    cache.prefetchData(makeRequests(), true);
    // Built in index order before the timing, so objects[o] is P-o and the loop does not pay for
    // making references and IDs.
    std::vector<dtpTOVAObjectRef> objects;
    std::vector<dtpAttribID> attributes;
    for (int o = 0; o < kObjects; ++o)
        objects.push_back(objectRef(o));
    for (int a = 0; a < kAttributes; ++a)
        attributes.emplace_back(attributeName(a));
    const auto keys = lookupKeys();
    for (auto _ : state) {
        size_t found = 0;
        // Summing the value counts uses each result, so the compiler cannot drop the lookups.
        for (const auto& [o, a] : keys)
            found += cache.getAttributeValue(kContext, kWorkspace, objects[o], attributes[a], L"", L"").fValues.size();
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_CachedLookups)->Unit(benchmark::kMillisecond);

// The peer: a hash map from the same six key parts, joined, to the value.
void BM_UnorderedMapLookups(benchmark::State& state)
{
    std::unordered_map<std::wstring, dtpAttributeValue> map;
    // Object 7 and attribute 3 give "CTX-EN;WS-MAIN;P-7;Product;A-3;;", the last two parts being
    // empty. The timed loop joins this string anew for each lookup, so that cost belongs to the
    // peer's time.
    auto key = [](const dtpTOVAObjectRef& object, const dtpAttribID& attribute) {
        return kContext.fID + L";" + kWorkspace.fID + L";" + object.fObjectID + L";" + object.fObjectType + L";" +
               attribute.fID + L";;";
    };
    // Holds the 2000 main objects only, 80,000 entries, without the referenced ones.
    for (int o = 0; o < kObjects; ++o) {
        const dtpObjectDetail detail = makeDetail(objectRef(o));
        for (const dtpAttributeValue& value : detail.fAttributeValues)
            map.emplace(key(detail.fObjectRef, value.fAttribID), value);
    }
    std::vector<dtpTOVAObjectRef> objects;
    std::vector<dtpAttribID> attributes;
    for (int o = 0; o < kObjects; ++o)
        objects.push_back(objectRef(o));
    for (int a = 0; a < kAttributes; ++a)
        attributes.emplace_back(attributeName(a));
    const auto keys = lookupKeys();
    for (auto _ : state) {
        size_t found = 0;
        // The result of find is used unchecked. That holds because lookupKeys draws from the same
        // kObjects and kAttributes ranges the map was filled with; widening one alone would
        // dereference end().
        for (const auto& [o, a] : keys)
            found += map.find(key(objects[o], attributes[a]))->second.fValues.size();
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_UnorderedMapLookups)->Unit(benchmark::kMillisecond);

// A reply of about 10 MB of text: objects with attribute values, each with
// referenced objects.
class LargeReply {
public:
    LargeReply()
    {
        const std::string text(100, 'x');
        // An object adds 120 + 40 * 140 + 3 * 120 = 6080 to fBytes, so the loop stops after 1725
        // objects at 10,488,000. This is an estimate of the text, not a measured size.
        while (fBytes < 10u * 1024 * 1024) {
            // The number is the count of details so far, references included: P-0, then R-1 to
            // R-3, then P-4.
            obj__ObjectDetail* detail = object("P-" + std::to_string(fDetails.size()));
            for (int a = 0; a < kAttributes; ++a) {
                obj__AttributeValue* value = &fValues.emplace_back();
                value->attribID = "A-" + std::to_string(a);
                value->attribValue = {text};
                fBytes += text.size() + 40;
                detail->attributes.push_back(value);
            }
            for (int r = 0; r < kReferences; ++r) {
                obj__ObjectDetail* reference = object("R-" + std::to_string(fDetails.size()));
                reference->refTypeID = &fTexts.emplace_back("RT-ACCESSORY");
                detail->refObjects.push_back(reference);
            }
            fList.push_back(detail);
        }
    }
    const std::vector<obj__ObjectDetail*>& list() const { return fList; }
    size_t bytes() const { return fBytes; }

private:
    obj__ObjectDetail* object(const std::string& id)
    {
        obj__ObjectDetail* detail = &fDetails.emplace_back();
        detail->status = "OK";
        detail->objectID = &fTexts.emplace_back(id);
        detail->objectType = &fTexts.emplace_back("Product");
        fBytes += 120;
        return detail;
    }

    // The deques own what the raw pointers in the reply refer to. Appending to a deque's end
    // leaves its elements in place, whereas a growing vector would move them and break the
    // pointers already stored.
    std::deque<obj__ObjectDetail> fDetails;
    std::deque<obj__AttributeValue> fValues;
    std::deque<std::string> fTexts;
    std::vector<obj__ObjectDetail*> fList;
    size_t fBytes = 0;
};

void BM_ConvertLargeReply(benchmark::State& state)
{
    const LargeReply reply;
    size_t peak = 0;
    for (auto _ : state) {
        // The reply is already live, so the peak covers the conversion and its result alone.
        const size_t before = gLive.load();
        gPeak = before;
        std::vector<dtpObjectDetail> details = dtpObjectRetrievalConversion::convertObjectDetailList(reply.list());
        benchmark::DoNotOptimize(details.data());
        peak = gPeak.load() - before;
    }
    state.counters["reply_MB"] = static_cast<double>(reply.bytes()) / (1024 * 1024);
    state.counters["peak_MB"] = static_cast<double>(peak) / (1024 * 1024);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.bytes()));
}
BENCHMARK(BM_ConvertLargeReply)->Unit(benchmark::kMillisecond);

// Initialising the array is what calls addRatio, before main starts the benchmarks. The names are
// those under which BENCHMARK registers the functions, so renaming one means changing it here too.
const bool kRatios[] = {
    addRatio("lookups, time cached / hash map", "BM_CachedLookups", "BM_UnorderedMapLookups"),
    addRatio("prefetch fill / hash map fill", "BM_PrefetchFill", "BM_HashMapFill"),
};

} // namespace

int main(int argc, char** argv)
{
    // Stays alive until runBenchmarks has returned.
    BenchPlatform platform("retrieval-bench");
    return runBenchmarks(argc, argv);
}
