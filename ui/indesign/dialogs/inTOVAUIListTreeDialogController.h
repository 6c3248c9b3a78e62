// The controller of a dialog that shows a flat list of rows in a tree view
// through the dialog list tree: the tree finds it above itself and asks it
// for the row view, the row count and each row's contents.
#pragma once

#include "host/ui/Dialogs.h"

#include <cstddef>
#include <cstdint>

namespace host {
class NodeID;
}

class inTOVAUIListTreeDialogController : public host::CDialogController {
public:
    explicit inTOVAUIListTreeDialogController(host::Boss* boss) : CDialogController(boss) {}
    // The plug-in's view resource of a row: also the root's tree type and
    // every row's widget type.
    virtual int32_t getRowWidgetRsrcID() const = 0;
    virtual size_t getNumRows() const = 0;
    virtual bool applyNodeIDToWidget(const host::NodeID& node, host::IControlView* rowWidget, int32_t message) = 0;
};
