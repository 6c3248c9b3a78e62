// The host side of the logic event hub: the document's host reference, the
// event handler scripts and the few values only the host can answer. The
// logic plug-in's scripting services install the real one; without it the hub
// stores no document reference and runs no scripts. Tests install a fake with
// dtpScopedLogicEventPlatform.
#pragma once

#include "logic/core/dtpInstallable.h"

#include <string>

class dtpDocument;
class dtpTOVALogicEvent;

class dtpLogicEventPlatform : public dtpInstallable<dtpLogicEventPlatform> {
public:
    virtual ~dtpLogicEventPlatform() = default;

    // Stores the document's host reference in the hub (the null reference for null).
    virtual void setPlatformDocument(dtpTOVALogicEvent& hub, dtpDocument* document) = 0;
    // Runs the event handler scripts for the hub's current event.
    virtual void raisePlatformEvent(dtpTOVALogicEvent& hub) = 0;
    virtual bool getPlatformValue(dtpTOVALogicEvent& hub, const std::wstring& name, std::wstring& value) = 0;
    virtual bool setPlatformValue(dtpTOVALogicEvent& hub, const std::wstring& name, const std::wstring& value) = 0;
};

using dtpScopedLogicEventPlatform = dtpScopedInstall<dtpLogicEventPlatform>;
