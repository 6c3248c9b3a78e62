/*
 * Answers the platform and application data calls of host-independent code with host alerts, UI
 * services, session settings and workspace data. One static object serves both roles and is handed
 * to both registries by install, which has to run before calls can reach it. Application data is
 * read directly from the active workspace but changed only through a command. Where a UI service
 * or workspace is missing, the methods return false or null.
 */
#include "logic/indesign/adapter/inTOVAPlatformServices.h"

#include "host/Alerts.h"
#include "host/Commands.h"
#include "host/HostIDs.h"
#include "host/Session.h"
#include "host/script/ScriptRequests.h"
#include "logic/core/dtpLog.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/indesign/data/IinTOVALogicAppPersistData.h"
#include "logic/indesign/adapter/IinTOVAUIServices.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/data/inTOVASetDataCmds.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"

namespace {

// Buttons count from one. The same number names the default button in the call and is compared
// with the answer.
constexpr int kOkButton = 1;
constexpr int kAlertIcon = 4;

}  // namespace

std::wstring inTOVAPlatformServices::getTranslatedString(const char* key)
{
    // A null key is treated as an empty one. The flag true makes PMStringToWString translate a
    // copy before converting it.
    return PMStringToWString(host::PMString(key ? key : "", host::PMString::kTranslateDuringCall), true);
}

bool inTOVAPlatformServices::isServerSession()
{
    host::IPMUnknown* session = host::GetExecutionContextSession();
    if (!session)
        return false;
    // The interface's presence on the session is the whole test; nothing is called on it.
    host::InterfacePtr<host::IPMUnknown> server(session, host::kServerSessionIID);
    return static_cast<bool>(server);
}

void inTOVAPlatformServices::showAlert(AlertKind kind, const std::wstring& text)
{
    host::PMString message = WStringToPMString(text);
    // WStringToPMString returns early for empty text without setting this flag, so setting it here
    // covers that case too.
    message.SetTranslatable(false);
    switch (kind) {
    case kErrorAlert:
        host::CAlert::ErrorAlert(message);
        break;
    case kWarningAlert:
        host::CAlert::WarningAlert(message);
        break;
    default:
        host::CAlert::InformationAlert(message);
        break;
    }
}

bool inTOVAPlatformServices::showOkCancel(const std::wstring& text)
{
    host::PMString message = WStringToPMString(text);
    message.SetTranslatable(false);
    // Any answer other than the first button counts as a refusal.
    return host::CAlert::ModalAlert(message, host::PMString("OK", host::PMString::kTranslateDuringCall),
                                    host::PMString("Cancel", host::PMString::kTranslateDuringCall), host::kNullString,
                                    kOkButton, kAlertIcon) == kOkButton;
}

// The result tells whether the UI services exist, not whether something was selected: an unset
// item selects nothing and still gives true.
bool inTOVAPlatformServices::selectPageItem(const dtpPageItemIDData& item)
{
    host::InterfacePtr<IinTOVAUIServices> services(host::QueryUtils<IinTOVAUIServices>());
    if (!services)
        return false;
    if (item.isSet())
        services->selectPageItem(toUIDRef(item));
    return true;
}

bool isUIRuledOutByScript()
{
    host::InterfacePtr<host::IScriptingUtils> scripting(host::QueryUtils<host::IScriptingUtils>());
    if (!scripting)
        return false;
    // All requests in progress are looked at, so one of mode 1 is enough whatever the modes of the
    // others.
    for (const host::IScriptRequest* request : scripting->GetScriptRequestsInProgress())
        if (request && request->GetRequestMode() == 1)
            return true;
    return false;
}

bool inTOVAPlatformServices::askAboutPageItem(const char* messageKey, const char* text1, const char* text2,
                                              const char* text3, const dtpPageItemIDData& item,
                                              int32_t defaultAnswer, int32_t& answer)
{
    host::InterfacePtr<IinTOVAUIServices> services(host::QueryUtils<IinTOVAUIServices>());
    // On false no dialog was shown and answer is untouched, so the caller has to supply its own.
    if (!services || isUIRuledOutByScript())
        return false;
    // The default has to reach the service before showAlert, whose return value becomes the
    // answer.
    services->setAlertResult(defaultAnswer);
    answer = services->showAlert(messageKey ? messageKey : "", text1 ? text1 : "", text2 ? text2 : "",
                                 text3 ? text3 : "", toUIDRef(item));
    return true;
}

std::string inTOVAPlatformServices::homeFolder()
{
    host::Session* session = host::Session::Get();
    // The qualified call reaches the base class's version; an unqualified one would call this
    // override again without end.
    if (!session || session->GetHomeFolder().empty())
        return dtpPlatformServices::homeFolder();
    return session->GetHomeFolder();
}

const dtpTOVAAppDataHolder* inTOVAPlatformServices::workspaceAppData()
{
    host::Session* session = host::Session::Get();
    host::UIDRef workspace = session ? session->GetActiveWorkspace() : host::UIDRef();
    if (!workspace.GetDataBase())
        return nullptr;
    host::InterfacePtr<IinTOVALogicAppPersistData> data(workspace);
    if (!data) {
        logSoftwareAssert(DTP_POS, "logicAppData");
        return nullptr;
    }
    // The workspace outlives the interface pointer: its data stay valid
    // until the next change through the set-app-data command.
    return &data->getHolder();
}

bool inTOVAPlatformServices::storeWorkspaceAppData(const dtpTOVAAppDataHolder& holder)
{
    host::Session* session = host::Session::Get();
    host::UIDRef workspace = session ? session->GetActiveWorkspace() : host::UIDRef();
    // False means only that there is no workspace to store in. Every failure after this point is
    // logged and still returns true.
    if (!workspace.GetDataBase())
        return false;
    host::InterfacePtr<host::ICommand> command(host::CmdUtils::CreateCommand(inTOVASetDataCmds::kSetAppDataCmdBoss));
    if (!command) {
        logSoftwareAssert(DTP_POS, "setDataCmd");
        return true;
    }
    // This interface sits on the command, not on the workspace: the holder is only staged here,
    // and the item list names the workspace it is meant for.
    host::InterfacePtr<IinTOVALogicAppPersistData> data(command);
    if (!data) {
        logSoftwareAssert(DTP_POS, "setData");
        return true;
    }
    data->setHolder(holder);
    command->SetItemList(host::UIDList(workspace));
    // Run directly because processCommand would raise an error alert on failure, while this path
    // only logs.
    host::ErrorCode code = host::CmdUtils::ProcessCommand(command.get());
    if (code != host::kSuccess) {
        // A failed store must not fail the operation around it, but it must
        // not pass unnoticed either.
        std::string text = PMStringToString(host::ErrorUtils::PMGetGlobalErrorString());
        host::ErrorUtils::PMSetGlobalErrorCode(host::kSuccess);
        logMessage(DTP_POS, kLogError, "Storing the application data failed (%d : %s)\n", static_cast<int>(code),
                   text.c_str());
    }
    return true;
}

void inTOVAPlatformServices::install()
{
    // A function static lives until the process ends, so the pointers registered below stay valid,
    // and repeated calls install the same object again.
    static inTOVAPlatformServices services;
    inTOVALogicRegistry::ensureRegistered();
    dtpPlatformServices::install(&services);
    dtpAppDataStore::install(&services);
}
