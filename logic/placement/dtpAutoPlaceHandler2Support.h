// Small helpers shared by the source files of the automatic pagination.
#pragma once

#include "logic/place/dtpPagePlaceData.h"

#include <cstdint>
#include <string>

class dtpDocumentHelper;

namespace autopage {

constexpr const char* kCategory = "dtpAutopage";
constexpr const char* kBalancing = "columnBalancing";
constexpr const char* kTrace = "trace";

// "X: 1.5 Y: 2": six significant digits, no trailing zeros.
std::wstring formatPoint(double x, double y);
// The first column (from 1) with left - 0.5 <= x < right; 0 when none.
std::uint64_t columnNumberAt(const dtpPagePlaceData& page, double x);
// Item types of the page item data: template copies and never-copied items.
constexpr std::int32_t kTemplateCopy = 1;
inline bool isKeptOnTemplate(std::int32_t itemType) { return itemType >= 8 && itemType <= 11; }
// The request text with the values of its password attributes masked.
std::wstring maskPasswords(const std::wstring& request);

}  // namespace autopage
