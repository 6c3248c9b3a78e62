// The host document held by one entry of the document cache.
#pragma once

#include "logic/core/dtpBaseClass.h"

#include <memory>
#include <string>

class dtpAssetDetail;
class dtpDocumentHelper;
class dtpTOVAObjectRef;

class dtpCachedDocHelper : public dtpBaseClass {
public:
    ~dtpCachedDocHelper() override;

    // True when the host opened the file and the helper refers to it.
    virtual bool open(const std::wstring& path) = 0;
    // Unless the host shows the document in a window; then deletes the file when asked.
    virtual void close(bool deleteFile) = 0;
    virtual std::unique_ptr<dtpDocumentHelper> getDocumentHelper() = 0;
    // A helper on an opened copy, or none.
    virtual std::unique_ptr<dtpDocumentHelper> openCopy() = 0;
    // The document's name, object and version.
    virtual dtpAssetDetail getBasicData() = 0;
    // Whether the document's object (as getBasicData gives it) is this one;
    // a helper may answer without making the whole record.
    virtual bool holdsObject(const dtpTOVAObjectRef& object);
    virtual bool isOpen() = 0;
    // A new helper on the same document that remembers no file.
    virtual std::unique_ptr<dtpCachedDocHelper> clone() = 0;
    virtual std::wstring getFilePath(const std::wstring& folder, const std::wstring& fileName) = 0;
    // Saves the document under the path when the host's state asks for it.
    virtual void ensureSaved(const std::wstring& path) = 0;

    // The host binding installs how helpers are made (null: none) and gets
    // the creator before.
    using Creator = std::unique_ptr<dtpCachedDocHelper> (*)();
    static Creator install(Creator creator);
};

// A new helper on no document yet; none without an installed creator.
std::unique_ptr<dtpCachedDocHelper> createCachedDocHelper();
