#include "logic/placement/dtpModularPlaceHandler.h"

#include "logic/place/dtpTemplateItem.h"

dtpModularPlaceHandler::dtpModularPlaceHandler(dtpDocument* templateDoc, dtpDocument* destDoc,
                                               dtpPlaceData* placeData)
    : dtpPlaceHandler(templateDoc, destDoc, placeData) {}

dtpModularPlaceHandler::~dtpModularPlaceHandler() { fNextPagePlaceData.clear(); }

bool dtpModularPlaceHandler::getNextColumnData() { return dtpPlaceHandler::getNextColumnData(); }

bool dtpModularPlaceHandler::place() { return false; }

void releaseTemplateItemList(dtpTemplateItemList& items) {
    for (auto it = items.rbegin(); it != items.rend(); ++it) delete *it;
    items.clear();
}
