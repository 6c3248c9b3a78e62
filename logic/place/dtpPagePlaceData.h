#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Column fill state of one page: the page area, its columns and, per column,
// the vertical stretches already taken by placed items. Edges are stored
// left, right, top, bottom.
class dtpPagePlaceData {
public:
    using Span = std::pair<double, double>;  // start, end; start <= end

    struct ColumnData {
        double fLeft = 0.0;
        double fRight = 0.0;
        double fTop = 0.0;
        double fBottom = 0.0;
        // Ascending by start. Spans are widened but never coalesced, so a
        // widened span may reach into the ones after it.
        std::vector<Span> fUsed;
    };

    int32_t fSpreadIndex = 0;
    int64_t fPageIndex = 0;
    double fPageLeft = 0.0;
    double fPageRight = 0.0;
    double fPageTop = 0.0;
    double fPageBottom = 0.0;
    bool fLeftPage = true;
    std::vector<ColumnData> fColumns;

    // An item's bounds (left, top, right, bottom); the page item model reads
    // them (logic/model/dtpPagePlaceDataItems.h).
    struct ItemBox {
        double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    };

    void clear();
    void setColumnTop(size_t column, double value);
    void setColumnBottom(size_t column, double value);

    // Marks the stretch an item's bounds take in each column they overlap.
    void addBoxUsage(double left, double top, double right, double bottom);
    // Marks in each column the combined extent of the items overlapping it.
    void addUsedSpace(const std::vector<ItemBox>& boxes);

    // columnNumber counts from 1, as the balancing loops do.
    void truncateColumn(size_t columnNumber, double y);

    // Fewer than two columns: every item is in each.
    bool isBoxInColumn(const ItemBox& box, size_t column) const;
    bool hasSameColumnLayout(const dtpPagePlaceData& other) const;

    // One (start, end) per column: the combined extent of the listed items
    // overlapping it; (0, 0) where none does.
    std::vector<Span> collectColumnSpans(const std::vector<ItemBox>& boxes) const;

    static void addSpan(ColumnData& column, double start, double end);
};
