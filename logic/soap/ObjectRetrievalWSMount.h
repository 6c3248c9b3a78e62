// ObjectRetrievalWS: how objects are mounted at one position of a publication.
#pragma once

#include "logic/soap/UserDetails.h"

// Carries the question of what to mount at one place and the answer to it. The request names
// version, object and section and gives the position on the page, in the column and in the
// section. The response returns a list of mount infos, each with its own options, gaps and object
// rules, plus the rules of the section. A plain member is a value that is there in any case, a
// pointer is one that may be null.
class obj__AssetDetail;
class obj__AssetDetailArray;
class obj__MountRule;
class obj__MountInfo;

class obj__MountRequest {
public:
    std::string versionID;
    std::string objectID;
    std::string sectionID;
    std::string objectTypeID;                                // attribute
    // The five position numbers start at 0 and are required attributes, so a caller that forgets
    // to set one sends 0 instead of leaving it out.
    int pageNumber = 0;                                      // attribute
    int nthOnPage = 0;                                       // attribute
    int column = 0;                                          // attribute
    int nthInColumn = 0;                                     // attribute
    int nthInSection = 0;                                    // attribute
    std::string* processInternalID = nullptr;                // attribute
    std::string* previousRequestErrorMessages = nullptr;     // attribute
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__MountRequest)
};
QSOAP_MESSAGE_FUNCTIONS(obj__MountRequest)

class obj__MountRule {
public:
    std::string ruleName;
    std::string ruleAction;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__MountRule)
};
QSOAP_MESSAGE_FUNCTIONS(obj__MountRule)

class obj__MountInfo {
public:
    std::string* objectID = nullptr;
    obj__AssetDetail* mountObject = nullptr;  // the template document of the mount
    std::vector<std::string> scriptEventHandler;
    // Belongs to this one mount; the rules that go with the section are in sectionRules of
    // obj__MountResponse.
    std::vector<obj__MountRule*> objectRules;
    int mountOption = 0;                     // attribute
    int mountPosition = 0;                   // attribute
    // Null means that no gap was given, which is not the same as a gap of 0.0. The other double
    // pointers of this class work alike.
    double* mountGap = nullptr;              // attribute
    // Required and therefore present even when overrideGap is null, so a method set here does not
    // prove that there is a gap to read.
    int overrideGapCalcMethod = 0;           // attribute
    double* overrideGap = nullptr;           // attribute
    std::string objectTypeID;                // attribute
    int* columnHandlingModel = nullptr;      // attribute
    double* balanceGap = nullptr;            // attribute
    double* minFirstSplitSize = nullptr;     // attribute
    double* minLastSplitSize = nullptr;      // attribute
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__MountInfo)
};
QSOAP_MESSAGE_FUNCTIONS(obj__MountInfo)

class obj__MountResponse {
public:
    std::string* status = nullptr;
    std::vector<obj__MountInfo*> value;
    std::vector<obj__MountRule*> sectionRules;
    // Optional like the attributes after it: test each pointer by itself, since one being set says
    // nothing about the next.
    int* pubTemplateSpreadForLeftPage = nullptr;   // attribute
    int* pubTemplateSpreadForRightPage = nullptr;  // attribute
    int* continuationNotesSpread = nullptr;        // attribute
    int* continuationNotesPosition = nullptr;      // attribute
    int* minPages = nullptr;                       // attribute
    int* justifyOption = nullptr;                  // attribute
    std::string* docStoreSectionID = nullptr;      // attribute
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(obj__MountResponse)
};
QSOAP_MESSAGE_FUNCTIONS(obj__MountResponse)

struct obj__getMountSettings {
    // The member order is the order in which soap_call_obj__getMountSettings fills the struct, so
    // move a member only together with that call.
    obj__UserDetail* userDetail = nullptr;
    obj__MountRequest* mountRequest = nullptr;
    obj__AssetDetailArray* arrayOfAssetDetail = nullptr;
};
struct obj__getMountSettingsResponse {
    obj__MountResponse* result = nullptr;
};

// The response comes back through result, a reference to the caller's own pointer, and the int is
// the code that call returns for the exchange.
int soap_call_obj__getMountSettings(struct soap*, const char* endpoint, const char* action,
                                    obj__UserDetail* userDetail, obj__MountRequest* mountRequest,
                                    obj__AssetDetailArray* arrayOfAssetDetail, obj__MountResponse*& result);
