// The update dialog's controller: what an update of the front document from
// the server touches (the attribute tree's check marks and five options),
// left in the attribute tree controller for the menu action that opened it.
#pragma once

#include "host/ui/Dialogs.h"

#include <cstdint>
#include <memory>

class inTOVAAttribTreeWidget;

namespace inTOVAUIUpdateDialogWidgets {
enum : uint32_t {
    kAttribTreeID = 0xa7b2a,
    kForcedID = 0xa7be0,
    kTemplateSectionID = 0xa7b2b,
    kRepeatAreaID = 0xa7b2c,
    kTryTableContentID = 0xa7b2d,
    kAttrGroupID = 0xa7b30,
    kSelectAllID = 0xa7b2e,
    kCountID = 0xa7b2f,
};
// The branch whose check boxes the table content option enables.
constexpr int32_t kTableBranch = 5;
}  // namespace inTOVAUIUpdateDialogWidgets

class inTOVAUIUpdateDialogController : public host::CDialogController {
public:
    explicit inTOVAUIUpdateDialogController(host::Boss* boss);
    ~inTOVAUIUpdateDialogController() override;

    void InitializeDialogFields(host::IActiveContext* context) override;
    void ApplyDialogFields(host::IActiveContext* context, const host::WidgetID& widgetID) override;
    // Deactivates the tree and deletes its view adaptor.
    void ClosingDialog();
    // The select-all box and the count text from the loaded leaves.
    void updateSelectedCount();

    // The open update dialog's controller, null when none is open: the
    // attribute tree recounts through it.
    static inTOVAUIUpdateDialogController* openController();

private:
    std::unique_ptr<inTOVAAttribTreeWidget> fTree;
};
