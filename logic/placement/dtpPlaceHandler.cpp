#include "logic/placement/dtpPlaceHandler.h"

#include "logic/core/dtpVersionDetail.h"
#include "logic/model/dtpCachedDoc.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpPageItem.h"
#include "logic/place/dtpPlaceData.h"

namespace {
dtpPlaceHandler::PlaceAdaptor* gPlaceAdaptor = nullptr;
}

dtpPlaceHandler::PlaceAdaptor::~PlaceAdaptor() = default;

dtpPlaceHandler::PlaceAdaptor* dtpPlaceHandler::getPlaceAdaptor() { return gPlaceAdaptor; }
void dtpPlaceHandler::setPlaceAdaptor(PlaceAdaptor* adaptor) { gPlaceAdaptor = adaptor; }

dtpPlaceHandler::dtpPlaceHandler(dtpDocument* templateDoc, dtpDocument* destDoc, dtpPlaceData* placeData)
    : fPlacePosition(&placeData->fPlaceX),
      fSnapToColumn(placeData->fSnapToColumn),
      fUseFreeSpace(placeData->fUseFreeSpace),
      fTemplateDoc(templateDoc),
      fDestDoc(destDoc),
      fDestDocHelper(destDoc ? destDoc->getDocumentHelper() : nullptr),
      fPlaceData(placeData) {}

dtpPlaceHandler::~dtpPlaceHandler() = default;

bool dtpPlaceHandler::getNextColumnData() { return false; }
bool dtpPlaceHandler::getNextActiveColumnData(bool, bool, double, double) { return false; }
bool dtpPlaceHandler::checkLayerVersionMatch(const std::vector<dtpVersionDetail>&) { return false; }
std::vector<dtpVersionDetail> dtpPlaceHandler::getVersionMapping() { return {}; }
std::vector<dtpVersionDetail> dtpPlaceHandler::getVersionMappingForIDs(const std::vector<std::wstring>&, dtpDocument*) {
    return {};
}
bool dtpPlaceHandler::findColumnAtPlacePosition() { return false; }
void dtpPlaceHandler::setPlacePositionY(double y) { fPlacePosition[1] = y; }
void dtpPlaceHandler::addItemUsage(const dtpPageItem* item) { fPagePlaceData.addItemUsage(item); }
void dtpPlaceHandler::prefetchTemplateItems(const dtpTemplateItemList&) {}

bool dispatchPlace(dtpDocument&, dtpPlaceData&, const std::wstring&) { return false; }
bool placeProperty(dtpDocument&, dtpPlaceData&, bool, const std::wstring&) { return false; }
bool placeObject(dtpDocument&, dtpPlaceData&) { return false; }
bool openDocFromCache(dtpPlaceData&, std::unique_ptr<dtpCachedDoc>&, dtpDocument&) { return false; }
bool checkPublicationTemplate(dtpDocument&, const std::vector<dtpVersionDetail>&) { return true; }
void writePlaceScript(dtpDocument&, const dtpPlaceData&) {}
bool createFrameForProperty(dtpPlaceData&, dtpDocument&, bool, std::unique_ptr<dtpPageItem>&) { return false; }
void releasePageItems(std::vector<dtpPageItem*>& items) {
    while (!items.empty()) {
        delete items.back();
        items.pop_back();
    }
}
void releasePageItemMap(std::map<dtpPageItemIDData, dtpPageItem*>& items) {
    for (auto& entry : items) {
        delete entry.second;
        entry.second = nullptr;
    }
}
void applyPlaceDataToTemplateItems(const dtpPageItemSet&, const dtpPlaceData&, const dtpTOVAObjectRef&,
                                   const std::vector<dtpVersionDetail>&) {}
void applyPlaceDataToItem(dtpPageItem&, dtpPlaceData&, std::map<dtpPageItemIDData, dtpPageItem*>&) {}

std::map<std::wstring, std::set<std::wstring>> buildVersionMappingSets(const std::vector<dtpVersionDetail>& versions,
                                                                       const std::set<std::wstring>& layers) {
    std::map<std::wstring, std::set<std::wstring>> sets;
    if (versions.size() == 1 && versions.front().fMappings.empty()) {
        for (const auto& layer : layers) sets[layer].insert(layer);
        return sets;
    }
    for (const auto& version : versions)
        for (const auto& [templateLayer, mapping] : version.fMappings) sets[templateLayer].insert(mapping.fDocumentLayer);
    return sets;
}
