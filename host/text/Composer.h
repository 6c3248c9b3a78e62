// The composer's state of one story, kept beside it and never stored.
#pragma once

#include "host/table/TablePrivate.h"
#include "host/text/TextPrivate.h"

#include <climits>

namespace host::text {

struct ColumnSlot {
    UID column, multiColumn, spline, page;
    PMReal width = 0, height = 0;
    friend bool operator==(const ColumnSlot& a, const ColumnSlot& b) {
        // The page counts: page numbers and starts on the next page read it.
        return a.column == b.column && a.page == b.page && a.width == b.width && a.height == b.height;
    }
};

// The layout's state before a line is laid (before any move to a later
// column), and the column's fill after it.
struct LineState {
    int col = 0;
    PMReal y = 0;
    bool linesInColumn = false;
    PMReal yAfter = 0;
    std::int32_t readTo = 0;  // the last index laying the line looked at
    bool pageNumber = false;  // holds a page number: its width reads the page's number
    // Holds a space or ends at a break: no line before it looked past it.
    bool breaks = false;
    bool Same(const LineState& o) const { return col == o.col && y == o.y && linesInColumn == o.linesInColumn; }
};

// The composition of a story, made as far as a query needs it. Lines are
// valid from the start up to the frontier, where laying stopped; lines of
// an earlier composition past an edit are kept and taken over (shifted)
// when laying meets one at its place in the same state.
struct Composition {
    std::vector<WaxLine> lines;
    std::vector<PMReal> lineYBefore;  // the column's fill before each line
    std::vector<LineState> lineStates;
    // Laid to the end, or until nothing fits: `composedEnd` holds.
    bool complete = false;
    std::int32_t damage = INT_MAX;  // the first index changed since laying last stopped
    // Where laying goes on when not complete.
    std::int32_t idx = 0;
    int col = 0;
    PMReal y = 0;
    bool linesInColumn = false;
    std::vector<ColumnSlot> columns;
    std::vector<std::pair<UID, PMRect>> inlines;  // inline frames by size, as composed
    std::int32_t composedEnd = 0;
    std::map<UID, table::TableComp> tables;  // by table model
    std::int32_t pass = 0;                    // counts compositions
    // The shape count when frames and inline sizes were last compared;
    // 0 (or `columnsStale`): compare them at the next look.
    std::uint64_t shapesChecked = 0;
    bool columnsStale = true;
    // The page-number count when the numbers below were last compared, and
    // the number laid in each column (by column) that holds a page number,
    // or that a line holding one was tried in and did not fit.
    std::uint64_t numbersChecked = 0;
    std::map<UID, std::u16string> numbers;
    // Lines of an earlier composition past the frontier, the nearest last;
    // a line's index now is its own plus `keptShift` less its `base`.
    struct Kept {
        WaxLine line;
        PMReal yBefore = 0;
        LineState state;
        std::int32_t base = 0;
    };
    std::vector<Kept> kept;
    std::int32_t keptShift = 0;

    // The first index not composed; INT_MAX: none.
    std::int32_t Frontier() const { return complete ? INT_MAX : idx; }
    // Lays out again from the line before the one holding `from` (its
    // table's first line in a table): the lines from there are kept.
    void Trim(std::int32_t from);
    // The first line before `r` whose laying looked at `at`, else `r`.
    std::size_t LookedAt(std::size_t r, std::int32_t at) const;
    // Text [pos, pos + removed) became [pos, pos + inserted); kept lines
    // that start at or before `changedTo` (an index now) are dropped, the
    // others follow the shift.
    void TextEdited(std::int32_t pos, std::int32_t removed, std::int32_t inserted, std::int32_t changedTo);
    // Drops kept lines that start at or before `to` (an index now).
    void DropKept(std::int32_t to);
    std::int32_t KeptStart(const Kept& k) const { return k.line.textStart + keptShift - k.base; }
};

// Notes frames and inline items that changed size since the last look
// (nothing to do while no shape changed): what was laid from them, and a
// table cell holding such an item, is laid or measured again.
void CheckShapes(const StoryImpl& story);

// Composes a story as far as asked: until the line holding `index` is laid
// and every column up to `column` is done, or to the end.
void ComposeStory(const StoryImpl& story, std::int32_t index, int column);

// Lines of [start, end) of a story in a column of unlimited depth (a
// table cell's text), tops from 0; an empty range gives one empty line.
std::vector<WaxLine> ComposeRange(const StoryImpl& story, std::int32_t start, std::int32_t end, PMReal width);

}  // namespace host::text
