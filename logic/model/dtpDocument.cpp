#include "logic/model/dtpDocument.h"

#include "logic/data/dtpLayerVersionTable.h"
#include "logic/model/dtpPageItem.h"

std::vector<std::unique_ptr<dtpPageItem>> dtpDocument::getPageItems() {
    return {};
}

dtpLayerVersionMap dtpDocument::getMountedLayerVersionData() {
    return dtpLayerVersionMap();
}

bool dtpDocument::canCreateOnLayer(const std::wstring&, bool) {
    return false;
}

bool dtpDocument::layerAction(const dtpLayerVersionMap&, bool, std::int32_t, std::int32_t) {
    return false;
}
