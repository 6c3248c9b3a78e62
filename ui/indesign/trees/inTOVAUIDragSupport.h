// What the trees' drag sources share: the tree view controller above the
// source, the redraw of the source's widget and the drag item that promises
// the flavour.
#pragma once

#include "host/ui/TreeView.h"

#include <cstdint>
#include <functional>

namespace host {
class IDataExchangeHandler;
class IDragDropController;
class IPMUnknown;
class ITreeViewController;
}  // namespace host

namespace inTOVAUIDragSupport {
// The first tree view controller among the source's widget parents; a
// reference the caller releases, null (logged) when there is none.
host::ITreeViewController* queryTreeController(const host::IPMUnknown* source);
// Redraws the source's widget in its panel; nothing relies on it.
void triggerPanelUpdate(const host::IPMUnknown* source);
// One drag item promising the flavour; false (logged) when the drag gives none.
bool promise(host::IDragDropController* controller, uint32_t flavor);
// Fills the drag: the flavour's handler is cleared; with nodes selected in
// the tree above the source, `fill` gets them sorted (parents first) and
// the handler becomes the source handler when it succeeds; then one item
// promises the flavour. False (logged) when something is missing or the
// fill fails.
using Fill = std::function<bool(host::IDataExchangeHandler& handler, host::ITreeViewController& tree,
                                const host::NodeIDList& nodes)>;
bool addDragContent(const host::IPMUnknown* source, host::IDragDropController* controller, uint32_t flavor,
                    const Fill& fill);
}  // namespace inTOVAUIDragSupport
