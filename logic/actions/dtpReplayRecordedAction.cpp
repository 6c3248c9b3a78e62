/*
 * Runs recorded user actions again from the files that dtpLog reads. replayRecordedAction reads
 * the kind of the action, sets the log's response counter and passes the parameter file to one of
 * two functions. One fetches a plan and creates a document from it, the other performs a drop on
 * the document in the slot. The counter has to be set first, because the drop looks up its
 * document path by it.
 */
#include "logic/actions/dtpReplayRecordedAction.h"

#include "logic/actions/dtpXMLActionHandler.h"
#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/placement/dtpFlatPlanHandler.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/server/dtpVersionInterface.h"
#include "logic/model/dtpPageItemFactory.h"

#include <cstdio>
#include <sstream>
#include <vector>

namespace {

constexpr std::int32_t kCreateDocFromPlan = 0;
constexpr std::int32_t kDocumentAction = 1;
// Start value of the kind: if reading the instruction does not set it, the action matches neither
// kind and is logged as not replayed.
constexpr std::int32_t kUnread = -1;

// Pads to five digits, so record 42 reads "00042_ActionParameters.txt". Longer numbers are not
// cut, and 16 characters hold any 32-bit value with its sign.
std::string fileNumber(std::int32_t number)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%05d", number);
    return buffer;
}

}  // namespace

void replayRecordedAction(const std::string& fileName, std::int32_t number, std::unique_ptr<dtpDocument>& slot)
{
    dtpLog& log = dtpLog::getInstance();
    std::int32_t kind = kUnread;
    log.readActionInstruction(fileName, kind);
    const std::string parameters = fileNumber(number) + "_ActionParameters.txt";
    log.fResponseCounter = static_cast<std::uint64_t>(number);
    if (kind == kCreateDocFromPlan)
        replayCreateDocFromPlan(parameters);
    else if (kind == kDocumentAction)
        replayDocumentAction(parameters, slot);
    else
        logMessageInCategory(DTP_POS, kLogError, "replay", "action %s of kind %d not replayed\n", fileName.c_str(),
                             kind);
}

// The file gives one value per line, in fixed order: context, workspace, object ID, object type.
// The plan is requested in that same context.
void replayCreateDocFromPlan(const std::string& parametersFile)
{
    std::string contents;
    dtpLog::getInstance().readFileContents(parametersFile, contents);
    std::vector<std::wstring> lines;
    std::istringstream stream(contents);
    // The count is tested before the read, so nothing past the fourth line is taken. A blank line
    // still counts and keeps the later values in their places.
    for (std::string line; lines.size() < 4 && std::getline(stream, line);)
        lines.push_back(dtpTOVAStringUtils::fromUTF8(line));
    if (lines.size() < 4) {
        logMessageInCategory(DTP_POS, kLogError, "replay", "%s holds %zu of the 4 lines of a plan\n",
                             parametersFile.c_str(), lines.size());
        return;
    }
    const dtpContextID context(lines[0]);
    const dtpObjectDetailRequest request(dtpWorkspaceID(lines[1]), context, dtpTOVAObjectRef(lines[2], lines[3]),
                                         context, std::wstring(), std::wstring());
    const dtpObjectDetail plan = dtpObjectRetrievalInterface::instance().getSingleObjectDetail(request, 1);
    dtpFlatPlanHandler::createDocFromPlan(plan, context, request.fWorkspaceID, L".indd");
}

void replayDocumentAction(const std::string& parametersFile, std::unique_ptr<dtpDocument>& slot)
{
    dtpLog& log = dtpLog::getInstance();
    const std::wstring documentPath = log.recordedDocumentPath(log.fResponseCounter);
    dtpDBInterface::instance().notify();
    std::string contents;
    log.readFileContents(parametersFile, contents);
    // Here the whole file is one text, not a list of lines.
    dtpPlaceData placeData(dtpTOVAStringUtils::fromUTF8(contents));
    // Only the first version ID is looked up, and its detail travels with the drop.
    if (!placeData.fVersionIDs.empty())
        placeData.fVersion = dtpVersionInterface::instance().getVersionDetail(placeData.fVersionIDs.front());
    // The flag is cleared only once a document was opened. A failed open changes neither the flag
    // nor the slot, so the next drop tries again; a successful one replaces the document held so
    // far.
    if (log.fOpenRecordedDocument) {
        if (std::unique_ptr<dtpDocument> opened = openDocument(documentPath, false)) {
            slot = std::move(opened);
            log.fOpenRecordedDocument = false;
        }
    }
    if (!slot || !slot->getDocumentHelper()) {
        logMessageInCategory(DTP_POS, kLogError, "replay", "drop of %s skipped: no document (%ls)\n",
                             parametersFile.c_str(), documentPath.c_str());
        return;
    }
    dtpXMLActionHandler::performDrop(*slot, placeData, std::wstring());
}
