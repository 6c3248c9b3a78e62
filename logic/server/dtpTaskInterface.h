// The server's workflow tasks: the tasks of a version, locking a task for the
// user and releasing it with the values of its variables. No cache.
#pragma once

#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpServiceResult.h"

#include <ctime>
#include <string>
#include <vector>

class dtpTaskInfo : public dtpServiceResult {
public:
    class ID : public dtpDB_ID {
    public:
        using dtpDB_ID::dtpDB_ID;
        ID() = default;
    };

    struct Variable {
        std::wstring fName;
        int fType = 0;
        std::wstring fValue;
        std::wstring fDescription;
        int fMarking = 0;
    };

    explicit dtpTaskInfo(const std::wstring& status = std::wstring());

    ID fTaskID;
    std::wstring fProcessDescription;
    std::wstring fDescription;
    std::wstring fStateDescription;
    std::wstring fStartedBy;
    std::wstring fLockedBy;
    std::tm fStartDate;
    std::tm fDeadline;
    int fPriority = 0;
    std::vector<Variable> fVariables;
    bool fLocked = false;
    bool fFlowSpecifics = false;
    bool fCanRelease = false;
    std::wstring fNodeURL;
    std::wstring fNodeName;
    std::wstring fNodeUserObjectType;
    std::wstring fPublicationName;
    int fPlannedPageNumber = 0;
};

class dtpTaskInterface {
public:
    static dtpTaskInterface& instance();

    std::vector<dtpTaskInfo> getTaskList(const std::wstring& versionID);
    // The result carries the server's status; it is marked locked only when
    // the server answered "OK".
    dtpTaskInfo lockTask(const dtpTaskInfo::ID& taskID);
    dtpTaskInfo releaseTask(const dtpTaskInfo::ID& taskID, bool cancel,
                            const std::vector<dtpTaskInfo::Variable>& variables, const std::wstring& note);
};
