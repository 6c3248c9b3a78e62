// The login call of the connection, with its checks of the server's interface
// version and of this build's published stamp, and the server's
// configuration settings.
#pragma once

#include <map>
#include <string>

#include "logic/core/Observer.h"

struct dtpDBConnection;

class dtpAuthenticateInterface : public Observer {
public:
    static dtpAuthenticateInterface& instance();

    dtpAuthenticateInterface();
    ~dtpAuthenticateInterface() override;

    // The login's status text: "OK" means logged in, anything else refused.
    std::wstring authenticate(const dtpDBConnection& connection);
    // The setting's value; empty when the server has none or cannot be asked.
    std::wstring getConfigValue(const std::wstring& name);
    // The stamp the server publishes for this plug-in; empty when it has none.
    std::string getBuildTimestamp();
    void update(Subject* subject) override;

    static const char* getInterfaceVersion();
    static std::string getBuildDate();
    // Where the server publishes the stamp of this plug-in.
    static std::string getBuildTimestampPath();

    bool settingsComeWithLogin() const { return fSettingsWithLogin; }

private:
    bool fSettingsWithLogin = false;
    std::map<std::wstring, std::wstring> fConfigCache;
};
