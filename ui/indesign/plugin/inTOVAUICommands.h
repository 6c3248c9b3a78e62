// The resource IDs of the dialogs the plug-in core opens.
#pragma once

#include <cstdint>

inline constexpr int32_t kStartupDialog = 2100;
inline constexpr int32_t kLayerVersionUsageDialog = 2200;
inline constexpr int32_t kAlertDialog = 2350;
inline constexpr int32_t kChooseForPlaceDataDialog = 4321;
inline constexpr int32_t kVariantDialog = 4800;
