/*
 * Keeps the server's text conversion table in memory and looks entries up by name. A change of
 * connection reaches update, which empties the table and sets fReloadNeeded; the next reader goes
 * through loadCache, which asks the server through fetchConvDetails and gets the reply back as
 * dtpConvDetail records. Lookups then work on fTable, and fCurrent holds the entry selected last.
 */
#include "logic/server/dtpConvInterface.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpRestAPI.h"
#include "logic/server/dtpServiceCall.h"
#include "logic/server/dtpSoapTransport.h"
#include "logic/soap/ConvWS.h"

namespace {
dtpConvInterface* gInstalled = nullptr;
}

dtpConvInterface& dtpConvInterface::instance()
{
    // An installed service wins until setInstance is called with null; nothing here deletes it.
    if (gInstalled)
        return *gInstalled;
    static dtpConvInterface* service = new dtpConvInterface();
    return *service;
}

dtpConvInterface* dtpConvInterface::setInstance(dtpConvInterface* service)
{
    dtpConvInterface* previous = gInstalled;
    gInstalled = service;
    return previous;
}

dtpConvInterface::dtpConvInterface()
{
    observe(&dtpDBInterface::instance());
}

dtpConvInterface::~dtpConvInterface() = default;

void dtpConvInterface::update(Subject* subject)
{
    if (subject != &dtpDBInterface::instance())
        return;
    // References given out by getCurrentConvDetail stay bound to this vector, but its elements are
    // gone from here on.
    fTable.clear();
    fReloadNeeded = true;
}

void dtpConvInterface::loadCache()
{
    if (!fReloadNeeded)
        return;
    const dtpDBConnection& connection = dtpDBInterface::instance().getCurrentConnection();
    // fReloadNeeded stays true here, so the table is fetched once a complete connection exists.
    if (!connection.isComplete())
        return;
    std::vector<dtpConvDetail> details;
    std::wstring fault;
    if (fetchConvDetails(connection, details, fault)) {
        for (const dtpConvDetail& detail : details) {
            logMessage(DTP_POS, kLogInfo, "dtpConvDetail: %ls, %d, %lld, %ls, %ls, %ls, %ls", detail.fStatus.c_str(),
                       detail.pubID, static_cast<long long>(detail.convNo), detail.name.c_str(), detail.convStart.c_str(),
                       detail.convStop.c_str(), detail.wrapInTags ? L"true" : L"false");
            fTable.push_back(detail);
        }
    } else if (!fault.empty()) {
        alertError(DTP_POS, "%ls", fault.c_str());
    }
    // A failed load is not repeated before the next connection change.
    fReloadNeeded = false;
}

const std::vector<dtpConvDetail>& dtpConvInterface::getCurrentConvDetail()
{
    loadCache();
    return fTable;
}

const dtpConvDetail& dtpConvInterface::getConvDetail(const std::wstring& name)
{
    if (fReloadNeeded) {
        loadCache();
        // The selection came from the previous table, so it is dropped with it.
        fCurrent = dtpConvDetail();
    }
    if (fCurrent.name == name)
        return fCurrent;
    for (const dtpConvDetail& detail : fTable)
        if (detail.name == name) {
            fCurrent = detail;
            break;
        }
    // The result refers to fCurrent, so the next call for another name can change what the caller
    // holds.
    return fCurrent;
}

void dtpConvInterface::checkConvTableSettings()
{
    loadCache();
    for (const dtpConvDetail& detail : fTable)
        if (detail.name == L"lt") {
            // The first entry named lt decides: a start text holding a backslash followed by <
            // passes, a bare < leads to the alert, as does an empty table.
            if (detail.convStart.find(L"\\<") != std::wstring::npos)
                return;
            break;
        }
    alertErrorTranslated(DTP_POS, "0xa7a00kTOVAltTagMappingNotSetStringKey", false);
}

bool dtpConvInterface::fetchConvDetails(const dtpDBConnection& connection, std::vector<dtpConvDetail>& details,
                                        std::wstring& fault)
{
    dtpServiceCall<conv__UserDetail> call("ConvWS", connection, "loadCache");
    dtpServiceFrame& frame = call.fFrame;
    if (!frame.ready())
        return false;
    conv__ConvDetailArray* reply = nullptr;
    if (soap_call_conv__getConvDetail(frame.context(), frame.endpoint(), nullptr, &call.fUser, getApplicationName(),
                                      reply) != 0) {
        fault = dtpTOVAStringUtils::fromUTF8(getSoapFaultText(frame.context()));
        return false;
    }
    // A successful call without a reply counts as an empty table, not as a failure.
    if (!reply)
        return true;
    for (const conv__ConvDetail* entry : reply->value) {
        if (!entry)
            continue;
        dtpConvDetail detail;
        detail.fStatus = dtpDBInterface::getStatusOK();
        detail.pubID = entry->pubID;
        detail.convNo = entry->convNo;
        detail.name = dtpTOVAStringUtils::fromUTF8(entry->name);
        detail.convStart = dtpTOVAStringUtils::fromUTF8OrEmpty(entry->convStart);
        detail.convStop = dtpTOVAStringUtils::fromUTF8OrEmpty(entry->convStop);
        // The server may leave this value out; a missing one counts as false, although the member
        // starts as true.
        detail.wrapInTags = entry->wrapInTags && *entry->wrapInTags;
        details.push_back(detail);
    }
    return true;
}
