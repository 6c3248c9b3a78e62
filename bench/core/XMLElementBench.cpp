// Reading and writing a catalogue-sized text with our element and with
// pugixml on the same text (UTF-8 for pugixml, wide for us).
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <map>
#include <new>
#include <string>

#include "bench/core/Ratios.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpXMLElement.h"

namespace {

// Measures how fast our element parses, copies and writes XML and how much heap parsing takes,
// with pugixml as the peer for all but copying. Products are gathered into a catalogue tree, and
// the wide and UTF-8 texts are both derived from that tree, cached by size, so the two readers get
// the same content and building it stays outside the timed loops. For the peaks, the replaced
// operator new and delete and pugixml's memory hooks report to one global counter, which counts
// only while a measurement has it switched on.
dtpXMLElement product(int n)
{
    dtpXMLElement p(L"product");
    p.setAttribute(L"O", L"P-" + std::to_wstring(100000 + n));
    p.setAttribute(L"OT", L"Product");
    // The quotes, ampersand and angle brackets are characters that XML has to escape in an
    // attribute, so the texts are not plain runs of letters.
    p.setAttribute(L"name", L"Caf\u00E9 table \"Model " + std::to_wstring(n) + L"\" & chair <set>");
    // The price runs from 19.99 to 118.99 and the stock from 1 to 7, both repeating as n grows.
    p.setDoubleAttribute(L"price", 19.99 + n % 100);
    p.setIntAttribute(L"stock", n % 7 + 1);
    for (int a = 0; a < 4; ++a) {
        dtpXMLElement attribute(L"attribute");
        attribute.setAttribute(L"A", L"attr" + std::to_wstring(a));
        // The number differs for every attribute of the catalogue: product 3 gets 12 to 15.
        attribute.setAttribute(L"V", L"value \u4E2D " + std::to_wstring(n * 4 + a));
        p.addChild(attribute);
    }
    dtpXMLElement asset(L"asset");
    asset.setAttribute(L"file", L"images/p" + std::to_wstring(n) + L".jpg");
    p.addChild(asset);
    return p;
}

// A tree whose whole-tree text is about `chars` characters long.
const dtpXMLElement& catalogue(size_t chars)
{
    // The map never moves its trees, so a reference to one outlives the adding of others.
    static std::map<size_t, dtpXMLElement> cache;
    auto it = cache.find(chars);
    if (it != cache.end())
        return it->second;
    dtpXMLElement root(L"catalogue");
    root.setAttribute(L"version", L"3");
    size_t length = 0;
    // Adds products until their own texts reach the wanted length. Only the newest child is
    // written out each time, so the work stays linear. The root's tags are not counted, and the
    // last product may overshoot, so the full text is somewhat longer than asked.
    for (int n = 0; length < chars; ++n) {
        root.addChild(product(n));
        length += root.fChildren.back().toString(dtpXMLElement::kWholeTree).size();
    }
    return cache.emplace(chars, std::move(root)).first->second;
}

const std::wstring& wideText(size_t chars)
{
    static std::map<size_t, std::wstring> cache;
    auto it = cache.find(chars);
    // The key is the length asked for, not the length of the text that came out.
    if (it == cache.end())
        it = cache.emplace(chars, catalogue(chars).toString(dtpXMLElement::kWholeTree)).first;
    return it->second;
}

const std::string& utf8Text(size_t chars)
{
    static std::map<size_t, std::string> cache;
    auto it = cache.find(chars);
    // The text is converted from the wide one, so pugixml reads exactly what our element reads,
    // only encoded differently.
    if (it == cache.end())
        it = cache.emplace(chars, dtpTOVAStringUtils::toUTF8(wideText(chars))).first;
    return it->second;
}

void BM_XMLParse_Ours(benchmark::State& state)
{
    const std::wstring& text = wideText(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        // The element lives inside the loop, so destroying the tree is timed along with parsing;
        // the pugixml run does the same with its document.
        dtpXMLElement root;
        root.parse(text);
        benchmark::DoNotOptimize(root.fChildren.data());
    }
    // This counts wide characters, not the bytes they occupy. The pugixml run counts UTF-8 bytes,
    // of which the accented and CJK letters need more than one.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_XMLParse_Pugixml(benchmark::State& state)
{
    const std::string& text = utf8Text(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        pugi::xml_document doc;
        // load_buffer parses a copy of its own, so the cached text stays unchanged for the next
        // iteration. That copy is part of the time.
        pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size(), pugi::parse_default,
                                                        pugi::encoding_utf8);
        benchmark::DoNotOptimize(result.status);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_XMLWrite_Ours(benchmark::State& state)
{
    const dtpXMLElement& root = catalogue(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        std::wstring out = root.toString(dtpXMLElement::kWholeTree);
        benchmark::DoNotOptimize(out.data());
    }
}

// A copy of the tree that parse builds: its elements, sharing the text block.
void BM_XMLCopy_Ours(benchmark::State& state)
{
    dtpXMLElement root;
    // Parsing happens once before the loop, so only making and destroying the copy are timed.
    root.parse(wideText(static_cast<size_t>(state.range(0))));
    for (auto _ : state) {
        dtpXMLElement copy(root);
        benchmark::DoNotOptimize(copy.fChildren.data());
    }
}

// A copy of a tree built by setters: every name, key and value its own.
void BM_XMLCopyBuilt_Ours(benchmark::State& state)
{
    const dtpXMLElement& root = catalogue(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        dtpXMLElement copy(root);
        benchmark::DoNotOptimize(copy.fChildren.data());
    }
}

// pugixml may hand over a document in several pieces, so each write appends to what came before.
struct StringWriter : pugi::xml_writer {
    std::string fOut;
    void write(const void* data, size_t size) override { fOut.append(static_cast<const char*>(data), size); }
};

void BM_XMLWrite_Pugixml(benchmark::State& state)
{
    const std::string& text = utf8Text(static_cast<size_t>(state.range(0)));
    pugi::xml_document doc;
    // The document is loaded once outside the loop, so the time is that of writing alone.
    doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    for (auto _ : state) {
        StringWriter writer;
        // Raw format without a declaration puts out the elements with no indentation or line
        // breaks added.
        doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
        benchmark::DoNotOptimize(writer.fOut.data());
    }
}

// Bytes held through malloc while a reader runs, and their peak: our element
// allocates through operator new, pugixml through the functions set below.
struct HeapCounter {
    // While this is false, allocations and frees pass uncounted, so building the texts does not
    // disturb a figure.
    bool active = false;
    // Signed, since a block allocated before counting began and freed during it is subtracted
    // without ever having been added.
    int64_t inUse = 0;
    int64_t peak = 0;
    void add(void* p)
    {
        if (!active || !p)
            return;
        // Counts what the allocator really set aside, which can be more than was asked for. The
        // same call on removal gives the same size, so a block's two entries cancel out.
        inUse += static_cast<int64_t>(malloc_usable_size(p));
        peak = std::max(peak, inUse);
    }
    void remove(void* p)
    {
        if (active && p)
            inUse -= static_cast<int64_t>(malloc_usable_size(p));
    }
};
// Its members start from constants, so it is ready before any static initialiser runs and calls
// operator new. The counts have no lock, so a measured run has to stay on one thread.
HeapCounter gHeap;

// Returns null when malloc fails, which add ignores.
void* countedAllocate(size_t size)
{
    void* p = std::malloc(size);
    gHeap.add(p);
    return p;
}

void countedFree(void* p)
{
    // The size must be asked before the block is freed; afterwards the pointer may not be looked
    // at.
    gHeap.remove(p);
    std::free(p);
}

// The tree parsed from an 8 MiB text, and the peak while it was read, in
// MiB beside the text's own size; one iteration is enough.
void BM_XMLParsePeak_Ours(benchmark::State& state)
{
    const std::wstring& text = wideText(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        // Counting starts from zero here, after the text has been made, so the input itself is not
        // in the figures.
        gHeap = HeapCounter{true, 0, 0};
        {
            dtpXMLElement root;
            root.parse(text);
            // Read while the tree still exists: this is what it holds after parsing, where the
            // peak also covers whatever the parser needed only on the way.
            state.counters["tree_MiB"] = static_cast<double>(gHeap.inUse) / (1 << 20);
        }
        // The tree was destroyed at the brace above, while counting was still on. Switching off
        // leaves the peak in place to be read after the loop.
        gHeap.active = false;
    }
    state.counters["peak_MiB"] = static_cast<double>(gHeap.peak) / (1 << 20);
    // The text's real memory: 8 Mi characters of 4 bytes each take 32 MiB.
    state.counters["text_MiB"] = static_cast<double>(text.size() * sizeof(wchar_t)) / (1 << 20);
}

void BM_XMLParsePeak_Pugixml(benchmark::State& state)
{
    const std::string& text = utf8Text(static_cast<size_t>(state.range(0)));
    // pugixml calls malloc by itself, past operator new, so it needs these hooks. They must be in
    // place before the document exists, because a block has to be freed by the partner of the
    // function that allocated it.
    pugi::set_memory_management_functions(countedAllocate, countedFree);
    for (auto _ : state) {
        gHeap = HeapCounter{true, 0, 0};
        {
            pugi::xml_document doc;
            doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
            state.counters["tree_MiB"] = static_cast<double>(gHeap.inUse) / (1 << 20);
        }
        gHeap.active = false;
    }
    // The hooks hold for the whole program, so they are put back once the last counted document is
    // gone.
    pugi::set_memory_management_functions(std::malloc, std::free);
    state.counters["peak_MiB"] = static_cast<double>(gHeap.peak) / (1 << 20);
    state.counters["text_MiB"] = static_cast<double>(text.size()) / (1 << 20);
}

// N start tags, then N end tags: every level nests in the one above.
const std::wstring& deepText(size_t levels, size_t endTags)
{
    // The key needs both numbers, as the same depth is used with all its end tags and with just
    // one.
    static std::map<std::pair<size_t, size_t>, std::wstring> cache;
    auto it = cache.find({levels, endTags});
    if (it != cache.end())
        return it->second;
    std::wstring text;
    for (size_t i = 0; i < levels; ++i)
        text += L"<a>";
    for (size_t i = 0; i < endTags; ++i)
        text += L"</a>";
    return cache.emplace(std::make_pair(levels, endTags), std::move(text)).first->second;
}

// Nested N levels deep with all N end tags (read whole up to the depth
// bound, refused after one pass beyond it), or with one end tag at the end,
// where the first element holds all the others, whose end tags are missing.
void BM_XMLParseNested(benchmark::State& state, bool balanced)
{
    const size_t levels = static_cast<size_t>(state.range(0));
    // Three levels give "<a><a><a></a></a></a>" when balanced and "<a><a><a></a>" when not.
    const std::wstring& text = deepText(levels, balanced ? levels : 1);
    for (auto _ : state) {
        dtpXMLElement root;
        root.parse(text);
        benchmark::DoNotOptimize(root.fChildren.data());
    }
}

constexpr int64_t kMiB = 1 << 20;

// The macro begins with an arrow so that it continues the BENCHMARK call before it, and Unit can
// follow. Each size doubles the one before, from 256 KiB to 8 MiB, which the growth ratios rely
// on.
#define QUILLON_XML_SIZES ->Arg(kMiB / 4)->Arg(kMiB / 2)->Arg(kMiB)->Arg(2 * kMiB)->Arg(4 * kMiB)->Arg(8 * kMiB)
BENCHMARK(BM_XMLParse_Ours) QUILLON_XML_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XMLParse_Pugixml) QUILLON_XML_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XMLCopy_Ours)->Arg(kMiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XMLCopyBuilt_Ours)->Arg(kMiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XMLWrite_Ours) QUILLON_XML_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XMLWrite_Pugixml) QUILLON_XML_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XMLParsePeak_Ours)->Arg(8 * kMiB)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XMLParsePeak_Pugixml)->Arg(8 * kMiB)->Iterations(1)->Unit(benchmark::kMillisecond);
// The second argument becomes part of the name, as in BM_XMLParseNested/balanced/128, and the
// third is passed on as the function's flag.
BENCHMARK_CAPTURE(BM_XMLParseNested, balanced, true)
    ->Arg(128)->Arg(256)->Arg(512)->Arg(1024)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_XMLParseNested, unclosed, false)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Pairs of neighbouring sizes show growth: about 2 is linear, about 4 would be quadratic. Names
// must match the runs exactly, and a pair whose run was filtered out is not printed.
const bool kRatios[] = {
    addRatio("XML parse 1 MiB, ours / pugixml", "BM_XMLParse_Ours/1048576", "BM_XMLParse_Pugixml/1048576"),
    addRatio("XML parse 1 MiB / copy of its tree", "BM_XMLParse_Ours/1048576", "BM_XMLCopy_Ours/1048576"),
    addRatio("XML copy of a parsed 1 MiB tree / pugixml parse", "BM_XMLCopy_Ours/1048576", "BM_XMLParse_Pugixml/1048576"),
    addRatio("XML copy of a built 1 MiB tree / pugixml parse", "BM_XMLCopyBuilt_Ours/1048576", "BM_XMLParse_Pugixml/1048576"),
    addRatio("XML write 1 MiB, ours / pugixml", "BM_XMLWrite_Ours/1048576", "BM_XMLWrite_Pugixml/1048576"),
    addRatio("XML parse 8 MiB, ours / pugixml", "BM_XMLParse_Ours/8388608", "BM_XMLParse_Pugixml/8388608"),
    addRatio("XML write 8 MiB, ours / pugixml", "BM_XMLWrite_Ours/8388608", "BM_XMLWrite_Pugixml/8388608"),
    addRatio("XML parse ours, 512 KiB / 256 KiB", "BM_XMLParse_Ours/524288", "BM_XMLParse_Ours/262144"),
    addRatio("XML parse ours, 1 MiB / 512 KiB", "BM_XMLParse_Ours/1048576", "BM_XMLParse_Ours/524288"),
    addRatio("XML parse ours, 2 MiB / 1 MiB", "BM_XMLParse_Ours/2097152", "BM_XMLParse_Ours/1048576"),
    addRatio("XML parse ours, 4 MiB / 2 MiB", "BM_XMLParse_Ours/4194304", "BM_XMLParse_Ours/2097152"),
    addRatio("XML parse ours, 8 MiB / 4 MiB", "BM_XMLParse_Ours/8388608", "BM_XMLParse_Ours/4194304"),
    addRatio("XML parse pugixml, 2 MiB / 1 MiB", "BM_XMLParse_Pugixml/2097152", "BM_XMLParse_Pugixml/1048576"),
    addRatio("XML parse pugixml, 8 MiB / 4 MiB", "BM_XMLParse_Pugixml/8388608", "BM_XMLParse_Pugixml/4194304"),
    addRatio("XML write ours, 512 KiB / 256 KiB", "BM_XMLWrite_Ours/524288", "BM_XMLWrite_Ours/262144"),
    addRatio("XML write ours, 1 MiB / 512 KiB", "BM_XMLWrite_Ours/1048576", "BM_XMLWrite_Ours/524288"),
    addRatio("XML write ours, 2 MiB / 1 MiB", "BM_XMLWrite_Ours/2097152", "BM_XMLWrite_Ours/1048576"),
    addRatio("XML write ours, 4 MiB / 2 MiB", "BM_XMLWrite_Ours/4194304", "BM_XMLWrite_Ours/2097152"),
    addRatio("XML write ours, 8 MiB / 4 MiB", "BM_XMLWrite_Ours/8388608", "BM_XMLWrite_Ours/4194304"),
    addRatio("XML write pugixml, 2 MiB / 1 MiB", "BM_XMLWrite_Pugixml/2097152", "BM_XMLWrite_Pugixml/1048576"),
    addRatio("XML parse nested, 256 / 128 levels", "BM_XMLParseNested/balanced/256", "BM_XMLParseNested/balanced/128"),
    addRatio("XML parse nested, 512 / 256 levels", "BM_XMLParseNested/balanced/512", "BM_XMLParseNested/balanced/256"),
    addRatio("XML parse nested, 1024 / 512 levels", "BM_XMLParseNested/balanced/1024", "BM_XMLParseNested/balanced/512"),
    addRatio("XML parse too deep, 50k / 25k levels", "BM_XMLParseNested/balanced/50000", "BM_XMLParseNested/balanced/25000"),
    addRatio("XML parse too deep, 100k / 50k levels", "BM_XMLParseNested/balanced/100000", "BM_XMLParseNested/balanced/50000"),
    addRatio("XML parse unclosed, 50k / 25k", "BM_XMLParseNested/unclosed/50000", "BM_XMLParseNested/unclosed/25000"),
    addRatio("XML parse unclosed, 100k / 50k", "BM_XMLParseNested/unclosed/100000", "BM_XMLParseNested/unclosed/50000"),
};

} // namespace

// Counts what our element allocates while a peak is measured.
void* operator new(size_t size)
{
    // malloc may return null for zero bytes, but operator new must give a real pointer, so one
    // byte is asked for instead.
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    // The standard array form of new calls this one, so arrays are counted too.
    gHeap.add(p);
    return p;
}

// Replacing new means replacing delete as well: the blocks come from malloc and must go back
// through free.
void operator delete(void* p) noexcept
{
    countedFree(p);
}

// The compiler may choose this form when it knows the object's size. The size is not needed, since
// the counter asks the allocator.
void operator delete(void* p, size_t) noexcept
{
    countedFree(p);
}
