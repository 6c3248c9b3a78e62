// The document dump: the structure of a document as XML text in UTF-8 (its
// layers, its document data, the geometry of its pages and every page item
// with its location, its stored data and its content) in reading order.
// The whole dump is written while the writer is constructed.
#pragma once

#include "logic/data/dtpPageItemIDData.h"
#include "logic/model/dtpDumpDocumentHandler.h"
#include "logic/place/dtpPageInfo.h"
#include "logic/tags/dtpPageItemIterator.h"

#include <map>

class dtpDocument;

class dtpDumpDocumentWriter : public dtpDumpDocumentHandler {
public:
    struct Location {
        std::int32_t fPageIndex = 0;
        dtpBounds fBounds;
    };
    static constexpr std::int32_t kNoPage = -1;

    dtpDumpDocumentWriter(std::ostream& stream, bool writeIDs, dtpDocument& document);

    void dumpPageItem(dtpPageItem& item, std::int32_t anchorIndex) override;
    void dumpPageItems(std::unique_ptr<dtpPageItemIterator> items) override;
    const dtpPageItemIteratorOptions* getIteratorOptions() const override { return &fOptions; }

    // Reading order: by page, then on a page by column, top, left, bottom,
    // right and last by the item's identity, so that two different items
    // are never equal.
    bool isItemAAboveB(dtpPageItem* a, dtpPageItem* b);
    // The cached location; kNoPage asks the item for its page.
    Location getItemLocation(dtpPageItem& item, std::int32_t pageIndex);

private:
    void dumpPages(dtpDocument& document);
    bool itemLocationCompareImpl(dtpPageItem& a, dtpPageItem& b);
    std::size_t columnOf(const Location& location);

    dtpPageItemIteratorOptions fOptions;
    std::map<std::int32_t, dtpPageInfo> fPages;
    std::map<dtpPageItemIDData, Location> fLocations;
};
