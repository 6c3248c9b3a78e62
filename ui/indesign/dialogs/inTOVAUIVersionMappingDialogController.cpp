// The version mapping dialog: one row per source version with a drop-down
// of the target versions; OK only once every source has a target of its own.
#include "host/FactoryList.h"
#include "host/ui/Dialogs.h"
#include "host/ui/Resources.h"
#include "host/ui/TreeView.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/trees/inTOVAUIIntNodeHierarchyAdaptor.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/indesign/dialogs/inTOVAUIUpdateDialogSupport.h"
#include "ui/indesign/widgets/inTOVAWidget.h"
#include "ui/models/dtpVersionMappingModel.h"

using namespace host;
using namespace inTOVAUIUpdateDialogs;

namespace {

// These IDs tie the code to the view resources at the end: initTree looks up the tree by the
// first, and the row manager and the observer reach a row's text and drop-down by the last two.
constexpr uint32_t kVersionMappingTreeID = 0xa7bf0;
constexpr uint32_t kRowTypeID = 0xa7bf1;
constexpr uint32_t kSourceTextID = 0xa7bf2;
constexpr uint32_t kTargetListID = 0xa7bf3;
constexpr int32_t kVersionMappingTreeType = 0xa7ba2;

// The entry of a one-index path, or end().
dtpVersionMappingModel::const_iterator entryOf(const dtpIntPath& path)
{
    // The root has an empty path, so it gives end() like a path that is too deep, and callers need
    // only one test. A path of {2} asks the model for entry 2.
    return path.size() == 1 ? dtpVersionMappingModel::getEntry(path[0]) : dtpVersionMappingModel::end();
}

}  // namespace

// Holds no state of its own: rows, choices and the final answer all live in the static
// dtpVersionMappingModel, which must be filled before the dialog opens.
class inTOVAUIVersionMappingDialogController : public CDialogController {
public:
    explicit inTOVAUIVersionMappingDialogController(Boss* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IActiveContext*) override { initTree(); }
    // Returning kInvalidWidgetID tells the host that the fields are valid, so it goes on to
    // ApplyDialogFields. Any other ID keeps the dialog open and names the widget to go back to,
    // here the tree, as the missing choice is in one of its rows.
    WidgetID ValidateDialogFields(IActiveContext*) override
    {
        if (dtpVersionMappingModel::isComplete())
            return kInvalidWidgetID;
        alertErrorTranslated(DTP_POS, "0xa7b00kinTOVAUIVersionMappingErrorKey", false);
        return wid(kVersionMappingTreeID);
    }
    // Only the flag is set here, because the observer's Update has already passed each choice to
    // the model when it was made.
    void ApplyDialogFields(IActiveContext*, const WidgetID&) override { dtpVersionMappingModel::setAccepted(true); }
    void UserCancelled() override { dtpVersionMappingModel::setAccepted(false); }

    void initTree()
    {
        // With no source versions there is nothing to list, so the tree is left alone and nothing
        // is logged.
        if (dtpVersionMappingModel::getCount() <= 0)
            return;
        InterfacePtr<IWidgetParent> parent(this, kWidgetParentIID);
        if (!parent) {
            logSoftwareAssert(DTP_POS, "parent");
            return;
        }
        InterfacePtr<IPanelControlData> panel(this, kPanelControlDataIID);
        if (!panel) {
            logSoftwareAssert(DTP_POS, "pcd");
            return;
        }
        IControlView* tree = panel->FindWidget(wid(kVersionMappingTreeID));
        if (!tree) {
            logSoftwareAssert(DTP_POS, "treeView");
            return;
        }
        InterfacePtr<ITreeViewMgr> manager(tree, kTreeViewMgrIID);
        if (!manager) {
            logSoftwareAssert(DTP_POS, "treeViewMgr");
            return;
        }
        // Makes the tree ask its hierarchy adaptor for the nodes again; this is the step that
        // brings the model's entries in as rows.
        manager->ChangeRoot(true);
    }
};

// Describes a flat tree: with three source versions the root has three children, and each of those
// has none.
class inTOVAUIVersionMappingTreeViewHierarchyAdaptor : public inTOVAUIIntNodeHierarchyAdaptor {
public:
    using inTOVAUIIntNodeHierarchyAdaptor::inTOVAUIIntNodeHierarchyAdaptor;
    int32_t getNodeType() const override { return kVersionMappingTreeType; }
    size_t getNumChildren(const dtpIntPath& path) const override
    {
        // The clamp must come before the cast, since a count of -1 turned straight into size_t
        // would become a huge number of children.
        return path.empty() ? size_t(std::max(0, dtpVersionMappingModel::getCount())) : 0;
    }
};

// Builds the row widgets and fills them from the model. A row widget can be reused for another
// node, so filling must replace whatever it showed before.
class inTOVAUIVersionMappingTreeViewWidgetMgr : public CTreeViewWidgetMgr {
public:
    explicit inTOVAUIVersionMappingTreeViewWidgetMgr(Boss* boss) : CTreeViewWidgetMgr(boss) {}
    IControlView* CreateWidgetForNode(const NodeID&) const override
    {
        return static_cast<IControlView*>(
            ViewResources::CreateWidget(GetDataBase(fBoss), {kPlugInID, kVersionMappingRowRsrc}));
    }
    // One type for every node tells the tree that any row widget can serve any node.
    WidgetID GetWidgetTypeForNode(const NodeID&) const override { return wid(kRowTypeID); }
    PMReal GetIndentForNode(const NodeID&) const override { return 0; }
    bool ApplyNodeIDToWidget(const NodeID& node, IControlView* row, int32_t message) const override
    {
        const dtpIntPath* path = nodePath(node, "ApplyNodeIDToWidget");
        if (!path)
            return false;
        // When the path has no entry, the row's contents stay as they are, but the base class
        // still gets its call below.
        const auto entry = entryOf(*path);
        if (entry != dtpVersionMappingModel::end()) {
            IControlViewIPanelControlDataAdaptor adaptor(row);
            inTOVATextWidget source(wid(kSourceTextID));
            inTOVADropDownListWidget targets(wid(kTargetListID));
            source.activate(adaptor);
            targets.activate(adaptor);
            source.setText(dtpVersionMappingModel::getDisplayName(entry->first), false);
            // Without this a reused row would keep its old targets and list them again below the
            // new ones.
            targets.clear();
            for (const std::wstring& target : dtpVersionMappingModel::getTargetVersions())
                targets.addString(dtpVersionMappingModel::getDisplayName(target));
            // An empty target means that none has been chosen yet, so the list shows no selection
            // instead of suggesting the first version. Otherwise the selection is looked up by
            // display name, the same form in which the targets were added above.
            if (entry->second.empty())
                targets.deselect(false);
            else
                targets.selectString(dtpVersionMappingModel::getDisplayName(entry->second), false);
        }
        return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, row, message);
    }
};

// Belongs to one row widget and carries a choice in its drop-down back to the model, the reverse
// of ApplyNodeIDToWidget.
class inTOVAUIVersionMappingTreeViewNodeObserver : public CObserver {
public:
    explicit inTOVAUIVersionMappingTreeViewNodeObserver(Boss* boss) : CObserver(boss), fTargets(wid(kTargetListID)) {}
    void AutoAttach() override
    {
        TreeViewNodeObserverIPanelControlDataAdaptor adaptor(this);
        // The wrapper has to be bound to the row's real widget before it can attach; AutoDetach
        // undoes the two steps in the opposite order.
        fTargets.activate(adaptor);
        fTargets.attach(adaptor);
    }
    void AutoDetach() override
    {
        TreeViewNodeObserverIPanelControlDataAdaptor adaptor(this);
        fTargets.detach(adaptor);
        fTargets.deactivate();
    }
    void Update(ClassID, ISubject* subject, PMIID, void*) override
    {
        InterfacePtr<IControlView> view(subject, kControlViewIID);
        if (!view) {
            logSoftwareAssert(DTP_POS, "controlView");
            return;
        }
        // Changes from any other widget are ignored, as only the target list alters a mapping.
        if (view->GetWidgetID() != wid(kTargetListID))
            return;
        // The path is asked for at each change and not kept, because the row may have been given
        // another node since the last one.
        const dtpIntPath* path = rowPath(this, "Update");
        if (!path || entryOf(*path) == dtpVersionMappingModel::end())
            return;
        // Index 0 is certain to exist here, as entryOf gives end() for any path whose length is
        // not 1.
        dtpVersionMappingModel::setMapping((*path)[0], fTargets.getText());
    }

private:
    inTOVADropDownListWidget fTargets;
};

namespace {

CREATE_PMINTERFACE(inTOVAUIVersionMappingDialogController, inTOVAUIImpl::kVersionMappingDialogController);
CREATE_PMINTERFACE(inTOVAUIVersionMappingTreeViewHierarchyAdaptor,
                   inTOVAUIImpl::kVersionMappingTreeViewHierarchyAdaptor);
CREATE_PMINTERFACE(inTOVAUIVersionMappingTreeViewWidgetMgr, inTOVAUIImpl::kVersionMappingTreeViewWidgetMgr);
CREATE_PMINTERFACE(inTOVAUIVersionMappingTreeViewNodeObserver, inTOVAUIImpl::kVersionMappingTreeViewNodeObserver);

// The dialog pairs its own controller with the shared closeable observer, which a double-click
// handler can find under IObserver::kDefaultIID. The node observer sits on the row class, so each
// row watches its own list.
const BossRegistration sVersionMappingClasses[] = {
    {ClassID(inTOVAUIClass::kVersionMappingDialogBoss), "kinTOVAUIVersionMappingDialogBoss", kDialogBoss,
     {use(kDialogControllerIID, inTOVAUIImpl::kVersionMappingDialogController),
      use(IObserver::kDefaultIID, inTOVAUIImpl::kCloseableDialogObserver)}},
    {ClassID(inTOVAUIClass::kVersionMappingTreeBoss), "kinTOVAUIVersionMappingTreeBoss", kTreeViewWidgetBoss,
     {use(kTreeViewHierarchyAdapterIID, inTOVAUIImpl::kVersionMappingTreeViewHierarchyAdaptor),
      use(kTreeViewWidgetMgrIID, inTOVAUIImpl::kVersionMappingTreeViewWidgetMgr)}},
    {ClassID(inTOVAUIClass::kVersionMappingRowBoss), "kinTOVAUIVersionMappingRowBoss", kTreeNodeWidgetBoss,
     {use(IObserver::kDefaultIID, inTOVAUIImpl::kVersionMappingTreeViewNodeObserver)}},
};

// The child IDs must be the ones the row manager and the observer activate.
const ViewResourceRegistration sVersionMappingRow(kPlugInID, kVersionMappingRowRsrc,
    {ClassID(inTOVAUIClass::kVersionMappingRowBoss), wid(0), {0, 0, 380, 22}, "", true, true, 0, {}, {}, {
        {kStaticTextWidgetBoss, wid(kSourceTextID), {0, 2, 180, 20}},
        {kDropDownListWidgetBoss, wid(kTargetListID), {190, 1, 380, 21}, "", true, true, -1},
    }});
// Frames run left, top, right, bottom. The tree is 240 high (250 - 10), so at 22 a row ten rows
// fit in full.
const ViewResourceRegistration sVersionMappingDialog(kPlugInID, kVersionMappingDialogRsrc,
    {ClassID(inTOVAUIClass::kVersionMappingDialogBoss), wid(0), {0, 0, 420, 300},
     "0xa7b00kinTOVAUIVersionMappingDialogTitleKey", true, true, 0, {}, {}, {
        {ClassID(inTOVAUIClass::kVersionMappingTreeBoss), wid(kVersionMappingTreeID), {10, 10, 410, 250}},
        {kButtonWidgetBoss, kOKButtonWidgetID, {240, 265, 320, 290}, "OK"},
        {kButtonWidgetBoss, kCancelButtonWidgetID, {330, 265, 410, 290}, "Cancel"},
    }});

}  // namespace
