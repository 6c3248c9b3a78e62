// Implementation IDs of the UI plug-in's host objects (0xa7b00 + n), for
// the boss definitions that join them to widgets.
#pragma once

#include <cstdint>

namespace inTOVAUIImpl {
enum : uint32_t {
    kDialogListTreeViewHierarchyAdaptor = 0xa7b1a,
    kDialogListTreeViewWidgetMgr = 0xa7b1c,
    kTreeWidgetMgrBridge = 0xa7b25,
    kTreeViewHierarchyAdapterBridge = 0xa7b26,
    kTreeNodeObserverBridge = 0xa7b27,
    kPanelMenuTreeViewNodeWidgetEH = 0xa7b37,
    kCloseableDialogObserver = 0xa7b48,
    kWidgetDblClickCloseDialogEH = 0xa7b49,
    kPanelTreeViewNodeTip = 0xa7b94,
    kColouredStaticTextView = 0xa7b9a,
    kTaskColouredStaticTextView = 0xa7b9b,
};
}  // namespace inTOVAUIImpl
