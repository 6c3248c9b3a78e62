// The UI plug-in's services on the host's utilities. The logic plug-in asks
// for them to select a page item before a question and to show the UI's
// alert dialog; without the UI plug-in the query answers null. The logic
// plug-in binds to these operations by their order: it must not change.
#pragma once

#include "host/Object.h"

#include <cstdint>
#include <string>

class dtpDiagnosticInfo;

class IinTOVAUIServices : public host::IPMUnknown {
public:
    static constexpr host::PMIID kDefaultIID{0xa7b0b};

    // Selects the item, shows the dialog with the key's text and the three
    // texts, and answers when it is closed.
    virtual int32_t showAlert(const char* messageKey, const char* text1, const char* text2, const char* text3,
                              const host::UIDRef& item) = 0;
    virtual void selectPageItem(const host::UIDRef& item) = 0;
    // Text 0 (the message) to 3 of the alert being shown; null otherwise.
    virtual const char* getAlertText(uint32_t) const { return nullptr; }
    // The answer of the next showAlert unless the user's choice replaces it.
    virtual void setAlertResult(int32_t result) = 0;
    // A block entered (0) or left (1), or a message, for the diagnostic
    // display; the call waits while the display holds it at a break.
    virtual void diagnosticInfo(const dtpDiagnosticInfo&, int32_t) {}
    virtual void diagnosticMessage(const std::wstring&) {}
};
