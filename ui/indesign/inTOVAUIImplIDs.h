// Implementation IDs of the UI plug-in's host objects (0xa7b00 + n), for
// the boss definitions that join them to widgets.
#pragma once

#include <cstdint>

namespace inTOVAUIImpl {
// These values share one number range with the two later enums of this namespace, so a gap here is
// not necessarily free: 0xa7b1b, between the first two, is kLVUTreeViewNodeObserver. Check all
// three lists before adding an ID.
enum : uint32_t {
    kDialogListTreeViewHierarchyAdaptor = 0xa7b1a,
    kDialogListTreeViewWidgetMgr = 0xa7b1c,
    kTreeWidgetMgrBridge = 0xa7b25,
    kTreeViewHierarchyAdapterBridge = 0xa7b26,
    kTreeNodeObserverBridge = 0xa7b27,
    kPanelMenuTreeViewNodeWidgetEH = 0xa7b37,
    // The version mapping dialog registers this as its default observer, and the double-click
    // handler closes a dialog through it.
    kCloseableDialogObserver = 0xa7b48,
    kWidgetDblClickCloseDialogEH = 0xa7b49,
    kPanelTreeViewNodeTip = 0xa7b94,
    kColouredStaticTextView = 0xa7b9a,
    kTaskColouredStaticTextView = 0xa7b9b,
};
}  // namespace inTOVAUIImpl

// The plug-in core's implementations and the classes it creates.
namespace inTOVAUIImpl {
// An unscoped enum puts its names straight into the namespace, so a name used here cannot be used
// again in the other inTOVAUIImpl lists.
enum : uint32_t {
    kTreeDDDataExHandler = 0xa7b04,
    kTreeDDLayoutFlavHlpr = 0xa7b05,
    kSuiteASB = 0xa7b12,
    kSuiteLayoutCSB = 0xa7b14,
    kSuiteLayoutExt = 0xa7b15,
    kSuiteTextCSB = 0xa7b16,
    kSuiteTextExt = 0xa7b17,
    kSuiteTableCSB = 0xa7b18,
    kStartupShutdown = 0xa7b3f,
    kStartupCmd = 0xa7b40,
    kServiceProvider = 0xa7b5c,
    kResponder = 0xa7b5d,
    kObserver = 0xa7b5e,
    kUIServices = 0xa7b6f,
    kCommandInterceptor = 0xa7b7d,
    kToggleXMLViewCmd = 0xa7b87,
    kPlaceCmd = 0xa7b93,
};
}  // namespace inTOVAUIImpl

namespace inTOVAUIClass {
// Class IDs, kept in their own namespace because they name whole host objects, while the IDs above
// name single implementations that such objects are put together from.
enum : uint32_t {
    kStartupShutdownBoss = 0xa7b50,
    kStartupCmdBoss = 0xa7b51,
    kToggleXMLViewCmdBoss = 0xa7b52,
    kPlaceCmdBoss = 0xa7b53,
    kResponderServiceBoss = 0xa7b54,
    kTreeDDHandlerBoss = 0xa7b55,
    kTreeDDLayoutHelperBoss = 0xa7b56,
    // The idle task of the menu actions, which the diagnostic wait yields through.
    kIdleTaskBoss = 0xa7b08,
};
}  // namespace inTOVAUIClass

// Update, write-back, variant, line style, layer version, mounted item and
// version mapping dialogs.
namespace inTOVAUIImpl {
// Each value is written out, so lines can be moved or added without changing another ID. The four
// version mapping entries are what the CREATE_PMINTERFACE lines and the class table of that dialog
// refer to.
enum : uint32_t {
    kLVUDialogController = 0xa7b19,
    kLVUTreeViewNodeObserver = 0xa7b1b,
    kUpdateDialogController = 0xa7b1d,
    kDBUpdateDialogController = 0xa7b35,
    kDBUpdateTreeViewWidgetMgr = 0xa7b36,
    kDBUpdateTreeViewHierarchyAdaptor = 0xa7b38,
    kDBUpdateTreeNodeWidgetObserver = 0xa7b39,
    kDBUpdateDialogObserver = 0xa7b3a,
    kLSDialogController = 0xa7b41,
    kLSDialogObserver = 0xa7b42,
    kLSTreeViewNodeObserver = 0xa7b45,
    kNewLineStyleDialogController = 0xa7b46,
    kMWRDialogController = 0xa7b4a,
    kMWRTreeViewWidgetMgr = 0xa7b4b,
    kMWRTreeViewHierarchyAdaptor = 0xa7b4c,
    kVersionMappingDialogController = 0xa7b5f,
    kVersionMappingTreeViewHierarchyAdaptor = 0xa7b60,
    kVersionMappingTreeViewNodeObserver = 0xa7b61,
    kVersionMappingTreeViewWidgetMgr = 0xa7b62,
    kLVUDialogObserver = 0xa7b63,
    kObjectListDBUpdateTreeViewWidgetMgr = 0xa7b6c,
    kObjectListDBUpdateTreeViewHierarchyAdaptor = 0xa7b6d,
    kDBUpdateDialogControlView = 0xa7b6e,
    kUpdateDialogObserver = 0xa7b88,
    kMIDialogController = 0xa7b8b,
    kMIDialogObserver = 0xa7b8c,
    kVariantDialogController = 0xa7b8d,
    kVariantCompositeTree = 0xa7b8e,
    kVariantSourceTargetDialogController = 0xa7b90,
    kVariantSourceTargetDialogObserver = 0xa7b91,
};
}  // namespace inTOVAUIImpl

namespace inTOVAUIClass {
// Only the first value is given and the rest count up from it: kVersionMappingDialogBoss, eight
// places on, is 0xa7e48, and the last, kVariantRowBoss, is 0xa7e54. Inserting or removing a name
// in the middle renumbers all that follow, so a new class belongs at the end.
enum : uint32_t {
    kDBUpdateDialogBoss = 0xa7e40,
    kDBUpdateTreeBoss,
    kObjectListDBUpdateTreeBoss,
    kDBUpdateRowBoss,
    kMWRDialogBoss,
    kMWRTreeBoss,
    kUpdateDialogBoss,
    kMIDialogBoss,
    kVersionMappingDialogBoss,
    kVersionMappingTreeBoss,
    kVersionMappingRowBoss,
    kLSDialogBoss,
    kLSRowBoss,
    kNewLineStyleDialogBoss,
    kLVUDialogBoss,
    kLVURowBoss,
    kVariantDialogBoss,
    kVariantTreeBoss,
    kVariantSourceTargetDialogBoss,
    kDialogListTreeBoss,
    kVariantRowBoss,
};
}  // namespace inTOVAUIClass
