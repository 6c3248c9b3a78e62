// The attribute tree views' numbers: the rows, their widgets and the tree's
// node type. The tree widgets themselves lie in the dialogs and panels that
// show them, as a widget of class kAttribTreeBoss with its three options.
#pragma once

#include <cstdint>

namespace inTOVAAttribTree {
constexpr uint32_t kUIPlugInID = 0xa7b00;
constexpr int32_t kTreeType = 0xa7b1b;
constexpr int32_t kRowRsrc = 3140;
enum : uint32_t {
    kRowWidgetType = 0xa7b4b,
    kRowIconWidget = 0xa7b07,
    kRowNameWidget = 0xa7b4c,
    kRowCheckWidget = 0xa7b4d,
};
// The update dialog, whose count follows the tree's check marks.
constexpr int32_t kUpdateDialogRsrc = 2140;
constexpr uint32_t kDragFlavor = 0x544f5641;  // 'TOVA'
}  // namespace inTOVAAttribTree
