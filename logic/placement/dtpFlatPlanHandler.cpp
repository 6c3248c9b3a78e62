#include "logic/placement/dtpFlatPlanHandler.h"

#include "logic/data/dtpObjectDetail.h"
#include "logic/model/dtpCachedDoc.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/model/dtpPageItem.h"
#include "logic/place/dtpPageTemplateStructure.h"
#include "logic/place/dtpPlaceData.h"

dtpFlatPlanHandler::dtpFlatPlanHandler(dtpDocument* document)
    : fDocument(document), fDocumentHelper(document ? document->getDocumentHelper() : nullptr), fAppData(nullptr) {}

dtpFlatPlanHandler::~dtpFlatPlanHandler() = default;

void dtpFlatPlanHandler::update(Subject*) {}

std::unique_ptr<dtpDocumentHelper> dtpFlatPlanHandler::createDocFromPlan(const dtpObjectDetail&, const dtpContextID&,
                                                                         const dtpWorkspaceID&, const std::wstring&) {
    return nullptr;
}
std::wstring dtpFlatPlanHandler::getDocName(const dtpObjectDetail&, const std::wstring&) { return {}; }
std::int32_t dtpFlatPlanHandler::getPlannedPageNumber(const dtpObjectDetail&) { return -1; }
void dtpFlatPlanHandler::MountPagePrep(PagePrep&, dtpDocument&, const dtpObjectDetail&, Location&) {}
std::unique_ptr<dtpCachedDoc> dtpFlatPlanHandler::openPageTemplate(PagePrep&,
                                                                   std::unique_ptr<dtpPageTemplateStructure>&) {
    return nullptr;
}
void dtpFlatPlanHandler::applyPubTemplate(PagePrep&, dtpDocument&, dtpDocument*, const std::vector<dtpVersionDetail>&,
                                          std::int32_t) {}
std::map<dtpPageItemIDData, dtpPageItem*> dtpFlatPlanHandler::getItemsOnPage(dtpDocumentHelper&, std::int32_t) {
    return {};
}
void dtpFlatPlanHandler::markTemplateItemsForPlan(dtpDocument&, const std::vector<dtpPageItem*>&,
                                                  const dtpTOVAObjectRef&, const dtpTOVAObjectRef&,
                                                  const std::vector<dtpVersionDetail>&) {}
bool dtpFlatPlanHandler::mountPlannedPage(const dtpObjectDetail&) { return false; }
bool dtpFlatPlanHandler::mountPlannedPage(const dtpObjectDetail&, dtpDocument*, const std::vector<dtpVersionDetail>&,
                                          bool) {
    return false;
}
bool dtpFlatPlanHandler::mountPlanCell(const dtpObjectDetail&, std::int64_t) { return false; }
bool dtpFlatPlanHandler::unmountPlanCell(const std::vector<dtpTOVAObjectRef>&) { return false; }
bool dtpFlatPlanHandler::unmountPlannedPage(const dtpObjectDetail&) { return false; }
bool dtpFlatPlanHandler::unmountPlanFromPage(std::int32_t) { return false; }
bool dtpFlatPlanHandler::mountPlanNotes(const dtpObjectDetail&, const std::wstring&) { return false; }
dtpPlaceData dtpFlatPlanHandler::buildPlaceDataForObject(const dtpTOVAObjectRef&, const dtpObjectDetail&,
                                                         const Location&) {
    return {};
}
dtpPlaceData dtpFlatPlanHandler::buildCellPlaceData(const dtpObjectDetail&, std::int64_t, const Location&) {
    return {};
}
std::vector<std::size_t> dtpFlatPlanHandler::orderCells(const dtpObjectDetail&) const { return {}; }
bool dtpFlatPlanHandler::mountCell(const dtpObjectDetail&, std::int64_t, const Location&,
                                   const std::vector<dtpVersionDetail>&, std::int32_t&) {
    return false;
}
void dtpFlatPlanHandler::copyPageTemplateFurniture(const dtpObjectDetail&, const Location&, std::int32_t) {}
bool dtpFlatPlanHandler::mountObjectCell(const dtpObjectDetail&, std::int64_t, dtpPlaceData&) { return false; }
bool dtpFlatPlanHandler::mountAssetCell(const std::vector<dtpVersionDetail>&, dtpPlaceData&) { return false; }
bool dtpFlatPlanHandler::mountTextMarker(const std::wstring&, const std::vector<dtpVersionDetail>&, dtpPlaceData&) {
    return false;
}
void dtpFlatPlanHandler::mountNote(const std::wstring&, const dtpTOVAObjectRef&, dtpPlaceData&,
                                   const std::vector<dtpVersionDetail>&, const std::wstring&, std::int32_t,
                                   const std::wstring&) {}
std::unique_ptr<dtpPageItem> dtpFlatPlanHandler::createCellFrame(const dtpPlaceData&, bool, const std::wstring&) {
    return nullptr;
}
std::wstring dtpFlatPlanHandler::getVersionOwnLayer(const dtpVersionDetail&) { return {}; }
std::vector<std::wstring> dtpFlatPlanHandler::getVersionOwnLayers(const std::vector<dtpVersionDetail>&) { return {}; }
const dtpPageTemplateNode* dtpFlatPlanHandler::findFrameOverCell(const dtpPlaceData&, std::int32_t,
                                                                 std::int32_t) const {
    return nullptr;
}
void installFlatPlanCellPlaceData() {}
