// The write-back result dialog: the outcome of every value the last
// write-back sent, under six categories by result code. Read-only.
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
#include "ui/models/dtpDBUpdateModel.h"

#include <iterator>

using namespace host;
using namespace inTOVAUIUpdateDialogs;

namespace {

// Shows the results as a two-level tree that reads dtpDBUpdateModel's result map directly. A
// node's path is {category index} for a heading and {category index, position} for a result. The
// hierarchy adaptor answers how many children a path has, and the widget manager turns a path into
// a row. Both rely on countResults, so the number in a heading and the number of rows under it
// come from the same count. The controller keeps no copy of the results; when the dialog is filled
// it only activates the tree and changes its root.
constexpr uint32_t kTreeID = 0xa7be1;
constexpr uint32_t kWriteResultRowTextID = 0xa7be2;
constexpr int32_t kWriteResultTreeType = 0xa7b7f;

// Ties a result code to the key of its caption. Tree paths hold the index into kCategories, not
// the code: index 5 stands for code 99.
struct Category {
    int32_t code;
    const char* key;
};
constexpr Category kCategories[] = {
    {0, "0xa7b00kinTOVAUIMWRWriteOKKey"},         {1, "0xa7b00kinTOVAUIMWRValueErrorKey"},
    {2, "0xa7b00kinTOVAUIMWRAttribErrorKey"},     {3, "0xa7b00kinTOVAUIMWRValidationErrorKey"},
    {4, "0xa7b00kinTOVAUIMWRPermissionErrorKey"}, {99, "0xa7b00kinTOVAUIMWRSystemErrorKey"},
};
constexpr int32_t kNumCategories = int32_t(std::size(kCategories));

// Guards the array lookups below, because path elements arrive as plain integers. With the present
// table 0 to 5 pass, and a code such as 99 used by mistake as an index does not.
bool validCategory(int32_t index) { return index >= 0 && index < kNumCategories; }

}  // namespace

class inTOVAUIMWRTreeViewWidgetMgr : public CTreeViewWidgetMgr {
public:
    explicit inTOVAUIMWRTreeViewWidgetMgr(Boss* boss) : CTreeViewWidgetMgr(boss) {}

    // The number of write results with the category's code.
    static int32_t countResults(int32_t category)
    {
        if (!validCategory(category))
            return 0;
        // Several results can share one code, so this can exceed 1; a code without results gives
        // 0.
        return int32_t(dtpDBUpdateModel::getWriteResults().count(kCategories[category].code));
    }

    IControlView* CreateWidgetForNode(const NodeID&) const override
    {
        // Headings and results share this one row resource, so GetWidgetTypeForNode has a single
        // answer and ApplyNodeIDToWidget has to arrange the row for either kind.
        return static_cast<IControlView*>(
            ViewResources::CreateWidget(GetDataBase(fBoss), {kPlugInID, kWriteResultRowRsrc}));
    }
    WidgetID GetWidgetTypeForNode(const NodeID&) const override { return wid(kWriteResultRowRsrc); }
    PMReal GetIndentForNode(const NodeID& node) const override
    {
        // Each level adds 10: a heading with path {2} is indented by 10, its result {2, 0} by 20.
        // A node without a path gets 10.
        const dtpIntPath* path = nodePath(node, "GetIndentForNode");
        return path ? PMReal(path->size() * 10) : PMReal(10);
    }
    bool ApplyNodeIDToWidget(const NodeID& node, IControlView* row, int32_t message) const override
    {
        // The base class does its part first; its result is passed on unless the node has no path.
        const bool result = CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, row, message);
        const dtpIntPath* path = nodePath(node, "ApplyNodeIDToWidget");
        if (!path)
            return false;
        IControlViewIPanelControlDataAdaptor adaptor(row);
        inTOVATextWidget text(wid(kWriteResultRowTextID));
        inTOVAWidget expander(kTreeNodeExpanderWidgetID);
        text.activate(adaptor);
        expander.activate(adaptor);
        const PMReal indent = GetIndentForNode(node);
        std::wstring caption;
        if (path->size() == 1 && validCategory((*path)[0])) {
            caption = translated(kCategories[(*path)[0]].key) + L" - " + std::to_wstring(countResults((*path)[0]));
        } else if (path->size() == 2 && validCategory((*path)[0])) {
            const int32_t code = kCategories[(*path)[0]].code;
            // The position is checked against the current count before the iterator moves. With
            // three results for a code, 0 to 2 are accepted, and lower_bound plus that offset
            // stays among the entries of this code. Any other position leaves the caption empty.
            if ((*path)[1] >= 0 && (*path)[1] < countResults((*path)[0])) {
                auto it = dtpDBUpdateModel::getWriteResults().lower_bound(code);
                std::advance(it, (*path)[1]);
                caption = it->second;
            }
            // A result has no children, so the expander is hidden and the text itself starts at
            // the indent.
            expander.hide();
            text.setText(caption, false);
            text.moveToLeft(indent);
            return result;
        }
        text.setText(caption, false);
        // The row may have shown a result before, with its expander hidden, so a heading has to
        // show it again.
        expander.show();
        expander.moveToLeft(indent);
        // Reads the expander's right edge, so it must follow the move above.
        text.setLeft(expander.getRight());
        return result;
    }
};

class inTOVAUIMWRTreeViewHierarchyAdaptor : public inTOVAUIIntNodeHierarchyAdaptor {
public:
    using inTOVAUIIntNodeHierarchyAdaptor::inTOVAUIIntNodeHierarchyAdaptor;
    int32_t getNodeType() const override { return kWriteResultTreeType; }
    size_t getNumChildren(const dtpIntPath& path) const override
    {
        // The empty path is the root. Its children are the categories, including those without
        // results.
        if (path.empty())
            return size_t(kNumCategories);
        if (path.size() == 1)
            return size_t(inTOVAUIMWRTreeViewWidgetMgr::countResults(path[0]));
        // Results are leaves; an invalid category also ends up with no children, through
        // countResults.
        return 0;
    }
};

class inTOVAUIMWRDialogController : public CDialogController {
public:
    explicit inTOVAUIMWRDialogController(Boss* boss) : CDialogController(boss), fTree(wid(kTreeID)) {}
    void InitializeDialogFields(IActiveContext*) override
    {
        DialogControllerIPanelControlDataAdaptor adaptor(this);
        // The wrapper is tied to the real tree widget here, which has to happen before the root is
        // changed.
        fTree.activate(adaptor);
        fTree.changeRoot(true);
    }

private:
    inTOVATreeViewWidget fTree;
};

namespace {

CREATE_PMINTERFACE(inTOVAUIMWRDialogController, inTOVAUIImpl::kMWRDialogController);
CREATE_PMINTERFACE(inTOVAUIMWRTreeViewWidgetMgr, inTOVAUIImpl::kMWRTreeViewWidgetMgr);
CREATE_PMINTERFACE(inTOVAUIMWRTreeViewHierarchyAdaptor, inTOVAUIImpl::kMWRTreeViewHierarchyAdaptor);

// Joins the classes above to their bosses: the dialog gets the controller, the tree gets the
// hierarchy adaptor and the widget manager. The implementation IDs must match those given to
// CREATE_PMINTERFACE.
const BossRegistration sWriteResultClasses[] = {
    {ClassID(inTOVAUIClass::kMWRDialogBoss), "kinTOVAUIMWRDialogBoss", kDialogBoss,
     {use(kDialogControllerIID, inTOVAUIImpl::kMWRDialogController),
      use(IObserver::kDefaultIID, inTOVAUIImpl::kCloseableDialogObserver)}},
    {ClassID(inTOVAUIClass::kMWRTreeBoss), "kinTOVAUIMWRTreeBoss", kTreeViewWidgetBoss,
     {use(kTreeViewHierarchyAdapterIID, inTOVAUIImpl::kMWRTreeViewHierarchyAdaptor),
      use(kTreeViewWidgetMgrIID, inTOVAUIImpl::kMWRTreeViewWidgetMgr)}},
};

// ApplyNodeIDToWidget finds the two children by these widget IDs. Their horizontal positions are
// only a start, as that method moves them for each node.
const ViewResourceRegistration sWriteResultRow(kPlugInID, kWriteResultRowRsrc,
    {kTreeNodeWidgetBoss, wid(0), {0, 0, 380, 18}, "", true, true, 0, {}, {}, {
        {kTreeExpanderWidgetBoss, kTreeNodeExpanderWidgetID, {0, 1, 16, 17}},
        {kStaticTextWidgetBoss, wid(kWriteResultRowTextID), {18, 0, 380, 18}},
    }});
// The tree child uses kMWRTreeBoss rather than the plain tree boss, which is what brings in the
// two tree classes above. Its ID must stay the one fTree is built with.
const ViewResourceRegistration sWriteResultDialog(kPlugInID, kWriteResultDialogRsrc,
    {ClassID(inTOVAUIClass::kMWRDialogBoss), wid(0), {0, 0, 420, 330}, "0xa7b00kinTOVAUIMWRDialogTitleKey", true, true,
     0, {}, {}, {
        {ClassID(inTOVAUIClass::kMWRTreeBoss), wid(kTreeID), {10, 10, 410, 280}},
        {kButtonWidgetBoss, kOKButtonWidgetID, {330, 295, 410, 320}, "OK"},
    }});

}  // namespace
