// The drop of a server object onto a layout view, after the drag has been
// taken in: what the layout's flavour helper does with the place data.
#pragma once

#include "host/Types.h"

#include <string>

class dtpPlaceData;
namespace host {
class IDragDropTarget;
}

namespace inTOVAUIDrop {
// Completes the place data and places it; the host's success code also when
// the user abandons the drop.
host::ErrorCode drop(dtpPlaceData& placeData, host::IDragDropTarget* target, host::PMPoint mouse);
// Sets the versions to place for; false abandons the drop.
bool chooseDropVersions(dtpPlaceData& placeData);
// Places now, or schedules the UI place command for an export manager node.
host::ErrorCode place(dtpPlaceData& placeData);
// The layer new items of the front view go to; empty when unknown.
std::wstring getActiveLayerName();
}  // namespace inTOVAUIDrop
