// The one server connection of the process: the record of the current login,
// the login itself with its re-login window, the server's workspace and
// context lists, and the subject whose observers are told of every change.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "logic/core/Observer.h"
#include "logic/server/dtpBase64.h"
#include "logic/server/dtpContextDetail.h"
#include "logic/server/dtpWorkspaceDetail.h"

class dtpServiceResult;
class dtpTOVAObjectRef;

struct dtpDBConnection {
    std::wstring user;
    std::string password;  // as delivered: base64 of the UTF-8 password
    std::wstring server;   // host, host:port, either with "http://" or "https://"
    std::wstring proxyServer;
    int32_t proxyPort = 0;
    std::wstring proxyUser;
    std::string proxyPassword;  // base64

    // User, password and server are all given: only then is anything sent.
    bool isComplete() const { return !user.empty() && !password.empty() && !server.empty(); }
    bool operator==(const dtpDBConnection& other) const;
};

class dtpDBInterface : public Subject {
public:
    static dtpDBInterface& instance();

    bool isConnected() const { return fConnection != nullptr; }
    // The current record, or the shared empty record when not connected.
    const dtpDBConnection& getCurrentConnection() const;

    // Logs in; true when the server accepted. A second login with the same
    // values inside the re-login window is answered from memory.
    bool authenticate(const std::wstring& server, const std::wstring& user, const std::string& password,
                      const std::wstring& proxyServer, int32_t proxyPort, const std::wstring& proxyUser,
                      const std::string& proxyPassword);
    // Tells the observers, then logs in again with the stored record.
    void reauthenticate();
    // Empties the lists, then tells every observer.
    void connectionChanged();

    // Loaded on first request for the current connection; valid until the next change.
    const std::vector<dtpWorkspaceDetail>& getWorkspaces();
    const std::vector<dtpContextDetail>& getContexts();
    std::wstring getContextName(const dtpContextID& id);
    std::wstring getWorkspaceName(const dtpWorkspaceID& id);

    // Replaces the record (or drops it) without a login and tells the
    // observers; for playback set-up and tests.
    void setCurrentConnection(const dtpDBConnection& connection);
    void clearCurrentConnection();

    static const dtpWorkspaceID& getDefaultWorkspaceID();
    // 1 Product, 2 Asset, 8 Version, 3 Classification, -1 anything else.
    static int32_t getObjectTypeCode(const dtpTOVAObjectRef& object);
    static bool isStatusOK(const dtpServiceResult& result);
    static const std::wstring& getStatusOK();

    // Seconds a repeated identical login is answered from memory.
    static constexpr int64_t kReloginWindow = 600;
    // The end of the re-login window (seconds since the epoch, 0: none); tests reset it.
    static int64_t getReloginDeadline();
    static void setReloginDeadline(int64_t deadline);

private:
    dtpDBInterface();
    // The password to use: under a server session an empty one comes from the
    // process folder's "dbPassword" file.
    static std::string preparePassword(const std::string& password);

    std::unique_ptr<dtpDBConnection> fConnection;
    bool fWorkspacesLoaded = false;
    std::vector<dtpWorkspaceDetail> fWorkspaces;
    bool fContextsLoaded = false;
    std::vector<dtpContextDetail> fContexts;
};
