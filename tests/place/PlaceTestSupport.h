#pragma once

#include "logic/core/dtpPlatformServices.h"

#include <string>
#include <vector>

// Records the alerts shown while it is installed.
class AlertRecorder : public dtpPlatformServices {
public:
    AlertRecorder() : fScope(*this) {}

    void showAlert(AlertKind kind, const std::wstring& text) override {
        fAlerts.push_back({kind, text});
    }

    struct Alert {
        AlertKind fKind;
        std::wstring fText;
    };
    std::vector<Alert> fAlerts;

private:
    dtpScopedPlatformServices fScope;
};

// Runs xmllint on the text; true when it is well-formed. The message holds
// xmllint's complaint otherwise.
bool xmllintAccepts(const std::wstring& xml, std::string& message);
