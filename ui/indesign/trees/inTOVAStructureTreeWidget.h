// The wrapper through which panels and dialogs talk to a structure tree
// view: its selection as model paths, and revealing an object by walking
// down the object hierarchy from the top, loading each level on the way.
#pragma once

#include "ui/indesign/widgets/inTOVAWidget.h"

#include <vector>

class dtpObjectDetail;
class dtpTOVAObjectRef;

class inTOVAStructureTreeWidget : public inTOVATreeViewWidget {
public:
    explicit inTOVAStructureTreeWidget(host::WidgetID widgetID) : inTOVATreeViewWidget(widgetID) {}

    // The selected nodes' paths the structure model still holds, in the
    // tree's order; a foreign node empties the answer.
    std::vector<dtpIntPath> getSelectedNodes() const;
    // Reveals and selects the last object of a chain that runs from the top
    // of the hierarchy down to it. An object not found at its level is
    // reported to the user with the last object's ID; the levels opened so
    // far stay open.
    void showObject(const std::vector<dtpTOVAObjectRef>& chain);
    // The same for object records, top level first.
    void showNodes(const std::vector<dtpObjectDetail>& path);
};
