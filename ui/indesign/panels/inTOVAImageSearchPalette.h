// The image search palette's layout function and the name its attribute
// rows show for an attribute.
#pragma once

#include <string>

namespace inTOVAImageSearchPaletteUtils {
// Shows or hides the attribute list and fits the grid and its scroll bar
// to it; remembering measures the gap between grid and separator first.
void showAttributes(bool show, bool rememberGap);
// "asset" and the character after it are dropped only when that character
// is no letter or digit: "asset.width" is "width", "assetwidth" stays.
std::wstring attributeDisplayName(const std::wstring& name);
}  // namespace inTOVAImageSearchPaletteUtils
