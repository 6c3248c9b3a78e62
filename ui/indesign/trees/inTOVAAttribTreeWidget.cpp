/*
 * Links an attribute tree widget to the attribute tree controller and answers questions about its
 * selection in full-tree paths. While active it holds one reference to the placement record found
 * on its control view. activate registers the view adaptor with the controller and deactivate
 * unregisters it, so that the controller can empty and rebuild the tree through it. The selection
 * queries all go through realSelection, which turns the shown paths into full ones with the filter
 * that getFilter builds.
 */
#include "ui/indesign/trees/inTOVAAttribTreeWidget.h"

#include "host/ui/TreeView.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "logic/indesign/data/IinTOVAPlaceData.h"
#include "ui/indesign/trees/IinTOVAUIAttribTreeData.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/models/dtpAttrTreeController.h"
#include "ui/models/dtpAttrTreeFilter.h"

using namespace host;

void inTOVAAttribTreeWidget::ViewAdaptor::emptyTree()
{
    fWidget->emptyTree();
}

void inTOVAAttribTreeWidget::ViewAdaptor::changeRoot()
{
    fWidget->changeRoot(true);
}

inTOVAAttribTreeWidget::inTOVAAttribTreeWidget(WidgetID widgetID) : inTOVATreeViewWidget(widgetID) {}

inTOVAAttribTreeWidget::~inTOVAAttribTreeWidget()
{
    delete fViewAdaptor;
    if (fPlaceData)
        fPlaceData->Release();
}

void inTOVAAttribTreeWidget::activate(const inTOVAPanelControlDataAdaptor& adaptor)
{
    inTOVATreeViewWidget::activate(adaptor);
    if (isActive()) {
        auto* found = static_cast<IinTOVAPlaceData*>(getControlView()->QueryInterface(IinTOVAPlaceData::kDefaultIID));
        // The old record is released after the new one is fetched, so a second activate without a
        // deactivate keeps exactly one reference, even when both are the same object.
        if (fPlaceData)
            fPlaceData->Release();
        fPlaceData = found;
        if (!found)
            logSoftwareAssert(__FILE__, __LINE__, "activate", "spd");
    }
    if (fViewAdaptor)
        dtpAttrTreeController::instance().registerView(fViewAdaptor);
}

void inTOVAAttribTreeWidget::deactivate()
{
    inTOVATreeViewWidget::deactivate();
    if (fPlaceData)
        fPlaceData->Release();
    // Cleared so that neither a later activate nor the destructor releases the same reference
    // twice.
    fPlaceData = nullptr;
    if (fViewAdaptor)
        dtpAttrTreeController::instance().unregisterView(fViewAdaptor);
}

void inTOVAAttribTreeWidget::setViewAdaptor(ViewAdaptor* adaptor)
{
    fViewAdaptor = adaptor;
}

void inTOVAAttribTreeWidget::ensureViewAdaptor()
{
    // Its base registers it with the controller.
    if (!fViewAdaptor)
        fViewAdaptor = new ViewAdaptor(this);
}

dtpAttrTreeFilter inTOVAAttribTreeWidget::getFilter() const
{
    bool tableGroups = false;
    InterfacePtr<IinTOVAUIAttribTreeData> data(getControlView(), IinTOVAUIAttribTreeData::kDefaultIID);
    if (data)
        tableGroups = data->isTableAttributeGroupShown();
    else
        logSoftwareAssert(__FILE__, __LINE__, "getFilter", "treeData");
    dtpAttrTreeFilter filter;
    filter.initOptions(tableGroups, false);
    return filter;
}

bool inTOVAAttribTreeWidget::realSelection(std::vector<dtpIntPath>& paths, bool keepUnheld) const
{
    std::vector<NodeID> nodes;
    inTOVATreeViewWidget::getSelectedNodes(nodes);
    const dtpAttrTreeFilter filter = getFilter();
    const dtpAttrTreeModel& model = dtpAttrTreeModel::instance();
    for (const NodeID& node : nodes) {
        const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(node);
        if (!own) {
            logSoftwareAssert(__FILE__, __LINE__, "getSelectedNodes", "nodeID");
            paths.clear();
            return false;
        }
        dtpIntPath real = filter.getRealKey(own->getPath());
        // The two yes/no queries pass true, so a selected path that the model does not hold still
        // counts there; getSelectedNodes passes false and drops it.
        if (keepUnheld || model.holds(real))
            paths.push_back(std::move(real));
    }
    return true;
}

std::vector<dtpIntPath> inTOVAAttribTreeWidget::getSelectedNodes() const
{
    std::vector<dtpIntPath> paths;
    // The result can be ignored: on a foreign node the list has been cleared, so the caller gets
    // an empty one.
    realSelection(paths, false);
    return paths;
}

bool inTOVAAttribTreeWidget::isPriceNumberNeeded() const
{
    std::vector<dtpIntPath> paths;
    if (!realSelection(paths, true))
        return false;
    for (const dtpIntPath& path : paths)
        if (dtpAttrTreeController::instance().needsPriceNumber(path))
            return true;
    return false;
}

bool inTOVAAttribTreeWidget::isReferenceSourceAllowed() const
{
    std::vector<dtpIntPath> paths;
    // An empty selection would pass the loop below without a single test, so it is refused here.
    if (!realSelection(paths, true) || paths.empty())
        return false;
    for (const dtpIntPath& path : paths)
        if (!dtpAttrTreeController::instance().allowsReferenceSource(path))
            return false;
    return true;
}
