/*
 * The object reads here follow one path: dtpCanSend is asked first, a dtpServiceCall supplies the
 * frame and the user, the arguments are wrapped as SOAP objects, the soap_call function sends
 * them, and dtpObjectRetrievalConversion turns the reply into the program's own records. A read
 * that cannot be sent or that fails returns an empty list, which looks the same as an empty answer
 * from the server; the single detail reads turn it into a record with a telling status instead.
 * The reads share fFormatFlag, which is taken when an object detail request is wrapped, so it has
 * to be set before the call is built.
 */
#include "logic/server/dtpObjectRetrievalOperations.h"

#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpExportProcess.h"
#include "logic/server/dtpObjectRetrievalAdaptors.h"
#include "logic/server/dtpObjectRetrievalConversion.h"
#include "logic/server/dtpPerformance.h"
#include "logic/server/dtpRestAPI.h"
#include "logic/server/dtpServiceCall.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/soap/ObjectRetrievalWSDetails.h"
#include "logic/soap/ObjectRetrievalWSPlanStates.h"
#include "logic/soap/ObjectRetrievalWSTypeAhead.h"
#include "logic/soap/ObjectRetrievalWSRequests.h"
#include "logic/soap/ObjectRetrievalWSSearch.h"
#include "logic/soap/ObjectRetrievalWSValues.h"

namespace {

const char* const kService = "ObjectRetrievalWS";

// Sets the format flag for the length of a read and gives back the value it
// found, so that a read nested in another keeps the outer one's setting.
class FormatScope {
public:
    // The old value is taken in the initializer list, before the body overwrites it. With the flag
    // at true outside and a nested read asking for false, the nested read runs with false and its
    // end puts true back.
    FormatScope(dtpObjectRetrievalOperations& operations, bool format)
        : fOperations(operations), fPrevious(operations.getFormatFlag())
    {
        fOperations.setFormatFlag(format);
    }
    // Runs on every way out of the enclosing block, an exception included, so a read that breaks
    // off does not leave its own setting to the next one.
    ~FormatScope() { fOperations.setFormatFlag(fPrevious); }
    // A copy would put the old value back a second time, possibly in the middle of another read.
    FormatScope(const FormatScope&) = delete;
    FormatScope& operator=(const FormatScope&) = delete;

private:
    dtpObjectRetrievalOperations& fOperations;
    bool fPrevious;
};

// Builds the record for a read that brought no answer or more than one. The count goes into the
// status, such as "getObjectDetail received 0 answers", and the IDs come from the request, so the
// caller still knows which object was meant. A read that was never sent counts as 0 answers too.
dtpObjectDetail failedRead(const dtpObjectDetailRequest& request, size_t answers)
{
    dtpObjectDetail failed;
    failed.fStatus = L"getObjectDetail received " + std::to_wstring(answers) + L" answers";
    failed.fObjectRef = request.fObject;
    failed.fContextID = request.fContextID;
    failed.fWorkspaceID = request.fWorkspaceID;
    return failed;
}

} // namespace

dtpObjectRetrievalOperations::dtpObjectRetrievalOperations() = default;

dtpObjectRetrievalOperations::~dtpObjectRetrievalOperations() = default;

std::vector<dtpObjectDetail> dtpObjectRetrievalOperations::getObjectDetail(
    const std::vector<dtpObjectDetailRequest>& requests, const std::vector<dtpAssetDetail>& assetDetails)
{
    // Only pointers to the caller's requests are collected, so no request is copied. They stay
    // valid because the caller's vector is neither changed nor released before getObjectDetailOf
    // returns.
    std::vector<const dtpObjectDetailRequest*> held;
    held.reserve(requests.size());
    for (const dtpObjectDetailRequest& request : requests)
        held.push_back(&request);
    return getObjectDetailOf(held, assetDetails);
}

// All requests travel in one call, and the reply is handed on as it came: it may hold fewer
// records than there were requests, so an index into the result must not be taken as an index into
// the requests. The name given to dtpServiceCall is not that of the function called:
// "getObjectDetail" goes out through getObjectList.
std::vector<dtpObjectDetail> dtpObjectRetrievalOperations::getObjectDetailOf(
    const std::vector<const dtpObjectDetailRequest*>& requests, const std::vector<dtpAssetDetail>& assetDetails)
{
    std::vector<dtpObjectDetail> result;
    // Leaving before the timing item is made keeps reads that cannot be sent out of the
    // performance record.
    if (!dtpCanSend())
        return result;
    dtpPerformance::Item timing(2, "getObjectDetail");
    for (const dtpObjectDetailRequest* request : requests)
        dtpPerformance::addInfo(request->fObject.toString());

    dtpServiceCall<obj__UserDetail> call(kService, "getObjectDetail");
    dtpServiceFrame& frame = call.fFrame;
    if (!frame.ready())
        return result;
    obj__UserDetail& user = call.fUser;
    // The format flag is read here, once for all requests of the call; changing it later has no
    // effect on a call already built.
    ObjDetailSoapArrayHolder retrievers(requests, fFormatFlag);
    obj__ObjectDetailRetrieverArray retrieverArray;
    retrieverArray.value = retrievers.getSoapArray();
    AssetDetailArrayHolder assets(assetDetails);
    obj__AssetDetailArray assetArray;
    assetArray.value = assets.getSoapArray();
    obj__ObjectDetailArray* reply = nullptr;
    const int code = soap_call_obj__getObjectList(frame.context(), frame.endpoint(), nullptr, &user, &retrieverArray,
                                                  &assetArray, reply);
    // The SOAP objects point into the holders: they must not be freed with them.
    retrieverArray.value.clear();
    assetArray.value.clear();
    // A call can succeed and still leave reply null, so both are checked before the reply is read.
    if (frame.succeeded(code) && reply)
        result = dtpObjectRetrievalConversion::convertObjectDetailList(reply->value);
    return result;
}

std::vector<dtpObjectDetail> dtpObjectRetrievalOperations::getObjectDetails(
    const std::vector<dtpObjectDetailRequest>& requests)
{
    return getObjectDetail(requests, {});
}

// Passes no held assets, so this read and the one with assets share one way of setting the flag
// and checking the answer.
dtpObjectDetail dtpObjectRetrievalOperations::getSingleObjectDetail(const dtpObjectDetailRequest& request, bool format)
{
    return getSingleObjectDetailWithAssets(request, {}, format);
}

dtpObjectDetail dtpObjectRetrievalOperations::getSingleObjectDetailWithAssets(
    const dtpObjectDetailRequest& request, const std::vector<dtpAssetDetail>& assetDetails, bool format)
{
    std::vector<dtpObjectDetail> answers;
    {
        // The inner block ends the scope as soon as the call is back, so the previous flag is in
        // force again before the answers are looked at.
        FormatScope scope(*this, format);
        answers = getObjectDetailOf({&request}, assetDetails);
    }
    // A default record would read as "OK": a failed call is told by its status.
    if (answers.size() != 1)
        return failedRead(request, answers.size());
    // The element is moved out because returning front() by itself would copy the whole record;
    // answers is dropped right after.
    return std::move(answers.front());
}

// Uses the format flag as it stands, unlike the single detail reads, which set it for their own
// length. The result is empty when the call cannot be sent, fails or brings no reply.
std::vector<std::vector<dtpObjectDetail>> dtpObjectRetrievalOperations::getPathsToObject(
    const dtpObjectDetailRequest& request)
{
    std::vector<std::vector<dtpObjectDetail>> result;
    if (!dtpCanSend())
        return result;
    dtpServiceCall<obj__UserDetail> call(kService, "getPathsToObject", request.fObject.toString());
    dtpServiceFrame& frame = call.fFrame;
    if (!frame.ready())
        return result;
    obj__UserDetail& user = call.fUser;
    ObjDetailSoapDataAdaptor retriever(&request, fFormatFlag);
    obj__ObjectPathArray* reply = nullptr;
    if (!frame.succeeded(soap_call_obj__getPathsToObject(frame.context(), frame.endpoint(), nullptr, &user,
                                                         retriever.soapObject(), reply)) ||
        !reply)
        return result;
    result.reserve(reply->value.size());
    // A null path still gets an entry, an empty list, so the result has as many paths as the
    // reply: three paths with the second null give three lists, the second one empty. Callers must
    // be ready for an empty path.
    for (const obj__ObjectPath* path : reply->value)
        result.push_back(path ? dtpObjectRetrievalConversion::convertObjectDetailList(path->objects)
                              : std::vector<dtpObjectDetail>());
    return result;
}

namespace {

// The plan state read shared by both operations.
template <class Send>
std::vector<dtpPagePlanState> planStates(const char* operation, const dtpTOVAObjectRef& object,
                                         const std::vector<dtpPagePlanState>& states, Send send)
{
    std::vector<dtpPagePlanState> result;
    if (!dtpCanSend())
        return result;
    dtpServiceCall<obj__UserDetail> call(kService, operation, object.toString());
    dtpServiceFrame& frame = call.fFrame;
    if (!frame.ready())
        return result;
    obj__UserDetail& user = call.fUser;
    PagePlanStateArrayHolder holder(states);
    obj__PagePlanStateList list;
    list.elements = holder.getSoapArray();
    obj__GetPlanStateResponse* reply = nullptr;
    // The caller's function adds only what differs between the operations. It takes reply by
    // reference, since the pointer set by the SOAP call has to be seen here.
    const int code = send(frame, &user, &list, reply);
    // The elements belong to holder, so the list lets go of them before either is destroyed. This
    // comes before the result is checked so that it happens after a failed call as well.
    list.elements.clear();
    if (frame.succeeded(code) && reply)
        dtpObjectRetrievalConversion::convertPagePlanStateList(reply->elements, result);
    return result;
}

} // namespace

std::vector<dtpPagePlanState> dtpObjectRetrievalOperations::getPagePlanState(
    const dtpTOVAObjectRef& section, const std::wstring& documentID, const std::vector<dtpPagePlanState>& states)
{
    // The converted texts are locals that the lambda captures by reference. That holds because
    // planStates runs the lambda before it returns; a send put off until later would find them
    // gone.
    const std::string document = dtpTOVAStringUtils::toUTF8(documentID);
    const std::string sectionID = dtpTOVAStringUtils::toUTF8(section.fObjectID);
    return planStates("getPagePlanState", section, states,
                      [&](dtpServiceFrame& frame, obj__UserDetail* user, obj__PagePlanStateList* list,
                          obj__GetPlanStateResponse*& reply) {
                          return soap_call_obj__getPlanState(frame.context(), frame.endpoint(), nullptr, user,
                                                             document, sectionID, list, reply);
                      });
}

std::vector<dtpPagePlanState> dtpObjectRetrievalOperations::checkPlansForPublication(
    const dtpTOVAObjectRef& publication, const std::vector<std::wstring>& planIDs)
{
    // The server is given plan states, not bare IDs, so each ID is put into a fresh record whose
    // other fields keep their defaults, page number -1 and state kBad. Two IDs make two records in
    // the same order; an empty list is still sent.
    std::vector<dtpPagePlanState> states(planIDs.size());
    for (size_t i = 0; i < planIDs.size(); ++i)
        states[i].fPlanID = planIDs[i];
    const std::string publicationID = dtpTOVAStringUtils::toUTF8(publication.fObjectID);
    return planStates("checkPlansForPublication", publication, states,
                      [&](dtpServiceFrame& frame, obj__UserDetail* user, obj__PagePlanStateList* list,
                          obj__GetPlanStateResponse*& reply) {
                          return soap_call_obj__checkPlansForPublication(frame.context(), frame.endpoint(), nullptr,
                                                                         user, publicationID, list, reply);
                      });
}

// An empty list means either that the server has no filters or that the read failed; the result
// does not tell which.
std::vector<std::wstring> dtpObjectRetrievalOperations::getNodeFilters()
{
    std::vector<std::wstring> result;
    if (!dtpCanSend())
        return result;
    dtpServiceCall<obj__UserDetail> call(kService, "getNodeFilters");
    dtpServiceFrame& frame = call.fFrame;
    if (!frame.ready())
        return result;
    obj__UserDetail& user = call.fUser;
    obj__GetNodeFiltersResponse* reply = nullptr;
    if (frame.succeeded(soap_call_obj__getNodeFilters(frame.context(), frame.endpoint(), nullptr, &user, reply)) &&
        reply)
        result = dtpObjectRetrievalConversion::convertTextList(reply->filterIDs);
    return result;
}

std::vector<dtpTypeAheadMatch> dtpObjectRetrievalOperations::typeAheadSearch(const dtpTypeAheadParams& params)
{
    std::vector<dtpTypeAheadMatch> result;
    if (!dtpCanSend())
        return result;
    dtpServiceCall<obj__UserDetail> call(kService, "typeAheadSearch");
    dtpServiceFrame& frame = call.fFrame;
    if (!frame.ready())
        return result;
    obj__UserDetail& user = call.fUser;
    // The request takes pointers to these two texts, so they are named locals that live until the
    // call is done. Without an object to search under, the pointers lead to empty strings and are
    // not null.
    std::string underID = dtpTOVAStringUtils::toUTF8(params.fSearchUnder.fObjectID);
    std::string underType = dtpTOVAStringUtils::toUTF8(params.fSearchUnder.fObjectType);
    obj__TypeAheadParams request;
    request.searchString = dtpTOVAStringUtils::toUTF8(params.fSearchString);
    request.workspaceID = dtpTOVAStringUtils::toUTF8(params.fWorkspaceID.fID);
    request.contextID = dtpTOVAStringUtils::toUTF8(params.fContextID.fID);
    request.searchUnderObjectID = &underID;
    request.searchUnderObjectTypeID = &underType;
    // The limit goes out unchanged, and a caller that sets none sends 0.
    request.resultLimit = params.fResultLimit;
    request.product = params.fProduct;
    request.asset = params.fAsset;
    request.classification = params.fClassification;
    request.entity = params.fEntity;
    request.publishing = params.fPublishing;
    request.attrGroup = params.fAttrGroup;
    request.attribute = params.fAttribute;
    request.reference = params.fReference;
    request.tableType = params.fTableType;
    request.commercial = params.fCommercial;
    request.filterObjectTypeIDs.reserve(params.fFilterObjectTypeIDs.size());
    for (const std::wstring& type : params.fFilterObjectTypeIDs)
        request.filterObjectTypeIDs.push_back(dtpTOVAStringUtils::toUTF8(type));
    obj__TypeAheadResponse* reply = nullptr;
    const int code = soap_call_obj__typeAheadSearch(frame.context(), frame.endpoint(), nullptr, &user, &request, reply);
    if (frame.succeeded(code) && reply)
        dtpObjectRetrievalConversion::convertTypeAheadMatchList(reply->matches, result);
    return result;
}

std::vector<dtpObjectDetail> dtpObjectRetrievalOperations::search(const dtpSearchParameters& params)
{
    std::vector<dtpObjectDetail> result;
    if (!dtpCanSend())
        return result;
    dtpServiceCall<obj__UserDetail> call(kService, "search");
    dtpServiceFrame& frame = call.fFrame;
    if (!frame.ready())
        return result;
    obj__UserDetail& user = call.fUser;
    // The adaptor is given a pointer to params, so the caller's parameters have to stay in place
    // until the call is back; they do, as the call is finished before this method returns.
    SearchSoapDataAdaptor request(&params);
    obj__SearchResult* reply = nullptr;
    if (frame.succeeded(
            soap_call_obj__search(frame.context(), frame.endpoint(), nullptr, &user, request.soapObject(), reply)) &&
        reply)
        result = dtpObjectRetrievalConversion::convertObjectDetailList(reply->objects);
    return result;
}

// The leading :: reaches the free function of the same name; without it the method would call
// itself without end.
int dtpObjectRetrievalOperations::getAssetPathMode()
{
    return ::getAssetPathMode();
}

// Goes through dtpExportProcess and not through a dtpServiceCall made here, so the checks at the
// start of the other reads are not made in this method.
std::wstring dtpObjectRetrievalOperations::exportAsset(const dtpTOVAObjectRef& object, const dtpContextID& context,
                                                       const dtpWorkspaceID& workspace)
{
    return dtpExportProcess::exportAsset(object, context, workspace);
}
