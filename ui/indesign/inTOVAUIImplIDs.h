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

// The plug-in core's implementations and the classes it creates.
namespace inTOVAUIImpl {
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
