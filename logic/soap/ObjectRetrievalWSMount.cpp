/*
 * Describes the mount messages to the SOAP layer and sends the operation that uses them. Each
 * table ties the members of a class to an XML type name and a type number, and tells elements from
 * attributes and required from optional. The call wrapper packs its arguments into the request
 * struct and hands it to call along with the caller's result reference. Rules come back on two
 * levels, in the response for the section and in each mount info for its object.
 */
#include "logic/soap/ObjectRetrievalWSMount.h"

#include "logic/soap/ObjectRetrievalWSValues.h"
#include "logic/soap/detail/Call.h"

using namespace qsoap;

// Offsets 1 to 4 over kObjMountTypes belong to the messages and 50 to the operation, so a new
// entry needs an offset of its own. The required members are plain values in the class and the two
// optional attributes are pointers: a pageNumber of 0 is a value like any other, while a null
// processInternalID means there is none.
QSOAP_DEFINE_MESSAGE(obj__MountRequest, kObjMountTypes + 1, "obj:MountRequest",
                     QSOAP_ELEMENT(versionID, kRequired),
                     QSOAP_ELEMENT(objectID, kRequired),
                     QSOAP_ELEMENT(sectionID, kRequired),
                     QSOAP_ATTRIBUTE(objectTypeID, kRequired),
                     QSOAP_ATTRIBUTE(pageNumber, kRequired),
                     QSOAP_ATTRIBUTE(nthOnPage, kRequired),
                     QSOAP_ATTRIBUTE(column, kRequired),
                     QSOAP_ATTRIBUTE(nthInColumn, kRequired),
                     QSOAP_ATTRIBUTE(nthInSection, kRequired),
                     QSOAP_ATTRIBUTE(processInternalID),
                     QSOAP_ATTRIBUTE(previousRequestErrorMessages))

QSOAP_DEFINE_MESSAGE(obj__MountRule, kObjMountTypes + 2, "obj:MountRule",
                     QSOAP_ELEMENT(ruleName, kRequired),
                     QSOAP_ELEMENT(ruleAction, kRequired))

QSOAP_DEFINE_MESSAGE(obj__MountInfo, kObjMountTypes + 3, "obj:MountInfo",
                     QSOAP_ELEMENT(objectID),
                     QSOAP_ELEMENT(mountObject),
                     QSOAP_ELEMENT(scriptEventHandler),
                     QSOAP_ELEMENT(objectRules),
                     QSOAP_ATTRIBUTE(mountOption, kRequired),
                     QSOAP_ATTRIBUTE(mountPosition, kRequired),
                     QSOAP_ATTRIBUTE(mountGap),
                     QSOAP_ATTRIBUTE(overrideGapCalcMethod, kRequired),
                     QSOAP_ATTRIBUTE(overrideGap),
                     QSOAP_ATTRIBUTE(objectTypeID, kRequired),
                     QSOAP_ATTRIBUTE(columnHandlingModel),
                     QSOAP_ATTRIBUTE(balanceGap),
                     QSOAP_ATTRIBUTE(minFirstSplitSize),
                     QSOAP_ATTRIBUTE(minLastSplitSize))

QSOAP_DEFINE_MESSAGE(obj__MountResponse, kObjMountTypes + 4, "obj:MountResponse",
                     QSOAP_ELEMENT(status),
                     QSOAP_ELEMENT(value),
                     QSOAP_ELEMENT(sectionRules),
                     QSOAP_ATTRIBUTE(pubTemplateSpreadForLeftPage),
                     QSOAP_ATTRIBUTE(pubTemplateSpreadForRightPage),
                     QSOAP_ATTRIBUTE(continuationNotesSpread),
                     QSOAP_ATTRIBUTE(continuationNotesPosition),
                     QSOAP_ATTRIBUTE(minPages),
                     QSOAP_ATTRIBUTE(justifyOption),
                     QSOAP_ATTRIBUTE(docStoreSectionID))

QSOAP_DEFINE_OPERATION(obj__getMountSettings, kObjMountTypes + 50, "obj:getMountSettings", "ObjectRetrievalWS",
                       QSOAP_ELEMENT(userDetail),
                       QSOAP_ELEMENT(mountRequest),
                       QSOAP_ELEMENT(arrayOfAssetDetail))

int soap_call_obj__getMountSettings(struct soap* s, const char* endpoint, const char* action,
                                    obj__UserDetail* userDetail, obj__MountRequest* mountRequest,
                                    obj__AssetDetailArray* arrayOfAssetDetail, obj__MountResponse*& result) {
    // The braces fill obj__getMountSettings by position, so the arguments must follow the member
    // order of that struct. The three pointer types do not convert into each other, so a swap
    // fails to compile. Just the pointers are copied, so the objects behind them must stay alive
    // until call returns.
    return call(s, endpoint, action, obj__getMountSettings{userDetail, mountRequest, arrayOfAssetDetail}, result);
}
