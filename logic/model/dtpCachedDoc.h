// The process-wide cache of template documents: server documents fetched
// into local files and local template files, opened once in the host and
// handed out again while they stay current. A dtpCachedDoc is a document on
// one cache entry; it holds one reference on the entry and gives it back
// when it is destroyed.
//
// One recursive mutex guards the cache for the whole of every operation,
// server calls and host openings included. An entry that leaves the cache
// while it is referenced (its document closed, a newer copy fetched) is no
// longer found, and its helper lives until its last reference goes.
#pragma once

#include "logic/model/dtpDocument.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class dtpAssetDetail;
class dtpCachedDocHelper;
class dtpContextID;
class dtpObjectDetail;
class dtpObjectDetailRequest;
class dtpPlaceData;
class dtpTOVAObjectRef;
class dtpWorkspaceID;
namespace dtpMount {
class Request;
class Response;
}  // namespace dtpMount

class dtpCachedDoc : public dtpDocument {
public:
    // Takes over one reference counted on the helper's entry.
    explicit dtpCachedDoc(dtpCachedDocHelper* helper);
    ~dtpCachedDoc() override;
    dtpCachedDoc(const dtpCachedDoc&) = delete;
    dtpCachedDoc& operator=(const dtpCachedDoc&) = delete;

    dtpCachedDocHelper* getCachedDocHelper() const { return fCachedDocHelper; }

    // Modes: 0 a unique working file (every caller but one), 1 the asset's
    // own name in the document folder, 2 the working file named for the object.
    static std::unique_ptr<dtpCachedDoc> open(const dtpContextID& context, const dtpTOVAObjectRef& object,
                                              std::int32_t mode);
    // A local file; the helper carries one reference for the caller.
    static dtpCachedDocHelper* open(std::int32_t mode, const std::wstring& folder, const std::wstring& fileName,
                                    bool deleteOnClose);
    static std::unique_ptr<dtpCachedDoc> openReferencedDocument(dtpPlaceData& placeData, dtpDocument& destination);
    static std::unique_ptr<dtpCachedDoc> openByID(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                  const dtpTOVAObjectRef& object);
    static std::unique_ptr<dtpCachedDoc> openPublicationTemplateFromVersion(const dtpContextID& context,
                                                                            const dtpTOVAObjectRef& version);
    // Each info's document field receives its opened template.
    static void getMountSettingsWithDocuments(const dtpMount::Request& request, const dtpContextID& context,
                                              dtpMount::Response& response);
    static dtpMount::Response getMountSettings(const dtpMount::Request& request);
    static dtpObjectDetail getObjectDetailWithCache(const dtpObjectDetailRequest& request, std::int32_t mode);
    // Under suppression: the entry of the request's object, without asking
    // the server; null otherwise.
    static dtpCachedDocHelper* getCachedDocHelper(const dtpObjectDetailRequest& request, std::int32_t mode);
    static dtpCachedDocHelper* openFromAsset(const std::wstring& text, const dtpAssetDetail& asset,
                                             std::int32_t mode);
    // Gives back one reference of the entry that holds the helper.
    static void release(dtpCachedDocHelper* helper);
    // The caller holds the cache's lock.
    static void tidyCache();
    static void setSuppress(const std::wstring& name);
    static void removeSuppress();
    static void endSuppress();
    static void pinInCache(const dtpCachedDoc& document);
    // Closes the fetched server documents, deleting their files; local
    // templates stay open. Every entry is forgotten.
    static void flushCache();
    // Forgets every entry without closing a document.
    static void shutdown();
    static void startup();
    static void dumpDocInfo(const std::wstring& label);

    // What tests look at: the entries from the front, with their counts.
    struct EntryInfo {
        dtpCachedDocHelper* fHelper;
        std::int32_t fRefCount;
        std::wstring fName;
        std::int32_t fMode;
        bool fPinned;
        bool fDeleteOnClose;
    };
    static std::vector<EntryInfo> entries();
    // Entries left out of the lookups that still have references.
    static std::size_t detachedEntries();

private:
    dtpCachedDocHelper* fCachedDocHelper;
    std::uint64_t fEntry;  // the entry's serial: released by entry, never by address
};
