// The host side of one frame. A page item reaches its host frame only
// through its helper; a page item without one answers neutral values.
// Rectangles are (left, top, right, bottom) in pasteboard coordinates.
//
// The host binding's description of the frame helper adds two reserved
// operations (one after setTop, one after setPlaceDataHolder) that do
// nothing; they are no part of this interface.
#pragma once

#include "logic/data/dtpPageItemIDData.h"
#include "logic/core/dtpBaseClass.h"
#include "logic/place/dtpBounds.h"

#include <cstdint>
#include <memory>
#include <string>

class dtpPageItem;
class dtpPlacedPosition;
class dtpTOVAPageItemDataHolder;
class dtpVersionedRef;

class dtpPageItemHelper : public dtpBaseClass {
public:
    ~dtpPageItemHelper() override;

    // Same host database and UID.
    virtual bool isSameFrame(const dtpPageItemHelper* other) const = 0;
    virtual bool isInItemBox(double x, double y) = 0;
    // Rebinds the helper to another host frame.
    virtual void setPageItemIDData(const dtpPageItemIDData& item) = 0;
    // Empty when the frame has no layer.
    virtual std::wstring getLayerName() const = 0;
    virtual bool getBounds(double& left, double& top, double& right, double& bottom) const = 0;
    // An empty record when the frame has none.
    virtual const dtpTOVAPageItemDataHolder& getTOVAPageItemData() const = 0;
    // Stored by an undoable host command, only when it differs.
    virtual void setTOVAPageItemData(const dtpTOVAPageItemDataHolder& data) = 0;
    // The same, where the helper can with the record's own storage.
    virtual void takeTOVAPageItemData(dtpTOVAPageItemDataHolder&& data);
    // Built from the page data; a new object owned by the caller, or none.
    virtual dtpVersionedRef* getVersionedRef() = 0;
    virtual bool move(double dx, double dy) = 0;
    // Deletes the host frame; the helper then refers to nothing.
    virtual void destroy() = 0;
    virtual bool itemExists() const = 0;
    // The previous bottom (the current one when nothing changes), 0 on failure.
    virtual double setBottom(double y) = 0;
    // The previous top.
    virtual double setTop(double y) = 0;
    virtual std::unique_ptr<dtpPageItemHelper> clone() const = 0;
    virtual bool isGroupItem(bool directOnly) const = 0;
    virtual bool isMultiStateObject() const = 0;
    virtual bool isButton() const = 0;
    virtual void updateSplitMarker() = 0;
    // Not on a locked layer.
    virtual bool canModify() const = 0;
    // Neither the frame nor a parent is locked in position.
    virtual bool canMove() const = 0;
    // -1 on failure.
    virtual std::int32_t getPageIndex() const = 0;
    virtual std::int32_t getSpreadNumber() const = 0;
    // A copy of the frame at the same position, owned by the caller.
    virtual std::unique_ptr<dtpPageItem> duplicate() = 0;
    virtual bool isRectangularBox() const = 0;
    // Empty when there is none.
    virtual dtpPlacedPosition getPlaceDataHolder() const = 0;
    // getPlaceDataHolder().fPlannedPageID; a helper may read it alone.
    virtual std::wstring getPlannedPageID() const;
    // getPlaceDataHolder()'s fSectionID and fSectionIndex; a helper may read them alone.
    virtual void getPlaceSection(std::wstring& sectionID, std::int64_t& sectionIndex) const;
    virtual bool setPlaceDataHolder(const dtpPlacedPosition& record) = 0;
    virtual void setFillSwatch(const std::wstring& swatchName, double tintPercent) = 0;
    virtual dtpBounds getLocation() const = 0;
    // The frame's host reference, as the model names it; unset when none.
    virtual dtpPageItemIDData getFrameUIDRef() const = 0;
    // The identity of the item itself: its frame for most kinds; a table
    // answers the frame that holds its anchor above, but is not that frame.
    virtual dtpPageItemIDData getItemIDData() const { return getFrameUIDRef(); }
};

// The frame holding the table the helper's item stands for; none for every
// other item (only a table answers an identity other than its frame).
std::unique_ptr<dtpPageItem> createTableFrameItem(const dtpPageItemHelper& helper);
