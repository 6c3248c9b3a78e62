// The composer's state of one story, kept beside it and never stored.
#pragma once

#include "host/table/TablePrivate.h"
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
    std::map<UID, table::TableComp> tables;  // by table model
    std::int32_t pass = 0;                    // counts compositions
    // The model's change count when a look found nothing to compose; 0: none.
    std::uint64_t checked = 0;
    // Text changed since the last composition, for the tables' cell caches:
    // [dirtyLo, dirtyHi) now was [dirtyLo, dirtyOldHi) then, and the text
    // after it moved by dirtyHi - dirtyOldHi. dirtyLo INT_MAX: none.
    std::int32_t dirtyLo = INT_MAX, dirtyHi = 0, dirtyOldHi = 0;
    // `removed` < 0: everything from `pos` counts as changed.
    void NoteTextChange(std::int32_t pos, std::int32_t removed, std::int32_t inserted);
};

// Lines of [start, end) of a story in a column of unlimited depth (a
// table cell's text), tops from 0; an empty range gives one empty line.
std::vector<WaxLine> ComposeRange(const StoryImpl& story, std::int32_t start, std::int32_t end, PMReal width);

}  // namespace host::text
