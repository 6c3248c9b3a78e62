#include "logic/server/dtpDBInterface.h"

#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpServiceResult.h"

dtpDBInterface& dtpDBInterface::instance()
{
    static dtpDBInterface* facade = new dtpDBInterface();
    return *facade;
}

const dtpDBConnection& dtpDBInterface::getCurrentConnection() const
{
    static const dtpDBConnection empty;
    return fConnection ? *fConnection : empty;
}

void dtpDBInterface::setCurrentConnection(const dtpDBConnection& connection)
{
    fConnection = std::make_unique<dtpDBConnection>(connection);
    notify();
}

void dtpDBInterface::clearCurrentConnection()
{
    fConnection.reset();
    notify();
}

const dtpWorkspaceID& dtpDBInterface::getDefaultWorkspaceID()
{
    static const dtpWorkspaceID main(L"Main");
    return main;
}

bool dtpDBInterface::isStatusOK(const dtpServiceResult& result)
{
    return result.fStatus == L"OK";
}
