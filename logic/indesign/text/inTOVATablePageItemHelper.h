// The page item helper of a table: a table lives in a story, anchored at a
// text index and laid out over one or more text frames. Its place, layer,
// page data and locks come from its own layout or from the text frame that
// holds its anchor; the changes that only frames know (page data, moving,
// deleting, a new bottom) are refused. It may stand for one cell of a table
// part, whose location is then the cell's area.
#pragma once

#include "logic/indesign/pageitems/inTOVAPageItemHelper.h"

#include <cstdint>

class inTOVATablePageItemHelper : public inTOVAPageItemHelper {
public:
    enum Kind : std::int32_t { kNeither = 0, kTableModel = 1, kTableFrame = 2 };

    // The whole table: a table model or one of its parts.
    explicit inTOVATablePageItemHelper(const host::UIDRef& table);
    // One cell of a table part.
    inTOVATablePageItemHelper(const host::UIDRef& table, std::int32_t row, std::int32_t column);

    Kind getKind() const { return fKind; }
    // The table model: the reference itself or the one its part names.
    host::UIDRef getModelUIDRef() const;
    // The column of the story that holds the table's anchor; the last one
    // for an anchor past the text of all frames. Null on failure.
    host::UIDRef getFrameIndex() const;

    using inTOVAPageItemHelper::getLayerName;
    using inTOVAPageItemHelper::move;

    bool isInItemBox(double x, double y) override;
    void setPageItemIDData(const dtpPageItemIDData& item) override;
    std::wstring getLayerName() const override;
    const dtpTOVAPageItemDataHolder& getTOVAPageItemData() const override;
    void setTOVAPageItemData(const dtpTOVAPageItemDataHolder& data) override;
    bool move(double dx, double dy) override;
    void destroy() override;
    double setBottom(double y) override;
    std::unique_ptr<dtpPageItemHelper> clone() const override;
    bool canModify() const override;
    bool canMove() const override;
    // A table, or a cell standing for it, has no path of its own: never a
    // frame to split, and no failure to report.
    bool isRectangularBox() const override { return false; }
    std::int32_t getPageIndex() const override;
    std::int32_t getSpreadNumber() const override;
    dtpPlacedPosition getPlaceDataHolder() const override;
    std::wstring getPlannedPageID() const override;
    dtpBounds getLocation() const override;
    dtpPageItemIDData getFrameUIDRef() const override;
    // The table itself.
    dtpPageItemIDData getItemIDData() const override;
    void reservedTableOperation() {}

private:
    // The frame item around the anchor's column, or the story's first one.
    host::UIDRef anchorSpline() const;
    host::UIDRef firstSpline() const;

    Kind fKind = kNeither;
    std::int32_t fRow;
    std::int32_t fColumn;
};
