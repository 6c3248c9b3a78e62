/*
 * Prepares a drag from the rows selected in the tree around the drag source. The data exchange
 * handler for the flavour is emptied, the selected nodes are sorted and passed to the caller's
 * fill function, and the filled handler is made the drag's source before one item promises the
 * flavour. A failing step ends the sequence, so no item is promised for a drag that could not be
 * filled.
 */
#include "ui/indesign/trees/inTOVAUIDragSupport.h"

#include "host/ui/DragDrop.h"
#include "host/ui/TreeView.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"

#include <algorithm>

using namespace host;

namespace inTOVAUIDragSupport {

// Both successful returns pass a queried reference to the caller, which addDragContent puts into
// an InterfacePtr. The widget parent is checked first, so a source without one gets null even if
// it carries a controller itself.
ITreeViewController* queryTreeController(const IPMUnknown* source)
{
    InterfacePtr<IWidgetParent> parent(source, kWidgetParentIID);
    if (!parent) {
        logSoftwareAssert(__FILE__, __LINE__, "queryTreeController", "widgetParent");
        return nullptr;
    }
    // The source may sit on the tree view itself.
    if (auto* own = static_cast<ITreeViewController*>(source->QueryInterface(kTreeViewControllerIID)))
        return own;
    return static_cast<ITreeViewController*>(parent->QueryParentFor(kTreeViewControllerIID));
}

void triggerPanelUpdate(const IPMUnknown* source)
{
    InterfacePtr<IControlView> view(source, kControlViewIID);
    if (!view) {
        logSoftwareAssert(__FILE__, __LINE__, "triggerPanelUpdate", "controlView");
        return;
    }
    IControlViewIPanelControlDataAdaptor adaptor(view.get());
    IPanelControlData* panel = adaptor.getPanelControlData();
    if (!panel) {
        logSoftwareAssert(__FILE__, __LINE__, "triggerPanelUpdate", "pcdAdaptor.getPanelControlData()");
        return;
    }
    if (IControlView* widget = panel->FindWidget(view->GetWidgetID()))
        widget->Invalidate();
}

bool promise(IDragDropController* controller, uint32_t flavor)
{
    // Failures here are logged as DoAddDragContent, the label addDragContent uses too.
    IPMDataObject* item = controller->AddDragItem(1);
    if (!item) {
        logSoftwareAssert(__FILE__, __LINE__, "DoAddDragContent", "pmDataObject");
        return false;
    }
    item->PromiseFlavor(flavor, 0);
    return true;
}

bool addDragContent(const IPMUnknown* source, IDragDropController* dragController, uint32_t flavor, const Fill& fill)
{
    triggerPanelUpdate(source);
    InterfacePtr<IDataExchangeHandler> handler(dragController->QueryHandler(flavor));
    if (!handler) {
        logSoftwareAssert(__FILE__, __LINE__, "DoAddDragContent", "handler");
        return false;
    }
    // Data of an earlier drag must go first, or it would mix with the new content.
    if (!handler->IsEmpty())
        handler->Clear();
    InterfacePtr<ITreeViewController> tree(queryTreeController(source));
    if (!tree) {
        logSoftwareAssert(__FILE__, __LINE__, "DoAddDragContent", "treeController");
        return false;
    }
    NodeIDList nodes;
    tree->GetSelectedItems(nodes);
    // An empty selection is not a failure: the handler stays cleared and is not made the source,
    // yet the flavour is still promised.
    if (!nodes.empty()) {
        std::sort(nodes.begin(), nodes.end(), inTOVAUIIntNodeIDLess());
        // The source handler is set only after a successful fill, so the drag never points to a
        // half-filled one.
        if (!fill(*handler, *tree, nodes))
            return false;
        dragController->SetSourceHandler(handler.get());
    }
    return promise(dragController, flavor);
}

}  // namespace inTOVAUIDragSupport
