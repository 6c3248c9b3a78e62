/*
 * Carries out the scripted actions that work without a document from the caller: moving files and
 * packages to and from the server, importing a document fetched by URL, reading and replacing the
 * log options, handing out log files, and reporting collected log lines and timing statistics.
 * Actions with parameters parse the start tag of the raw request, and the reply is one text that
 * holds a result, OK or a failure. Local files are read through readWholeFile, and a name from a
 * request is checked before it becomes part of a local path. Monitoring depends on order: a start
 * request comes before the one that fetches the lines.
 */
#include "logic/actions/dtpXMLGlobalActions.h"

#include "logic/actions/dtpActionPlatform.h"
#include "logic/actions/dtpSaveDocToDBHandler.h"
#include "logic/actions/zipUtils.h"
#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpDataFolders.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpLogWriter.h"
#include "logic/core/dtpPlatformServices.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/model/dtpDocument.h"
#include "logic/model/dtpDocumentHelper.h"
#include "logic/server/dtpBase64.h"
#include "logic/server/dtpExportProcess.h"
#include "logic/server/dtpInterfaceUtils.h"
#include "logic/server/dtpObjectRetrievalInterface.h"
#include "logic/server/dtpObjectWriteInterface.h"
#include "logic/server/dtpPerformance.h"
#include "logic/model/dtpPageItemFactory.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The same category text as in dtpXMLActionHandler.cpp, so the debug lines of a request and of its
// action can be filtered together.
const char* const kXMLGlobalActionsCategory = "dtpXMLActionHandler";
// Written by xmlAction_setLogConfig and read by xmlAction_getLogConfig, both in the process
// folder.
const wchar_t* const kOptionsFile = L"inTOVALogOptions.xml";

std::string toUTF8(const std::wstring& text) { return dtpTOVAStringUtils::toUTF8(text); }
std::wstring fromUTF8(const std::string& text) { return dtpTOVAStringUtils::fromUTF8(text); }

// The element is returned by value. A caller that keeps a reference from getAttributeRef must
// first store the element in a variable; one that calls it directly on the result must copy the
// text, since the temporary is gone at the end of the statement.
dtpXMLElement startTag(const std::wstring& request)
{
    dtpXMLElement element;
    element.parseStartTag(request);
    return element;
}

// Callers append a file name directly, so the folder text has to end with a separator.
std::string folder(int32_t kind) { return toUTF8(dtpDataFolders::getFolder(kind)); }

// The text after the last "/" or "\"; the whole text without one.
std::string lastComponent(const std::string& path)
{
    // For the path a/b\c.txt this gives c.txt. A path that ends with a separator gives an empty
    // text, which isBaseName then refuses.
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

// One plain entry name: a name from a request never leaves its folder.
bool isBaseName(const std::string& name)
{
    // The explicit length 3 brings the zero byte into the set; without it the literal would end
    // there. A name with a zero byte would be cut short when passed on as a C string.
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// The number is the system's: a missing file, ENOENT, reads as Error #2 on Linux and macOS.
std::wstring errorNumber(int error) { return L"Error #" + std::to_wstring(error); }

// Reads a regular file whole, never through a symbolic link: 0 on success,
// the system's error number when it cannot be opened, -1 when reading
// failed (nothing read is kept).
int readWholeFile(const std::string& path, std::vector<char>& bytes, const char* function)
{
    // Emptied first, so a caller that passes a used buffer does not find old content after a
    // failure.
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat info {};
    // The check is made on the open descriptor, not on the path, so the file examined is the very
    // file that is read. Folders and devices are turned away.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        // A fixed code, because errno says nothing when fstat succeeded and the file was merely of
        // the wrong kind.
        return EINVAL;
    }
    // The size only saves reallocations; the loop below reads to the actual end even if the file
    // has grown since.
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[2048];
    ssize_t n = 0;
    // Goes on until read returns 0 at the end of the file. A call interrupted by a signal returns
    // a negative count with EINTR and is repeated, and the inner test keeps that count out of the
    // insert. A file of 5000 bytes typically comes as 2048, 2048 and 904.
    while ((n = ::read(fd, chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            bytes.insert(bytes.end(), chunk, chunk + n);
    ::close(fd);
    // Negative here means a real read error, since interruptions stay in the loop. The size is
    // logged before the partial content is dropped.
    if (n < 0) {
        logMessage(__FILE__, __LINE__, function, kLogError, "error reading file(%d)\n", static_cast<int>(bytes.size()));
        bytes.clear();
        return -1;
    }
    return 0;
}

bool hasLogExtension(const std::string& name)
{
    // Only the text after the last dot counts, and case matters: a.log.txt passes, while a.log.1
    // and A.LOG do not.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    const std::string extension = name.substr(dot + 1);
    return extension == "txt" || extension == "log";
}

// The log files a script may see: plain files of the logs folder itself.
std::vector<std::string> logFileNames()
{
    // xmlAction_getLogFileNames shows this list and xmlAction_uploadLogFile accepts only names in
    // it, so a change to the filter affects both.
    std::vector<std::string> names;
    for (const dtpFolderEntry& entry : listFolder(folder(dtpDataFolders::kLogs)))
        if (!entry.fFolder && !entry.fLink && hasLogExtension(entry.fName))
            names.push_back(entry.fName);
    return names;
}

bool logsFolderExists()
{
    // With the error code argument a missing or unreadable folder gives false instead of an
    // exception.
    std::error_code error;
    return std::filesystem::is_directory(folder(dtpDataFolders::kLogs), error);
}

// A folder only this process's user can enter, for files a request names.
std::string makePrivateFolder()
{
    // mkdtemp replaces the six X in place, which is why the pattern is a modifiable string, and
    // creates the folder with access for its owner only. On failure the result is empty, and the
    // caller must test for that before building a path.
    std::string pattern = folder(dtpDataFolders::kTmp) + "fetch-XXXXXX";
    return ::mkdtemp(pattern.data()) ? pattern + "/" : std::string();
}

// Creates the file; an existing file or link is an error, not a target.
bool createNewFile(const std::string& path, const std::vector<char>& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // The result is kept until the descriptor is closed. The close comes first in the condition
    // below so that it also happens after a failed write, and its own failure counts, because some
    // file systems report a write error only then.
    const bool written = writeAllBytes(fd, bytes.data(), bytes.size());
    return ::close(fd) == 0 && written;
}

bool isBase64(const std::string& text)
{
    if (text.size() % 4 != 0)
        return false;
    // For QQ== the last other character is at index 1, so the padding is 4 - 1 - 1 = 2. When there
    // is no other character, npos wraps round and the padding equals the whole length: 4 for four
    // equals signs, 0 for an empty text.
    const std::size_t padding = text.size() - text.find_last_not_of('=') - 1;
    // An empty text passes as valid base64; in xmlAction_setLogConfig it is then refused by
    // isOneElement. Three or more padding characters are refused.
    if (text.empty() || padding > 2)
        return padding == 0 && text.empty();
    // Stops before the padding, so an equals sign further forward is refused like any other
    // foreign character.
    for (std::size_t i = 0; i < text.size() - padding; ++i) {
        // isalnum is undefined for negative values, which a plain char can have.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c) && c != '+' && c != '/')
            return false;
    }
    return true;
}

// One element, its tags balanced, and nothing but white space around it (an
// XML declaration and comments may stand outside it).
bool isOneElement(const std::string& text)
{
    // Names of the tags not yet closed, innermost last. The counter below counts only elements
    // that start while this stack is empty.
    std::vector<std::string> open;
    int elements = 0;
    std::size_t at = 0;
    while ((at = text.find_first_not_of(" \t\r\n", at)) != std::string::npos) {
        if (text[at] != '<')
            return false;  // text outside the element, or between tags (the options hold none)
        // Comments may stand anywhere, but a declaration is accepted only before the first
        // element.
        if (text.compare(at, 4, "<!--") == 0 || text.compare(at, 2, "<?") == 0) {
            const bool comment = text[at + 1] == '!';
            const std::size_t end = text.find(comment ? "-->" : "?>", at);
            if (end == std::string::npos || (!comment && (elements > 0 || !open.empty())))
                return false;
            // Moves past the end mark, which has three characters for a comment and two for a
            // declaration.
            at = end + (comment ? 3 : 2);
            continue;
        }
        // The tag's end, quotes skipped.
        std::size_t end = at + 1;
        // The variable holds the quote character that opened a value, or 0 outside one. Only the
        // same character closes it, so an apostrophe within double quotes changes nothing, and a
        // closing bracket within a value does not end the tag.
        for (char quote = 0; end < text.size() && (quote || text[end] != '>'); ++end)
            if (quote ? text[end] == quote : (text[end] == '"' || text[end] == '\''))
                quote = quote ? 0 : text[end];
        if (end >= text.size())
            return false;
        const bool closing = text[at + 1] == '/';
        const bool empty = text[end - 1] == '/';
        const std::size_t nameStart = at + (closing ? 2 : 1);
        const std::size_t nameEnd = text.find_first_of(" \t\r\n/>", nameStart);
        // A blank right after the opening bracket makes the name empty, and the text is refused.
        const std::string name = text.substr(nameStart, nameEnd - nameStart);
        if (name.empty())
            return false;
        if (closing) {
            // A closing tag must match the innermost open one, so overlapping elements are refused
            // as well as surplus closing tags.
            if (open.empty() || open.back() != name)
                return false;
            open.pop_back();
        } else {
            // The counter moves only at the outermost level; a second element there ends the
            // check.
            if (open.empty() && ++elements > 1)
                return false;
            // An element that closes itself has no later closing tag and must not wait on the
            // stack for one.
            if (!empty)
                open.push_back(name);
        }
        at = end + 1;
    }
    // The count also refuses a text of nothing but white space and comments, and the stack one
    // whose last tags were never closed.
    return elements == 1 && open.empty();
}

}  // namespace

// Sends one file under its last path component and puts the server's reference into the reply. The
// reply is written only on success, and xmlAction_uploadFolio relies on that to keep its preset
// failure text.
bool transmitFile(const std::string& path, std::wstring& reply)
{
    dtpObjectWriteDetail detail;
    if (readWholeFile(path, detail.fDocumentData, "transmitFile") != 0) {
        alertError(DTP_POS, "transmitFile: could not read the file (%d bytes)\n",
                   static_cast<int>(detail.fDocumentData.size()));
        return false;
    }
    detail.fName = fromUTF8(lastComponent(path));
    std::string reference;
    // An empty reference counts as a failure even if the request went through; otherwise
    // xmlAction_uploadFolio would delete its file without knowing of a stored copy.
    if (!dtpObjectWriteInterface::transmitFileRequest(detail, reference) || reference.empty())
        return false;
    reply = fromUTF8(reference);
    return true;
}

// Fetches the document, writes it into a new private folder, opens it, gives it the ID from the
// request, saves it locally and then sends it to the server. A failure at any step replaces the OK
// with a text that describes it.
std::wstring xmlAction_fetchAndUploadDocument(const std::wstring& request)
{
    const dtpXMLElement element = startTag(request);
    const std::wstring& documentID = element.getAttributeRef(L"documentID");
    const std::string documentName = toUTF8(element.getAttributeRef(L"documentName"));
    const dtpContextID context = element.contextIDAttribute(L"contextID");
    // The address is expected without a query of its own, since the text added below starts one
    // with a question mark.
    std::string address = toUTF8(element.getAttributeRef(L"requestURL"));
    // The search resumes three characters further on, just behind the inserted text. In "a b c"
    // the first blank is at 1; the next search starts at 4 and finds the second at 5.
    for (std::size_t at = address.find(' '); at != std::string::npos; at = address.find(' ', at + 3))
        address.replace(at, 1, "%20");
    // Values are data, never more of the query.
    address += "?workspace=" + dtpInterfaceUtils::escapeURL(element.getAttributeRef(L"workspaceID")) +
               "&context=" + dtpInterfaceUtils::escapeURL(context.fID);
    logMessageInCategory(DTP_POS, kLogDebug, kXMLGlobalActionsCategory, "Calling rest API with URL: >%s<\n", address.c_str());

    // The name is tested before the fetch, so a refused one costs no call to the server.
    std::wstring reply;
    if (!isBaseName(documentName)) {
        reply = L"Invalid document name >" + fromUTF8(documentName) + L"<";
        logMessage(DTP_POS, kLogError, "%ls\n", reply.c_str());
        return reply;
    }
    std::vector<char> body;
    dtpObjectRetrievalInterface::instance().executeRestAPIGet(address, 0, body);
    const std::string workFolder = makePrivateFolder();
    // Without a work folder this would be a bare name in the current directory, hence the test
    // below before a file is created.
    const std::string path = workFolder + documentName;
    std::unique_ptr<dtpDocument> document;
    if (!workFolder.empty() && createNewFile(path, body))
        document = openDocument(fromUTF8(path), dtpPlatformServices::current().isServerSession());
    if (!document || !document->getDocumentHelper()) {
        reply = L"Failed to open downloaded document for document with id >" + documentID + L"<";
    } else {
        // This is a copy: the change to the ID takes effect only when it is set back on the
        // document.
        dtpTOVADocDataHolder data = document->getTOVADocData();
        if (!data.fObject.isEmpty() && data.fObject.fObjectID != documentID)
            logMessage(DTP_POS, kLogWarning, "document has an id but doesn't match doc %ls, provided %ls\n",
                       data.fObject.fObjectID.c_str(), documentID.c_str());
        // The ID from the request replaces whatever the document carried; a mismatch is only
        // logged as a warning. It is set before both saves, so neither of them works with the old
        // one.
        data.fObject = createAssetObjectRef(documentID, 1);
        document->setTOVADocData(data);
        document->getDocumentHelper()->saveDocument();
        // Used only when the save fails. Unlike saveDocumentToDB, a successful save is answered OK
        // whatever text the handler left.
        std::wstring message;
        const dtpTOVAObjectRef section = createPublicationSectionObjectRef(std::wstring());
        dtpSaveDocToDBHandler handler(*document, 3, section, context, false, 0, false);
        if (handler.performSave(std::wstring(), std::vector<dtpPagePlanState>(), &message))
            reply = L"OK";
        else
            reply = message.empty() ? L"Failed to save document to TOVA" : message;
    }
    logMessageInCategory(DTP_POS, kLogDebug, kXMLGlobalActionsCategory, "Result of restAPI call: >%ls<\n", reply.c_str());
    return reply;
}

std::wstring xmlAction_uploadPackage(const std::wstring& request)
{
    // This text stands for every failure, whether in zipping, reading the archive or writing it to
    // the server.
    std::wstring reply = L"Failed to zip package";
    std::string archive;
    if (zipPackage(archive) && !archive.empty()) {
        const std::wstring serverPath = startTag(request).getAttributeRef(L"path");
        std::vector<char> bytes;
        if (readWholeFile(archive, bytes, "writeFileToServerPath") == 0 &&
            !dtpObjectWriteInterface::writeFileToPath(serverPath, bytes)) {
            // Reached when writeFileToPath gives zero or false, which counts as success here. The
            // local archive is removed only now, so a failed upload leaves it in place.
            reply = L"OK";
            std::remove(archive.c_str());
        }
    }
    logMessageInCategory(DTP_POS, kLogDebug, kXMLGlobalActionsCategory, "Result of restAPI call: >%ls<\n", reply.c_str());
    return reply;
}

std::wstring xmlAction_downloadFile(const std::wstring& request)
{
    const std::wstring failed = L"Failed to download file";
    const std::wstring filePath = startTag(request).getAttributeRef(L"filePath");
    logMessageInCategory(DTP_POS, kLogDebug, kXMLGlobalActionsCategory, "file to download(%ls)", filePath.c_str());
    const std::string path = toUTF8(filePath);
    // The text between the first two separators selects the file on the server, and the last
    // component names the local copy. For pkg/77/pic.jpg the separators are at 3 and 6, so 77 is
    // requested and pic.jpg is written.
    const std::size_t first = path.find_first_of("/\\");
    const std::size_t second = first == std::string::npos ? first : path.find_first_of("/\\", first + 1);
    // Refuses a path with fewer than two separators, or with the first two side by side, as there
    // would be nothing to request.
    if (second == std::string::npos || second == first + 1)
        return failed;
    const std::string name = lastComponent(path);
    if (!isBaseName(name))
        return failed;
    const std::vector<char> bytes = dtpExportProcess::downloadFile(path.substr(first + 1, second - first - 1));
    // A failed download or write is answered as a failure: a path answered then would name an empty or stale file.
    if (bytes.empty())
        return failed;
    const std::string local = folder(dtpDataFolders::kPackage) + name;
    logMessageInCategory(DTP_POS, kLogDebug, kXMLGlobalActionsCategory, "file downloaded(%ls)", fromUTF8(local).c_str());
    if (!replaceFile(local, std::string(bytes.begin(), bytes.end())))
        return failed;
    // Success is answered with the local path, not with OK, so a script has to tell it from the
    // failure text.
    return fromUTF8(local);
}

std::wstring xmlAction_clearPackageDirectory(const std::wstring&)
{
    // This is the folder xmlAction_downloadFile writes to, so paths it answered earlier must not
    // be used after this call.
    dtpActionPlatform::instance().deleteFilesInDirectory(dtpDataFolders::getFolder(dtpDataFolders::kPackage));
    return L"OK";
}

std::wstring xmlAction_uploadFolio(const std::wstring&)
{
    // Replaced by the server's reference when the transfer succeeds; the reply of this action is
    // never OK.
    std::wstring reply = L"Failed to upload folio";
    const std::string path = folder(dtpDataFolders::kFolio) + "article.folio";
    // The folio stays until the server has it.
    if (transmitFile(path, reply))
        std::remove(path.c_str());
    logMessageInCategory(DTP_POS, kLogDebug, kXMLGlobalActionsCategory, "Result of restAPI call: >%ls<\n", reply.c_str());
    return reply;
}

// Takes the options as base64 in an attribute, checks that they decode to a single XML element,
// writes them and announces the change. All checks come before the write, so a refused text leaves
// the present options as they are.
std::wstring xmlAction_setLogConfig(const std::wstring& request)
{
    logMessageInCategory(DTP_POS, kLogDebug, kXMLGlobalActionsCategory, "setLogConfig");
    const std::wstring settings = startTag(request).getAttributeRef(L"logFileSettings");
    std::string encoded;
    for (const wchar_t c : settings)
        encoded += static_cast<char>(c & 0xff);
    // Faults are answered, not OK: a bad text is not written over the log's options, and a failed write is told.
    if (!isBase64(encoded))
        return L"Error: logFileSettings is no base64 text";
    const std::vector<unsigned char> decoded = base64Decode(encoded);
    const std::string text(decoded.begin(), decoded.end());
    if (!isOneElement(text))
        return L"Error: logFileSettings holds no single XML element";
    // Each closing bracket is followed by a line break. xmlAction_getLogConfig takes line breaks
    // out again, so a text that had none of its own is read back as it was set.
    std::string lines;
    for (const char c : text) {
        lines += c;
        if (c == '>')
            lines += '\n';
    }
    if (!replaceFile(toUTF8(dtpDataFolders::getFilePath(dtpDataFolders::kProcessFolder, kOptionsFile)), lines))
        return L"Error: the log configuration could not be written";
    // Announced only after the write succeeded, so whoever reacts to it finds the new options in
    // place.
    dtpProcessFolderChange::instance().notify();
    return L"OK";
}

std::wstring xmlAction_getLogConfig(const std::wstring&)
{
    logMessageInCategory(DTP_POS, kLogDebug, kXMLGlobalActionsCategory, "getLogConfig");
    const std::string path = toUTF8(dtpDataFolders::getFilePath(dtpDataFolders::kProcessFolder, kOptionsFile));
    std::vector<char> bytes;
    // A positive result is the system's error number and is answered as such, for example when no
    // options file exists yet.
    if (const int error = readWholeFile(path, bytes, "xmlAction_getLogConfig"); error > 0)
        return errorNumber(error);
    // Read to the end: an empty line ends no options file, and cut there the answer would not parse.
    std::string joined;
    for (const char c : bytes)
        if (c != '\n')
            joined += c;
    // The base64 form matches what xmlAction_setLogConfig expects, so a script can change the
    // answer and send it back.
    return fromUTF8(base64Encode(joined));
}

std::wstring xmlAction_uploadLogFile(const std::wstring& request)
{
    // A missing logs folder is answered with an empty text, while a name that is not listed gets
    // an error number.
    if (!logsFolderExists())
        return std::wstring();
    const std::wstring name = startTag(request).getAttributeRef(L"logFileName");
    logMessageInCategory(DTP_POS, kLogDebug, kXMLGlobalActionsCategory, "uploadLogFile(%ls)", name.c_str());
    const std::vector<std::string> names = logFileNames();
    // Only what the listing offers: no other file of the process.
    if (std::find(names.begin(), names.end(), toUTF8(name)) == names.end())
        return errorNumber(ENOENT);
    std::vector<char> bytes;
    if (const int error = readWholeFile(folder(dtpDataFolders::kLogs) + toUTF8(name), bytes, "xmlAction_uploadLogFile");
        error > 0)
        return errorNumber(error);
    // The bytes are encoded as they are, line breaks included, so the content survives the reply
    // whatever its character encoding.
    return fromUTF8(base64Encode(bytes.data(), bytes.size()));
}

std::wstring xmlAction_getLogFileNames(const std::wstring&)
{
    if (!logsFolderExists())
        return std::wstring();
    dtpXMLElement files(L"LogFiles");
    for (const std::string& name : logFileNames()) {
        dtpXMLElement file(L"FileName");
        file.setAttribute(L"name", fromUTF8(name));
        files.addChild(file);
    }
    // No files and no folder give the same empty answer, so a script never receives a list element
    // without entries.
    return files.fChildren.empty() ? std::wstring() : files.toString(dtpXMLElement::kWholeTree);
}

// Two reserved texts switch the collection on and off and are answered with an empty text. Any
// other text asks for the lines collected so far and comes back in front of them, so the script
// can match the answer to its request.
std::wstring xmlAction_logMonitoring(const std::wstring& request)
{
    const std::wstring requested = startTag(request).getAttributeRef(L"request");
    dtpLog& log = dtpLog::getInstance();
    if (requested == L"*start*") {
        log.startErrorCollection();
        return std::wstring();
    }
    if (requested == L"*stop*") {
        log.stopErrorCollection(true);
        return std::wstring();
    }
    // Indexed by the level of a line, so the order must follow the level values: the range from
    // kLogError to kLogNotice has to be 0 to 2.
    dtpXMLElement groups[] = {dtpXMLElement(L"FailedLogs"), dtpXMLElement(L"WarningLogs"), dtpXMLElement(L"InfoLogs")};
    for (const dtpLog::CollectedLine& line : log.getCollectedLines()) {
        // Keeps the index within the three groups; lines of other levels are left out of the
        // answer.
        if (line.fLevel < kLogError || line.fLevel > kLogNotice)
            continue;
        dtpXMLElement entry(L"Log");
        entry.setAttribute(dtpLog::levelName(line.fLevel), line.fMessage);
        groups[line.fLevel].addChild(entry);
    }
    dtpXMLElement logs(L"ScriptLogs");
    for (const dtpXMLElement& group : groups)
        if (!group.fChildren.empty())
            logs.addChild(group);
    // The separator is there even without any lines: the request job7 is then answered with job7
    // and a semicolon.
    std::wstring reply = requested + L";";
    if (!logs.fChildren.empty())
        reply += logs.toString(dtpXMLElement::kWholeTree);
    // Fetching the lines also ends the collection, so another start request is needed before the
    // next round. It comes after the lines have been turned into text.
    log.stopErrorCollection(true);
    logMessageInCategory(__FILE__, __LINE__, "xmlAction_logMonitoring", kLogDebug, "dtpLogMonitoring", "result(%s)",
                         toUTF8(reply).c_str());
    return reply;
}

// Answers with the request's own element, to which the statistics and the single records are added
// as children. The optional record limit is applied first and stays as it is when the attribute is
// missing.
std::wstring xmlAction_performance(const std::wstring& request)
{
    dtpXMLElement element = startTag(request);
    if (element.hasAttribute(L"recordLimit")) {
        uint64_t limit = 0;
        element.getULongAttribute(L"recordLimit", limit);
        dtpPerformance::setRecordLimit(limit);
    }
    const std::wstring& unit = element.getAttributeRef(L"timeUnit");
    // The divisors show that times are held in microseconds. Any other unit, or none, leaves them
    // in that form.
    const uint64_t divisor = unit == L"ms" ? 1000 : unit == L"s" ? 1000000 : 1;
    // The count must not be 0. Without a unit the division is between integers and drops the
    // remainder, so a sum of 10 over 4 calls gives 2. With ms, a sum of 4500 over 3 calls gives
    // 1500 and then 1.5.
    const auto setTime = [divisor](dtpXMLElement& target, const wchar_t* name, uint64_t value, uint64_t count) {
        if (divisor == 1)
            target.setULongAttribute(name, value / count);
        else
            target.setDoubleAttribute(name, static_cast<double>(value) / static_cast<double>(count) / divisor);
    };
    dtpXMLElement statistics(L"statistics");
    for (const auto& [category, names] : dtpPerformance::getStatistics()) {
        dtpXMLElement categoryElement(L"category");
        categoryElement.setAttribute(L"name", dtpPerformance::getCategoryName(category));
        for (const auto& [name, statistic] : names) {
            dtpXMLElement sub(L"subCategory");
            sub.setAttribute(L"name", name);
            sub.setULongAttribute(L"count", statistic.fCount);
            setTime(sub, L"min", statistic.fMin, 1);
            setTime(sub, L"max", statistic.fMax, 1);
            // Guards the division in setTime; an entry without calls simply has no average
            // attribute.
            if (statistic.fCount > 0)
                setTime(sub, L"avg", statistic.fSum, statistic.fCount);
            categoryElement.addChild(sub);
        }
        statistics.addChild(categoryElement);
    }
    element.setName(element.fName, true);
    element.addChild(statistics);
    // Given the same divisor, so the records and the statistics above use one unit.
    element.addChild(writePerformanceRecords(divisor));
    return element.toString(dtpXMLElement::kWholeTree);
}
