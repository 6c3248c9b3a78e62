// Opening documents from files, as the document helpers and the document
// cache do.
#pragma once

#include "host/Object.h"

namespace host {
class IDFile;
}  // namespace host

// Opens the file through the open-document command without a window; the
// null reference unless exactly one document came of it. A copy is an
// untitled document with the file's content. A failed command is shown with
// the host's code and text.
host::UIDRef openDocumentFile(const host::IDFile& file, bool asCopy);
