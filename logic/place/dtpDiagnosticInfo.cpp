#include "logic/place/dtpDiagnosticInfo.h"

#include "logic/place/dtpUIServiceAdapter.h"
#include "logic/server/dtpPerformance.h"

#include <algorithm>
#include <cstdarg>
#include <cwchar>
#include <utility>

dtpDiagnosticInfo::dtpDiagnosticInfo() = default;

dtpDiagnosticInfo::dtpDiagnosticInfo(std::wstring name) : fName(std::move(name)) {
    if (fName.empty())
        return;
    dtpUIServiceAdapter::instance().sendDiagnosticInfo(*this, false);
    fPerformanceItem = std::make_unique<dtpPerformance::Item>(dtpPerformance::kFunctionState, fName, std::wstring());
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
    constexpr std::size_t kSize = 4096;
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
        const int written = std::vswprintf(buffer, kSize, format, args);
        va_end(args);
        if (written < 0) {
            // On overflow vswprintf may leave the text unterminated: what it
            // wrote into a zeroed buffer, cut to 4095 characters.
            std::wmemset(buffer, L'\0', kSize);
            va_start(args, format);
            std::vswprintf(buffer, kSize, format, args);
            va_end(args);
            buffer[kSize - 1] = L'\0';
        }
        message = buffer;
    }
    if (fPerformanceItem)
        dtpPerformance::addInfo(message);
    dtpUIServiceAdapter::instance().sendDiagnosticMessage(message);
}
