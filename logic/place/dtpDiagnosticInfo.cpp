#include "logic/place/dtpDiagnosticInfo.h"

#include "logic/place/dtpUIServiceAdapter.h"
#include "logic/server/dtpPerformance.h"

#include <cstdarg>
#include <cwchar>

dtpDiagnosticInfo::dtpDiagnosticInfo() = default;

dtpDiagnosticInfo::dtpDiagnosticInfo(const std::wstring& name) : fName(name) {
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
    // Zeroed: on overflow vswprintf leaves the text unterminated.
    wchar_t buffer[4096] = {};
    va_list args;
    va_start(args, format);
    const int written = std::vswprintf(buffer, sizeof buffer / sizeof buffer[0], format, args);
    va_end(args);
    if (written < 0)
        buffer[sizeof buffer / sizeof buffer[0] - 1] = L'\0';
    const std::wstring message(buffer);
    if (fPerformanceItem)
        dtpPerformance::addInfo(message);
    dtpUIServiceAdapter::instance().sendDiagnosticMessage(message);
}
