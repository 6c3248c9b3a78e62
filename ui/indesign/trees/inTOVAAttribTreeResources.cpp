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
constexpr ImplementationID kAttribTreeLogicPlaceDataImpl{0xa7a05};

InterfaceEntry attribTreeUse(PMIID iid, uint32_t impl) { return {iid, ImplementationID(impl)}; }

const BossRegistration sAttribTreeClasses[] = {
    {ClassID(inTOVAUIClass::kAttribTreeBoss), "kinTOVAUIAttribTreeBoss", kTreeViewWidgetBoss,
     {attribTreeUse(kTreeViewHierarchyAdapterIID, inTOVAUIImpl::kAttribTreeHierarchyAdaptor),
      attribTreeUse(kTreeViewWidgetMgrIID, inTOVAUIImpl::kAttribTreeViewWidgetMgr),
      attribTreeUse(kDragDropSourceIID, inTOVAUIImpl::kAttribTreeViewDragDropSource),
      attribTreeUse(IinTOVAUIAttribTreeData::kDefaultIID, inTOVAUIImpl::kAttribTreeDataPersist),
      {IinTOVAPlaceData::kDefaultIID, kAttribTreeLogicPlaceDataImpl}}},
    {ClassID(inTOVAUIClass::kAttribTreeRowBoss), "kinTOVAUIAttribTreeRowBoss", kTreeNodeWidgetBoss,
     {attribTreeUse(IObserver::kDefaultIID, inTOVAUIImpl::kAttribTreeViewObserver)}},
};

WidgetSpec attribTreeText(uint32_t id, PMRect frame) { return {kStaticTextWidgetBoss, WidgetID(id), frame}; }

const ViewResourceRegistration sAttribTreeRow(inTOVAAttribTree::kUIPlugInID, inTOVAAttribTree::kRowRsrc,
    {ClassID(inTOVAUIClass::kAttribTreeRowBoss), WidgetID(inTOVAAttribTree::kRowWidgetType), {0, 0, 240, 20}, "", true, true, 0, {},
     {}, {
        // The structure tree's expander: it builds a node's children before it opens.
        {ClassID(inTOVAUIClass::kStructureTreeExpanderBoss), kTreeNodeExpanderWidgetID, {0, 2, 16, 18}},
        attribTreeText(inTOVAAttribTree::kRowIconWidget, {16, 2, 32, 18}),
        {kCheckBoxWidgetBoss, WidgetID(kRowCheckWidget), {222, 2, 238, 18}},
        attribTreeText(inTOVAAttribTree::kRowNameWidget, {34, 0, 220, 20}),
    }});

}  // namespace
