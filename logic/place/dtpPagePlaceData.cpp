/*
 * Keeps the columns of a page with the vertical spans used in each, and tests boxes against them.
 * addBoxUsage enters a box on its own, while addUsedSpace first joins the boxes of a column into
 * one span; both end in addSpan. Columns must be set before usage is added, since a box is entered
 * only in columns it overlaps. Values of y grow downwards.
 */
#include "logic/place/dtpPagePlaceData.h"

#include "logic/core/dtpLog.h"

#include <cmath>

namespace {

using Box = dtpPagePlaceData::ItemBox;

// Touching edges overlap; any NaN fails.
bool overlaps(const dtpPagePlaceData::ColumnData& column, const Box& b) {
    return column.fRight >= b.left && b.right >= column.fLeft && column.fBottom >= b.top &&
           b.bottom >= column.fTop;
}

}  // namespace

void dtpPagePlaceData::clear() {
    fColumns.clear();
}

// The index counts from 0, unlike truncateColumn's number. A bad index is logged and ignored.
void dtpPagePlaceData::setColumnTop(size_t column, double value) {
    if (column >= fColumns.size()) {
        logMessageInCategory(__FILE__, __LINE__, __func__, 0, "columnBalancing",
                             "setColumnTop illegal column index");
        return;
    }
    fColumns[column].fTop = value;
}

void dtpPagePlaceData::setColumnBottom(size_t column, double value) {
    if (column >= fColumns.size()) {
        logMessageInCategory(__FILE__, __LINE__, __func__, 0, "columnBalancing",
                             "setColumnBottom illegal column index");
        return;
    }
    fColumns[column].fBottom = value;
}

// Widens the first span that the new one overlaps or touches, else inserts it before the first
// span lying wholly below, else appends it. With 10 to 20 in use, 20 to 30 gives 10 to 30, while
// 40 to 50 becomes a second span.
void dtpPagePlaceData::addSpan(ColumnData& column, double start, double end) {
    auto& used = column.fUsed;
    for (auto it = used.begin(); it != used.end(); ++it) {
        if (it->first > end) {
            used.insert(it, Span(start, end));
            return;
        }
        if (start <= it->second) {
            if (start < it->first)
                it->first = start;
            if (end > it->second)
                it->second = end;
            return;
        }
    }
    used.emplace_back(start, end);
}

void dtpPagePlaceData::addBoxUsage(double left, double top, double right, double bottom) {
    const Box box{left, top, right, bottom};
    for (auto& column : fColumns) {
        if (overlaps(column, box))
            addSpan(column, box.top, box.bottom);
    }
}

// Gives one span per column, from the highest top to the lowest bottom: boxes at 10 to 20 and 40
// to 50 give 10 to 50, gap included. A span of 0 to 0 stands for no box, and addUsedSpace skips
// it.
std::vector<dtpPagePlaceData::Span> dtpPagePlaceData::collectColumnSpans(const std::vector<ItemBox>& boxes) const {
    std::vector<Span> spans(fColumns.size(), Span(0.0, 0.0));
    for (const Box& box : boxes) {
        for (size_t i = 0; i < fColumns.size(); ++i) {
            if (!overlaps(fColumns[i], box))
                continue;
            Span& span = spans[i];
            if (span.first == 0.0 && span.second == 0.0) {
                span = Span(box.top, box.bottom);
            } else {
                if (box.top < span.first)
                    span.first = box.top;
                if (box.bottom > span.second)
                    span.second = box.bottom;
            }
        }
    }
    return spans;
}

void dtpPagePlaceData::addUsedSpace(const std::vector<ItemBox>& boxes) {
    const std::vector<Span> spans = collectColumnSpans(boxes);
    for (size_t i = 0; i < spans.size(); ++i) {
        if (spans[i].first == 0.0 && spans[i].second == 0.0)
            continue;
        addSpan(fColumns[i], spans[i].first, spans[i].second);
    }
}

// The number counts from 1. A span that crosses y goes entirely rather than being cut: for y 100,
// 90 to 110 and 120 to 130 go, 20 to 100 and 100 to 120 stay.
void dtpPagePlaceData::truncateColumn(size_t columnNumber, double y) {
    if (columnNumber < 1 || columnNumber > fColumns.size())
        return;
    auto& used = fColumns[columnNumber - 1].fUsed;
    std::erase_if(used, [y](const Span& s) { return s.first > y || (s.first < y && y < s.second); });
}

bool dtpPagePlaceData::isBoxInColumn(const ItemBox& box, size_t column) const {
    if (fColumns.size() < 2)
        return true;
    // The first gap serves as tolerance for all columns, and the first column that fits wins. With
    // columns 0 to 100 and 120 to 220 it is 20, so a box from 10 to 115 is in column 0 and one
    // from 50 to 200 is in none.
    const double gutter = fColumns[1].fLeft - fColumns[0].fRight;
    const size_t last = fColumns.size() - 1;
    for (size_t i = 0; i < fColumns.size(); ++i) {
        const bool leftOk = i == 0 || box.left >= fColumns[i].fLeft - gutter;
        const bool rightOk = i == last || box.right <= fColumns[i].fRight + gutter;
        if (leftOk && rightOk)
            return i == column;
    }
    return false;
}

bool dtpPagePlaceData::hasSameColumnLayout(const dtpPagePlaceData& other) const {
    if (fColumns.size() != other.fColumns.size())
        return false;
    for (size_t i = 0; i < fColumns.size(); ++i) {
        const double a = fColumns[i].fRight - fColumns[i].fLeft;
        const double b = other.fColumns[i].fRight - other.fColumns[i].fLeft;
        // Only widths count, with a tolerance of 1; positions and heights may differ. The negated
        // test makes a NaN width count as different.
        if (!(std::fabs(a - b) <= 1.0))
            return false;
    }
    return true;
}
