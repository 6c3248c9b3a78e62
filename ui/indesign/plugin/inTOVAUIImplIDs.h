// Implementation IDs of the UI plug-in's host objects (0xa7b00 + n), for
// the boss definitions that join them to widgets.
#pragma once

#include <cstdint>

namespace inTOVAUIImpl {
// The namespace is reopened block by block, so all implementation names share one scope and a name
// used twice does not compile. A number used twice does compile, because enumerators may share a
// value, so a new number has to be compared with every inTOVAUIImpl block. A gap in one block may
// be taken in another: 0xa7b1b, skipped here between 0xa7b1a and 0xa7b1c, is
// kLVUTreeViewNodeObserver further down.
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

// The plug-in core's implementations and the classes it creates.
namespace inTOVAUIImpl {
// These are plain enums on uint32_t, so their values convert to integers by themselves and can be
// passed straight to host::ImplementationID. The compiler does not check the kind, so take
// implementations from inTOVAUIImpl and bosses from inTOVAUIClass.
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
    // CREATE_PMINTERFACE ties this number to inTOVAUIStartupCmd, and the registration in
    // inTOVAUICommands.cpp puts it under kCommandIID on kStartupCmdBoss. The offsets do not match:
    // implementation 0xa7b40 sits on class 0xa7b51.
    kStartupCmd = 0xa7b40,
    kServiceProvider = 0xa7b5c,
    kResponder = 0xa7b5d,
    kObserver = 0xa7b5e,
    kUIServices = 0xa7b6f,
    kCommandInterceptor = 0xa7b7d,
    kToggleXMLViewCmd = 0xa7b87,
    // kPlaceCmdBoss joins this command with the logic plug-in's place data implementation,
    // 0xa7a05, which lies below this plug-in's range from 0xa7b00.
    kPlaceCmd = 0xa7b93,
};
}  // namespace inTOVAUIImpl

namespace inTOVAUIClass {
// Class numbers are separate from implementation numbers, so one value can occur in both: 0xa7b50
// is kStartupShutdownBoss here and kPublicationTreeViewWidgetMgr among the implementations. The
// wrapper used in a registration, host::ClassID or host::ImplementationID, tells them apart.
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

// The dialogs of connecting, choosing, searching, saving to the server, the
// task filter and detail, preferences, alerts and links.
namespace inTOVAUIImpl {
// Sorted by number, but with gaps that other blocks fill: 0xa7b3c, between
// kSaveDocToDBDialogController and kPreferencesDialogController, is kStructureTreeOptionsPersist.
enum : uint32_t {
    kConnectDBDialogController = 0xa7b01,
    kConnectDBDialogObserver = 0xa7b02,
    kTypeaheadSearchDialogControlView = 0xa7b03,
    kSearchResultController = 0xa7b33,
    kSaveDocToDBDialogController = 0xa7b3b,
    kPreferencesDialogController = 0xa7b3d,
    kPreferencesDialogObserver = 0xa7b3e,
    kTaskDetailTreeViewWidgetMgr = 0xa7b64,
    kTaskDetailTreeViewHierarchyAdapter = 0xa7b65,
    kTaskDetailDialogController = 0xa7b66,
    kTaskDetailTreeViewNodeObserver = 0xa7b67,
    kTaskDetailDialogObserver = 0xa7b68,
    kSaveDocToDBDialogObserver = 0xa7b69,
    kCVDialogController = 0xa7b6a,
    kCVDialogObserver = 0xa7b6b,
    kAlertDialogController = 0xa7b70,
    kAlertDialogObserver = 0xa7b71,
    kSRTreeViewWidgetMgr = 0xa7b72,
    kSRTreeViewHierarchyAdaptor = 0xa7b73,
    kTaskDetailDialogControlView = 0xa7b79,
    kTaskFilterDialogController = 0xa7b7e,
    kTaskFilterTreeViewWidgetMgr = 0xa7b7f,
    kTaskFilterTreeViewHierarchyAdaptor = 0xa7b80,
    kTaskFilterTreeViewNodeObserver = 0xa7b81,
    kURLDialogController = 0xa7b8a,
    kPagePlanStateComposite = 0xa7b92,
    kITDialogController = 0xa7b95,
    kITComposite = 0xa7b97,
    kTypeaheadSearchDialogController = 0xa7b98,
    kTypeaheadSearchPathTreeViewWidgetMgr = 0xa7b9e,
    kTypeaheadSearchPathTreeViewHierarchyAdaptor = 0xa7b9f,
};
}  // namespace inTOVAUIImpl
namespace inTOVAUIClass {
// Each class here has its number written out, so a line can be added or removed without moving the
// others. That does not hold for the block that starts at 0xa7e40.
enum : uint32_t {
    kConnectDBDialogBoss = 0xa7d80,
    kCVDialogBoss = 0xa7d81,
    kCVPublicationTreeBoss = 0xa7d82,
    kCVPublicationTreeRowBoss = 0xa7d83,
    kSaveDocToDBDialogBoss = 0xa7d84,
    kSaveDocStructureTreeBoss = 0xa7d85,
    kPagePlanStateTreeBoss = 0xa7d86,
    kPagePlanStateRowBoss = 0xa7d87,
    kTaskFilterDialogBoss = 0xa7d88,
    kTaskFilterTreeBoss = 0xa7d89,
    kTaskFilterRowBoss = 0xa7d8a,
    kTaskDetailDialogBoss = 0xa7d8b,
    kTaskDetailTreeBoss = 0xa7d8c,
    kTaskDetailRowBoss = 0xa7d8d,
    kPreferencesDialogBoss = 0xa7d8e,
    kAlertDialogBoss = 0xa7d8f,
    kURLDialogBoss = 0xa7d90,
    kSearchResultDialogBoss = 0xa7d91,
    kSearchResultTreeBoss = 0xa7d92,
    kITRowBoss = 0xa7d94,
    kTaskDetailTargetTreeBoss = 0xa7d95,
};
}  // namespace inTOVAUIClass

// Structure tree, attribute tree, type-ahead search, task panel and IT dialog
namespace inTOVAUIImpl {
enum : uint32_t {
    kTreeViewDragDropSource = 0xa7b06,
    kTreeviewHierarchyAdaptor = 0xa7b07,
    // Has the same value as kIdleTaskBoss, 0xa7b08, which is no clash because that one is a class.
    kTreeViewNodeExpanderEH = 0xa7b08,
    kTreeViewObserver = 0xa7b09,
    kTreeViewPanelControlView = 0xa7b0a,
    kTreeViewPanelObserver = 0xa7b0b,
    kTreeViewWidgetMgr = 0xa7b0c,
    kAssetOptionsObserver = 0xa7b22,
    kAssetOptionsPersist = 0xa7b23,
    kTaskPanelActionComponent = 0xa7b2c,
    kTaskPanelControlView = 0xa7b2d,
    kAttribTreeHierarchyAdaptor = 0xa7b2e,
    kAttribTreeViewWidgetMgr = 0xa7b2f,
    kAttribTreeViewDragDropSource = 0xa7b30,
    kAttribTreeViewObserver = 0xa7b31,
    kAttribTreeDataPersist = 0xa7b32,
    kStructureTreeOptionsPersist = 0xa7b3c,
    kTaskTreeViewWidgetMgr = 0xa7b7a,
    kTaskTreeHierarchyAdaptor = 0xa7b7c,
    kITDialogObserver = 0xa7b96,
    kTypeaheadSearchDialogObserver = 0xa7b99,
    kTypeaheadResultTreeWidgetMgr = 0xa7b9c,
    kTypeaheadResultTreeHierarchyAdaptor = 0xa7b9d,
    // A panel view whose children that reach its bottom grow with it.
    kGrowingPanelView = 0xa7baf,
};
}  // namespace inTOVAUIImpl

namespace inTOVAUIClass {
// This range starts at 0xa7c40 and the template classes start at 0xa7c60. After
// kTaskPanelActionBoss, 0xa7c53, twelve values are left before the two would meet.
enum : uint32_t {
    kStructurePanelBoss = 0xa7c40,
    kStructureTreeBoss = 0xa7c41,
    kStructureTreeRowBoss = 0xa7c42,
    kStructureTreeExpanderBoss = 0xa7c43,
    kAssetOptionsBoss = 0xa7c44,
    kAttribTreeBoss = 0xa7c46,
    kAttribTreeRowBoss = 0xa7c47,
    kTaskPanelBoss = 0xa7c48,
    kTaskTreeBoss = 0xa7c49,
    kTaskTreeRowBoss = 0xa7c4a,
    kTypeaheadResultTreeBoss = 0xa7c4b,
    kTypeaheadDialogBoss = 0xa7c4c,
    kITDialogBoss = 0xa7c4d,
    kTypeaheadResultRowBoss = 0xa7c4e,
    kGrowingPanelBoss = 0xa7c4f,
    kTypeaheadPathTreeBoss = 0xa7c51,
    kITListTreeBoss = 0xa7c52,
    kTaskPanelActionBoss = 0xa7c53,
};
}  // namespace inTOVAUIClass

// The publication view, its pages, previews and actions; the diagnostic
// panel; the image search palette and grid; asset and icon previews.
namespace inTOVAUIImpl {
enum : uint32_t {
    kAssetPreviewView = 0xa7b0d,
    kObjTypeIconCustomView = 0xa7b0e,
    kImageSearchPaletteObserver = 0xa7b24,
    kDiagnosticPanelObserver = 0xa7b28,
    kDiagnosticPanelControlView = 0xa7b29,
    kDiagnosticCompositeTree = 0xa7b2a,
    kDiagnosticCompositeLog = 0xa7b2b,
    kPublicationViewPanelControlView = 0xa7b4d,
    kPublicationViewPanelObserver = 0xa7b4e,
    kPublicationViewPanelActionComponent = 0xa7b4f,
    kPublicationTreeViewWidgetMgr = 0xa7b50,
    kPublicationTreeViewObserver = 0xa7b51,
    kPublicationTreeViewHierarchyAdaptor = 0xa7b52,
    kPublicationTreeViewNodeExpanderEH = 0xa7b53,
    kPagesPanelControlView = 0xa7b54,
    kPlannedPageEventHandler = 0xa7b55,
    kPlannedPageView = 0xa7b56,
    kPlannedPageData = 0xa7b57,
    kPlannedPageTip = 0xa7b58,
    kPagePreviewView = 0xa7b59,
    kPagePreviewData = 0xa7b5a,
    kImageSearchActionComponent = 0xa7b76,
    kImageAttributeTreeViewHierarchyAdaptor = 0xa7b77,
    kImageAttributeTreeViewWidgetMgr = 0xa7b78,
    kPublicationTreeDataPersist = 0xa7b82,
    kImageSearchGridView = 0xa7b83,
    kImageGridDragSource = 0xa7b84,
    kImageGridEventHandler = 0xa7b85,
    kImageSearchGridData = 0xa7b86,
    kPublicationViewDynamicMenu = 0xa7b8f,
    // The numbering jumps from 0xa7b8f to 0xa7bf6 here, so n is 0xf6, or 246, the highest offset
    // among the implementations.
    kImageSearchPaletteControlView = 0xa7bf6,
};
}  // namespace inTOVAUIImpl

namespace inTOVAUIClass {
enum : uint32_t {
    kPublicationTreeViewBoss = 0xa7d60,
    kPublicationTreeExpanderBoss = 0xa7d61,
    kObjectIconBoss = 0xa7d62,
    kPlannedPageViewBoss = 0xa7d63,
    kPagePreviewViewBoss = 0xa7d64,
    kPagesPanelBoss = 0xa7d65,
    kPublicationViewPanelBoss = 0xa7d66,
    kPublicationViewActionsBoss = 0xa7d67,
    kDiagnosticPanelBoss = 0xa7d68,
    kDiagnosticTreeBoss = 0xa7d69,
    kDiagnosticLogBoss = 0xa7d6a,
    kDiagnosticRowBoss = 0xa7d6b,
    kImageSearchPaletteBoss = 0xa7d6c,
    kImageSearchActionsBoss = 0xa7d6d,
    kImageSearchGridBoss = 0xa7d6e,
    kImageAttributeTreeBoss = 0xa7d6f,
    kAssetPreviewBoss = 0xa7d70,
};
}  // namespace inTOVAUIClass

// Update, write-back, variant, line style, layer version, mounted item and
// version mapping dialogs.
namespace inTOVAUIImpl {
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
enum : uint32_t {
    // Only this first entry of the enum has a written number; each later one is one more than the
    // line above it. So kDBUpdateTreeBoss is 0xa7e41, kUpdateDialogBoss 0xa7e46 and the last,
    // kVariantRowBoss, 0xa7e54. A line inserted, removed or moved shifts every number after it, so
    // add a new class at the end unless everything that uses the numbers changes along with it.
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
    // Its number comes from counting: 19 places after 0xa7e40, and 19 is 0x13, which gives
    // 0xa7e53.
    kDialogListTreeBoss,
    kVariantRowBoss,
};
}  // namespace inTOVAUIClass

// Template panel, frame palette, text tag options, transformation choice
// and convert-to-links: implementations, classes, panels and resources.
namespace inTOVAUIImpl {
enum : uint32_t {
    kTemplateFramePaletteObserver = 0xa7b11,
    kTemplatePanelObserver = 0xa7b1f,
    kTemplatePanelControlView = 0xa7b20,
    kTemplatePanelActionComponent = 0xa7b21,
    kTextTagOptionsDialogController = 0xa7b34,
    kConvertToTOVALinksDialogController = 0xa7b43,
    kConvertToTOVALinksDialogObserver = 0xa7b44,
    kTransSelectDialogController = 0xa7b47,
    kTextTagOptionsDialogObserver = 0xa7b5b,
    kTransSelectTreeViewWidgetMgr = 0xa7b74,
    kTransSelectTreeViewHierarchyAdaptor = 0xa7b75,
};
}  // namespace inTOVAUIImpl
namespace inTOVAUIClass {
enum : uint32_t {
    kTemplateFramePaletteBoss = 0xa7c60,
    kTemplatePanelBoss = 0xa7c61,
    kTextTagOptionsDialogBoss = 0xa7c62,
    kTransSelectDialogBoss = 0xa7c63,
    kTransSelectTreeBoss = 0xa7c64,
    kConvertToTOVALinksDialogBoss = 0xa7c65,
};
}  // namespace inTOVAUIClass
namespace inTOVAUITemplateIDs {
enum : uint32_t {
    // Panel widget IDs.
    kFramePalettePanelID = 0xa7c70,
    // Three numbers carry the template panel's name: class 0xa7c61, widget 0xa7c71 and resource
    // 3330. They are different kinds of ID, and one cannot stand in for another.
    kTemplatePanelID = 0xa7c71,
};
// Resource numbers are signed, like the dialog constants in inTOVAUICommands.h. Those also name
// dialog resources (2100, 2200, 2350, 4321 and 4800), so compare a new dialog number with both
// lists.
enum : int32_t {
    kFramePaletteRsrc = 3320,
    kTemplatePanelRsrc = 3330,
    kTextTagOptionsDialogRsrc = 3180,
    kTransSelectDialogRsrc = 2400,
    kTransSelectRowRsrc = 2401,
    kConvertToTOVALinksDialogRsrc = 4730,
};
}  // namespace inTOVAUITemplateIDs

// The menu actions and the idle task the diagnostic wait yields through.
namespace inTOVAUIImpl {
enum : uint32_t {
    kActionComponent = 0xa7b0f,
    // The last entry is not the highest: one more than 0xa7b89 is 0xa7b8a, which is already
    // kURLDialogController. inTOVAUIIdleTask.cpp registers this implementation on kIdleTaskBoss
    // under kIdleTaskIID.
    kIdleTask = 0xa7b89,
};
}  // namespace inTOVAUIImpl
namespace inTOVAUIClass {
enum : uint32_t {
    // Shares the value 0xa7b0f with the implementation kActionComponent. Equal numbers are not a
    // rule to rely on: kIdleTaskBoss is 0xa7b08, while its implementation kIdleTask is 0xa7b89.
    kActionComponentBoss = 0xa7b0f,
};
}  // namespace inTOVAUIClass
