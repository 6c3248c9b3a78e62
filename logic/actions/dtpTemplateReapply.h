// Re-application of the publication template: the template frames of a
// document are thrown away and copied afresh, page by page, from the
// publication template of the document's version, with each page's section
// data applied to them again.
#pragma once

#include "logic/core/dtpVersionDetail.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/place/dtpPlacedPosition.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class dtpDocument;
class dtpDocumentHelper;
class dtpPageItem;

class dtpReapplyPubTemplateHandler : public dtpPlaceData {
public:
    using ItemMap = std::vector<std::unique_ptr<dtpPageItem>>;
    using LayerMapping = std::map<std::wstring, std::set<std::wstring>>;

    static dtpReapplyPubTemplateHandler& instance();
    static const std::wstring& getName();  // "reapplyPublicationTemplate"

    // "OK" or an error text; nothing is deleted before the template opened.
    std::wstring perform(dtpDocument& document);

    // The spreads (from 1) whose left page serves even and whose right page
    // serves odd page numbers.
    std::pair<std::int32_t, std::int32_t> getPubTemplateSpreads(const dtpVersionDetail& version,
                                                                dtpDocumentHelper& templateHelper);
    static ItemMap getItemsOnPage(dtpDocumentHelper& templateHelper, std::int32_t pageIndex);
    // Drops the head and foot frames (FT 8 to 11); deletes them when asked.
    static void removeNoteItems(ItemMap& items, bool destroy);
    static LayerMapping buildLayerMapping(dtpDocumentHelper& templateHelper,
                                          const std::vector<dtpVersionDetail>& versions);

    const std::set<std::wstring>& getVersionIDs() const { return fVersionIDs; }
    const std::vector<dtpPlacedPosition>& getPageSections() const { return fPageSections; }

    // Collects the versions and page sections; the template frames (FT 1)
    // are deleted only when asked.
    void prepareDocument(dtpDocument& document, bool deleteTemplateFrames);

private:
    std::set<std::wstring> fVersionIDs;
    std::vector<dtpPlacedPosition> fPageSections;
    std::vector<dtpVersionDetail> fVersionDetails;
};
