"""Message classes and operations of the twelve SOAP services.

Each class lists its members in declaration order as (name, form, kind):
form "a" is an attribute of the class's start tag, "e" a child element.
Kinds:
  str, int, long, double, bool        held by value: always on the wire
  ostr, oint, odouble, obool          optional: absent when None
  obj:Class                           optional object
  nil:Class                           required object, written nil when None
  list:Class                          repeated object element
  strlist, intlist, doublelist, b64list   repeated value element
"""

SERVICES = {
    "AttributeGroupWS": ("attrib", "urn:AttributeGroupWS"),
    "AuthenticationWS": ("auth", "urn:AuthenticationWS"),
    "ContextWS": ("context", "urn:ContextWS"),
    "ConvWS": ("conv", "urn:ConvWS"),
    "ObjectRetrievalWS": ("obj", "urn:ObjectRetrievalWS"),
    "ObjectTypeWS": ("objt", "urn:ObjectTypeWS"),
    "ObjectWriteWS": ("objw", "urn:ObjectWriteWS"),
    "ReferenceTypeWS": ("refType", "urn:ReferenceTypeWS"),
    "TableTypeWS": ("tableType", "urn:TableTypeWS"),
    "VersionWS": ("version", "urn:VersionWS"),
    "WfmWS": ("wfm", "urn:WfmWS"),
    "WorkspaceWS": ("workspace", "urn:WorkspaceWS"),
}

# The two services whose user detail travels as attributes.
ATTRIBUTE_FORM_USER = {"refType", "version"}

_USER = [("password", "e", "str"), ("userName", "e", "str")]
_USER_ATTR = [("password", "a", "str"), ("userName", "a", "str")]

CLASSES = {}
for _prefix in ("attrib", "auth", "context", "conv", "obj", "objt", "objw", "tableType", "wfm", "workspace"):
    CLASSES[_prefix + ":UserDetail"] = _USER
for _prefix in ATTRIBUTE_FORM_USER:
    CLASSES[_prefix + ":UserDetail"] = _USER_ATTR

CLASSES.update({
    # Object retrieval requests
    "obj:ObjectDetailRetriever": [
        ("contextID", "e", "str"), ("objectID", "e", "ostr"), ("selector", "e", "obj:obj:ObjectSelector"),
        ("workspaceID", "e", "str"), ("versionObjectID", "e", "ostr"), ("planID", "e", "ostr"),
        ("displayContextID", "e", "str"), ("pathsUnder", "e", "obj:obj:ObjectRef"),
        ("format", "a", "str"), ("objectTypeID", "a", "ostr")],
    "obj:ObjectSelector": [
        ("assetRefTypes", "e", "list:obj:AssetSelector"), ("attribSelectors", "e", "list:obj:AttribSelector"),
        ("objectSelector", "e", "list:obj:ObjectSelector"), ("tableIDs", "e", "strlist"),
        ("refTypeID", "e", "ostr"), ("attributeGroups", "e", "list:obj:AttributeGroupSelector"),
        ("nodeFilterID", "e", "ostr"),
        ("assetForm", "a", "int"), ("getAllAttr", "a", "bool"), ("getAllAsset", "a", "bool"),
        ("tableForm", "a", "int"), ("getDefaultTemplate", "a", "bool"), ("getPriceTemplate", "a", "bool"),
        ("versionListRequest", "a", "oint")],
    "obj:AssetSelector": [
        ("referenceType", "e", "str"), ("refObjectID", "e", "ostr"),
        ("refObjectTypeID", "a", "ostr"), ("refObjectVersion", "a", "ostr")],
    "obj:AttribSelector": [
        ("attribID", "e", "str"), ("priceNumber", "e", "intlist"), ("transformation", "e", "ostr"),
        ("refTypeID", "e", "ostr"), ("referenceID", "e", "ostr"), ("refTargetObjectID", "e", "ostr"),
        ("compositeAttributeTypeID", "e", "ostr"), ("compositeAttributeObjectID", "e", "ostr"),
        ("termItem", "a", "oint"), ("valueMode", "a", "oint"), ("refTargetObjectTypeID", "a", "ostr")],
    "obj:AttributeGroupSelector": [
        ("attributeGroupID", "e", "str"), ("attribSelectors", "e", "list:obj:AttribSelector")],
    "obj:ObjectDetailRetrieverArray": [("value", "e", "list:obj:ObjectDetailRetriever")],
    # Object details
    "obj:ObjectDetail": [
        ("status", "e", "str"), ("assets", "e", "list:obj:AssetDetail"),
        ("attributes", "e", "list:obj:AttributeValue"), ("objectDetail", "e", "list:obj:ObjectDetail"),
        ("attributeGroupValues", "e", "list:obj:AttributeGroupValues"), ("contextID", "e", "ostr"),
        ("documentPrefix", "e", "ostr"), ("name", "e", "ostr"), ("nameParaStyleName", "e", "ostr"),
        ("objectID", "e", "ostr"), ("baseObjectID", "e", "ostr"), ("tables", "e", "list:obj:ComplexTable"),
        ("workspaceID", "e", "ostr"), ("defaultTemplate", "e", "nil:obj:AssetDetail"),
        ("userTypeID", "e", "ostr"), ("pagePlan", "e", "obj:obj:PagePlan"),
        ("refObjects", "e", "list:obj:ObjectDetail"), ("refTypeID", "e", "ostr"),
        ("autoPage", "e", "obj:obj:AutoPage"), ("versionObjectID", "e", "ostr"), ("nodeFilter", "e", "ostr"),
        ("objectType", "a", "ostr"), ("baseObjectType", "a", "ostr"), ("isMarketPublication", "a", "obool"),
        ("isModule", "a", "obool")],
    "obj:ObjectDetailArray": [("value", "e", "list:obj:ObjectDetail")],
    # Complex tables
    "obj:ComplexTable": [
        ("tableType", "e", "str"), ("width", "e", "obj:obj:TableDimension"), ("height", "e", "obj:obj:TableDimension"),
        ("columns", "e", "list:obj:TableColumn"), ("rows", "e", "list:obj:TableRow"), ("mountPlugin", "e", "ostr"),
        ("mountPluginData", "e", "ostr"), ("strokeDrawingOrder", "e", "int"), ("includeRulesInWidth", "e", "bool")],
    "obj:TableDimension": [("size", "a", "double"), ("unit", "a", "int"), ("noGrow", "a", "obool")],
    "obj:TableColumn": [("width", "e", "obj:obj:TableDimension"), ("columnTypeID", "e", "ostr")],
    "obj:TableRow": [
        ("height", "e", "obj:obj:TableDimension"), ("cells", "e", "list:obj:TableCell"), ("rowTypeID", "e", "ostr"),
        ("keepWithNext", "a", "bool"), ("type", "a", "oint")],
    "obj:TableCell": [
        ("content", "e", "str"), ("textStyle", "e", "ostr"), ("backgroupColor", "e", "ostr"),
        ("ruleAbove", "e", "ostr"), ("ruleBelow", "e", "ostr"), ("ruleLeft", "e", "ostr"), ("ruleRight", "e", "ostr"),
        ("references", "e", "list:obj:Reference"), ("processingFlags", "e", "ostr"),
        ("rowSpan", "a", "int"), ("colSpan", "a", "int"), ("vjust", "a", "int"), ("rotation", "a", "int"),
        ("storyDirection", "a", "int"), ("imageScale", "a", "int")],
    # Page plans
    "obj:PagePlan": [
        ("status", "e", "str"), ("versionObjectIDList", "e", "strlist"), ("cells", "e", "list:obj:PageCell"),
        ("publicationTemplateObjectID", "e", "ostr"), ("actualPageObjectID", "e", "ostr"),
        ("pageTemplateObjectID", "e", "ostr"), ("pickupPageID", "e", "ostr"), ("pubPageID", "e", "ostr"),
        ("pubPageVersionID", "e", "ostr"), ("pubSectionObjectID", "e", "ostr"),
        ("planVariants", "e", "list:obj:PlanVariant"),
        ("width", "a", "double"), ("height", "a", "double"), ("documentPageCount", "a", "int"),
        ("pubTemplateSpreadIndexForLeftPage", "a", "int"), ("pubTemplateSpreadIndexForRightPage", "a", "int"),
        ("useMarkets", "a", "obool")],
    "obj:PageCell": [
        ("text", "e", "ostr"), ("mounts", "e", "list:obj:CellMount"),
        ("l", "a", "double"), ("t", "a", "double"), ("r", "a", "double"), ("b", "a", "double"),
        ("offer", "a", "ostr"), ("mode", "a", "int"), ("noteStatus", "a", "obool"), ("cellId", "a", "ostr"),
        ("cellPickup", "a", "obool")],
    "obj:CellMount": [
        ("objectID", "e", "nil:obj:ObjectRef"), ("placeObjectID", "e", "ostr"),
        ("filterVersionObjectIDList", "e", "strlist"), ("priceTemplate", "e", "obj:obj:ObjectRef"),
        ("placeVersion", "a", "ostr"), ("isTemplate", "a", "bool")],
    "obj:PlanVariant": [
        ("name", "e", "str"), ("versionObjectID", "e", "str"), ("contextID", "e", "str"),
        ("mountLayers", "e", "strlist"), ("priceVariants", "e", "list:obj:PlanVariant"), ("info", "e", "str"),
        ("isDefault", "a", "obool")],
    "obj:AutoPage": [("objects", "e", "list:obj:ObjectRef")],
    # Plan states
    "obj:PagePlanState": [
        ("pageNumber", "e", "int"), ("planID", "e", "ostr"), ("planPath", "e", "ostr"), ("state", "a", "oint")],
    "obj:PagePlanStateList": [("elements", "e", "list:obj:PagePlanState")],
    "obj:GetPlanStateResponse": [("status", "e", "str"), ("elements", "e", "list:obj:PagePlanState")],
    # Mount settings
    "obj:MountRequest": [
        ("versionID", "e", "str"), ("objectID", "e", "str"), ("sectionID", "e", "str"),
        ("objectTypeID", "a", "str"), ("pageNumber", "a", "int"), ("nthOnPage", "a", "int"), ("column", "a", "int"),
        ("nthInColumn", "a", "int"), ("nthInSection", "a", "int"), ("processInternalID", "a", "ostr"),
        ("previousRequestErrorMessages", "a", "ostr")],
    "obj:MountRule": [("ruleName", "e", "str"), ("ruleAction", "e", "str")],
    "obj:MountInfo": [
        ("objectID", "e", "ostr"), ("mountObject", "e", "obj:obj:AssetDetail"), ("scriptEventHandler", "e", "strlist"),
        ("objectRules", "e", "list:obj:MountRule"),
        ("mountOption", "a", "int"), ("mountPosition", "a", "int"), ("mountGap", "a", "odouble"),
        ("overrideGapCalcMethod", "a", "int"), ("overrideGap", "a", "odouble"), ("objectTypeID", "a", "str"),
        ("columnHandlingModel", "a", "oint"), ("balanceGap", "a", "odouble"), ("minFirstSplitSize", "a", "odouble"),
        ("minLastSplitSize", "a", "odouble")],
    "obj:MountResponse": [
        ("status", "e", "ostr"), ("value", "e", "list:obj:MountInfo"), ("sectionRules", "e", "list:obj:MountRule"),
        ("pubTemplateSpreadForLeftPage", "a", "oint"), ("pubTemplateSpreadForRightPage", "a", "oint"),
        ("continuationNotesSpread", "a", "oint"), ("continuationNotesPosition", "a", "oint"),
        ("minPages", "a", "oint"), ("justifyOption", "a", "oint"), ("docStoreSectionID", "a", "ostr")],
    # Table mount
    "obj:TableMounted": [
        ("colWidths", "e", "doublelist"), ("rowHeights", "e", "doublelist"), ("state", "e", "str"),
        ("frameWidth", "a", "double"), ("frameHeight", "a", "double"), ("pageColumnHeight", "a", "double"),
        ("mountedOnLeftPage", "a", "bool"), ("nextMountIsLeftPage", "a", "bool")],
    "obj:TableMountedResponse": [
        ("state", "e", "str"), ("table", "e", "obj:obj:ComplexTable"), ("action", "a", "int")],
    # Search and paths
    "obj:SearchParameters": [
        ("contextID", "e", "ostr"), ("searchString", "e", "ostr"), ("workspaceID", "e", "ostr"),
        ("searchUnder", "e", "obj:obj:ObjectRef"), ("searchTypes", "e", "intlist"),
        ("caseSensitive", "a", "bool"), ("firstResult", "a", "int"), ("resultCount", "a", "int"),
        ("searchFreeText", "a", "bool")],
    "obj:SearchResult": [("status", "e", "ostr"), ("objects", "e", "list:obj:ObjectDetail")],
    "obj:ObjectPath": [("status", "e", "ostr"), ("objects", "e", "list:obj:ObjectDetail")],
    "obj:ObjectPathArray": [("value", "e", "list:obj:ObjectPath")],
    # Type-ahead and node filters
    "obj:TypeAheadParams": [
        ("searchUnderObjectID", "e", "ostr"), ("filterObjectTypeIDs", "e", "strlist"),
        ("searchUnderObjectTypeID", "a", "ostr"), ("contextID", "a", "str"), ("workspaceID", "a", "str"),
        ("searchString", "a", "str"), ("resultLimit", "a", "int"), ("product", "a", "bool"), ("asset", "a", "bool"),
        ("classification", "a", "bool"), ("entity", "a", "bool"), ("publishing", "a", "bool"),
        ("attrGroup", "a", "bool"), ("attribute", "a", "bool"), ("reference", "a", "bool"),
        ("tableType", "a", "bool"), ("commercial", "a", "bool")],
    "obj:TypeAheadMatch": [("path", "e", "list:obj:ObjectRef"), ("name", "e", "str"), ("userType", "e", "str")],
    "obj:TypeAheadResponse": [("status", "e", "str"), ("matches", "e", "list:obj:TypeAheadMatch")],
    "obj:GetNodeFiltersResponse": [("status", "e", "str"), ("filterIDs", "e", "strlist")],
    # Values, assets, references
    "obj:AttributeValue": [
        ("attribID", "e", "str"), ("attribValue", "e", "strlist"), ("termValues", "e", "list:obj:TermValue"),
        ("assetReferences", "e", "list:obj:AssetDetail"), ("transformation", "e", "ostr"), ("refTypeID", "e", "ostr"),
        ("paraStyleName", "e", "ostr"), ("referenceID", "e", "ostr"), ("refTargetObjectID", "e", "ostr"),
        ("compositeAttributeTypeID", "e", "ostr"), ("compositeAttributeObjectID", "e", "ostr"),
        ("termItem", "a", "oint"), ("valueMode", "a", "oint"), ("refTargetObjectTypeID", "a", "ostr")],
    "obj:TermValue": [("value", "e", "str"), ("asset", "e", "obj:obj:AssetDetail"), ("number", "a", "int")],
    "obj:AttributeGroupValues": [("attributeID", "e", "str"), ("attributes", "e", "list:obj:AttributeValue")],
    "obj:AssetDetail": [
        ("name", "e", "str"), ("referenceType", "e", "str"), ("refObjectID", "e", "str"),
        ("relativePath", "e", "ostr"), ("content", "e", "b64list"),
        ("refObjectTypeID", "a", "str"), ("refObjectVersion", "a", "str"), ("editDate", "a", "str"),
        ("width", "a", "double"), ("height", "a", "double"), ("needsDownload", "a", "obool"), ("size", "a", "oint"),
        ("sizeString", "a", "ostr"), ("transformation", "a", "ostr")],
    "obj:AssetDetailArray": [("value", "e", "list:obj:AssetDetail")],
    "obj:Reference": [
        ("objectID", "e", "ostr"), ("attribID", "e", "ostr"), ("assetReferences", "e", "list:obj:AssetDetail"),
        ("transformation", "e", "ostr"), ("targetObjectID", "e", "ostr"), ("referenceID", "e", "ostr"),
        ("compositeAttributeObjectID", "e", "ostr"), ("compositeAttributeTypeID", "e", "ostr"),
        ("refType", "a", "oint"), ("objectTypeID", "a", "str"), ("endPos", "a", "int"), ("startPos", "a", "int"),
        ("priceN", "a", "oint"), ("termItem", "a", "oint"), ("valueMode", "a", "oint"),
        ("targetObjectTypeID", "a", "ostr")],
    "obj:ObjectRef": [("objectID", "e", "str"), ("objectTypeID", "a", "str")],
    # Attribute groups and transformations
    "attrib:AttributeDetail": [("id", "e", "str"), ("name", "e", "str"), ("status", "e", "str")],
    "attrib:AttributeGroupDetail": [
        ("attributeDetails", "e", "list:attrib:AttributeDetail"),
        ("attributeGroups", "e", "list:attrib:AttributeGroupDetail"),
        ("id", "e", "str"), ("name", "e", "str"), ("status", "e", "str")],
    "attrib:AttributeList": [("attributeDetails", "e", "list:attrib:AttributeDetail")],
    "attrib:StringArray": [("value", "e", "strlist")],
    "attrib:TransformList": [("status", "e", "str"), ("Transforms", "e", "list:attrib:Transformation")],
    "attrib:Transformation": [("id", "e", "str"), ("name", "e", "str")],
    "attrib:AllTransformList": [("status", "e", "str"), ("transforms", "e", "list:attrib:TransformationInfo")],
    "attrib:TransformationInfo": [
        ("transID", "e", "str"), ("transName", "e", "str"),
        ("appliesTo", "e", "list:attrib:TransformationAppliesTo")],
    "attrib:TransformationAppliesTo": [("typeID", "e", "str"), ("typeIsAttr", "a", "obool")],
    # Contexts, conversion tables, authentication
    "context:ContextDetail": [("id", "e", "str"), ("name", "e", "str"), ("status", "e", "str"), ("locale", "e", "str")],
    "context:ContextDetailArray": [("value", "e", "list:context:ContextDetail")],
    "conv:ConvDetail": [
        ("name", "e", "str"), ("convStart", "e", "ostr"), ("convStop", "e", "ostr"),
        ("wrapInTags", "a", "obool"), ("pubID", "a", "int"), ("convNo", "a", "long")],
    "conv:ConvDetailArray": [("value", "e", "list:conv:ConvDetail")],
    "auth:AuthReply": [
        ("status", "e", "str"), ("version", "e", "str"), ("build", "e", "str"), ("defaultAssetPath", "e", "str"),
        ("configValues", "e", "list:auth:ConfigValue")],
    "auth:ConfigValue": [("name", "e", "str"), ("value", "e", "str")],
    "auth:GetConfigResponse": [("status", "e", "str"), ("value", "e", "str")],
    # Object writes
    "objw:ObjectWriteDetail": [
        ("attributes", "e", "list:objw:AttributeWriteValue"), ("pages", "e", "list:objw:PageDetail"),
        ("contextID", "e", "str"), ("objectID", "e", "ostr"), ("objectType", "e", "str"), ("name", "e", "str"),
        ("parentObjectID", "e", "ostr"), ("parentObjectType", "e", "ostr"), ("workspaceID", "e", "str"),
        ("filePath", "e", "ostr"), ("renameExisting", "e", "bool"), ("status", "e", "ostr"),
        ("currentRevision", "e", "str"), ("AdditionalWrites", "e", "list:objw:AdditionalWrites"),
        ("beforePageInternalID", "a", "ostr"), ("canWriteInheritedAttribute", "a", "obool")],
    "objw:PageDetail": [
        ("attributes", "e", "list:objw:AttributeWriteValue"), ("content", "e", "ostr"),
        ("placedItems", "e", "list:objw:PlacedItem"), ("versionObjectID", "e", "ostr"),
        ("plannedPageObjectID", "e", "ostr"), ("noteSettings", "e", "list:objw:NoteSetting")],
    "objw:PlacedItem": [("item", "e", "nil:objw:ObjectRef"), ("autopageSections", "e", "list:objw:AutopageSection")],
    "objw:ObjectRef": [("objectID", "e", "str"), ("objectTypeID", "a", "str")],
    "objw:AutopageSection": [("sectionID", "e", "str"), ("nthInSection", "a", "int")],
    "objw:NoteSetting": [
        ("newText", "e", "ostr"), ("l", "a", "double"), ("t", "a", "double"), ("r", "a", "double"),
        ("b", "a", "double"), ("status", "a", "obool"), ("noteID", "a", "str")],
    "objw:AdditionalWrites": [
        ("attributes", "e", "list:objw:AttributeWriteValue"), ("objectRef", "e", "nil:objw:ObjectRef")],
    "objw:AttributeWriteValue": [
        ("attribID", "e", "str"), ("referenceID", "e", "str"), ("attribValue", "e", "strlist"),
        ("result", "a", "oint")],
    # Workflow tasks
    "wfm:TaskInfo": [
        ("taskID", "e", "str"), ("procDescription", "e", "str"), ("description", "e", "str"),
        ("tovaDescription", "e", "str"), ("startedBy", "e", "str"), ("startDate", "e", "nil:wfm:Date"),
        ("deadline", "e", "nil:wfm:Date"), ("lockedBy", "e", "ostr"), ("nodeURL", "e", "ostr"),
        ("nodeName", "e", "ostr"), ("publicationName", "e", "ostr"), ("variables", "e", "list:wfm:Variable"),
        ("priority", "a", "int"), ("tovaFlowSpecifics", "a", "bool"), ("canRelease", "a", "bool"),
        ("nodeUserObjectType", "a", "ostr"), ("plannedPageNumber", "a", "oint")],
    "wfm:TaskInfoArray": [("status", "e", "str"), ("values", "e", "list:wfm:TaskInfo")],
    "wfm:TaskInfoStatus": [("status", "e", "str"), ("taskInfo", "e", "obj:wfm:TaskInfo")],
    "wfm:Variable": [
        ("name", "e", "str"), ("type", "e", "int"), ("value", "e", "str"), ("description", "e", "str"),
        ("marking", "e", "int")],
    "wfm:VariableArray": [("note", "e", "ostr"), ("array", "e", "list:wfm:Variable")],
    "wfm:Date": [("d", "a", "int"), ("m", "a", "int"), ("y", "a", "int"), ("h", "a", "int"), ("tm", "a", "int"),
                 ("s", "a", "int")],
    # Object types
    "objt:UserTypeDetail": [
        ("info", "e", "nil:objt:UserTypeInfo"), ("children", "e", "list:objt:UserTypeInfo"),
        ("validAttr", "e", "strlist"), ("status", "a", "str")],
    "objt:UserTypeInfo": [("name", "e", "str"), ("userTypeID", "a", "ostr")],
    "objt:StringList": [("value", "e", "strlist")],
    "objt:ObjectUserTypeIconArray": [("value", "e", "list:objt:ObjectUserTypeIcon")],
    "objt:ObjectUserTypeIcon": [
        ("objectUserTypeID", "a", "ostr"), ("iconName", "a", "ostr"), ("icon", "a", "ostr"), ("status", "a", "str")],
    # Workspaces, reference types, versions, table types
    "workspace:WorkspaceDetail": [
        ("workspaceID", "e", "str"), ("name", "e", "str"), ("status", "e", "str"), ("terminated", "a", "bool")],
    "workspace:WorkspaceDetailArray": [("value", "e", "list:workspace:WorkspaceDetail")],
    "refType:ReferenceTypeDetail": [("id", "e", "str"), ("name", "e", "str")],
    "refType:ReferenceTypeDetailList": [("referenceTypeDetails", "e", "list:refType:ReferenceTypeDetail")],
    "refType:DisplayContext": [("displayContextID", "a", "str")],
    "version:VersionObjectArray": [("versionObjectID", "e", "strlist")],
    "version:VersionDetailArray": [("value", "e", "list:version:VersionDetail"), ("status", "e", "str")],
    "version:VersionDetail": [
        ("versionID", "e", "str"), ("contextID", "e", "str"), ("workspaceID", "e", "str"),
        ("mappingList", "e", "list:version:LayerMapping")],
    "version:LayerMapping": [
        ("templateLayer", "e", "str"), ("documentLayer", "e", "str"), ("ownerVersionID", "e", "str"),
        ("ownerContextID", "e", "str"), ("ownerWorkspaceID", "e", "str")],
    "tableType:TableTypeDetail": [("id", "e", "str"), ("name", "e", "str"), ("isGroup", "e", "bool")],
    "tableType:TableTypeDetailArray": [("value", "e", "list:tableType:TableTypeDetail"), ("status", "e", "str")],
})


def _op(params, result):
    return {"params": params, "result": result}


# Operations per service prefix: parameters in order as (name, kind), and the
# class of the single result ("str" for a text result).
OPERATIONS = {
    "attrib": {
        "getAttributeGroup": _op([("userDetail_1", "obj:attrib:UserDetail"), ("groupID_2", "str"),
                                  ("contextID_3", "str"), ("workspaceID_4", "str"), ("recurse_5", "bool")],
                                 "attrib:AttributeGroupDetail"),
        "getAttributeDetails": _op([("userDetail_1", "obj:attrib:UserDetail"), ("contextID_2", "str"),
                                    ("workspaceID_3", "str"), ("attribIDArray_4", "obj:attrib:StringArray")],
                                   "attrib:AttributeList"),
        "getTransformations": _op([("userDetail_1", "obj:attrib:UserDetail"), ("contextID_2", "str"),
                                   ("workspaceID_3", "str"), ("typeID_4", "str"), ("typeIsAttrib", "bool")],
                                  "attrib:TransformList"),
        "getRefAttributes": _op([("userDetail_1", "obj:attrib:UserDetail"), ("contextID_2", "str"),
                                 ("workspaceID_3", "str"), ("refTypeID_4", "str")], "attrib:AttributeList"),
        "getAllTransformations": _op([("userDetail_1", "obj:attrib:UserDetail"), ("contextID_2", "str"),
                                      ("workspaceID_3", "str")], "attrib:AllTransformList"),
        "getPathToAttribute": _op([("userDetail_1", "obj:attrib:UserDetail"), ("contextID_2", "str"),
                                   ("workspaceID_3", "str"), ("searchID_4", "str")], "attrib:AttributeGroupDetail"),
        "getPathToAttributeGroup": _op([("userDetail_1", "obj:attrib:UserDetail"), ("contextID_2", "str"),
                                        ("workspaceID_3", "str"), ("searchID_4", "str")],
                                       "attrib:AttributeGroupDetail"),
    },
    "auth": {
        "authenticate": _op([("in0", "obj:auth:UserDetail")], "auth:AuthReply"),
        "getConfigSetting": _op([("userDetail", "obj:auth:UserDetail"), ("configName", "str")],
                                "auth:GetConfigResponse"),
    },
    "context": {
        "getContextList": _op([("in0", "obj:context:UserDetail")], "context:ContextDetailArray"),
    },
    "conv": {
        "getConvDetail": _op([("userDetail", "obj:conv:UserDetail"), ("format", "str")], "conv:ConvDetailArray"),
    },
    "obj": {
        "getObjectList": _op([("UserDetail_1", "obj:obj:UserDetail"),
                              ("arrayOfObjectDetailRetriever_2", "obj:obj:ObjectDetailRetrieverArray"),
                              ("arrayOfAssetDetail_3", "obj:obj:AssetDetailArray")], "obj:ObjectDetailArray"),
        "getPathsToObject": _op([("UserDetail_1", "obj:obj:UserDetail"),
                                 ("ObjectDetailRetriever_2", "obj:obj:ObjectDetailRetriever")],
                                "obj:ObjectPathArray"),
        "search": _op([("UserDetail_1", "obj:obj:UserDetail"), ("SearchParameters_2", "obj:obj:SearchParameters")],
                      "obj:SearchResult"),
        "getMountSettings": _op([("userDetail", "obj:obj:UserDetail"), ("mountRequest", "obj:obj:MountRequest"),
                                 ("arrayOfAssetDetail", "obj:obj:AssetDetailArray")], "obj:MountResponse"),
        "tableMount": _op([("userDetail", "obj:obj:UserDetail"), ("objectDetail", "obj:obj:ObjectDetailRetriever"),
                           ("tableMounted", "obj:obj:TableMounted")], "obj:TableMountedResponse"),
        "checkPlansForPublication": _op([("userDetail", "obj:obj:UserDetail"), ("publicationID", "str"),
                                         ("planList", "obj:obj:PagePlanStateList")], "obj:GetPlanStateResponse"),
        "getPlanState": _op([("userDetail", "obj:obj:UserDetail"), ("documentID", "str"), ("sectionID", "str"),
                             ("planList", "obj:obj:PagePlanStateList")], "obj:GetPlanStateResponse"),
        "getNodeFilters": _op([("userDetail", "obj:obj:UserDetail")], "obj:GetNodeFiltersResponse"),
        "typeAheadSearch": _op([("userDetail_1", "obj:obj:UserDetail"),
                                ("typeAheadParams_2", "obj:obj:TypeAheadParams")], "obj:TypeAheadResponse"),
    },
    "objt": {
        "getObjectUserTypeIcon": _op([("userDetail_1", "obj:objt:UserDetail"),
                                      ("objectUserTypeList_2", "obj:objt:StringList"),
                                      ("getStandardIcons_3", "bool")], "objt:ObjectUserTypeIconArray"),
        "getUserTypeDetail": _op([("userDetail_1", "obj:objt:UserDetail"), ("contextID", "str"),
                                  ("workspaceID", "str"), ("userTypeID", "str")], "objt:UserTypeDetail"),
    },
    "objw": {
        "write": _op([("UserDetail_1", "obj:objw:UserDetail"), ("ObjectDetail_2", "obj:objw:ObjectWriteDetail")],
                     "objw:ObjectWriteDetail"),
        "preDocumentWrite": _op([("UserDetail_1", "obj:objw:UserDetail"),
                                 ("ObjectDetail_2", "obj:objw:ObjectWriteDetail"), ("newObjectUserType_3", "str")],
                                "objw:ObjectWriteDetail"),
        "documentWrite": _op([("UserDetail_1", "obj:objw:UserDetail"),
                              ("ObjectDetail_2", "obj:objw:ObjectWriteDetail")], "str"),
    },
    "refType": {
        op: _op([("userDetail", "obj:refType:UserDetail"), ("displayContext", "str")],
                "refType:ReferenceTypeDetailList")
        for op in ("getAssetReferenceTypeDetailList", "getProductReferenceTypeDetailList",
                   "getClassificationReferenceTypeDetailList", "getEntityReferenceTypeDetailList")
    },
    "tableType": {
        "getList": _op([("userDetail", "obj:tableType:UserDetail"), ("parentID", "str"), ("contextID", "str"),
                        ("workspaceID", "str")], "tableType:TableTypeDetailArray"),
    },
    "version": {
        "getMapping": _op([("userDetail", "obj:version:UserDetail"),
                           ("versionObjectArray", "obj:version:VersionObjectArray")], "version:VersionDetailArray"),
    },
    "wfm": {
        "getTaskList": _op([("userDetail", "obj:wfm:UserDetail"), ("versionID", "str")], "wfm:TaskInfoArray"),
        "lockTask": _op([("userDetail", "obj:wfm:UserDetail"), ("taskID", "str")], "wfm:TaskInfoStatus"),
        "releaseTask": _op([("userDetail", "obj:wfm:UserDetail"), ("taskID", "str"), ("isCancel", "bool"),
                            ("variables", "obj:wfm:VariableArray")], "wfm:TaskInfoStatus"),
    },
    "workspace": {
        "getWorkspaceList": _op([("in0", "obj:workspace:UserDetail")], "workspace:WorkspaceDetailArray"),
    },
}

# Name under which each response writes its result; a client takes the first
# child whatever its name.
RESULT_ELEMENT = "result"


def service_of_prefix(prefix):
    for name, (p, uri) in SERVICES.items():
        if p == prefix:
            return name, uri
    raise KeyError(prefix)


def members(class_name):
    return CLASSES[class_name]
