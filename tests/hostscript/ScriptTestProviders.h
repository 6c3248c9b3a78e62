// A test plug-in's scripting: a preference object reached as
// app.tovaLogicPlugin (methods of the logic plug-in's names, answered by a
// fake) and an xmlAction on pages, with an error string table for the codes
// 0xa7a00 to 0xa7a03. Built into the test programs and, as
// libquillon-scripttest.so, loaded by quillon-host.
#pragma once

#include "host/script/ScriptIDs.h"

#include <map>
#include <string>
#include <vector>

namespace scripttest {

inline constexpr host::ScriptID kPluginObject = host::ScriptIDOf("iSLc");
inline constexpr host::ScriptID kPluginProperty = host::ScriptIDOf("iSlc");
inline constexpr host::ScriptID kEchoMethod = host::ScriptIDOf("tsEc");
inline constexpr host::ScriptID kEchoText = host::ScriptIDOf("tsTx");
inline constexpr host::ScriptID kEchoCount = host::ScriptIDOf("tsCn");
inline constexpr host::ScriptID kXmlAction = host::ScriptIDOf("iSaq");
inline constexpr host::ScriptID kTestValueProperty = host::ScriptIDOf("tsPv");
inline constexpr host::ErrorCode kFailed = 0xa7a00;
inline constexpr host::ErrorCode kBadParameter = 0xa7a01;
inline constexpr host::ErrorCode kNoResult = 0xa7a03;

// What the fake saw, for tests in the same process.
struct Record {
    std::vector<std::string> connect;      // server, user, password, proxy host, port, proxy user, proxy password
    std::string preferencesFile;
    std::vector<std::string> xmlActions;   // "<page name>|<text>"
    int valueGets = 0, valueSets = 0;      // accesses of the testValue property
    std::string testValue;
    std::map<std::string, std::string> values;
    std::string documentToOpen;            // what openDocumentFromTovaDb opens
};
Record& State();

}  // namespace scripttest
