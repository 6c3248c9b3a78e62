// Helpers the update, write-back, variant, line style, layer version,
// mounted item and version mapping dialogs share: their resource numbers,
// translated texts, finding a tree or widget below a dialog, and the boss
// entries their resources name.
#pragma once

#include "host/Object.h"
#include "host/ui/UIIDs.h"

#include <cstdint>
#include <string>

namespace host {
class IControlView;
class ITreeViewMgr;
class IPMUnknown;
class NodeID;
}  // namespace host
class dtpIntPath;

namespace inTOVAUIUpdateDialogs {

constexpr uint32_t kPlugInID = 0xa7b00;
// Dialogs and their row views.
enum : int32_t {
    kUpdateDialogRsrc = 2140,
    kLayerVersionDialogRsrc = 2200,
    kLayerVersionRowRsrc = 3120,
    kDBUpdateDialogRsrc = 3200,
    kDBUpdateRowRsrc = 3220,
    kLineStyleDialogRsrc = 4200,
    kLineStyleRowRsrc = 4201,
    kNewLineStyleDialogRsrc = 4300,
    kWriteResultDialogRsrc = 4310,
    kWriteResultRowRsrc = 4311,
    kVersionMappingDialogRsrc = 4500,
    kVersionMappingRowRsrc = 4501,
    kMountedItemsDialogRsrc = 4725,
    kMountedItemsRowRsrc = 4726,
    kVariantDialogRsrc = 4800,
    kVariantRowRsrc = 4801,
    kVariantSourceTargetDialogRsrc = 4802,
};

// The host's text of a translation key.
std::wstring translated(const char* key);
host::WidgetID wid(uint32_t value);
host::InterfaceEntry use(host::PMIID iid, uint32_t impl);

// The widget with the ID anywhere below the top widget (dialog) that holds
// `inside`; no reference taken; null when none.
host::IControlView* findInDialog(const host::IPMUnknown* inside, uint32_t widgetID);
// The row path of a plug-in node; null, after "nodeID", for a foreign one.
const dtpIntPath* nodePath(const host::NodeID& node, const char* function);
// The node a row widget shows, through its tree node data; null when the
// row has none ("treeNodeData", "treeNode").
const dtpIntPath* rowPath(const host::IPMUnknown* row, const char* function);

// The tree view manager of the tree that holds a row (with a reference);
// null after "widgetParent" or "treeViewMgr".
host::InterfacePtr<host::ITreeViewMgr> queryTreeViewMgr(const host::IPMUnknown* row, const char* function);

}  // namespace inTOVAUIUpdateDialogs

// Showing a dialog's row in the layout.
namespace inTOVAUIDBUpdateSelection {
// Makes the tool of that class current unless one of its kind already is;
// "missing" names it when the host has none.
void activateTool(host::ClassID toolClass, const char* missing);
}  // namespace inTOVAUIDBUpdateSelection
