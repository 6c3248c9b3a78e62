/*
 * Looks up the task panel afresh on each call to find the selected task or to refresh the title
 * and tree, and runs the detail dialog for one task. The dialog gets its task and mode through
 * shared state set just before it opens, and its verdict is read back from the same place once it
 * closes. A counter of running tree walks links the host's questions about the tree with
 * setPanelTitle, which leaves the tree alone while the counter is above zero.
 */
#include "ui/indesign/panels/inTOVATaskPanelUtils.h"

#include "host/Strings.h"
#include "host/ui/Panels.h"
#include "host/ui/TreeView.h"
#include "host/ui/Widgets.h"
#include "host/Session.h"
#include "logic/core/dtpLog.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/indesign/commands/IinTOVALogicDocCmd.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "ui/indesign/widgets/inTOVAPanelControlDataAdaptor.h"
#include "ui/indesign/trees/inTOVAUIIntNodeID.h"
#include "ui/indesign/plugin/inTOVAUIUtils.h"
#include "ui/indesign/widgets/inTOVAWidget.h"
#include "ui/models/dtpSaveDocToDBWidgetSupport.h"
#include "ui/models/dtpTOVATaskPanelUtils.h"
#include "ui/models/dtpTaskTree.h"
#include "ui/models/dtpUIHooks.h"
#include "ui/models/indtpUIDBInterface.h"

#include <memory>

using namespace host;
using namespace inTOVATaskPanel;

namespace {

// A counter rather than a flag, because walks can nest: when an inner scope ends, the count drops
// from 2 to 1 and the outer walk stays protected.
int32_t sTreeWalks = 0;

// The task panel's control data, with a reference taken; null when the
// panel was never made.
IPanelControlData* taskPanelUtilsQueryPanel()
{
    InterfacePtr<IPanelUtils> utils(QueryUtils<IPanelUtils>());
    return utils ? utils->QueryPanelByWidgetID(WidgetID(kPanelWidget)) : nullptr;
}

}  // namespace

namespace inTOVATaskPanelUtils {

dtpIntPath selectedTaskPath()
{
    InterfacePtr<IPanelControlData> panel(taskPanelUtilsQueryPanel());
    if (!panel)
        return dtpIntPath();
    inTOVAPanelControlDataAdaptor adaptor(panel.get());
    inTOVATreeViewWidget tree{WidgetID(kTreeWidget)};
    tree.activate(adaptor);
    std::vector<NodeID> nodes;
    tree.getSelectedNodes(nodes);
    if (nodes.empty())
        return dtpIntPath();
    const inTOVAUIIntNodeID* own = inTOVAUIIntNodeID::get(nodes.front());
    if (!own) {
        logSoftwareAssert(__FILE__, __LINE__, "getSelectedTaskPath", "nodeID");
        return dtpIntPath();
    }
    dtpTaskTreeModel& model = dtpTaskTreeController::instance().getModel();
    // The tree may still show nodes from before a rebuild, so a path the model no longer knows is
    // answered as no selection.
    return model.findNode(own->getPath()) ? own->getPath() : dtpIntPath();
}

const char* detailTitleKey(int32_t mode)
{
    switch (mode) {
    case 3:
        return "0xa7b00kinTOVAUITaskPanelTaskCompletedKey";
    case 2:
        return "0xa7b00kinTOVAUITaskPanelReturnTaskKey";
    case 1:
        return "0xa7b00kinTOVAUITaskPanelAcceptTaskKey";
    default:
        return "0xa7b00kinTOVAUITDDialogTitleKey";
    }
}

bool openDetailsDialog(int32_t mode, const dtpTaskInfo& task)
{
    dtpTOVATaskPanelUtils::setDetailTask(task);
    setDetailMode(mode);
    // Reset before the dialog opens, so that closing it without a decision reads as false and not
    // as the verdict of the previous dialog.
    setDetailResult(false);
    inTOVAUIUtils::showDialogWithData(kDetailDialogRsrc, true, PMString(detailTitleKey(mode)));
    if (getDetailResult() && dtpSaveDocToDBWidgetSupport::isChoiceMade()) {
        // The front document's data is copied for the save before the save is started. With no
        // document command the save still runs, on the copy as it stands.
        InterfacePtr<IinTOVALogicDocCmd> document(inTOVAUIUtils::queryDocCommand());
        if (document)
            dtpSaveDocToDBWidgetSupport::documentDataCopy() = document->getTOVADocData();
        // The verdict stays the dialog's, whatever the save does.
        dtpUIHooks::current().performDTPSave();
    }
    return getDetailResult();
}

void setPanelTitle()
{
    InterfacePtr<IPanelControlData> panel(taskPanelUtilsQueryPanel());
    if (!panel)
        return;
    inTOVAPanelControlDataAdaptor adaptor(panel.get());
    inTOVATreeViewWidget tree{WidgetID(kTreeWidget)};
    inTOVATextWidget title{WidgetID(kTitleWidget)};
    tree.activate(adaptor);
    title.activate(adaptor);
    std::wstring text;
    if (indtpUIDBInterface::isConnected()) {
        dtpTaskTreeController& controller = dtpTaskTreeController::instance();
        const wchar_t* key = L"0xa7b00kinTOVAUITaskPanelTasksKey";
        std::wstring suffix = PMStringToWString(PMString("0xa7b00kinTOVAUITaskPanelTasksKey"), true);
        // Getting the key itself back means there is no translation, so a plain word is used. Its
        // leading space separates it from the counts before it.
        if (suffix == key)
            suffix = L" Tasks";
        text = controller.getNodeText(controller.getModel().getRootPath()) + suffix;
    }
    title.setText(text, false);
    // The title is already set at this point; only the tree is skipped, because the host is
    // walking it right now.
    if (sTreeWalks > 0)
        return;
    tree.changeRoot(true);
    if (getTOVAAppDataHolder().fTasksOfCurrentVersion)
        tree.fullyExpandTree();
}

TreeWalkScope::TreeWalkScope()
{
    ++sTreeWalks;
}

TreeWalkScope::~TreeWalkScope()
{
    --sTreeWalks;
}

}  // namespace inTOVATaskPanelUtils
