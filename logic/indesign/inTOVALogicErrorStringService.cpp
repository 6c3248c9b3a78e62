#include "logic/indesign/inTOVALogicErrorStringService.h"

#include "host/FactoryList.h"
#include "host/script/ScriptIDs.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/indesign/inTOVALogicRegistry.h"
#include "logic/indesign/inTOVAStringUtils.h"

const host::ImplementationID inTOVALogicErrorStringService::kImplementationID{0xA7A0B};

namespace {
// The error count when the current script method began.
std::uint64_t sMethodStart = 0;
}  // namespace

inTOVALogicErrorStringService::inTOVALogicErrorStringService(host::Boss* boss)
    : host::CErrorStringService(boss, 0xa7a00, kTableID)
{
}

void inTOVALogicErrorStringService::beginScriptMethod() { sMethodStart = dtpLog::getInstance().getErrorCount(); }

// Only an error of the current method is appended: an older one would name a
// failure the user's script did not cause.
host::PMString inTOVALogicErrorStringService::GetUserErrorString(host::ErrorCode code, const host::IPMUnknown* context)
{
    host::PMString text = host::CErrorStringService::GetUserErrorString(code, context);
    dtpLog& log = dtpLog::getInstance();
    const std::wstring lastError = log.getErrorCount() > sMethodStart ? log.getLastError() : std::wstring();
    if (!lastError.empty()) {
        text.Append(" (");
        text.Append(WStringToPMString(lastError));
        text.Append(")");
    }
    return text;
}

void inTOVALogicRegistry::registerErrorStringService()
{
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
