// The data behind a planned page view: the planned page model, the page's
// size, the mapping from page units into the view (centred, a margin of 5
// on every side) and the tip rectangles the last draw left.
#pragma once

#include "host/Object.h"
#include "host/Strings.h"
#include "host/Types.h"

#include <cstdint>

class dtpObjectDetail;
class dtpTOVAPlannedPageData;

class IinTOVAPlannedPageData : public host::IPMUnknown {
public:
    static constexpr host::PMIID kDefaultIID{0xa7b07};
    // Loads the model; the page takes the plan's size, 210 x 297 for a zero side.
    virtual void setPlannedPage(const dtpObjectDetail& plannedPage) = 0;
    virtual host::PMRect getPageRect(host::PMPoint viewSize) const = 0;
    // The empty rectangle for an index beyond the items.
    virtual host::PMRect getItemRect(int32_t index, host::PMPoint viewSize) const = 0;
    virtual void clearTips() = 0;
    // An empty text adds nothing.
    virtual void addTip(const host::PMRect& rect, const host::PMString& text) = 0;
    // The text of the last tip whose rectangle holds the point; empty when none.
    virtual host::PMString getTooltip(host::PMPoint point) const = 0;
    virtual dtpTOVAPlannedPageData& getPageData() = 0;
    virtual const dtpTOVAPlannedPageData& getPageData() const = 0;
};

namespace inTOVAPageMapping {
constexpr double kViewMargin = 5.0;
// A page of width x height page units centred in the view at one scale.
host::PMRect toViewRect(const host::PMRect& pageRect, host::PMPoint viewSize, double pageWidth, double pageHeight);
}  // namespace inTOVAPageMapping
