// Places an object in galley: the one text frame of a galley template is
// filled for the placement's versions and its text poured into the frames
// that stand under the place position, one per version layer.
#pragma once

#include "logic/placement/dtpPlaceHandler.h"

#include <cstdint>
#include <memory>
#include <string>

struct dtpPageItemIteratorOptions;

class dtpGalleyPlaceHandler : public dtpPlaceHandler {
public:
    // What placeIntoDestination answers.
    enum : std::int32_t { kNoDestination = 0, kMountRefused = 1, kMounted = 2 };

    dtpGalleyPlaceHandler(dtpDocument* templateDoc, dtpDocument* destDoc, dtpPlaceData* placeData);
    ~dtpGalleyPlaceHandler() override;

    bool place() override;
    // anyLayer: a version without layer mappings takes a frame on any layer.
    std::unique_ptr<dtpPageItem> locateSrcItem(const dtpVersionDetail& version, bool anyLayer);
    std::int32_t placeIntoDestination(const dtpPageItemIteratorOptions& options, const std::wstring& layerName,
                                      dtpPageItem& source);
    bool hasKeyLetterTag();
};
