// The iterator options with which a text item walks its inline and anchored
// items, flags in their order: text, graphic, groups, tables, descend, host
// filter, anchored tables, masters, all inline, keep groups. Records with
// static lifetime: an iterator keeps a reference to its record.
#pragma once

#include "logic/tags/dtpPageItemIterator.h"

namespace dtpTextItemOptions {

inline const dtpPageItemIteratorOptions kGraphicFrames(0, 1, 0, 0, 0, 0, 1, 0, 0, 0);
inline const dtpPageItemIteratorOptions kGraphicAndTables(0, 1, 0, 1, 0, 0, 1, 0, 0, 0);
inline const dtpPageItemIteratorOptions kAnyGraphicAndTables(0, 1, 0, 1, 0, 0, 0, 0, 0, 0);
inline const dtpPageItemIteratorOptions kAllInlineGraphicAndTables(0, 1, 0, 1, 0, 0, 0, 0, 1, 0);
inline const dtpPageItemIteratorOptions kTables(0, 0, 0, 1, 0, 0, 0, 0, 0, 0);
inline const dtpPageItemIteratorOptions kEveryKind(1, 1, 1, 1, 1, 1, 1, 0, 0, 0);
inline const dtpPageItemIteratorOptions kUsageItems(1, 1, 1, 1, 1, 0, 1, 0, 0, 0);

}  // namespace dtpTextItemOptions
