/*
 * Keeps the locale and the Shift state as process-wide values, which stay as set until
 * ResetEnvironment.
 */
#include "host/Environment.h"

#include "host/Session.h"

namespace host {
namespace {
std::int32_t gLocale = MLocaleSetting::kDefaultLocale;
bool gShiftHeld = false;
}  // namespace

std::int32_t MLocaleSetting::GetLocale() { return gLocale; }
void MLocaleSetting::SetLocale(std::int32_t locale) { gLocale = locale; }

bool IsShiftKeyPressed() {
    const Session* session = Session::Get();
    // Server mode masks the set value without clearing it; with no session the value stands.
    return gShiftHeld && !(session && session->IsServerMode());
}
void SetShiftKeyPressed(bool held) { gShiftHeld = held; }

void ResetEnvironment() {
    gLocale = MLocaleSetting::kDefaultLocale;
    gShiftHeld = false;
}

}  // namespace host
