/*
 * Answers which layers, context and workspace belong to a version, from a map keyed by version ID
 * or else from the server. getMapping is the one place that asks the server and fills the map; the
 * other lookups try the map first and fall back on the base class. The service observes the
 * database connection, and a notification from it empties the map, so details of one connection
 * are not served under the next. The service object is made while the unit's static objects are
 * initialised.
 */
#include "logic/server/dtpVersionMappingService.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpSoapDataAdaptor.h"
#include "logic/server/dtpServiceCall.h"
#include "logic/soap/VersionWS.h"

namespace {

dtpVersionDetail convertVersionDetail(const version__VersionDetail& reply)
{
    dtpVersionDetail detail;
    detail.fVersionID = dtpTOVAStringUtils::fromUTF8(reply.versionID);
    detail.fContextID = dtpContextID(dtpTOVAStringUtils::fromUTF8(reply.contextID));
    detail.fWorkspaceID = dtpWorkspaceID(dtpTOVAStringUtils::fromUTF8(reply.workspaceID));
    for (const version__LayerMapping* mapping : reply.mappingList) {
        if (!mapping)
            continue;
        // Mappings are keyed by template layer: when a reply names the same template layer twice,
        // the later mapping replaces the earlier one.
        detail.fMappings[dtpTOVAStringUtils::fromUTF8(mapping->templateLayer)] = dtpVersionDetail::Mapping(
            dtpTOVAStringUtils::fromUTF8(mapping->documentLayer), dtpTOVAStringUtils::fromUTF8(mapping->ownerVersionID),
            dtpDB_ID(dtpTOVAStringUtils::fromUTF8(mapping->ownerContextID)),
            dtpDB_ID(dtpTOVAStringUtils::fromUTF8(mapping->ownerWorkspaceID)));
    }
    return detail;
}

} // namespace

dtpVersionMappingService& dtpVersionMappingService::service()
{
    // Made once on the first call and held by a plain pointer that is not deleted here, so no
    // static destructor takes it away while other code may still use it at exit.
    static dtpVersionMappingService* service = [] {
        auto* made = new dtpVersionMappingService();
        // A service that is already installed, such as a test's fake, stays in place. This
        // function still returns its own object then, not the installed one.
        if (!dtpVersionInterface::installed())
            dtpVersionInterface::install(made);
        return made;
    }();
    return *service;
}

namespace {
// The plug-ins link this unit whole, so the version service is in place
// before the first question. Nothing else is touched this early.
const bool gMappingServiceInstalled = (dtpVersionMappingService::service(), true);
} // namespace

dtpVersionMappingService::dtpVersionMappingService() = default;

void dtpVersionMappingService::update(Subject* subject)
{
    // The map is emptied whole, since its entries do not record which connection they came from.
    if (subject == &dtpDBInterface::instance())
        fCache.clear();
}

// When the ID is empty or nothing can be sent, the result is false and both output arguments keep
// their old values.
bool dtpVersionMappingService::getVersionIDs(const std::wstring& versionID, dtpContextID& context,
                                             dtpWorkspaceID& workspace)
{
    if (versionID.empty() || !dtpCanSend())
        return false;
    observe(&dtpDBInterface::instance());
    auto cached = fCache.find(versionID);
    if (cached == fCache.end())
        return dtpVersionInterface::getVersionIDs(versionID, context, workspace);
    context = cached->second.fContextID;
    workspace = cached->second.fWorkspaceID;
    return true;
}

std::vector<dtpVersionDetail> dtpVersionMappingService::getMapping(const std::vector<std::wstring>& versionIDs)
{
    std::vector<dtpVersionDetail> result;
    if (versionIDs.empty() || !dtpCanSend())
        return result;
    // Watching the connection from the first question on is enough: the
    // cache only fills from here.
    observe(&dtpDBInterface::instance());

    for (const std::wstring& id : versionIDs) {
        auto cached = fCache.find(id);
        // The first miss ends the search, as the server is then asked for the full list anyway.
        // With A and C cached, a question for A, B, C stops at B with just A in the result; the
        // sizes 1 and 3 differ, so A, B and C are all sent.
        if (cached == fCache.end())
            break;
        result.push_back(cached->second);
    }
    if (result.size() == versionIDs.size())
        return result;

    dtpServiceCall<version__UserDetail> call("VersionWS", "getMapping");
    if (!call.fFrame.ready())
        return result;
    WstringSoapArrayHolder holder(versionIDs);
    version__VersionObjectArray request;
    request.versionObjectID = holder.getSoapArray();
    version__VersionDetailArray* reply = nullptr;
    const int code = soap_call_version__getMapping(call.fFrame.context(), call.fFrame.endpoint(), nullptr,
                                                   &call.fUser, &request, reply);
    if (!call.fFrame.succeeded(code) || !reply)
        return result;
    const std::wstring status = dtpTOVAStringUtils::fromUTF8(reply->status);
    if (status != dtpDBInterface::getStatusOK()) {
        alertError(DTP_POS, "WebService returned error %ls", status.c_str());
        return result;
    }
    // Drops the details taken from the cache: the reply answers the full list, and keeping them
    // would return A twice in the example above.
    result.clear();
    result.reserve(reply->value.size());
    for (const version__VersionDetail* entry : reply->value) {
        if (!entry)
            continue;
        result.push_back(convertVersionDetail(*entry));
        // The key is the ID in the reply, not the one asked for. A fresh answer replaces an older
        // entry of the same ID.
        fCache[result.back().fVersionID] = result.back();
    }
    return result;
}

dtpVersionDetail dtpVersionMappingService::getVersionDetail(const std::wstring& versionID)
{
    // Asked for every page item a placement touches: a hit builds no lists
    // and copies the detail once. The cache only fills once getMapping
    // observes the connection, so a hit needs no observe of its own.
    if (!versionID.empty() && dtpCanSend()) {
        auto cached = fCache.find(versionID);
        if (cached != fCache.end())
            return cached->second;
    }
    // The base class calls the virtual getMapping with this single ID, which leads back to this
    // class, asks the server and caches the answer. An empty ID or an empty answer gives a default
    // detail.
    return dtpVersionInterface::getVersionDetail(versionID);
}
