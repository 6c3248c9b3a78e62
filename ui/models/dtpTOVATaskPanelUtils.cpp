/*
 * Finds the server object a workflow task is about, opens or shows it, and builds the texts and
 * attribute values the task panel displays. The lookup runs through getTaskObjectPath, which tries
 * the flow's link and then the link variables in stored order; its callers each set their own
 * demands on the path it returns. Where a flow link exists, the two goto functions hand it to the
 * object link code and skip that lookup. One static task record is shared state: setDetailTask
 * overwrites it and getDetailTask gives out a reference to it.
 */
#include "ui/models/dtpTOVATaskPanelUtils.h"

#include "logic/core/dtpLog.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "ui/models/dtpObjectLink.h"
#include "ui/models/dtpTaskTree.h"
#include "ui/models/dtpTreeDetails.h"
#include "ui/models/dtpUIDBFacade.h"
#include "ui/models/dtpUIHooks.h"
#include "ui/models/indtpUIDBInterface.h"

#include <ctime>
#include <cwctype>

namespace {

const char* const kUnableToShowKey = "0xa7b00kUnableToShowObjectKey";

bool isLinkVariable(const dtpTaskInfo::Variable& variable)
{
    return variable.fName == L"GOTOURL" || variable.fName == L"PAGEURL";
}

bool isShown(const dtpTaskInfo::Variable& variable)
{
    return variable.fMarking != 'H' && !variable.fDescription.empty() && variable.fName != L"GOTOURL";
}

// The paths to an object in the link's context and workspace.
std::vector<std::vector<dtpObjectDetail>> pathsTo(const dtpObjectLink& link, const dtpTOVAObjectRef& object)
{
    dtpObjectDetailRequest request(link.getWorkspaceID(), link.getContextID(), object,
                                   dtpUIDBFacade::instance().getCurrentContextID(), std::wstring(), std::wstring());
    return indtpUIDBInterface::getPathsToObject(request);
}

// The classification's path, with the document named by the page value
// appended when the classification lists it among its children.
std::vector<dtpObjectDetail> classificationPath(const dtpObjectLink& link, const std::wstring& page)
{
    std::vector<std::vector<dtpObjectDetail>> paths = pathsTo(link, link.normaliseObjectKind());
    if (paths.empty())
        return {};
    std::vector<dtpObjectDetail> result = paths.front();
    if (page.empty() || result.empty())
        return result;
    const dtpObjectDetail& last = result.back();
    dtpUIDBFacade& facade = dtpUIDBFacade::instance();
    dtpObjectDetailRequest request(last.fWorkspaceID, last.fContextID, last.fObjectRef, facade.getCurrentContextID(),
                                   std::wstring(), std::wstring());
    request.getDefaultSelector();
    dtpObjectDetail detail = facade.getObjectDetail(request);
    if (!indtpUIDBInterface::isOK(detail))
        return result;
    const dtpTOVAObjectRef document = createAssetObjectRef(page, 1);
    for (const dtpObjectDetail& child : getChildObjects(detail)) {
        // For a path [top, C] and a page that C lists, the result is [top, C, page]. The first
        // match ends the search, and an empty reference is not appended.
        if (child.fObjectRef == document) {
            if (!child.fObjectRef.isEmpty())
                result.push_back(child);
            break;
        }
    }
    return result;
}

// The flow's own link, shown through the object link code.
bool gotoFlowLink(const dtpTaskInfo& task, const wchar_t* editor)
{
    if (!task.fFlowSpecifics || task.fNodeURL.empty())
        return false;
    dtpObjectLink link(task.fNodeURL);
    dtpObjectLink shown;
    shown.resolve(editor);
    link.getPathsToLinkedObject(shown, editor);
    return true;
}

bool hasActualPage(const std::vector<dtpObjectDetail>& path)
{
    return path.size() >= 2 && !path.back().fPagePlan.fActualPage.isEmpty();
}

std::wstring formatDate(const std::tm& time)
{
    // Room for 14 characters such as "05/03/24 14:00" and the terminating null; a longer format
    // needs a larger buffer, because strftime would otherwise leave the contents undefined.
    char text[15] = {};
    // The panel's format: two-digit years are what it shows.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-y2k"
    std::strftime(text, sizeof text, "%d/%m/%y %H:%M", &time);
#pragma GCC diagnostic pop
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

std::wstring lowered(const std::wstring& text)
{
    std::wstring out = text;
    for (wchar_t& c : out)
        c = static_cast<wchar_t>(std::towlower(c));
    return out;
}

}  // namespace

std::vector<dtpObjectDetail> dtpTOVATaskPanelUtils::getTaskObjectPath(const dtpTaskInfo& task)
{
    if (task.fFlowSpecifics && !task.fNodeURL.empty()) {
        dtpObjectLink link(task.fNodeURL);
        // A flow link of another kind, or one that yields no path, falls through to the variables.
        if (link.getKind() == L"PlannedPage") {
            std::vector<std::vector<dtpObjectDetail>> paths = pathsTo(link, link.normaliseObjectKind());
            if (!paths.empty())
                return paths.front();
        }
    }
    for (const dtpTaskInfo::Variable& variable : task.fVariables) {
        if (!isLinkVariable(variable))
            continue;
        dtpObjectLink link(variable.fValue);
        std::wstring page = link.getParam(L"page");
        std::vector<std::vector<dtpObjectDetail>> paths;
        // A version link names its object in the page parameter, while a planned page is named by
        // the link itself. Other kinds leave paths empty, and the loop moves on to the next link
        // variable.
        if (link.getKind() == L"PlannedPage")
            paths = pathsTo(link, link.normaliseObjectKind());
        else if (link.getKind() == L"version")
            paths = pathsTo(link, createAssetObjectRef(page, 1));
        else if (link.getKind() == L"classification") {
            std::vector<dtpObjectDetail> path = classificationPath(link, page);
            if (!path.empty())
                return path;
        }
        if (!paths.empty())
            return paths.front();
    }
    return {};
}

void dtpTOVATaskPanelUtils::gotoInStructureView(const dtpTaskInfo& task)
{
    // The flow link is tried before the task ID is checked, so it is followed even for a task with
    // an empty ID.
    if (gotoFlowLink(task, dtpObjectLink::kStructureView) || task.fTaskID.isEmpty())
        return;
    std::vector<dtpObjectDetail> path = getTaskObjectPath(task);
    if (path.empty())
        alertErrorTranslated(DTP_POS, kUnableToShowKey, false);
    else
        inTOVATreeViewUtils::gotoObject(path);
}

void dtpTOVATaskPanelUtils::gotoInPublicationView(const dtpTaskInfo& task)
{
    if (gotoFlowLink(task, dtpObjectLink::kPublicationView) || task.fTaskID.isEmpty())
        return;
    std::vector<dtpObjectDetail> path = getTaskObjectPath(task);
    // The first element is dropped before the path goes to the publication view: [top, P, page]
    // becomes [P, page]. With fewer than two elements nothing would be left to go to.
    if (path.size() < 2)
        alertErrorTranslated(DTP_POS, kUnableToShowKey, false);
    else
        inTOVAPublicationViewUtils::gotoObject(std::vector<dtpObjectDetail>(path.begin() + 1, path.end()));
}

void dtpTOVATaskPanelUtils::openTaskDocument(const dtpTaskInfo& task)
{
    if (task.fTaskID.isEmpty())
        return;
    std::vector<dtpObjectDetail> path = getTaskObjectPath(task);
    if (!hasActualPage(path))
        return;
    dtpUIDBFacade& facade = dtpUIDBFacade::instance();
    // The path ends at the planned page; the document to open is the actual page it refers to,
    // which has to be looked up separately.
    dtpObjectDetail page = facade.getObjectDetail(facade.makeObjectDetailRequest(path.back().fPagePlan.fActualPage));
    if (indtpUIDBInterface::isOK(page))
        indtpUIDTPAdaptor::openDocument(page);
}

bool dtpTOVATaskPanelUtils::canGotoInPublicationView(const dtpTaskInfo& task)
{
    return indtpUIDBInterface::isConnected() && hasActualPage(getTaskObjectPath(task));
}

// Looks at whether a link is present and does not resolve it, so true is no promise that
// getTaskObjectPath finds something.
bool dtpTOVATaskPanelUtils::hasObjectLink(const dtpTaskInfo& task)
{
    if (!indtpUIDBInterface::isConnected())
        return false;
    if (task.fFlowSpecifics && !task.fNodeURL.empty())
        return true;
    for (const dtpTaskInfo::Variable& variable : task.fVariables)
        if (isLinkVariable(variable))
            return true;
    return false;
}

// Hidden variables count as well, so this can be true while countShownTaskAttributes returns 0.
bool dtpTOVATaskPanelUtils::hasTaskAttributes(const dtpTaskInfo& task)
{
    return indtpUIDBInterface::isConnected() && !task.fVariables.empty();
}

int dtpTOVATaskPanelUtils::isOwnTask(const dtpTaskInfo& task)
{
    if (task.fLockedBy.empty())
        return kUnlocked;
    // Names that differ only in case count as the same user: a lock by "USER1" is an own lock for
    // "user1".
    return lowered(task.fLockedBy) == lowered(getTOVAAppDataHolder().fUserName) ? kOwnLock : kOtherLock;
}

dtpTaskInfo dtpTOVATaskPanelUtils::getSelectedTask()
{
    const dtpIntPath path = inTOVATaskPanelUtils::getSelectedTaskPath();
    if (path.empty())
        return dtpTaskInfo();
    return dtpTaskTreeModel::instance().getNodeValue(path).fTask;
}

void dtpTOVATaskPanelUtils::setDetailTask(const dtpTaskInfo& task)
{
    getDetailTask() = task;
}

dtpTaskInfo& dtpTOVATaskPanelUtils::getDetailTask()
{
    // Created on first use and kept until the program ends, so references stay good; edits made
    // through one are what a later call reads.
    static dtpTaskInfo task;
    return task;
}

std::wstring dtpTOVATaskPanelUtils::formatTaskLine(const dtpTaskInfo& task)
{
    std::wstring line = task.fStateDescription;
    // mktime normalises its argument, so it works on a copy and the text is made from the
    // untouched fDeadline. With priority 2 the line reads "Open (05/03/24 14:00) - 2", or "Open -
    // 2" without a deadline.
    std::tm deadline = task.fDeadline;
    // An unset deadline (day 0) would otherwise read as the last day of 1899.
    if (deadline.tm_mday != 0 && std::mktime(&deadline) != -1)
        line += L" (" + formatDate(task.fDeadline) + L")";
    return line + L" - " + std::to_wstring(task.fPriority);
}

std::wstring dtpTOVATaskPanelUtils::formatTaskDescription(const dtpTaskInfo& task)
{
    return L"In " + task.fProcessDescription + L" process '" + task.fDescription + L"' started by " +
           task.fStartedBy + L" on " + formatDate(task.fStartDate);
}

int dtpTOVATaskPanelUtils::countShownTaskAttributes(const dtpTaskInfo& task)
{
    int count = 0;
    for (const dtpTaskInfo::Variable& variable : task.fVariables)
        count += isShown(variable) ? 1 : 0;
    return count;
}

// n counts from 0 over the shown variables: with A hidden and B and C shown, n = 1 gives C. The
// decrement sits behind isShown, so hidden ones do not use it up. The pointer leads into
// task.fVariables and lasts until that vector changes; null means n is past the last shown one.
const dtpTaskInfo::Variable* dtpTOVATaskPanelUtils::getShownTaskAttribute(const dtpTaskInfo& task, int n)
{
    for (const dtpTaskInfo::Variable& variable : task.fVariables)
        if (isShown(variable) && n-- == 0)
            return &variable;
    return nullptr;
}

void dtpTOVATaskPanelUtils::setShownTaskAttributeValue(dtpTaskInfo& task, int n, const std::wstring& value)
{
    // The cast is sound because task came in as non-const; an n without a shown variable changes
    // nothing.
    auto* variable = const_cast<dtpTaskInfo::Variable*>(getShownTaskAttribute(task, n));
    if (variable)
        variable->fValue = value;
}

std::wstring dtpTOVATaskPanelUtils::getTaskCommentText(const dtpTaskInfo& task)
{
    if (!indtpUIDBInterface::isConnected())
        return std::wstring();
    for (const dtpTaskInfo::Variable& variable : task.fVariables)
        if (variable.fName == L"COMMENT")
            return variable.fValue;
    return std::wstring();
}
