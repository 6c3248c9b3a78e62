// A large server table through the layout repair, to its XML text and back,
// at growing sizes to show how the cost grows.
#include "bench/core/Ratios.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpTable.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

namespace {

dtpTable makeTable(int rows, int columns)
{
    dtpTable table;
    for (int c = 0; c < columns; ++c) {
        dtpTable::Column column;
        column.fWidth = {1, 20.0 + c, false};
        table.fColumns.push_back(column);
    }
    for (int r = 0; r < rows; ++r) {
        dtpTable::Row row;
        row.fHeight = {1, 12.0, false};
        for (int c = 0; c < columns; ++c) {
            dtpTable::Cell cell;
            // Every fourth cell spans two columns; its neighbour is left out,
            // and every tenth row is left empty for the repair to drop.
            const bool spans = c % 4 == 0 && c + 1 < columns;
            cell.fRowSpan = 1;
            cell.fColSpan = spans ? 2 : 1;
            cell.fTextStyle = L"Body";
            cell.fRuleBelow = L"thin";
            cell.fContent = L"<ParaStyle:Body>Item " + std::to_wstring(r) + L" & " + std::to_wstring(c);
            if (r % 10 != 9)
                row.fCells.push_back(cell);
            if (spans)
                ++c;
        }
        table.fRows.push_back(std::move(row));
    }
    return table;
}

void BM_MergeToXmlAndBack(benchmark::State& state)
{
    const dtpTable source = makeTable(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        dtpTable table = source;
        table.mergeEmpties();
        table.removeBadHeaderRows();
        table.removeBadFooterRows();
        const std::wstring xml = table.toXML();
        dtpTable read;
        read.fromXML(xml);
        benchmark::DoNotOptimize(read.fRows.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(BM_MergeToXmlAndBack)->Args({200, 20})->Args({2000, 20})->Unit(benchmark::kMillisecond);

void BM_CopyOnly(benchmark::State& state)
{
    const dtpTable source = makeTable(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        dtpTable table = source;
        benchmark::DoNotOptimize(table.fRows.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(BM_CopyOnly)->Args({200, 20})->Args({2000, 20})->Unit(benchmark::kMillisecond);

// The repair alone: the copy it works on is made outside the timing.
void BM_MergeOnly(benchmark::State& state)
{
    const dtpTable source = makeTable(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        dtpTable table = source;
        state.ResumeTiming();
        table.mergeEmpties();
        benchmark::DoNotOptimize(table.fRows.data());
        state.PauseTiming();
        table = dtpTable();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(BM_MergeOnly)->Args({200, 20})->Args({2000, 20})->Unit(benchmark::kMillisecond);

// The repaired table of the state's size as its XML text.
std::wstring tableText(const benchmark::State& state)
{
    dtpTable source = makeTable(int(state.range(0)), int(state.range(1)));
    source.mergeEmpties();
    return source.toXML();
}

// Reading the table text alone, and the same text parsed by pugixml as a peer.
void BM_ReadXml(benchmark::State& state)
{
    const std::wstring xml = tableText(state);
    for (auto _ : state) {
        dtpTable read;
        read.fromXML(xml);
        benchmark::DoNotOptimize(read.fRows.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(xml.size()));
}
BENCHMARK(BM_ReadXml)->Args({200, 20})->Args({2000, 20})->Unit(benchmark::kMillisecond);

void BM_ReadXmlPugixml(benchmark::State& state)
{
    const std::wstring xml = tableText(state);
    const std::string utf8 = dtpTOVAStringUtils::toUTF8(xml);
    for (auto _ : state) {
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_buffer(utf8.data(), utf8.size()));
    }
    state.SetBytesProcessed(state.iterations() * int64_t(xml.size()));
}
BENCHMARK(BM_ReadXmlPugixml)->Args({2000, 20})->Unit(benchmark::kMillisecond);

// The same text through the XML reader alone, its rows handed to a reader
// that keeps nothing: what the table read costs beyond it is the table's.
class DroppingReader : public dtpXMLElement::ChildReader {
public:
    void child(const dtpXMLElement&, dtpXMLElement& child) override { benchmark::DoNotOptimize(&child); }
    void restart() override {}
};

void BM_ParseXmlOnly(benchmark::State& state)
{
    const std::wstring xml = tableText(state);
    for (auto _ : state) {
        dtpXMLElement table;
        DroppingReader reader;
        table.parse(xml, reader);
        benchmark::DoNotOptimize(table.fName.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(xml.size()));
}
BENCHMARK(BM_ParseXmlOnly)->Args({2000, 20})->Unit(benchmark::kMillisecond);

void BM_WriteXml(benchmark::State& state)
{
    dtpTable source = makeTable(int(state.range(0)), int(state.range(1)));
    source.mergeEmpties();
    for (auto _ : state)
        benchmark::DoNotOptimize(source.toXML());
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(BM_WriteXml)->Args({200, 20})->Args({2000, 20})->Unit(benchmark::kMillisecond);

// Growth with ten times the rows: linear work stays near 10.
const bool kRatios =
    addRatio("merge, XML and back: 2000 / 200 rows", "BM_MergeToXmlAndBack/2000/20", "BM_MergeToXmlAndBack/200/20") &&
    addRatio("copy: 2000 / 200 rows", "BM_CopyOnly/2000/20", "BM_CopyOnly/200/20") &&
    addRatio("merge alone: 2000 / 200 rows", "BM_MergeOnly/2000/20", "BM_MergeOnly/200/20") &&
    addRatio("read XML: 2000 / 200 rows", "BM_ReadXml/2000/20", "BM_ReadXml/200/20") &&
    addRatio("write XML: 2000 / 200 rows", "BM_WriteXml/2000/20", "BM_WriteXml/200/20") &&
    addRatio("read XML / pugixml, 2000 rows", "BM_ReadXml/2000/20", "BM_ReadXmlPugixml/2000/20") &&
    addRatio("XML reader alone / pugixml, 2000 rows", "BM_ParseXmlOnly/2000/20", "BM_ReadXmlPugixml/2000/20") &&
    addRatio("read XML / XML reader alone, 2000 rows", "BM_ReadXml/2000/20", "BM_ParseXmlOnly/2000/20");

} // namespace
