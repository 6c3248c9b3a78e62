#pragma once

#include "logic/server/dtpPerformance.h"

#include <memory>
#include <optional>
#include <string>

// A scoped stretch of placement work for diagnosis. A named block announces
// its entry and exit and times itself; an unnamed one only passes its
// messages on.
class dtpDiagnosticInfo {
public:
    dtpDiagnosticInfo();
    explicit dtpDiagnosticInfo(std::wstring name);
    virtual ~dtpDiagnosticInfo();
    dtpDiagnosticInfo(const dtpDiagnosticInfo&) = delete;
    dtpDiagnosticInfo& operator=(const dtpDiagnosticInfo&) = delete;

    // printf-style, wide; the text is cut to 4095 characters.
    void addMessage(const wchar_t* format, ...);

    const std::wstring& getName() const { return fName; }

private:
    std::wstring fName;
    // Held in place: a block is made for every template item.
    std::optional<dtpPerformance::Item> fPerformanceItem;
};
