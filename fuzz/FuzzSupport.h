// What every fuzz target shares: wide text made from the input bytes, a quiet
// platform with its own temporary home, and a log whose queue is emptied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// One character per byte; bytes from 0x80 stand for characters that the
// readers treat specially (typographic quotes, guillemets) or that are not
// Latin (accents, CJK, an emoji), so that short inputs reach them.
std::wstring wideFromBytes(const uint8_t* data, size_t size);

// Splits the input at the first byte equal to separator; the second part is
// empty when there is none.
std::pair<std::string_view, std::string_view> splitAt(const uint8_t* data, size_t size, char separator);

// Installs, once, platform services whose home folder is a temporary folder
// removed at exit; the log and the folders write there.
void installQuietPlatform();

// Drops the lines the log queued because it was never started, so that a
// long run does not grow.
void forgetQueuedLogLines();

// The options file the log reads, once it has looked for one; and a log
// without the rules, files and switches read from it.
std::string logOptionsPath();
void forgetLogOptions();

// Stops the run with a message when a checked property does not hold.
[[noreturn]] void fail(const char* what);
inline void check(bool condition, const char* what)
{
    if (!condition)
        fail(what);
}

}  // namespace fuzz
