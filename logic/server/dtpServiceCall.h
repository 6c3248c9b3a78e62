// One SOAP operation on the current connection: its call frame and the user
// detail of the service's namespace, filled from the frame.
#pragma once

#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpSoapTransport.h"

#include <string>

template <class UserDetail>
struct dtpServiceCall {
    dtpServiceCall(const char* service, const char* operation, const std::wstring& information = std::wstring())
        : fFrame(service, dtpDBInterface::instance().getCurrentConnection(), operation, information)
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
