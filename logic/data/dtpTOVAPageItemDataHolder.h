// The record kept on every placed or marked page item: the server object and
// attribute it shows, where it was mounted from, and its template settings.
// Stored as the TOVAPAGEDATA text; also carries the cell origins of a table cell.
#pragma once

#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/data/dtpAttribID.h"
#include "logic/data/dtpMountedItemRecord.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class dtpTOVAPageItemDataHolder {
public:
    // Asset size options: the frame palette's choice with and without fitting the frame.
    enum AssetSizeOption : std::int32_t {
        kFitWidthFitFrame = 0,
        kFitHeightFitFrame = 1,
        kScalePercentFitFrame = 5,
        kFitWidth = 6,
        kFitHeight = 7,
        kScaleToFrameFitFrame = 8,
        kScaleToFrame = 4,
        kScalePercent = 9
    };

    dtpTOVAPageItemDataHolder() = default;
    explicit dtpTOVAPageItemDataHolder(const std::wstring& text) { fromString(text); }
    dtpTOVAPageItemDataHolder(const dtpTOVAPageItemDataHolder&) = default;
    dtpTOVAPageItemDataHolder& operator=(const dtpTOVAPageItemDataHolder&) = default;
    dtpTOVAPageItemDataHolder(dtpTOVAPageItemDataHolder&&) = default;
    dtpTOVAPageItemDataHolder& operator=(dtpTOVAPageItemDataHolder&&) = default;
    // Not virtual: holders are never destroyed through a base.
    ~dtpTOVAPageItemDataHolder() = default;

    bool operator==(const dtpTOVAPageItemDataHolder& other) const;
    bool operator!=(const dtpTOVAPageItemDataHolder& other) const { return !(*this == other); }

    std::wstring toString() const;
    // The same text into `text`, whose storage is reused.
    void writeTo(std::wstring& text) const;
    // Sets every field, from the text or to its neutral value.
    void fromString(const std::wstring& text);

    // MC, C, VERS and MO from the other; W from its effective workspace.
    void copyServerIDs(const dtpTOVAPageItemDataHolder& other);

    // Each answers whether the stored ID changed.
    bool setContextID(const dtpContextID& id) { return store(fContextID, id); }
    bool setMountContextID(const dtpContextID& id) { return store(fMountContextID, id); }
    bool setWorkspaceID(const dtpWorkspaceID& id) { return store(fWorkspaceID, id); }
    bool setOWID(const dtpWorkspaceID& id) { return store(fOverrideWorkspaceID, id); }

    // C, else MC.
    const dtpContextID& getContextID() const;
    // OW, else W, else the server's main workspace.
    dtpWorkspaceID getWorkspaceID() const;
    // Whether getWorkspaceID() is id, asked without copying the ID.
    bool hasWorkspaceID(const dtpWorkspaceID& id) const;
    // MO, else the only entry of VERS, else empty.
    const std::wstring& getVersionID() const;

    bool setMountVersion(const std::wstring& version, const dtpContextID& mountContext,
                         const dtpWorkspaceID& workspace, const dtpContextID& context);
    bool clearMountVersion();
    void setCellOrigins(const std::vector<dtpMountedItemRecord>& origins) { fCellOrigins = origins; }
    const std::vector<dtpMountedItemRecord>& getCellOrigins() const { return fCellOrigins; }

    bool isKeepWithNextOnly() const { return fKeepWithNext && fCS == 0 && fCSF == 0 && fCSBO == 0; }
    int getCS() const { return static_cast<int>(fCS); }
    unsigned getCSF() const { return fCSF; }
    unsigned getCSBO() const { return fCSBO; }
    bool isSplitTextFrameMode() const;
    int getEffectiveCSF() const;
    int getEffectiveCSBO() const;
    void setCS(unsigned value) { fCS = value < 3 ? value : 0; }
    void setCSF(unsigned value);
    void setCSBO(unsigned value);

    void setAssetSize(std::int32_t option, const double* value);
    std::int32_t getAssetSizeOption() const { return fAssetSizeOption; }
    double getAssetSizeValue() const;
    double getAssetScale() const { return fAssetScale; }
    double getAssetMaxScale() const { return fAssetMaxScale; }

    void setIL(bool value) { fIL = value; }
    bool getIL() const { return fIL; }

    // Strings and records first, then numbers by size, flags last: the record
    // sits in every page item's data object, which stays within the
    // allocator's cached sizes only without padding.
    std::set<std::wstring> fVersions;            // VERS
    dtpTOVAObjectRef fObject;                    // O, OT
    dtpAttribID fAttribID;                       // A, Nth, TFM, DS, NF
    dtpTOVAObjectRef fRefObject;                 // RO, ROT
    std::wstring fRefValue;                      // RV
    dtpTOVAObjectRef fParentObject;              // PO, POT
    std::wstring fNoteID;                        // NID
    std::wstring fFrameID;                       // FID
    dtpContextID fContextID;                     // C
    dtpContextID fMountContextID;                // MC
    dtpWorkspaceID fWorkspaceID;                 // W
    dtpWorkspaceID fOverrideWorkspaceID;         // OW
    std::vector<dtpMountedItemRecord> fCellOrigins;  // CELLREF
    std::wstring fMountVersion;                  // MO
    double fMaxDistance = 0.0;                   // MAX
    double fGap = 0.0;                           // GAP
    std::int64_t fSectionInstanceID = 0;         // SID
    std::int32_t fGroupAlignment = 0;            // GA
    std::int32_t fFrameType = 0;                 // FT
    std::int32_t fFrameOrder = 0;                // FO
    std::int32_t fNoteState = 0;                 // SR
    std::int32_t fAssetAlignment = 0;            // IA
    bool fDeleteWhenEmpty = false;               // D
    bool fFitHeight = false;                     // FH
    bool fMultipleAssetsAcross = false;          // MAA
    bool fAlignBottom = false;                   // AMB
    bool fRightToLeft = false;                   // RTL
    bool fKeepWithNext = false;                  // KWN

private:
    // Every attribute field from value(key), the text of each key or empty.
    template <class Values>
    void readAttributes(const Values& value);

    template <class ID>
    static bool store(ID& field, const ID& id) {
        bool changed = field.compare(id) != 0;
        field = id;
        return changed;
    }

    bool fIL = false;                            // IL
    unsigned fCS = 0;                            // CS
    unsigned fCSF = 0;                           // CSF
    unsigned fCSBO = 0;                          // CSBO
    std::int32_t fAssetSizeOption = kScaleToFrame;  // ASO
    double fAssetScale = 100.0;                  // AS
    double fAssetMaxScale = 0.0;                 // AMS
};
