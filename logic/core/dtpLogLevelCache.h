// The report functions' answer to "would the log write this level for this
// source" without the log's lock, without deriving the category and without
// touching a string. One slot per key holds the rule's level and whether the
// rule has a log file; the log fills a slot when it answers a question itself
// and empties all of them whenever its rules, files or start state change.
// The options file's re-read gate stays the log's: when a look at the file is
// due, the cache answers "ask the log".
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string_view>

#include "logic/core/dtpPlatformServices.h"

namespace dtpLogLevelCache {

constexpr size_t kSlotBits = 10;
constexpr size_t kSlots = size_t(1) << kSlotBits;
constexpr uint64_t kHasFile = 0x100;
constexpr uint64_t kKeyLimit = uint64_t(1) << 48;
// Content keys carry this bit; addresses of user space never reach it.
constexpr uint64_t kContentKey = uint64_t(1) << 47;

struct State {
    std::atomic<uint64_t> fSlots[kSlots]{};
    std::atomic<std::time_t> fNextCheck{0};
};
extern State gState;

// The key of a source file path as the compiler gives it (__FILE__): the
// text's address, since that text lives as long as the code passing it.
inline uint64_t sourceKey(const char* file)
{
    uint64_t address = reinterpret_cast<uintptr_t>(file);
    return address < kContentKey ? address : 0;
}
// The key of a category by its content, for categories that callers build.
uint64_t categoryKey(std::string_view category);

inline size_t slotOf(uint64_t key)
{
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits));
}

// 1: written, 0: not written, -1: not known here, ask the log.
inline int answer(uint64_t key, int32_t level)
{
    if (key == 0 || key >= kKeyLimit)
        return -1;
    uint64_t word = gState.fSlots[slotOf(key)].load(std::memory_order_acquire);
    if ((word >> 16) != key)
        return -1;
    if (dtpPlatformServices::current().now() >= gState.fNextCheck.load(std::memory_order_relaxed))
        return -1;
    if (!(word & kHasFile))
        return 0;
    return level <= static_cast<int8_t>(word & 0xff) ? 1 : 0;
}

// Called by the log under its lock.
void remember(uint64_t key, int32_t ruleLevel, bool hasFile, std::time_t nextCheck);
void forget();

}  // namespace dtpLogLevelCache
