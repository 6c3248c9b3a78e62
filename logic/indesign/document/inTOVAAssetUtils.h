// Server documents and assets as local files: unique names in the working
// folder, the document folder, and writers that skip a file already equal
// to the asset (same modification time and size).
//
// Names and IDs from the server become path parts only when each is one
// plain entry name; otherwise nothing is written and the answer is empty.
#pragma once

#include <cstdint>
#include <string>

class dtpAssetDetail;
class dtpContextID;
class dtpWorkspaceID;

namespace host {
class IDFile;
}  // namespace host

// Each answers the file's path, also when nothing had to be written.
std::wstring writeAssetFileIfChanged(const host::IDFile& file, const dtpAssetDetail& asset);
// In "tmp": the asset's name with makeUniqueNameSuffix(nameText) before its
// extension; a name without "." gives the suffix and ".indd".
std::wstring writeUniqueTempFile(const dtpAssetDetail& asset, const std::wstring& nameText);
// In "tmp": the asset's name with "[suffix]" before its extension, or
// "[suffix].indd".
std::wstring writeTempDocumentCopy(const dtpAssetDetail& asset, const std::wstring& suffix);
// In the application data's template folder ("TP").
std::wstring writeAssetToDataFolder(const dtpAssetDetail& asset);
std::wstring writeAssetToDocumentFolder(const dtpAssetDetail& asset);

namespace inTOVAAssetUtils {
// The local file of an asset: below the asset base folder when it has a
// relative path (nothing written), else written to
// "tmp/[LowRes/]<context>/<workspace>/" with the asset object's ID in the name.
std::wstring getAssetDetailIncID(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                 const dtpAssetDetail& asset, bool lowResolution);
}  // namespace inTOVAAssetUtils

// "[<name made valid>]-<counter in base 62>"; the process-wide counter then
// counts on.
std::wstring makeUniqueNameSuffix(const std::wstring& name);
// Tests start the counter where they need it.
void setUniqueNameCounter(std::uint64_t value);

// Appends the folder (made when missing); false, and the path unchanged, for
// a component that is not one plain name.
bool appendFolderToPath(const std::wstring& component, host::IDFile& path);

// Ends in "/": "tmp" in a server session, else the host's document folder.
std::wstring getDocumentFolder();
// Empty for a name that is not one plain file name.
host::IDFile fileInDocumentFolder(const std::wstring& name);
// With isOpen: whether the host has a document from that file open.
bool documentFileExists(const std::wstring& name, bool* isOpen = nullptr);
std::wstring getFilePathString(const std::wstring& name);
