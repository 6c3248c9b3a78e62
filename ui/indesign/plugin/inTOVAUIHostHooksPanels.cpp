// The UI hooks that the structure tree panel and the task panel answer.
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "ui/indesign/plugin/inTOVAUIHostHooks.h"
#include "ui/indesign/panels/inTOVATaskPanelUtils.h"
#include "ui/indesign/trees/inTOVATreeViewUtils.h"
#include "ui/models/dtpTreeNodeData.h"

void inTOVAUIHostHooks::emptyStructureTree()
{
    inTOVATreeViewUtils::emptyTree();
}

void inTOVAUIHostHooks::refreshStructureTree()
{
    inTOVATreeViewUtils::refreshStructurePanel();
}

void inTOVAUIHostHooks::gotoObjectInStructureTree(const std::vector<dtpObjectDetail>& path)
{
    inTOVATreeViewUtils::revealDetails(path);
}

// Reports only the first selected node, even when several are selected. With nothing selected both
// outputs keep the values the caller gave them, so the caller has to set them beforehand to
// recognise that case.
void inTOVAUIHostHooks::getSelectedStructureObject(dtpTOVAObjectRef& object, std::wstring& userType)
{
    const std::vector<dtpTreeNodeData> selected = inTOVATreeViewUtils::getSelectedNodeData();
    if (selected.empty())
        return;
    object = selected.front().fObject;
    userType = selected.front().fTypeName;
}

dtpIntPath inTOVAUIHostHooks::getSelectedTaskPath()
{
    return inTOVATaskPanelUtils::selectedTaskPath();
}

bool inTOVAUIHostHooks::showTaskDetailsDialog(int32_t mode, const dtpTaskInfo& task)
{
    return inTOVATaskPanelUtils::openDetailsDialog(mode, task);
}

std::wstring inTOVAUIHostHooks::getTaskDetailComment()
{
    return inTOVATaskPanelUtils::getDetailDialogComment();
}

void inTOVAUIHostHooks::updateTaskPanelTitle()
{
    inTOVATaskPanelUtils::setPanelTitle();
}

// Returns the whole selection, from the same helper call whose first entry
// getSelectedStructureObject reports.
std::vector<dtpTreeNodeData> inTOVAUIHostHooks::getSelectedStructureNodeData()
{
    return inTOVATreeViewUtils::getSelectedNodeData();
}

// The holder is passed by non-const reference, so the helper can change the caller's object;
// showHolderObjectInStructureTree takes it as const and goes the other way, from holder to tree.
void inTOVAUIHostHooks::applySelectedStructureNode(dtpTOVAPageItemDataHolder& data)
{
    inTOVATreeViewUtils::applySelectedNode(data);
}

// The vector is handed on as the caller left it; nothing is cleared here first.
void inTOVAUIHostHooks::getSelectedStructureObjectPath(std::vector<dtpTOVAObjectRef>& objects)
{
    inTOVATreeViewUtils::getSelectedObjectPath(objects);
}

void inTOVAUIHostHooks::showHolderObjectInStructureTree(const dtpTOVAPageItemDataHolder& data)
{
    inTOVATreeViewUtils::showHolderObject(data);
}

// Takes a path of object references, where gotoObjectInStructureTree takes object details, and so
// goes through a different helper.
void inTOVAUIHostHooks::showObjectPathInStructureTree(const std::vector<dtpTOVAObjectRef>& path)
{
    inTOVATreeViewUtils::showObject(path);
}

void inTOVAUIHostHooks::buildTemplateDropDown()
{
    inTOVATreeViewUtils::buildTemplateDropDown();
}
