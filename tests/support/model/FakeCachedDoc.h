// A fake host for the document cache: "opening" a file reads the document
// data (TOVADOCDATA text) that the file holds into a fake document, so that a
// server asset's content sets the document's object and version. It counts
// opens and closes, and a close asked to delete the file deletes it.
#pragma once

#include "logic/model/dtpCachedDocHelper.h"
#include "tests/support/model/FakeModel.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace fakes {

struct FakeHostDocument {
    std::wstring fPath;
    std::unique_ptr<FakeDocumentModel> fModel;
    bool fOpen = true;
};

// Installed while it lives.
class FakeCachedDocHost {
public:
    FakeCachedDocHost();
    ~FakeCachedDocHost();
    FakeCachedDocHost(const FakeCachedDocHost&) = delete;
    FakeCachedDocHost& operator=(const FakeCachedDocHost&) = delete;

    // The open document of the path, or null.
    FakeHostDocument* find(const std::wstring& path);
    // As when the user closes it in the host.
    void closeByUser(const std::wstring& path);
    std::size_t openDocuments();

    std::mutex fMutex;
    std::vector<std::unique_ptr<FakeHostDocument>> fDocuments;  // never removed: helpers may point at them
    std::atomic<int> fOpens{0};
    std::atomic<int> fCloses{0};
    std::atomic<int> fHelpers{0};  // alive
    std::vector<std::wstring> fDeleted;
    bool fFailOpen = false;

private:
    dtpCachedDocHelper::Creator fPrevious;
};

// A TOVADOCDATA text with that object and version (none when empty).
std::string docDataText(const std::wstring& objectID, const std::wstring& objectType, const std::wstring& version);

}  // namespace fakes
