// Playback of a recorded session for the logic facade: the recorded login,
// then each recorded action in the order of its record number.
#include "logic/indesign/commands/inTOVALogicCmd.h"

#include "host/FolderTraverser.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/indesign/commands/inTOVALogicSeams.h"
#include "logic/model/dtpDocument.h"
#include "logic/server/dtpDBInterface.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

namespace {

// The recorded actions of the folder by record number; names without a
// leading number above 0, and other extensions, are not actions.
std::vector<std::pair<int, std::string>> recordedActions(const std::string& folder)
{
    std::vector<std::pair<int, std::string>> actions;
    std::unique_ptr<host::MFolderTraverser> traverser;
    host::newFolderTraverser(traverser, host::IDFile(folder));
    host::IDFile entry;
    while (traverser && traverser->Next(&entry)) {
        const std::string name = entry.GetFileName();
        const std::size_t dot = name.rfind('.');
        if (dot == std::string::npos || name.substr(dot + 1) != "dat")
            continue;
        int number = 0;
        if (std::sscanf(name.c_str(), "%5d", &number) == 1 && number > 0)
            actions.emplace_back(number, name);
    }
    // A listing need not be in record order; the actions build on each other.
    std::stable_sort(actions.begin(), actions.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return actions;
}

}  // namespace

void inTOVARunRecordedMessages(const std::string& folder)
{
    dtpLog& log = dtpLog::getInstance();
    if (log.isPlayback() || log.isLevelEnabled(kLogMsgRecord, "commsState")) {
        alertErrorTranslated(DTP_POS, "0xa7a00kTOVARunningPlayBackKey", false);
        return;
    }
    log.startPlayback(folder);
    log.fResponseCounter = 1;
    log.fOpenRecordedDocument = true;
    std::wstring server, user;
    std::string password;
    log.readConnectRecord(server, user, password);
    dtpDBInterface::instance().authenticate(server, user, password, L"", 0, L"", "");
    dtpTOVAAppDataHolder appData = getTOVAAppDataHolder();
    appData.fUserName = user;
    appData.fServer = server;
    setTOVAAppDataHolder(appData);
    std::unique_ptr<dtpDocument> document;
    for (const auto& [number, name] : recordedActions(folder))
        inTOVALogicSeams::instance().replayRecordedAction(name, number, document);
    log.stopPlayback();
    document.reset();
}
