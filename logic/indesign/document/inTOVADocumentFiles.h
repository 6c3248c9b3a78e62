// The host binding's local files of server documents for the model.
#pragma once

#include "logic/model/dtpDocumentFiles.h"

// Has no data members, so the single instance that install() registers can serve calls for
// different documents. Each document or asset arrives as an argument, and the write methods hand
// back the string that the global function returned, unchanged, for the caller to interpret.
class inTOVADocumentFiles : public dtpDocumentFiles {
public:
    std::wstring writeUniqueTempFile(const dtpAssetDetail& asset, const std::wstring& text) override;
    std::wstring writeTempDocumentCopy(const dtpAssetDetail& asset, const std::wstring& suffix) override;
    std::wstring writeAssetToDocumentFolder(const dtpAssetDetail& asset) override;
    std::wstring writeAssetToDataFolder(const dtpAssetDetail& asset) override;
    std::wstring getFilePathString(const std::wstring& name) override;
    bool writeBytesToFile(const std::wstring& path, const std::vector<std::uint8_t>& bytes) override;
    bool isWorkingFile(const std::wstring& path) override;
    void flushScheduledCommands() override;
    void deleteWorkingFiles() override;
    bool documentFileExists(const std::wstring& name, bool* isOpen) override;

    // The process's instance, installed.
    static void install();
};
