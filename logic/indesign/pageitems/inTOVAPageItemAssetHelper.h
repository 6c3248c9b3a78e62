// The asset helper of a graphic frame that shows server assets: its images
// (the frame's children with graphic content) are mounted, kept, relinked,
// reused or deleted for a selection of assets, laid out across or down the
// frame, fitted by the frame's size option, aligned, and the frame sized to
// them. It also lists and relinks what the images show.
#pragma once

#include "host/Object.h"
#include "logic/model/dtpPageItemTypeHelpers.h"

#include <string>
#include <vector>

class inTOVAPageItemAssetHelper : public dtpPageItemAssetHelper {
public:
    explicit inTOVAPageItemAssetHelper(const host::UIDRef& frame);

    const host::UIDRef& getUIDRef() const { return fFrame; }

    // Stays on the frame it was made for.
    void setPageItemIDData(const dtpPageItemIDData& item) override;
    bool clear() override;
    bool mountAssets(const std::vector<dtpAssetDetail>& assets, const dtpTOVAPageItemDataHolder& data,
                     dtpPageItemHelper* pageItemHelper, bool versionChanged, bool isTemplate) override;
    std::vector<dtpBounds> getContentLocations() override;
    bool canModify() override;
    dtpAssetDetailSet getBasicAssetDetails(bool checkFiles) override;
    bool setTOVAPageItemData(const dtpTOVAPageItemDataHolder& data) override;
    std::vector<dtpMountedItemRecord> getAssetExtraData() override;
    void setILFlag(bool flag) override;
    bool getILFlag() override;
    void resetAssetPath(const std::vector<dtpAssetDetail>& assets) override;
    std::vector<std::wstring> getAssetFilenames() override;
    bool sizeFrameToContent() override;

    // The frame's images in child order.
    std::vector<host::UID> getDataLinkRefList() const;
    // Points the image's link at the asset's local file and brings the
    // image's page data up to date; `image` becomes the relinked image.
    bool reimportAsset(host::UIDRef& image, const dtpAssetDetail& asset, const dtpTOVAPageItemDataHolder& frameData);
    // The one link of an object; null when it has none or several.
    static host::UIDRef getLinkedObject(host::IDataBase* db, host::UID object);

    // True (skip) when there is nothing to place: no readable file, or not a
    // graphic. No skip and no image is a failure.
    bool importAssetCmd(const std::wstring& path, host::UIDRef& image);
    // Places the image at the offsets from the frame's top left corner and
    // sends it to the back, so that it becomes the frame's first image.
    bool placeItemCmd(double x, double y, host::UIDRef& image);
    bool scaleItemCmd(double percent, const host::UIDRef& image);
    // Each refuses an image without size and a usable size of 0 or less.
    bool scaleAssetToFrame(const dtpTOVAPageItemDataHolder& data, std::int32_t count);
    bool fitAssetToFrameWidth(double gap, const dtpTOVAPageItemDataHolder& data, std::int32_t slots);
    bool fitAssetToFrameHeight(double gap, const dtpTOVAPageItemDataHolder& data, std::int32_t slots);
    void alignContent();
    // Percent; 100 when the host cannot tell.
    double getItemScale(const host::UIDRef& image);

private:
    // Where the next image goes (from the frame's top left corner) and how
    // far the rows (across) or columns (down) reach.
    struct Layout {
        double x = 0, y = 0, extent = 0;
    };

    bool mountNewImage(double percent, const dtpAssetDetail& asset, Layout& layout,
                       const dtpTOVAPageItemDataHolder& frameData, std::int32_t count, host::UIDRef& image);
    // Fits the first image by the frame's size option; `scale` is the image's
    // current scale for the percent rule.
    bool fitByOption(const dtpTOVAPageItemDataHolder& frameData, std::int32_t count, const host::UIDRef& image,
                     double percent, double scale);
    bool fitToFrameSide(bool width, double gap, const dtpTOVAPageItemDataHolder& data, std::int32_t slots);
    bool advanceLayout(const host::UIDRef& image, const dtpTOVAPageItemDataHolder& data, Layout& layout);
    void keepLayout(const host::UIDRef& image, const dtpTOVAPageItemDataHolder& data, Layout& layout);
    bool deleteImages(const std::vector<host::UID>& images);
    host::PMRect itemBounds(host::UID item, std::int32_t space, std::int32_t kind) const;
    // The union of the images' pasteboard bounds; false without images.
    bool imagesBounds(host::PMRect& bounds) const;

    host::UIDRef fFrame;
};
