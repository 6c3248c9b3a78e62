// The update and write-back dialog: the differences between the front
// document and the server as two check-box trees. OK updates the checked
// rows or writes their values back and shows the results.
#include "ui/indesign/dialogs/inTOVAUIDBUpdateDialogController.h"

#include "host/FactoryList.h"
#include "host/LayoutCmds.h"
#include "host/Strings.h"
#include "host/ui/Resources.h"
#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"
#include "logic/core/dtpLog.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "logic/indesign/document/inTOVABaseCommandSequence.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/widgets/inTOVAServerDropDowns.h"
#include "ui/indesign/plugin/inTOVAUIImplIDs.h"
#include "ui/indesign/dialogs/inTOVAUIUpdateDialogSupport.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"
#include "ui/indesign/widgets/inTOVAWidget.h"
#include "ui/models/dtpDBUpdateModel.h"
#include "ui/models/dtpObjectListDBUpdateModel.h"
#include "ui/models/dtpUIHooks.h"

using namespace host;
using namespace inTOVAUIUpdateDialogs;
using namespace inTOVAUIDBUpdateWidgets;

// The wrappers get nothing but their widget IDs here; the controls are bound later, when the
// dialog is initialised.
inTOVAUIDBUpdateDialogController::inTOVAUIDBUpdateDialogController(Boss* boss)
    : CDialogController(boss), fMainTree(std::make_unique<inTOVATreeViewWidget>(wid(kMainTreeID))),
      fListTree(std::make_unique<inTOVATreeViewWidget>(wid(kListTreeID))),
      fGrouping(std::make_unique<inTOVADropDownListWidget>(wid(kGroupingID))),
      fWorkspaceLabel(std::make_unique<inTOVAWidget>(wid(kWorkspaceLabelID))),
      fWorkspace(std::make_unique<inTOVAWorkspaceDropDownWidget>(wid(kWorkspaceID), L" ")),
      fShowList(std::make_unique<inTOVACheckBoxWidget>(wid(kShowListID))),
      fFilter(std::make_unique<inTOVACheckBoxWidget>(wid(kFilterID))),
      fSelectAll(std::make_unique<inTOVACheckBoxWidget>(wid(kSelectAllID))),
      fInherited(std::make_unique<inTOVACheckBoxWidget>(wid(kInheritedID))),
      fCount(std::make_unique<inTOVATextWidget>(wid(kCountID)))
{
}

// Defined here because the header just forward-declares the widget classes, and unique_ptr needs
// the complete types to delete them.
inTOVAUIDBUpdateDialogController::~inTOVAUIDBUpdateDialogController() = default;

// Leaves out fWorkspace, which InitializeDialogFields activates in write-back mode alone.
void inTOVAUIDBUpdateDialogController::activateWidgets()
{
    DialogControllerIPanelControlDataAdaptor adaptor(this);
    for (inTOVAWidget* widget : std::initializer_list<inTOVAWidget*>{
             fMainTree.get(), fListTree.get(), fGrouping.get(), fWorkspaceLabel.get(), fShowList.get(), fFilter.get(),
             fSelectAll.get(), fInherited.get(), fCount.get()})
        widget->activate(adaptor);
}

// Splits the space above the select-all box between the trees. With the template's main tree top
// of 40 and box top of 385, bottom is 380 and mid is 40 + 340 * 0.5 = 210.
void inTOVAUIDBUpdateDialogController::layOut()
{
    const PMReal bottom = fSelectAll->getTop() - 5;
    // Set even when the list gets hidden, since the observer reads the list's bottom to stretch
    // the main tree.
    fListTree->setBottom(bottom);
    if (!fWriteBack && fShowList->isChecked()) {
        const PMReal mid = fMainTree->getTop() + (bottom - fMainTree->getTop()) * 0.5;
        fMainTree->setBottom(mid);
        fListTree->show();
        fListTree->moveToTop(mid);
        fListTree->setBottom(bottom);
    } else {
        fListTree->hide();
        fMainTree->setBottom(bottom);
    }
}

// Prepares the widgets for the mode first, then builds the model, and shows the trees last because
// they read their rows from the model.
void inTOVAUIDBUpdateDialogController::InitializeDialogFields(IActiveContext* context)
{
    // A dialog without the flag interface counts as an update, not a write-back.
    InterfacePtr<IBoolData> flag(this, kDialogBoolDataIID);
    fWriteBack = flag && flag->Get();
    // The old sequence must end before the new one starts; assigning alone would construct the new
    // one while the old is still open.
    fSequence.reset();
    fSequence = std::make_unique<inTOVABaseCommandSequence>(
        PMString(WideString(translated("0xa7b00kinTOVAUIDBUDialogTitleKey"))), true);
    activateWidgets();
    if (fWriteBack) {
        fWorkspaceLabel->show();
        fWorkspace->setSkipTerminated(true);
        DialogControllerIPanelControlDataAdaptor adaptor(this);
        fWorkspace->activate(adaptor);
        fWorkspace->select(0, false);
        fWorkspace->show();
        fShowList->hide();
        fFilter->hide();
        fInherited->show();
    } else {
        fWorkspaceLabel->hide();
        DialogControllerIPanelControlDataAdaptor adaptor(this);
        // A plain wrapper is enough to hide the popup, so the workspace list itself is not
        // activated in update mode.
        inTOVAWidget workspace(wid(kWorkspaceID));
        workspace.activate(adaptor);
        workspace.hide();
        fShowList->show();
        fFilter->show();
        fInherited->hide();
    }
    layOut();
    // The mode is kept by the model, so the popup follows what was chosen there before.
    fGrouping->select(dtpDBUpdateModel::getMode(), false);

    InterfacePtr<IinTOVALogicDocCmd> command(context ? inTOVAUIUtils::queryDocCommand(context)
                                                     : inTOVAUIUtils::queryDocCommand());
    if (!command) {
        logSoftwareAssert(DTP_POS, "logicDocCmd");
        return;
    }
    const dtpFrameUpdateDataMap frames = command->getFrameUpdateData(fWriteBack);
    // One locked layer is enough for the alert: the loop stops at the first, and the dialog still
    // opens with all frames.
    if (!fWriteBack) {
        for (const auto& [pageItem, data] : frames) {
            if (!indtpUIDTPAdaptor::canUpdateLayer(command->getPageItemLayerName(toUIDRef(pageItem)))) {
                alertErrorTranslated(DTP_POS, "0xa7a00kTOVALayerIsLocked", false);
                break;
            }
        }
    }
    dtpDBUpdateModel::build(frames);
    fMainTree->changeRoot(true);
    fListTree->changeRoot(true);
    updateSelectedCount();
}

// The sequence is closed first in both modes, before the model or the command is asked to change
// anything.
void inTOVAUIDBUpdateDialogController::ApplyDialogFields(IActiveContext* context, const WidgetID&)
{
    fSequence.reset();
    if (fWriteBack) {
        // The selected entry's own ID: two workspaces may share a name.
        dtpDBUpdateModel::apply(fWorkspace->getSelectedWorkspaceID(), fInherited->isChecked());
        inTOVAUIUtils::showDialog(kWriteResultDialogRsrc, true);
    } else {
        InterfacePtr<IinTOVALogicDocCmd> command(context ? inTOVAUIUtils::queryDocCommand(context)
                                                         : inTOVAUIUtils::queryDocCommand());
        // Even without a command the code runs on to the end, so the workspace popup is released.
        if (!command) {
            logSoftwareAssert(DTP_POS, "logicDocCmd");
        } else {
            dtpFrameUpdateDataMap frames;
            dtpDBUpdateModel::collectCheckedUpdates(frames, fFilter->isChecked());
            command->databaseUpdate(frames);
        }
    }
    fWorkspace->deactivate();
}

// Closes the sequence, then still calls the command, with an empty map, so no checked row is
// passed on.
void inTOVAUIDBUpdateDialogController::UserCancelled()
{
    fWorkspace->deactivate();
    fSequence.reset();
    InterfacePtr<IinTOVALogicDocCmd> command(inTOVAUIUtils::queryDocCommand());
    if (!command) {
        logSoftwareAssert(DTP_POS, "logicDocCmd");
        return;
    }
    command->databaseUpdate(dtpFrameUpdateDataMap());
}

// Box state 2 is selected, 1 mixed and 0 clear: 10 of 10 rows gives 2, 3 of 10 gives 1, 0 of 10
// gives 0. With no rows at all 0 equals 0, and the box is selected. Rows of the list tree count
// even while that tree is hidden.
void inTOVAUIDBUpdateDialogController::updateSelectedCount()
{
    const int32_t rows = dtpDBUpdateModel::getNumRows() + dtpObjectListDBUpdateModel::countRows();
    const int32_t checked = dtpDBUpdateModel::countChecked() + dtpObjectListDBUpdateModel::countChecked();
    fSelectAll->setState(checked == rows ? 2 : checked > 0 ? 1 : 0, false);
    fCount->setText(std::to_wstring(checked) + L" / " + std::to_wstring(rows) + L" " +
                        translated("0xa7b00kinTOVAUIDBUNumSelectedTextKey"),
                    false);
}

namespace {
CREATE_PMINTERFACE(inTOVAUIDBUpdateDialogController, inTOVAUIImpl::kDBUpdateDialogController);
}
