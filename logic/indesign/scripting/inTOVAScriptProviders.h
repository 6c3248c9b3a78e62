// The logic plug-in's script providers: their classes, implementations and
// the script IDs that the scripting resources declare for them.
#pragma once

#include "host/IDs.h"
#include "host/script/ScriptIDs.h"

#include <string>

// Defines the IDs by which the scripting resources, the host and the provider classes refer to the
// same things. Boss and implementation IDs come first, then the two script objects, then script
// IDs grouped as methods, properties and parameters. Providers compare an incoming ID with the
// method and property constants and read arguments by the parameter constants. Several IDs occur
// twice, so a constant identifies something only within its group and on its own object. The
// function declared at the end stands apart from the IDs and edits a plan and a version ID in
// place.
class dtpObjectDetail;

namespace inTOVAScriptProviders {

inline constexpr host::ClassID kLogicCmdProviderBoss{0xa7a30};
inline constexpr host::ClassID kDocProviderBoss{0xa7a31};
inline constexpr host::ClassID kPageItemProviderBoss{0xa7a32};
inline constexpr host::ClassID kPageProviderBoss{0xa7a33};
inline constexpr host::ClassID kScriptEventProviderBoss{0xa7a34};
inline constexpr host::ClassID kPageItemDataProviderBoss{0xa7a35};

// The provider sources register their classes with literal numbers, not with these names: 0xa7a09,
// 0xa7a13 and 0xa7a19 each appear there again. A changed value has to be changed in both places.
inline constexpr host::ImplementationID kLogicCmdProviderImpl{0xa7a0a};
inline constexpr host::ImplementationID kDocProviderImpl{0xa7a0e};
inline constexpr host::ImplementationID kPageItemProviderImpl{0xa7a09};
inline constexpr host::ImplementationID kPageProviderImpl{0xa7a13};
inline constexpr host::ImplementationID kScriptEventProviderImpl{0xa7a19};
inline constexpr host::ImplementationID kPageItemDataProviderImpl{0xa7a1a};

// The plug-in's object (app.tovaLogicPlugin) and the script-event object.
inline constexpr host::ScriptID kLogicPluginObject = host::ScriptIDOf("iSLc");
// Differs from the object's ID above only in the case of the third letter, so the spelling must be
// kept exactly.
inline constexpr host::ScriptID kLogicPluginProperty = host::ScriptIDOf("iSlc");
inline constexpr host::ScriptID kScriptEventObject = host::ScriptIDOf("iSm1");
// Passed to DefinePreference together with kScriptEventObject, which ties the object to the
// property it is reached by.
inline constexpr host::ScriptID kScriptEventProperty = host::ScriptIDOf("iSLe");

// Methods and properties, by the names scripts call them. An ID may stand
// for one thing on one object and another elsewhere.
namespace method {
// app.tovaLogicPlugin
inline constexpr host::ScriptID kConnectToDatabase = host::ScriptIDOf("iSdc");
inline constexpr host::ScriptID kOpenDocumentFromDB = host::ScriptIDOf("iSod");
inline constexpr host::ScriptID kLoadPreferences = host::ScriptIDOf("iSlp");
inline constexpr host::ScriptID kGetPreference = host::ScriptIDOf("iSgp");
// Same ID as kSetValue on the script-event object. One switch could not hold both, since equal
// case labels do not compile.
inline constexpr host::ScriptID kSetPreference = host::ScriptIDOf("Stsv");
inline constexpr host::ScriptID kCreateDocumentFromPlan = host::ScriptIDOf("iSmp");
// The plug-in's object, documents, pages and page items.
inline constexpr host::ScriptID kXMLAction = host::ScriptIDOf("iSaq");
// Documents.
inline constexpr host::ScriptID kSaveToDatabase = host::ScriptIDOf("iSsd");
inline constexpr host::ScriptID kUpdateDocument = host::ScriptIDOf("iSup");
inline constexpr host::ScriptID kLayerAction = host::ScriptIDOf("iSla");
inline constexpr host::ScriptID kChangePlaced = host::ScriptIDOf("iScp");
// Same ID as kCreateDocumentFromPlan: on a document it means this method, on the plug-in's object
// the other.
inline constexpr host::ScriptID kMountPlannedPage = host::ScriptIDOf("iSmp");
// Shares its ID with property::kPageItemData; one is compared as a method and the other as a
// property.
inline constexpr host::ScriptID kRelinkDocument = host::ScriptIDOf("iSld");
inline constexpr host::ScriptID kExportJPEG = host::ScriptIDOf("iSej");
inline constexpr host::ScriptID kExportPDF = host::ScriptIDOf("iSep");
// Page items and pages.
inline constexpr host::ScriptID kPlaceAttribute = host::ScriptIDOf("iSpa");
// Differs from param::kPlaceInGalley only in the case of the last letter.
inline constexpr host::ScriptID kPlaceAsset = host::ScriptIDOf("iSpg");
inline constexpr host::ScriptID kPlaceTable = host::ScriptIDOf("iSpt");
// Handled by the page provider, while the three above belong to the page item provider.
inline constexpr host::ScriptID kPlaceObject = host::ScriptIDOf("iStp");
// app.tovaScriptEvent
inline constexpr host::ScriptID kGetValue = host::ScriptIDOf("Gtsv");
inline constexpr host::ScriptID kSetValue = host::ScriptIDOf("Stsv");
inline constexpr host::ScriptID kAssociate = host::ScriptIDOf("iSap");
// A method added for this object needs both an entry in the provider's opening test and a case in
// its switch.
inline constexpr host::ScriptID kDestroy = host::ScriptIDOf("iSde");
}  // namespace method

namespace property {
inline constexpr host::ScriptID kDocumentData = host::ScriptIDOf("iSdd");
inline constexpr host::ScriptID kPageItemData = host::ScriptIDOf("iSld");
// Also the key under which the page provider reads the new value when the property is set.
inline constexpr host::ScriptID kPlaceData = host::ScriptIDOf("iSpd");
// This property and the next are read-only; their handlers refuse a put.
inline constexpr host::ScriptID kActiveDocument = host::ScriptIDOf("pacd");
inline constexpr host::ScriptID kAllPageItems = host::ScriptIDOf("aPgi");
}  // namespace property

// The methods' parameters.
namespace param {
inline constexpr host::ScriptID kServer = host::ScriptIDOf("iSsr");
inline constexpr host::ScriptID kUser = host::ScriptIDOf("iSus");
inline constexpr host::ScriptID kPassword = host::ScriptIDOf("iSpw");
inline constexpr host::ScriptID kProxyHost = host::ScriptIDOf("iSps");
inline constexpr host::ScriptID kProxyPort = host::ScriptIDOf("iSpn");
inline constexpr host::ScriptID kProxyUser = host::ScriptIDOf("iSpu");
inline constexpr host::ScriptID kProxyPassword = host::ScriptIDOf("iSpp");
inline constexpr host::ScriptID kContext = host::ScriptIDOf("iScD");
inline constexpr host::ScriptID kWorkspace = host::ScriptIDOf("iSwD");
inline constexpr host::ScriptID kObjectID = host::ScriptIDOf("iSoD");
inline constexpr host::ScriptID kObjectType = host::ScriptIDOf("iSot");
// A version ID as text, which the place methods resolve to a full version detail before placing.
inline constexpr host::ScriptID kVersion = host::ScriptIDOf("iSvD");
// Carries a whole request as text. For a page item, the name of its root element decides between a
// query and a placement.
inline constexpr host::ScriptID kXML = host::ScriptIDOf("iSxs");
inline constexpr host::ScriptID kDocOption = host::ScriptIDOf("iSdo");
inline constexpr host::ScriptID kFileName = host::ScriptIDOf("iSfn");
inline constexpr host::ScriptID kKey = host::ScriptIDOf("iSpf");
inline constexpr host::ScriptID kName = host::ScriptIDOf("pnam");
inline constexpr host::ScriptID kValue = host::ScriptIDOf("Xatv");
inline constexpr host::ScriptID kDataChoice = host::ScriptIDOf("iSst");
inline constexpr host::ScriptID kAllAttributes = host::ScriptIDOf("iSaa");
inline constexpr host::ScriptID kAllAssets = host::ScriptIDOf("iSag");
inline constexpr host::ScriptID kAllTables = host::ScriptIDOf("iSat");
inline constexpr host::ScriptID kSelectionOnly = host::ScriptIDOf("iSel");
inline constexpr host::ScriptID kAttributes = host::ScriptIDOf("iSal");
inline constexpr host::ScriptID kAssets = host::ScriptIDOf("iSgl");
inline constexpr host::ScriptID kTables = host::ScriptIDOf("iStl");
inline constexpr host::ScriptID kForced = host::ScriptIDOf("iSfu");
inline constexpr host::ScriptID kObjectGroupsOnly = host::ScriptIDOf("iSug");
inline constexpr host::ScriptID kTemplateSection = host::ScriptIDOf("iSts");
inline constexpr host::ScriptID kRepeatArea = host::ScriptIDOf("iSra");
inline constexpr host::ScriptID kTryTableContent = host::ScriptIDOf("iStt");
inline constexpr host::ScriptID kLayerName = host::ScriptIDOf("iSln");
inline constexpr host::ScriptID kContextOverride = host::ScriptIDOf("iSco");
inline constexpr host::ScriptID kUseFreeSpace = host::ScriptIDOf("iSfo");
inline constexpr host::ScriptID kPlaceInGalley = host::ScriptIDOf("iSpG");
inline constexpr host::ScriptID kTemplateName = host::ScriptIDOf("iStn");
// Same ID as kTemplateName, so one method cannot take both as separate arguments.
inline constexpr host::ScriptID kMountSource = host::ScriptIDOf("iStn");
// Same ID as kDataChoice, with the same limit. When placing an object on a page it is a flag that
// matters only along with a mount source.
inline constexpr host::ScriptID kSourceTemplate = host::ScriptIDOf("iSst");
inline constexpr host::ScriptID kOldVersionIDs = host::ScriptIDOf("iSov");
inline constexpr host::ScriptID kNewVersionIDs = host::ScriptIDOf("iSnv");
inline constexpr host::ScriptID kOldPlanIDs = host::ScriptIDOf("iSop");
inline constexpr host::ScriptID kNewPlanIDs = host::ScriptIDOf("iSnp");
inline constexpr host::ScriptID kPageIndex = host::ScriptIDOf("Pgnb");
// Same ID as method::kPlaceTable, which does not clash because this one is only an argument key.
inline constexpr host::ScriptID kPresetName = host::ScriptIDOf("iSpt");
inline constexpr host::ScriptID kServerPath = host::ScriptIDOf("iSph");
inline constexpr host::ScriptID kAttributeID = host::ScriptIDOf("iSaD");
// On a page, x and y count from the margin origin; on a page item they are passed on without a
// shift.
inline constexpr host::ScriptID kX = host::ScriptIDOf("iSxc");
inline constexpr host::ScriptID kY = host::ScriptIDOf("iSyc");
// Counts from 0 into the event's mount items; a value outside the list makes the association fail
// with kNoResult.
inline constexpr host::ScriptID kMountItemIndex = host::ScriptIDOf("iSmi");
// Takes a script object, not an ID. The provider gets the database and UID from the object's
// reference.
inline constexpr host::ScriptID kPageItem = host::ScriptIDOf("hPgI");
}  // namespace param

}  // namespace inTOVAScriptProviders

// A variant plan cut down to what a version names, for a document made from
// it: the variant of that name alone (without its nested variants), or the
// outer variant of a nested variant of that name with only that one, the
// version then becoming the outer variant's name. No match changes nothing.
void reducePlanVariants(dtpObjectDetail& plan, std::wstring& versionID);
