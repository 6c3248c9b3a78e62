// Small host utilities the whole logic plug-in shares: checked narrowing of
// sizes, flushing the host's scheduled commands, and the document data of a
// page item's document.
#pragma once

#include <cstddef>
#include <cstdint>

class dtpPageItem;
class dtpTOVADocDataHolder;

// The size as a signed 32-bit number; 0 and a logged error when it does not fit.
int32_t asInt32(uint64_t size);
int asInt(uint64_t size);
// The size as a signed 64-bit number; 0 and a logged error when it does not fit.
int64_t asLong(uint64_t size);

// Runs the host's scheduled commands now; a failure other than code 2 is
// reported to the user and cleared.
void flushScheduledCommands();

// The data of the document holding the page item; an empty process-wide
// record when there is no document or no data (never null).
const dtpTOVADocDataHolder& getTOVADocDataHolder(const dtpPageItem* item);
