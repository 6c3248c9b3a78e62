/*
 * Describes the workflow task messages and sends the three task operations. Listing returns an
 * array of tasks with a status text, while locking and releasing both return one
 * wfm__TaskInfoStatus. Every call function follows the same path: its arguments go into a request
 * record, call writes that record as XML, and the first child of the answer becomes the result.
 * Operations take two ids each, their own and the next for the response, so 50, 52 and 54 leave
 * 51, 53 and 55 to the responses.
 */
#include "logic/soap/WfmWS.h"

#include "logic/soap/detail/Call.h"

using namespace qsoap;

// With no element members, this class takes the short path in readBegunObject: the attributes are
// read, then whatever content the element has is passed over, in strict mode too. An attribute
// that is present but empty or not a number fails the read with a type error instead of leaving 0,
// so a date with h="" makes the whole enclosing task unreadable.
QSOAP_DEFINE_MESSAGE(wfm__Date, kWfmTypes + 1, "wfm:Date",
                     QSOAP_ATTRIBUTE(d, kRequired),
                     QSOAP_ATTRIBUTE(m, kRequired),
                     QSOAP_ATTRIBUTE(y, kRequired),
                     QSOAP_ATTRIBUTE(h, kRequired),
                     QSOAP_ATTRIBUTE(tm, kRequired),
                     QSOAP_ATTRIBUTE(s, kRequired))

QSOAP_DEFINE_MESSAGE(wfm__Variable, kWfmTypes + 2, "wfm:Variable",
                     QSOAP_ELEMENT(name, kRequired),
                     QSOAP_ELEMENT(type, kRequired),
                     QSOAP_ELEMENT(value, kRequired),
                     QSOAP_ELEMENT(description, kRequired),
                     QSOAP_ELEMENT(marking, kRequired))

QSOAP_DEFINE_MESSAGE(wfm__TaskInfo, kWfmTypes + 3, "wfm:TaskInfo",
                     QSOAP_ELEMENT(taskID, kRequired),
                     QSOAP_ELEMENT(procDescription, kRequired),
                     QSOAP_ELEMENT(description, kRequired),
                     QSOAP_ELEMENT(tovaDescription, kRequired),
                     QSOAP_ELEMENT(startedBy, kRequired),
                     QSOAP_ELEMENT(startDate, kRequired | kNillable),
                     QSOAP_ELEMENT(deadline, kRequired | kNillable),
                     QSOAP_ELEMENT(lockedBy),
                     QSOAP_ELEMENT(nodeURL),
                     QSOAP_ELEMENT(nodeName),
                     QSOAP_ELEMENT(publicationName),
                     QSOAP_ELEMENT(variables),
                     QSOAP_ATTRIBUTE(priority, kRequired),
                     QSOAP_ATTRIBUTE(tovaFlowSpecifics, kRequired),
                     QSOAP_ATTRIBUTE(canRelease, kRequired),
                     QSOAP_ATTRIBUTE(nodeUserObjectType),
                     QSOAP_ATTRIBUTE(plannedPageNumber))

QSOAP_DEFINE_MESSAGE(wfm__TaskInfoArray, kWfmTypes + 4, "wfm:TaskInfoArray",
                     QSOAP_ELEMENT(status, kRequired),
                     QSOAP_ELEMENT(values))

QSOAP_DEFINE_MESSAGE(wfm__TaskInfoStatus, kWfmTypes + 5, "wfm:TaskInfoStatus",
                     QSOAP_ELEMENT(status, kRequired),
                     QSOAP_ELEMENT(taskInfo))

QSOAP_DEFINE_MESSAGE(wfm__VariableArray, kWfmTypes + 6, "wfm:VariableArray",
                     QSOAP_ELEMENT(note),
                     QSOAP_ELEMENT(array))

QSOAP_DEFINE_OPERATION(wfm__getTaskList, kWfmTypes + 50, "wfm:getTaskList", "WfmWS",
                       QSOAP_ELEMENT(userDetail),
                       QSOAP_ELEMENT(versionID))
QSOAP_DEFINE_OPERATION(wfm__lockTask, kWfmTypes + 52, "wfm:lockTask", "WfmWS",
                       QSOAP_ELEMENT(userDetail),
                       QSOAP_ELEMENT(taskID))
QSOAP_DEFINE_OPERATION(wfm__releaseTask, kWfmTypes + 54, "wfm:releaseTask", "WfmWS",
                       QSOAP_ELEMENT(userDetail),
                       QSOAP_ELEMENT(taskID),
                       QSOAP_ELEMENT(isCancel),
                       QSOAP_ELEMENT(variables))

int soap_call_wfm__getTaskList(struct soap* s, const char* endpoint, const char* action, wfm__UserDetail* userDetail,
                               const std::string& versionID, wfm__TaskInfoArray*& result) {
    // The temporary record lives until the end of this full expression, so the pointer to it that
    // call puts into the Exchange stays valid while the request is written. versionID is copied
    // into the record, userDetail is not.
    return call(s, endpoint, action, wfm__getTaskList{userDetail, versionID}, result);
}

int soap_call_wfm__lockTask(struct soap* s, const char* endpoint, const char* action, wfm__UserDetail* userDetail,
                            const std::string& taskID, wfm__TaskInfoStatus*& result) {
    // call deduces the response type from the record type, so the result parameter has to match
    // the result field of wfm__lockTaskResponse or this does not compile.
    return call(s, endpoint, action, wfm__lockTask{userDetail, taskID}, result);
}

int soap_call_wfm__releaseTask(struct soap* s, const char* endpoint, const char* action, wfm__UserDetail* userDetail,
                               const std::string& taskID, bool isCancel, wfm__VariableArray* variables,
                               wfm__TaskInfoStatus*& result) {
    // Values are written in the order of the member list of wfm__releaseTask, which agrees with
    // the order of its fields. isCancel is held by value and so is written for false as well as
    // true; variables is only pointed to and must stay alive during the call.
    return call(s, endpoint, action, wfm__releaseTask{userDetail, taskID, isCancel, variables}, result);
}
