#pragma once

#include "logic/place/dtpPageInfo.h"

#include <iosfwd>
#include <string>

// Writes the page details XML that a saved page stores on the server: one
// element per line, nested by tabs.
class dtpPageDetailsWriter {
public:
    static std::wstring write(const dtpPageInfo& page);
    static std::wstring writeFrame(const dtpPageInfo::FrameRecord& frame, const std::wstring& indent);
    static std::wstring writeUsage(const dtpPageInfo::UsageRecord& usage, const std::wstring& indent);
    static std::wstring writeOverset(const dtpPageInfo::OversetRecord& overset, const std::wstring& indent);
    static std::wstring writeRect(const dtpBounds& rect, const std::wstring& indent, const std::wstring& name);
    // One element, no indent and no line break: the document dump's form.
    static std::ostream& writeRectNarrow(const dtpBounds& rect, std::ostream& out, const std::string& name);
};
