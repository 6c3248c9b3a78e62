// The host-independent helpers of the task panel and the task detail dialog:
// the server object a workflow task is about and how to show it, the task's
// texts and lock state, and the one task record the detail dialog edits.
#pragma once

#include "logic/server/dtpTaskInterface.h"

#include <string>
#include <vector>

class dtpObjectDetail;

class dtpTOVATaskPanelUtils {
public:
    // Lock states of isOwnTask.
    enum { kUnlocked = 1, kOwnLock = 2, kOtherLock = 3 };

    static void gotoInStructureView(const dtpTaskInfo& task);
    static void gotoInPublicationView(const dtpTaskInfo& task);
    static void openTaskDocument(const dtpTaskInfo& task);
    // From the top of the server's hierarchy down to the task's object;
    // empty when no link of the task leads to one.
    static std::vector<dtpObjectDetail> getTaskObjectPath(const dtpTaskInfo& task);
    static bool canGotoInPublicationView(const dtpTaskInfo& task);
    static bool hasObjectLink(const dtpTaskInfo& task);
    static bool hasTaskAttributes(const dtpTaskInfo& task);
    static int isOwnTask(const dtpTaskInfo& task);
    // A copy of the task selected in the task panel, or an empty task.
    static dtpTaskInfo getSelectedTask();

    static void setDetailTask(const dtpTaskInfo& task);
    static dtpTaskInfo& getDetailTask();

    static std::wstring formatTaskLine(const dtpTaskInfo& task);
    static std::wstring formatTaskDescription(const dtpTaskInfo& task);
    // Shown attributes: variables not marked 'H', with a description, other than "GOTOURL".
    static int countShownTaskAttributes(const dtpTaskInfo& task);
    static const dtpTaskInfo::Variable* getShownTaskAttribute(const dtpTaskInfo& task, int n);
    static void setShownTaskAttributeValue(dtpTaskInfo& task, int n, const std::wstring& value);
    static std::wstring getTaskCommentText(const dtpTaskInfo& task);
};
