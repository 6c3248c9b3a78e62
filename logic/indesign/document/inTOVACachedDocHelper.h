// The host document of one document cache entry and the file it was opened
// from.
#pragma once

#include "host/Files.h"
#include "host/Object.h"
#include "logic/model/dtpCachedDocHelper.h"

#include <cstdint>

class inTOVACachedDocHelper : public dtpCachedDocHelper {
public:
    inTOVACachedDocHelper() = default;
    ~inTOVACachedDocHelper() override;

    bool open(const std::wstring& path) override;
    void close(bool deleteFile) override;
    std::unique_ptr<dtpDocumentHelper> getDocumentHelper() override;
    std::unique_ptr<dtpDocumentHelper> openCopy() override;
    dtpAssetDetail getBasicData() override;
    bool holdsObject(const dtpTOVAObjectRef& object) override;
    bool isOpen() override;
    std::unique_ptr<dtpCachedDocHelper> clone() override;
    std::wstring getFilePath(const std::wstring& folder, const std::wstring& fileName) override;
    void ensureSaved(const std::wstring& path) override;

    const host::UIDRef& getDocumentRef() const { return fDocument; }

private:
    // The document while the host has it open; the null reference after it
    // was closed (its database may be gone).
    host::UIDRef liveDocument() const;

    host::UIDRef fDocument;
    std::uint64_t fSerial = 0;  // tells our database from a later one at the same address
    host::IDFile fFile;
};

std::unique_ptr<dtpCachedDocHelper> createInTOVACachedDocHelper();
// Lets the document cache make host helpers.
void installInTOVACachedDocHelper();
