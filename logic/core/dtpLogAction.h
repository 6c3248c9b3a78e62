// The "log" action: scripts write their own lines into the log.
#pragma once

#include <string>

class dtpXMLActionHandler;

std::wstring logActionName();
void runLogAction(dtpXMLActionHandler* context, const std::wstring& request);
void xmlAction_log(const std::wstring& request);
