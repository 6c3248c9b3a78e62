/*
 * Asks the workflow service for the tasks of a version, locks a task and releases one, and turns
 * the wire structures into dtpTaskInfo records. The three requests take the same path: dtpCanSend,
 * a TaskCall whose frame must be ready, the SOAP call, a check of result code and reply pointer,
 * then convertTask. A request that stops on the way gives an empty list or a default record with
 * an empty status, so callers have to look at the status before they use the fields. No task is
 * kept between calls.
 */
#include "logic/server/dtpTaskInterface.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpSoapDataAdaptor.h"
#include "logic/server/dtpServiceCall.h"
#include "logic/soap/WfmWS.h"

namespace {

// A missing date gives an all-zero tm, whose tm_mday of 0 is no calendar day; that is how "no
// date" can be told from a real one. The weekday, day of the year and daylight saving fields stay
// 0 for real dates too.
std::tm convertDate(const wfm__Date* date)
{
    std::tm time{};
    if (!date)
        return time;
    time.tm_sec = date->s;
    time.tm_min = date->tm;
    time.tm_hour = date->h;
    time.tm_mday = date->d;
    // The service counts months from 1, std::tm from 0: March arrives as 3 and becomes 2. A month
    // of 0 stays 0 instead of turning into -1.
    time.tm_mon = date->m > 0 ? date->m - 1 : date->m;
    // std::tm counts years from 1900, so 2024 becomes 124; 1900 and anything earlier end up as 0.
    time.tm_year = date->y > 1900 ? date->y - 1900 : 0;
    return time;
}

// Without a task the record still carries the status, so a refusal that brings no task data keeps
// its reason. fLocked is left false here; lockTask alone sets it.
dtpTaskInfo convertTask(const wfm__TaskInfo* task, const std::wstring& status)
{
    dtpTaskInfo info(status);
    if (!task)
        return info;
    info.fTaskID = dtpTaskInfo::ID(dtpTOVAStringUtils::fromUTF8(task->taskID));
    info.fProcessDescription = dtpTOVAStringUtils::fromUTF8(task->procDescription);
    info.fDescription = dtpTOVAStringUtils::fromUTF8(task->description);
    info.fStateDescription = dtpTOVAStringUtils::fromUTF8(task->tovaDescription);
    info.fStartedBy = dtpTOVAStringUtils::fromUTF8(task->startedBy);
    info.fLockedBy = dtpTOVAStringUtils::fromUTF8OrEmpty(task->lockedBy);
    info.fStartDate = convertDate(task->startDate);
    info.fDeadline = convertDate(task->deadline);
    info.fPriority = task->priority;
    info.fVariables.reserve(task->variables.size());
    for (const wfm__Variable* variable : task->variables) {
        // Null entries are dropped, so fVariables can be shorter than the list in the reply.
        if (!variable)
            continue;
        dtpTaskInfo::Variable converted;
        converted.fName = dtpTOVAStringUtils::fromUTF8(variable->name);
        converted.fType = variable->type;
        converted.fValue = dtpTOVAStringUtils::fromUTF8(variable->value);
        converted.fDescription = dtpTOVAStringUtils::fromUTF8(variable->description);
        // A negative marking stands for 'D'.
        converted.fMarking = variable->marking < 0 ? 68 : variable->marking;
        info.fVariables.push_back(std::move(converted));
    }
    info.fFlowSpecifics = task->tovaFlowSpecifics;
    info.fCanRelease = task->canRelease;
    info.fNodeURL = dtpTOVAStringUtils::fromUTF8OrEmpty(task->nodeURL);
    info.fNodeName = dtpTOVAStringUtils::fromUTF8OrEmpty(task->nodeName);
    info.fNodeUserObjectType = dtpTOVAStringUtils::fromUTF8OrEmpty(task->nodeUserObjectType);
    info.fPublicationName = dtpTOVAStringUtils::fromUTF8OrEmpty(task->publicationName);
    // The page number is optional in the reply; an absent one and a sent 0 both read as 0
    // afterwards.
    info.fPlannedPageNumber = task->plannedPageNumber ? *task->plannedPageNumber : 0;
    return info;
}

struct TaskCall : dtpServiceCall<wfm__UserDetail> {
    explicit TaskCall(const char* operation) : dtpServiceCall("WfmWS", operation) {}
};

class VariableSoapDataAdaptor : public SoapDataAdaptor<dtpTaskInfo::Variable, wfm__Variable> {
public:
    using SoapDataAdaptor::SoapDataAdaptor;
    // Only name, type and value go back to the server. The description and the marking of a
    // variable are not copied, so changes to them in a dtpTaskInfo::Variable have no effect on a
    // release.
    void convert() override
    {
        fSoapObject = new wfm__Variable();
        fSoapObject->name = dtpTOVAStringUtils::toUTF8(fSource->fName);
        fSoapObject->type = fSource->fType;
        fSoapObject->value = dtpTOVAStringUtils::toUTF8(fSource->fValue);
    }
};

class VariableSoapArrayHolder : public SoapPointerArrayHolder<dtpTaskInfo::Variable, wfm__Variable> {
public:
    explicit VariableSoapArrayHolder(const std::vector<dtpTaskInfo::Variable>& variables)
    {
        makeAdaptors<VariableSoapDataAdaptor>(variables);
    }
};

} // namespace

dtpTaskInterface& dtpTaskInterface::instance()
{
    static dtpTaskInterface service;
    return service;
}

// An empty list can mean that the version has no tasks or that the request failed; the two look
// alike to the caller. The entries get an empty status, as the list reply is not converted with
// one.
std::vector<dtpTaskInfo> dtpTaskInterface::getTaskList(const std::wstring& versionID)
{
    std::vector<dtpTaskInfo> tasks;
    if (!dtpCanSend())
        return tasks;
    TaskCall call("getTaskList");
    if (!call.fFrame.ready())
        return tasks;
    wfm__TaskInfoArray* reply = nullptr;
    const int result = soap_call_wfm__getTaskList(call.fFrame.context(), call.fFrame.endpoint(), nullptr,
                                                  &call.fUser, dtpTOVAStringUtils::toUTF8(versionID), reply);
    if (!call.fFrame.succeeded(result) || !reply)
        return tasks;
    tasks.reserve(reply->values.size());
    logMessageInCategory(DTP_POS, kLogDebug, "TASK", "getTaskList");
    for (const wfm__TaskInfo* entry : reply->values) {
        if (!entry)
            continue;
        tasks.push_back(convertTask(entry, std::wstring()));
        // The qualified name bypasses virtual dispatch, so the log gets the base class's text even
        // if a derived class overrides toString.
        logMessageInCategory(DTP_POS, kLogDebug, "TASK", "%ls", tasks.back().dtpServiceResult::toString().c_str());
    }
    return tasks;
}

dtpTaskInfo dtpTaskInterface::lockTask(const dtpTaskInfo::ID& taskID)
{
    if (!dtpCanSend())
        return dtpTaskInfo();
    TaskCall call("lockTask");
    if (!call.fFrame.ready())
        return dtpTaskInfo();
    wfm__TaskInfoStatus* reply = nullptr;
    const int result = soap_call_wfm__lockTask(call.fFrame.context(), call.fFrame.endpoint(), nullptr, &call.fUser,
                                               dtpTOVAStringUtils::toUTF8(taskID.fID), reply);
    if (!call.fFrame.succeeded(result) || !reply)
        return dtpTaskInfo();
    dtpTaskInfo info = convertTask(reply->taskInfo, dtpTOVAStringUtils::fromUTF8(reply->status));
    // A refused lock is no lock.
    info.fLocked = dtpDBInterface::isStatusOK(info);
    return info;
}

// The status is passed on unjudged, so the caller has to test it to know whether the release went
// through. fLocked is false in the result whatever the server answered.
dtpTaskInfo dtpTaskInterface::releaseTask(const dtpTaskInfo::ID& taskID, bool cancel,
                                          const std::vector<dtpTaskInfo::Variable>& variables,
                                          const std::wstring& note)
{
    if (!dtpCanSend())
        return dtpTaskInfo();
    TaskCall call("releaseTask");
    if (!call.fFrame.ready())
        return dtpTaskInfo();
    VariableSoapArrayHolder holder(variables);
    // The request holds a pointer to this string, so it must be a named local that outlives the
    // call. An empty note is sent as an empty string, not as a null pointer.
    std::string noteText = dtpTOVAStringUtils::toUTF8(note);
    wfm__VariableArray array;
    array.note = &noteText;
    array.array = holder.getSoapArray();
    wfm__TaskInfoStatus* reply = nullptr;
    const int result = soap_call_wfm__releaseTask(call.fFrame.context(), call.fFrame.endpoint(), nullptr,
                                                  &call.fUser, dtpTOVAStringUtils::toUTF8(taskID.fID), cancel,
                                                  &array, reply);
    if (!call.fFrame.succeeded(result) || !reply)
        return dtpTaskInfo();
    return convertTask(reply->taskInfo, dtpTOVAStringUtils::fromUTF8(reply->status));
}
