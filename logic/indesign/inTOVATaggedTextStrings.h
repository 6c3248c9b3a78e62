// Tagged text string helpers of the text helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace inTOVAPageItemBaseTextHelper {
// Removes a leading "<pstyle:...>" paragraph style header.
void stripLeadingTags(std::wstring& text);
// Removes the attribute tag "<prefix:...>" at position and its closing tag
// (the next "<prefix:...>"); false when no tag stands there.
bool stripUnmapped(size_t position, std::wstring& text);
}  // namespace inTOVAPageItemBaseTextHelper

// "<0x" with up to four hexadecimal digits and ">" at the start of the text.
bool parseHexCharTag(const std::wstring& text, int32_t& code);
