#include "logic/data/dtpTOVAAppDataHolder.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpLogSinks.h"
#include "logic/core/dtpPlatformServices.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpAppDataStore.h"

namespace {

const wchar_t* const kPageViewTexts[] = {L"PO", L"AO", L"PT", L"AT", L"PL", L"AL"};
constexpr int32_t kDefaultPageView = 2;

std::wstring pageViewText(int32_t value)
{
    return value >= 0 && value <= 5 ? kPageViewTexts[value] : kPageViewTexts[kDefaultPageView];
}

int32_t pageViewValue(const std::wstring& text)
{
    for (int32_t i = 0; i <= 5; ++i)
        if (text == kPageViewTexts[i])
            return i;
    return kDefaultPageView;
}

}  // namespace

dtpTOVAAppDataHolder::dtpTOVAAppDataHolder()
{
    initDefaults();
}

dtpTOVAAppDataHolder::dtpTOVAAppDataHolder(const std::wstring& text)
{
    initDefaults();
    fromString(text);
}

void dtpTOVAAppDataHolder::initDefaults()
{
    fCacheSize = 0;
    fProcessFolder.clear();
    fTemplatePath.clear();
    fTemplateName.clear();
    fPresentationSource = USE_SERVER_DEFAULT;
    fSnapToColumn = true;
    fPlaceInGalley = false;
    fUseFreeSpace = true;
    fMultiPlaceGap = 3.0;
    fUserName.clear();
    fServer.clear();
    fVersionID.clear();
    fContextID.clear();
    fAssetLocation.clear();
    fPlaceForVersions = true;
    fExcludeMarkedNotes = false;
    fNotesLayer = L"Notes";
    fNotesColor.clear();
    fPageView = kDefaultPageView;
    fPageViewScroll = true;
    fShowAdornments = false;
    fTableFit = true;
    fTaskFilter.clear();
    fTasksOfCurrentVersion = false;
    fAutoLayerVersionUpdate = false;
    fAutoSaveBeforeServerSave = false;
    fRelinkAssetsOnOpen = false;
    fStructureAttributes = 1;
    fStructureShowTables = true;
    fStructureShowAssets = true;
    fImageSearchCaseSensitive = false;
    fImageSearchFreeText = false;
    fImageSearchShowDetails = false;
    fShowHighlight = true;
    fHighlightColor = L"Cyan";
    fTableMismatchAnswer = 1;
    fUseServerAssetPath = true;
    fDragCopyMode = 0;
    fShowIDsAfterNames = false;
    fSoapReceiveTimeout = kDefaultTimeout;
    fConnectTimeout = kDefaultTimeout;
}

bool dtpTOVAAppDataHolder::operator==(const dtpTOVAAppDataHolder& o) const
{
    return fCacheSize == o.fCacheSize && fProcessFolder == o.fProcessFolder && fTemplatePath == o.fTemplatePath &&
           fTemplateName == o.fTemplateName && fPresentationSource == o.fPresentationSource &&
           fSnapToColumn == o.fSnapToColumn && fPlaceInGalley == o.fPlaceInGalley &&
           fUseFreeSpace == o.fUseFreeSpace && fMultiPlaceGap == o.fMultiPlaceGap && fUserName == o.fUserName &&
           fServer == o.fServer && fVersionID == o.fVersionID && fContextID == o.fContextID &&
           fAssetLocation == o.fAssetLocation && fPlaceForVersions == o.fPlaceForVersions &&
           fExcludeMarkedNotes == o.fExcludeMarkedNotes && fNotesLayer == o.fNotesLayer &&
           fNotesColor == o.fNotesColor && fPageView == o.fPageView && fPageViewScroll == o.fPageViewScroll &&
           fShowAdornments == o.fShowAdornments && fTableFit == o.fTableFit && fTaskFilter == o.fTaskFilter &&
           fTasksOfCurrentVersion == o.fTasksOfCurrentVersion &&
           fAutoLayerVersionUpdate == o.fAutoLayerVersionUpdate &&
           fAutoSaveBeforeServerSave == o.fAutoSaveBeforeServerSave &&
           fRelinkAssetsOnOpen == o.fRelinkAssetsOnOpen && fStructureAttributes == o.fStructureAttributes &&
           fStructureShowTables == o.fStructureShowTables && fStructureShowAssets == o.fStructureShowAssets &&
           fImageSearchCaseSensitive == o.fImageSearchCaseSensitive &&
           fImageSearchFreeText == o.fImageSearchFreeText && fImageSearchShowDetails == o.fImageSearchShowDetails &&
           fShowHighlight == o.fShowHighlight && fHighlightColor == o.fHighlightColor &&
           fTableMismatchAnswer == o.fTableMismatchAnswer && fUseServerAssetPath == o.fUseServerAssetPath &&
           fDragCopyMode == o.fDragCopyMode && fShowIDsAfterNames == o.fShowIDsAfterNames &&
           fSoapReceiveTimeout == o.fSoapReceiveTimeout && fConnectTimeout == o.fConnectTimeout;
}

dtpXMLElement dtpTOVAAppDataHolder::toXML() const
{
    dtpXMLElement e(L"TOVAAPPDATA");
    e.setIntAttribute(L"CS", fCacheSize);
    e.setAttribute(L"PF", fProcessFolder);
    e.setAttribute(L"TP", fTemplatePath);
    e.setAttribute(L"TN", fTemplateName);
    e.setIntAttribute(L"SD", fPresentationSource);
    e.setBoolAttribute(L"SC", fSnapToColumn);
    e.setBoolAttribute(L"GP", fPlaceInGalley);
    e.setBoolAttribute(L"FS", fUseFreeSpace);
    e.setDoubleAttribute(L"MG", fMultiPlaceGap);
    e.setAttribute(L"UN", fUserName);
    e.setAttribute(L"S", fServer);
    e.setAttribute(L"V", fVersionID);
    e.setAttribute(L"DC", fContextID);
    e.setAttribute(L"AL", fAssetLocation);
    e.setBoolAttribute(L"PFV", fPlaceForVersions);
    e.setBoolAttribute(L"EDN", fExcludeMarkedNotes);
    e.setAttribute(L"NL", fNotesLayer);
    e.setAttribute(L"NC", fNotesColor);
    e.setAttribute(L"PV", pageViewText(fPageView));
    e.setBoolAttribute(L"PVSC", fPageViewScroll);
    e.setBoolAttribute(L"SAD", fShowAdornments);
    e.setBoolAttribute(L"TF", fTableFit);
    e.setAttribute(L"TKF", fTaskFilter);
    e.setBoolAttribute(L"STFCP", fTasksOfCurrentVersion);
    e.setBoolAttribute(L"ASVU", fAutoLayerVersionUpdate);
    e.setBoolAttribute(L"ASBDB", fAutoSaveBeforeServerSave);
    e.setBoolAttribute(L"ARA", fRelinkAssetsOnOpen);
    e.setIntAttribute(L"SA", fStructureAttributes);
    e.setBoolAttribute(L"ST", fStructureShowTables, true);
    e.setBoolAttribute(L"SI", fStructureShowAssets, true);
    e.setBoolAttribute(L"ISCS", fImageSearchCaseSensitive);
    e.setBoolAttribute(L"ISFT", fImageSearchFreeText);
    e.setBoolAttribute(L"ISSD", fImageSearchShowDetails);
    e.setBoolAttribute(L"SHTM", fShowHighlight);
    e.setAttribute(L"HTC", fHighlightColor);
    e.setIntAttribute(L"TMM", fTableMismatchAnswer);
    e.setBoolAttribute(L"UDAP", fUseServerAssetPath, true);
    e.setIntAttribute(L"MDCC", fDragCopyMode);
    e.setBoolAttribute(L"SIDAN", fShowIDsAfterNames);
    e.setIntAttribute(L"STO", fSoapReceiveTimeout);
    e.setIntAttribute(L"CTO", fConnectTimeout);
    return e;
}

void dtpTOVAAppDataHolder::fromXML(const dtpXMLElement& e)
{
    e.getIntAttribute(L"CS", fCacheSize);
    e.getAttribute(L"PF", fProcessFolder);
    e.getAttribute(L"TP", fTemplatePath);
    e.getAttribute(L"TN", fTemplateName);
    int32_t source = 0;
    e.getIntAttribute(L"SD", source);
    if (source == USE_LOCAL && isServerSession())
        logMessage(DTP_POS, kLogInfo,
                   "InDesign Server preference SD=\"0\" (Presentation Source = USE_LOCAL) ignored."
                   "                    "
                   "Valid values when running under InDesign Server are \"1\" (USE_SERVER_DEFAULT) or \"2\" "
                   "(USE_SERVER_RULES)");
    else
        fPresentationSource = source;
    e.getBoolAttribute(L"SC", fSnapToColumn);
    e.getBoolAttribute(L"GP", fPlaceInGalley);
    e.getBoolAttribute(L"FS", fUseFreeSpace);
    e.getDoubleAttribute(L"MG", fMultiPlaceGap);
    e.getAttribute(L"UN", fUserName);
    e.getAttribute(L"S", fServer);
    e.getAttribute(L"V", fVersionID);
    e.getAttribute(L"DC", fContextID);
    e.getAttribute(L"AL", fAssetLocation);
    e.getBoolAttribute(L"PFV", fPlaceForVersions);
    e.getBoolAttribute(L"EDN", fExcludeMarkedNotes);
    e.getAttribute(L"NL", fNotesLayer);
    e.getAttribute(L"NC", fNotesColor);
    fPageView = pageViewValue(e.getAttributeRef(L"PV"));
    e.getBoolAttribute(L"PVSC", fPageViewScroll);
    e.getBoolAttribute(L"SAD", fShowAdornments);
    e.getBoolAttribute(L"TF", fTableFit);
    e.getAttribute(L"TKF", fTaskFilter);
    e.getBoolAttribute(L"STFCP", fTasksOfCurrentVersion);
    e.getBoolAttribute(L"ASVU", fAutoLayerVersionUpdate);
    e.getBoolAttribute(L"ASBDB", fAutoSaveBeforeServerSave);
    e.getBoolAttribute(L"ARA", fRelinkAssetsOnOpen);
    e.getIntAttribute(L"SA", fStructureAttributes);
    if (e.hasAttribute(L"ST"))
        e.getBoolAttribute(L"ST", fStructureShowTables);
    if (e.hasAttribute(L"SI"))
        e.getBoolAttribute(L"SI", fStructureShowAssets);
    e.getBoolAttribute(L"ISCS", fImageSearchCaseSensitive);
    e.getBoolAttribute(L"ISFT", fImageSearchFreeText);
    e.getBoolAttribute(L"ISSD", fImageSearchShowDetails);
    e.getBoolAttribute(L"SHTM", fShowHighlight);
    e.getAttribute(L"HTC", fHighlightColor);
    if (e.hasAttribute(L"TMM"))
        e.getIntAttribute(L"TMM", fTableMismatchAnswer);
    if (e.hasAttribute(L"UDAP"))
        e.getBoolAttribute(L"UDAP", fUseServerAssetPath);
    else
        fUseServerAssetPath = fAssetLocation.empty();
    e.getIntAttribute(L"MDCC", fDragCopyMode);
    if (e.hasAttribute(L"SIDAN"))
        e.getBoolAttribute(L"SIDAN", fShowIDsAfterNames);
    if (e.hasAttribute(L"STO"))
        e.getIntAttribute(L"STO", fSoapReceiveTimeout);
    else
        fSoapReceiveTimeout = kDefaultTimeout;
    if (e.hasAttribute(L"CTO"))
        e.getIntAttribute(L"CTO", fConnectTimeout);
    else
        fConnectTimeout = kDefaultTimeout;
}

std::wstring dtpTOVAAppDataHolder::toString() const
{
    return toXML().toString(dtpXMLElement::kEmptyElement);
}

void dtpTOVAAppDataHolder::fromString(const std::wstring& text)
{
    dtpXMLElement element;
    element.parseStartTag(text);
    fromXML(element);
}

bool dtpTOVAAppDataHolder::getPreference(const std::wstring& key, std::wstring& value) const
{
    dtpXMLElement element = toXML();
    if (!element.hasAttribute(key))
        return false;
    element.getAttribute(key, value);
    return true;
}

std::wstring dtpTOVAAppDataHolder::getNotesLayer() const
{
    return fNotesLayer.empty() ? std::wstring(L"Notes") : fNotesLayer;
}

int32_t dtpTOVAAppDataHolder::getReceiveTimeout() const
{
    return fSoapReceiveTimeout > 0 ? fSoapReceiveTimeout : kDefaultTimeout;
}

int32_t dtpTOVAAppDataHolder::getConnectTimeout() const
{
    return fConnectTimeout > 0 ? fConnectTimeout : kDefaultTimeout;
}

std::wstring getProcessFolder(const dtpTOVAAppDataHolder& holder)
{
    return holder.fProcessFolder.empty() ? getDefaultProcessFolder() : holder.fProcessFolder;
}

void notifyIfProcessFolderChanged(const dtpTOVAAppDataHolder& previous, const dtpTOVAAppDataHolder& current)
{
    if (getProcessFolder(previous) != getProcessFolder(current))
        dtpProcessFolderChange::instance().notify();
}

namespace {

// Lets the folders and the log below read the process folder in force.
class AppDataSettingsLink : public dtpAppSettingsLink {
public:
    std::wstring processFolder() override { return getProcessFolder(getTOVAAppDataHolder()); }
    void setRelinkAssetsOnOpen() override
    {
        dtpTOVAAppDataHolder holder = getTOVAAppDataHolder();
        if (holder.fRelinkAssetsOnOpen)
            return;
        holder.fRelinkAssetsOnOpen = true;
        setTOVAAppDataHolder(holder);
    }
};

// Installed with this unit: whoever can set application data links them.
const bool gSettingsLinked = [] {
    static AppDataSettingsLink link;
    if (!dtpAppSettingsLink::installed())
        dtpAppSettingsLink::install(&link);
    return true;
}();

// Without a host the workspace is a record in memory.
dtpTOVAAppDataHolder& memoryWorkspace()
{
    static dtpTOVAAppDataHolder* holder = new dtpTOVAAppDataHolder();
    return *holder;
}

}  // namespace

dtpAppDataStore::~dtpAppDataStore() = default;

const dtpTOVAAppDataHolder* dtpAppDataStore::workspaceAppData()
{
    return &memoryWorkspace();
}

bool dtpAppDataStore::storeWorkspaceAppData(const dtpTOVAAppDataHolder& holder)
{
    dtpTOVAAppDataHolder& stored = memoryWorkspace();
    if (stored == holder)
        return true;
    dtpTOVAAppDataHolder previous = stored;
    stored = holder;
    notifyIfProcessFolderChanged(previous, holder);
    return true;
}

dtpAppDataStore& dtpAppDataStore::current()
{
    static dtpAppDataStore memory;
    dtpAppDataStore* store = installed();
    return store ? *store : memory;
}

// The application data as the rest of the system reads it.
const dtpTOVAAppDataHolder& getTOVAAppDataHolder()
{
    dtpLog& log = dtpLog::getInstance();
    if (log.isPlayback()) {
        static dtpTOVAAppDataHolder* recorded = new dtpTOVAAppDataHolder();
        if (*recorded == dtpTOVAAppDataHolder()) {
            std::wstring text;
            log.readPreferences(text);
            if (!text.empty())
                recorded->fromString(text);
        }
        return *recorded;
    }
    const dtpTOVAAppDataHolder* holder = dtpAppDataStore::current().workspaceAppData();
    if (!holder) {
        logSoftwareAssert(DTP_POS, "workspace");
        static dtpTOVAAppDataHolder* fallback = new dtpTOVAAppDataHolder();
        holder = fallback;
    }
    if (log.isStarted() && log.isLevelEnabled(kLogMsgRecord, "commsState")) {
        std::wstring folder = getProcessFolder(*holder);
        appendPathComponent(folder, L"comms");
        log.recordPreferences(holder->toString(), folder);
    }
    return *holder;
}

void setTOVAAppDataHolder(const dtpTOVAAppDataHolder& holder)
{
    if (!dtpAppDataStore::current().storeWorkspaceAppData(holder))
        logSoftwareAssert(DTP_POS, "workspace");
}
