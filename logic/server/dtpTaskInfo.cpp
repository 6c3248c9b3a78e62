// The task record, apart from the service, so that the UI plug-in's copy of
// it needs none of the service's calls.
#include "logic/server/dtpTaskInterface.h"

dtpTaskInfo::dtpTaskInfo(const std::wstring& status) : dtpServiceResult(status), fStartDate{}, fDeadline{} {}
