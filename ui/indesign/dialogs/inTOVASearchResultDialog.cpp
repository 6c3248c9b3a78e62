// The search result dialog: the search model's result entries, one row each,
// with their number in a status line; the confirmed row becomes the model's
// current index.
#include "host/FactoryList.h"
#include "host/ui/Dialogs.h"
#include "host/ui/Resources.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogSinks.h"
#include "ui/indesign/dialogs/dtpTypeaheadSearchModel.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/dialogs/inTOVAUIDialogRows.h"
#include "ui/indesign/dialogs/inTOVAUIDialogSupport.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/indesign/widgets/inTOVAWidget.h"

#include <string>

namespace {

constexpr int32_t kSearchResultRsrc = 3165;
constexpr int32_t kSearchResultRowRsrc = 3160;
constexpr int32_t kResultLimit = 50;
// The dialog layout and the row panel below carry these IDs, and the controller and the row
// manager find their widgets by them.
enum : uint32_t {
    kResultTree = 0xa7b97,
    kStatus = 0xa7b98,
    kRowText = 0xa7b99,
};

// The status line: the key's translation with its first "%%N%%" replaced
// by the count, followed by "+" when the search's limit was reached.
std::wstring statusText(int32_t count)
{
    std::wstring text = getTranslatedString("0xa7b00kinTOVAUISearchResultStatusKey");
    const std::wstring placeholder = L"%%N%%";
    // A translation without the placeholder is shown as it is, without a count. Otherwise 12
    // entries give "12" and 50 give "50+".
    const size_t at = text.find(placeholder);
    if (at != std::wstring::npos)
        text.replace(at, placeholder.size(), std::to_wstring(count) + (count >= kResultLimit ? L"+" : L""));
    return text;
}

// Fills the dialog when it opens and takes over the confirmed row. The rows themselves come from
// the hierarchy adaptor and the row manager below, which read the same shared model, so the result
// entries have to be in the model before the dialog opens.
class inTOVASearchResultController : public host::CDialogController {
public:
    explicit inTOVASearchResultController(host::Boss* boss) : CDialogController(boss) {}

    void InitializeDialogFields(host::IActiveContext* context) override
    {
        CDialogController::InitializeDialogFields(context);
        DialogControllerIPanelControlDataAdaptor adaptor(this);
        const int32_t count = dtpTypeaheadSearchModel::instance().getResultCount();
        // The tree is attached to the dialog's panel before its root is changed. As fTree is a
        // member, ApplyDialogFields can use it later, while the status widget is needed just here.
        fTree.activate(adaptor);
        fTree.changeRoot(true);
        inTOVATextWidget status{host::WidgetID(kStatus)};
        status.activate(adaptor);
        status.setText(statusText(count), false);
    }

    void ApplyDialogFields(host::IActiveContext*, const host::WidgetID&) override
    {
        std::vector<host::NodeID> nodes;
        fTree.getSelectedNodes(nodes);
        // With no row or several rows selected, the model's current index stays as it was; this
        // controller does not set it back to -1.
        if (nodes.size() != 1)
            return;
        const int32_t row = inTOVAUIDialogRows::rowIndex(nodes.front(), "ApplyDialogFields");
        if (row >= 0)
            dtpTypeaheadSearchModel::instance().setCurrentIndex(row);
    }

private:
    inTOVATreeViewWidget fTree{host::WidgetID(kResultTree)};
};

class inTOVAUISRTreeViewHierarchyAdaptor : public inTOVAUIFlatListAdaptor {
public:
    explicit inTOVAUISRTreeViewHierarchyAdaptor(host::Boss* boss) : inTOVAUIFlatListAdaptor(boss, kSearchResultRowRsrc) {}
    // Read from the model on each call, so the count follows the entries and no copy of it can go
    // stale.
    size_t getRowCount() const override { return dtpTypeaheadSearchModel::instance().fResultEntries.size(); }
};

class inTOVAUISRTreeViewWidgetMgr : public inTOVAUIFlatRowWidgetMgr {
public:
    explicit inTOVAUISRTreeViewWidgetMgr(host::Boss* boss) : inTOVAUIFlatRowWidgetMgr(boss, kSearchResultRowRsrc, kSearchResultRowRsrc)
    {
    }

    bool ApplyNodeIDToWidget(const host::NodeID& node, host::IControlView* row, int32_t message) const override
    {
        const int32_t index = inTOVAUIDialogRows::rowIndex(node, "ApplyNodeIDToWidget");
        // The outcomes of rowIndex are kept apart: a foreign node ends with false, zero or more is
        // a row whose text is set, and another value below zero goes straight to the base class.
        if (index == inTOVAUIDialogRows::kForeignNode)
            return false;
        if (index >= 0) {
            const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(node);
            inTOVAUIDialogSupport::setCaptionText(inTOVAUIDialogRows::rowChild(row, kRowText),
                                                  dtpTypeaheadSearchModel::instance().getResult(index, own->getPath()));
        }
        return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, row, message);
    }
};

CREATE_PMINTERFACE(inTOVASearchResultController, inTOVAUIImpl::kSearchResultController);
CREATE_PMINTERFACE(inTOVAUISRTreeViewHierarchyAdaptor, inTOVAUIImpl::kSRTreeViewHierarchyAdaptor);
CREATE_PMINTERFACE(inTOVAUISRTreeViewWidgetMgr, inTOVAUIImpl::kSRTreeViewWidgetMgr);

using inTOVAUIDialogSupport::use;

const inTOVAUIDialogSupport::DialogClassRegistration sSearchResultDialogBoss(
    inTOVAUIClass::kSearchResultDialogBoss, "kinTOVAUISearchResultDialogBoss", inTOVAUIImpl::kSearchResultController, 0);
// The tree gets its rows from these two implementations: the adaptor says how many there are, the
// manager fills them in.
const host::BossRegistration sSearchResultBosses[] = {
    {host::ClassID(inTOVAUIClass::kSearchResultTreeBoss), "kinTOVAUISearchResultTreeBoss", host::kTreeViewWidgetBoss,
     {use(host::kTreeViewHierarchyAdapterIID, inTOVAUIImpl::kSRTreeViewHierarchyAdaptor),
      use(host::kTreeViewWidgetMgrIID, inTOVAUIImpl::kSRTreeViewWidgetMgr)}},
};

host::WidgetSpec searchResultDialog()
{
    using inTOVAUIDialogSupport::widget;
    std::vector<host::WidgetSpec> children = {
        widget(host::ClassID(inTOVAUIClass::kSearchResultTreeBoss), kResultTree, {10, 10, 390, 250}),
        widget(host::kStaticTextWidgetBoss, kStatus, {10, 255, 390, 275}),
    };
    // The size passed here matches the dialog's frame below, 500 - 100 = 400 wide and 420 - 100 =
    // 320 high. The status line ends at 275, which leaves the strip under it for the buttons, so a
    // change to one of these numbers affects the others.
    inTOVAUIDialogSupport::addOKCancel(children, 400, 320);
    return inTOVAUIDialogSupport::dialog(host::ClassID(inTOVAUIClass::kSearchResultDialogBoss), 0xa7b96,
                                         {100, 100, 500, 420}, "0xa7b00kinTOVAUISearchResultTitleKey",
                                         std::move(children));
}

const host::ViewResourceRegistration sSearchResultDialog(inTOVAUIDialogSupport::kPlugInID, kSearchResultRsrc,
                                                         searchResultDialog());
// The text covers the whole row of 370 by 20, which is 10 narrower than the tree at 390 - 10 =
// 380. The resource ID is the one given to both the adaptor and the row manager, so all three
// places must stay the same.
const host::ViewResourceRegistration sResultRow(
    inTOVAUIDialogSupport::kPlugInID, kSearchResultRowRsrc,
    inTOVAUIDialogSupport::panel(host::kTreeNodeWidgetBoss, 0, {0, 0, 370, 20},
                                 {inTOVAUIDialogSupport::widget(host::kStaticTextWidgetBoss, kRowText,
                                                                {0, 0, 370, 20})}));

}  // namespace
