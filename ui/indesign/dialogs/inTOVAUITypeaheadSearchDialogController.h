// The type-ahead search dialog: its controller empties the search model's
// choice and lists when the dialog opens and copies the user's choice of a
// result and of a path into the model when the dialog is confirmed. The
// opener sets the model's mode (structure or template search) first and
// reads the chosen result and path afterwards.
#pragma once

#include "host/ui/Dialogs.h"
#include "host/ui/Widgets.h"

#include <cstdint>

namespace inTOVAUITypeaheadSearchDialog {

inline constexpr int32_t kRsrc = 251;
// The row of the path tree, also the path tree root's tree type.
inline constexpr int32_t kPathRowRsrc = 4821;
inline constexpr int32_t kPathTreeType = 3160;

enum : uint32_t {
    kSearchTextWidgetID = 0xa7be0,
    kResultTreeWidgetID = 0xa7b2a,
    kPathTreeWidgetID = 0xa7b3c,
    kShowPathsWidgetID = 0xa7b3d,
    // The first of five structure-search options (0xa7b34 to 0xa7b38) and
    // of five template-search options (0xa7b2f to 0xa7b33).
    kFirstStructureOptionWidgetID = 0xa7b34,
    kFirstTemplateOptionWidgetID = 0xa7b2f,
    kSplitterWidgetID = 0xa7b40,
    kPathRowTextWidgetID = 0xa7b2d,
};

}  // namespace inTOVAUITypeaheadSearchDialog

class inTOVAUITypeaheadSearchDialogController : public host::CDialogController {
public:
    explicit inTOVAUITypeaheadSearchDialogController(host::Boss* boss) : CDialogController(boss) {}
    void InitializeDialogFields(host::IActiveContext* context) override;
    void ApplyDialogFields(host::IActiveContext* context, const host::WidgetID& widgetID) override;
};

// The dialog's panel: a resize reaches the hosted widgets.
class inTOVAUITypeaheadSearchDialogControlView : public host::CIDErasablePanelView {
public:
    explicit inTOVAUITypeaheadSearchDialogControlView(host::Boss* boss) : CIDErasablePanelView(boss) {}
    void Resize(host::PMPoint dimensions, bool invalidate = true) override;
};
