// Timing records: a scoped Item opens a record on construction and closes it
// on destruction. Records opened while another is open become its
// sub-records; the outermost one, when it ends, logs its tree and the
// statistics. Times are microseconds of a steady clock.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class dtpXMLElement;

namespace dtpPerformance {

enum Category : int32_t { kScriptAction = 0, kFunctionState = 1, kAppserverCall = 2, kScriptCall = 3 };

struct Record {
    int32_t fCategory = 0;
    std::wstring fName;
    uint64_t fStart = 0;
    uint64_t fDuration = 0;  // 0 while open
    std::wstring fInformation;
    std::map<uint64_t, Record> fSubRecords;  // by key, oldest first
};

struct Statistic {
    uint64_t fMin = 0;
    uint64_t fMax = 0;
    uint64_t fSum = 0;
    uint64_t fCount = 0;
};

using Statistics = std::map<int32_t, std::map<std::wstring, Statistic>>;

// Records must end in the reverse order of their start.
class Item {
public:
    Item(int32_t category, const char* name, const std::wstring& information = std::wstring());
    Item(int32_t category, const std::wstring& name, const std::wstring& information = std::wstring());
    virtual ~Item();
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

private:
    // The name goes straight into the record: the item keeps no copy.
    void init(int32_t category, std::wstring name, const std::wstring& information);

    bool fRegistered = false;  // a failed registration must not close the parent's record
};

// Appends to the information of the innermost open record, separated by ";".
void addInfo(const std::wstring& text);
void addInfo(int value);
void addStatistic(int32_t category, const std::wstring& name, uint64_t value);
// Top-level records kept (10 at start); trims at once when no record is open.
void setRecordLimit(uint64_t limit);
uint64_t getRecordLimit();
const Statistics& getStatistics();
std::wstring getCategoryName(int32_t category);
// unit 1: integer durations; any other unit divides them (1000: milliseconds).
dtpXMLElement writeRecord(const Record& record, uint64_t unit);
std::wstring writeRecordText(const Record& record);
// The kept top-level records, oldest first.
const std::map<uint64_t, Record>& getRecords();

// Test seams: the clock (microseconds; null: the steady clock) and a reset
// of records, statistics, keys and limit.
using Clock = uint64_t (*)();
Clock setClock(Clock clock);
void resetForTesting();

}  // namespace dtpPerformance

// All kept top-level records under one element "records".
dtpXMLElement writePerformanceRecords(uint64_t unit);
