// Galley cells of a planned page: each of the cell's mounts is placed
// through the page template's galley frames (a template mount) or picked up
// from a galley document, and labelled through the next key-letter group.
#pragma once

#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/core/dtpVersionDetail.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/place/dtpPagePlaceData.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/placement/dtpFlatPlanHandler.h"
#include "logic/placement/dtpGalleyPlaceHandler.h"
#include "logic/placement/dtpLayoutPlaceHandler.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class dtpCellMount;

// What the cell's mount handlers do for it.
class dtpFlatPlanHandler::Galley {
public:
    explicit Galley(GalleyCellMount* mount) : fMount(mount) {}
    virtual ~Galley() = default;
    virtual bool prepareToMount() = 0;
    virtual bool hasKeyLetters() = 0;
    // The node is the key-letter group to use; null: none.
    virtual bool mountKeyLetterGroup(const dtpPageTemplateNode* node) = 0;

    GalleyCellMount* fMount;
};

class dtpFlatPlanHandler::GalleyCellMount {
public:
    GalleyCellMount(dtpDocument* destination, dtpPageTemplateStructure* structure, dtpCachedDoc* pageTemplate,
                    const dtpObjectDetail& plannedPage, std::size_t cellIndex, const dtpPlaceData& cellPlaceData);
    ~GalleyCellMount();
    GalleyCellMount(const GalleyCellMount&) = delete;
    GalleyCellMount& operator=(const GalleyCellMount&) = delete;

    bool mount();
    bool beforeMount(const dtpCellMount& mount);

    // Groups holding a key-letter frame, searched depth first.
    static bool collectKeyLetterGroups(const dtpPageTemplateNode& group, std::vector<const dtpPageTemplateNode*>& list);
    static bool findKeyLetterOrder(const dtpPageTemplateNode& node, std::int32_t& order);
    static bool KeyLetterOrderLess(const dtpPageTemplateNode* a, const dtpPageTemplateNode* b);
    // Copies the node's item to the destination and applies the place data.
    bool copyPageItemToDestination(const dtpPageTemplateNode& node, dtpPlaceData& placeData);
    // Copies template frames to the destination page; the copies are appended.
    void copyToDestination(const dtpPageItemSet& items, dtpPageItemList& copies);

    dtpPageTemplateStructure* fStructure;  // not owned
    dtpDocument* fDestination;             // not owned
    dtpCachedDoc* fPageTemplate;           // not owned
    dtpObjectDetail fPlannedPage;
    dtpPlaceData fCellPlaceData;
    std::size_t fCellIndex;
    dtpPagePlaceData fColumn;
    std::vector<dtpVersionDetail> fVersions;
    dtpLayerMapping fLayers;
    std::unique_ptr<dtpCachedDoc> fSource;
    dtpTOVAObjectRef fSourceRef;
    std::size_t fCursor = 0;
    dtpPlaceData fMountPlaceData;
    std::vector<const dtpPageTemplateNode*> fKeyLetterGroups;
};

class dtpFlatPlanHandler::GalleyTemplate : public dtpGalleyPlaceHandler, public dtpFlatPlanHandler::Galley {
public:
    GalleyTemplate(GalleyCellMount* mount, dtpDocument* source, dtpDocument* destination, dtpPlaceData* placeData);
    bool prepareToMount() override;
    bool hasKeyLetters() override;
    bool mountKeyLetterGroup(const dtpPageTemplateNode* node) override;
};

class dtpFlatPlanHandler::GalleyPickupHandler : public dtpLayoutPlaceHandler, public dtpFlatPlanHandler::Galley {
public:
    GalleyPickupHandler(GalleyCellMount* mount, dtpDocument* source, dtpDocument* destination,
                        dtpPlaceData* placeData);
    ~GalleyPickupHandler() override;
    bool placeItemsToCopy(std::vector<dtpPageItem*>& copied, bool useGivenOffsets, double givenDX,
                          double givenDY) override;
    void buildItemsToCopy(dtpPageItemSet& items, dtpBounds& bounds, std::int32_t& firstPageIndex, double& dx,
                          double& dy) override;
    bool prepareToMount() override;
    bool hasKeyLetters() override { return fHasKeyLetters; }
    bool mountKeyLetterGroup(const dtpPageTemplateNode* node) override;
    void storeKeyletterValue(const dtpPageTemplateNode& node);
    void assignKeyLetterValue(dtpPageItem& item);
    // The versions a galley text frame's runs are read in.
    std::vector<dtpVersionDetail> galleyFrameVersions(dtpPageItem& galley, const std::wstring& layer);

    std::int32_t fMode = 0;  // 0 galley text frames, 1 key-letter frames
    bool fHasKeyLetters = false;
    std::map<dtpPageItemIDData, std::vector<std::pair<std::int32_t, std::int32_t>>> fGalleyTextRanges;
    std::map<dtpPageItemIDData, dtpPageItem*> fKeyLetterItems;  // owned
    std::wstring fKeyLetterValue;
};
