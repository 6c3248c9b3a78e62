/*
 * Supplies the small steps that several dialogs and their tree rows share: translating keys,
 * building IDs and boss entries, and getting from a widget or node to what belongs to it. Lookups
 * start at whatever the caller holds, a row or an observer, and move through its host interfaces
 * to the dialog, the tree manager or the node's path. A failed lookup gives null, so callers must
 * test before use.
 */
#include "ui/indesign/dialogs/inTOVAUIUpdateDialogSupport.h"

#include "host/Strings.h"
#include "host/ui/TreeView.h"
#include "host/ui/Widgets.h"
#include "host/FactoryList.h"
#include "logic/core/dtpLog.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"

using namespace host;

namespace inTOVAUIUpdateDialogs {

std::wstring translated(const char* key)
{
    PMString text(key, PMString::kTranslateDuringCall);
    text.Translate();
    return text.GetWString();
}

WidgetID wid(uint32_t value) { return WidgetID(value); }

InterfaceEntry use(PMIID iid, uint32_t impl) { return {iid, ImplementationID(impl)}; }

IControlView* findInDialog(const IPMUnknown* inside, uint32_t widgetID)
{
    InterfacePtr<IControlView> view(inside, kControlViewIID);
    if (!view)
        return nullptr;
    // Goes up to the top widget first, so a caller deep inside a tree row can reach a widget
    // elsewhere in the dialog.
    IControlView* top = WidgetUtils::TopWidget(view.get());
    InterfacePtr<IPanelControlData> panel(top, kPanelControlDataIID);
    return panel ? panel->FindWidget(WidgetID(widgetID)) : nullptr;
}

const dtpIntPath* nodePath(const NodeID& node, const char* function)
{
    const inTOVAUIIntNodeID* id = inTOVAUIIntNodeID::get(node);
    if (!id) {
        logSoftwareAssert(__FILE__, __LINE__, function, "nodeID");
        return nullptr;
    }
    // Points into the node's own data; the caller must keep the node for as long as it uses the
    // path.
    return &id->getPath();
}

const dtpIntPath* rowPath(const IPMUnknown* row, const char* function)
{
    const inTOVAUIIntNodeID* id = inTOVAUIIntNodeID::ofRow(row, __FILE__, __LINE__, function);
    return id ? &id->getPath() : nullptr;
}

InterfacePtr<ITreeViewMgr> queryTreeViewMgr(const IPMUnknown* row, const char* function)
{
    InterfacePtr<IWidgetParent> parent(row, kWidgetParentIID);
    if (!parent) {
        logSoftwareAssert(__FILE__, __LINE__, function, "widgetParent");
        return InterfacePtr<ITreeViewMgr>();
    }
    // QueryParentFor() returns a counted reference, which the smart pointer takes over and passes
    // on to the caller.
    InterfacePtr<ITreeViewMgr> manager(static_cast<ITreeViewMgr*>(parent->QueryParentFor(kTreeViewMgrIID)));
    if (!manager)
        logSoftwareAssert(__FILE__, __LINE__, function, "treeViewMgr");
    return manager;
}

}  // namespace inTOVAUIUpdateDialogs

namespace {

using namespace inTOVAUIUpdateDialogs;

// The tree of a dialog's flat list, whose rows the dialog's controller
// supplies.
const BossRegistration sListTree(ClassID(inTOVAUIClass::kDialogListTreeBoss), "kinTOVAUIDialogListTreeBoss",
                                 kTreeViewWidgetBoss,
                                 {use(kTreeViewHierarchyAdapterIID, inTOVAUIImpl::kDialogListTreeViewHierarchyAdaptor),
                                  use(kTreeViewWidgetMgrIID, inTOVAUIImpl::kDialogListTreeViewWidgetMgr)});

}  // namespace
