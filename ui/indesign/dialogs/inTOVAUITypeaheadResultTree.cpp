// The type-ahead search dialog's result tree: one flat row per match of the
// search model, its icon from the match's type and its text "Name(ID)".
#include "host/FactoryList.h"
#include "host/ui/Resources.h"
#include "host/ui/TreeView.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "ui/indesign/dialogs/dtpTypeaheadSearchModel.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/trees/inTOVAUIIntNodeHierarchyAdaptor.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/indesign/trees/inTOVAUIRowIcons.h"
#include "ui/indesign/dialogs/inTOVAUITypeaheadSearchDialogObserver.h"
#include "ui/indesign/widgets/inTOVAWidget.h"

using namespace host;
using namespace inTOVATypeahead;

namespace {

// Keeps no rows of its own: the tree is read from the shared search model each time, so a change
// of the results shows only after the tree has been given its root again.
class inTOVAUITypeaheadSearchResultTreeViewHierarchyAdaptor : public inTOVAUIIntNodeHierarchyAdaptor {
public:
    using inTOVAUIIntNodeHierarchyAdaptor::inTOVAUIIntNodeHierarchyAdaptor;
    // The root is the node with the empty path; a match is a node whose path holds one number, its
    // index in fResults.
    NodeID_rv GetRootNode() const override { return inTOVAUIIntNodeID::create(kResultTreeType, dtpIntPath()); }
    int32_t getNodeType() const override { return kResultNodeType; }
    size_t getNumChildren(const dtpIntPath& path) const override
    {
        // Only the root has children. A path such as {2} is a match and gives 0, which keeps the
        // list flat.
        return path.empty() ? dtpTypeaheadSearchModel::instance().fResults.size() : 0;
    }
};

// Builds rows from the row resource and fills them from the model by the node's index.
class inTOVAUITypeaheadSearchResultTreeViewWidgetMgr : public CTreeViewWidgetMgr {
public:
    explicit inTOVAUITypeaheadSearchResultTreeViewWidgetMgr(Boss* boss) : CTreeViewWidgetMgr(boss) {}

    IControlView* CreateWidgetForNode(const NodeID&) const override
    {
        // A failed creation is logged and the null pointer still goes back to the caller.
        auto* row = static_cast<IControlView*>(ViewResources::CreateWidget(nullptr, {0xa7b00, kResultRowRsrc}));
        if (!row)
            logSoftwareAssert(__FILE__, __LINE__, "CreateWidgetForNode", "retval");
        return row;
    }
    WidgetID GetWidgetTypeForNode(const NodeID&) const override { return WidgetID(kResultRowRsrc); }
    PMReal GetIndentForNode(const NodeID&) const override { return 0; }

    // Returns false only for a node of a foreign type. A node that names no current match returns
    // true and leaves the row as it is.
    bool ApplyNodeIDToWidget(const NodeID& node, IControlView* row, int32_t) const override
    {
        const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(node);
        if (!own) {
            logSoftwareAssert(__FILE__, __LINE__, "ApplyNodeIDToWidget", "nodeID");
            return false;
        }
        const dtpTypeaheadSearchModel& model = dtpTypeaheadSearchModel::instance();
        // The root has an empty path, and a node may carry an index beyond a list that has become
        // shorter. With 3 results, {3} stops here; the sign is tested before the cast to an
        // unsigned type.
        if (own->getPath().size() != 1 || own->getPath()[0] < 0 ||
            static_cast<size_t>(own->getPath()[0]) >= model.fResults.size())
            return true;
        const dtpTypeAheadMatch& match = model.fResults[static_cast<size_t>(own->getPath()[0])];
        IControlViewIPanelControlDataAdaptor adaptor(row);
        inTOVAWidget icon{WidgetID(kResultIconWidget)};
        inTOVATextWidget text{WidgetID(kResultTextWidget)};
        icon.activate(adaptor);
        text.activate(adaptor);
        // The last path entry stands for the matched object itself and supplies type and ID. A
        // match without a path gets empty strings, since back() on an empty vector is undefined;
        // its text then reads "Boot()" instead of "Boot(4711)".
        const std::wstring type = match.fPath.empty() ? std::wstring() : match.fPath.back().fObjectType;
        const std::wstring id = match.fPath.empty() ? std::wstring() : match.fPath.back().fObjectID;
        inTOVAUIRowIcons::setIconName(icon.getControlView(), inTOVAUIRowIcons::forMatch(type, match.fUserType));
        text.setText(match.fName + L"(" + id + L")", false);
        return true;
    }
};

// These IDs are the ones the result tree's class names for its adaptor and widget manager.
CREATE_PMINTERFACE(inTOVAUITypeaheadSearchResultTreeViewHierarchyAdaptor,
                   inTOVAUIImpl::kTypeaheadResultTreeHierarchyAdaptor);
CREATE_PMINTERFACE(inTOVAUITypeaheadSearchResultTreeViewWidgetMgr, inTOVAUIImpl::kTypeaheadResultTreeWidgetMgr);

}  // namespace
