// The rows of the mounted-items dialog: entries ordered by their key, each
// with two texts, a check state, a selection flag, the page items that
// belong to it and what the logic remounts it from. Indices out of range
// answer shared empty defaults.
#pragma once

#include "logic/data/dtpPageItemIDData.h"
#include "logic/model/dtpModelTypes.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

class dtpMIDialogModel {
public:
    struct Key {
        double fCoordinates[4] = {0.0, 0.0, 0.0, 0.0};
        std::wstring fText;

        bool operator<(const Key& other) const;
    };

    struct Entry {
        std::wstring fName;
        std::wstring fDescription;
        bool fChecked = false;
        bool fSelected = false;
        std::set<dtpPageItemIDData> fPageItems;
        // The logic's record of the mounted cell, handed back to remount it.
        dtpMountedItemEntry fMount;
    };

    using Items = std::map<Key, Entry>;

    static dtpMIDialogModel& instance();

    void setItems(const Items& items);
    int32_t getCount() const;
    bool isValidIndex(int32_t index) const;
    const std::wstring& getName(int32_t index) const;
    const std::wstring& getDescription(int32_t index) const;
    bool isChecked(int32_t index) const;
    const std::set<dtpPageItemIDData>& getPageItems(int32_t index) const;
    const Key& getKey(int32_t index) const;
    const Entry& getMountData(int32_t index) const;
    void setSelected(int32_t index, bool selected);
    bool isSelected(int32_t index) const;

    // The stored map; setItems with it changes nothing.
    static const Items& items();

private:
    dtpMIDialogModel() = default;
};
