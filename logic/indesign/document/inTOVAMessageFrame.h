// The message frame that lists a run's errors in the document it worked on.
#pragma once

#include "host/Object.h"
#include "host/Types.h"

// Writes each distinct collected error message once, oldest first, into a
// new text frame over the first page's margins.
bool createMessageFrame(const host::UIDRef& document);
