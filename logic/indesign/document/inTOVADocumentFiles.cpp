/*
 * Answers the model's requests for local document files by passing them on to global functions of
 * the same names. Two methods add a check of their own: writing bytes refuses an empty path, and
 * the working file test compares paths. The class keeps no state, and install() registers its one
 * instance with dtpDocumentFiles.
 */
#include "logic/indesign/document/inTOVADocumentFiles.h"

#include "logic/core/dtpDataFolders.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/indesign/document/inTOVAAssetUtils.h"
#include "logic/indesign/adapter/inTOVAFileUtils.h"
#include "logic/indesign/adapter/indtpTOVAUtils.h"

#include <filesystem>

std::wstring inTOVADocumentFiles::writeUniqueTempFile(const dtpAssetDetail& asset, const std::wstring& text) {
    // The leading :: selects the global function; without it the name would find this method again
    // and recurse without end.
    return ::writeUniqueTempFile(asset, text);
}

std::wstring inTOVADocumentFiles::writeTempDocumentCopy(const dtpAssetDetail& asset, const std::wstring& suffix) {
    return ::writeTempDocumentCopy(asset, suffix);
}

std::wstring inTOVADocumentFiles::writeAssetToDocumentFolder(const dtpAssetDetail& asset) {
    return ::writeAssetToDocumentFolder(asset);
}

std::wstring inTOVADocumentFiles::writeAssetToDataFolder(const dtpAssetDetail& asset) {
    return ::writeAssetToDataFolder(asset);
}

std::wstring inTOVADocumentFiles::getFilePathString(const std::wstring& name) { return ::getFilePathString(name); }

bool inTOVADocumentFiles::writeBytesToFile(const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
    return !path.empty() && ::writeBytesToFile(path, bytes, false);
}

// Compares the paths as text, so the file need not exist. With the folder "/a/tmp/", the path
// "/a/tmp/x/../b" becomes "/a/tmp/b" and is accepted, while "/a/tmp/x/b" is refused because its
// parent is "/a/tmp/x".
bool inTOVADocumentFiles::isWorkingFile(const std::wstring& path) {
    namespace fs = std::filesystem;
    // Trailing slashes must go, since parent_path() yields none and the comparison would fail.
    std::wstring folder = dtpDataFolders::getFolder(dtpDataFolders::kTmp);
    while (!folder.empty() && folder.back() == L'/') folder.pop_back();
    if (path.empty() || folder.empty()) return false;
    const fs::path file = fs::path(dtpTOVAStringUtils::toUTF8(path)).lexically_normal();
    // Directly inside "tmp": the cache writes no deeper.
    return file.has_filename() &&
           file.parent_path() == fs::path(dtpTOVAStringUtils::toUTF8(folder)).lexically_normal();
}

void inTOVADocumentFiles::flushScheduledCommands() { ::flushScheduledCommands(); }

void inTOVADocumentFiles::deleteWorkingFiles() { ::deleteWorkingFiles(); }

bool inTOVADocumentFiles::documentFileExists(const std::wstring& name, bool* isOpen) {
    return ::documentFileExists(name, isOpen);
}

void inTOVADocumentFiles::install() {
    // A static local outlives this call, so the registered pointer stays valid.
    static inTOVADocumentFiles files;
    dtpDocumentFiles::install(&files);
}
