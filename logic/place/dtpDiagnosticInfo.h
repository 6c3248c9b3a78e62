#pragma once

#include <memory>
#include <string>

namespace dtpPerformance {
class Item;
}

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
    std::unique_ptr<dtpPerformance::Item> fPerformanceItem;
};
