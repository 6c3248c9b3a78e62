/*
 * Turns a script's "log" request into a log line: the start tag is parsed, its level and category
 * are checked against the rules, and the message goes to dtpLog with the script's position as
 * context.
 */
#include "logic/core/dtpLogAction.h"

#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpXMLElement.h"

std::wstring logActionName()
{
    return L"log";
}

void runLogAction(dtpXMLActionHandler*, const std::wstring& request)
{
    xmlAction_log(request);
}

void xmlAction_log(const std::wstring& request)
{
    dtpXMLElement element;
    element.parseStartTag(request);
    if (element.fName != logActionName())
        return;
    std::wstring message = element.getAttributeRef(L"message");
    // "done" becomes "done\n", while a message already ending in a space or control character
    // stays as it is.
    if (message.empty())
        message = L"\n";
    else if (static_cast<uint32_t>(message.back()) > 32)
        message += L'\n';
    // An unknown level name counts as an error, as levelFromName decides.
    int32_t level = dtpLog::levelFromName(dtpTOVAStringUtils::toUTF8(element.getAttributeRef(L"level")));
    std::string category = dtpTOVAStringUtils::toUTF8(element.getAttributeRef(L"category"));
    dtpLog& log = dtpLog::getInstance();
    if (!log.isLevelEnabled(level, category))
        return;
    std::string context = dtpTOVAStringUtils::toUTF8(element.getAttributeRef(L"scriptInfo"));
    if (context.empty())
        context = "SCRIPT";
    log.logMessageUTF8(level, category, context, dtpTOVAStringUtils::toUTF8(message), true);
}
