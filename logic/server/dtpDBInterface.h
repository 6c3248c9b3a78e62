// The one server connection of the process: its current record, and the
// subject whose observers are told of every connection change.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "logic/core/Observer.h"

class dtpServiceResult;
class dtpWorkspaceID;

struct dtpDBConnection {
    std::wstring user;
    std::string password;  // as delivered: base64 of the UTF-8 password
    std::wstring server;
    std::wstring proxyServer;
    int32_t proxyPort = 0;
    std::wstring proxyUser;
    std::string proxyPassword;

    // User, password and server are all given.
    bool isComplete() const { return !user.empty() && !password.empty() && !server.empty(); }
};

class dtpDBInterface : public Subject {
public:
    static dtpDBInterface& instance();

    // The current record, or the shared empty record when not connected.
    const dtpDBConnection& getCurrentConnection() const;
    bool isConnected() const { return fConnection != nullptr; }
    // Replaces the whole record (a login) or drops it, then tells the observers.
    void setCurrentConnection(const dtpDBConnection& connection);
    void clearCurrentConnection();

    static const dtpWorkspaceID& getDefaultWorkspaceID();
    static bool isStatusOK(const dtpServiceResult& result);

private:
    dtpDBInterface() = default;
    std::unique_ptr<dtpDBConnection> fConnection;
};
