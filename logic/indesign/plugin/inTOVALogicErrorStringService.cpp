/*
 * Builds the message the host shows for one of the plug-in's error codes and adds the log's last
 * error in brackets. The base class is given the error base and table ID under which the string
 * table is registered at the end, and GetUserErrorString extends the text it returns. The
 * registration ties the implementation to a boss and that boss to the host's error string service.
 */
#include "logic/indesign/plugin/inTOVALogicErrorStringService.h"

#include "host/FactoryList.h"
#include "host/script/ScriptIDs.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"

const host::ImplementationID inTOVALogicErrorStringService::kImplementationID{0xA7A0B};

// Both numbers must equal those of sTable below, or the codes and their texts no longer meet.
inTOVALogicErrorStringService::inTOVALogicErrorStringService(host::Boss* boss)
    : host::CErrorStringService(boss, 0xa7a00, kTableID)
{
}

// The last error logged is appended, also when an earlier operation logged
// it: the failing one may have logged nothing of its own.
host::PMString inTOVALogicErrorStringService::GetUserErrorString(host::ErrorCode code, const host::IPMUnknown* context)
{
    host::PMString text = host::CErrorStringService::GetUserErrorString(code, context);
    const std::wstring lastError = dtpLog::getInstance().getLastError();
    // An empty last error leaves the base text alone; otherwise "Failed" and "no link" become
    // "Failed (no link)".
    if (!lastError.empty()) {
        text.Append(" (");
        text.Append(WStringToPMString(lastError));
        text.Append(")");
    }
    return text;
}

void inTOVALogicRegistry::registerErrorStringService()
{
    // The number must equal kImplementationID, by which the boss below refers to this class.
    CREATE_PMINTERFACE(inTOVALogicErrorStringService, 0xA7A0B);
    static const host::BossRegistration sServiceBoss{
        inTOVALogicErrorStringService::kServiceBoss, "kinTOVALogicErrorStringServiceBoss", host::ClassID(),
        {{host::kErrorStringServiceIID, inTOVALogicErrorStringService::kImplementationID}}};
    static const host::ServiceRegistration sService{host::kErrorStringService,
                                                    inTOVALogicErrorStringService::kServiceBoss};
    // The plug-in's texts of its codes (translation keys of its string table).
    static const host::ErrorStringTableRegistration sTable{0xa7a00,
                                                           inTOVALogicErrorStringService::kTableID,
                                                           {{0xa7a00, "0xa7a00kTOVAScriptOperationFailedKey"},
                                                            {0xa7a01, "0xa7a00kTOVAScriptMissingParameterKey"},
                                                            {0xa7a03, "0xa7a00kTOVAScriptNoResultKey"}}};
}
