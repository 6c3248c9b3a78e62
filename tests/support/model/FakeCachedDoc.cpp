/*
 * Replaces the host behind cached documents: opening a file parses its text into the data of a
 * fake document. While a FakeCachedDocHost lives, createFake() is the installed creator, and the
 * helpers it makes reach the host through gHost. The host owns the documents and helpers merely
 * point at them, so the open flag of a document is shared by a helper and its clones. The host
 * must outlive its helpers. fMutex guards the list of documents.
 */
#include "tests/support/model/FakeCachedDoc.h"

#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/data/dtpAssetDetail.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace fakes {

namespace {

// The creator is a plain function without state, so it finds the active host here; null means that
// helpers cannot be made.
FakeCachedDocHost* gHost = nullptr;

class FakeCachedDocHelper : public dtpCachedDocHelper {
public:
    explicit FakeCachedDocHelper(FakeCachedDocHost& host) : fHost(host) { ++fHost.fHelpers; }
    ~FakeCachedDocHelper() override { --fHost.fHelpers; }

    // A failed open changes neither the host nor the helper. Each success adds a new document,
    // even for a path opened before.
    bool open(const std::wstring& path) override {
        if (fHost.fFailOpen)
            return false;
        std::ifstream in(dtpTOVAStringUtils::toUTF8(path), std::ios::binary);
        if (!in)
            return false;
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        auto document = std::make_unique<FakeHostDocument>();
        document->fPath = path;
        document->fModel = std::make_unique<FakeDocumentModel>(dtpTOVAStringUtils::toUTF8(path));
        document->fModel->fDocData.fromString(dtpTOVAStringUtils::fromUTF8(text));
        // Reading and parsing are done by now, so the lock is held just to register the document.
        std::lock_guard<std::mutex> lock(fHost.fMutex);
        // Taken before the move below empties the pointer; the document itself does not move.
        fDocument = document.get();
        fHost.fDocuments.push_back(std::move(document));
        ++fHost.fOpens;
        return true;
    }
    // A second close, or one after closeByUser(), does nothing: it is not counted and deletes no
    // file.
    void close(bool deleteFile) override {
        if (!isOpen())
            return;
        fDocument->fOpen = false;
        ++fHost.fCloses;
        if (deleteFile && std::remove(dtpTOVAStringUtils::toUTF8(fDocument->fPath).c_str()) == 0)
            fHost.fDeleted.push_back(fDocument->fPath);
    }
    std::unique_ptr<dtpDocumentHelper> getDocumentHelper() override {
        if (!isOpen())
            return nullptr;
        return std::make_unique<FakeDocumentHelper>(*fDocument->fModel);
    }
    // The returned helper works on the same model, so changes made through it show in this
    // document too.
    std::unique_ptr<dtpDocumentHelper> openCopy() override {
        return isOpen() ? std::make_unique<FakeDocumentHelper>(*fDocument->fModel) : nullptr;
    }
    dtpAssetDetail getBasicData() override {
        dtpAssetDetail detail;
        if (!isOpen())
            return detail;
        const std::wstring& path = fDocument->fPath;
        // Without a slash rfind() gives npos, and npos + 1 wraps to 0, so the whole path is the
        // name. "/cache/a.indd" gives "a.indd".
        detail.fName = path.substr(path.rfind(L'/') + 1);
        detail.fRefObject = fDocument->fModel->fDocData.fObject;
        detail.fRefObjectVersion = fDocument->fModel->fDocData.fVersion;
        return detail;
    }
    bool isOpen() override { return fDocument && fDocument->fOpen; }
    // Shares the document, so closing through either helper closes it for both.
    std::unique_ptr<dtpCachedDocHelper> clone() override {
        auto copy = std::make_unique<FakeCachedDocHelper>(fHost);
        copy->fDocument = fDocument;
        return copy;
    }
    std::wstring getFilePath(const std::wstring& folder, const std::wstring& fileName) override {
        // Only a plain name is accepted, so the result stays directly in the folder; other input
        // gives an empty path.
        if (fileName.empty() || fileName.find(L'/') != std::wstring::npos || fileName == L"..")
            return {};
        // "/tmp" and "/tmp/" both give "/tmp/a" for "a"; an empty folder gives just "a".
        return folder + (folder.empty() || folder.back() == L'/' ? L"" : L"/") + fileName;
    }
    void ensureSaved(const std::wstring&) override {}

private:
    FakeCachedDocHost& fHost;
    FakeHostDocument* fDocument = nullptr;
};

std::unique_ptr<dtpCachedDocHelper> createFake() {
    return gHost ? std::make_unique<FakeCachedDocHelper>(*gHost) : nullptr;
}

}  // namespace

FakeCachedDocHost::FakeCachedDocHost() : fPrevious(dtpCachedDocHelper::install(&createFake)) { gHost = this; }

// The earlier creator is back before gHost is cleared, so createFake() is not left installed
// without a host.
FakeCachedDocHost::~FakeCachedDocHost() {
    dtpCachedDocHelper::install(fPrevious);
    gHost = nullptr;
}

// Closed documents stay in the list, so the path alone is not enough to match.
FakeHostDocument* FakeCachedDocHost::find(const std::wstring& path) {
    std::lock_guard<std::mutex> lock(fMutex);
    for (auto& document : fDocuments)
        if (document->fPath == path && document->fOpen)
            return document.get();
    return nullptr;
}

// find() takes fMutex, which is not recursive, so it must not be held here. fCloses is left alone,
// which keeps the user's closes apart from the model's.
void FakeCachedDocHost::closeByUser(const std::wstring& path) {
    if (FakeHostDocument* document = find(path))
        document->fOpen = false;
}

std::size_t FakeCachedDocHost::openDocuments() {
    std::lock_guard<std::mutex> lock(fMutex);
    std::size_t count = 0;
    for (auto& document : fDocuments)
        count += document->fOpen;
    return count;
}

std::string docDataText(const std::wstring& objectID, const std::wstring& objectType, const std::wstring& version) {
    dtpTOVADocDataHolder data;
    data.fObject = dtpTOVAObjectRef(objectID, objectType);
    data.fVersion = version;
    return dtpTOVAStringUtils::toUTF8(data.toString());
}

}  // namespace fakes
