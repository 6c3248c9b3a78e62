/*
 * Measures nested scopes and keeps the results as a tree of records plus running statistics. An
 * Item's constructor adds a record under the innermost open one; its destructor sets the duration,
 * feeds addStatistic and, for the outermost Item, logs the summary and trims old records.
 * Everything lives in one shared State without a lock, so callers must not use it from several
 * threads at once. The writers at the end turn the kept records into XML.
 */
#include "logic/server/dtpPerformance.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <sstream>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpLogLevelCache.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpXMLElement.h"

namespace dtpPerformance {
namespace {

// fActive and fActiveRecords are pushed and popped together and must stay the same length.
// fRecords holds top-level records only; nested ones live in their parent's fSubRecords. Pointers
// to records and statistics stay valid while others are added, because std::map does not move its
// nodes.
struct State {
    std::map<uint64_t, Record> fRecords;
    std::vector<uint64_t> fActive;  // keys of the open records, outermost first
    // The open records themselves, beside their keys: a record stays where
    // it is until it is trimmed, which happens only while none is open.
    std::vector<Record*> fActiveRecords;
    Statistics fStatistics;
    // Each statistic by category and name beside the ordered statistics: a
    // record's end finds its own with one hash instead of a walk of text
    // compares. The names are those held as the statistics' keys, which
    // stay until the reset, the only place where statistics go.
    std::unordered_map<int32_t, std::unordered_map<std::wstring_view, Statistic*>> fStatisticIndex;
    uint64_t fNextKey = 0;
    uint64_t fLimit = 10;
    Clock fClock = nullptr;
};

// The state is never destroyed, so an Item that ends during program exit still finds its records.
State& state()
{
    static State* s = new State();
    return *s;
}

uint64_t steadyMicroseconds()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

uint64_t now()
{
    Clock clock = state().fClock;
    return clock ? clock() : steadyMicroseconds();
}

unsigned long long ull(uint64_t value)
{
    return static_cast<unsigned long long>(value);
}

Record* findActiveRecord()
{
    State& s = state();
    return s.fActiveRecords.empty() ? nullptr : s.fActiveRecords.back();
}

// Keys grow with time, so the first entry is the oldest: with a limit of 10 and keys 0 to 10, key
// 0 goes. Call this only while no record is open, or fActiveRecords could point at an erased one.
void trim()
{
    State& s = state();
    while (s.fRecords.size() > s.fLimit)
        s.fRecords.erase(s.fRecords.begin());
}

// Whether the per-record debug lines may be written: the level cache's
// answer for their category, so that a record costs no formatting call while
// they are off. An unknown answer leaves the decision to the log.
bool debugLinesMaybeOn()
{
    static const uint64_t key = dtpLogLevelCache::categoryKey("performance");
    return dtpLogLevelCache::answer(key, kLogDebug) != 0;
}

// Asked before the summary is put together, so the record tree and the statistics table are turned
// into text only when info lines are on.
bool summaryWanted()
{
    static const std::string category = logCategoryFromPath(__FILE__);
    return dtpLog::getInstance().isLevelEnabled(kLogInfo, category);
}

std::wstring statisticsText()
{
    std::wostringstream out;
    out << L"Category\tSub-category\tCount\tMin\tMax\tAverage (/ " << 1000000 << L" for s)\n";
    // The maps give the order, by category number and then by name. The average is a whole number:
    // a sum of 7 over a count of 2 prints 3.
    for (const auto& [category, names] : state().fStatistics)
        for (const auto& [name, stat] : names)
            out << getCategoryName(category) << L'\t' << name << L'\t' << stat.fCount << L'\t' << stat.fMin << L'\t'
                << stat.fMax << L'\t' << (stat.fCount ? stat.fSum / stat.fCount : 0) << L'\n';
    return out.str();
}

}  // namespace

Item::Item(int32_t category, const char* name, const std::wstring& information)
{
    init(category, name ? dtpTOVAStringUtils::fromUTF8(name) : std::wstring(), information);
}

Item::Item(int32_t category, const std::wstring& name, const std::wstring& information)
{
    init(category, name, information);
}

void Item::init(int32_t category, std::wstring name, const std::wstring& information)
{
    State& s = state();
    // Read before the debug line and the insertion below, whose time therefore counts toward this
    // record.
    const uint64_t start = now();
    if (debugLinesMaybeOn())
        logMessageInCategory(DTP_POS, kLogDebug, "performance", "created for %ls, at %llu\n", name.c_str(),
                             ull(start));
    std::map<uint64_t, Record>* siblings = &s.fRecords;
    if (!s.fActive.empty()) {
        Record* parent = findActiveRecord();
        if (!parent) {
            logMessage(__FILE__, __LINE__, "init", kLogError, "Could not find old record\n");
            return;
        }
        siblings = &parent->fSubRecords;
    }
    // Keys only grow, so a new record always goes last. It is made in its
    // node: moving a whole record there cost as much as filling it.
    const uint64_t key = s.fNextKey++;
    Record& record =
        siblings->emplace_hint(siblings->end(), std::piecewise_construct, std::forward_as_tuple(key), std::tuple<>())
            ->second;
    record.fCategory = category;
    record.fName = std::move(name);
    record.fStart = start;
    record.fInformation = information;
    s.fActive.push_back(key);
    s.fActiveRecords.push_back(&record);
    fRegistered = true;
}

// Closes the innermost open record, whichever Item opened it, which is why the reverse order of
// ending matters. The end time is read before any logging, so the summary does not count toward
// the record it describes.
Item::~Item()
{
    State& s = state();
    // The stack can be empty for a registered Item when resetForTesting ran while it was open.
    if (!fRegistered || s.fActive.empty())
        return;
    if (Record* record = findActiveRecord()) {
        uint64_t end = now();
        // The clock may have been swapped since the start. An end of 450 after a start of 500
        // gives 0, where the plain unsigned difference would wrap to a huge value.
        record->fDuration = end >= record->fStart ? end - record->fStart : 0;
        if (debugLinesMaybeOn())
            logMessageInCategory(DTP_POS, kLogDebug, "performance",
                                 "done for %ls, at %llu (start %llu), calc duration %llu\n", record->fName.c_str(),
                                 ull(end), ull(record->fStart), ull(record->fDuration));
        addStatistic(record->fCategory, record->fName, record->fDuration);
    }
    // One key left means this is the outermost record, and the newest top-level entry is the one
    // just closed. The test must come before the pops below.
    if (s.fActive.size() == 1 && summaryWanted() && !s.fRecords.empty()) {
        logMessage(DTP_POS, kLogInfo, "log\n%ls", writeRecordText(s.fRecords.rbegin()->second).c_str());
        logMessage(DTP_POS, kLogInfo, "stats\n%ls", statisticsText().c_str());
    }
    s.fActive.pop_back();
    s.fActiveRecords.pop_back();
    if (s.fActive.empty())
        trim();
}

void addInfo(const std::wstring& text)
{
    Record* record = state().fActive.empty() ? nullptr : findActiveRecord();
    if (!record) {
        logMessage(__FILE__, __LINE__, "addInfo", kLogError, "Could not find old record adding info %ls\n",
                   text.c_str());
        return;
    }
    if (!record->fInformation.empty())
        record->fInformation += L";";
    record->fInformation += text;
}

void addInfo(int value)
{
    addInfo(std::to_wstring(value));
}

void addStatistic(int32_t category, const std::wstring& name, uint64_t value)
{
    State& s = state();
    auto& index = s.fStatisticIndex[category];
    auto found = index.find(name);
    // The first value is minimum, maximum and sum at once. The index takes its view from the key
    // stored in the map, not from the parameter, whose text may be gone after the call.
    if (found == index.end()) {
        auto made = s.fStatistics[category].emplace(name, Statistic{value, value, value, 1}).first;
        index.emplace(made->first, &made->second);
        return;
    }
    Statistic& stat = *found->second;
    stat.fMin = std::min(stat.fMin, value);
    stat.fMax = std::max(stat.fMax, value);
    // The sum is compared with the room left, since adding first would already wrap. On overflow,
    // sum and count restart from this value, while minimum and maximum keep their range.
    if (stat.fCount == std::numeric_limits<uint64_t>::max() ||
        stat.fSum > std::numeric_limits<uint64_t>::max() - value) {
        stat.fSum = value;
        stat.fCount = 1;
        return;
    }
    stat.fSum += value;
    ++stat.fCount;
}

void setRecordLimit(uint64_t limit)
{
    state().fLimit = limit;
    if (state().fActive.empty())
        trim();
}

uint64_t getRecordLimit()
{
    return state().fLimit;
}

const Statistics& getStatistics()
{
    return state().fStatistics;
}

const std::map<uint64_t, Record>& getRecords()
{
    return state().fRecords;
}

std::wstring getCategoryName(int32_t category)
{
    switch (category) {
    case kScriptAction:
        return L"script action";
    case kFunctionState:
        return L"function state";
    case kAppserverCall:
        return L"appserver call";
    case kScriptCall:
        return L"script call";
    default:
        return L"Unknown category";
    }
}

// Recurses through the sub-records. With unit 1000 a duration of 1500 is written as 1.5; unit 0
// divides by 1 but still writes a floating-point value.
dtpXMLElement writeRecord(const Record& record, uint64_t unit)
{
    dtpXMLElement element(L"Record");
    element.setAttribute(L"Category", getCategoryName(record.fCategory));
    element.setAttribute(L"Sub-Category", record.fName);
    if (unit == 1)
        element.setULongAttribute(L"Duration", record.fDuration);
    else
        element.setDoubleAttribute(L"Duration",
                                   static_cast<double>(record.fDuration) / static_cast<double>(unit ? unit : 1));
    element.setAttribute(L"Information", record.fInformation);
    std::vector<const Record*> subRecords;
    for (const auto& entry : record.fSubRecords)
        subRecords.push_back(&entry.second);
    // Longest first; equal durations stay in the order they started, because the sort is stable
    // and the map is ordered by key.
    std::stable_sort(subRecords.begin(), subRecords.end(),
                     [](const Record* a, const Record* b) { return a->fDuration > b->fDuration; });
    for (const Record* sub : subRecords)
        element.addChild(writeRecord(*sub, unit));
    return element;
}

std::wstring writeRecordText(const Record& record)
{
    return writeRecord(record, 1).toIndentedString();
}

Clock setClock(Clock clock)
{
    Clock previous = state().fClock;
    state().fClock = clock;
    return previous;
}

// The index is cleared before the statistics, so no view in it outlives the name it refers to. A
// clock given to setClock stays in place.
void resetForTesting()
{
    State& s = state();
    s.fRecords.clear();
    s.fActive.clear();
    s.fActiveRecords.clear();
    s.fStatisticIndex.clear();
    s.fStatistics.clear();
    s.fNextKey = 0;
    s.fLimit = 10;
}

}  // namespace dtpPerformance

// A top-level record that is still open is included, with duration 0.
dtpXMLElement writePerformanceRecords(uint64_t unit)
{
    dtpXMLElement element(L"records");
    for (const auto& entry : dtpPerformance::getRecords())
        element.addChild(dtpPerformance::writeRecord(entry.second, unit));
    return element;
}
