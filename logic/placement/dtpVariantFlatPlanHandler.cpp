#include "logic/placement/dtpVariantFlatPlanHandler.h"

#include "logic/data/dtpObjectDetail.h"
#include "logic/model/dtpCachedDoc.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/place/dtpPlaceData.h"

dtpVariantFlatPlanHandler::dtpVariantFlatPlanHandler(const dtpObjectDetail* plan, const std::wstring& variantKey)
    : fPlan(plan), fPagePlan(&plan->fPagePlan), fVariantKey(variantKey) {}
dtpVariantFlatPlanHandler::~dtpVariantFlatPlanHandler() = default;
void dtpVariantFlatPlanHandler::update(Subject*) {}
std::vector<dtpVersionDetail> dtpVariantFlatPlanHandler::getVersionMapping(dtpPlaceData&, dtpDocument*) { return {}; }
void dtpVariantFlatPlanHandler::markPlacedItems(dtpDocument*, const std::vector<dtpPageItem*>&) {}
void dtpVariantFlatPlanHandler::markDocumentPlacedItems(dtpDocument*) {}
bool dtpVariantFlatPlanHandler::includeItemInLayoutPickup(dtpPageItem*) { return false; }
void dtpVariantFlatPlanHandler::buildLayoutPickupTables(std::set<std::wstring>&, dtpLayerMapping&,
                                                        std::map<std::wstring, dtpVersionDetail>&,
                                                        std::map<std::wstring, std::set<std::wstring>>&) {}
void dtpVariantFlatPlanHandler::adaptCopiedItems(dtpModularPlaceHandler&, dtpPageItemList&) {}
std::unique_ptr<dtpDocumentHelper> dtpVariantFlatPlanHandler::createDocFromPlan() { return nullptr; }
bool dtpVariantFlatPlanHandler::mountPlanVariants(dtpDocument&) { return false; }
bool dtpVariantFlatPlanHandler::processVariantContent(dtpDocument&, bool) { return false; }
bool dtpVariantFlatPlanHandler::processCopySiblingVariantContent(dtpDocument&, const std::wstring&, bool) {
    return false;
}
bool dtpVariantFlatPlanHandler::cellAction(dtpDocument&, const dtpObjectDetail&, const std::vector<CellToUnmount>&,
                                           const std::vector<std::int64_t>&, const std::wstring&) {
    return false;
}
std::wstring dtpVariantFlatPlanHandler::getVariantLabel() const { return {}; }
std::wstring dtpVariantFlatPlanHandler::formatVariantLabel(const dtpPlanVariant&) { return {}; }
std::wstring dtpVariantFlatPlanHandler::getVariantLayerName(const std::wstring& layerName, const std::wstring&,
                                                            const std::wstring&) {
    return layerName;
}
bool dtpVariantFlatPlanHandler::isVariantVersion(const std::wstring&) const { return false; }
std::wstring dtpVariantFlatPlanHandler::collectSourceLayers(VariantContentContext&, const std::wstring&,
                                                            std::set<std::wstring>&) const {
    return {};
}
void dtpVariantFlatPlanHandler::classifyPlanCells(VariantContentContext&, const std::wstring&) const {}
void dtpVariantFlatPlanHandler::processLayerItems(VariantContentContext&, const std::wstring&, const std::wstring&,
                                                  dtpPageItemSet&, const std::wstring&, const std::wstring&) {}
void dtpVariantFlatPlanHandler::duplicateCollectedItems(VariantContentContext&, dtpPageItemSet&) {}
void dtpVariantFlatPlanHandler::copySourceContent(VariantContentContext&, const std::wstring&) {}
void dtpVariantFlatPlanHandler::copySiblingContent(VariantContentContext&, const std::wstring&, const std::wstring&) {}
void dtpVariantFlatPlanHandler::copyPriceVariantContent(VariantContentContext&, const std::wstring&,
                                                        std::set<std::wstring>&, bool) {}
bool dtpVariantFlatPlanHandler::removeVariantItems(VariantContentContext&, const std::set<std::wstring>&,
                                                   const std::set<std::wstring>&) {
    return false;
}
bool dtpVariantFlatPlanHandler::mountPageCell(VariantContentContext&, std::int64_t) { return false; }
std::vector<dtpVersionDetail> dtpVariantFlatPlanHandler::getPagePickupVersionMapping(dtpPlaceData&, dtpDocument*) {
    return {};
}
std::vector<dtpVersionDetail> dtpVariantFlatPlanHandler::getPickupVersionMapping(dtpPlaceData&, dtpDocument*) {
    return {};
}
std::map<std::wstring, dtpVersionDetail::Mapping> dtpVariantFlatPlanHandler::addLayerMappings(
    dtpVersionDetail&, const std::set<std::wstring>&, const std::wstring&, bool) {
    return {};
}
std::set<std::wstring> dtpVariantFlatPlanHandler::variantLayers(dtpDocument*) const { return {}; }
bool dtpVariantFlatPlanHandler::mapVersionLayers(const dtpLayerVersionMap&, const std::wstring&) { return false; }
bool dtpVariantFlatPlanHandler::mapLabelledLayers(const dtpLayerVersionMap&, const std::wstring&,
                                                  const std::wstring&) {
    return false;
}
void dtpVariantFlatPlanHandler::mapMountLayers(dtpDocument*, const std::wstring&) {}
void dtpVariantFlatPlanHandler::adaptPriceLayers(dtpModularPlaceHandler&,
                                                 const std::map<std::wstring, dtpVersionDetail::Mapping>&) {}
dtpObjectDetail dtpVariantFlatPlanHandler::variantPlan() const { return fPlan ? *fPlan : dtpObjectDetail(); }
void dtpVariantFlatPlanHandler::traceLayoutMapping() const {}
