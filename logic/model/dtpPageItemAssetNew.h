// An asset frame that does not exist yet. The caller describes where it goes
// (position, document, layer, or an existing item to copy these from) and
// creates it, on a spread or inline in text; from then on it is an asset
// page item over the new frame, with the helpers the creation helper hands
// out for it.
#pragma once

#include "logic/model/dtpPageItemAsset.h"

#include <cstdint>
#include <memory>
#include <string>

class dtpAssetDetail;
class dtpDocument;
class dtpPageItemAssetNewHelper;
class dtpTagNewFrame;
struct dtpBounds;

class dtpPageItemAssetNew : public dtpPageItemAsset {
public:
    // The host's largest page side in points: a size from a link text beyond
    // it cannot be a frame the host can make.
    static constexpr double kLargestPageSide = 15552.0;

    explicit dtpPageItemAssetNew(std::unique_ptr<dtpPageItemAssetNewHelper> creationHelper);
    ~dtpPageItemAssetNew() override;

    // Each answers false without creation helper.
    bool setLocation(const dtpBounds& bounds);
    bool setFromPageItem(dtpPageItem& item, std::int32_t value);
    bool setDocument(dtpDocument& document);
    bool setLayer(const std::wstring& layerName, bool mayCreate);
    // Makes the frame once; later calls answer true and do nothing.
    bool create();
    bool isCreated() const { return fCreated; }
    // Makes an inline frame at the index of a text item's story, sized from
    // the asset's link text, and places the asset into it. The text item is
    // taken as a generic page item: only the creation helper reads it.
    bool placeInlineAsset(dtpPageItem& textItem, std::int32_t index, const dtpContextID& context,
                          const dtpWorkspaceID& workspace, const std::wstring& versionID, double sizeValue,
                          const dtpAssetDetail& asset, std::int32_t sizeOption);
    // Reads "width" and "height" of a "tova://<id>?name=value&..." text; only
    // sizes above 0 and up to the largest page side count. True when either
    // was read.
    static bool getAssetSizeFromURL(double& width, double& height, const std::wstring& linkText);
    // The table tag's view of this frame (it measures assets in one); owned
    // by the item.
    dtpTagNewFrame* getTagNewFrame();

private:
    bool fCreated = false;
    std::unique_ptr<dtpPageItemAssetNewHelper> fCreationHelper;
    std::unique_ptr<dtpTagNewFrame> fTagView;
};
