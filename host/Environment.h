// What the application reads of its surroundings rather than of a document:
// the locale setting and the state of the modifier keys. Both are plain
// values that tests set; a new session starts with the defaults.
#pragma once

#include <cstdint>

namespace host {

// The application's locale: the language in the high 16 bits and the
// product feature set of this installation in the low 16 bits.
namespace MLocaleSetting {
// 0x00000100 by default: a full product feature set.
inline constexpr std::int32_t kDefaultLocale = 0x0100;
std::int32_t GetLocale();
void SetLocale(std::int32_t locale);
}  // namespace MLocaleSetting

// Whether the Shift key is held. In server mode no key is ever held,
// whatever was set.
bool IsShiftKeyPressed();
void SetShiftKeyPressed(bool held);

// Both back to their defaults (a session start does this).
void ResetEnvironment();

}  // namespace host
