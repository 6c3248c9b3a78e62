#include "logic/server/dtpConvInterface.h"

#include "logic/core/dtpLog.h"
#include "logic/server/dtpDBInterface.h"

namespace {
dtpConvInterface* gInstalled = nullptr;
}

dtpConvInterface& dtpConvInterface::instance()
{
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
    fTable.clear();
    fReloadNeeded = true;
}

void dtpConvInterface::loadCache()
{
    if (!fReloadNeeded)
        return;
    const dtpDBConnection& connection = dtpDBInterface::instance().getCurrentConnection();
    if (!connection.isComplete())
        return;
    std::vector<dtpConvDetail> details;
    std::wstring fault;
    if (fetchConvDetails(connection, details, fault)) {
        for (const dtpConvDetail& detail : details) {
            logMessage(DTP_POS, kLogInfo, "dtpConvDetail: %ls, %d, %d, %ls, %ls, %ls, %ls", detail.fStatus.c_str(),
                       detail.pubID, static_cast<int>(detail.convNo), detail.name.c_str(), detail.convStart.c_str(),
                       detail.convStop.c_str(), detail.wrapInTags ? L"true" : L"false");
            fTable.push_back(detail);
        }
    } else {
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
        fCurrent = dtpConvDetail();
    }
    if (fCurrent.name == name)
        return fCurrent;
    for (const dtpConvDetail& detail : fTable)
        if (detail.name == name) {
            fCurrent = detail;
            break;
        }
    return fCurrent;
}

bool dtpConvInterface::fetchConvDetails(const dtpDBConnection&, std::vector<dtpConvDetail>&, std::wstring& fault)
{
    // The SOAP client of the conversion service replaces this.
    fault = L"conversion service not available";
    return false;
}
