/*
 * Runs an export on the server as a background process over REST and brings back what it produced.
 * exportAsset chains the steps: startExportProcess posts the request and takes the process
 * location from the reply headers, waitForProcessToFinish polls that location, and getExportResult
 * reads the attachment beside it. The location string is the only state handed from step to step,
 * and an empty one means failure. downloadFile is a separate way in, which fetches a document by
 * process ID and may record its bytes for the log.
 */
#include "logic/server/dtpExportProcess.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpLogWriter.h"
#include "logic/core/dtpPlatformServices.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/core/dtpDataFolders.h"
#include "logic/server/dtpCurlWrapper.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpInterfaceUtils.h"
#include "logic/server/dtpPerformance.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cwctype>
#include <thread>

namespace dtpExportProcess {

namespace {

const char* const kExportProcessCategory = "BGProcess";
const char* const kRestError = "0xa7a00kTOVAErrorInRestapiCall";
// Ends with the slash, so that the process ID starts right behind these 21 characters;
// processLocation and processID both count on that.
const std::wstring kInstancePrefix = L"/restapi/bgpinstance/";

std::wstring wide(const std::vector<char>& bytes)
{
    return dtpTOVAStringUtils::fromUTF8(std::string(bytes.begin(), bytes.end()));
}

// Both IDs are escaped, so that an '&' or '=' inside one cannot begin another parameter.
std::string query(const dtpContextID& context, const dtpWorkspaceID& workspace)
{
    return "?context=" + dtpInterfaceUtils::escapeURL(context.fID) +
           "&workspace=" + dtpInterfaceUtils::escapeURL(workspace.fID);
}

// "host:port" of a server text or URL, without scheme and path.
std::wstring authority(std::wstring text)
{
    const size_t scheme = text.find(L"://");
    if (scheme != std::wstring::npos)
        text.erase(0, scheme + 3);
    const size_t path = text.find(L'/');
    if (path != std::wstring::npos)
        text.erase(path);
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
    return text;
}

// Refuses ".." anywhere, even inside a segment. '?', '#' and '%' are not in the allowed set
// either: the callers append their own query to this path, and an escaped character could hide a
// different one.
bool safePath(const std::wstring& path)
{
    if (path.find(L"..") != std::wstring::npos)
        return false;
    return std::all_of(path.begin(), path.end(), [](wchar_t c) {
        return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'/' ||
               c == L'-' || c == L'_' || c == L'.';
    });
}

} // namespace

// Only a process instance on the connection's own server is followed, so that
// a reply cannot send our credentials to another path or host.
std::wstring processLocation(const std::wstring& reply, const std::wstring& server)
{
    size_t line = 0;
    while (line < reply.size()) {
        size_t end = reply.find_first_of(L"\r\n", line);
        if (end == std::wstring::npos)
            end = reply.size();
        std::wstring header = reply.substr(line, end - line);
        // For "\r\n" the next round starts at the '\n' and sees an empty line, which the length
        // test below drops. At the end of the reply this goes past its size and ends the loop.
        line = end + 1;
        // Nine is the length of "location:"; a shorter line cannot be that header.
        if (header.size() < 9)
            continue;
        std::wstring name = header.substr(0, 9);
        std::transform(name.begin(), name.end(), name.begin(), [](wchar_t c) { return std::towlower(c); });
        if (name != L"location:")
            continue;
        std::wstring value = header.substr(9);
        // A value of blanks only is erased whole here. In the next line npos + 1 then wraps to 0,
        // which is harmless on an empty text.
        value.erase(0, value.find_first_not_of(L" \t"));
        value.erase(value.find_last_not_of(L" \t") + 1);
        std::wstring path = value;
        if (value.find(L"://") != std::wstring::npos) {
            if (authority(value) != authority(server))
                return {};
            const size_t slash = value.find(L'/', value.find(L"://") + 3);
            path = slash == std::wstring::npos ? std::wstring() : value.substr(slash);
        }
        // The prefix test comes before processID, which checks only the length. A path that stops
        // at the prefix has no ID and is refused.
        if (path.compare(0, kInstancePrefix.size(), kInstancePrefix) != 0 || !safePath(path) ||
            processID(path).empty())
            return {};
        return path;
    }
    return {};
}

namespace {

// The common entry check of the three process steps: true means the call must not go ahead,
// because the current connection is incomplete or the detail (an asset ID or a location) is empty.
bool invalid(const char* operation, const std::wstring& detail)
{
    const dtpDBConnection& connection = dtpDBInterface::instance().getCurrentConnection();
    if (connection.isComplete() && !detail.empty())
        return false;
    logMessage(DTP_POS, kLogError, "%s called with invalid info [%ls], [%ls]\n", operation, connection.user.c_str(),
               detail.c_str());
    return true;
}

// Stands in when no progress bar is opened, so that the polling loop needs no null checks. It
// never cancels.
class NoProgress : public Progress {
public:
    void setValue(int) override {}
    bool isCancelled() override { return false; }
};

} // namespace

Progress::~Progress() = default;

void recordDownload(const char* prefix, const void* data, size_t length)
{
    dtpLog& log = dtpLog::getInstance();
    // Folder and prefix are joined without a separator, so the folder text must end with one. With
    // prefix "file_download" and counter 7 the file name ends in "file_download7". The number is
    // used up even when the file cannot be opened.
    const std::string path = dtpTOVAStringUtils::toUTF8(dtpDataFolders::getFolder(dtpDataFolders::kComms)) + prefix +
                             std::to_string(log.fDownloadCounter);
    ++log.fDownloadCounter;
    // Recorded downloads may hold customer data: owner only. A file that
    // cannot be written is skipped.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    writeAllBytes(fd, data, length);
    ::close(fd);
}

Polling& polling()
{
    // One instance for the whole process, handed out by reference. A wait reads openProgress once
    // at its start but the interval again in each round.
    static Polling settings;
    return settings;
}

// "/restapi/bgpinstance/42/status" gives "42"; without a further slash the rest of the text is the
// ID. Only the length is checked here, so the caller must pass a location that starts with the
// prefix.
std::wstring processID(const std::wstring& location)
{
    if (location.size() <= kInstancePrefix.size())
        return {};
    const std::wstring rest = location.substr(kInstancePrefix.size());
    return rest.substr(0, rest.find(L'/'));
}

std::wstring startExportProcess(const dtpTOVAObjectRef& asset, const dtpContextID& context,
                                const dtpWorkspaceID& workspace)
{
    const dtpDBConnection& connection = dtpDBInterface::instance().getCurrentConnection();
    // An empty asset reference is passed on as an empty detail, so that one check covers both the
    // asset and the connection.
    if (invalid("startExportProcess", asset.isEmpty() ? std::wstring() : asset.fObjectID))
        return {};
    const std::string body = "assetID=" + dtpInterfaceUtils::escapeURL(asset.fObjectID) +
                             "&context=" + dtpInterfaceUtils::escapeURL(context.fID) +
                             "&workspace=" + dtpInterfaceUtils::escapeURL(workspace.fID);
    // Declared before the request that is given its address, so that it outlives the request.
    std::vector<char> reply;
    dtpInterfaceUtils::CurlWrapper request("/restapi/backgroundprocesses/Exporter", kRestError, "startExportProcess");
    dtpPerformance::addInfo(asset.toString());
    request.setPostFields(body);
    request.setWriteCallback(assetDownloadWriteCallback, &reply, false);
    // The process is named in the Location header and not in the body, so the headers must land in
    // the reply buffer for processLocation to find it.
    request.includeHeaders();
    if (!request.perform())
        return {};
    const std::wstring location = processLocation(wide(reply), connection.server);
    if (location.empty()) {
        logMessage(DTP_POS, kLogError, "startExportProcess: the server named no process of its own [%ls]\n",
                   wide(reply).c_str());
        return {};
    }
    logMessageInCategory(DTP_POS, kLogDebug, kExportProcessCategory, "Started location is: %ls", location.c_str());
    return location;
}

bool waitForProcessToFinish(const std::wstring& location, const dtpContextID& context,
                            const dtpWorkspaceID& workspace)
{
    if (invalid("waitForProcessToFinish", location))
        return false;
    const Polling& settings = polling();
    const std::wstring title =
        dtpPlatformServices::current().getTranslatedString("0xa7a00kTOVAWaitingForBGProcess") + processID(location);
    // The opener may be unset or may return null; both cases end up with NoProgress.
    std::unique_ptr<Progress> progress = settings.openProgress ? settings.openProgress(title) : nullptr;
    if (!progress)
        progress = std::make_unique<NoProgress>();

    const std::string path = dtpTOVAStringUtils::toUTF8(location) + query(context, workspace);
    std::vector<char> reply;
    dtpInterfaceUtils::CurlWrapper request(path.c_str(), kRestError, "waitForProcessToFinish");
    request.setWriteCallback(assetDownloadWriteCallback, &reply, false);
    // The same request object is performed again in each round. The loop ends when the process is
    // finished, a request fails, a reply holds no process tag or the user cancels.
    for (;;) {
        // Emptied first, so that no status text of an earlier round is left to be parsed.
        reply.clear();
        if (!request.perform())
            return false;
        const std::wstring status = wide(reply);
        logMessageInCategory(DTP_POS, kLogDebug, kExportProcessCategory, "Export status is: %ls", status.c_str());
        // Whatever stands before the tag, such as an XML declaration, is skipped.
        const size_t tag = status.find(L"<Process");
        if (tag == std::wstring::npos) {
            logMessage(DTP_POS, kLogError, "response not as expected [%ls]\n", status.c_str());
            return false;
        }
        dtpXMLElement element;
        element.parseStartTag(status.substr(tag));
        // The presence of the attribute decides; its value is not read. The bar is set to 100 by
        // hand, since no further round would do it.
        if (element.hasAttribute(L"Finished")) {
            progress->setValue(100);
            return true;
        }
        int32_t percent = 0;
        element.getIntAttribute(L"Progress", percent);
        progress->setValue(percent);
        // Asked after the bar was updated and before the pause, so a cancel made during the pause
        // takes effect only after the next reply. It ends the wait here and sends nothing to the
        // server.
        if (progress->isCancelled())
            return false;
        std::this_thread::sleep_for(settings.interval);
    }
}

std::wstring getExportResult(const std::wstring& location, const dtpContextID& context,
                             const dtpWorkspaceID& workspace)
{
    if (invalid("getExportResult", location))
        return {};
    const std::string path = dtpTOVAStringUtils::toUTF8(location) + query(context, workspace);
    std::vector<char> reply;
    dtpInterfaceUtils::CurlWrapper request(path.c_str(), kRestError, "getExportResult");
    request.setWriteCallback(assetDownloadWriteCallback, &reply, false);
    // The caller sees the same empty text for a failed request and for an empty result.
    if (!request.perform())
        return {};
    const std::wstring result = wide(reply);
    logMessageInCategory(DTP_POS, kLogDebug, kExportProcessCategory, "Export file is: %ls", result.c_str());
    return result;
}

std::wstring exportAsset(const dtpTOVAObjectRef& asset, const dtpContextID& context,
                         const dtpWorkspaceID& workspace)
{
    std::wstring location = startExportProcess(asset, context, workspace);
    if (location.empty() || !waitForProcessToFinish(location, context, workspace))
        return {};
    // "/restapi/bgpinstance/42/status" becomes "/restapi/bgpinstance/42/attachment/OUTPUTFILE". A
    // location without "status" is fetched as it stands.
    const size_t status = location.find(L"status");
    if (status != std::wstring::npos)
        location = location.substr(0, status) + L"attachment/OUTPUTFILE";
    return getExportResult(location, context, workspace);
}

std::vector<char> downloadFile(const std::string& processID)
{
    std::vector<char> result;
    if (!dtpDBInterface::instance().getCurrentConnection().isComplete())
        return result;
    {
        dtpInterfaceUtils::CurlWrapper request("/IntegrationAPI/documentdownload", "0xa7a00kTOVAErrorInDocumentDownload",
                                               "downloadFile");
        request.addFormFieldUTF8("bgProcessID", processID);
        request.setWriteCallback(assetDownloadWriteCallback, &result, true);
        if (!request.perform()) {
            // An error page is not the document.
            logMessage(DTP_POS, kLogError, "downloadFile %s failed with status %ld", processID.c_str(),
                       request.getResponseCode());
            result.clear();
        }
    }
    // Reached after a failed request too, which is then recorded as an empty file and still takes
    // a number. Nothing is recorded during playback.
    dtpLog& log = dtpLog::getInstance();
    if (!log.isPlayback() && log.isLevelEnabled(kLogMsgRecord, "commsState"))
        recordDownload("file_download", result.data(), result.size());
    return result;
}

} // namespace dtpExportProcess
