// The composer's state of one story, kept beside it and never stored.
#pragma once

#include "host/text/TextPrivate.h"

#include <climits>

namespace host::text {

struct ColumnSlot {
    UID column, multiColumn, spline, page;
    PMReal width = 0, height = 0;
    std::int32_t textStart = 0, span = 0;
    friend bool operator==(const ColumnSlot& a, const ColumnSlot& b) {
        return a.column == b.column && a.width == b.width && a.height == b.height;
    }
};

struct Composition {
    std::int32_t damage = 0;         // first index whose lines are not composed; INT_MAX: none
    std::vector<WaxLine> lines;
    std::vector<PMReal> lineYBefore;  // the column's fill before each line
    std::vector<ColumnSlot> columns;
    std::vector<std::pair<UID, PMRect>> inlines;  // inline frames by size, as composed
    std::int32_t composedEnd = 0;
};

}  // namespace host::text
