/*
 * Stands in for the asset helpers of the host: the calls change plain records that a test can set
 * up and read. A helper keeps just a UID and a reference to the registry, so all helpers of one
 * frame share its AssetFrame, and the records remain when a helper is gone. Calls named in the
 * model's log can be made to fail there. The creation helper adds a frame to the fake model and
 * then hands out helpers for its UID. The registry, its model and the AssetCreation must outlive
 * the helpers.
 */
#include "tests/support/model/FakeAssetHelpers.h"

#include "logic/model/dtpPageItemAsset.h"

namespace fakes {
namespace {

// Attempts are recorded before the check for failure, so a test sees a refused clear or mount too,
// while what the frame shows stays unchanged.
class RecordingAssetHelper : public dtpPageItemAssetHelper {
public:
    RecordingAssetHelper(AssetFrames& frames, std::uint32_t uid) : fFrames(frames), fUID(uid) {}

    // Looked up on each use, since setPageItemIDData() can move the helper to another frame.
    AssetFrame& frame() { return fFrames[fUID]; }
    bool failed(const char* name) { return fFrames.fModel.fLog.call(std::string("asset.") + name); }

    // An item that the model does not know leaves the helper on the frame it had.
    void setPageItemIDData(const dtpPageItemIDData& item) override {
        if (const FakeFrame* found = fFrames.fModel.find(item))
            fUID = found->fUID;
    }
    bool clear() override {
        ++frame().fClears;
        if (failed("clear"))
            return false;
        frame().fShown.clear();
        return true;
    }
    bool mountAssets(const std::vector<dtpAssetDetail>& assets, const dtpTOVAPageItemDataHolder& data,
                     dtpPageItemHelper*, bool versionChanged, bool isTemplate) override {
        frame().fMounts.push_back({assets, data, versionChanged, isTemplate});
        // Two ways to refuse: the log fails the call by name, fMountFails refuses the mounts of
        // this one frame.
        if (failed("mountAssets") || frame().fMountFails)
            return false;
        frame().fShown = dtpAssetDetailSet(assets.begin(), assets.end());
        return true;
    }
    std::vector<dtpBounds> getContentLocations() override { return {}; }
    bool canModify() override {
        const FakeFrame* found = fFrames.fModel.find(fUID);
        // failed() comes first so that the call is logged even for a frame that is unknown or
        // locked.
        return !failed("canModify") && found && !found->fLocked;
    }
    dtpAssetDetailSet getBasicAssetDetails(bool checkFiles) override {
        frame().fFileChecks.push_back(checkFiles);
        return frame().fShown;
    }
    // Kept twice: fStored holds the history of the calls, and the model's frame gets the latest
    // data so that readers of the model see it.
    bool setTOVAPageItemData(const dtpTOVAPageItemDataHolder& data) override {
        frame().fStored.push_back(data);
        if (FakeFrame* found = fFrames.fModel.find(fUID))
            found->fData = data;
        return true;
    }
    std::vector<dtpMountedItemRecord> getAssetExtraData() override { return frame().fExtra; }
    void setILFlag(bool) override {}
    bool getILFlag() override { return false; }
    // Only recorded; fShown keeps the assets of the last mount.
    void resetAssetPath(const std::vector<dtpAssetDetail>& assets) override { frame().fRelinks.push_back(assets); }
    std::vector<std::wstring> getAssetFilenames() override { return frame().fFileNames; }
    bool sizeFrameToContent() override { return true; }

private:
    AssetFrames& fFrames;
    std::uint32_t fUID;
};

class RecordingAssetNewHelper : public dtpPageItemAssetNewHelper {
public:
    RecordingAssetNewHelper(AssetFrames& frames, AssetCreation& creation) : fFrames(frames), fCreation(creation) {}

    bool setLocation(const dtpBounds& bounds) override {
        fBounds = bounds;
        return true;
    }
    // Takes over the layer alone; the bounds come from setLocation().
    bool setFromPageItem(dtpPageItem& item, std::int32_t) override {
        fLayer = item.getLayerName();
        return true;
    }
    bool setDocument(dtpDocument&) override { return true; }
    bool create() override {
        ++fCreation.fCreates;
        return make();
    }
    // Makes an ordinary graphic frame through make() and then ties it to the text frame by its
    // parent UID.
    bool createInline(dtpPageItem& textItem, std::int32_t index, double width, double height) override {
        ++fCreation.fInlineCreates;
        fCreation.fWidth = width;
        fCreation.fHeight = height;
        fCreation.fIndex = index;
        if (const FakeFrame* text = fFrames.fModel.find(textItem.getPageItemIDData()))
            fCreation.fTextUID = text->fUID;
        if (!make())
            return false;
        // Relies on make() having just added the frame and stored its UID in fCreated.
        fFrames.fModel.find(fCreation.fCreated)->fParent = fCreation.fTextUID;
        return true;
    }
    bool makeInline(dtpPageItem&, std::int32_t, dtpPageItem&) override { return false; }
    bool setLayer(const std::wstring& layerName, bool) override {
        fLayer = layerName;
        return true;
    }
    std::unique_ptr<dtpPageItemHelper> getNewPageItemHelper() override {
        // A UID of 0 means that no frame has been made yet, so both getters answer null until a
        // creation succeeds.
        return fCreation.fCreated ? std::make_unique<FakePageItemHelper>(fFrames.fModel, fCreation.fCreated) : nullptr;
    }
    std::unique_ptr<dtpPageItemAssetHelper> getNewAssetHelper() override {
        return fCreation.fCreated ? fFrames.helper(fCreation.fCreated) : nullptr;
    }

private:
    // Bounds and layer are applied here, so the setters must be called before create() or
    // createInline(). Without a layer the frame goes on "Layer 1".
    bool make() {
        if (fCreation.fFails)
            return false;
        FakeFrame& frame = fFrames.fModel.add(Kind::kGraphic, 0, fLayer.empty() ? L"Layer 1" : fLayer);
        frame.fBounds = fBounds;
        fCreation.fCreated = frame.fUID;
        return true;
    }

    AssetFrames& fFrames;
    AssetCreation& fCreation;
    dtpBounds fBounds;
    std::wstring fLayer;
};

}  // namespace

std::unique_ptr<dtpPageItemAssetHelper> AssetFrames::helper(std::uint32_t uid) {
    return std::make_unique<RecordingAssetHelper>(*this, uid);
}

// Both helpers get the same UID, so the item's page item side and asset side act on one frame.
std::unique_ptr<dtpPageItemAsset> AssetFrames::item(std::uint32_t uid) {
    return std::make_unique<dtpPageItemAsset>(std::make_unique<FakePageItemHelper>(fModel, uid), helper(uid));
}

std::unique_ptr<dtpPageItemAssetNewHelper> makeRecordingAssetNewHelper(AssetFrames& frames, AssetCreation& creation) {
    return std::make_unique<RecordingAssetNewHelper>(frames, creation);
}

}  // namespace fakes
