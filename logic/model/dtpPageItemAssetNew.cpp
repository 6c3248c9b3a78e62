/*
 * Makes new asset frames in the host document, either free-standing or inline in a text, and turns
 * them into ordinary asset frames. A creation helper does the host's work: it takes document,
 * layer and location, then creates the frame and hands over the two helpers that the base class
 * works with. Until that has happened the base class has no helpers. A flag keeps a second frame
 * from being made. An inline asset goes further in one call: it reads a size from the asset's
 * link, creates the frame, and mounts the already known asset through the object cache.
 */
#include "logic/model/dtpPageItemAssetNew.h"

#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/data/dtpAssetDetail.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/model/dtpPageItemTypeHelpers.h"
#include "logic/place/dtpBounds.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/tags/dtpTagTableItem.h"

#include <cmath>

namespace {

// Serves as the size of an inline frame whose link gives none, and as the mark by which
// placeInlineAsset tells a side that was not given; both uses must share this value.
constexpr double kDefaultSide = 50.0;

// A size from outside counts only when the host could make a frame of it.
bool isUsableSide(double value) {
    // Infinity and not-a-number are refused before the range is tested; the upper limit itself is
    // still allowed.
    return std::isfinite(value) && value > 0.0 && value <= dtpPageItemAssetNew::kLargestPageSide;
}

// What the table tag asks of a frame to be made, answered by the asset frame.
class TagView : public dtpTagNewFrame {
public:
    explicit TagView(dtpPageItemAssetNew& frame) : fFrame(frame) {}
    void setDocument(dtpDocument& document) override { fFrame.setDocument(document); }
    void setLayer(const std::wstring& layerName, bool mayCreate) override { fFrame.setLayer(layerName, mayCreate); }
    void setLocation(double left, double top, double right, double bottom) override {
        dtpBounds bounds;
        bounds.fLeft = left;
        bounds.fTop = top;
        bounds.fRight = right;
        bounds.fBottom = bottom;
        fFrame.setLocation(bounds);
    }
    // The setters of this interface return nothing, so the frame's answers are dropped here; only
    // create() reports success or failure.
    void setFromPageItem(dtpPageItem& item) override { fFrame.setFromPageItem(item, 0); }
    bool create() override { return fFrame.create(); }
    // An asset frame has no text to offer.
    dtpPageItemTextHelper* getNewTextHelper() override { return nullptr; }

private:
    // The frame owns this view through fTagView, so the reference holds as long as the view does.
    dtpPageItemAssetNew& fFrame;
};

}  // namespace

dtpTagNewFrame* dtpPageItemAssetNew::getTagNewFrame() {
    // The view is made on first use and kept; the returned pointer stays the frame's property.
    if (!fTagView)
        fTagView = std::make_unique<TagView>(*this);
    return fTagView.get();
}

// The base class starts without helpers, so asset operations do nothing useful until a creation
// has succeeded.
dtpPageItemAssetNew::dtpPageItemAssetNew(std::unique_ptr<dtpPageItemAssetNewHelper> creationHelper)
    : dtpPageItemAsset(nullptr, nullptr), fCreationHelper(std::move(creationHelper)) {}

dtpPageItemAssetNew::~dtpPageItemAssetNew() {
    fCreationHelper.reset();
    destroyAssetHelper();
}

bool dtpPageItemAssetNew::setLocation(const dtpBounds& bounds) {
    return fCreationHelper && fCreationHelper->setLocation(bounds);
}

bool dtpPageItemAssetNew::setFromPageItem(dtpPageItem& item, std::int32_t value) {
    return fCreationHelper && fCreationHelper->setFromPageItem(item, value);
}

bool dtpPageItemAssetNew::setDocument(dtpDocument& document) {
    return fCreationHelper && fCreationHelper->setDocument(document);
}

bool dtpPageItemAssetNew::setLayer(const std::wstring& layerName, bool mayCreate) {
    return fCreationHelper && fCreationHelper->setLayer(layerName, mayCreate);
}

// A repeated call answers true without making another frame. After a failure the flag stays false,
// so the call can be tried again.
bool dtpPageItemAssetNew::create() {
    if (fCreated || !fCreationHelper || !fCreationHelper->create())
        return fCreated;
    fCreated = true;
    // From here on the inherited methods work on the new host frame.
    adoptHelpers(fCreationHelper->getNewPageItemHelper(), fCreationHelper->getNewAssetHelper());
    return true;
}

// Reads width and height from the query part of the link. A side is written only when its value is
// usable, so the caller's defaults survive; true means at least one side was read.
bool dtpPageItemAssetNew::getAssetSizeFromURL(double& width, double& height, const std::wstring& linkText) {
    static const std::wstring kScheme = L"tova://";
    if (linkText.compare(0, kScheme.size(), kScheme) != 0)
        return false;
    const std::size_t query = linkText.find(L'?');
    if (query == std::wstring::npos)
        return false;
    bool read = false;
    std::size_t start = query + 1;
    while (start <= linkText.size()) {
        std::size_t end = linkText.find(L'&', start);
        if (end == std::wstring::npos)
            end = linkText.size();
        std::wstring piece = linkText.substr(start, end - start);
        start = end + 1;
        for (wchar_t& c : piece)
            if (c == L'+')
                c = L' ';
        const std::size_t equals = piece.rfind(L'=');
        if (equals == std::wstring::npos)
            continue;
        const std::wstring name = piece.substr(0, equals);
        double* side = name == L"width" ? &width : name == L"height" ? &height : nullptr;
        if (!side)
            continue;
        const double value = dtpTOVAStringUtils::toDouble(piece.substr(equals + 1));
        // An unusable value skips only its own piece. When a name occurs twice, the last usable
        // value wins.
        if (!isUsableSide(value))
            continue;
        *side = value;
        read = true;
    }
    return read;
}

bool dtpPageItemAssetNew::placeInlineAsset(dtpPageItem& textItem, std::int32_t index, const dtpContextID& context,
                                           const dtpWorkspaceID& workspace, const std::wstring& versionID,
                                           double sizeValue, const dtpAssetDetail& asset, std::int32_t sizeOption) {
    double width = kDefaultSide, height = kDefaultSide;
    const bool sized = getAssetSizeFromURL(width, height, asset.fTransformation);
    if (fCreated || !fCreationHelper)
        return fCreated;
    // The frame is created with the link's size or the default sides, before anything is known
    // about the mount.
    if (!fCreationHelper->createInline(textItem, index, width, height))
        return false;
    fCreated = true;
    adoptHelpers(fCreationHelper->getNewPageItemHelper(), fCreationHelper->getNewAssetHelper());

    if (!workspace.isEmpty()) {
        // The workspace has to be in the page data before applyPlaceData, which starts from the
        // stored data.
        dtpTOVAPageItemDataHolder data = getTOVAPageItemData();
        data.setWorkspaceID(workspace);
        setTOVAPageItemData(data);
    }
    dtpPlaceData placeData;
    placeData.resetForContext(context);
    // Type 2 marks the entry as an asset; applyPlaceData would skip any other type.
    placeData.addAttribPlace(asset.fRefObject, asset.fReferenceType, 2);
    placeData.fAssetSizeValue = sizeValue;
    // Without a size in the link the caller's option applies. A link with only width=120 makes a
    // frame of 120 by 50 and fits the width; one with 120 and 80 scales to the frame.
    if (!sized)
        placeData.fAssetSizeOption = sizeOption;
    else if (width != kDefaultSide && height == kDefaultSide)
        placeData.fAssetSizeOption = dtpTOVAPageItemDataHolder::kFitWidthFitFrame;
    else if (width == kDefaultSide && height != kDefaultSide)
        placeData.fAssetSizeOption = dtpTOVAPageItemDataHolder::kFitHeightFitFrame;
    else
        placeData.fAssetSizeOption = dtpTOVAPageItemDataHolder::kScaleToFrame;
    if (!versionID.empty())
        placeData.addVersionID(versionID);

    // The asset is known already: the mount reads it from the cache.
    dtpObjectRetrievalInterface& retrieval = dtpObjectRetrievalInterface::instance();
    dtpObjectRetrievalInterface::TemporaryAssets added;
    // The entry is lent to the cache only for the mount; the record in "added" is what allows
    // exactly this entry to be taken out again afterwards.
    retrieval.addTemporaryAttrGroupValues(added, context, workspace, asset.fRefObject, {asset});
    applyPlaceData(placeData);
    retrieval.removeTemporaryAttrGroupValues(added);
    // The answer says that the frame exists, not that the asset was mounted in it.
    return fCreated;
}
