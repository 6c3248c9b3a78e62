// The logic plug-in's script providers: their classes, implementations and
// the script IDs that the scripting resources declare for them.
#pragma once

#include "host/IDs.h"
#include "host/script/ScriptIDs.h"

#include <string>

class dtpObjectDetail;

namespace inTOVAScriptProviders {

inline constexpr host::ClassID kLogicCmdProviderBoss{0xa7a30};
inline constexpr host::ClassID kDocProviderBoss{0xa7a31};
inline constexpr host::ClassID kPageItemProviderBoss{0xa7a32};
inline constexpr host::ClassID kPageProviderBoss{0xa7a33};
inline constexpr host::ClassID kScriptEventProviderBoss{0xa7a34};
inline constexpr host::ClassID kPageItemDataProviderBoss{0xa7a35};

inline constexpr host::ImplementationID kLogicCmdProviderImpl{0xa7a0a};
inline constexpr host::ImplementationID kDocProviderImpl{0xa7a0e};
inline constexpr host::ImplementationID kPageItemProviderImpl{0xa7a09};
inline constexpr host::ImplementationID kPageProviderImpl{0xa7a13};
inline constexpr host::ImplementationID kScriptEventProviderImpl{0xa7a19};
inline constexpr host::ImplementationID kPageItemDataProviderImpl{0xa7a1a};

// The plug-in's object (app.tovaLogicPlugin) and the script-event object.
inline constexpr host::ScriptID kLogicPluginObject = host::ScriptIDOf("iSLc");
inline constexpr host::ScriptID kLogicPluginProperty = host::ScriptIDOf("iSlc");
inline constexpr host::ScriptID kScriptEventObject = host::ScriptIDOf("iSm1");
inline constexpr host::ScriptID kScriptEventProperty = host::ScriptIDOf("iSLe");

}  // namespace inTOVAScriptProviders

// A variant plan cut down to what a version names, for a document made from
// it: the variant of that name alone (without its nested variants), or the
// outer variant of a nested variant of that name with only that one, the
// version then becoming the outer variant's name. No match changes nothing.
void reducePlanVariants(dtpObjectDetail& plan, std::wstring& versionID);
