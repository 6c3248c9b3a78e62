/*
 * Logs in to the server and keeps the configuration settings it hands out. The login compares
 * interface versions, takes over the settings if the server sends them along, compares the
 * published build stamp with this build's date and finally sets the default asset path. Later
 * questions for a setting are answered from the cache, or by a request when the settings did not
 * come with the login. That same flag decides whether a connection change empties the cache, so
 * login, lookup and update have to agree on it.
 */
#include "logic/server/dtpAuthenticateInterface.h"

#include <vector>

#include "logic/core/dtpLog.h"
#include "logic/core/dtpPlatformServices.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpRestAPI.h"
#include "logic/server/dtpServiceCall.h"
#include "logic/server/dtpSoapTransport.h"
#include "logic/soap/AuthenticationWS.h"

// The date text of this build, written by the build into its own small library.
const char* quillonBuildDate();

namespace {

dtpAuthenticateInterface* gInstance = nullptr;

// Cuts at each dot and keeps empty pieces: "8.6.0" gives 8, 6 and 0, and an empty text gives one
// empty piece. The result therefore has at least one element, but callers must check the size
// before reading further ones.
std::vector<std::string> splitVersion(const std::string& version)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        size_t dot = version.find('.', start);
        pieces.push_back(version.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos)
            return pieces;
        start = dot + 1;
    }
}

}  // namespace

dtpAuthenticateInterface& dtpAuthenticateInterface::instance()
{
    if (!gInstance)
        gInstance = new dtpAuthenticateInterface();
    return *gInstance;
}

dtpAuthenticateInterface::dtpAuthenticateInterface()
{
    observe(&dtpDBInterface::instance());
}

dtpAuthenticateInterface::~dtpAuthenticateInterface() = default;

// Needs three parts separated by dots, since authenticate treats a shorter version as a mismatch
// and refuses the login.
const char* dtpAuthenticateInterface::getInterfaceVersion()
{
    return "8.6.0";
}

std::string dtpAuthenticateInterface::getBuildDate()
{
    return quillonBuildDate();
}

std::wstring dtpAuthenticateInterface::authenticate(const dtpDBConnection& connection)
{
    dtpServiceCall<auth__UserDetail> call("AuthenticationWS", connection, "authenticate");
    dtpServiceFrame& frame = call.fFrame;
    // An empty status stands for a login that got no answer. The default asset path is left as it
    // was in that case, whereas a refusal by the server resets it.
    if (!frame.ready())
        return std::wstring();
    auth__AuthReply* reply = nullptr;
    if (!frame.succeeded(
            soap_call_auth__authenticate(frame.context(), frame.endpoint(), nullptr, &call.fUser, reply)) ||
        !reply)
        return std::wstring();

    std::wstring status = dtpTOVAStringUtils::fromUTF8(reply->status);
    if (status != dtpDBInterface::getStatusOK()) {
        setDefaultAssetPath(std::wstring());
        return status;
    }

    std::vector<std::string> server = splitVersion(reply->version);
    std::vector<std::string> own = splitVersion(getInterfaceVersion());
    std::wstring message = dtpTOVAStringUtils::fromUTF8(reply->version + " != " + getInterfaceVersion());
    // Only the first part decides about the login. Against 8.6.0, a server with 7.6.0 or the short
    // 8.6 raises an alert and clears the status, which callers read as refused; 8.5.0 logs a
    // warning and 8.6.1 an information.
    if (server.size() < 3 || own.size() < 3 || server[0] != own[0]) {
        alertWithTextByKind(DTP_POS, "0xa7a00kTOVAInterfaceVersionMissmatch", message, 0);
        status.clear();
    } else if (server[1] != own[1]) {
        logMessage(DTP_POS, kLogWarning, "0xa7a00kTOVAInterfaceVersionMissmatch");
    } else if (server[2] != own[2]) {
        logMessage(DTP_POS, kLogInfo, "0xa7a00kTOVAInterfaceVersionMissmatch");
    }

    fSettingsWithLogin =
        server.size() >= 2 && dtpTOVAStringUtils::toDouble(dtpTOVAStringUtils::fromUTF8(reply->version)) > 6.2;
    // The old settings go only when new ones have arrived with the login. If a name occurs twice
    // in the reply, emplace keeps the first value.
    if (fSettingsWithLogin) {
        fConfigCache.clear();
        for (const auth__ConfigValue* value : reply->configValues)
            if (value)
                fConfigCache.emplace(dtpTOVAStringUtils::fromUTF8(value->name),
                                     dtpTOVAStringUtils::fromUTF8(value->value));
    }

    std::string stamp = getBuildTimestamp();
    if (stamp != getBuildDate())
        alertWithTextByKind(DTP_POS, "0xa7a00kTOVABuildMissmatch",
                            dtpTOVAStringUtils::fromUTF8(stamp + " != " + getBuildDate()), 0);

    std::wstring path = dtpTOVAStringUtils::fromUTF8(reply->defaultAssetPath);
    const dtpTOVAAppDataHolder& data = getTOVAAppDataHolder();
    // The alert appears when no source gives a path: no local asset location is set, and the
    // server's path is either not to be used or empty.
    if (data.fAssetLocation.empty() && (!data.fUseServerAssetPath || path.empty()))
        alertErrorTranslated(DTP_POS, "0xa7b00kinTOVACDBAssetPathNotSet", false);
    setDefaultAssetPath(path);
    return status;
}

std::wstring dtpAuthenticateInterface::getConfigValue(const std::wstring& name)
{
    auto cached = fConfigCache.find(name);
    if (cached != fConfigCache.end())
        return cached->second;
    const dtpDBConnection& connection = dtpDBInterface::instance().getCurrentConnection();
    // When the settings came with the login, a name missing from the cache is one the server did
    // not send, so asking again is pointless.
    if (!connection.isComplete() || fSettingsWithLogin)
        return std::wstring();
    std::wstring value;
    {
        // The inner block ends the call before the cache is written; the value has been copied out
        // of the reply by then.
        dtpServiceCall<auth__UserDetail> call("AuthenticationWS", connection, "getConfigValue");
        dtpServiceFrame& frame = call.fFrame;
        if (frame.ready()) {
            auth__GetConfigResponse* reply = nullptr;
            if (frame.succeeded(soap_call_auth__getConfigSetting(frame.context(), frame.endpoint(), nullptr,
                                                                 &call.fUser, dtpTOVAStringUtils::toUTF8(name),
                                                                 reply)) &&
                reply) {
                if (reply->status != "OK")
                    alertError(DTP_POS, "WebService returned error %s", reply->status.c_str());
                else
                    value = dtpTOVAStringUtils::fromUTF8(reply->value);
            }
        }
    }
    // A failed question is not asked again before the cache is emptied.
    fConfigCache.emplace(name, value);
    return value;
}

std::string dtpAuthenticateInterface::getBuildTimestampPath()
{
    bool server = dtpPlatformServices::current().isServerSession();
    // The session kind changes both the name and the ending: a client path ends in
    // "client.cc12.dmg", a server path in "server.cc12.zip".
    return std::string("dtp/plugins/timestamp/indesign/") + "quillon." + "osx." + (server ? "server." : "client.") +
           "cc" + "12" + (server ? ".zip" : ".dmg");
}

std::string dtpAuthenticateInterface::getBuildTimestamp()
{
    std::string path = getBuildTimestampPath();
    logMessageInCategory(DTP_POS, kLogDebug, "dtpAuthenticateInterface", "Calling rest API with URL: >%s<\n",
                         path.c_str());
    std::vector<char> body;
    executeRestAPIGet(path, 0, body);
    std::string text(body.begin(), body.end());
    // A web page in place of the stamp counts as no stamp. The comparison also works on a text
    // shorter than six characters, even an empty one.
    if (text.compare(0, 6, "<html>") == 0)
        return std::string();
    return text;
}

void dtpAuthenticateInterface::update(Subject* subject)
{
    // Settings that came with the login must survive this notification, because getConfigValue
    // would not ask for them again; authenticate replaces them instead.
    if (subject == &dtpDBInterface::instance() && !fSettingsWithLogin)
        fConfigCache.clear();
}
