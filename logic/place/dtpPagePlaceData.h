#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class dtpPageItem;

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

    void clear();
    void setColumnTop(size_t column, double value);
    void setColumnBottom(size_t column, double value);

    void addItemUsage(const dtpPageItem* item);
    // The same for an item whose bounds are known (left, top, right, bottom).
    void addBoxUsage(double left, double top, double right, double bottom);
    void addUsedSpace(const std::vector<const dtpPageItem*>& items);

    // columnNumber counts from 1, as the balancing loops do.
    void truncateColumn(size_t columnNumber, double y);

    bool isItemInColumn(const dtpPageItem* item, size_t column) const;
    bool hasSameColumnLayout(const dtpPagePlaceData& other) const;

    // One (start, end) per column: the combined extent of the listed items
    // overlapping it; (0, 0) where none does.
    std::vector<Span> collectColumnSpans(const std::vector<const dtpPageItem*>& items) const;

    static void addSpan(ColumnData& column, double start, double end);

    // What the fill state reads of a page item: its bounds and whether it has
    // child items. The page item model sits above this area, so these two are
    // defined with it (logic/model/dtpPagePlaceDataItems.cpp).
    struct ItemBox {
        double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    };
    static bool itemBounds(const dtpPageItem* item, bool sectionOption, bool existenceCheck, ItemBox& box);
    static bool itemHasChildren(const dtpPageItem* item);
};
