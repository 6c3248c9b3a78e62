// The structure tree panel's numbers: its widgets, the tree's rows and the
// resources they are made from.
#pragma once

#include <cstdint>

namespace inTOVAStructureTree {
constexpr uint32_t kUIPlugInID = 0xa7b00;
// The panel and its widgets.
enum : uint32_t {
    kPanelWidget = 0xa7b00,
    kTreeWidget = 0xa7b01,
    kValueTextWidget = 0xa7b05,
    kFixedAreaWidget = 0xa7b08,
    kCaptionWidget = 0xa7b09,
    kPreviewWidget = 0xa7b0a,
    kGrowingAreaWidget = 0xa7b0b,
    kTemplateDropDownWidget = 0xa7b0c,
    kSearchButtonWidget = 0xa7b0d,
    kTemplateLeftWidget = 0xa7b0e,
    kAssetOptionsWidget = 0xa7b0f,
};
// A row of the tree.
enum : uint32_t {
    kRowWidgetType = 0xa7b04,
    kRowNameWidget = 0xa7b06,
    kRowIconWidget = 0xa7b07,
    kRowMarkedNameWidget = 0xa7b12,
};
constexpr int32_t kPanelRsrc = 3000;
constexpr int32_t kRowRsrc = 3100;
// The drag flavour of placement requests.
constexpr uint32_t kDragFlavor = 0x544f5641;  // 'TOVA'
}  // namespace inTOVAStructureTree
