// The log options file: locating, reading, writing and the defaults.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpLogWriter.h"
#include "logic/core/dtpPlatformServices.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/core/dtpDataFolders.h"
#include "logic/core/dtpLogSinks.h"

namespace {

constexpr const char kOptionsFileName[] = "inTOVALogOptions.xml";
constexpr const char kDefaultLogFileName[] = "inTOVA.0.log";
// Counted in seconds, as it is added to a std::time_t. Unless forced, readOptions looks at the
// file at most once per interval.
constexpr std::time_t kOptionsCheckInterval = 10;

constexpr uint64_t kKilo = 1024;
constexpr uint64_t kMega = 1024 * 1024;
constexpr uint64_t kGiga = 1024 * 1024 * 1024;

std::string folderUTF8(int32_t kind)
{
    return dtpTOVAStringUtils::toUTF8(dtpDataFolders::getFolder(kind));
}

std::wstring wide(const std::string& text)
{
    return dtpTOVAStringUtils::fromUTF8(text);
}

std::string attribute(const dtpXMLElement& element, const wchar_t* name)
{
    return dtpTOVAStringUtils::toUTF8(element.getAttributeRef(name));
}

// Levels as the options file names them; the untagged notice level and
// numbers outside the table are left out.
std::wstring optionsLevelName(int32_t level)
{
    return level >= kLogError && level <= kLogMsgPlayback && level != kLogNotice ? dtpLog::levelName(level)
                                                                                  : std::wstring();
}

}  // namespace

// Writes a whole file through a temporary file renamed over it, so that a
// reader never sees half a file and a failed write loses nothing.
bool replaceFile(const std::string& path, const std::string& contents)
{
    // The temporary file lies in the folder of the target and so on the same file system, which
    // rename needs to swap the file in one step.
    std::string temporary = path + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    struct stat old;
    // mkstemp creates the file for its owner alone. An existing file passes its mode on to the new
    // one; without one, the mode becomes 0644.
    fchmod(fd, stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
    bool written = writeAllBytes(fd, contents.data(), contents.size());
    // A failed write may show only at close, so that result counts as well. On failure the
    // temporary file goes and the old file stays as it was.
    bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// Loops because write may take fewer bytes than asked for, or be interrupted by a signal before it
// took one. A result of 0 counts as a failure, since the loop might otherwise never end. With
// length 0 nothing is written and the result is true.
bool writeAllBytes(int fd, const void* data, size_t length)
{
    const char* bytes = static_cast<const char*>(data);
    while (length > 0) {
        ssize_t n = ::write(fd, bytes, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// Adds the bytes behind whatever contents already holds. If the file can't be opened, contents
// stays as it was and the result is false.
bool appendFileContents(const std::string& path, std::string& contents)
{
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in)
        return false;
    char buffer[1024];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        contents.append(buffer, n);
    std::fclose(in);
    return true;
}

// Instance -1 adds nothing to the name, giving inTOVALogOptions.xml; instance 2 gives
// inTOVALogOptions.2.xml.
std::string homeOptionsFilePath()
{
    dtpPlatformServices& platform = dtpPlatformServices::current();
    std::string path = platform.homeVariable() + "/inTOVALogOptions";
    int32_t instance = platform.commandLineInstance();
    if (instance != -1)
        path.append(1, '.').append(std::to_string(instance));
    return path + ".xml";
}

// Reads a whole number with an optional K, M or G, in either case, as powers of 1024. For "10 mb"
// the space is skipped, the m turns 10 into 10485760 and the b is ignored. Text without digits
// gives 0, the value for which logFileToXML writes no maxsize.
uint64_t parseLogFileSize(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    uint64_t value = 0;
    bool digits = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + static_cast<uint64_t>(text[i++] - '0');
        digits = true;
    }
    if (!digits)
        return 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i < text.size()) {
        char unit = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
        if (unit == 'K')
            value *= kKilo;
        else if (unit == 'M')
            value *= kMega;
        else if (unit == 'G')
            value *= kGiga;
    }
    return negative ? 0 - value : value;
}

// Picks the largest unit that divides the size without a remainder, so parseLogFileSize returns
// the same number: 10485760 becomes 10M, while 1536 stays 1536. The comparisons are strict, so
// exactly one unit is written in the next smaller one: 1073741824 becomes 1024M and 1024 stays
// 1024.
std::string formatLogFileSize(uint64_t size)
{
    if (size > kGiga && size % kGiga == 0)
        return std::to_string(size / kGiga) + "G";
    if (size > kMega && size % kMega == 0)
        return std::to_string(size / kMega) + "M";
    if (size > kKilo && size % kKilo == 0)
        return std::to_string(size / kKilo) + "K";
    return std::to_string(size);
}

std::string logFileToXML(const dtpLog::LogFile& file)
{
    dtpXMLElement element(L"dtpLogFile");
    element.setAttribute(L"targetName", wide(file.fName));
    element.setAttribute(L"file", wide(file.fFile));
    if (file.fMaxSize != 0)
        element.setAttribute(L"maxsize", wide(formatLogFileSize(file.fMaxSize)));
    element.setIntAttribute(L"history", file.fHistory);
    element.setBoolAttribute(L"skipHeader", file.fSkipHeader);
    element.setBoolAttribute(L"cycle", file.fCycle);
    return dtpTOVAStringUtils::toUTF8(element.toString(dtpXMLElement::kEmptyElement));
}

std::string dtpLog::ruleToXML(const Rule& rule)
{
    dtpXMLElement element(L"dtpLogRule");
    element.setAttribute(L"category", wide(rule.fCategory));
    element.setAttribute(L"level", optionsLevelName(rule.fLevel));
    element.setAttribute(L"target", wide(rule.fTarget));
    return dtpTOVAStringUtils::toUTF8(element.toString(dtpXMLElement::kEmptyElement));
}

// Reads the whole source before opening the destination. The result is true only if reading,
// writing and closing all succeeded.
bool copyFileContents(const std::string& source, const std::string& destination)
{
    std::string contents;
    bool read = appendFileContents(source, contents);
    std::FILE* out = std::fopen(destination.c_str(), "wb");
    if (!out)
        return false;
    bool written = std::fwrite(contents.data(), 1, contents.size(), out) == contents.size();
    return std::fclose(out) == 0 && written && read;
}

// The first call settles fOptionsPath; later ones just check whether the file has changed. Forcing
// skips the interval and the comparison of file times, but not the guard against re-entry or the
// test for shutdown.
void dtpLog::readOptions(bool force)
{
    // Locating the file asks for the process folder, which may itself report.
    if (fReadingOptions)
        return;
    fReadingOptions = true;
    // Clears the flag on whichever return ends the call. Left set, it would make each later call
    // return at once.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{fReadingOptions};

    // The process folder comes first. Failing that, a file in the home folder is copied over
    // together with its log, and if neither exists the defaults are written to the process folder.
    if (fOptionsPath.empty()) {
        std::string path = dtpTOVAStringUtils::toUTF8(dtpDataFolders::getFilePath(dtpDataFolders::kProcessFolder,
                                                                           wide(kOptionsFileName)));
        std::string home = homeOptionsFilePath();
        struct stat status;
        if (stat(path.c_str(), &status) == 0) {
            fOptionsPath = path;
        } else if (stat(home.c_str(), &status) == 0) {
            copyFileContents(home, path);
            std::string homeFolder = home.substr(0, home.rfind('/') + 1);
            copyFileContents(homeFolder + kDefaultLogFileName, folderUTF8(dtpDataFolders::kLogs) + kDefaultLogFileName);
            adoptOptionsFile(path);
        } else {
            // The path must be set before the defaults are created, because writeOptions does
            // nothing while it is empty.
            fOptionsPath = path;
            createDefaultOptions();
        }
        dtpDataFolders::getFolder(dtpDataFolders::kComms);
        if (isServerSession())
            dtpDataFolders::getFolder(dtpDataFolders::kPackage);
    }

    std::time_t now = dtpPlatformServices::current().now();
    if (fNextOptionsCheck > now && !force)
        return;
    // Moved on before the file is looked at, so a missing file too is asked for only once per
    // interval.
    fNextOptionsCheck = now + kOptionsCheckInterval;
    if (fShuttingDown)
        return;
    struct stat status;
    if (stat(fOptionsPath.c_str(), &status) != 0)
        return;
    if (!force && status.st_mtime <= fOptionsTime)
        return;
    readOptionsFile();
    // This time was taken before the file was read. A change made during the reading that gives
    // the file a later time is therefore picked up by a following check.
    fOptionsTime = status.st_mtime;
}

void dtpLog::readOptionsFile()
{
    std::string contents;
    if (!appendFileContents(fOptionsPath, contents))
        return;
    // The parser gets the text as one line: line breaks are dropped, tabs and spaces stay.
    std::string joined;
    joined.reserve(contents.size());
    for (char c : contents)
        if (c != '\n' && c != '\r')
            joined.push_back(c);
    dtpXMLElement root;
    root.parse(dtpTOVAStringUtils::fromUTF8(joined));
    applyOptionsElement(root);
    // Cache entries point into the log file list, which may have grown.
    forgetRuleCache();
}

// Handles the element first and then its children, in document order. That order matters:
// dtpLogOptions empties the rules and log files, and its children fill them again. Dynamic entries
// are not emptied but overwritten by name. An element with another name adds nothing itself, yet
// its children are still visited.
void dtpLog::applyOptionsElement(const dtpXMLElement& element)
{
    const std::wstring& name = element.fName;
    if (name == L"dtpLogOptions") {
        forgetRuleCache();
        fRules.clear();
        fLogFiles.clear();
    } else if (name == L"dtpLogFile") {
        LogFile file;
        file.fName = attribute(element, L"targetName");
        // The name attribute is the fallback when targetName gives an empty text.
        if (file.fName.empty())
            file.fName = attribute(element, L"name");
        file.fFile = attribute(element, L"file");
        file.fMaxSize = parseLogFileSize(attribute(element, L"maxsize"));
        element.getIntAttribute(L"history", file.fHistory);
        int32_t flag = 0;
        element.getIntAttribute(L"skipHeader", flag);
        file.fSkipHeader = flag == 1;
        // Cleared again so that the skipHeader value can't carry over into cycle. For both, only 1
        // counts as set.
        flag = 0;
        element.getIntAttribute(L"cycle", flag);
        file.fCycle = flag == 1;
        // Emptied before the list changes, since adding an element can move the entries the cache
        // points to.
        forgetRuleCache();
        fLogFiles.push_back(file);
    } else if (name == L"dtpLogRule") {
        fRules.push_back(Rule{attribute(element, L"category"), levelFromName(attribute(element, L"level")),
                              attribute(element, L"target")});
    } else if (name == L"dtpDynamicConfig") {
        fDynamicConfig[attribute(element, L"name")] = attribute(element, L"value");
    }
    for (const dtpXMLElement& child : element.fChildren)
        applyOptionsElement(child);
}

// Rebuilds the file from memory alone, so whatever applyOptionsElement did not take over from the
// old file is lost with the next write.
void dtpLog::writeOptions()
{
    if (fOptionsPath.empty())
        return;
    std::string text = "<dtpLogOptions>\n";
    for (const LogFile& file : fLogFiles)
        text.append(1, '\t').append(logFileToXML(file)).append(1, '\n');
    for (const Rule& rule : fRules)
        text.append(1, '\t').append(ruleToXML(rule)).append(1, '\n');
    // Written by hand: an element drops an empty attribute, but an entry
    // holds its value, the empty one too.
    for (const auto& [name, value] : fDynamicConfig)
        text += "\t<dtpDynamicConfig name=\"" + dtpTOVAStringUtils::toUTF8(dtpXMLElement::escape(wide(name))) +
                "\" value=\"" + dtpTOVAStringUtils::toUTF8(dtpXMLElement::escape(wide(value))) + "\" />\n";
    text += "</dtpLogOptions>\n";
    replaceFile(fOptionsPath, text);
}

// One log file target of 10 MB with a history of 20 and no rules, written out at once.
void dtpLog::createDefaultOptions()
{
    LogFile file;
    file.fName = "dtpLog";
    file.fFile = folderUTF8(dtpDataFolders::kLogs) + kDefaultLogFileName;
    file.fMaxSize = 10 * kMega;
    file.fHistory = 20;
    file.fCycle = true;
    forgetRuleCache();
    fLogFiles.assign(1, file);
    fRules.clear();
    // With time 0 a file just written counts as newer, so the next check that gets that far reads
    // it in.
    fOptionsTime = 0;
    writeOptions();
}

// Loads a file copied from the home folder and makes it fit this process. Each log file entry
// whose path contains the default log name is pointed to the local logs folder; other paths stay.
void dtpLog::adoptOptionsFile(const std::string& path)
{
    fOptionsPath = path;
    readOptionsFile();
    std::string local = folderUTF8(dtpDataFolders::kLogs) + kDefaultLogFileName;
    for (LogFile& file : fLogFiles)
        if (file.fFile.find(kDefaultLogFileName) != std::string::npos)
            file.fFile = local;
    // Has to follow the loop: the file on disk still names the old paths, and the next reading
    // would bring them back.
    writeOptions();
}

// An unknown name and an entry with an empty value give the same empty result.
std::string dtpLog::getDynamicConfigValue(const std::string& name) const
{
    auto found = fDynamicConfig.find(name);
    return found == fDynamicConfig.end() ? std::string() : found->second;
}

void dtpLog::removeDynamicConfigValue(const std::string& name)
{
    {
        std::lock_guard<std::recursive_mutex> lock(dtpLogMutex());
        fDynamicConfig.erase(name);
    }
    // Without this the entry would still be in the file and return with the next reading.
    writeOptions();
}

void dtpLog::applyStartSettings()
{
    // Only presence counts here: a non-empty value switches the setting on, whatever its text.
    auto relink = fDynamicConfig.find("relinkAssetsWhenOpeningDocument");
    if (relink == fDynamicConfig.end() || relink->second.empty())
        return;
    if (dtpAppSettingsLink* settings = dtpAppSettingsLink::installed())
        settings->setRelinkAssetsOnOpen();
}

// Gives one Log element per collected line, each on its own row after a tab, with the level name
// as attribute name and the message as its value. There is no enclosing root element.
std::wstring dtpLog::getCollectedMessagesXML(bool clear)
{
    // Held over both the reading and the clearing, so that a line added under the same mutex can't
    // fall between them and be dropped unread.
    std::lock_guard<std::recursive_mutex> lock(dtpLogMutex());
    std::wstring text;
    for (const CollectedLine& line : fCollected) {
        dtpXMLElement entry(L"Log");
        entry.setAttribute(levelName(line.fLevel), line.fMessage);
        text += L'\t';
        entry.write(text, dtpXMLElement::kEmptyElement);
        text += L'\n';
    }
    if (clear)
        fCollected.clear();
    return text;
}
