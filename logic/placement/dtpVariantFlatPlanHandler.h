// Builds and updates one variant (edition) of a flat plan: the cells the
// variant owns are mounted from the server, what it shares with the base (or
// a sibling) variant is copied from that variant's items onto layers named
// for the variant and given the variant's versions, and removed again on
// request. While it lives it is the active place adaptor: placements map
// template layers onto the variant's layers, pick up only the variant's
// items and swap a price location frame for the price template's frames.
#pragma once

#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpPagePlan.h"
#include "logic/core/dtpVersionDetail.h"
#include "logic/data/dtpLayerVersionTable.h"
#include "logic/placement/dtpPlaceHandler.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class dtpCachedDoc;
class dtpDocument;
class dtpDocumentHelper;
class dtpModularPlaceHandler;
class dtpObjectDetail;
class dtpPageItem;
class dtpPlaceData;

class dtpVariantFlatPlanHandler : public dtpPlaceHandler::PlaceAdaptor {
public:
    // The state of one content operation.
    struct VariantContentContext {
        dtpVariantFlatPlanHandler* handler = nullptr;
        dtpDocument* document = nullptr;
        std::wstring sourceKey;
        std::set<std::wstring> sourceLayers;
        std::wstring siblingKey;
        std::set<std::wstring> siblingLayers;
        std::map<std::wstring, std::size_t> cellsToMount;
        std::set<std::wstring> cellsNotCopied;
        bool result = false;
        dtpLayerVersionMap layerVersions;
        std::map<std::wstring, std::set<std::wstring>> layerCopies;
    };
    // A cell to unmount: the objects mounted in it and its ID.
    struct CellToUnmount {
        std::vector<dtpTOVAObjectRef> fObjects;
        std::wstring fCellID;
    };

    // The plan outlives the handler. Becomes the active place adaptor.
    dtpVariantFlatPlanHandler(const dtpObjectDetail* plan, const std::wstring& variantKey);
    dtpVariantFlatPlanHandler(const dtpVariantFlatPlanHandler&) = delete;
    dtpVariantFlatPlanHandler& operator=(const dtpVariantFlatPlanHandler&) = delete;
    ~dtpVariantFlatPlanHandler() override;

    void update(Subject* subject) override;
    std::vector<dtpVersionDetail> getVersionMapping(dtpPlaceData& placeData, dtpDocument* templateDoc) override;
    void markPlacedItems(dtpDocument* document, const std::vector<dtpPageItem*>& items) override;
    void markDocumentPlacedItems(dtpDocument* document) override;
    bool includeItemInLayoutPickup(dtpPageItem* item) override;
    void buildLayoutPickupTables(std::set<std::wstring>& pickupLayers, dtpLayerMapping& layerMappings,
                                 std::map<std::wstring, dtpVersionDetail>& layerVersions,
                                 std::map<std::wstring, std::set<std::wstring>>& layerVersionIDs) override;
    void adaptCopiedItems(dtpModularPlaceHandler& handler, dtpPageItemList& items) override;

    // Commands.
    std::unique_ptr<dtpDocumentHelper> createDocFromPlan();
    bool mountPlanVariants(dtpDocument& document);
    bool processVariantContent(dtpDocument& document, bool remove);
    bool processCopySiblingVariantContent(dtpDocument& document, const std::wstring& siblingKey, bool remove);
    static bool cellAction(dtpDocument& document, const dtpObjectDetail& plan,
                           const std::vector<CellToUnmount>& cellsToUnmount,
                           const std::vector<std::int64_t>& cellsToMount, const std::wstring& variantKey);

    // Labels and layer names.
    std::wstring getVariantLabel() const;
    static std::wstring formatVariantLabel(const dtpPlanVariant& variant);
    static std::wstring getVariantLayerName(const std::wstring& layerName, const std::wstring& baseLabel,
                                            const std::wstring& variantLabel);
    bool isVariantVersion(const std::wstring& versionID) const;

    // Content operations.
    std::wstring collectSourceLayers(VariantContentContext& context, const std::wstring& key,
                                     std::set<std::wstring>& layers) const;
    void classifyPlanCells(VariantContentContext& context, const std::wstring& sourceKey) const;
    void processLayerItems(VariantContentContext& context, const std::wstring& variantLayer,
                           const std::wstring& sourceLayer, dtpPageItemSet& items, const std::wstring& cellID,
                           const std::wstring& versionID);
    void duplicateCollectedItems(VariantContentContext& context, dtpPageItemSet& items);
    void copySourceContent(VariantContentContext& context, const std::wstring& cellID);
    void copySiblingContent(VariantContentContext& context, const std::wstring& siblingKey,
                            const std::wstring& cellID);
    void copyPriceVariantContent(VariantContentContext& context, const std::wstring& cellID,
                                 std::set<std::wstring>& visibleLayers, bool fromSibling);
    bool removeVariantItems(VariantContentContext& context, const std::set<std::wstring>& cellsKept,
                            const std::set<std::wstring>& cellsOnly);
    bool mountPageCell(VariantContentContext& context, std::int64_t cellIndex);

    // Version mappings.
    std::vector<dtpVersionDetail> getPagePickupVersionMapping(dtpPlaceData& placeData, dtpDocument* templateDoc);
    std::vector<dtpVersionDetail> getPickupVersionMapping(dtpPlaceData& placeData, dtpDocument* templateDoc);
    static std::map<std::wstring, dtpVersionDetail::Mapping> addLayerMappings(dtpVersionDetail& detail,
                                                                              const std::set<std::wstring>& layers,
                                                                              const std::wstring& label, bool asIs);
    std::set<std::wstring> variantLayers(dtpDocument* document) const;
    bool mapVersionLayers(const dtpLayerVersionMap& layerData, const std::wstring& versionID);
    bool mapLabelledLayers(const dtpLayerVersionMap& layerData, const std::wstring& ownLabel,
                           const std::wstring& label);
    void mapMountLayers(dtpDocument* templateDoc, const std::wstring& ownLabel);
    void adaptPriceLayers(dtpModularPlaceHandler& handler,
                          const std::map<std::wstring, dtpVersionDetail::Mapping>& mappings);

    // The plan copy that mounts only this variant.
    dtpObjectDetail variantPlan() const;

    std::vector<dtpVersionDetail> fVersionDetails;
    std::vector<dtpVersionDetail> fPickupVersionDetailList;
    std::unique_ptr<dtpCachedDoc> fSourceDocument;
    const dtpObjectDetail* fPlan;  // not owned
    const dtpPagePlan* fPagePlan;  // inside fPlan
    std::wstring fVariantKey;
    std::wstring fBaseVariantKey;
    std::map<std::wstring, dtpPlanVariant> fVariants;

private:
    void traceLayoutMapping() const;
    void copyContent(VariantContentContext& context, const std::wstring& sourceKey,
                     const std::set<std::wstring>& sourceLayers, bool fromSibling, const std::wstring& cellID);
};
