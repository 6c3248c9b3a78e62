// The attribute tree view's classes and its row (resource 3140). Dialogs and
// panels lay out a widget of class kAttribTreeBoss and give it its three
// options (drag enabled, check boxes shown, table attribute groups shown)
// as persistent data: a tree with check boxes shows the table attribute
// groups and a tree that drags does not.
#include "host/FactoryList.h"
#include "host/ui/DragDrop.h"
#include "host/ui/Resources.h"
#include "host/ui/TreeView.h"
#include "host/ui/Widgets.h"
#include "logic/indesign/data/IinTOVAPlaceData.h"
#include "ui/indesign/trees/IinTOVAUIAttribTreeData.h"
#include "ui/indesign/trees/inTOVAAttribTreeView.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"

using namespace host;
using namespace inTOVAAttribTree;

namespace {

// The logic plug-in's placement record, which the tree's drags start from.
constexpr ImplementationID kLogicPlaceDataImpl{0xa7a05};

InterfaceEntry use(PMIID iid, uint32_t impl) { return {iid, ImplementationID(impl)}; }

const BossRegistration sClasses[] = {
    {ClassID(inTOVAUIClass::kAttribTreeBoss), "kinTOVAUIAttribTreeBoss", kTreeViewWidgetBoss,
     {use(kTreeViewHierarchyAdapterIID, inTOVAUIImpl::kAttribTreeHierarchyAdaptor),
      use(kTreeViewWidgetMgrIID, inTOVAUIImpl::kAttribTreeViewWidgetMgr),
      use(kDragDropSourceIID, inTOVAUIImpl::kAttribTreeViewDragDropSource),
      use(IinTOVAUIAttribTreeData::kDefaultIID, inTOVAUIImpl::kAttribTreeDataPersist),
      {IinTOVAPlaceData::kDefaultIID, kLogicPlaceDataImpl}}},
    {ClassID(inTOVAUIClass::kAttribTreeRowBoss), "kinTOVAUIAttribTreeRowBoss", kTreeNodeWidgetBoss,
     {use(IObserver::kDefaultIID, inTOVAUIImpl::kAttribTreeViewObserver)}},
};

WidgetSpec text(uint32_t id, PMRect frame) { return {kStaticTextWidgetBoss, WidgetID(id), frame}; }

const ViewResourceRegistration sRow(kUIPlugInID, kRowRsrc,
    {ClassID(inTOVAUIClass::kAttribTreeRowBoss), WidgetID(kRowWidgetType), {0, 0, 240, 20}, "", true, true, 0, {},
     {}, {
        // The structure tree's expander: it builds a node's children before it opens.
        {ClassID(inTOVAUIClass::kStructureTreeExpanderBoss), kTreeNodeExpanderWidgetID, {0, 2, 16, 18}},
        text(kRowIconWidget, {16, 2, 32, 18}),
        {kCheckBoxWidgetBoss, WidgetID(kRowCheckWidget), {222, 2, 238, 18}},
        text(kRowNameWidget, {34, 0, 220, 20}),
    }});

}  // namespace
