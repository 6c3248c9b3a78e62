// The task panel: its numbers, the detail dialog it opens with the state
// that dialog and the task tree controller exchange, its title and the
// selected task. (The facade's calls of the same namespace reach the first
// four through the UI's hooks.)
#pragma once

#include "ui/models/dtpIntPath.h"

#include <cstdint>
#include <string>

class dtpTaskInfo;

namespace inTOVATaskPanel {
enum : uint32_t {
    kPanelWidget = 0xa7b87,
    kTreeWidget = 0xa7be0,
    kTitleWidget = 0xa7b2b,
    kRowWidgetType = 0xa7b2a,
    kRowTextWidget = 0xa7b20,
    kRowIconWidget = 0xa7b11,
};
constexpr int32_t kPanelRsrc = 4600;
constexpr int32_t kRowRsrc = 4700;
constexpr int32_t kTreeType = 4700;
constexpr int32_t kDetailDialogRsrc = 4150;
constexpr int32_t kFilterDialogRsrc = 4710;
// The overdue tasks' red (0.9, 0, 0) as a colour number.
constexpr int32_t kOverdueColour = 0xe60000;
// The panel's menu.
constexpr const char* kMenuPath = "TaskPanel:Tasks";
}  // namespace inTOVATaskPanel

namespace inTOVATaskPanelUtils {
// The selected task's path in the task tree model; empty when none.
dtpIntPath selectedTaskPath();
// Opens the detail dialog for the task (mode 0 view, 1 accept, 2 return,
// 3 complete) and answers its verdict; a confirmed save choice made there
// saves the front document to the server first.
bool openDetailsDialog(int32_t mode, const dtpTaskInfo& task);
// The title from the root's counts; empty offline. The tree is rebuilt.
void setPanelTitle();
// The window title key of a mode.
const char* detailTitleKey(int32_t mode);
// While the host walks the task tree, a task list rebuilt on the way (its
// model was dirty) sets the title but leaves the tree, which the host is
// laying out from the new model already.
class TreeWalkScope {
public:
    TreeWalkScope();
    ~TreeWalkScope();
    TreeWalkScope(const TreeWalkScope&) = delete;
    TreeWalkScope& operator=(const TreeWalkScope&) = delete;
};
}  // namespace inTOVATaskPanelUtils
