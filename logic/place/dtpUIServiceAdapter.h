#pragma once

#include <string>

class dtpDiagnosticInfo;

// Receives the enter, exit and message notices of diagnostic blocks. The
// logic plug-in only logs them; a replacement can be installed (tests).
class dtpUIServiceAdapter {
public:
    virtual ~dtpUIServiceAdapter();

    virtual void sendDiagnosticInfo(const dtpDiagnosticInfo& info, bool exit);
    virtual void sendDiagnosticMessage(const std::wstring& message);

    static dtpUIServiceAdapter& instance();
    // Whether a diagnostic message reaches anyone: an installed adapter
    // always takes it; the logging one only while its debug lines are written.
    static bool messagesTaken();
    // Installs an adapter (null: the logging one) and returns the previous one.
    static dtpUIServiceAdapter* install(dtpUIServiceAdapter* adapter);
};
