#include "logic/server/dtpObjectRetrievalOperations.h"

#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpExportProcess.h"
#include "logic/server/dtpObjectRetrievalAdaptors.h"
#include "logic/server/dtpObjectRetrievalConversion.h"
#include "logic/server/dtpPerformance.h"
#include "logic/server/dtpRestAPI.h"
#include "logic/server/dtpSoapTransport.h"
#include "logic/soap/ObjectRetrievalWSDetails.h"
#include "logic/soap/ObjectRetrievalWSRequests.h"
#include "logic/soap/ObjectRetrievalWSSearch.h"
#include "logic/soap/ObjectRetrievalWSValues.h"

namespace {

const char* const kService = "ObjectRetrievalWS";

// Sets the format flag for the length of a read and gives back the value it
// found, so that a read nested in another keeps the outer one's setting.
class FormatScope {
public:
    FormatScope(dtpObjectRetrievalOperations& operations, bool format)
        : fOperations(operations), fPrevious(operations.getFormatFlag())
    {
        fOperations.setFormatFlag(format);
    }
    ~FormatScope() { fOperations.setFormatFlag(fPrevious); }
    FormatScope(const FormatScope&) = delete;
    FormatScope& operator=(const FormatScope&) = delete;

private:
    dtpObjectRetrievalOperations& fOperations;
    bool fPrevious;
};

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
    std::vector<dtpObjectDetail> result;
    const dtpDBConnection& connection = dtpDBInterface::instance().getCurrentConnection();
    if (!connection.isComplete())
        return result;
    dtpPerformance::Item timing(2, "getObjectDetail");
    for (const dtpObjectDetailRequest& request : requests)
        dtpPerformance::addInfo(request.fObject.toString());

    dtpServiceFrame frame(kService, connection, "getObjectDetail");
    if (!frame.ready())
        return result;
    obj__UserDetail user;
    user.userName = frame.userName();
    user.password = frame.password();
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
    if (frame.succeeded(code) && reply)
        result = dtpObjectRetrievalConversion::convertObjectDetailList(reply->value);
    return result;
}

std::vector<dtpObjectDetail> dtpObjectRetrievalOperations::getObjectDetails(
    const std::vector<dtpObjectDetailRequest>& requests)
{
    return getObjectDetail(requests, {});
}

dtpObjectDetail dtpObjectRetrievalOperations::getSingleObjectDetail(const dtpObjectDetailRequest& request, bool format)
{
    return getSingleObjectDetailWithAssets(request, {}, format);
}

dtpObjectDetail dtpObjectRetrievalOperations::getSingleObjectDetailWithAssets(
    const dtpObjectDetailRequest& request, const std::vector<dtpAssetDetail>& assetDetails, bool format)
{
    std::vector<dtpObjectDetail> answers;
    {
        FormatScope scope(*this, format);
        answers = getObjectDetail({request}, assetDetails);
    }
    if (answers.size() != 1)
        return failedRead(request, answers.size());
    return std::move(answers.front());
}

std::vector<std::vector<dtpObjectDetail>> dtpObjectRetrievalOperations::getPathsToObject(
    const dtpObjectDetailRequest& request)
{
    std::vector<std::vector<dtpObjectDetail>> result;
    const dtpDBConnection& connection = dtpDBInterface::instance().getCurrentConnection();
    if (!connection.isComplete())
        return result;
    dtpServiceFrame frame(kService, connection, "getPathsToObject", request.fObject.toString());
    if (!frame.ready())
        return result;
    obj__UserDetail user;
    user.userName = frame.userName();
    user.password = frame.password();
    ObjDetailSoapDataAdaptor retriever(&request, fFormatFlag);
    obj__ObjectPathArray* reply = nullptr;
    if (!frame.succeeded(soap_call_obj__getPathsToObject(frame.context(), frame.endpoint(), nullptr, &user,
                                                         retriever.soapObject(), reply)) ||
        !reply)
        return result;
    result.reserve(reply->value.size());
    for (const obj__ObjectPath* path : reply->value)
        result.push_back(path ? dtpObjectRetrievalConversion::convertObjectDetailList(path->objects)
                              : std::vector<dtpObjectDetail>());
    return result;
}

int dtpObjectRetrievalOperations::getAssetPathMode()
{
    return ::getAssetPathMode();
}

std::wstring dtpObjectRetrievalOperations::exportAsset(const dtpTOVAObjectRef& object, const dtpContextID& context,
                                                       const dtpWorkspaceID& workspace)
{
    return dtpExportProcess::exportAsset(object, context, workspace);
}
