/*
 * Connects the type-ahead dialog with the shared search model, which holds the mode, the result
 * and path lists and the user's choice. Opening the dialog empties lists and choice, rebuilds both
 * trees and shows the options that fit the mode; confirming it turns the selected rows back into
 * model entries by their index. The path tree's adaptor and widget manager also live here and read
 * the same model, so rows and lists agree only if a tree is rebuilt after its list changes. The
 * mode has to be set before the dialog opens, because the fields are set up from it once.
 */
#include "ui/indesign/dialogs/inTOVAUITypeaheadSearchDialogController.h"

#include "host/FactoryList.h"
#include "host/ui/Resources.h"
#include "host/ui/WidgetData.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "ui/indesign/dialogs/dtpTypeaheadSearchModel.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/dialogs/inTOVAUIDialogRows.h"
#include "ui/indesign/dialogs/inTOVAUIDialogSupport.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/indesign/widgets/inTOVAWidget.h"

using namespace inTOVAUITypeaheadSearchDialog;

namespace {

// Options per mode. The loop over both groups relies on each group having consecutive widget IDs.
constexpr int kOptionCount = 5;

// The one selected node of a tree: its row index, -1 for none, several, a
// deeper node, or a foreign node (reported).
int32_t singleSelectedRow(const inTOVATreeViewWidget& tree, bool& foreign)
{
    // Cleared first, so that an early return cannot leave the caller with a value from an earlier
    // call.
    foreign = false;
    std::vector<host::NodeID> nodes;
    tree.getSelectedNodes(nodes);
    if (nodes.size() != 1)
        return -1;
    // The index helper reports a foreign node with a value of its own. That case goes out through
    // the flag, while each negative index becomes -1, so callers need only test for row >= 0.
    const int32_t row = inTOVAUIDialogRows::rowIndex(nodes.front(), "ApplyDialogFields");
    foreign = row == inTOVAUIDialogRows::kForeignNode;
    return row < 0 ? -1 : row;
}

// The splitter's second pane shown or not.
void adjustSplitter(const inTOVAPanelControlDataAdaptor& adaptor, bool templateSearch)
{
    inTOVAWidget splitter{host::WidgetID(kSplitterWidgetID)};
    splitter.activate(adaptor);
    host::InterfacePtr<host::ISplitterControlData> data(splitter.getControlView(), host::kSplitterControlDataIID);
    host::InterfacePtr<host::IPanelControlData> panes(splitter.getControlView(), host::kPanelControlDataIID);
    if (!data || !panes) {
        logSoftwareAssert(DTP_POS, "splitterControlData");
        return;
    }
    host::IControlView* second = panes->Length() > 1 ? panes->GetWidget(1) : nullptr;
    const bool shown = second && second->IsVisible();
    if (second && templateSearch && !shown)
        second->Show(false);
    else if (second && !templateSearch && shown)
        second->Show(true);
}

}  // namespace

// The base class runs first, then the model and the widgets are reset together, so that nothing
// from an earlier use of the dialog remains in either.
void inTOVAUITypeaheadSearchDialogController::InitializeDialogFields(host::IActiveContext* context)
{
    CDialogController::InitializeDialogFields(context);
    DialogControllerIPanelControlDataAdaptor adaptor(this);
    dtpTypeaheadSearchModel& model = dtpTypeaheadSearchModel::instance();
    const bool templateSearch = model.fAttributeSearch;
    // A configured "typeaheadSearchLimit", whatever its value, also means that the option boxes
    // keep their state; without it they are all unchecked.
    const bool keepOptions = !dtpLog::getInstance().getDynamicConfigValue("typeaheadSearchLimit").empty();
    for (int i = 0; i < 2 * kOptionCount; ++i) {
        const bool structureOption = i < kOptionCount;
        // Indexes 0 to 4 are the structure options, 5 to 9 the template options. For i = 7 the ID
        // is 0xa7b2f + 7 - 5 = 0xa7b31, the third template option.
        inTOVACheckBoxWidget box{host::WidgetID(
            structureOption ? kFirstStructureOptionWidgetID + i : kFirstTemplateOptionWidgetID + i - kOptionCount)};
        box.activate(adaptor);
        // True when exactly one side holds: structure options show in structure search, template
        // options in template search.
        box.setVisible(structureOption != templateSearch);
        if (!keepOptions)
            box.setChecked(false, false);
    }
    model.fChosenMatch = dtpTypeAheadMatch();
    inTOVATextWidget text{host::WidgetID(kSearchTextWidgetID)};
    text.activate(adaptor);
    text.setText(std::wstring(), false);
    // The lists are emptied before the trees get their roots again below; in the other order the
    // trees would be rebuilt from the old rows.
    model.fResults.clear();
    model.fPaths.clear();
    model.fChosenPath.clear();
    for (uint32_t id : {kResultTreeWidgetID, kPathTreeWidgetID}) {
        inTOVATreeViewWidget tree{host::WidgetID(id)};
        tree.activate(adaptor);
        tree.changeRoot(true);
    }
    adjustSplitter(adaptor, templateSearch);
}

// Copies the selection into the model. Where nothing usable is selected the model's choice stays
// as it was, which after opening is the empty one.
void inTOVAUITypeaheadSearchDialogController::ApplyDialogFields(host::IActiveContext*, const host::WidgetID&)
{
    DialogControllerIPanelControlDataAdaptor adaptor(this);
    dtpTypeaheadSearchModel& model = dtpTypeaheadSearchModel::instance();
    bool foreign = false;
    // A single result counts as chosen without being selected. The observer enables OK by the same
    // rule, so the two conditions have to stay in step.
    if (model.fResults.size() == 1) {
        model.fChosenMatch = model.fResults.front();
    } else {
        inTOVATreeViewWidget results{host::WidgetID(kResultTreeWidgetID)};
        results.activate(adaptor);
        const int32_t row = singleSelectedRow(results, foreign);
        // The index comes from the tree and the list from the model, so the range is tested before
        // the access.
        if (row >= 0 && static_cast<size_t>(row) < model.fResults.size())
            model.fChosenMatch = model.fResults[row];
    }
    // A foreign node in the result tree ends the copying here, and no path is taken over either.
    if (foreign)
        return;
    inTOVATreeViewWidget paths{host::WidgetID(kPathTreeWidgetID)};
    paths.activate(adaptor);
    const int32_t row = singleSelectedRow(paths, foreign);
    // A path is optional: with no path selected, or several, fChosenPath is left alone.
    if (row >= 0 && static_cast<size_t>(row) < model.fPaths.size())
        model.fChosenPath = model.fPaths[row];
}

void inTOVAUITypeaheadSearchDialogControlView::Resize(host::PMPoint dimensions, bool invalidate)
{
    CIDErasablePanelView::Resize(dimensions, invalidate);
}

namespace {

// Gives the path tree one row for each entry of the model's fPaths.
class inTOVAUITypeaheadSearchPathTreeViewHierarchyAdaptor : public inTOVAUIFlatListAdaptor {
public:
    explicit inTOVAUITypeaheadSearchPathTreeViewHierarchyAdaptor(host::Boss* boss)
        : inTOVAUIFlatListAdaptor(boss, kPathTreeType)
    {
    }
    // The root carries the row resource number as its tree type, whereas the base class is given
    // kPathTreeType.
    host::NodeID_rv GetRootNode() const override { return inTOVAUIIntNodeID::create(kPathRowRsrc, dtpIntPath()); }
    size_t getRowCount() const override { return dtpTypeaheadSearchModel::instance().fPaths.size(); }
};

// Row resource and widget type are the same number here, as the two equal constructor arguments
// show.
class inTOVAUITypeaheadSearchPathTreeViewWidgetMgr : public inTOVAUIFlatRowWidgetMgr {
public:
    explicit inTOVAUITypeaheadSearchPathTreeViewWidgetMgr(host::Boss* boss)
        : inTOVAUIFlatRowWidgetMgr(boss, kPathRowRsrc, kPathRowRsrc)
    {
    }

    host::IControlView* CreateWidgetForNode(const host::NodeID& node) const override
    {
        host::IControlView* row = inTOVAUIFlatRowWidgetMgr::CreateWidgetForNode(node);
        if (!row)
            logSoftwareAssert(DTP_POS, "retval");
        return row;
    }

    // A foreign node returns false. An index outside the current paths returns true and leaves the
    // row's text untouched.
    bool ApplyNodeIDToWidget(const host::NodeID& node, host::IControlView* row, int32_t) const override
    {
        const int32_t index = inTOVAUIDialogRows::rowIndex(node, "ApplyNodeIDToWidget");
        if (index == inTOVAUIDialogRows::kForeignNode)
            return false;
        const auto& paths = dtpTypeaheadSearchModel::instance().fPaths;
        if (index < 0 || static_cast<size_t>(index) >= paths.size())
            return true;
        std::wstring text;
        const std::vector<dtpObjectDetail>& path = paths[index];
        // Joins the names of all entries but the last with slashes: Catalog, Shoes, Boot becomes
        // "Catalog/Shoes". A path of one entry gives an empty text. Writing i + 1 < size() rather
        // than i < size() - 1 keeps an empty path from wrapping round to a huge count.
        for (size_t i = 0; i + 1 < path.size(); ++i)
            text += (i ? L"/" : L"") + path[i].fName;
        inTOVAUIDialogSupport::setCaptionText(inTOVAUIDialogRows::rowChild(row, kPathRowTextWidgetID), text);
        return true;
    }
};

// The registrations make these classes available to the host under their implementation IDs; a
// class definition refers to them by those numbers.
CREATE_PMINTERFACE(inTOVAUITypeaheadSearchDialogController, inTOVAUIImpl::kTypeaheadSearchDialogController);
CREATE_PMINTERFACE(inTOVAUITypeaheadSearchDialogControlView, inTOVAUIImpl::kTypeaheadSearchDialogControlView);
CREATE_PMINTERFACE(inTOVAUITypeaheadSearchPathTreeViewHierarchyAdaptor,
                   inTOVAUIImpl::kTypeaheadSearchPathTreeViewHierarchyAdaptor);
CREATE_PMINTERFACE(inTOVAUITypeaheadSearchPathTreeViewWidgetMgr,
                   inTOVAUIImpl::kTypeaheadSearchPathTreeViewWidgetMgr);

// The row that the widget manager above creates. Its text child has the ID under which
// ApplyNodeIDToWidget looks it up, and it fills the whole row.
const host::ViewResourceRegistration sPathRow(
    inTOVAUIDialogSupport::kPlugInID, kPathRowRsrc,
    inTOVAUIDialogSupport::panel(host::kTreeNodeWidgetBoss, 0, {0, 0, 300, 20},
                                 {inTOVAUIDialogSupport::widget(host::kStaticTextWidgetBoss, kPathRowTextWidgetID,
                                                                {0, 0, 300, 20})}));

}  // namespace
