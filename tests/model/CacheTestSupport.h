// The document cache over a fake server and fake host documents, with the
// host binding's file writers in a temporary process folder.
#pragma once

#include "host/Session.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/data/dtpAssetDetail.h"
#include "logic/indesign/document/inTOVADocumentFiles.h"
#include "logic/model/dtpCachedDoc.h"
#include "logic/model/dtpCachedDocHelper.h"
#include "logic/place/dtpMount.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "tests/log/LogTestSupport.h"
#include "tests/support/model/FakeCachedDoc.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// A server of documents by object ID. It answers a document that the client
// holds in its current version without content, as the real server may.
class CacheServer : public dtpObjectRetrievalInterface {
public:
    struct Document {
        std::wstring fName;
        std::wstring fVersion;
        std::string fContent;  // empty: the document data of the object and version
    };
    // What the cache sent with one document request; fHeld shows which copies it claimed to have.
    struct Call {
        dtpTOVAObjectRef fObject;
        std::vector<dtpAssetDetail> fHeld;
    };

    CacheServer() : fPrevious(install(this)) {}
    ~CacheServer() override { install(fPrevious); }

    // Builds the answer for one document; an unknown ID gives a default asset. If the client holds
    // v1 and v1 is served, the content stays empty; if v2 is served, the content is filled in.
    dtpAssetDetail asset(const dtpTOVAObjectRef& object, const std::vector<dtpAssetDetail>& held) {
        dtpAssetDetail asset;
        const auto found = fDocuments.find(object.fObjectID);
        if (found == fDocuments.end())
            return asset;
        const Document& document = found->second;
        asset.fName = document.fName;
        asset.fRefObject = object;
        asset.fRefObjectVersion = document.fVersion;
        // Object and version must both match one held entry. fIgnoresHeld switches the comparison
        // off, so the content is sent in any case.
        const bool current = !fIgnoresHeld && std::any_of(held.begin(), held.end(), [&](const dtpAssetDetail& detail) {
            return detail.fRefObject == object && detail.fRefObjectVersion == document.fVersion;
        });
        if (!current) {
            const std::string text = document.fContent.empty()
                                         ? fakes::docDataText(object.fObjectID, object.fObjectType, document.fVersion)
                                         : document.fContent;
            asset.fContent.assign(text.begin(), text.end());
        }
        return asset;
    }

    dtpObjectDetail getSingleObjectDetailWithAssets(const dtpObjectDetailRequest& request,
                                                    const std::vector<dtpAssetDetail>& held,
                                                    bool defaultTemplate) override {
        // The cache may ask from several threads, and calls() takes the same mutex. It is not
        // recursive, so calls() must not be used while this lock is held.
        std::lock_guard<std::mutex> lock(fMutex);
        // Recorded before the check for an unknown object, so such requests count in calls() too.
        fCalls.push_back({request.fObject, held});
        dtpObjectDetail detail;
        detail.fObjectRef = request.fObject;
        detail.fWorkspaceID = request.fWorkspaceID;
        if (fDocuments.count(request.fObject.fObjectID) == 0) {
            detail.fStatus = L"unknown object";
            return detail;
        }
        const dtpAssetDetail document = asset(request.fObject, held);
        // A default template goes into its own field. Otherwise the same asset is repeated
        // fAssetsPerAnswer times, which lets a test produce answers with no asset or with two.
        if (defaultTemplate)
            detail.fDefaultTemplate = document;
        else
            detail.fAssets.assign(fAssetsPerAnswer, document);
        return detail;
    }
    std::vector<std::vector<dtpObjectDetail>> getPathsToObject(const dtpObjectDetailRequest&) override {
        return fPaths;
    }
    std::vector<dtpObjectDetail> getObjectDetails(const std::vector<dtpObjectDetailRequest>& requests) override {
        std::vector<dtpObjectDetail> details;
        for (const dtpObjectDetailRequest& request : requests) {
            // Each request gets an answer in its own position, and all of them carry the same
            // fActualPage.
            details.emplace_back().fObjectRef = request.fObject;
            details.back().fPagePlan.fActualPage = fActualPage;
        }
        return details;
    }
    bool getMountSettings(const dtpMount::Request&, const std::vector<dtpAssetDetail>& held, bool,
                          dtpMount::Response& response) override {
        // Mount requests have their own counter and do not show in calls().
        ++fMountCalls;
        // Whatever the caller had put into the response is dropped here.
        response = dtpMount::Response();
        response.fStatus = L"OK";
        // The infos follow the order of fMountDocuments. An object that is not in fDocuments still
        // gets an info, with an empty asset.
        for (const dtpTOVAObjectRef& object : fMountDocuments) {
            dtpMount::Info info;
            info.fMountObject = asset(object, held);
            response.fMountInfos.push_back(info);
        }
        return true;
    }

    int calls() {
        std::lock_guard<std::mutex> lock(fMutex);
        return static_cast<int>(fCalls.size());
    }

    std::mutex fMutex;
    std::map<std::wstring, Document> fDocuments;
    std::vector<Call> fCalls;
    std::size_t fAssetsPerAnswer = 1;
    std::vector<std::vector<dtpObjectDetail>> fPaths;
    std::vector<dtpTOVAObjectRef> fMountDocuments;
    dtpTOVAObjectRef fActualPage;
    int fMountCalls = 0;
    bool fIgnoresHeld = false;  // sends every document whole, held or not

private:
    dtpObjectRetrievalInterface* fPrevious;
};

// Starts every test with an empty suppression name, a roomy cache and fresh folders. Tests change
// the cache size or the suppression in the middle of a run to provoke eviction or reuse.
class CacheTest : public LogTest {
protected:
    void SetUp() override {
        LogTest::SetUp();
        std::string rules;
        for (const char* category : {"dtpCachedDoc", "dumpDocInfo", "CachedDocument"})
            rules += std::string("\t<dtpLogRule category=\"") + category + "\" level=\"debug\" target=\"main\" />\n";
        startWith("skipHeader=\"1\"", rules);
        // Far above the few documents a test opens, so nothing is evicted until a test lowers it.
        fPlatform.fWorkspace.fCacheSize = 100;
        fPlatform.fWorkspace.fPresentationSource = 0;
        fPlatform.fWorkspace.fTemplatePath = dtpTOVAStringUtils::fromUTF8(fRoot + "/templates");
        std::filesystem::create_directories(fRoot + "/templates");
        host::SessionOptions options;
        options.documentFolder = fRoot + "/docs";
        options.homeFolder = fHome;
        std::filesystem::create_directories(options.documentFolder);
        host::Session::Start(options);
        // Suppression is static state of the cache and could remain from an earlier test.
        dtpCachedDoc::removeSuppress();
    }
    // The cache shuts down while the session and the fakes still exist, because closing its
    // documents needs the host. The members of the fixture are destroyed only after TearDown.
    void TearDown() override {
        dtpCachedDoc::removeSuppress();
        dtpCachedDoc::shutdown();
        host::Session::Stop();
        LogTest::TearDown();
    }

    static dtpTOVAObjectRef document(const std::wstring& id) { return createAssetObjectRef(id, 1); }
    // Replaces an earlier entry of the same ID, which is how a test publishes a new version. The
    // content is left empty, so asset() generates data that match the object and the version.
    void serve(const std::wstring& id, const std::wstring& version, const std::wstring& name = L"") {
        server.fDocuments[id] = {name.empty() ? id + L".indd" : name, version, ""};
    }
    std::unique_ptr<dtpCachedDoc> open(const std::wstring& id, std::int32_t mode = 0) {
        return dtpCachedDoc::open(dtpContextID(L"ctx"), document(id), mode);
    }
    // Gives -100 for a helper that is not among the entries, which stays distinct from the -1 that
    // one release too many leaves.
    static std::int32_t count(dtpCachedDocHelper* helper) {
        for (const dtpCachedDoc::EntryInfo& entry : dtpCachedDoc::entries())
            if (entry.fHelper == helper)
                return entry.fRefCount;
        return -100;
    }
    int logged(const std::string& text) const {
        int found = 0;
        for (const std::string& line : lines(outLog()))
            found += line.find(text) != std::string::npos;
        return found;
    }
    std::string tmp() const { return processFolder() + "tmp"; }
    // Looks at regular files directly in the folder, without its subfolders; a missing folder
    // counts as 0.
    std::size_t filesIn(const std::string& folder) const {
        std::size_t files = 0;
        if (std::filesystem::exists(folder))
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                files += entry.is_regular_file();
        return files;
    }

    // filesInstalled is built from files, so it has to be declared after it and is destroyed
    // before it.
    CacheServer server;
    fakes::FakeCachedDocHost host;
    inTOVADocumentFiles files;
    dtpScopedDocumentFiles filesInstalled{files};
};
