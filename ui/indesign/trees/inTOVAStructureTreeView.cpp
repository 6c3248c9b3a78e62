// The host side of a structure tree view: the shape of the tree with the
// user's display filters, the expander that loads a node's children, the
// rows, and the observer that previews the selected object or shows the
// selected attribute's value.
#include "host/FactoryList.h"
#include "host/Session.h"
#include "host/Subject.h"
#include "host/SysFileData.h"
#include "host/Stream.h"
#include "host/ui/Events.h"
#include "host/ui/Panels.h"
#include "host/ui/TreeView.h"
#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "ui/indesign/trees/IinTOVAUIStructureTreeOptions.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/trees/inTOVAStructureTreeView.h"
#include "ui/indesign/plugin/inTOVAUIDelegateEH.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/trees/inTOVAUIRowWidgetMgr.h"
#include "ui/indesign/trees/inTOVAUIIntNodeHierarchyAdaptor.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/indesign/trees/inTOVAUIRowIcons.h"
#include "ui/indesign/widgets/inTOVAWidget.h"
#include "ui/models/dtpTreeController.h"
#include "ui/models/dtpTreeModel.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/dtpUIHooks.h"
#include "ui/models/indtpUIDBInterface.h"

#include <filesystem>
#include <fstream>

using namespace host;
using namespace inTOVAStructureTree;

namespace {

// The display filters a view applies: the application data's when its
// options say so; otherwise every child shows (all attributes, tables and
// assets).
struct Filters {
    int32_t attributes = dtpTreeNodeData::kAllAttributes;
    bool tables = true;
    bool assets = true;
};

// Reads the filters for the view whose boss is passed in. False means that the options interface
// is missing; neither output is written then, and the callers give up with an invalid node or 0.
// On true, applied tells whether filters holds the user's settings or was left at its defaults.
bool filtersOf(const IPMUnknown* boss, Filters& filters, bool& applied)
{
    InterfacePtr<IinTOVAUIStructureTreeOptions> options(boss, IinTOVAUIStructureTreeOptions::kDefaultIID);
    if (!options) {
        logSoftwareAssert(DTP_POS, "treeOptions");
        return false;
    }
    applied = options->isFiltersApplied();
    if (applied) {
        const dtpTOVAAppDataHolder& data = getTOVAAppDataHolder();
        // The order follows the members of Filters: attributes, tables, assets. The last two are
        // both bool, so swapping them would still compile.
        filters = {data.fStructureAttributes, data.fStructureShowTables, data.fStructureShowAssets};
    }
    return true;
}

// Translates between two numberings of a node's children: the host counts the rows shown, the
// model counts all children. GetNthChild goes from shown to model index, GetChildIndex goes back,
// and getNumChildren counts the shown ones. The three must use the same filters, or the host would
// get a node for one row and find it at another. With model children 0 to 3 and child 1 filtered
// out, shown row 1 is model child 2.
class inTOVATreeviewHierarchyAdaptor : public inTOVAUIIntNodeHierarchyAdaptor {
public:
    using inTOVAUIIntNodeHierarchyAdaptor::inTOVAUIIntNodeHierarchyAdaptor;

    NodeID_rv GetRootNode() const override
    {
        dtpTreeController::instance().ensureRoot();
        return inTOVAUIIntNodeHierarchyAdaptor::GetRootNode();
    }

    NodeID_rv GetNthChild(const NodeID& node, const int32_t& nth) const override
    {
        const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(node);
        dtpTreeModel& model = dtpTreeModel::instance();
        if (!own || nth < 0 || !model.isValid(own->getPath()))
            return NodeID();
        Filters filters;
        bool applied = false;
        if (!filtersOf(this, filters, applied))
            return NodeID();
        // nth is a position among the shown rows. The base class gets the model index instead, so
        // the paths in the node IDs count the model's children and do not depend on the filters.
        const int32_t index =
            model.getNodeValue(own->getPath()).getModelChildIndex(filters.attributes, filters.tables, filters.assets, nth);
        return inTOVAUIIntNodeHierarchyAdaptor::GetNthChild(node, index);
    }

    int32_t GetChildIndex(const NodeID& parent, const NodeID& child) const override
    {
        const int32_t index = inTOVAUIIntNodeHierarchyAdaptor::GetChildIndex(parent, child);
        // Index 0 needs no translation: no child lies before the model's first one that a filter
        // could hide, so its shown position is 0 too. A negative index is passed on as the base
        // class gave it.
        if (index < 1)
            return index;
        const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(parent);
        dtpTreeModel& model = dtpTreeModel::instance();
        if (!own || !model.isValid(own->getPath()))
            return 0;
        Filters filters;
        bool applied = false;
        if (!filtersOf(this, filters, applied))
            return 0;
        return model.getNodeValue(own->getPath())
            .getVisibleChildIndex(filters.attributes, filters.tables, filters.assets, index);
    }

    bool nodeExpanded(const NodeID& node) override
    {
        const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(node);
        // The node's path is already the model's, so it goes to the controller without conversion.
        // A foreign node or a failed load gives false, and the expander then skips its refresh.
        return own && dtpTreeController::instance().expandNode(own->getPath());
    }

    // Nodes of two views never compare equal.
    int32_t getNodeType() const override { return static_cast<int32_t>(GetUID(fBoss).Get()); }

    size_t getNumChildren(const dtpIntPath& path) const override
    {
        dtpTreeModel& model = dtpTreeModel::instance();
        if (!model.isValid(path))
            return 0;
        Filters filters;
        bool applied = false;
        if (!filtersOf(this, filters, applied))
            return 0;
        // Has to run before the count, which depends on the attribute filter. It is skipped when
        // the view applies no filters or the attribute setting is 0.
        if (applied && filters.attributes != 0)
            model.cacheChildAttributeNames(path);
        const int32_t count =
            model.getNodeValue(path).getVisibleChildCount(filters.attributes, filters.tables, filters.assets);
        // A negative count must not reach the cast, where -1 would turn into the largest size_t.
        return count > 0 ? static_cast<size_t>(count) : 0;
    }
};

// Loads the children of a closed node before the host opens it; an open
// node closes without a server call.
class inTOVATreeViewNodeExpanderEH : public inTOVAUIDelegateEH {
public:
    explicit inTOVATreeViewNodeExpanderEH(Boss* boss) : inTOVAUIDelegateEH(boss) {}

    // For a closed node the steps are: find the node and its adaptor through the parents, load the
    // children, refresh the node, then let the base class handle the click. Each missing interface
    // ends the method with an assertion and false, so the base class does not see the click.
    bool LButtonDn(IEvent* e) override
    {
        InterfacePtr<ITriStateControlData> state(this, kTriStateControlDataIID);
        if (!state) {
            logSoftwareAssert(DTP_POS, "bcd");
            return false;
        }
        // Only kSelected counts as open; any other state takes the loading path below.
        if (state->GetState() == ITriStateControlData::kSelected)
            return inTOVAUIDelegateEH::LButtonDn(e);
        InterfacePtr<IWidgetParent> parent(this, kWidgetParentIID);
        if (!parent) {
            logSoftwareAssert(DTP_POS, "widgetParent");
            return false;
        }
        InterfacePtr<ITreeNodeData> nodeData(static_cast<ITreeNodeData*>(parent->QueryParentFor(kTreeNodeDataIID)));
        if (!nodeData) {
            logSoftwareAssert(DTP_POS, "parentNodeData");
            return false;
        }
        InterfacePtr<ITreeViewHierarchyAdapter> adapter(
            static_cast<ITreeViewHierarchyAdapter*>(parent->QueryParentFor(kTreeViewHierarchyAdapterIID)));
        auto* own = dynamic_cast<inTOVAUIIntNodeHierarchyAdaptor*>(adapter.get());
        if (!own) {
            logSoftwareAssert(DTP_POS, "hierAdaptor");
            return false;
        }
        const NodeID node = nodeData->GetNodeID();
        if (own->nodeExpanded(node)) {
            InterfacePtr<ITreeViewMgr> manager(adapter.get(), kTreeViewMgrIID);
            if (!manager) {
                logSoftwareAssert(DTP_POS, "treeViewMgr");
                return false;
            }
            // Comes before the base class opens the node, so that the host asks for the children
            // just loaded. When nodeExpanded returns false, the click is still passed on, but
            // without a refresh.
            manager->RefreshNode(node, false);
        }
        return inTOVAUIDelegateEH::LButtonDn(e);
    }
};

class inTOVATreeViewWidgetMgr : public inTOVAUIRowWidgetMgr {
public:
    explicit inTOVATreeViewWidgetMgr(Boss* boss) : inTOVAUIRowWidgetMgr(boss, inTOVAStructureTree::kRowRsrc, inTOVAStructureTree::kRowWidgetType) {}

    bool ApplyNodeIDToWidget(const NodeID& node, IControlView* row, int32_t message) const override
    {
        const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(node);
        if (!own) {
            logSoftwareAssert(DTP_POS, "nodeID");
            return false;
        }
        dtpTreeModel& model = dtpTreeModel::instance();
        // The host may still ask for a row whose node has left the model. There is no value to
        // read for it, so the row goes to the base class as it is.
        if (!model.isValid(own->getPath())) {
            logMessageInCategory(DTP_POS, 4, "inTOVATreeViewWidgetMgr",
                                 "Called to ApplyNodeIDToWidget for invalid key!!!!\n");
            return inTOVAUIRowWidgetMgr::ApplyNodeIDToWidget(node, row, message);
        }
        InterfacePtr<ITreeViewController> controller(this, kTreeViewControllerIID);
        if (!controller) {
            logSoftwareAssert(DTP_POS, "treeController");
            return false;
        }
        fill(node, *own, row, *controller);
        const bool filled = inTOVAUIRowWidgetMgr::ApplyNodeIDToWidget(node, row, message);
        // An object's children are loaded when it is opened: its expander
        // stays, whatever the host made of a node without loaded children.
        if (model.getNodeValue(own->getPath()).fKind == dtpTreeNodeData::kObject)
            showExpander(row);
        return filled;
    }

private:
    static void showExpander(IControlView* row)
    {
        IControlViewIPanelControlDataAdaptor adaptor(row);
        inTOVAWidget expander(kTreeNodeExpanderWidgetID);
        expander.activate(adaptor);
        expander.show();
    }

    // Writes the node's name into two text widgets lying in the same place and shows one of them,
    // chosen by mark and selection. Only an object gets an expander and an icon, the latter chosen
    // by its object type and type name.
    void fill(const NodeID& node, const inTOVAUIIntNodeID& own, IControlView* row,
              const ITreeViewController& controller) const
    {
        IControlViewIPanelControlDataAdaptor adaptor(row);
        inTOVAWidget expander(kTreeNodeExpanderWidgetID);
        inTOVAWidget icon{WidgetID(inTOVAStructureTree::kRowIconWidget)};
        inTOVATextWidget name{WidgetID(inTOVAStructureTree::kRowNameWidget)};
        inTOVATextWidget markedName{WidgetID(kRowMarkedNameWidget)};
        expander.activate(adaptor);
        icon.activate(adaptor);
        name.activate(adaptor);
        markedName.activate(adaptor);

        dtpTreeModel& model = dtpTreeModel::instance();
        const dtpTreeNodeData value = model.getNodeValue(own.getPath());
        const bool marked = model.isMarked(value);
        const bool selected = controller.IsSelected(node);
        // Exactly one name widget is visible: the marked one for a marked node that is not
        // selected, the plain one in the other three cases. A node both marked and selected thus
        // gives true here and false on the next line.
        name.setVisible(!marked || selected);
        markedName.setVisible(marked && !selected);
        InterfacePtr<IUIColorSpec> colour(markedName.getControlView(), kUIColorSpecIID);
        if (colour) {
            colour->SetColor(12, 0);
            colour->SetColor(12, 1);
        }
        const std::wstring text = dtpTreeController::instance().getNodeName(own.getPath());
        // Both widgets get the text, whichever is visible, so neither keeps the name of a node the
        // row showed earlier.
        name.setText(text, false);
        markedName.setText(text, false);

        if (value.fKind == dtpTreeNodeData::kObject) {
            expander.show();
            inTOVAUIRowIcons::setIconName(icon.getControlView(),
                                          inTOVAUIRowIcons::forStructureNode(value.fObject.fObjectType, value.fTypeName));
            icon.show();
        } else {
            expander.hide();
            icon.hide();
        }
        indent(node, row, name, markedName);
    }

    void indent(const NodeID& node, IControlView* row, const inTOVATextWidget& name,
                const inTOVATextWidget& markedName) const
    {
        if (!row) {
            logSoftwareAssert(DTP_POS, "pWidget");
            return;
        }
        // The control views of both are used below without a further check, so both widgets must
        // be active from here on.
        if (!name.isActive() || !markedName.isActive()) {
            logSoftwareAssert(DTP_POS, "pTextWidget");
            return;
        }
        PMRect frame = row->GetFrame();
        // The left edge is assigned, not added to, so filling a row again gives the same indent.
        // The width is read after this: with the right edge at 200 and an indent of 20, both names
        // end at 180, within the narrowed row.
        frame.left = GetIndentForNode(node);
        row->SetFrame(frame);
        PMRect textFrame = name.getControlView()->GetFrame();
        textFrame.right = frame.Width();
        name.getControlView()->SetFrame(textFrame);
        markedName.getControlView()->SetFrame(textFrame);
    }
};

// The panel the tree lies in: the observer's widget parent, its parent and
// that one's panel control data.
class MyPanelControlDataAdaptor : public inTOVAPanelControlDataAdaptor {
public:
    // If a step of the climb is missing, nothing is adopted. handleSelectionChanged therefore
    // tests getPanelControlData before it looks for widgets.
    explicit MyPanelControlDataAdaptor(const IPMUnknown* observer)
    {
        InterfacePtr<IWidgetParent> parent(observer, kWidgetParentIID);
        if (!parent) {
            logSoftwareAssert(DTP_POS, "widgetParent");
            return;
        }
        InterfacePtr<IWidgetParent> panelParent(parent->GetParent(), kWidgetParentIID);
        if (!panelParent || !panelParent->GetParent()) {
            logSoftwareAssert(DTP_POS, "panelParent");
            return;
        }
        adopt(static_cast<IPanelControlData*>(panelParent->GetParent()->QueryInterface(kPanelControlDataIID)));
    }
};

class inTOVATreeViewObserver : public CObserver {
public:
    explicit inTOVATreeViewObserver(Boss* boss) : CObserver(boss) {}

    void AutoAttach() override
    {
        InterfacePtr<IinTOVAUIStructureTreeOptions> options(this, IinTOVAUIStructureTreeOptions::kDefaultIID);
        if (!options) {
            logSoftwareAssert(DTP_POS, "treeOptions");
            return;
        }
        dtpUIDBFacade::instance();
        // The reload needs a connection and a view that does not opt out of it. Otherwise the call
        // to instance() only makes sure that the controller exists.
        if (indtpUIDBInterface::isConnected() && !options->isSkipPanelRefresh())
            dtpUIHooks::current().refreshStructureTree();
        else
            dtpTreeController::instance();
        InterfacePtr<ISubject> subject(this, ISubject::kDefaultIID);
        if (!subject) {
            logSoftwareAssert(DTP_POS, "subj");
            return;
        }
        subject->AttachObserver(this, kTreeViewControllerIID);
        // The first call is made by hand, since a selection that already exists sends no message.
        // It comes after the tree is set up, so the panel starts out matching it.
        handleSelectionChanged();
    }

    void AutoDetach() override
    {
        InterfacePtr<ISubject> subject(this, ISubject::kDefaultIID);
        if (!subject) {
            logSoftwareAssert(DTP_POS, "subj");
            return;
        }
        subject->DetachObserver(this, kTreeViewControllerIID);
    }

    void Update(ClassID theChange, ISubject*, PMIID, void*) override
    {
        if (theChange == kListSelectionChangedMessage)
            handleSelectionChanged();
    }

    // Brings the panel in line with the selection: it finds out which widgets exist, decides from
    // the selected node what to show, then switches the widgets and fills the visible one. With no
    // node or several selected the defaults stay, so the preview is shown with an empty path,
    // which clears it.
    void handleSelectionChanged()
    {
        InterfacePtr<ITreeViewController> controller(this, kTreeViewControllerIID);
        if (!controller) {
            logSoftwareAssert(DTP_POS, "controller");
            return;
        }
        NodeIDList nodes;
        controller->GetSelectedItems(nodes);

        MyPanelControlDataAdaptor panel(this);
        inTOVAWidget preview{WidgetID(kPreviewWidget)};
        inTOVATextWidget valueText{WidgetID(kValueTextWidget)};
        inTOVAWidget assetOptions{WidgetID(kAssetOptionsWidget)};
        if (IPanelControlData* data = panel.getPanelControlData()) {
            // A panel may lack these widgets, so each is activated only if found. If neither is
            // there, the selected node is not looked at.
            if (data->FindWidget(preview.getWidgetID()))
                preview.activate(panel);
            if (data->FindWidget(valueText.getWidgetID()))
                valueText.activate(panel);
        }
        InterfacePtr<IPanelUtils> utils(QueryUtils<IPanelUtils>());
        if (utils) {
            // The asset options are looked up in the panel with this ID, which need not be the one
            // the tree lies in and may not be found at all.
            InterfacePtr<IPanelControlData> found(utils->QueryPanelByWidgetID(WidgetID(kPanelWidget)));
            inTOVAPanelControlDataAdaptor structurePanel(found.get());
            if (found && found->FindWidget(assetOptions.getWidgetID()))
                assetOptions.activate(structurePanel);
        }

        bool showPreview = true;
        std::wstring previewPath;
        std::wstring valueShown;
        if (nodes.size() == 1 && (preview.isActive() || valueText.isActive())) {
            const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(nodes.front());
            if (!own) {
                logSoftwareAssert(DTP_POS, "nodeID");
                return;
            }
            dtpTreeModel& model = dtpTreeModel::instance();
            if (model.isValid(own->getPath())) {
                const dtpTreeNodeData value = model.getNodeValue(own->getPath());
                if (value.fKind == dtpTreeNodeData::kObject || value.fKind == dtpTreeNodeData::kAsset)
                    previewPath = dtpTreeController::instance().getAssetFilePath(own->getPath());
                else if (value.fKind == dtpTreeNodeData::kAttribute) {
                    // An attribute is the one kind that swaps the preview for its text. Objects
                    // and assets keep the preview with their file, other kinds keep it empty.
                    showPreview = false;
                    valueShown = value.fText;
                }
            }
        }
        preview.setVisible(showPreview);
        assetOptions.setVisible(showPreview);
        valueText.setVisible(!showPreview);
        if (showPreview)
            doPreview(preview, previewPath);
        else
            valueText.setText(valueShown, false);
        if (dtpTreeModel::instance().isMarkMode() && indtpUIDBInterface::isConnected())
            dtpUIHooks::current().refreshStructureTree();
    }

    // Sets the file that the preview widget shows and has it redrawn. An empty path, or a file
    // that cannot be opened, leaves the default IDFile, which replaces the previous file so that
    // the picture of an earlier selection does not stay.
    static void doPreview(const inTOVAWidget& widget, const std::wstring& path)
    {
        InterfacePtr<ISysFileData> file(widget.getControlView(), ISysFileData::kDefaultIID);
        if (!file) {
            logSoftwareAssert(DTP_POS, "sysFileData");
            return;
        }
        IDFile shown;
        if (!path.empty()) {
            const std::filesystem::path local(path);
            // Opened just to learn whether the file can be read; nothing is read from it, and it
            // closes at the end of the block.
            std::ifstream probe(local, std::ios::binary);
            if (probe.is_open())
                shown = IDFile(local.string());
        }
        file->Set(shown);
        widget.getControlView()->Invalidate();
    }
};

// Registers the classes under the implementation IDs by which the host creates them. Nothing else
// has to name them, so they can stay in the unnamed namespace.
CREATE_PMINTERFACE(inTOVATreeviewHierarchyAdaptor, inTOVAUIImpl::kTreeviewHierarchyAdaptor);
CREATE_PMINTERFACE(inTOVATreeViewNodeExpanderEH, inTOVAUIImpl::kTreeViewNodeExpanderEH);
CREATE_PMINTERFACE(inTOVATreeViewWidgetMgr, inTOVAUIImpl::kTreeViewWidgetMgr);
CREATE_PMINTERFACE(inTOVATreeViewObserver, inTOVAUIImpl::kTreeViewObserver);

}  // namespace
