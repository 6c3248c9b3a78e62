/*
 * Keeps one process-wide cache of opened documents, so that a document already held need not be
 * written and opened again. A request to the server lists the held versions; an answer without
 * content is served from the cache, one with content is written to a file, opened and put at the
 * front. Each helper handed out carries one counted reference, which a dtpCachedDoc gives back in
 * its destructor and other callers through release. Entries that leave the cache while referenced
 * wait in a detached list for their last release. One recursive mutex guards this state.
 */
#include "logic/model/dtpCachedDoc.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/data/dtpAssetDetail.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/model/dtpCachedDocHelper.h"
#include "logic/model/dtpDocumentFiles.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/place/dtpObjectRetrievalMount.h"
#include "logic/place/dtpMount.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpObjectDetailSelector.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/server/dtpPerformance.h"

#include <deque>
#include <mutex>

namespace {

constexpr const char* kCategory = "dtpCachedDoc";

// Also asks whether the log has started, which debugLogged leaves out.
bool debugEnabled(const char* category) {
    dtpLog& log = dtpLog::getInstance();
    return log.isStarted() && log.isLevelEnabled(kLogDebug, category);
}

// Whether a debug line of this file would be kept (also before the log
// starts): its texts are made only then.
bool debugLogged() { return dtpLog::getInstance().isLevelEnabled(kLogDebug, kCategory); }

std::wstring documentName(dtpCachedDocHelper& helper) {
    std::unique_ptr<dtpDocumentHelper> document = helper.getDocumentHelper();
    return document ? document->getDocumentName() : std::wstring();
}

// One opened document with its bookkeeping. The entry owns the helper; everybody else holds a
// plain pointer that stays good only as long as a reference is counted here.
struct CachedDocument {
    CachedDocument(std::unique_ptr<dtpCachedDocHelper> helper, bool deleteOnClose, std::int32_t mode,
                   const std::wstring& name, std::uint64_t serial)
        : fHelper(std::move(helper)), fName(name), fDeleteOnClose(deleteOnClose), fMode(mode), fSerial(serial) {
        if (debugEnabled("CachedDocument"))
            logMessageInCategory(DTP_POS, kLogDebug, "CachedDocument", "Created for \"%ls\" mode: %d",
                                 fHelper ? documentName(*fHelper).c_str() : L"", fMode);
    }

    bool isOpen() const { return fHelper && fHelper->isOpen(); }
    // Closes the document when it is still open; the file goes only when the
    // cache wrote it.
    void close() {
        if (isOpen())
            fHelper->close(fDeleteOnClose);
    }
    // What a detached entry does at its last release.
    void finish() {
        if (fCloseAtRelease)
            close();
    }

    std::unique_ptr<dtpCachedDocHelper> fHelper;
    // References handed out and not yet given back. At 0 the entry stays in the cache for reuse
    // until it is evicted, replaced or flushed.
    std::int32_t fRefCount = 0;
    // The suppress name in force when the entry was added or last found by its asset, not the
    // document's name; getCachedDocHelper searches by it.
    std::wstring fName;
    bool fDeleteOnClose;
    // Part of the entry's identity: the same object opened in two modes has two entries.
    std::int32_t fMode;
    // Keeps the entry from eviction by size only; a flush, a newer copy or a closed document still
    // removes it.
    bool fPinned = false;
    // Names this entry for good. A helper's address could be used again after its destruction, a
    // serial is not.
    std::uint64_t fSerial;
    // Read only at the last release of a detached entry, and set when it is detached.
    bool fCloseAtRelease = false;
    // The bytes the entry's file was written from, when the cache wrote it
    // from a server answer: the same bytes again need no second file.
    std::vector<std::uint8_t> fSource;
};

using Entry = std::unique_ptr<CachedDocument>;

// The mutex is recursive because the public calls nest: open holds it while getCachedDocHelper,
// tidyCache and the lookups run, and several of those lock again.
struct CacheState {
    std::recursive_mutex fMutex;
    std::deque<Entry> fCache;  // the front is the most recently used
    // Entries out of the lookups that still had references when they left;
    // each is closed and destroyed at its last release.
    std::vector<Entry> fDetached;
    // Taken from the settings anew at each tidyCache, so a changed setting works without a
    // restart.
    std::int64_t fCacheSize = 0;
    std::wstring fSuppressName;
    // Starts at 1, which leaves 0 for a dtpCachedDoc without an entry.
    std::uint64_t fNextSerial = 1;
};

CacheState& cache() {
    static CacheState state;
    return state;
}

using Lock = std::lock_guard<std::recursive_mutex>;

// Takes the entry out of the lookups: destroyed now when nobody holds it,
// else kept until its last release. Closes first when asked.
void dropEntry(std::size_t index, bool close) {
    CacheState& state = cache();
    // The entry is moved out before the erase. If nobody holds it, it is destroyed when this
    // function returns, after the close below.
    Entry entry = std::move(state.fCache[index]);
    state.fCache.erase(state.fCache.begin() + static_cast<std::ptrdiff_t>(index));
    if (entry->fRefCount > 0) {
        logMessageInCategory(DTP_POS, kLogDebug, kCategory, "Document gone away but was still in use");
        // The close is put off as well, since a holder may still be working with the open
        // document.
        entry->fCloseAtRelease = close;
        state.fDetached.push_back(std::move(entry));
        return;
    }
    if (close)
        entry->close();
}

void countReference(CachedDocument& entry) { ++entry.fRefCount; }

// Only the owning pointer moves, not the entry, so references and helpers taken before the call
// remain valid. Indices do not.
void moveToFront(std::size_t index) {
    CacheState& state = cache();
    if (index == 0)
        return;
    Entry entry = std::move(state.fCache[index]);
    state.fCache.erase(state.fCache.begin() + static_cast<std::ptrdiff_t>(index));
    state.fCache.push_front(std::move(entry));
}

bool hasVersion(const dtpAssetDetail& detail) { return !detail.fRefObjectVersion.empty(); }

// The held documents offered to the server: those with a version, of the mode
// (any mode when negative).
std::vector<dtpAssetDetail> heldDocuments(std::int32_t mode) {
    // Reads the cache without locking, so the caller must hold the mutex.
    std::vector<dtpAssetDetail> held;
    held.reserve(cache().fCache.size());
    for (const Entry& entry : cache().fCache) {
        if (!entry->fHelper || (mode >= 0 && entry->fMode != mode))
            continue;
        dtpAssetDetail detail = entry->fHelper->getBasicData();
        if (!hasVersion(detail))
            continue;
        if (debugLogged())
            logMessageInCategory(DTP_POS, kLogDebug, kCategory, "dtpCached cache contains %s\n",
                                 dtpTOVAStringUtils::toUTF8(detail.toString()).c_str());
        held.push_back(std::move(detail));
    }
    return held;
}

// With sameBytes, the entry that a newer copy would replace counts only when
// the cache wrote it from exactly the asset's content and it is still open: a
// server that sends a document again although the client holds it gives
// nothing new to write and open.
dtpCachedDocHelper* findByAsset(const dtpAssetDetail& asset, std::int32_t mode, bool sameBytes = false) {
    Lock lock(cache().fMutex);
    dtpCachedDoc::tidyCache();
    CacheState& state = cache();
    for (std::size_t i = 0; i < state.fCache.size(); ++i) {
        CachedDocument& entry = *state.fCache[i];
        if (entry.fMode != mode || !entry.fHelper || !entry.fHelper->holdsObject(asset.fRefObject))
            continue;
        // Ends the search instead of going on: this first match is the entry that
        // removeCachedDocument would drop for the new copy.
        if (sameBytes && (entry.fSource.empty() || entry.fSource != asset.fContent || !entry.isOpen()))
            return nullptr;
        countReference(entry);
        // Tags the entry with the current suppress name, so that later opens under that name find
        // it in getCachedDocHelper. Outside a suppress period this clears the tag.
        entry.fName = state.fSuppressName;
        dtpCachedDocHelper* helper = entry.fHelper.get();
        moveToFront(i);
        return helper;
    }
    return nullptr;
}

// Compares the file name from the helper's basic data, not the entry's fName. Like findByAsset it
// counts a reference for the caller and makes the entry the most recently used.
dtpCachedDocHelper* findByName(const std::wstring& name) {
    Lock lock(cache().fMutex);
    dtpCachedDoc::tidyCache();
    CacheState& state = cache();
    for (std::size_t i = 0; i < state.fCache.size(); ++i) {
        CachedDocument& entry = *state.fCache[i];
        if (!entry.fHelper || entry.fHelper->getBasicData().fName != name)
            continue;
        countReference(entry);
        dtpCachedDocHelper* helper = entry.fHelper.get();
        moveToFront(i);
        return helper;
    }
    return nullptr;
}

// A newer copy of the server document is coming: the older one goes.
void removeCachedDocument(const dtpAssetDetail& asset, std::int32_t mode) {
    Lock lock(cache().fMutex);
    CacheState& state = cache();
    for (std::size_t i = 0; i < state.fCache.size(); ++i) {
        CachedDocument& entry = *state.fCache[i];
        if (entry.fMode == mode && entry.fHelper && entry.fHelper->holdsObject(asset.fRefObject)) {
            // An entry still in use is only detached here, and its document closes at the last
            // release. The indices shift with the removal, so the loop ends at once.
            dropEntry(i, true);
            return;
        }
    }
}

// The file goes with the document only when the cache wrote it into its
// working folder; a document folder file or a local template stays.
dtpCachedDocHelper* addCachedDocument(std::int32_t mode, const std::wstring& path, bool ensureSaved,
                                      bool deleteOnClose, const std::vector<std::uint8_t>* source = nullptr) {
    Lock lock(cache().fMutex);
    dtpCachedDoc::tidyCache();
    // An empty path is how a writer or getFilePath reports a refused name.
    if (path.empty())
        return nullptr;
    std::unique_ptr<dtpCachedDocHelper> helper = createCachedDocHelper();
    if (!helper || !helper->open(path))
        return nullptr;
    if (ensureSaved)
        helper->ensureSaved(path);
    // Decided once, when the entry is made; each later close uses this answer instead of the
    // caller's wish.
    const bool deleteFile = deleteOnClose && dtpDocumentFiles::instance().isWorkingFile(path);
    if (deleteOnClose && !deleteFile)
        logMessageInCategory(DTP_POS, kLogInfo, kCategory, "%ls is not a working file: it stays when closed\n",
                             path.c_str());
    CacheState& state = cache();
    auto entry = std::make_unique<CachedDocument>(std::move(helper), deleteFile, mode, state.fSuppressName,
                                                  state.fNextSerial++);
    // This first reference belongs to the caller, who gets the helper below.
    entry->fRefCount = 1;
    if (source)
        entry->fSource = *source;
    dtpCachedDocHelper* result = entry->fHelper.get();
    // The push comes after tidyCache, so the cache may hold one entry more than its size until the
    // next tidy.
    state.fCache.push_front(std::move(entry));
    return result;
}

// Writes a fetched document by the mode; empty when the mode writes nothing
// or a writer refused the name.
std::wstring writeDocument(const dtpAssetDetail& asset, const std::wstring& text, std::int32_t mode) {
    dtpDocumentFiles& files = dtpDocumentFiles::instance();
    switch (mode) {
    case 0:
        return files.writeUniqueTempFile(asset, text);
    case 1:
        return files.writeAssetToDocumentFolder(asset);
    case 2:
        return files.writeTempDocumentCopy(asset, text);
    default:
        // The empty path makes addCachedDocument return null, so an unknown mode ends as a failed
        // open.
        return {};
    }
}

// Mode 1 keeps the document folder's file: the user owns it.
bool deletesOnClose(std::int32_t mode) { return mode != 1; }

// Writes the object, its parent and its version into the document's own data, and saves the
// document only when the object or version differs from what it already carries.
void updateDocData(dtpCachedDocHelper& helper, const dtpAssetDetail& asset, const dtpContextID& context,
                   const dtpWorkspaceID& workspace) {
    std::unique_ptr<dtpDocumentHelper> document = helper.getDocumentHelper();
    if (!document)
        return;
    dtpTOVADocDataHolder data = document->getTOVADocData();
    bool changed = false;
    if (data.fObject != asset.fRefObject) {
        data.fObject = asset.fRefObject;
        const dtpObjectDetailRequest request(workspace, context, asset.fRefObject, dtpContextID(), L"", L"");
        const auto paths = dtpObjectRetrievalInterface::instance().getPathsToObject(request);
        // The parent is the element before the last: index 1 in a path of three. A path of one
        // element has no parent to take.
        if (!paths.empty() && paths.front().size() >= 2)
            data.fParentObject = paths.front()[paths.front().size() - 2].fObjectRef;
        changed = true;
    }
    if (data.fVersion != asset.fRefObjectVersion) {
        data.fVersion = asset.fRefObjectVersion;
        changed = true;
    }
    if (changed) {
        document->setTOVADocData(data);
        document->saveDocument();
    }
}

// The stages of open after the lookup: fetch with the held documents listed,
// reuse on an answer without content, else write and open anew.
dtpCachedDocHelper* fetchDocument(dtpObjectDetailRequest& request, std::int32_t mode) {
    // Changes the caller's request, whose selector is part of what the server is asked.
    dtpObjectDetailSelector& selector = request.getSelector();
    selector.fAssetForm = 3;
    selector.fGetAllAsset = true;
    dtpDocumentFiles::instance().flushScheduledCommands();
    const dtpObjectDetail detail = dtpCachedDoc::getObjectDetailWithCache(request, mode);
    if (!dtpDBInterface::isStatusOK(detail) || detail.fAssets.size() != 1)
        return nullptr;
    const dtpAssetDetail& asset = detail.fAssets.front();
    const dtpTOVAObjectRef& object = request.fObject;
    // No content means that the server counts on a copy listed as held. The list named only
    // documents of this mode, so the lookup uses the same mode; finding none is an error, because
    // there is nothing to open.
    if (asset.fContent.empty()) {
        dtpCachedDocHelper* helper = findByAsset(asset, mode);
        if (helper) {
            if (debugLogged())
                logMessageInCategory(DTP_POS, kLogDebug, kCategory, "dtpCached doc %ls found cache\n",
                                     asset.toString().c_str());
        } else {
            alertError(DTP_POS, "Open downloaded document failed - No content or cache problem? %ls/%ls",
                       object.fObjectID.c_str(), object.fObjectType.c_str());
        }
        return helper;
    }
    // The older copy goes first; left in the cache, its outdated version would still be offered to
    // the server with the next request.
    removeCachedDocument(asset, mode);
    const std::wstring path = writeDocument(asset, detail.fObjectRef.fObjectID, mode);
    dtpCachedDocHelper* helper = addCachedDocument(mode, path, true, deletesOnClose(mode));
    if (!helper) {
        alertError(DTP_POS, "Open downloaded document failed - bad document? %ls/%ls", object.fObjectID.c_str(),
                   object.fObjectType.c_str());
        return nullptr;
    }
    if (debugLogged())
        logMessageInCategory(DTP_POS, kLogDebug, kCategory, "dtpCached doc %ls downloaded\n", asset.toString().c_str());
    updateDocData(*helper, asset, request.fContextID, request.fWorkspaceID);
    return helper;
}

// Hands the reference that the helper carries over to the new object; no further one is counted.
// Null stays null.
std::unique_ptr<dtpCachedDoc> wrap(dtpCachedDocHelper* helper) {
    return helper ? std::make_unique<dtpCachedDoc>(helper) : nullptr;
}

// The documents opened for mount infos: the last one's helper, or null. The
// ones it does not return give their references back.
dtpCachedDocHelper* openServerTemplate(const dtpPlaceData& placeData, std::int32_t source,
                                       dtpDocument& destination) {
    const dtpContextID& context = placeData.fVersion.fContextID;
    if (source == dtpTOVAAppDataHolder::USE_SERVER_RULES) {
        dtpMount::Request request;
        request.fObject = placeData.getCurrentPlaceItem().fObject;
        request.fVersion = placeData.fVersion;
        dtpDocumentHelper* helper = destination.getDocumentHelper();
        // Without a document helper the page is sent as -1.
        request.fPageNumber = helper ? helper->getPageNumberAtLocation(placeData.fPlaceX, placeData.fPlaceY) : -1;
        const dtpMount::Response response = dtpCachedDoc::getMountSettings(request);
        dtpCachedDocHelper* last = nullptr;
        bool any = false;
        for (const dtpMount::Info& info : response.fMountInfos) {
            // Infos that name an object of their own, or have mount option 3, are passed over.
            if (!info.fObject.isEmpty() || info.fMountOption == 3)
                continue;
            // Each open counts a reference, so the one before is given back here and just the last
            // template leaves this function with one.
            if (last)
                dtpCachedDoc::release(last);
            any = true;
            last = dtpCachedDoc::openFromAsset(info.fMountObject.fRefObject.fObjectID, info.fMountObject, 0);
            // Only an asset that came with content is stamped; one without content was found in
            // the cache.
            if (last && !info.fMountObject.fContent.empty())
                updateDocData(*last, info.fMountObject, context, dtpDBInterface::getDefaultWorkspaceID());
        }
        return any ? last : nullptr;
    }
    if (source == dtpTOVAAppDataHolder::USE_SERVER_DEFAULT) {
        dtpObjectDetailRequest request(placeData.fVersion, placeData.getCurrentPlaceItem().fObject);
        request.fWorkspaceID = dtpDBInterface::getDefaultWorkspaceID();
        request.getSelector().fGetDefaultTemplate = true;
        const dtpObjectDetail detail = dtpCachedDoc::getObjectDetailWithCache(request, 0);
        const dtpAssetDetail& asset = detail.fDefaultTemplate;
        // An empty object reference means that the server named no default template.
        if (!dtpDBInterface::isStatusOK(detail) || asset.fRefObject.isEmpty())
            return nullptr;
        dtpCachedDocHelper* helper = dtpCachedDoc::openFromAsset(asset.fRefObject.fObjectID, asset, 0);
        if (helper && !asset.fContent.empty())
            updateDocData(*helper, asset, context, detail.fWorkspaceID);
        return helper;
    }
    return nullptr;
}

// For a flush (false), unreferenced entries whose file is to be deleted are closed, and referenced
// ones move to the detached list. For a shutdown (true), no close is called and the detached
// entries are destroyed too, whatever their counts, so no helper handed out earlier may be used
// afterwards.
void emptyCache(bool destroyOnly) {
    Lock lock(cache().fMutex);
    CacheState& state = cache();
    if (!destroyOnly)
        for (const Entry& entry : state.fCache)
            if (entry->fDeleteOnClose && entry->fRefCount <= 0)
                entry->close();
    // Referenced entries keep their helpers until their last release.
    while (!state.fCache.empty()) {
        Entry entry = std::move(state.fCache.front());
        state.fCache.pop_front();
        if (entry->fRefCount > 0) {
            // Carries the flush's rule over to the last release: only a document whose file goes
            // is closed then.
            entry->fCloseAtRelease = !destroyOnly && entry->fDeleteOnClose;
            state.fDetached.push_back(std::move(entry));
        }
    }
    if (destroyOnly)
        state.fDetached.clear();
}

// Gives back one reference of each entry that matches, in the cache or
// detached; a detached entry is closed and destroyed at its last release.
template <class Match>
void releaseWhere(Match match) {
    Lock lock(cache().fMutex);
    CacheState& state = cache();
    for (const Entry& entry : state.fCache) {
        if (!match(*entry))
            continue;
        // Reported before the count drops below zero: one release more than there were references.
        if (entry->fRefCount <= 0)
            dtpCachedDoc::dumpDocInfo(L"release");
        // A cached entry at 0 stays for reuse; whether it goes is left to tidyCache below.
        --entry->fRefCount;
    }
    // Walks backwards, so that an erase does not move the entries still to be visited.
    for (std::size_t i = state.fDetached.size(); i-- > 0;) {
        CachedDocument& entry = *state.fDetached[i];
        if (!match(entry))
            continue;
        if (entry.fRefCount <= 0)
            dtpCachedDoc::dumpDocInfo(L"release");
        if (--entry.fRefCount <= 0) {
            // Closes before the erase destroys the entry; the reference to it is dead after that.
            entry.finish();
            state.fDetached.erase(state.fDetached.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    dtpCachedDoc::tidyCache();
}

}  // namespace

// Takes over the reference counted when the helper was handed out, and counts none itself. Two
// objects made from one counted helper would therefore give back one reference too many.
dtpCachedDoc::dtpCachedDoc(dtpCachedDocHelper* helper)
    : dtpDocument(helper ? helper->getDocumentHelper() : nullptr), fCachedDocHelper(helper), fEntry(0) {
    Lock lock(cache().fMutex);
    for (const Entry& entry : cache().fCache)
        if (entry->fHelper.get() == helper)
            fEntry = entry->fSerial;
    // The entry may already have been detached, for instance by a newer copy, so both lists are
    // searched.
    for (const Entry& entry : cache().fDetached)
        if (entry->fHelper.get() == helper)
            fEntry = entry->fSerial;
}

dtpCachedDoc::~dtpCachedDoc() {
    // The document helper goes first: it must not outlive the document that
    // the last release may close.
    dropDocumentHelper();
    if (!fCachedDocHelper)
        return;
    const std::uint64_t serial = fEntry;
    // Matches by serial, so that it reaches its own entry even after that was detached, and no
    // other one.
    releaseWhere([serial](const CachedDocument& entry) { return entry.fSerial == serial; });
}

std::unique_ptr<dtpCachedDoc> dtpCachedDoc::open(const dtpContextID& context, const dtpTOVAObjectRef& object,
                                                 std::int32_t mode) {
    // Under the lock: the timing records are one process-wide tree.
    Lock lock(cache().fMutex);
    dtpPerformance::Item timing(1, "open", object.fObjectID + L", " + object.fObjectType);
    dtpPerformance::addInfo(mode);
    dtpObjectDetailRequest request(dtpDBInterface::getDefaultWorkspaceID(), context, object, context, L"", L"");
    // Finds something only during a suppress period; otherwise the server is asked, even for a
    // document already held.
    dtpCachedDocHelper* helper = getCachedDocHelper(request, mode);
    if (!helper)
        helper = fetchDocument(request, mode);
    return wrap(helper);
}

// Returns a bare helper with one reference counted. The caller wraps it in a dtpCachedDoc or
// passes it to release, not both.
dtpCachedDocHelper* dtpCachedDoc::open(std::int32_t mode, const std::wstring& folder, const std::wstring& fileName,
                                       bool deleteOnClose) {
    Lock lock(cache().fMutex);
    tidyCache();
    if (dtpCachedDocHelper* found = findByName(fileName)) {
        logMessageInCategory(DTP_POS, kLogDebug, kCategory, "Document %ls already open. Returning doc from cache.",
                             fileName.c_str());
        return found;
    }
    std::unique_ptr<dtpCachedDocHelper> paths = createCachedDocHelper();
    // The helper refuses a name that is not one plain file name in the folder.
    const std::wstring path = paths ? paths->getFilePath(folder, fileName) : std::wstring();
    return addCachedDocument(mode, path, false, deleteOnClose);
}

// Tries the sources in order: a mount source of type 3 already in the place data, then the
// server's template unless the settings say local or the default is overridden, then the place
// data's own source by its type. A server source that yields nothing falls through to the last.
std::unique_ptr<dtpCachedDoc> dtpCachedDoc::openReferencedDocument(dtpPlaceData& placeData,
                                                                   dtpDocument& destination) {
    const dtpContextID& context = placeData.fVersion.fContextID;
    if (placeData.fMountType == 3 && !placeData.fMountSource.empty())
        return open(context, createAssetObjectRef(placeData.fMountSource, 1), 0);
    Lock lock(cache().fMutex);
    const dtpTOVAAppDataHolder& settings = getTOVAAppDataHolder();
    const std::int32_t source = settings.fPresentationSource;
    if (source != dtpTOVAAppDataHolder::USE_LOCAL && !placeData.fOverrideDefaultTemplate) {
        if (dtpCachedDocHelper* helper = openServerTemplate(placeData, source, destination)) {
            if (std::unique_ptr<dtpDocumentHelper> document = helper->getDocumentHelper()) {
                const dtpTOVADocDataHolder& data = document->getTOVADocData();
                // Notes the template found in the place data. With type 3 and a non-empty ID, a
                // later call with the same data takes the first branch and asks for no template
                // again.
                if (data.fTemplateType != dtpTOVADocDataHolder::kProductTemplate) {
                    placeData.fMountSource = data.fObject.fObjectID;
                    placeData.fMountType = 3;
                }
            }
            return wrap(helper);
        }
    }
    if (placeData.fMountSource.empty())
        return nullptr;
    dtpDocumentFiles::instance().flushScheduledCommands();
    switch (placeData.fMountType) {
    case 1:
        // A template from the local folder belongs to the user, so its file is not deleted on
        // close.
        return wrap(open(0, settings.fTemplatePath, placeData.fMountSource, false));
    case 2:
        return open(context, createAssetObjectRef(placeData.fMountSource, 1), 0);
    default:
        return nullptr;
    }
}

// Opens the actual page from the object's page plan, not the object itself; anything but a single
// detail with such a page gives null.
std::unique_ptr<dtpCachedDoc> dtpCachedDoc::openByID(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                     const dtpTOVAObjectRef& object) {
    dtpObjectDetailRequest request(workspace, context, object, dtpContextID(), L"", L"");
    request.fWorkspaceID = dtpDBInterface::getDefaultWorkspaceID();
    const std::vector<dtpObjectDetail> details = dtpObjectRetrievalInterface::instance().getObjectDetails({request});
    if (details.size() != 1 || details.front().fPagePlan.fActualPage.isEmpty())
        return nullptr;
    return open(context, details.front().fPagePlan.fActualPage, 0);
}

// Finds the publication one step above the version in its path, asks for that object's master
// document attribute and opens the single asset that comes back.
std::unique_ptr<dtpCachedDoc> dtpCachedDoc::openPublicationTemplateFromVersion(const dtpContextID& context,
                                                                               const dtpTOVAObjectRef& version) {
    const dtpWorkspaceID& workspace = dtpDBInterface::getDefaultWorkspaceID();
    dtpObjectRetrievalInterface& retrieval = dtpObjectRetrievalInterface::instance();
    const auto paths =
        retrieval.getPathsToObject(dtpObjectDetailRequest(workspace, context, version, dtpContextID(), L"", L""));
    dtpCachedDocHelper* helper = nullptr;
    if (!paths.empty() && paths.front().size() >= 2) {
        const dtpObjectDetail& publication = paths.front()[paths.front().size() - 2];
        dtpObjectDetailRequest request(workspace, context, publication.fObjectRef, dtpContextID(), L"", L"");
        dtpObjectDetailSelector& selector = request.getSelector();
        selector.fAssetForm = 3;
        selector.fAttribs.insert(dtpAttribID::publicationMasterDocumentAttribID());
        // Held from the request until the open, so that no other thread can evict a document after
        // it was listed to the server as held.
        Lock lock(cache().fMutex);
        const dtpObjectDetail detail = getObjectDetailWithCache(request, 0);
        if (dtpDBInterface::isStatusOK(detail) && detail.fAssets.size() == 1) {
            const dtpAssetDetail& asset = detail.fAssets.front();
            helper = openFromAsset(detail.fObjectRef.fObjectID, asset, 0);
            if (helper && !asset.fContent.empty())
                updateDocData(*helper, asset, context, workspace);
        }
    }
    // Reached with null from each failed step above, so this one alert covers them all.
    if (!helper)
        alertError(DTP_POS, "Open Publication Template from Version failed - bad document? %ls/%ls",
                   version.fObjectID.c_str(), version.fObjectType.c_str());
    return wrap(helper);
}

// Compares the object reference and leaves fRefObjectVersion aside, so an older held copy matches
// a newer asset of the same object. removeCachedDocument depends on that.
bool dtpCachedDocHelper::holdsObject(const dtpTOVAObjectRef& object) { return getBasicData().fRefObject == object; }

void dtpCachedDoc::getMountSettingsWithDocuments(const dtpMount::Request& request, const dtpContextID& context,
                                                 dtpMount::Response& response) {
    // Covers the request and the opens together, for a mount object without content must still be
    // in the cache when it is looked up.
    Lock lock(cache().fMutex);
    response = getMountSettings(request);
    if (!dtpDBInterface::isStatusOK(response))
        return;
    for (dtpMount::Info& info : response.fMountInfos) {
        const dtpAssetDetail& asset = info.fMountObject;
        dtpCachedDocHelper* helper = openFromAsset(asset.fRefObject.fObjectID, asset, 0);
        if (!helper)
            continue;
        if (!asset.fContent.empty())
            updateDocData(*helper, asset, context, dtpDBInterface::getDefaultWorkspaceID());
        // The shared pointer owns the reference: it is given back when the last copy of the info
        // is gone.
        info.fDocument = std::make_shared<dtpCachedDoc>(helper);
    }
}

dtpMount::Response dtpCachedDoc::getMountSettings(const dtpMount::Request& request) {
    // The process's retrieval service reads mount settings through the
    // place model's reader.
    static const bool readerInstalled = (installMountSettingsReader(), true);
    (void)readerInstalled;
    Lock lock(cache().fMutex);
    tidyCache();
    // Offers documents of any mode, unlike getObjectDetailWithCache, which lists only those of the
    // mode that the later lookup will use.
    const std::vector<dtpAssetDetail> held = heldDocuments(-1);
    dtpMount::Response response;
    dtpObjectRetrievalInterface::instance().getMountSettings(request, held, false, response);
    return response;
}

dtpObjectDetail dtpCachedDoc::getObjectDetailWithCache(const dtpObjectDetailRequest& request, std::int32_t mode) {
    Lock lock(cache().fMutex);
    tidyCache();
    const std::vector<dtpAssetDetail> held = heldDocuments(mode);
    // A request may have no selector; then no default template is asked for.
    const dtpObjectDetailSelector* selector = request.findSelector();
    return dtpObjectRetrievalInterface::instance().getSingleObjectDetailWithAssets(
        request, held, selector && selector->fGetDefaultTemplate);
}

// During a suppress period, reuses an open document that was tagged with the period's name,
// without asking the server whether a newer version exists. It must match in name, mode and
// object, and have a version.
dtpCachedDocHelper* dtpCachedDoc::getCachedDocHelper(const dtpObjectDetailRequest& request, std::int32_t mode) {
    Lock lock(cache().fMutex);
    CacheState& state = cache();
    if (state.fSuppressName.empty())
        return nullptr;
    // From the back, so that dropping an entry leaves the indices still to come unchanged.
    for (std::size_t i = state.fCache.size(); i-- > 0;) {
        CachedDocument& entry = *state.fCache[i];
        if (entry.fName != state.fSuppressName || entry.fMode != mode)
            continue;
        if (!entry.isOpen()) {
            // The document is already closed, so the entry goes without another close.
            dropEntry(i, false);
            continue;
        }
        const dtpAssetDetail detail = entry.fHelper->getBasicData();
        if (hasVersion(detail) && detail.fRefObject == request.fObject) {
            if (debugLogged())
                logMessageInCategory(DTP_POS, kLogDebug, kCategory, "getCachedDocHelper suppressing %ls\n",
                                     detail.toString().c_str());
            countReference(entry);
            return entry.fHelper.get();
        }
    }
    return nullptr;
}

// Without content the asset can only come from the cache. With content, an open entry written from
// the same bytes is reused; otherwise the older copy goes and the content is written and opened. A
// non-null result carries one reference.
dtpCachedDocHelper* dtpCachedDoc::openFromAsset(const std::wstring& text, const dtpAssetDetail& asset,
                                                std::int32_t mode) {
    Lock lock(cache().fMutex);
    tidyCache();
    if (asset.fContent.empty())
        return findByAsset(asset, mode);
    if (dtpCachedDocHelper* same = findByAsset(asset, mode, true))
        return same;
    removeCachedDocument(asset, mode);
    // The content is kept with the entry, so that the next call can compare the bytes.
    return addCachedDocument(mode, dtpDocumentFiles::instance().writeUniqueTempFile(asset, text), true, true,
                             &asset.fContent);
}

// For helpers that were not wrapped. Unless the caller holds another reference, the helper must
// not be used afterwards: the entry may be closed and destroyed within this call.
void dtpCachedDoc::release(dtpCachedDocHelper* helper) {
    if (!helper)
        return;
    releaseWhere([helper](const CachedDocument& entry) { return entry.fHelper.get() == helper; });
}

// First drops entries whose document was closed elsewhere, then evicts down to the configured
// size. It takes no lock itself, so the caller must hold the mutex. It runs ahead of the lookups
// and at the end of each release.
void dtpCachedDoc::tidyCache() {
    CacheState& state = cache();
    state.fCacheSize = getTOVAAppDataHolder().fCacheSize;
    for (std::size_t i = state.fCache.size(); i-- > 0;) {
        CachedDocument& entry = *state.fCache[i];
        if (entry.fRefCount < 0)
            dumpDocInfo(L"tidyCache");
        if (!entry.isOpen())
            dropEntry(i, false);
    }
    // A negative size turns eviction off: taken unsigned it is never reached.
    if (state.fCache.size() < static_cast<std::uint64_t>(state.fCacheSize))
        return;
    // With 7 entries and a size of 5 up to two go. Referenced and pinned ones are passed over, so
    // the cache can stay larger than its size.
    const std::int64_t excess = static_cast<std::int64_t>(state.fCache.size()) - state.fCacheSize;
    std::int64_t evicted = 0;
    // The back holds the least recently used entries, so they go first.
    for (std::size_t i = state.fCache.size(); i-- > 0 && evicted < excess;) {
        CachedDocument& entry = *state.fCache[i];
        if (entry.fRefCount > 0 || entry.fPinned)
            continue;
        dropEntry(i, true);
        ++evicted;
    }
}

// Starts a suppress period: entries added or found by asset from now on carry the name, and open
// reuses them without a request.
void dtpCachedDoc::setSuppress(const std::wstring& name) {
    {
        // The inner block ends the lock before the dump, which takes its own.
        Lock lock(cache().fMutex);
        cache().fSuppressName = name;
    }
    dumpDocInfo(L"setSuppress");
}

void dtpCachedDoc::removeSuppress() {
    {
        Lock lock(cache().fMutex);
        // Entries keep their tag; with an empty name getCachedDocHelper returns at once. A later
        // period of the same name would match them again.
        cache().fSuppressName.clear();
    }
    dumpDocInfo(L"removeSuppress");
}

void dtpCachedDoc::endSuppress() { removeSuppress(); }

// Searches the cache only: an entry that is already detached can no longer be pinned.
void dtpCachedDoc::pinInCache(const dtpCachedDoc& document) {
    Lock lock(cache().fMutex);
    for (const Entry& entry : cache().fCache) {
        if (entry->fHelper.get() == document.fCachedDocHelper) {
            entry->fPinned = true;
            return;
        }
    }
}

void dtpCachedDoc::flushCache() { emptyCache(false); }

void dtpCachedDoc::shutdown() {
    emptyCache(true);
    Lock lock(cache().fMutex);
    cache().fCacheSize = 0;
}

// Belongs before the first open, because documents that the cache writes later are working files
// too.
void dtpCachedDoc::startup() { dtpDocumentFiles::instance().deleteWorkingFiles(); }

void dtpCachedDoc::dumpDocInfo(const std::wstring& label) {
    if (!debugEnabled("dumpDocInfo"))
        return;
    Lock lock(cache().fMutex);
    const CacheState& state = cache();
    logMessageInCategory(DTP_POS, kLogDebug, "dumpDocInfo", "%ls Document Cache fCacheSize=%d fCache.size()=%d",
                         label.c_str(), static_cast<int>(state.fCacheSize), static_cast<int>(state.fCache.size()));
    for (const Entry& entry : state.fCache) {
        // Only an open document is asked for its name; a closed one is shown by the low 32 bits of
        // its helper's address.
        if (entry->isOpen())
            logMessageInCategory(DTP_POS, kLogDebug, "dumpDocInfo", "%ls Document Cache contains \"%ls\" refCount: %d",
                                 label.c_str(), documentName(*entry->fHelper).c_str(), entry->fRefCount);
        else
            logMessageInCategory(DTP_POS, kLogDebug, "dumpDocInfo",
                                 "%ls Document Cache contains gone item \"%x\" refCount: %d", label.c_str(),
                                 static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(entry->fHelper.get())),
                                 entry->fRefCount);
    }
}

// A snapshot that counts no references: its helper pointers are good only while their entries
// live.
std::vector<dtpCachedDoc::EntryInfo> dtpCachedDoc::entries() {
    Lock lock(cache().fMutex);
    std::vector<EntryInfo> result;
    for (const Entry& entry : cache().fCache)
        result.push_back({entry->fHelper.get(), entry->fRefCount, entry->fName, entry->fMode, entry->fPinned,
                          entry->fDeleteOnClose});
    return result;
}

// Counts the entries that left the cache and still wait for a last release.
std::size_t dtpCachedDoc::detachedEntries() {
    Lock lock(cache().fMutex);
    return cache().fDetached.size();
}

// Opens a copy of its own, through the cached helper when there is one, so the new document
// neither holds nor gives back a cache reference. A source without a document helper leaves it
// empty.
dtpDocument::dtpDocument(const dtpCachedDoc& source) {
    if (!source.getDocumentHelper())
        return;
    fDocumentHelper = source.getCachedDocHelper() ? source.getCachedDocHelper()->openCopy()
                                                  : source.getDocumentHelper()->openCopy();
}

// Lets the derived destructor end the helper early; as a base class member it would otherwise live
// until after the release there.
void dtpDocument::dropDocumentHelper() { fDocumentHelper.reset(); }
