// The invalid transformations dialog: one check box row per (attribute ID,
// transformation ID) pair of the document's tags whose transformation is not
// valid. The pairs and the user's selection are kept for the process; OK
// removes the transformation from every tag of a selected pair.
#pragma once

#include "host/ui/Dialogs.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>

class inTOVAUIITDialogController : public host::CDialogController {
public:
    using Item = std::pair<std::wstring, std::wstring>;  // attribute ID, transformation ID

    static constexpr int32_t kDialogRsrc = 4900;
    static constexpr int32_t kRowRsrc = 4901;
    enum : uint32_t {
        kListTreeWidgetID = 0xa7be0,
        kSelectAllWidgetID = 0xa7b2e,
        kRowAttributeWidgetID = 0xa7b2b,
        kRowTransformationWidgetID = 0xa7b2c,
        kRowCheckBoxWidgetID = 0xa7b2d,
    };

    explicit inTOVAUIITDialogController(host::Boss* boss) : CDialogController(boss) {}
    void InitializeDialogFields(host::IActiveContext* context) override;
    void ApplyDialogFields(host::IActiveContext* context, const host::WidgetID& widgetID) override;

    // The rows, in the set's order; the selection is not touched.
    static void setItems(const std::set<Item>& items);
    static int32_t getItemCount();
    // An empty pair out of range.
    static Item getItem(int32_t index);
    static void selectItem(int32_t index);
    static void deselectItem(int32_t index);
    static bool isItemSelected(int32_t index);
    static void selectAllItems();
    static void clearSelection();
    static const std::set<Item>& getSelection();
    // Rebuilds the open dialog's list from its root.
    static void refreshTree();
};
