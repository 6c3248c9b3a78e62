// Script IDs of the host's own script objects and their elements.
#pragma once

#include "host/script/ScriptIDs.h"

namespace host::scripttypes {

// Object types.
inline constexpr ScriptID kApplication = ScriptIDOf("capp");
inline constexpr ScriptID kDocument = ScriptIDOf("docu");
// ScriptIDOf packs the characters from the top byte down, so "page" becomes 0x70616765; upper and
// lower case give different IDs.
inline constexpr ScriptID kPage = ScriptIDOf("page");
inline constexpr ScriptID kSection = ScriptIDOf("sctn");
inline constexpr ScriptID kPageItem = ScriptIDOf("pgit");
inline constexpr ScriptID kTextFrame = ScriptIDOf("txtf");
inline constexpr ScriptID kRectangle = ScriptIDOf("rect");
inline constexpr ScriptID kGroup = ScriptIDOf("grup");
inline constexpr ScriptID kScriptArgs = ScriptIDOf("scpa");

// Methods.
inline constexpr ScriptID kCreateMethod = ScriptIDOf("Crea");  // add() of a collection
inline constexpr ScriptID kRemoveMethod = ScriptIDOf("delt");
inline constexpr ScriptID kSaveMethod = ScriptIDOf("save");
inline constexpr ScriptID kCloseMethod = ScriptIDOf("clos");
inline constexpr ScriptID kGetValueMethod = ScriptIDOf("gtva");
inline constexpr ScriptID kSetValueMethod = ScriptIDOf("stva");
inline constexpr ScriptID kIsDefinedMethod = ScriptIDOf("isdf");
inline constexpr ScriptID kClearMethod = ScriptIDOf("clar");
inline constexpr ScriptID kOpenMethod = ScriptIDOf("open");

// Properties and parameters.
inline constexpr ScriptID kActiveDocumentProperty = ScriptIDOf("acdc");
// Same number as kScriptArgs. The two do not collide because the script info manager keeps object
// types and properties in separate tables, so an ID has a meaning only together with the kind of
// element looked up.
inline constexpr ScriptID kScriptArgsProperty = ScriptIDOf("scpa");
// When a script writes a property, the new value travels as a parameter under the property's own
// ID, so this number also serves as a parameter key in a set request.
inline constexpr ScriptID kNameProperty = ScriptIDOf("pnam");
// ScriptIDOf takes an array of exactly five chars, four plus the terminator, so a shorter code is
// padded with spaces or it does not compile. The spaces are part of the number: 0x49442020.
inline constexpr ScriptID kIDProperty = ScriptIDOf("ID  ");
inline constexpr ScriptID kBoundsProperty = ScriptIDOf("bnds");
inline constexpr ScriptID kFilePathProperty = ScriptIDOf("flpt");
inline constexpr ScriptID kModifiedProperty = ScriptIDOf("mdfd");
inline constexpr ScriptID kContinueNumberingProperty = ScriptIDOf("cont");
inline constexpr ScriptID kPageNumberStartProperty = ScriptIDOf("pnst");
inline constexpr ScriptID kToParameter = ScriptIDOf("to  ");
inline constexpr ScriptID kSavingParameter = ScriptIDOf("svop");
inline constexpr ScriptID kValueParameter = ScriptIDOf("valu");
inline constexpr ScriptID kFromParameter = ScriptIDOf("from");

// SaveOptions.
inline constexpr ScriptID kSaveNo = ScriptIDOf("no  ");
// The padding counts here too: 0x79657320.
inline constexpr ScriptID kSaveYes = ScriptIDOf("yes ");
inline constexpr ScriptID kSaveAsk = ScriptIDOf("ask ");

}  // namespace host::scripttypes
