// Applies a change of the selected frames' template data frame by frame:
// the screens read the first frame's data, change it and would otherwise
// store that one record on every selected frame, overwriting the others'
// attribute, frame ID and other fields with the first frame's.
#pragma once

#include "host/Types.h"

class dtpTOVAPageItemDataHolder;

namespace inTOVAUIFrameDataApply {

// Copies into `item` the fields in which `after` differs from `before`.
void mergeChanges(const dtpTOVAPageItemDataHolder& before, const dtpTOVAPageItemDataHolder& after,
                  dtpTOVAPageItemDataHolder& item);
// Every template target of the active selection keeps its data and takes
// the fields changed from `before` to `after`, all in one undoable step.
host::ErrorCode applyChanges(const dtpTOVAPageItemDataHolder& before, const dtpTOVAPageItemDataHolder& after);

}  // namespace inTOVAUIFrameDataApply
