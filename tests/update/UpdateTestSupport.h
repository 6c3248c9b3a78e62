// Shared pieces of the update tests: recorded alerts.
#pragma once

#include "logic/core/dtpPlatformServices.h"

#include <string>
#include <vector>

class RecordingPlatform : public dtpPlatformServices {
public:
    RecordingPlatform() : fScope(*this) {}
    void showAlert(AlertKind kind, const std::wstring& text) override { fAlerts.push_back({kind, text}); }
    bool isServerSession() override { return true; }

    struct Alert {
        AlertKind fKind;
        std::wstring fText;
    };
    // Alerts whose text holds the fragment.
    int count(const std::wstring& fragment) const {
        int n = 0;
        // Each alert adds 0 or 1, however often it holds the fragment; an empty fragment matches
        // each alert.
        for (const Alert& alert : fAlerts) n += alert.fText.find(fragment) != std::wstring::npos;
        return n;
    }

    std::vector<Alert> fAlerts;

private:
    // Declared last, so it is built after fAlerts and destroyed before it; the list outlives the
    // scope.
    dtpScopedPlatformServices fScope;
};
