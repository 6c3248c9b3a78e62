// Listing the entries of one folder, as the platform's folder traverser
// does: files and sub-folders of that folder alone, in name order.
#pragma once

#include "host/Files.h"

#include <memory>
#include <string>
#include <vector>

namespace host {

class MFolderTraverser {
public:
    // The settings say what is listed: files, descent into sub-folders (not
    // offered: must be 0), sub-folders, and name order.
    MFolderTraverser(const IDFile& folder, int listFiles, int descend, int listFolders, int sorted);
    // The next entry; false at the end (at once for a missing folder).
    bool Next(IDFile* entry);
    bool IsValid() const { return fValid; }

private:
    std::vector<IDFile> fEntries;
    std::size_t fNext = 0;
    bool fValid = false;
};

// Replaces the traverser in `slot` (the old one is released) by one over
// `folder`, listing its files and sub-folders one level deep.
void newFolderTraverser(std::unique_ptr<MFolderTraverser>& slot, const IDFile& folder);

}  // namespace host
