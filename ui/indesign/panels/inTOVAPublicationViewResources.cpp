// The publication view panel as the host makes it: its classes, the panel
// (0xa7bdf) with the tree, the variant choice and the pages area, the tree's
// row (4401), the panel's actions and its menu.
#include "host/FactoryList.h"
#include "host/Subject.h"
#include "host/ui/Actions.h"
#include "host/ui/Panels.h"
#include "host/ui/Resources.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIIDs.h"
#include "ui/indesign/panels/IinTOVAPagePreviewData.h"
#include "ui/indesign/panels/IinTOVAPlannedPageData.h"
#include "ui/indesign/trees/IinTOVAUIPublicationTreeData.h"
#include "ui/indesign/trees/inTOVAPublicationTreeView.h"
#include "ui/indesign/panels/inTOVAPublicationViewPanelActionComponent.h"
#include "ui/indesign/panels/inTOVAPublicationViewUtils.h"
#include "ui/indesign/plugin/inTOVAUIDelegateEH.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"

using namespace host;
using namespace inTOVAPublicationViewAction;

namespace {

// Both view resources are filed under this number, and the panel registration finds the panel's
// resource by it together with the resource ID. The string keys below spell the same digits as
// text, so a change here does not reach them.
constexpr uint32_t kPublicationViewPlugIn = 0xa7b00;
// sPanel is stored under this ID and sPanelRegistration asks for it, so the two must go on sharing
// it. The tree's row has an ID of its own, kRowRsrcID, under the same plug-in number.
constexpr int32_t kPublicationViewPanelRsrc = 4400;
// Ties three registrations together: the panel names this menu as its own, item() puts its entries
// on it and the dynamic menu is attached to it. They meet only through this text, so a second
// spelling would part the entries from the panel.
constexpr const char* kPopupMenu = "0xa7b00kinTOVAUIPublicationViewPopupMenuNameKey";

// Wraps a plain implementation number for the class table. The expander's delegate entry does
// without it, because its implementation is one of the host's uiimpl constants and not one of
// inTOVAUIImpl.
InterfaceEntry publicationViewUse(PMIID iid, uint32_t impl) { return {iid, ImplementationID(impl)}; }
// The headers hold the panel's widget IDs as plain numbers, while the resources take a WidgetID.
// The row's expander uses the host's kTreeNodeExpanderWidgetID as it stands.
WidgetID publicationViewId(uint32_t value) { return WidgetID(value); }

// An entry gives the class, its name, the class it builds on and the interfaces it brings. Data
// sits on the widget it belongs to: panelGotoObject queries the tree for its mode, and
// frontDocumentChanged queries the planned page view for its page data. The expander puts its own
// handler under kEventHandlerIID and the host's under kDelegateIID, so the own handler can still
// reach the host's behaviour. The actions class builds on no other, hence the empty ClassID.
const BossRegistration sPublicationViewClasses[] = {
    {ClassID(inTOVAUIClass::kPublicationTreeViewBoss), "kinTOVAPublicationTreeViewWidgetBoss", kTreeViewWidgetBoss,
     {publicationViewUse(kTreeViewHierarchyAdapterIID, inTOVAUIImpl::kPublicationTreeViewHierarchyAdaptor),
      publicationViewUse(kTreeViewWidgetMgrIID, inTOVAUIImpl::kPublicationTreeViewWidgetMgr),
      publicationViewUse(IinTOVAUIPublicationTreeData::kDefaultIID, inTOVAUIImpl::kPublicationTreeDataPersist),
      publicationViewUse(IObserver::kDefaultIID, inTOVAUIImpl::kPublicationTreeViewObserver)}},
    {ClassID(inTOVAUIClass::kPublicationTreeExpanderBoss), "kinTOVAPublicationTreeExpanderWidgetBoss",
     kTreeExpanderWidgetBoss,
     {publicationViewUse(kEventHandlerIID, inTOVAUIImpl::kPublicationTreeViewNodeExpanderEH),
      {inTOVAUIDelegateEH::kDelegateIID, uiimpl::kExpanderEventHandlerImpl}}},
    {ClassID(inTOVAUIClass::kObjectIconBoss), "kinTOVAObjectIconWidgetBoss", kCustomViewWidgetBoss,
     {publicationViewUse(kControlViewIID, inTOVAUIImpl::kObjTypeIconCustomView)}},
    {ClassID(inTOVAUIClass::kPlannedPageViewBoss), "kinTOVAPlannedPageViewWidgetBoss", kCustomViewWidgetBoss,
     {publicationViewUse(kControlViewIID, inTOVAUIImpl::kPlannedPageView),
      publicationViewUse(IinTOVAPlannedPageData::kDefaultIID, inTOVAUIImpl::kPlannedPageData),
      publicationViewUse(kTipIID, inTOVAUIImpl::kPlannedPageTip), publicationViewUse(kEventHandlerIID, inTOVAUIImpl::kPlannedPageEventHandler)}},
    {ClassID(inTOVAUIClass::kPagePreviewViewBoss), "kinTOVAPagePreviewViewWidgetBoss", kCustomViewWidgetBoss,
     {publicationViewUse(kControlViewIID, inTOVAUIImpl::kPagePreviewView),
      publicationViewUse(IinTOVAPagePreviewData::kDefaultIID, inTOVAUIImpl::kPagePreviewData)}},
    {ClassID(inTOVAUIClass::kPagesPanelBoss), "kinTOVAPagesPanelWidgetBoss", kGenericPanelWidgetBoss,
     {publicationViewUse(kControlViewIID, inTOVAUIImpl::kPagesPanelControlView)}},
    {ClassID(inTOVAUIClass::kPublicationViewPanelBoss), "kinTOVAPublicationViewPanelWidgetBoss", kPanelBoss,
     {publicationViewUse(kControlViewIID, inTOVAUIImpl::kPublicationViewPanelControlView),
      publicationViewUse(IObserver::kDefaultIID, inTOVAUIImpl::kPublicationViewPanelObserver)}},
    // The panel's actions and the dynamic part of its menu.
    {ClassID(inTOVAUIClass::kPublicationViewActionsBoss), "kinTOVAPublicationViewActionsBoss", ClassID(),
     {publicationViewUse(kActionComponentIID, inTOVAUIImpl::kPublicationViewPanelActionComponent),
      publicationViewUse(kDynamicMenuIID, inTOVAUIImpl::kPublicationViewDynamicMenu)}},
};

// One row of the tree: expander, icon, name.
const ViewResourceRegistration sPublicationViewRow(kPublicationViewPlugIn, inTOVAPublicationTree::kRowRsrcID,
    {kTreeNodeWidgetBoss, publicationViewId(inTOVAPublicationTree::kRowWidgetType), {0, 0, 207, 18}, "", true, true, 0, {}, {}, {
        {ClassID(inTOVAUIClass::kPublicationTreeExpanderBoss), kTreeNodeExpanderWidgetID, {0, 1, 16, 17}},
        {ClassID(inTOVAUIClass::kObjectIconBoss), publicationViewId(inTOVAPublicationTree::kRowIconWidgetID), {18, 1, 34, 17}},
        {kStaticTextWidgetBoss, publicationViewId(inTOVAPublicationTree::kRowTextWidgetID), {36, 0, 207, 18}},
    }});

// Frames are left, top, right, bottom within the parent. The pages area runs from 202 to 378, so
// its children use 0 to 176; the message strip from 378 to 400 is 22 high and holds a text from 2
// to 20. Moving one edge means adjusting the neighbour and the children too. The planned page and
// the preview share one frame, so they are alternatives, and the preview starts hidden, as do the
// variant label and drop-down.
const ViewResourceRegistration sPanel(kPublicationViewPlugIn, kPublicationViewPanelRsrc,
    {ClassID(inTOVAUIClass::kPublicationViewPanelBoss), publicationViewId(inTOVAPublicationViewUtils::kPanelWidgetID),
     {0, 0, 207, 400}, "0xa7b00kinTOVAUIPublicationViewPanelKey", true, true, 0, {}, {}, {
        {kGenericPanelWidgetBoss, publicationViewId(0xa7b30), {0, 0, 207, 378}, "", true, true, 0, {}, {}, {
            {ClassID(inTOVAUIClass::kPublicationTreeViewBoss), publicationViewId(inTOVAPublicationViewUtils::kTreeWidgetID),
             {0, 0, 207, 180}},
            {kStaticTextWidgetBoss, publicationViewId(0xa7bf9), {0, 182, 60, 200}, "0xa7b00kinTOVAUIVariantLabelKey", false},
            {kDropDownListWidgetBoss, publicationViewId(kVariantDropDownWidgetID), {62, 182, 207, 200}, "", false, true, -1},
            {ClassID(inTOVAUIClass::kPagesPanelBoss), publicationViewId(kPagesAreaWidgetID), {0, 202, 207, 378}, "", true, true, 0,
             {}, {}, {
                {ClassID(inTOVAUIClass::kPlannedPageViewBoss), publicationViewId(inTOVAPublicationViewUtils::kPlannedPageWidgetID),
                 {0, 0, 207, 176}},
                {ClassID(inTOVAUIClass::kPagePreviewViewBoss), publicationViewId(0xa7bed), {0, 0, 207, 176}, "", false},
            }},
        }},
        {kGenericPanelWidgetBoss, publicationViewId(0xa7b2e), {0, 378, 207, 400}, "", true, true, 0, {}, {}, {
            {kStaticTextWidgetBoss, publicationViewId(inTOVAPublicationViewUtils::kMessageWidgetID), {2, 2, 205, 20}},
        }},
    }});
// The widget ID must be the one on the root of sPanel, because the panel utilities look the panel
// up by kPanelWidgetID and would otherwise get null.
const PanelRegistration sPanelRegistration(publicationViewId(inTOVAPublicationViewUtils::kPanelWidgetID), {kPublicationViewPlugIn, kPublicationViewPanelRsrc},
                                           kPopupMenu);

// Actions listed here are handled by the class that carries the action component. The six display
// modes are numbered by offset from kDisplayMode0: 0xa7b3e + 5 is 0xa7b43, and kMountCells follows
// at 0xa7b44, so a seventh mode in this run would collide with it.
const ActionRegistration sPublicationViewActions(ClassID(inTOVAUIClass::kPublicationViewActionsBoss), {
    {kMountPlannedPage, "0xa7b00kinTOVAPublicationViewMountKey", "KBSCE Other"},
    {kUnmountPlannedPage, "0xa7b00kinTOVAPublicationViewUnmountKey", "KBSCE Other"},
    {kRemountPlannedPage, "0xa7b00kinTOVAPublicationViewRemountKey", "KBSCE Other"},
    {kRemountCells, "0xa7b00kinTOVAPublicationViewRemountCellsKey", "KBSCE Other"},
    {kOpenTargetDocument, "0xa7b00kinTOVAPublicationViewOpenDocumentKey", "KBSCE Other"},
    {kMountOnCurrentPage, "0xa7b00kinTOVAPublicationViewMountCurrentKey", "KBSCE Other"},
    {kUnmountCells, "0xa7b00kinTOVAPublicationViewUnmountCellsKey", "KBSCE Other"},
    {kDisplayMode0, "0xa7b00kinTOVAPublicationViewModePOKey", "KBSCE Other"},
    {kDisplayMode0 + 1, "0xa7b00kinTOVAPublicationViewModeAOKey", "KBSCE Other"},
    {kDisplayMode0 + 2, "0xa7b00kinTOVAPublicationViewModePTKey", "KBSCE Other"},
    {kDisplayMode0 + 3, "0xa7b00kinTOVAPublicationViewModeATKey", "KBSCE Other"},
    {kDisplayMode0 + 4, "0xa7b00kinTOVAPublicationViewModePLKey", "KBSCE Other"},
    {kDisplayMode0 + 5, "0xa7b00kinTOVAPublicationViewModeALKey", "KBSCE Other"},
    {kMountCells, "0xa7b00kinTOVAPublicationViewMountCellsKey", "KBSCE Other"},
    {kScrollToPlan, "0xa7b00kinTOVAPublicationViewScrollKey", "KBSCE Other"},
    {kRebuildTree, "0xa7b00kinTOVAPublicationViewRefreshKey", "KBSCE Other"},
    {kPagePickup, "0xa7b00kinTOVAPublicationViewPagePickupKey", "KBSCE Other"},
    {kCreateDocFromPlan, "0xa7b00kinTOVAUICreateDocFromPlanKey", "KBSCE Other"},
    {kImportNotes, "0xa7b00kinTOVAPublicationViewImportNotesKey", "KBSCE Other"},
    {kSaveTemplateAsDocument, "0xa7b00kinTOVAUISaveTemplateAsDocumentKey", "KBSCE Other"},
});

// Places one action on the panel's menu. The position is a fraction, so a new entry can go between
// 1.1 and 1.2 as 1.15 without renumbering the others.
MenuItemSpec item(uint32_t action, double position) { return {action, kPopupMenu, position}; }
// The whole part of a position groups the entries: 1 for mounting and creating, 2 for documents,
// notes and pickup, 3 for the tree, 4 for the display modes. An action needs its entry in the list
// above as well as its place here.
const MenuRegistration sPublicationViewMenu({
    item(kMountPlannedPage, 1.0), item(kMountOnCurrentPage, 1.1), item(kUnmountPlannedPage, 1.2),
    item(kRemountPlannedPage, 1.3), item(kMountCells, 1.4), item(kUnmountCells, 1.5), item(kRemountCells, 1.6),
    item(kCreateDocFromPlan, 1.7), item(kOpenTargetDocument, 2.0), item(kImportNotes, 2.1),
    item(kSaveTemplateAsDocument, 2.2), item(kPagePickup, 2.3), item(kRebuildTree, 3.0),
    item(kScrollToPlan, 3.1), item(kDisplayMode0, 4.0), item(kDisplayMode0 + 1, 4.1), item(kDisplayMode0 + 2, 4.2),
    item(kDisplayMode0 + 3, 4.3), item(kDisplayMode0 + 4, 4.4), item(kDisplayMode0 + 5, 4.5),
});
// Names the same class as the actions, since that class also carries the kDynamicMenuIID
// implementation. The menu text must equal the one used by item(), so that fixed and dynamic
// entries end up in one menu.
const DynamicMenuRegistration sDynamicMenu(kPopupMenu, ClassID(inTOVAUIClass::kPublicationViewActionsBoss));

}  // namespace
