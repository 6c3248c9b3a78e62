// The helpers that the kinds of page items add to the frame helper: asset
// frames, asset frames still to be made, groups, buttons and multi-state
// objects. The page item that holds a helper owns it; helpers handed out
// are new objects owned by the caller.
#pragma once

#include "logic/data/dtpPageItemIDData.h"
#include "logic/core/dtpBaseClass.h"
#include "logic/place/dtpAssetDetailOrder.h"
#include "logic/place/dtpBounds.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class dtpAssetDetail;
class dtpDocument;
class dtpMountedItemRecord;
class dtpPageItem;
class dtpPageItemHelper;
class dtpPageItemIterator;
class dtpPlacedPosition;
class dtpTOVAPageItemDataHolder;

using dtpAssetDetailSet = std::set<dtpAssetDetail, dtpAssetDetailOrder>;

class dtpPageItemAssetHelper : public dtpBaseClass {
public:
    ~dtpPageItemAssetHelper() override;

    virtual void setPageItemIDData(const dtpPageItemIDData& item) = 0;
    // True when every image was deleted, also when there was none.
    virtual bool clear() = 0;
    // A version change relinks the images that stay; reused images are
    // moved and fitted only for a template.
    virtual bool mountAssets(const std::vector<dtpAssetDetail>& assets, const dtpTOVAPageItemDataHolder& data,
                             dtpPageItemHelper* pageItemHelper, bool versionChanged, bool isTemplate) = 0;
    // One rectangle: the image's when the frame holds exactly one, else empty.
    virtual std::vector<dtpBounds> getContentLocations() = 0;
    virtual bool canModify() = 0;
    virtual dtpAssetDetailSet getBasicAssetDetails(bool checkFiles) = 0;
    virtual bool setTOVAPageItemData(const dtpTOVAPageItemDataHolder& data) = 0;
    virtual std::vector<dtpMountedItemRecord> getAssetExtraData() = 0;
    virtual void setILFlag(bool flag) = 0;
    virtual bool getILFlag() = 0;
    virtual void resetAssetPath(const std::vector<dtpAssetDetail>& assets) = 0;
    virtual std::vector<std::wstring> getAssetFilenames() = 0;
    // Refused when the frame cannot move.
    virtual bool sizeFrameToContent() = 0;
};

class dtpPageItemAssetNewHelper : public dtpBaseClass {
public:
    ~dtpPageItemAssetNewHelper() override;

    virtual bool setLocation(const dtpBounds& bounds) = 0;
    virtual bool setFromPageItem(dtpPageItem& item, std::int32_t value) = 0;
    virtual bool setDocument(dtpDocument& document) = 0;
    virtual bool create() = 0;
    virtual bool createInline(dtpPageItem& textItem, std::int32_t textIndex, double width, double height) = 0;
    virtual bool makeInline(dtpPageItem& textItem, std::int32_t textIndex, dtpPageItem& frame) = 0;
    virtual bool setLayer(const std::wstring& layerName, bool mayCreate) = 0;
    // None before the frame was created.
    virtual std::unique_ptr<dtpPageItemHelper> getNewPageItemHelper() = 0;
    virtual std::unique_ptr<dtpPageItemAssetHelper> getNewAssetHelper() = 0;
};

class dtpPageItemGroupHelper : public dtpBaseClass {
public:
    ~dtpPageItemGroupHelper() override;

    virtual void setPageItemIDData(const dtpPageItemIDData& item) = 0;
    // Over the members, or none.
    virtual std::unique_ptr<dtpPageItemIterator> createItemIterator() = 0;
    virtual void setILFlag(bool flag) = 0;
    virtual bool getILFlag() = 0;
};

class dtpPageItemButtonHelper : public dtpBaseClass {
public:
    ~dtpPageItemButtonHelper() override;

    virtual void setPageItemIDData(const dtpPageItemIDData& item) = 0;
    // The URL of the first behaviour that has one.
    virtual std::wstring getButtonURLText() = 0;
    virtual bool setButtonURLText(const std::wstring& url) = 0;
    virtual bool setShowState(bool show, dtpPageItem* multiState) = 0;
    virtual void markPlaced(const dtpPlacedPosition& record) = 0;
    // The new button, unset on failure.
    virtual dtpPageItemIDData create(dtpPageItem& area) = 0;
};

class dtpPageItemMultiStateHelper : public dtpBaseClass {
public:
    ~dtpPageItemMultiStateHelper() override;

    virtual void setPageItemIDData(const dtpPageItemIDData& item) = 0;
    virtual bool hasDetailState() = 0;
    virtual bool addDetailViewFrom(dtpPageItemMultiStateHelper& other) = 0;
};
