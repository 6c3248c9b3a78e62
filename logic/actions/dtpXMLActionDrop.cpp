// Drops: a server object dropped on a document, or a recorded drop played
// back, is placed by automatic pagination when the server calls it a
// module, else by the place dispatcher.
#include "logic/actions/dtpXMLActionHandler.h"

#include "logic/actions/dtpModuleDrop.h"

#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpObjectDetail.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/placement/dtpAutoPlaceHandler2.h"
#include "logic/placement/dtpPlaceHandler.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/server/dtpVersionInterface.h"

namespace {

// The drop as a document action of the recording: its placement, and once
// per login the document it went into.
void recordDrop(dtpDocument& document, const dtpPlaceData& placeData)
{
    dtpLog& log = dtpLog::getInstance();
    dtpDBInterface::instance().notify();
    log.logActionInstruction(1);
    log.logActionParameters(placeData.toXML().toString(dtpXMLElement::kWholeTree));
    if (log.fRecordDocument) {
        log.recordDocument(document.getDocumentHelper(), log.fResponseCounter);
        log.fRecordDocument = false;
        log.fDownloadCounter = 1;
    }
    if (!placeData.fVersionIDs.empty())
        dtpVersionInterface::instance().getVersionDetail(placeData.fVersionIDs.front());
}

// A module goes to automatic pagination as one dropped-object entry at the
// page under the drop point.
void paginateModule(dtpDocument& document, dtpPlaceData& placeData, const dtpObjectDetail& detail)
{
    // The version is data: set as an attribute, it cannot add any.
    dtpXMLElement instruction(dtpAutoPlaceHandler2::Params::getName());
    instruction.setAttribute(L"V", placeData.fVersion.fVersionID);
    dtpDocumentHelper* helper = document.getDocumentHelper();
    const std::int32_t page = helper ? helper->getPageNumberAtLocation(placeData.fPlaceX, placeData.fPlaceY) : 0;
    dtpAutoPlaceHandler2::MountEntry entry;
    entry.mountMode = 2;
    entry.mountNth = 0;
    entry.untilNth = -1;
    entry.mountObject = detail.fObjectRef;
    entry.pageNumber = page;
    entry.mountX = placeData.fPlaceX;
    entry.mountY = placeData.fPlaceY;
    const std::int32_t relativePage = helper ? helper->getRelativePageNumber(page) : 0;
    dtpModuleDrop::instance().paginate(document, instruction.toString(dtpXMLElement::kEmptyElement), entry,
                                       relativePage);
    ++placeData.fCurrentItem;
}

}  // namespace

void dtpModuleDrop::paginate(dtpDocument& document, const std::wstring& request,
                             const dtpAutoPlaceHandler2::MountEntry& entry, std::int32_t pageIndex)
{
    dtpAutoPlaceHandler2::Params params(request);
    params.mounts.push_back(entry);
    dtpAutoPlaceHandler2 handler(params, true, &document, pageIndex);
    handler.perform();
}

dtpModuleDrop& dtpModuleDrop::instance()
{
    static dtpModuleDrop pagination;
    dtpModuleDrop* installed = dtpModuleDrop::installed();
    return installed ? *installed : pagination;
}

bool dtpXMLActionHandler::performDrop(dtpDocument& document, dtpPlaceData& placeData, const std::wstring& text)
{
    if (dtpLog::getInstance().isRecording())
        recordDrop(document, placeData);
    const dtpObjectDetailRequest request(placeData.fVersion, placeData.getCurrentPlaceItem().fObject);
    const dtpObjectDetail detail = dtpObjectRetrievalInterface::instance().getSingleObjectDetail(request, 1);
    if (dtpDBInterface::isStatusOK(detail) && detail.fIsModule) {
        // The pagination's own reply is not the drop's: the caller goes on.
        paginateModule(document, placeData, detail);
        return true;
    }
    return dispatchPlace(document, placeData, text);
}
