// The host side of the logic events: the event handler scripts of the
// script folder with their per-script filters, the switches for their runs,
// the values only the host answers, and the event's host document.
#pragma once

#include "host/Object.h"

class dtpTOVALogicEvent;

// The event's host document: the one stored by the fire, else that of its
// first template item or its page item with a host page item; null when none.
host::UIDRef getPlatformDocument(const dtpTOVALogicEvent& hub);

// Installs the host side (once per process).
void installLogicEventPlatform();
