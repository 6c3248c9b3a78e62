// The application-wide settings of the logic plug-in (TOVAAPPDATA). A plain
// value: readers take fields directly, writers change a copy and store it
// whole with setTOVAAppDataHolder.
#pragma once

#include <cstdint>
#include <string>

#include "logic/core/dtpDataFolders.h"

class dtpXMLElement;

class dtpTOVAAppDataHolder {
public:
    enum PresentationSource : int32_t { USE_LOCAL = 0, USE_SERVER_DEFAULT = 1, USE_SERVER_RULES = 2 };
    static constexpr int32_t kDefaultTimeout = 900;

    dtpTOVAAppDataHolder();
    explicit dtpTOVAAppDataHolder(const std::wstring& text);

    bool operator==(const dtpTOVAAppDataHolder& other) const;
    bool operator!=(const dtpTOVAAppDataHolder& other) const { return !(*this == other); }

    void initDefaults();
    dtpXMLElement toXML() const;
    void fromXML(const dtpXMLElement& element);
    std::wstring toString() const;
    void fromString(const std::wstring& text);
    // The written text of one key; false (output untouched) when the writer leaves it out.
    bool getPreference(const std::wstring& key, std::wstring& value) const;
    std::wstring getNotesLayer() const;
    // STO and CTO as a call should use them: 0 or less would wait forever.
    int32_t getReceiveTimeout() const;
    int32_t getConnectTimeout() const;

    int32_t fCacheSize;                // CS
    std::wstring fProcessFolder;       // PF
    std::wstring fTemplatePath;        // TP
    std::wstring fTemplateName;        // TN
    int32_t fPresentationSource;       // SD
    bool fSnapToColumn;                // SC
    bool fPlaceInGalley;               // GP
    bool fUseFreeSpace;                // FS
    double fMultiPlaceGap;             // MG
    std::wstring fUserName;            // UN
    std::wstring fServer;              // S
    std::wstring fVersionID;           // V
    std::wstring fContextID;           // DC
    std::wstring fAssetLocation;       // AL
    bool fPlaceForVersions;            // PFV
    bool fExcludeMarkedNotes;          // EDN
    std::wstring fNotesLayer;          // NL
    std::wstring fNotesColor;          // NC
    int32_t fPageView;                 // PV
    bool fPageViewScroll;              // PVSC
    bool fShowAdornments;              // SAD
    bool fTableFit;                    // TF
    std::wstring fTaskFilter;          // TKF
    bool fTasksOfCurrentVersion;       // STFCP
    bool fAutoLayerVersionUpdate;      // ASVU
    bool fAutoSaveBeforeServerSave;    // ASBDB
    bool fRelinkAssetsOnOpen;          // ARA
    int32_t fStructureAttributes;      // SA
    bool fStructureShowTables;         // ST
    bool fStructureShowAssets;         // SI
    bool fImageSearchCaseSensitive;    // ISCS
    bool fImageSearchFreeText;         // ISFT
    bool fImageSearchShowDetails;      // ISSD
    bool fShowHighlight;               // SHTM
    std::wstring fHighlightColor;      // HTC
    int32_t fTableMismatchAnswer;      // TMM
    bool fUseServerAssetPath;          // UDAP
    int32_t fDragCopyMode;             // MDCC
    bool fShowIDsAfterNames;           // SIDAN
    int32_t fSoapReceiveTimeout;       // STO
    int32_t fConnectTimeout;           // CTO
};

// The process folder: PF, or <home>/tova-dtp/indesign[-port]/.
std::wstring getProcessFolder(const dtpTOVAAppDataHolder& holder);

// The current application data: the workspace's, a process-wide default when
// there is no workspace, or the recorded preferences during playback.
const dtpTOVAAppDataHolder& getTOVAAppDataHolder();
// Stores a copy on the workspace (undoable); a changed process folder
// notifies the observers of dtpProcessFolderChange.
void setTOVAAppDataHolder(const dtpTOVAAppDataHolder& holder);

// Tells the observers of dtpProcessFolderChange when the two holders' process
// folders differ (the set-app-data command's notification).
void notifyIfProcessFolderChanged(const dtpTOVAAppDataHolder& previous, const dtpTOVAAppDataHolder& current);
