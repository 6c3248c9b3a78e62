// The image search grid's data: the shown assets and classifications with
// their previews, the selection, the hit rectangles of the last drawing,
// searching and browsing classifications. Changes are told on protocol
// 0x101 of the grid's subject: 0xa7bb8 the selection, 0xa7bb9 the listing.
#pragma once

#include "host/Object.h"
#include "host/Types.h"
#include "host/ui/Drawing.h"

#include <cstdint>
#include <string>

class dtpObjectDetail;

namespace inTOVAImageSearch {
constexpr host::PMIID kProtocol{0x101};
constexpr uint32_t kSelectionChanged = 0xa7bb8;
constexpr uint32_t kListingChanged = 0xa7bb9;
constexpr int32_t kMaxResults = 150;
}  // namespace inTOVAImageSearch

class IinTOVAImageSearchWidgetData : public host::IPMUnknown {
public:
    static constexpr host::PMIID kDefaultIID{0xa7b0d};
    virtual void showClassification(const dtpObjectDetail& classification) = 0;
    virtual void searchImages(const std::wstring& text, bool caseSensitive, bool freeText) = 0;
    virtual int32_t getMaxResults() const = 0;
    virtual dtpObjectDetail getClassification() const = 0;
    virtual int32_t getItemCount() const = 0;
    // -1 outside every hit rectangle.
    virtual int32_t getItemAt(host::PMPoint point) const = 0;
    virtual dtpObjectDetail getItemDetail(int32_t index) const = 0;
    virtual bool hasPreviewFile(int32_t index) const = 0;
    // Decoded on first use and kept; null when there is none.
    virtual const host::ImageRecord* getItemImage(int32_t index) = 0;
    virtual void clearItemRects() = 0;
    virtual void addItemRect(const host::PMRect& rect, int32_t index) = 0;
    // An index at or beyond the count clears the selection; always tells.
    virtual void selectItem(int32_t index) = 0;
    virtual int32_t getSelectedItem() const = 0;
    // Empties the grid (a connection change).
    virtual void clear() = 0;
};
