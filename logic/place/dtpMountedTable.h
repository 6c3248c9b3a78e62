#pragma once

#include "logic/data/dtpTable.h"
#include "logic/place/dtpTableMount.h"

#include <cstdint>
#include <string>
#include <vector>

// A server table being mounted: the table as received, the filtered copy
// that is placed, and the values of the latest pagination request. Scripts
// read and set it as "FilteredTable" XML.
class dtpMountedTable {
public:
    static constexpr uint64_t kFilteredIndex = 4294967295u;

    struct FilterEntry {
        bool fFiltered = false;
        // Position in the filtered table; kFilteredIndex for a filtered entry.
        uint64_t fIndex = 0;
    };

    explicit dtpMountedTable(const dtpTable& table);

    void applyFilter(bool copyFirst);
    // Links the response, which reports Error until a script answers.
    void setFromRequest(const dtpTableMount::Request& request, dtpTableMount::Response& response);
    std::wstring toXML() const;
    void fromXML(const std::wstring& text);

    dtpTable fFilteredTable;
    dtpTable fTable;
    std::vector<FilterEntry> fRowFilter;
    std::vector<FilterEntry> fColumnFilter;
    // The values of the latest pagination request.
    dtpTableMount::Request fRequest;
    dtpTableMount::Response* fResponse = nullptr;  // not owned
};
