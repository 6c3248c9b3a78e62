// The logic plug-in's scripting resources: its provider classes and what
// each declares (objects, methods with their parameters, properties), as
// scripts see them.
#include "host/Object.h"
#include "host/script/HostScriptTypes.h"
#include "host/script/ScriptProvider.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/scripting/inTOVAScriptProviders.h"

namespace {

using namespace inTOVAScriptProviders;
using host::ScriptParamInfo;
namespace types = host::scripttypes;

// These short names are used by the parameter constants and by the tables below. The declared type
// has to suit the reader that later takes the argument: kString goes with readString and
// readPMString, which both ask the value for a PMString.
constexpr host::ScriptType kString = host::kStringType;
constexpr host::ScriptType kBool = host::kBooleanType;
// readInt fetches such an argument with GetInt32 into a std::int32_t.
constexpr host::ScriptType kInt = host::kInt32Type;
constexpr host::ScriptType kReal = host::kRealType;
// readStringList takes such an argument and names the same host type when it reports a value that
// is no list. One element that is not text makes it refuse the whole argument. The allPageItems
// property is declared with host::kListType, not with this type.
constexpr host::ScriptType kList = host::kStringListType;
// For an argument of this type readObject treats a null object as a bad parameter.
constexpr host::ScriptType kObject = host::kObjectType;

// Parameters shared by several methods.
constexpr ScriptParamInfo kContext{param::kContext, "contextID", kString};
// openDocumentFromTovaDb, createDocumentFromPlan, mountPlannedPage and placeObject declare
// context, workspace, object ID and object type in this order, which is also the order in which
// Arguments::object reads them into ObjectParams. That reader needs all four: a call without the
// workspace ends with kBadParameter.
constexpr ScriptParamInfo kWorkspace{param::kWorkspace, "workspaceID", kString};
// updateDocument spells out objectID and objectType itself, because its two entries carry a
// trailing true that these shared constants do not have.
constexpr ScriptParamInfo kObjectID{param::kObjectID, "objectID", kString};
constexpr ScriptParamInfo kObjectType{param::kObjectType, "objectType", kString};
constexpr ScriptParamInfo kScriptVersion{param::kVersion, "versionID", kString};
// Same ID and same script name as kScriptVersion; only the last field differs.
// createDocumentFromPlan and mountPlannedPage take this one, while layerAction, changePlaced,
// placeObject and the attributePlacement list take the other. A provider reads both under
// param::kVersion.
constexpr ScriptParamInfo kOptionalVersion{param::kVersion, "versionID", kString, true};
// The single argument of xmlAction, which four providers declare under one method ID for different
// targets: the plug-in object, the document, the page item and the page. A change here reaches all
// four.
constexpr ScriptParamInfo kXML{param::kXML, "xml", kString};
// Used with kY by placeObject and by the list of attributePlacement, x before y in both.
constexpr ScriptParamInfo kX{param::kX, "x", kReal};
constexpr ScriptParamInfo kY{param::kY, "y", kReal};
// Shared by setPreference, getValue and setValue. getPreference names its argument "key" instead,
// so scripts that pass arguments by name need different words for reading and for writing a
// preference.
constexpr ScriptParamInfo kScriptName{param::kName, "name", kString};
// Declared as text for setPreference and for setValue, so numbers and flags also have to travel as
// strings.
constexpr ScriptParamInfo kValue{param::kValue, "value", kString};

// One parameter list for placeAttribute, placeAsset and placeTable, so a change alters all three
// script signatures at once. It has no context and no workspace: a provider must read the object
// ID and type one by one, since Arguments::object with ObjectParams would stop at the absent
// context.
std::vector<ScriptParamInfo> attributePlacement()
{
    // attributeID is written in place because no other method declares it. It is part of the asset
    // and table calls too.
    return {kObjectID, kObjectType, {param::kAttributeID, "attributeID", kString}, kX, kY, kScriptVersion};
}

}  // namespace

// Both arrays are function-local statics, so their entries are constructed on the first call and
// later calls add nothing. Nothing reads the arrays afterwards; constructing the registration
// objects is the whole effect. The classes come first, and the resources then refer to them by the
// same class IDs.
void inTOVALogicRegistry::registerScriptResources()
{
    // Every entry has the same shape: class ID, class name, a default ClassID and one pair that
    // ties the script provider interface to the implementation. A new provider needs an entry here
    // and one in sResources under the same class ID.
    [[maybe_unused]] static const host::BossRegistration sClasses[] = {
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

    // Each entry lists provider class, objects, methods and properties by position, so an empty
    // pair of braces must stay where a provider has none: the page item data provider has two
    // before its property. A method gives ID, script name, target objects, result type and
    // parameters. Parameters with a trailing true stand after the others in their list. Scripts
    // reach the two objects declared here, TovaLogicPlugin and TovaScriptEvent, through the
    // application properties tovaLogicPlugin and tovaScriptEvent.
    [[maybe_unused]] static const host::ScriptResourceRegistration sResources[] = {
        host::ScriptResourceRegistration(
            {kLogicCmdProviderBoss,
             {{kLogicPluginObject, "TovaLogicPlugin", nullptr}},
             {{method::kConnectToDatabase, "connectToDatabase", {kLogicPluginObject}, kBool,
               {{param::kServer, "server", kString},
                {param::kUser, "user", kString},
                {param::kPassword, "password", kString},
                {param::kProxyHost, "proxyHost", kString, true},
                {param::kProxyPort, "proxyPort", kInt, true},
                {param::kProxyUser, "proxyUser", kString, true},
                {param::kProxyPassword, "proxyPassword", kString, true}}},
              {method::kOpenDocumentFromDB, "openDocumentFromTovaDb", {kLogicPluginObject}, kObject,
               {kContext, kWorkspace, kObjectID, kObjectType, {param::kDocOption, "docOption", kInt}}},
              {method::kLoadPreferences, "loadPreferences", {kLogicPluginObject}, host::kVoidType,
               {{param::kFileName, "fileName", kString}}},
              {method::kGetPreference, "getPreference", {kLogicPluginObject}, kString,
               {{param::kKey, "key", kString}}},
              {method::kSetPreference, "setPreference", {kLogicPluginObject}, host::kVoidType, {kScriptName, kValue}},
              {method::kCreateDocumentFromPlan, "createDocumentFromPlan", {kLogicPluginObject}, kObject,
               {kContext, kWorkspace, kObjectID, kObjectType, kOptionalVersion}},
              {method::kXMLAction, "xmlAction", {kLogicPluginObject}, kString, {kXML}}},
             {{kLogicPluginProperty, "tovaLogicPlugin", {types::kApplication}, kObject, true}}}),
        host::ScriptResourceRegistration(
            {kDocProviderBoss,
             {},
             {{method::kXMLAction, "xmlAction", {types::kDocument}, kString, {kXML}},
              {method::kSaveToDatabase, "saveToDatabase", {types::kDocument}, kBool,
               {kContext, kObjectID, kObjectType, {param::kDataChoice, "dataChoice", kInt}}},
              {method::kUpdateDocument, "updateDocument", {types::kDocument}, kBool,
               {{param::kAllAttributes, "allAttributes", kBool},
                {param::kAllAssets, "allAssets", kBool},
                {param::kAllTables, "allTables", kBool},
                {param::kSelectionOnly, "selectionOnly", kBool},
                {param::kAttributes, "attributes", kList},
                {param::kAssets, "assets", kList},
                {param::kTables, "tables", kList},
                {param::kForced, "forced", kBool},
                {param::kObjectGroupsOnly, "objectGroupsOnly", kBool},
                {param::kTemplateSection, "templateSection", kBool},
                {param::kRepeatArea, "repeatArea", kBool},
                {param::kTryTableContent, "tryTableContent", kBool},
                {param::kObjectID, "objectID", kString, true},
                {param::kObjectType, "objectType", kString, true}}},
              {method::kLayerAction, "layerAction", {types::kDocument}, kBool,
               {{param::kLayerName, "layerName", kString},
                kScriptVersion,
                {param::kTryTableContent, "tryTableContent", kBool},
                {param::kContextOverride, "contextOverride", kBool},
                kWorkspace}},
              {method::kChangePlaced, "changePlaced", {types::kDocument}, kBool,
               {kScriptVersion, kObjectID, kObjectType,
                {param::kUseFreeSpace, "useFreeSpace", kBool},
                {param::kPlaceInGalley, "placeInGalley", kBool},
                {param::kTemplateName, "templateName", kString},
                {param::kSourceTemplate, "sourceTemplate", kBool}}},
              {method::kMountPlannedPage, "mountPlannedPage", {types::kDocument}, kObject,
               {kContext, kWorkspace, kObjectID, kObjectType, kOptionalVersion}},
              {method::kRelinkDocument, "relinkDocument", {types::kDocument}, host::kVoidType,
               {{param::kOldVersionIDs, "oldVersionIDs", kList},
                {param::kNewVersionIDs, "newVersionIDs", kList},
                {param::kOldPlanIDs, "oldPlanIDs", kList},
                {param::kNewPlanIDs, "newPlanIDs", kList}}},
              {method::kExportJPEG, "exportJPEG", {types::kDocument}, kString,
               {{param::kPageIndex, "pageIndex", kInt}}},
              {method::kExportPDF, "exportPDF", {types::kDocument}, kString,
               {{param::kPresetName, "presetName", kString}, {param::kServerPath, "serverPath", kString, true}}}},
             {{property::kDocumentData, "tovaDocumentData", {types::kDocument}, kString}}}),
        host::ScriptResourceRegistration(
            {kPageItemProviderBoss,
             {},
             {{method::kXMLAction, "xmlAction", {types::kPageItem}, kString, {kXML}},
              {method::kPlaceAttribute, "placeAttribute", {types::kPageItem}, kBool, attributePlacement()},
              {method::kPlaceAsset, "placeAsset", {types::kPageItem}, kBool, attributePlacement()},
              {method::kPlaceTable, "placeTable", {types::kPageItem}, kBool, attributePlacement()}}}),
        host::ScriptResourceRegistration(
            {kPageItemDataProviderBoss,
             {},
             {},
             {{property::kPageItemData, "tovaPageItemData", {types::kPageItem}, kString}}}),
        host::ScriptResourceRegistration(
            {kPageProviderBoss,
             {},
             {{method::kXMLAction, "xmlAction", {types::kPage}, kString, {kXML}},
              {method::kPlaceObject, "placeObject", {types::kPage}, kReal,
               {kContext, kWorkspace, kObjectID, kObjectType,
                {param::kUseFreeSpace, "useFreeSpace", kBool},
                {param::kPlaceInGalley, "placeInGalley", kBool},
                {param::kMountSource, "mountSource", kString},
                {param::kSourceTemplate, "sourceTemplate", kBool},
                kX, kY, kScriptVersion}}},
             {{property::kPlaceData, "tovaPlaceData", {types::kPage}, kString}}}),
        host::ScriptResourceRegistration(
            {kScriptEventProviderBoss,
             {{kScriptEventObject, "TovaScriptEvent", nullptr}},
             {{method::kGetValue, "getValue", {kScriptEventObject}, kString, {kScriptName}},
              {method::kSetValue, "setValue", {kScriptEventObject}, host::kVoidType, {kScriptName, kValue}},
              {method::kAssociate, "associate", {kScriptEventObject}, host::kVoidType,
               {{param::kMountItemIndex, "mountItemIndex", kInt}, {param::kPageItem, "pageItem", kObject}}},
              {method::kDestroy, "destroy", {kScriptEventObject}, host::kVoidType,
               {{param::kPageItem, "pageItem", kObject}}}},
             {{kScriptEventProperty, "tovaScriptEvent", {types::kApplication}, kObject, true},
              {property::kActiveDocument, "activeDocument", {kScriptEventObject}, kObject, true},
              {property::kAllPageItems, "allPageItems", {kScriptEventObject}, host::kListType, true}}}),
    };
}
