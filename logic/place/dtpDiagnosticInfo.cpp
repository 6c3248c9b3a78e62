#include "logic/place/dtpDiagnosticInfo.h"

#include "logic/place/dtpUIServiceAdapter.h"
#include "logic/server/dtpPerformance.h"

#include <algorithm>
#include <cstdarg>
#include <cwchar>
#include <utility>

namespace {

constexpr std::size_t kMessageSize = 4096;

// Writes a message whose only directives are plain "%d" into the buffer, as
// vswprintf would (decimal, a minus sign for negatives), without the wide
// stream vswprintf sets up for every call. Returns the length, or -1 for a
// message it does not handle, before taking any argument but the numbers.
int writePlainIntegers(wchar_t* buffer, const wchar_t* format, va_list args) {
    // Room for the longest int and the terminator.
    constexpr std::size_t kLimit = kMessageSize - 12;
    std::size_t length = 0;
    for (const wchar_t* at = format; *at; ++at) {
        if (length >= kLimit)
            return -1;
        if (*at != L'%') {
            buffer[length++] = *at;
            continue;
        }
        if (at[1] != L'd')
            return -1;
        ++at;
        const int value = va_arg(args, int);
        unsigned int magnitude = value < 0 ? 0u - static_cast<unsigned int>(value) : static_cast<unsigned int>(value);
        wchar_t digits[10];
        std::size_t count = 0;
        do {
            digits[count++] = static_cast<wchar_t>(L'0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0)
            buffer[length++] = L'-';
        while (count > 0)
            buffer[length++] = digits[--count];
    }
    return static_cast<int>(length);
}

}  // namespace

dtpDiagnosticInfo::dtpDiagnosticInfo() = default;

dtpDiagnosticInfo::dtpDiagnosticInfo(std::wstring name) : fName(std::move(name)) {
    if (fName.empty())
        return;
    dtpUIServiceAdapter::instance().sendDiagnosticInfo(*this, false);
    fPerformanceItem.emplace(dtpPerformance::kFunctionState, fName, std::wstring());
}

dtpDiagnosticInfo::~dtpDiagnosticInfo() {
    if (!fName.empty())
        dtpUIServiceAdapter::instance().sendDiagnosticInfo(*this, true);
    fPerformanceItem.reset();
}

void dtpDiagnosticInfo::addMessage(const wchar_t* format, ...) {
    // An unnamed block keeps no record: when no one takes the message, the
    // text is not made (wide formatting of numbers is costly).
    if (!fPerformanceItem && !dtpUIServiceAdapter::messagesTaken())
        return;
    constexpr std::size_t kSize = kMessageSize;
    std::wstring message;
    if (!std::wcschr(format, L'%')) {
        // A message without directives is its own text: formatting would
        // only copy it.
        message.assign(format, std::min(std::wcslen(format), kSize - 1));
    } else {
        // Not zeroed up front: clearing 16 KiB for every message cost more
        // than formatting it. A complete text ends in its terminator.
        wchar_t buffer[kSize];
        va_list args;
        va_start(args, format);
        const int plain = writePlainIntegers(buffer, format, args);
        va_end(args);
        if (plain >= 0) {
            message.assign(buffer, static_cast<std::size_t>(plain));
        } else {
            va_start(args, format);
            const int written = std::vswprintf(buffer, kSize, format, args);
            va_end(args);
            if (written < 0) {
                // On overflow vswprintf may leave the text unterminated: what
                // it wrote into a zeroed buffer, cut to 4095 characters.
                std::wmemset(buffer, L'\0', kSize);
                va_start(args, format);
                std::vswprintf(buffer, kSize, format, args);
                va_end(args);
                buffer[kSize - 1] = L'\0';
            }
            message = buffer;
        }
    }
    if (fPerformanceItem)
        dtpPerformance::addInfo(message);
    dtpUIServiceAdapter::instance().sendDiagnosticMessage(message);
}
