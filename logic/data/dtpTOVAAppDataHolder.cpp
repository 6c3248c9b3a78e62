/*
 * Keeps the application settings as one XML element whose attributes are listed once in appFields;
 * the defaults, the writer and the reader walk that list. getTOVAAppDataHolder and
 * setTOVAAppDataHolder go through dtpAppDataStore::current(), which is the installed store or else
 * a record in memory. In log playback the getter answers from the recorded preferences instead,
 * and while recording it also hands the settings to the log. Storing changed settings in the
 * memory record sends a notice when the process folder in force changes.
 */
#include "logic/data/dtpTOVAAppDataHolder.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpLogSinks.h"
#include "logic/core/dtpPlatformServices.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/core/dtpXMLFields.h"
#include "logic/data/dtpAppDataStore.h"

namespace {

using namespace dtpXMLField;

const wchar_t* const kPageViewTexts[] = {L"PO", L"AO", L"PT", L"AT", L"PL", L"AL"};
constexpr int32_t kDefaultPageView = 2;
constexpr const wchar_t* kServerAssetPathKey = L"UDAP";

// Every key with its member and default: the one list that the defaults,
// the writer and the reader walk. A missing key reads as 0, false or empty,
// except that ST, SI, TMM, SIDAN and UDAP keep their value and STO and CTO
// take their default. SD under the server and UDAP from AL are read after
// the walk.
template <class Holder, class Walk>
void appFields(Holder& h, Walk& walk)
{
    // toXML walks a const holder, the defaults and the reader a mutable one, which is why Holder
    // is a template parameter. A new setting needs its line here and its comparison in operator==.
    walk.integer(L"CS", h.fCacheSize);
    walk.text(L"PF", h.fProcessFolder);
    walk.text(L"TP", h.fTemplatePath);
    walk.text(L"TN", h.fTemplateName);
    walk.integer(L"SD", h.fPresentationSource, dtpTOVAAppDataHolder::USE_SERVER_DEFAULT);
    walk.flag(L"SC", h.fSnapToColumn, true);
    walk.flag(L"GP", h.fPlaceInGalley);
    walk.flag(L"FS", h.fUseFreeSpace, true);
    walk.number(L"MG", h.fMultiPlaceGap, 3.0);
    walk.text(L"UN", h.fUserName);
    walk.text(L"S", h.fServer);
    walk.text(L"V", h.fVersionID);
    walk.text(L"DC", h.fContextID);
    walk.text(L"AL", h.fAssetLocation);
    walk.flag(L"PFV", h.fPlaceForVersions, true);
    walk.flag(L"EDN", h.fExcludeMarkedNotes);
    walk.text(L"NL", h.fNotesLayer, L"Notes");
    walk.text(L"NC", h.fNotesColor);
    walk.choice(L"PV", h.fPageView, kPageViewTexts, kDefaultPageView);
    walk.flag(L"PVSC", h.fPageViewScroll, true);
    walk.flag(L"SAD", h.fShowAdornments);
    walk.flag(L"TF", h.fTableFit, true);
    walk.text(L"TKF", h.fTaskFilter);
    walk.flag(L"STFCP", h.fTasksOfCurrentVersion);
    walk.flag(L"ASVU", h.fAutoLayerVersionUpdate);
    walk.flag(L"ASBDB", h.fAutoSaveBeforeServerSave);
    walk.flag(L"ARA", h.fRelinkAssetsOnOpen);
    walk.integer(L"SA", h.fStructureAttributes, 1);
    // A missing ST keeps the member's value, so false has to be written out. Otherwise reading the
    // text into a holder that has true would leave it true.
    walk.flag(L"ST", h.fStructureShowTables, true, kKeptWhenMissing | kFalseWritten);
    walk.flag(L"SI", h.fStructureShowAssets, true, kKeptWhenMissing | kFalseWritten);
    walk.flag(L"ISCS", h.fImageSearchCaseSensitive);
    walk.flag(L"ISFT", h.fImageSearchFreeText);
    walk.flag(L"ISSD", h.fImageSearchShowDetails);
    walk.flag(L"SHTM", h.fShowHighlight, true);
    walk.text(L"HTC", h.fHighlightColor, L"Cyan");
    walk.integer(L"TMM", h.fTableMismatchAnswer, 1, kKeptWhenMissing);
    walk.flag(kServerAssetPathKey, h.fUseServerAssetPath, true, kKeptWhenMissing | kFalseWritten);
    walk.integer(L"MDCC", h.fDragCopyMode);
    walk.flag(L"SIDAN", h.fShowIDsAfterNames, false, kKeptWhenMissing);
    walk.integer(L"STO", h.fSoapReceiveTimeout, dtpTOVAAppDataHolder::kDefaultTimeout, kDefaultWhenMissing);
    walk.integer(L"CTO", h.fConnectTimeout, dtpTOVAAppDataHolder::kDefaultTimeout, kDefaultWhenMissing);
}

}  // namespace

dtpTOVAAppDataHolder::dtpTOVAAppDataHolder()
{
    initDefaults();
}

dtpTOVAAppDataHolder::dtpTOVAAppDataHolder(const std::wstring& text)
{
    // The defaults must come first, because the keys that are kept when missing leave the member
    // as they find it.
    initDefaults();
    fromString(text);
}

void dtpTOVAAppDataHolder::initDefaults()
{
    dtpXMLFieldDefaults defaults;
    appFields(*this, defaults);
}

// storeWorkspaceAppData stores nothing when this returns true, so a member left out here would not
// be saved when it alone changed.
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
    dtpXMLFieldWriter writer(e);
    appFields(*this, writer);
    return e;
}

void dtpTOVAAppDataHolder::fromXML(const dtpXMLElement& e)
{
    // Saved before the walk overwrites the member. In a server session USE_LOCAL is turned down
    // and this value put back; on a new holder that is USE_SERVER_DEFAULT, also when SD is missing
    // and reads as 0.
    const int32_t presentationSource = fPresentationSource;
    dtpXMLFieldReader reader(e);
    appFields(*this, reader);
    if (fPresentationSource == USE_LOCAL && isServerSession()) {
        logMessage(DTP_POS, kLogInfo,
                   "InDesign Server preference SD=\"0\" (Presentation Source = USE_LOCAL) ignored."
                   "                    "
                   "Valid values when running under InDesign Server are \"1\" (USE_SERVER_DEFAULT) or \"2\" "
                   "(USE_SERVER_RULES)");
        fPresentationSource = presentationSource;
    }
    // Runs after the walk because it needs AL. Without UDAP an empty asset location gives true and
    // a filled one false, whatever the member held before.
    if (!e.hasAttribute(kServerAssetPathKey))
        fUseServerAssetPath = fAssetLocation.empty();
}

std::wstring dtpTOVAAppDataHolder::toString() const
{
    return toXML().toString(dtpXMLElement::kEmptyElement);
}

// Not a merge with the current settings: a text without MG sets the gap to 0, not to the 3.0 that
// initDefaults gives.
void dtpTOVAAppDataHolder::fromString(const std::wstring& text)
{
    dtpXMLElement element;
    element.parseStartTag(text);
    fromXML(element);
}

// Looks the key up in the freshly written element, so a key that the writer leaves out gives false
// and `value` stays untouched.
bool dtpTOVAAppDataHolder::getPreference(const std::wstring& key, std::wstring& value) const
{
    dtpXMLElement element = toXML();
    if (!element.hasAttribute(key))
        return false;
    element.getAttribute(key, value);
    return true;
}

// A text without NL leaves the member empty, so the default from the walk is not enough and is
// applied again on access.
std::wstring dtpTOVAAppDataHolder::getNotesLayer() const
{
    return fNotesLayer.empty() ? std::wstring(L"Notes") : fNotesLayer;
}

// Zero and negative values, which a text can carry, count as not set: both STO="0" and STO="-5"
// give kDefaultTimeout.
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
    // Compares the folders in force, not the members: going from an empty setting to the default
    // folder's own path changes nothing and sends no notice.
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
    // Runs during static initialisation and leaves a link that is already installed in place. The
    // link object is static because its address stays in use after this returns.
    if (!dtpAppSettingsLink::installed())
        dtpAppSettingsLink::install(&link);
    return true;
}();

// Without a host the workspace is a record in memory.
dtpTOVAAppDataHolder& memoryWorkspace()
{
    // Allocated once and not deleted, so references to it stay valid even while other statics are
    // being destroyed at exit.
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
    // The copy has to be taken before the assignment, and the notice sent after it, so that
    // listeners who ask for the process folder get the new one.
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
        // A record that still equals the defaults counts as not loaded. Once the recorded text has
        // changed it, later calls reuse it; if the text is empty or holds just the defaults, the
        // log is asked again on the next call.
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
        // Worked out from the holder at hand, since AppDataSettingsLink::processFolder would call
        // this function again.
        std::wstring folder = getProcessFolder(*holder);
        appendPathComponent(folder, L"comms");
        log.recordPreferences(holder->toString(), folder);
    }
    return *holder;
}

void setTOVAAppDataHolder(const dtpTOVAAppDataHolder& holder)
{
    // A failed store is only logged; the caller is not told. During playback a successful one does
    // not show in getTOVAAppDataHolder, which then answers from the recording.
    if (!dtpAppDataStore::current().storeWorkspaceAppData(holder))
        logSoftwareAssert(DTP_POS, "workspace");
}
