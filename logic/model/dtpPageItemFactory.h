// Makes the model page item of the matching kind (text, asset, group, table,
// button, multi-state) for a host page item. The host binding installs its
// factory; without one, and for an item that is gone, nothing is made.
#pragma once

#include <cstdint>
#include <memory>

class dtpPageItem;
class dtpPageItemIDData;

class dtpPageItemFactory {
public:
    virtual ~dtpPageItemFactory() = default;
    virtual std::unique_ptr<dtpPageItem> create(const dtpPageItemIDData& item, std::int32_t kind) = 0;

    // Installs a factory (null: none) and answers the one before.
    static dtpPageItemFactory* install(dtpPageItemFactory* factory) {
        dtpPageItemFactory* previous = slot();
        slot() = factory;
        return previous;
    }
    static dtpPageItemFactory* installed() { return slot(); }

private:
    static dtpPageItemFactory*& slot() {
        static dtpPageItemFactory* factory = nullptr;
        return factory;
    }
};

// Kind -1: whatever the host item is.
inline std::unique_ptr<dtpPageItem> createPageItemFromIDData(const dtpPageItemIDData& item, std::int32_t kind = -1) {
    dtpPageItemFactory* factory = dtpPageItemFactory::installed();
    return factory ? factory->create(item, kind) : nullptr;
}
