// The update and write-back dialog's controller, which its observers reach
// through the dialog to recount the checked rows.
#pragma once

#include "host/ui/Dialogs.h"

#include <cstdint>
#include <memory>

class inTOVABaseCommandSequence;
class inTOVACheckBoxWidget;
class inTOVADropDownListWidget;
class inTOVATextWidget;
class inTOVATreeViewWidget;
class inTOVAWidget;
class inTOVAWorkspaceDropDownWidget;

// The dialog's widgets.
namespace inTOVAUIDBUpdateWidgets {
enum : uint32_t {
    kMainTreeID = 0xa7be0,
    kListTreeID = 0xa7b31,
    kGroupingID = 0xa7b2d,
    kWorkspaceLabelID = 0xa7b2e,
    kWorkspaceID = 0xa7b2f,
    kShowListID = 0xa7b32,
    kFilterID = 0xa7b33,
    kSelectAllID = 0xa7b34,
    kCountID = 0xa7b35,
    kInheritedID = 0xa7b36,
};
}  // namespace inTOVAUIDBUpdateWidgets

class inTOVAUIDBUpdateDialogController : public host::CDialogController {
public:
    explicit inTOVAUIDBUpdateDialogController(host::Boss* boss);
    ~inTOVAUIDBUpdateDialogController() override;

    void InitializeDialogFields(host::IActiveContext* context) override;
    void ApplyDialogFields(host::IActiveContext* context, const host::WidgetID& widgetID) override;
    void UserCancelled() override;
    // The select-all box and the count text from both models.
    void updateSelectedCount();
    bool isWriteBack() const { return fWriteBack; }

private:
    void activateWidgets();
    void layOut();

    std::unique_ptr<inTOVATreeViewWidget> fMainTree, fListTree;
    std::unique_ptr<inTOVADropDownListWidget> fGrouping;
    std::unique_ptr<inTOVAWidget> fWorkspaceLabel;
    std::unique_ptr<inTOVAWorkspaceDropDownWidget> fWorkspace;
    std::unique_ptr<inTOVACheckBoxWidget> fShowList, fFilter, fSelectAll, fInherited;
    std::unique_ptr<inTOVATextWidget> fCount;
    bool fWriteBack = false;
    // Open while the dialog is shown, so the layer visibility it changes is
    // rolled back before anything is applied.
    std::unique_ptr<inTOVABaseCommandSequence> fSequence;
};
