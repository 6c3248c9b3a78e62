// Page item identities to and from host references: the model keeps the
// database only as an opaque key, so these are the one way between them.
#pragma once

#include "logic/data/dtpPageItemIDData.h"

namespace host {
struct UIDRef;
}  // namespace host

// Unset for the null reference.
dtpPageItemIDData toPageItemID(const host::UIDRef& ref);
// The identity's reference, or the null reference when unset.
host::UIDRef toUIDRef(const dtpPageItemIDData& item);
// Set, with a database and a valid UID whose object is still there.
bool pageItemExists(const dtpPageItemIDData& item);
