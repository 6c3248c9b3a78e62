// UTF-8 conversions used inside the log, which must not report through
// itself; an invalid text converts to the empty text.
#pragma once

#include <string>
#include <string_view>

namespace dtpLogText {
std::wstring fromUTF8(std::string_view text);
std::string toUTF8(std::wstring_view text);
}  // namespace dtpLogText
