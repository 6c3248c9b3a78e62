// The transformation choice: a modal dialog listing the candidates of the
// transformation row that opened it, in two groups (0 specific, 1 generic).
// The row puts itself here right before it opens the dialog.
#pragma once

#include "host/ui/Dialogs.h"

#include <cstdint>

namespace TOVACTemplate {
class TransformationRow;
}

namespace inTOVAUITransSelect {
constexpr int32_t kDialogRsrc = 2400;
constexpr int32_t kRowRsrc = 2401;
constexpr int32_t kTreeType = 3160;
constexpr uint32_t kTreeWidgetID = 0xa7bd8;
constexpr uint32_t kRowTextWidgetID = 0xa7bdc;
// Kept after the dialog closed; read only while it is open.
TOVACTemplate::TransformationRow*& currentRow();
}  // namespace inTOVAUITransSelect

class inTOVAUITransSelectDialogController : public host::CDialogController {
public:
    explicit inTOVAUITransSelectDialogController(host::Boss* boss) : CDialogController(boss) {}
    ~inTOVAUITransSelectDialogController() override;
    void UserCancelled() override;
    void InitializeDialogFields(host::IActiveContext* context) override;
    void ApplyDialogFields(host::IActiveContext* context, const host::WidgetID& widgetID) override;
};
