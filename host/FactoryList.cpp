#include "host/FactoryList.h"

#include <algorithm>

namespace host {

FactoryList& FactoryList::instance() {
    static FactoryList list;
    return list;
}

bool FactoryList::add(ImplementationID id, const char* name, CreateImplementation create, bool persistent) {
    auto it = std::find_if(fEntries.begin(), fEntries.end(), [id](const ImplementationEntry& e) { return e.id == id; });
    if (it != fEntries.end()) {
        if (it->name != name) return false;
        it->create = create;
        it->persistent = persistent;
        return true;
    }
    fEntries.push_back({id, name, create, persistent});
    return true;
}

bool FactoryList::remove(ImplementationID id) {
    auto it = std::find_if(fEntries.begin(), fEntries.end(), [id](const ImplementationEntry& e) { return e.id == id; });
    if (it == fEntries.end()) return false;
    fEntries.erase(it);
    return true;
}

const ImplementationEntry* FactoryList::find(ImplementationID id) const {
    auto it = std::find_if(fEntries.begin(), fEntries.end(), [id](const ImplementationEntry& e) { return e.id == id; });
    return it == fEntries.end() ? nullptr : &*it;
}

}  // namespace host
