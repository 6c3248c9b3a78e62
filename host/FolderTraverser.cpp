/*
 * Takes a snapshot of one folder when constructed, keeping the entries asked for, and hands it out
 * one by one, so later changes on disk go unseen.
 */
#include "host/FolderTraverser.h"

namespace host {

MFolderTraverser::MFolderTraverser(const IDFile& folder, int listFiles, int /*descend*/, int listFolders,
                                   int /*sorted*/) {
    fValid = FileUtils::IsDirectory(folder);
    if (!fValid) return;
    // ListFolder answers the names in order already.
    for (const std::string& name : FileUtils::ListFolder(folder)) {
        IDFile entry = FileUtils::AppendPath(folder, name);
        const bool isFolder = FileUtils::IsDirectory(entry);
        if ((isFolder && listFolders) || (!isFolder && listFiles)) fEntries.push_back(std::move(entry));
    }
}

// A null `entry` still moves on by one, so a caller can skip; past the end nothing is written.
bool MFolderTraverser::Next(IDFile* entry) {
    if (fNext >= fEntries.size()) return false;
    if (entry) *entry = fEntries[fNext];
    ++fNext;
    return true;
}

void newFolderTraverser(std::unique_ptr<MFolderTraverser>& slot, const IDFile& folder) {
    slot = std::make_unique<MFolderTraverser>(folder, 1, 0, 1, 1);
}

}  // namespace host
