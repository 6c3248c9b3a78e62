/*
 * Makes two gSOAP calls to the retrieval service, one for mount settings and one for the next step
 * of a table, and turns the replies into the place model's records. Adaptors build the SOAP
 * requests; the functions in dtpObjectRetrievalConversion read the replies and replace a number of
 * unknown codes with fixed values. Both calls return a default response when sending is not
 * possible, the frame is not ready or the call fails. installMountSettingsReader registers the
 * mount settings call with the service.
 */
#include "logic/place/dtpObjectRetrievalMount.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/place/dtpMount.h"
#include "logic/place/dtpTableMount.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpObjectRetrievalAdaptors.h"
#include "logic/server/dtpObjectRetrievalConversion.h"
#include "logic/server/dtpObjectRetrievalOperations.h"
#include "logic/server/dtpObjectRetrievalService.h"
#include "logic/server/dtpServiceCall.h"
#include "logic/soap/ObjectRetrievalWSMount.h"
#include "logic/soap/ObjectRetrievalWSRequests.h"
#include "logic/soap/ObjectRetrievalWSTableMount.h"
#include "logic/soap/ObjectRetrievalWSTables.h"
#include "logic/soap/ObjectRetrievalWSValues.h"

#include <cstdlib>

namespace {

const char* const kService = "ObjectRetrievalWS";

std::string utf8(const std::wstring& text)
{
    return dtpTOVAStringUtils::toUTF8(text);
}

} // namespace

// Converts the two strings up front because the SOAP request refers to them by address.
MountRequestSoapDataAdaptor::MountRequestSoapDataAdaptor(const dtpMount::Request* source)
    : SoapDataAdaptor(source), fProcessID(utf8(source->fProcessInternalID)),
      fErrorMessages(utf8(source->fPreviousRequestErrorMessages))
{
}

MountRequestSoapDataAdaptor::~MountRequestSoapDataAdaptor() = default;

// Builds the SOAP request. Its last two fields point into this adaptor, so the adaptor must
// outlive each use of the SOAP object; getMountSettings holds it as a local across the call.
void MountRequestSoapDataAdaptor::convert()
{
    auto* request = new obj__MountRequest();
    fSoapObject = request;
    request->versionID = utf8(fSource->fVersion.fVersionID);
    request->objectID = utf8(fSource->fObject.fObjectID);
    request->sectionID = utf8(fSource->fSectionID);
    request->objectTypeID = utf8(fSource->fObject.fObjectType);
    request->pageNumber = static_cast<int>(fSource->fPageNumber);
    request->nthOnPage = fSource->fNthOnPage;
    request->column = fSource->fColumn;
    request->nthInColumn = fSource->fNthInColumn;
    request->nthInSection = fSource->fNthInSection;
    request->processInternalID = &fProcessID;
    request->previousRequestErrorMessages = &fErrorMessages;
}

// The header only forward-declares the SOAP class; here its full type is known.
TableMountRequestSoapDataAdaptor::~TableMountRequestSoapDataAdaptor() = default;

void TableMountRequestSoapDataAdaptor::convert()
{
    auto* mounted = new obj__TableMounted();
    fSoapObject = mounted;
    mounted->colWidths = fSource->fColWidths;
    mounted->rowHeights = fSource->fRowHeights;
    mounted->state = utf8(fSource->fState);
    mounted->frameWidth = fSource->fFrameWidth;
    mounted->frameHeight = fSource->fFrameHeight;
    mounted->pageColumnHeight = fSource->fPageColumnHeight;
    mounted->mountedOnLeftPage = fSource->fMountedOnLeftPage;
    mounted->nextMountIsLeftPage = fSource->fNextMountIsLeftPage;
}

namespace dtpObjectRetrievalConversion {

dtpMount::Info convertMountInfo(const obj__MountInfo* entry, const dtpContextID& context,
                                const dtpWorkspaceID& workspace, bool skipDownload)
{
    dtpMount::Info info;
    // A null entry gives a default Info rather than none, so convertMountResponse keeps one Info
    // for each entry of the reply.
    if (!entry)
        return info;
    info.fObject = dtpTOVAObjectRef(dtpTOVAStringUtils::fromUTF8OrEmpty(entry->objectID), cleanedText(entry->objectTypeID));
    info.fMountObject = convertAssetDetail(entry->mountObject, context, workspace, skipDownload);
    info.fScriptEventHandlers.reserve(entry->scriptEventHandler.size());
    for (const std::string& handler : entry->scriptEventHandler) {
        if (!handler.empty())
            info.fScriptEventHandlers.push_back(cleanedText(handler));
    }
    // Codes outside the accepted range fall back: an option of 5 becomes 3, a position of 9
    // becomes 0.
    info.fMountOption = (entry->mountOption == 1 || entry->mountOption == 2) ? entry->mountOption : 3;
    info.fMountPosition = (entry->mountPosition >= 1 && entry->mountPosition <= 7) ? entry->mountPosition : 0;
    // Optional values arrive as pointers; null leaves the Info's own default in place.
    if (entry->mountGap)
        info.fMountGap = *entry->mountGap;
    info.fGapCalcOverride =
        (entry->overrideGapCalcMethod == 1 || entry->overrideGapCalcMethod == 2) ? entry->overrideGapCalcMethod : 0;
    if (entry->overrideGap)
        info.fOverrideGap = *entry->overrideGap;
    // The reply counts from 0 and the model from 1: 0 gives 1, 1 gives 2 and 2 gives 3. Other
    // values also give 1.
    if (entry->columnHandlingModel)
        info.fColumnHandlingModel = *entry->columnHandlingModel == 2 ? 3 : *entry->columnHandlingModel == 1 ? 2 : 1;
    if (entry->balanceGap)
        info.fBalanceGap = *entry->balanceGap;
    if (entry->minFirstSplitSize)
        info.fMinFirstSplitSize = *entry->minFirstSplitSize;
    if (entry->minLastSplitSize)
        info.fMinLastSplitSize = *entry->minLastSplitSize;
    return info;
}

void convertMountResponse(const obj__MountResponse* reply, dtpMount::Response& response,
                          const dtpContextID& context, const dtpWorkspaceID& workspace, bool skipDownload)
{
    if (!reply)
        return;
    response.fStatus = dtpTOVAStringUtils::fromUTF8OrEmpty(reply->status);
    if (reply->pubTemplateSpreadForLeftPage)
        response.fLeftSpread = *reply->pubTemplateSpreadForLeftPage;
    if (reply->pubTemplateSpreadForRightPage)
        response.fRightSpread = *reply->pubTemplateSpreadForRightPage;
    if (reply->continuationNotesSpread)
        response.fContinuationNotesSpread = *reply->continuationNotesSpread;
    if (reply->continuationNotesPosition)
        response.fContinuationNotesPosition = *reply->continuationNotesPosition == 1 ? 1 : 0;
    // Only the rule for the section's end side is read. If it occurs more than once, the last one
    // decides, even when its action is illegal and resets the side to 0.
    for (const obj__MountRule* rule : reply->sectionRules) {
        if (!rule || rule->ruleName != "SectionEndPageSide")
            continue;
        const int action = std::atoi(rule->ruleAction.c_str());
        // The side is the action plus one: action 0 gives 1 and action 1 gives 2, which leaves 0
        // for an illegal action.
        if (action == 1) {
            response.fEndSectionSide = 2;
        } else if (action == 0) {
            response.fEndSectionSide = 1;
        } else {
            alertError(DTP_POS, "dtpMount::Response illegal ruleAction(%s) for ruleName(%s)", rule->ruleAction.c_str(),
                       rule->ruleName.c_str());
            response.fEndSectionSide = 0;
        }
    }
    // Absent and unknown differ here: an absent option keeps the response's value, an unknown one
    // such as 4 sets 0.
    if (reply->justifyOption)
        response.fJustify = (*reply->justifyOption == 1 || *reply->justifyOption == 2) ? *reply->justifyOption : 0;
    response.fMountInfos.reserve(reply->value.size());
    for (const obj__MountInfo* entry : reply->value)
        response.fMountInfos.push_back(convertMountInfo(entry, context, workspace, skipDownload));
    if (reply->minPages)
        response.fMinPages = *reply->minPages;
    response.fDocSectionID = dtpTOVAStringUtils::fromUTF8OrEmpty(reply->docStoreSectionID);
}

void convertTableMountResponse(const obj__TableMountedResponse* reply, dtpTableMount::Response& response,
                               const dtpContextID& context, const dtpObjectDetailRequest& request)
{
    if (!reply)
        return;
    // Assumes success first; the branch for an unexpected action overwrites it. fState must be
    // read before that branch, which copies it into the status.
    response.fStatus = dtpDBInterface::getStatusOK();
    response.fState = cleanedText(reply->state);
    response.fTable = convertComplexTable(reply->table, context, request.fWorkspaceID);
    if (reply->action >= dtpTableMount::Restart && reply->action <= dtpTableMount::Done) {
        response.fPaginationReply = reply->action;
    } else {
        // The caller sees the server's message as the failed status.
        response.fPaginationReply = dtpTableMount::Error;
        response.fStatus = response.fState;
    }
}

} // namespace dtpObjectRetrievalConversion

void installMountSettingsReader()
{
    // The reader's result tells the service whether the response was replaced. The operations
    // argument goes unused, since getMountSettings opens its own call.
    dtpObjectRetrievalService::installMountSettingsReader(
        [](dtpObjectRetrievalOperations& /*operations*/, const dtpMount::Request& request,
           const std::vector<dtpAssetDetail>& held, bool skipDownload, dtpMount::Response& response) {
            dtpMount::Response read = dtpObjectRetrievalMount::getMountSettings(request, held, skipDownload);
            // An empty status: nothing came back, the response stays untouched.
            if (read.fStatus.empty())
                return false;
            response = std::move(read);
            return true;
        });
}

dtpMount::Response dtpObjectRetrievalMount::getMountSettings(const dtpMount::Request& request,
                                                             const std::vector<dtpAssetDetail>& assetDetails,
                                                             bool skipDownload)
{
    // The early returns hand back this default; its empty status is how the installed reader
    // recognises that nothing was read.
    dtpMount::Response result;
    if (!dtpCanSend())
        return result;
    dtpServiceCall<obj__UserDetail> call(kService, "getMountSettings", request.toString());
    dtpServiceFrame& frame = call.fFrame;
    if (!frame.ready())
        return result;
    obj__UserDetail& user = call.fUser;
    // The adaptor and the asset holder are locals of this function, so what the SOAP arguments
    // point to lives until the call has returned.
    MountRequestSoapDataAdaptor mountRequest(&request);
    AssetDetailArrayHolder assets(assetDetails);
    obj__AssetDetailArray assetArray;
    assetArray.value = assets.getSoapArray();
    obj__MountResponse* reply = nullptr;
    const int code = soap_call_obj__getMountSettings(frame.context(), frame.endpoint(), nullptr, &user,
                                                     mountRequest.soapObject(), &assetArray, reply);
    // The entries came from the holder, so the array lets go of them before either goes out of
    // scope.
    assetArray.value.clear();
    // A good code alone is not enough, since reply starts as null. gSOAP keeps the reply in the
    // soap context, so it is converted here into the model's own records.
    if (frame.succeeded(code) && reply) {
        dtpMount::Response converted;
        dtpObjectRetrievalConversion::convertMountResponse(reply, converted, request.fVersion.fContextID,
                                                           request.fVersion.fWorkspaceID, skipDownload);
        result = std::move(converted);
    }
    return result;
}

// Sends the object's retrieval details together with the measures and state in mount. A failed
// call yields the default response, whereas an unexpected action in a reply yields Error with the
// server's message as status.
dtpTableMount::Response dtpObjectRetrievalMount::tableMounted(const dtpObjectRetrievalOperations& operations,
                                                              const dtpObjectDetailRequest& request,
                                                              const dtpTableMount::Request& mount)
{
    dtpTableMount::Response result;
    if (!dtpCanSend())
        return result;
    dtpServiceCall<obj__UserDetail> call(kService, "tableMounted", request.fObject.toString());
    dtpServiceFrame& frame = call.fFrame;
    if (!frame.ready())
        return result;
    obj__UserDetail& user = call.fUser;
    ObjDetailSoapDataAdaptor retriever(&request, operations.getFormatFlag());
    TableMountRequestSoapDataAdaptor mounted(&mount);
    obj__TableMountedResponse* reply = nullptr;
    const int code = soap_call_obj__tableMount(frame.context(), frame.endpoint(), nullptr, &user,
                                               retriever.soapObject(), mounted.soapObject(), reply);
    // The converter takes the workspace from the request, while the context goes in separately.
    if (frame.succeeded(code) && reply)
        dtpObjectRetrievalConversion::convertTableMountResponse(reply, result, request.fContextID, request);
    return result;
}
