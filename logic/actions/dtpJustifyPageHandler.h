// Justification of one page: the frames that placement mounted into the
// page's columns are grouped into mount ranges (one block per mounted object
// and section position) and each block is moved as a whole to the column
// top, to the bottom, or spread over the column. Head and foot frames stay
// and narrow the column instead.
#pragma once

#include "logic/place/dtpPagePlaceData.h"
#include "logic/place/dtpPlacedPosition.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class dtpDocument;
class dtpPageItem;

namespace dtpMount {
class Response;
}

class dtpJustifyPageHandler {
public:
    enum Mode : std::int32_t { kTop = 0, kBottom = 1, kDistribute = 2 };

    struct MountRange {
        dtpPlacedPosition fPlacedPosition;  // of the frame that opened it
        std::vector<dtpPageItem*> fItems;   // owned by the run
        bool fFoot = false;
        bool fTopCached = false;
        double fCachedTop = 0.0;

        // The smallest top of the items, cached until cleared.
        double getTop();
        // By cached tops (getTop first).
        static bool isAbove(const MountRange& a, const MountRange& b) { return a.fCachedTop < b.fCachedTop; }
    };

    static const std::wstring& getName();  // "justifyPage"
    // The action: "OK", or what went wrong (also alerted).
    static std::wstring perform(dtpDocument& document, const std::wstring& action);
    // Empty when justified, "Problem with page" when the page's columns
    // cannot be read.
    static std::wstring justifyPages(dtpDocument& document, std::int32_t pageIndex, std::int32_t mode);

    // One run over one page: columns, ranges and foot items are settled here.
    dtpJustifyPageHandler(dtpDocument& document, std::int32_t pageIndex);
    ~dtpJustifyPageHandler();
    dtpJustifyPageHandler(const dtpJustifyPageHandler&) = delete;
    dtpJustifyPageHandler& operator=(const dtpJustifyPageHandler&) = delete;

    bool justifyTop();
    bool justifyBottom();
    bool distribute();

    const dtpPagePlaceData& getColumnData() const { return fColumnData; }
    const std::map<std::size_t, std::vector<MountRange>>& getRanges() const { return fRanges; }

private:
    void buildMountRanges(std::int32_t pageIndex);
    void separateFootItems();
    double setTop(MountRange& range, double y);
    double setBottom(MountRange& range, double y);
    double getGap(MountRange& range, std::int32_t positionOnPage, std::int32_t column, std::int32_t positionInColumn);
    dtpMount::Response requestMountSettings(MountRange& range, std::int32_t positionOnPage, std::int32_t column,
                                            std::int32_t positionInColumn);

    dtpDocument& fDocument;
    std::int32_t fPageNumber = 0;
    dtpPagePlaceData fColumnData;
    bool fColumnsValid = false;
    double fDefaultGap = 0.0;
    std::map<std::size_t, std::vector<MountRange>> fRanges;
    std::vector<std::unique_ptr<dtpPageItem>> fItems;
};
