// Graphic frames anchored in text.
#pragma once

#include "host/Object.h"

#include <cstdint>

// A rectangular graphic frame of that size anchored inline at the index; the
// null reference on failure (the story is then as before).
host::UIDRef createInlineGraphicFrame(const host::UIDRef& textModel, std::int32_t index, double width, double height);
