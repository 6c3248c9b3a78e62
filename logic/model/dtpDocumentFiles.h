// The host's local files of server documents, as the document cache and the
// opening of server documents need them. Names from the server become paths
// only as one plain entry name inside their folder: the host binding's
// writers refuse any other name and answer an empty path. Without an
// installed implementation nothing is written and every path is empty.
#pragma once

#include "logic/core/dtpInstallable.h"

#include <cstdint>
#include <string>
#include <vector>

class dtpAssetDetail;

class dtpDocumentFiles : public dtpInstallable<dtpDocumentFiles> {
public:
    virtual ~dtpDocumentFiles() = default;

    // In the working folder "tmp": the asset's name with "[text]-<n>" before
    // its extension.
    virtual std::wstring writeUniqueTempFile(const dtpAssetDetail& /*asset*/, const std::wstring& /*text*/) {
        return {};
    }
    // In "tmp": the asset's name with "[suffix]" before its extension.
    virtual std::wstring writeTempDocumentCopy(const dtpAssetDetail& /*asset*/, const std::wstring& /*suffix*/) {
        return {};
    }
    // The asset's own name in the document folder; an equal file is kept.
    virtual std::wstring writeAssetToDocumentFolder(const dtpAssetDetail& /*asset*/) { return {}; }
    // The asset's own name in the template folder.
    virtual std::wstring writeAssetToDataFolder(const dtpAssetDetail& /*asset*/) { return {}; }
    // The name in the document folder.
    virtual std::wstring getFilePathString(const std::wstring& /*name*/) { return {}; }
    virtual bool writeBytesToFile(const std::wstring& /*path*/, const std::vector<std::uint8_t>& /*bytes*/) {
        return false;
    }
    // Whether the path names a file inside the working folder "tmp".
    virtual bool isWorkingFile(const std::wstring& /*path*/) { return false; }
    virtual void flushScheduledCommands() {}
    virtual void deleteWorkingFiles() {}
    // Whether the name is a file in the document folder; isOpen (may be
    // null) tells whether the host has that file open as a document.
    virtual bool documentFileExists(const std::wstring& /*name*/, bool* isOpen) {
        if (isOpen)
            *isOpen = false;
        return false;
    }

    // The installed implementation, else the neutral one.
    static dtpDocumentFiles& instance() {
        static dtpDocumentFiles neutral;
        dtpDocumentFiles* files = installed();
        return files ? *files : neutral;
    }
};

using dtpScopedDocumentFiles = dtpScopedInstall<dtpDocumentFiles>;
