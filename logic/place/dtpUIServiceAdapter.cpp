/*
 * Hands out the adapter that diagnostic notices go to: the installed one, or else a built-in one
 * that only logs. The installed pointer is not owned, so whoever installs an adapter must keep it
 * alive until another, or null, has taken its place.
 */
#include "logic/place/dtpUIServiceAdapter.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/place/dtpDiagnosticInfo.h"

namespace {

dtpUIServiceAdapter* gInstalled = nullptr;

}  // namespace

dtpUIServiceAdapter::~dtpUIServiceAdapter() = default;

void dtpUIServiceAdapter::sendDiagnosticInfo(const dtpDiagnosticInfo& info, bool exit) {
    logMessageInCategory(DTP_POS, kLogDebug, "dtpUIServiceAdapter", "diagnostic info %ls - %s\n",
                         info.getName().c_str(), exit ? "EXIT" : "ENTER");
}

void dtpUIServiceAdapter::sendDiagnosticMessage(const std::wstring& message) {
    logMessageInCategory(DTP_POS, kLogDebug, "dtpUIServiceAdapter", "message %ls\n", message.c_str());
}

dtpUIServiceAdapter& dtpUIServiceAdapter::instance() {
    static dtpUIServiceAdapter logging;
    return gInstalled ? *gInstalled : logging;
}

// Lets a caller skip building a message text that nobody would receive.
bool dtpUIServiceAdapter::messagesTaken() {
    return gInstalled || dtpLog::getInstance().isLevelEnabled(kLogDebug, "dtpUIServiceAdapter");
}

dtpUIServiceAdapter* dtpUIServiceAdapter::install(dtpUIServiceAdapter* adapter) {
    dtpUIServiceAdapter* previous = gInstalled;
    gInstalled = adapter;
    return previous;
}
