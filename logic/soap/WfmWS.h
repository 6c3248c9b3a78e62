// WfmWS: a user's workflow tasks, listed, locked and released.
#pragma once

#include "logic/soap/UserDetails.h"

// A date and time held in six attributes; the element has no content.
class wfm__Date {
public:
    // The six numbers are plain ints, so setAttribute writes each of them: a default object goes
    // out as six zeros, not as an element without attributes. To say that there is no date, leave
    // the pointer to the object null.
    int d = 0;
    int m = 0;  // counted from 1
    int y = 0;  // in full
    int h = 0;
    int tm = 0;  // minutes
    int s = 0;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(wfm__Date)
};
QSOAP_MESSAGE_FUNCTIONS(wfm__Date)

class wfm__Variable {
public:
    // The five members from here to marking are required and held by value. A strict read
    // therefore fails if one has no element, while a lenient read keeps the default, an empty
    // string or 0.
    std::string name;
    int type = 0;  // the server's type code
    std::string value;
    std::string description;
    int marking = 0;  // kind as a character code
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(wfm__Variable)
};
QSOAP_MESSAGE_FUNCTIONS(wfm__Variable)

class wfm__TaskInfo {
public:
    std::string taskID;
    std::string procDescription;
    std::string description;
    std::string tovaDescription;
    std::string startedBy;
    // A strict read refuses a nil date as well as a missing one, because missingRequired wants the
    // pointer set. An object written with a null date therefore reads back only in lenient mode,
    // where callers must expect null here and in deadline.
    wfm__Date* startDate = nullptr;  // written nil when null
    wfm__Date* deadline = nullptr;   // written nil when null
    // Optional, like the next three: null after a read means that no value came.
    std::string* lockedBy = nullptr;
    std::string* nodeURL = nullptr;
    std::string* nodeName = nullptr;
    std::string* publicationName = nullptr;
    std::vector<wfm__Variable*> variables;
    // writeObject sets attributes in a pass of its own before the start tag, so these go out ahead
    // of the children although they are declared last.
    int priority = 0;  // attributes from here on
    bool tovaFlowSpecifics = false;
    bool canRelease = false;
    std::string* nodeUserObjectType = nullptr;
    // The pointer tells "not given" from zero: without the attribute it stays null, while
    // plannedPageNumber="0" gives a pointer to 0. On a read the int comes from ReadArenaScope, so
    // it must not be deleted.
    int* plannedPageNumber = nullptr;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(wfm__TaskInfo)
};
QSOAP_MESSAGE_FUNCTIONS(wfm__TaskInfo)

class wfm__TaskInfoArray {
public:
    std::string status;
    // A nil child is stored as a null entry.
    std::vector<wfm__TaskInfo*> values;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(wfm__TaskInfoArray)
};
QSOAP_MESSAGE_FUNCTIONS(wfm__TaskInfoArray)

class wfm__TaskInfoStatus {
public:
    std::string status;  // "OK" on success
    // Not required, so it can be null even after a strict read; test it before use.
    wfm__TaskInfo* taskInfo = nullptr;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(wfm__TaskInfoStatus)
};
QSOAP_MESSAGE_FUNCTIONS(wfm__TaskInfoStatus)

class wfm__VariableArray {
public:
    // Written ahead of the array entries, following the member list.
    std::string* note = nullptr;  // the comment that goes with a release
    std::vector<wfm__Variable*> array;
    struct soap* soap = nullptr;
    QSOAP_MESSAGE_CLASS(wfm__VariableArray)
};
QSOAP_MESSAGE_FUNCTIONS(wfm__VariableArray)

struct wfm__getTaskList {
    wfm__UserDetail* userDetail = nullptr;
    std::string versionID;
};
struct wfm__getTaskListResponse {
    // Takes the answer's first child by position, not by name; the two responses below do the
    // same.
    wfm__TaskInfoArray* result = nullptr;
};

struct wfm__lockTask {
    wfm__UserDetail* userDetail = nullptr;
    std::string taskID;
};
struct wfm__lockTaskResponse {
    wfm__TaskInfoStatus* result = nullptr;
};

struct wfm__releaseTask {
    wfm__UserDetail* userDetail = nullptr;
    std::string taskID;
    bool isCancel = false;
    wfm__VariableArray* variables = nullptr;
};
struct wfm__releaseTaskResponse {
    wfm__TaskInfoStatus* result = nullptr;
};

// In all three calls the return value reports the exchange, while a refusal by the server shows in
// result->status. result may be null even with SOAP_OK.
int soap_call_wfm__getTaskList(struct soap*, const char* endpoint, const char* action, wfm__UserDetail* userDetail,
                               const std::string& versionID, wfm__TaskInfoArray*& result);
int soap_call_wfm__lockTask(struct soap*, const char* endpoint, const char* action, wfm__UserDetail* userDetail,
                            const std::string& taskID, wfm__TaskInfoStatus*& result);
int soap_call_wfm__releaseTask(struct soap*, const char* endpoint, const char* action, wfm__UserDetail* userDetail,
                               const std::string& taskID, bool isCancel, wfm__VariableArray* variables,
                               wfm__TaskInfoStatus*& result);
