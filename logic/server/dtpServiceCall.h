// One SOAP operation: its call frame and the user detail of the service's
// namespace, filled from the frame.
#pragma once

#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpSoapTransport.h"

#include <string>

template <class UserDetail>
struct dtpServiceCall {
    // On the current connection.
    dtpServiceCall(const char* service, const char* operation, const std::wstring& information = std::wstring())
        : dtpServiceCall(service, dtpDBInterface::instance().getCurrentConnection(), operation, information)
    {
    }
    // On a connection being tried or listed, which need not be the current one.
    dtpServiceCall(const char* service, const dtpDBConnection& connection, const char* operation,
                   const std::wstring& information = std::wstring())
        : fFrame(service, connection, operation, information)
    {
        fUser.userName = fFrame.userName();
        fUser.password = fFrame.password();
    }

    dtpServiceFrame fFrame;
    UserDetail fUser;
};

// Nothing is sent on a connection that lacks a user, a password or a server.
inline bool dtpCanSend()
{
    return dtpDBInterface::instance().getCurrentConnection().isComplete();
}
