// Recording fakes of the asset helper and the asset frame creation helper:
// what the model handed to them (the selections mounted, the clears, the page
// data stored, the relinks, the frames made) and what the frame shows.
#pragma once

#include "logic/data/dtpAssetDetail.h"
#include "logic/data/dtpMountedItemRecord.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/model/dtpPageItemTypeHelpers.h"
#include "logic/model/dtpRelinkAssetProblems.h"
#include "tests/support/model/FakeModel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class dtpPageItemAsset;

namespace fakes {

// One frame's images and what its asset helper was asked.
struct AssetFrame {
    struct Mount {
        std::vector<dtpAssetDetail> fAssets;
        dtpTOVAPageItemDataHolder fData;
        bool fVersionChanged = false;
        bool fTemplate = false;
    };

    dtpAssetDetailSet fShown;              // what getBasicAssetDetails answers; a mount replaces it
    std::vector<std::wstring> fFileNames;  // the placed images' file names
    std::vector<dtpMountedItemRecord> fExtra;
    bool fMountFails = false;

    std::vector<Mount> fMounts;
    std::int32_t fClears = 0;
    std::vector<dtpTOVAPageItemDataHolder> fStored;  // through the asset helper
    std::vector<std::vector<dtpAssetDetail>> fRelinks;
    std::vector<bool> fFileChecks;  // the checkFiles argument of each read
};

// The asset helper of one frame; it records into the frame's AssetFrame of
// the registry (one per UID, made on first use).
class AssetFrames {
public:
    explicit AssetFrames(FakeDocumentModel& model) : fModel(model) {}
    AssetFrame& operator[](std::uint32_t uid) { return fFrames[uid]; }
    std::unique_ptr<dtpPageItemAssetHelper> helper(std::uint32_t uid);
    // The model's asset item over a frame of the document.
    std::unique_ptr<dtpPageItemAsset> item(std::uint32_t uid);

    FakeDocumentModel& fModel;
    std::map<std::uint32_t, AssetFrame> fFrames;
};

// A creation helper that makes a graphic frame in the document and hands
// out recording helpers for it.
struct AssetCreation {
    std::int32_t fCreates = 0;
    std::int32_t fInlineCreates = 0;
    double fWidth = 0.0, fHeight = 0.0;  // of the last inline frame
    std::int32_t fIndex = -1;
    std::uint32_t fTextUID = 0;
    bool fFails = false;
    std::uint32_t fCreated = 0;
};
std::unique_ptr<dtpPageItemAssetNewHelper> makeRecordingAssetNewHelper(AssetFrames& frames, AssetCreation& creation);

// The relink state, recording the problem objects in order.
class RelinkProblems : public dtpRelinkAssetProblems {
public:
    void addProblemObject(const dtpTOVAObjectRef& object) override { fProblems.push_back(object.fObjectID); }
    void markDone(const dtpTOVAObjectRef& object) override { fDone.push_back(object.fObjectID); }
    std::vector<std::wstring> fProblems;
    std::vector<std::wstring> fDone;
};

}  // namespace fakes
