// The host-independent document, as far as the update check and the layer
// mapping need it: its page items, the versions its layers are mounted from,
// and the layer action. The host binding overrides what it can answer; the
// base answers as an empty document.
#pragma once

#include "logic/model/dtpBaseClass.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class dtpFrameUpdateDataMap;
class dtpLayerVersionMap;
class dtpPageItem;

class dtpDocument : public dtpBaseClass {
public:
    // The document's page items, made for one walk and owned by the caller.
    virtual std::vector<std::unique_ptr<dtpPageItem>> getPageItems();
    // For each layer, the version, context and workspace its items are mounted from.
    virtual dtpLayerVersionMap getMountedLayerVersionData();
    virtual bool canCreateOnLayer(const std::wstring& layerName, bool createLayer);
    // Re-mounts the mapped layers; mode 0 or 1 (keep matching), 2 values left alone.
    virtual bool layerAction(const dtpLayerVersionMap& layers, bool tryTable, std::int32_t mode,
                             std::int32_t reserved);

    // Every page item's update data, compared with the server so that only
    // the differences remain (defined with the comparison).
    dtpFrameUpdateDataMap getFrameUpdateData(bool writeBack);
};
