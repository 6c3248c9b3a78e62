// The server's background export processes over its REST interface (start,
// wait with a progress bar, fetch the result) and the download of the
// document that a background process produced.
#pragma once

#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpTOVAObjectRef.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dtpExportProcess {

// What the wait shows the user while it polls.
class Progress {
public:
    virtual ~Progress();
    virtual void setValue(int percent) = 0;
    virtual bool isCancelled() = 0;
};

// How the wait polls: the interval between status requests and the progress
// bar it opens (titled; 0 to 100). Tests replace both.
struct Polling {
    std::chrono::milliseconds interval{3000};
    std::function<std::unique_ptr<Progress>(const std::wstring& title)> openProgress;
};
Polling& polling();

// The location of the started process ("/restapi/bgpinstance/<id>/status");
// empty on failure, also when the server names anything else.
std::wstring startExportProcess(const dtpTOVAObjectRef& asset, const dtpContextID& context,
                                const dtpWorkspaceID& workspace);
// True once the server reports the process finished; false when a request
// fails, a reply is not a process status, or the user cancels.
bool waitForProcessToFinish(const std::wstring& location, const dtpContextID& context,
                            const dtpWorkspaceID& workspace);
// The body of the result; empty on failure.
std::wstring getExportResult(const std::wstring& location, const dtpContextID& context,
                             const dtpWorkspaceID& workspace);
// Start, wait and fetch the result's attachment; empty when it does not finish.
std::wstring exportAsset(const dtpTOVAObjectRef& asset, const dtpContextID& context,
                         const dtpWorkspaceID& workspace);
// The document of a background process; empty when nothing came or the
// server answered with an error.
std::vector<char> downloadFile(const std::string& processID);

// The process location named by the Location header of a start reply, when
// it is a process instance on that server; empty otherwise.
std::wstring processLocation(const std::wstring& reply, const std::wstring& server);

// Writes downloaded bytes to the comms folder as the prefix followed by the
// log's download file number, which then goes up by one.
void recordDownload(const char* prefix, const void* data, size_t length);

// The process instance ID of a location: the path segment after
// "/restapi/bgpinstance/".
std::wstring processID(const std::wstring& location);

} // namespace dtpExportProcess
