/*
 * Keeps registered implementations in a vector, with a map from ID to position for lookup; add and
 * remove keep both in step and call ForgetClassLayouts after each change.
 */
#include "host/FactoryList.h"

#include "host/BossImpl.h"

#include <algorithm>

namespace host {

FactoryList& FactoryList::instance() {
    static FactoryList list;
    return list;
}

bool FactoryList::add(ImplementationID id, const char* name, CreateImplementation create, bool persistent,
                      ImplementationPlacement placement) {
    auto found = fIndex.find(id);
    if (found != fIndex.end()) {
        auto it = fEntries.begin() + static_cast<std::ptrdiff_t>(found->second);
        // The same name may register again and takes over its entry; another name changes nothing.
        if (it->name != name) return false;
        it->create = create;
        it->persistent = persistent;
        it->placement = placement;
        ForgetClassLayouts();
        return true;
    }
    fIndex[id] = fEntries.size();
    fEntries.push_back({id, name, create, persistent, placement});
    ForgetClassLayouts();
    return true;
}

bool FactoryList::remove(ImplementationID id) {
    auto it = std::find_if(fEntries.begin(), fEntries.end(), [id](const ImplementationEntry& e) { return e.id == id; });
    if (it == fEntries.end()) return false;
    fEntries.erase(it);
    // Erasing moves later entries down by one, so the positions are rebuilt.
    fIndex.clear();
    for (std::size_t i = 0; i < fEntries.size(); ++i) fIndex[fEntries[i].id] = i;
    ForgetClassLayouts();
    return true;
}

// The pointer leads into the vector: a later add or remove can invalidate it.
const ImplementationEntry* FactoryList::find(ImplementationID id) const {
    auto it = fIndex.find(id);
    return it == fIndex.end() ? nullptr : &fEntries[it->second];
}

}  // namespace host
