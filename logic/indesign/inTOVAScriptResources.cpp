// The logic plug-in's scripting resources: its provider classes and what
// each declares (objects, methods with their parameters, properties), as
// scripts see them.
#include "host/Object.h"
#include "host/script/HostScriptTypes.h"
#include "host/script/ScriptProvider.h"
#include "logic/indesign/inTOVALogicRegistry.h"
#include "logic/indesign/inTOVAScriptProviders.h"

namespace {

using namespace inTOVAScriptProviders;
using host::ScriptIDOf;
using host::ScriptParamInfo;
namespace types = host::scripttypes;

// Value types for the declarations below. kList is the list of strings; the general list, which
// allPageItems returns, is written there as host::kListType.
constexpr host::ScriptType kString = host::kStringType;
constexpr host::ScriptType kBool = host::kBooleanType;
constexpr host::ScriptType kInt = host::kInt32Type;
constexpr host::ScriptType kReal = host::kRealType;
constexpr host::ScriptType kList = host::kStringListType;
constexpr host::ScriptType kObject = host::kObjectType;

// Parameters shared by several methods.
constexpr ScriptParamInfo kContext{ScriptIDOf("iScD"), "contextID", kString};
// Comes right after the context in the methods that open, create, mount or place an object.
// saveToDatabase takes a context without it, and layerAction takes it without a context, as its
// last parameter.
constexpr ScriptParamInfo kWorkspace{ScriptIDOf("iSwD"), "workspaceID", kString};
// updateDocument writes this ID and name out again in order to set the optional flag, so a change
// here has to be made there too.
constexpr ScriptParamInfo kObjectID{ScriptIDOf("iSoD"), "objectID", kString};
// Directly follows the object ID wherever both are taken. Both are strings, so swapping them in a
// parameter list would still compile. updateDocument repeats this one inline as well.
constexpr ScriptParamInfo kObjectType{ScriptIDOf("iSot"), "objectType", kString};
// The required form, taken by layerAction, changePlaced, placeObject and the three methods that
// use attributePlacement.
constexpr ScriptParamInfo kVersion{ScriptIDOf("iSvD"), "versionID", kString};
// Same ID and name as kVersion, with the optional flag set. createDocumentFromPlan and
// mountPlannedPage take this form; the ID and name must stay equal to those of kVersion so that
// scripts see one parameter.
constexpr ScriptParamInfo kOptionalVersion{ScriptIDOf("iSvD"), "versionID", kString, true};
// The single argument of xmlAction, which is declared with the same method ID and a string result
// on the plug-in object, documents, page items and pages.
constexpr ScriptParamInfo kXML{ScriptIDOf("iSxs"), "xml", kString};
// x and y stand as a pair just before the version, both in attributePlacement and in placeObject.
constexpr ScriptParamInfo kX{ScriptIDOf("iSxc"), "x", kReal};
constexpr ScriptParamInfo kY{ScriptIDOf("iSyc"), "y", kReal};
// Names the entry in setPreference and in the script event's getValue and setValue. getPreference
// has a parameter of its own for this, called key.
constexpr ScriptParamInfo kName{ScriptIDOf("pnam"), "name", kString};
// Follows kName in setPreference and setValue, two methods that also share one method ID on
// different objects.
constexpr ScriptParamInfo kValue{ScriptIDOf("Xatv"), "value", kString};

// Builds the parameter list that placeAttribute, placeAsset and placeTable have in common; the
// three declarations differ only in method ID and name. Each call returns a new vector, and a
// change to the order or the types here reaches all three methods at once, so their handling has
// to change together.
std::vector<ScriptParamInfo> attributePlacement()
{
    // attributeID is spelled out in place because no other method takes it.
    return {kObjectID, kObjectType, {ScriptIDOf("iSaD"), "attributeID", kString}, kX, kY, kVersion};
}

}  // namespace

// All the work lies in constructing the two local static arrays. The language constructs them on
// the first call, in the order written, so the provider classes come before the resources that
// refer to them; a later call constructs nothing again. The arrays then live until the program
// ends.
void inTOVALogicRegistry::registerScriptResources()
{
    // Each row gives a class ID, its name, a default-constructed class ID and one interface pair:
    // host::kScriptProviderIID with the implementation that answers it. The class and
    // implementation numbers don't run in step, for example 0xa7a31 goes with 0xa7a0e and 0xa7a34
    // with 0xa7a19, so a new row must take both constants by name. The implementation constants
    // share one type, so a mixed-up pair would still compile.
    static const host::BossRegistration sClasses[] = {
        {kLogicCmdProviderBoss, "kinTOVALogicCmdScriptProviderBoss", host::ClassID(),
         {{host::kScriptProviderIID, kLogicCmdProviderImpl}}},
        {kDocProviderBoss, "kinTOVALogicDocScriptProviderBoss", host::ClassID(),
         {{host::kScriptProviderIID, kDocProviderImpl}}},
        {kPageItemProviderBoss, "kinTOVALogicPageItemScriptProviderBoss", host::ClassID(),
         {{host::kScriptProviderIID, kPageItemProviderImpl}}},
        {kPageProviderBoss, "kinTOVALogicPageScriptProviderBoss", host::ClassID(),
         {{host::kScriptProviderIID, kPageProviderImpl}}},
        {kScriptEventProviderBoss, "kinTOVALogicScriptEventProviderBoss", host::ClassID(),
         {{host::kScriptProviderIID, kScriptEventProviderImpl}}},
        {kPageItemDataProviderBoss, "kinTOVALogicPageItemDataHolderScriptProviderBoss", host::ClassID(),
         {{host::kScriptProviderIID, kPageItemDataProviderImpl}}},
    };

    // Each entry lists the provider class, the objects it introduces, its methods and its
    // properties; a method gives ID, name, target objects, result type and parameters. Only the
    // plug-in and script-event providers introduce objects, which scripts reach through properties
    // of the application; the others extend documents, pages and page items. An ID has meaning
    // only together with its target: iSmp is createDocumentFromPlan on the plug-in object but
    // mountPlannedPage on a document, and iSst is an integer in saveToDatabase but a boolean in
    // changePlaced. Letter case counts too: iSoD is a parameter, iSod a method.
    static const host::ScriptResourceRegistration sResources[] = {
        host::ScriptResourceRegistration(
            {kLogicCmdProviderBoss,
             {{kLogicPluginObject, "TovaLogicPlugin", nullptr}},
             {{ScriptIDOf("iSdc"), "connectToDatabase", {kLogicPluginObject}, kBool,
               {{ScriptIDOf("iSsr"), "server", kString},
                {ScriptIDOf("iSus"), "user", kString},
                {ScriptIDOf("iSpw"), "password", kString},
                {ScriptIDOf("iSps"), "proxyHost", kString, true},
                {ScriptIDOf("iSpn"), "proxyPort", kInt, true},
                {ScriptIDOf("iSpu"), "proxyUser", kString, true},
                {ScriptIDOf("iSpp"), "proxyPassword", kString, true}}},
              {ScriptIDOf("iSod"), "openDocumentFromTovaDb", {kLogicPluginObject}, kObject,
               {kContext, kWorkspace, kObjectID, kObjectType, {ScriptIDOf("iSdo"), "docOption", kInt}}},
              {ScriptIDOf("iSlp"), "loadPreferences", {kLogicPluginObject}, host::kVoidType,
               {{ScriptIDOf("iSfn"), "fileName", kString}}},
              {ScriptIDOf("iSgp"), "getPreference", {kLogicPluginObject}, kString,
               {{ScriptIDOf("iSpf"), "key", kString}}},
              {ScriptIDOf("Stsv"), "setPreference", {kLogicPluginObject}, host::kVoidType, {kName, kValue}},
              {ScriptIDOf("iSmp"), "createDocumentFromPlan", {kLogicPluginObject}, kObject,
               {kContext, kWorkspace, kObjectID, kObjectType, kOptionalVersion}},
              {ScriptIDOf("iSaq"), "xmlAction", {kLogicPluginObject}, kString, {kXML}}},
             {{kLogicPluginProperty, "tovaLogicPlugin", {types::kApplication}, kObject, true}}}),
        host::ScriptResourceRegistration(
            {kDocProviderBoss,
             {},
             {{ScriptIDOf("iSaq"), "xmlAction", {types::kDocument}, kString, {kXML}},
              {ScriptIDOf("iSsd"), "saveToDatabase", {types::kDocument}, kBool,
               {kContext, kObjectID, kObjectType, {ScriptIDOf("iSst"), "dataChoice", kInt}}},
              {ScriptIDOf("iSup"), "updateDocument", {types::kDocument}, kBool,
               {{ScriptIDOf("iSaa"), "allAttributes", kBool},
                {ScriptIDOf("iSag"), "allAssets", kBool},
                {ScriptIDOf("iSat"), "allTables", kBool},
                {ScriptIDOf("iSel"), "selectionOnly", kBool},
                {ScriptIDOf("iSal"), "attributes", kList},
                {ScriptIDOf("iSgl"), "assets", kList},
                {ScriptIDOf("iStl"), "tables", kList},
                {ScriptIDOf("iSfu"), "forced", kBool},
                {ScriptIDOf("iSug"), "objectGroupsOnly", kBool},
                {ScriptIDOf("iSts"), "templateSection", kBool},
                {ScriptIDOf("iSra"), "repeatArea", kBool},
                {ScriptIDOf("iStt"), "tryTableContent", kBool},
                {ScriptIDOf("iSoD"), "objectID", kString, true},
                {ScriptIDOf("iSot"), "objectType", kString, true}}},
              {ScriptIDOf("iSla"), "layerAction", {types::kDocument}, kBool,
               {{ScriptIDOf("iSln"), "layerName", kString},
                kVersion,
                {ScriptIDOf("iStt"), "tryTableContent", kBool},
                {ScriptIDOf("iSco"), "contextOverride", kBool},
                kWorkspace}},
              {ScriptIDOf("iScp"), "changePlaced", {types::kDocument}, kBool,
               {kVersion, kObjectID, kObjectType,
                {ScriptIDOf("iSfo"), "useFreeSpace", kBool},
                {ScriptIDOf("iSpG"), "placeInGalley", kBool},
                {ScriptIDOf("iStn"), "templateName", kString},
                {ScriptIDOf("iSst"), "sourceTemplate", kBool}}},
              {ScriptIDOf("iSmp"), "mountPlannedPage", {types::kDocument}, kObject,
               {kContext, kWorkspace, kObjectID, kObjectType, kOptionalVersion}},
              {ScriptIDOf("iSld"), "relinkDocument", {types::kDocument}, host::kVoidType,
               {{ScriptIDOf("iSov"), "oldVersionIDs", kList},
                {ScriptIDOf("iSnv"), "newVersionIDs", kList},
                {ScriptIDOf("iSop"), "oldPlanIDs", kList},
                {ScriptIDOf("iSnp"), "newPlanIDs", kList}}},
              {ScriptIDOf("iSej"), "exportJPEG", {types::kDocument}, kString,
               {{ScriptIDOf("Pgnb"), "pageIndex", kInt}}},
              {ScriptIDOf("iSep"), "exportPDF", {types::kDocument}, kString,
               {{ScriptIDOf("iSpt"), "presetName", kString}, {ScriptIDOf("iSph"), "serverPath", kString, true}}}},
             {{ScriptIDOf("iSdd"), "tovaDocumentData", {types::kDocument}, kString}}}),
        host::ScriptResourceRegistration(
            {kPageItemProviderBoss,
             {},
             {{ScriptIDOf("iSaq"), "xmlAction", {types::kPageItem}, kString, {kXML}},
              {ScriptIDOf("iSpa"), "placeAttribute", {types::kPageItem}, kBool, attributePlacement()},
              {ScriptIDOf("iSpg"), "placeAsset", {types::kPageItem}, kBool, attributePlacement()},
              {ScriptIDOf("iSpt"), "placeTable", {types::kPageItem}, kBool, attributePlacement()}}}),
        host::ScriptResourceRegistration(
            {kPageItemDataProviderBoss,
             {},
             {},
             {{ScriptIDOf("iSld"), "tovaPageItemData", {types::kPageItem}, kString}}}),
        host::ScriptResourceRegistration(
            {kPageProviderBoss,
             {},
             {{ScriptIDOf("iSaq"), "xmlAction", {types::kPage}, kString, {kXML}},
              {ScriptIDOf("iStp"), "placeObject", {types::kPage}, kReal,
               {kContext, kWorkspace, kObjectID, kObjectType,
                {ScriptIDOf("iSfo"), "useFreeSpace", kBool},
                {ScriptIDOf("iSpG"), "placeInGalley", kBool},
                {ScriptIDOf("iStn"), "mountSource", kString},
                {ScriptIDOf("iSst"), "sourceTemplate", kBool},
                kX, kY, kVersion}}},
             {{ScriptIDOf("iSpd"), "tovaPlaceData", {types::kPage}, kString}}}),
        host::ScriptResourceRegistration(
            {kScriptEventProviderBoss,
             {{kScriptEventObject, "TovaScriptEvent", nullptr}},
             {{ScriptIDOf("Gtsv"), "getValue", {kScriptEventObject}, kString, {kName}},
              {ScriptIDOf("Stsv"), "setValue", {kScriptEventObject}, host::kVoidType, {kName, kValue}},
              {ScriptIDOf("iSap"), "associate", {kScriptEventObject}, host::kVoidType,
               {{ScriptIDOf("iSmi"), "mountItemIndex", kInt}, {ScriptIDOf("hPgI"), "pageItem", kObject}}},
              {ScriptIDOf("iSde"), "destroy", {kScriptEventObject}, host::kVoidType,
               {{ScriptIDOf("hPgI"), "pageItem", kObject}}}},
             {{kScriptEventProperty, "tovaScriptEvent", {types::kApplication}, kObject, true},
              {ScriptIDOf("pacd"), "activeDocument", {kScriptEventObject}, kObject, true},
              {ScriptIDOf("aPgi"), "allPageItems", {kScriptEventObject}, host::kListType, true}}}),
    };
}
