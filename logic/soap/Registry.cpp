/*
 * Keeps the process-wide table of message types, looked up by id or listed whole. registerTypes
 * appends entries and marks the index stale; the next lookup rebuilds the sorted, dispatched and
 * direct views under the mutex. The views point into `entries`, whose storage registration may
 * move, so registration has to be over before lookups run on other threads or their results are
 * kept.
 */
#include "logic/soap/detail/Registry.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace qsoap {

namespace {

struct Table {
    std::vector<TypeEntry> entries;  // in registration order
    std::vector<int> duplicates;
    std::vector<const TypeEntry*> byId;
    std::vector<const TypeEntry*> dispatched;
    // By id, for the ids below kDirectIds: every element read or freed
    // looks its type up.
    std::vector<const TypeEntry*> direct;
    // Calls on several threads may be the first to look a type up.
    std::mutex building;
    std::atomic<bool> indexed{false};
};

// Ids outside 0 to 65535 get no direct slot; findType searches byId for them instead.
constexpr int kDirectIds = 1 << 16;

// Built on first use: registration runs from static initialisers of other files.
Table& table() {
    static Table t;
    return t;
}

void index(Table& t) {
    // The acquire pairs with the release store at the end, so a thread that sees true also sees
    // the finished views, without taking the lock.
    if (t.indexed.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> lock(t.building);
    // Another thread may have built the index while this one waited for the lock.
    if (t.indexed.load(std::memory_order_relaxed)) return;
    t.byId.clear();
    t.dispatched.clear();
    for (const TypeEntry& e : t.entries) t.byId.push_back(&e);
    std::stable_sort(t.byId.begin(), t.byId.end(),
                     [](const TypeEntry* a, const TypeEntry* b) { return a->id < b->id; });
    auto last = std::unique(t.byId.begin(), t.byId.end(),
                            [](const TypeEntry* a, const TypeEntry* b) { return a->id == b->id; });
    t.byId.erase(last, t.byId.end());
    t.direct.clear();
    for (const TypeEntry* e : t.byId) {
        if (e->name && e->read) t.dispatched.push_back(e);
        if (e->id >= 0 && e->id < kDirectIds) {
            // Slots added for unused ids stay null, which findType returns as "not registered".
            if (static_cast<std::size_t>(e->id) >= t.direct.size()) t.direct.resize(static_cast<std::size_t>(e->id) + 1);
            t.direct[static_cast<std::size_t>(e->id)] = e;
        }
    }
    t.indexed.store(true, std::memory_order_release);
}

}  // namespace

void registerTypes(const TypeEntry* entries, std::size_t count) {
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.building);
    for (std::size_t i = 0; i < count; ++i) {
        const bool taken = std::any_of(t.entries.begin(), t.entries.end(),
                                       [&](const TypeEntry& e) { return e.id == entries[i].id; });
        // The first entry for an id wins; a later one is dropped and its id noted for
        // duplicateTypeIds().
        if (taken) {
            t.duplicates.push_back(entries[i].id);
            continue;
        }
        t.entries.push_back(entries[i]);
    }
    t.indexed.store(false, std::memory_order_release);
}

const TypeEntry* findType(int id) {
    Table& t = table();
    index(t);
    if (id >= 0 && id < kDirectIds)
        return static_cast<std::size_t>(id) < t.direct.size() ? t.direct[static_cast<std::size_t>(id)] : nullptr;
    auto it = std::lower_bound(t.byId.begin(), t.byId.end(), id,
                               [](const TypeEntry* e, int v) { return e->id < v; });
    return it != t.byId.end() && (*it)->id == id ? *it : nullptr;
}

const std::vector<const TypeEntry*>& dispatchTypes() {
    Table& t = table();
    index(t);
    return t.dispatched;
}

const std::vector<const TypeEntry*>& allTypes() {
    Table& t = table();
    index(t);
    return t.byId;
}

std::vector<int> duplicateTypeIds() { return table().duplicates; }

}  // namespace qsoap
