// Reading and writing a catalogue-sized text with our element and with
// pugixml on the same text (UTF-8 for pugixml, wide for us).
#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <map>
#include <string>

#include "bench/core/Ratios.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpXMLElement.h"

namespace {

dtpXMLElement product(int n)
{
    dtpXMLElement p(L"product");
    p.setAttribute(L"O", L"P-" + std::to_wstring(100000 + n));
    p.setAttribute(L"OT", L"Product");
    p.setAttribute(L"name", L"Caf\u00E9 table \"Model " + std::to_wstring(n) + L"\" & chair <set>");
    p.setDoubleAttribute(L"price", 19.99 + n % 100);
    p.setIntAttribute(L"stock", n % 7 + 1);
    for (int a = 0; a < 4; ++a) {
        dtpXMLElement attribute(L"attribute");
        attribute.setAttribute(L"A", L"attr" + std::to_wstring(a));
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
    static std::map<size_t, dtpXMLElement> cache;
    auto it = cache.find(chars);
    if (it != cache.end())
        return it->second;
    dtpXMLElement root(L"catalogue");
    root.setAttribute(L"version", L"3");
    size_t length = 0;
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
    if (it == cache.end())
        it = cache.emplace(chars, catalogue(chars).toString(dtpXMLElement::kWholeTree)).first;
    return it->second;
}

const std::string& utf8Text(size_t chars)
{
    static std::map<size_t, std::string> cache;
    auto it = cache.find(chars);
    if (it == cache.end())
        it = cache.emplace(chars, dtpTOVAStringUtils::toUTF8(wideText(chars))).first;
    return it->second;
}

void BM_XMLParse_Ours(benchmark::State& state)
{
    const std::wstring& text = wideText(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        dtpXMLElement root;
        root.parse(text);
        benchmark::DoNotOptimize(root.fChildren.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_XMLParse_Pugixml(benchmark::State& state)
{
    const std::string& text = utf8Text(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        pugi::xml_document doc;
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

// A copy of the tree that parse builds: the same allocations with no reading,
// the floor of parse for a tree of maps of wide strings.
void BM_XMLCopy_Ours(benchmark::State& state)
{
    const dtpXMLElement& root = catalogue(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        dtpXMLElement copy(root);
        benchmark::DoNotOptimize(copy.fChildren.data());
    }
}

struct StringWriter : pugi::xml_writer {
    std::string fOut;
    void write(const void* data, size_t size) override { fOut.append(static_cast<const char*>(data), size); }
};

void BM_XMLWrite_Pugixml(benchmark::State& state)
{
    const std::string& text = utf8Text(static_cast<size_t>(state.range(0)));
    pugi::xml_document doc;
    doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    for (auto _ : state) {
        StringWriter writer;
        doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
        benchmark::DoNotOptimize(writer.fOut.data());
    }
}

constexpr int64_t kMiB = 1 << 20;

BENCHMARK(BM_XMLParse_Ours)->Arg(kMiB / 4)->Arg(kMiB / 2)->Arg(kMiB)->Arg(2 * kMiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XMLParse_Pugixml)->Arg(kMiB / 4)->Arg(kMiB / 2)->Arg(kMiB)->Arg(2 * kMiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XMLCopy_Ours)->Arg(kMiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XMLWrite_Ours)->Arg(kMiB / 4)->Arg(kMiB / 2)->Arg(kMiB)->Arg(2 * kMiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XMLWrite_Pugixml)->Arg(kMiB / 4)->Arg(kMiB / 2)->Arg(kMiB)->Arg(2 * kMiB)->Unit(benchmark::kMillisecond);

const bool kRatios[] = {
    addRatio("XML parse 1 MiB, ours / pugixml", "BM_XMLParse_Ours/1048576", "BM_XMLParse_Pugixml/1048576"),
    addRatio("XML parse 1 MiB / copy of its tree", "BM_XMLParse_Ours/1048576", "BM_XMLCopy_Ours/1048576"),
    addRatio("XML write 1 MiB, ours / pugixml", "BM_XMLWrite_Ours/1048576", "BM_XMLWrite_Pugixml/1048576"),
    addRatio("XML parse ours, 2 MiB / 1 MiB", "BM_XMLParse_Ours/2097152", "BM_XMLParse_Ours/1048576"),
    addRatio("XML parse pugixml, 2 MiB / 1 MiB", "BM_XMLParse_Pugixml/2097152", "BM_XMLParse_Pugixml/1048576"),
    addRatio("XML write ours, 2 MiB / 1 MiB", "BM_XMLWrite_Ours/2097152", "BM_XMLWrite_Ours/1048576"),
    addRatio("XML write pugixml, 2 MiB / 1 MiB", "BM_XMLWrite_Pugixml/2097152", "BM_XMLWrite_Pugixml/1048576"),
    // Below the processor's cache sizes, where the wide text still fits.
    addRatio("XML parse ours, 512 KiB / 256 KiB", "BM_XMLParse_Ours/524288", "BM_XMLParse_Ours/262144"),
    addRatio("XML write ours, 512 KiB / 256 KiB", "BM_XMLWrite_Ours/524288", "BM_XMLWrite_Ours/262144"),
};

} // namespace
