// The menu actions' script runner.
#include "ui/indesign/actions/inTOVAUIActionComponent.h"
#include "ui/indesign/actions/inTOVAUIActionHandlers.h"

#include "host/Files.h"
#include "host/script/ScriptUtils.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"

namespace inTOVAUIActions {

std::wstring handleScript(const std::wstring& script)
{
    logMessageInCategory(DTP_POS, kLogDebug, "inTOVAUIActionComponent", "%ls", script.c_str());
    // The host runs scripts of the default language through the runner
    // its engine installed for them.
    host::IScriptRunner* runner = host::ScriptUtils::QueryScriptRunner(host::IDFile("request.jsx"));
    if (!runner) {
        logSoftwareAssert(DTP_POS, "scriptRunner");
        return L"Failed to get IScriptRunner interface";
    }
    host::RunScriptParams params(runner);
    // A failing request is answered, not shown.
    params.SetShowErrorAlert(false);
    if (runner->RunSource(dtpTOVAStringUtils::toUTF8(script), "inTOVAUIActionComponent", params) != host::kSuccess)
        return L"handleScript failed to run script \"" + script + L"\"";
    if (params.fHasResult && !params.fResult.IsEmpty()) {
        host::WideString text;
        if (params.fResult.GetWideString(text) == host::kSuccess)
            return WideStringToWString(text);
        return dtpTOVAStringUtils::fromUTF8(params.fResultText);
    }
    return L"OK";
}

}  // namespace inTOVAUIActions
