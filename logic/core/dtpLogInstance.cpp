// The log: rule lookup, line writing with rotation, error collection and the
// queue of lines reported before the start.
#include "logic/core/dtpLogInstance.h"

#include <mutex>

#include "logic/core/dtpLogWriter.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/data/dtpDataFolders.h"

namespace {

// Guards re-entry from the same thread (a report issued while the log
// writes), not parallel use.
std::recursive_mutex gLogMutex;
using Lock = std::lock_guard<std::recursive_mutex>;

}  // namespace

dtpLog& dtpLog::getInstance()
{
    Lock lock(gLogMutex);
    static dtpLog* instance = new dtpLog();
    return *instance;
}

dtpLog::dtpLog()
{
    observe(&dtpProcessFolderChange::instance());
}

dtpLog::~dtpLog() = default;

void dtpLog::start()
{
    Lock lock(gLogMutex);
    if (fStarted)
        return;
    readOptions(true);
    fStarted = true;
    for (const LogFile& file : fLogFiles)
        if (file.fCycle)
            shiftLogFileHistory(file, true);
    std::vector<EarlyLine> early;
    early.swap(fEarlyLines);
    for (const EarlyLine& line : early) {
        if (line.fWide)
            logMessage(line.fLevel, line.fCategory, line.fContext, line.fWideMessage, false);
        else
            logMessageUTF8(line.fLevel, line.fCategory, line.fContext, line.fMessage, false);
    }
    applyStartSettings();
}

bool dtpLog::isStarted()
{
    Lock lock(gLogMutex);
    return fStarted;
}

void dtpLog::update(Subject* subject)
{
    if (subject != &dtpProcessFolderChange::instance())
        return;
    Lock lock(gLogMutex);
    fStarted = false;
    fOptionsPath.clear();
    fLogFiles.clear();
    fRules.clear();
    fRuleCache.clear();
    fOptionsTime = 0;
    start();
}

bool dtpLog::isLevelEnabled(int32_t level, std::string_view category)
{
    Lock lock(gLogMutex);
    if (!fStarted)
        return true;
    return findLogFile(level, category) != nullptr;
}

const dtpLog::LogFile* dtpLog::findLogFile(int32_t level, std::string_view category)
{
    Lock lock(gLogMutex);
    readOptions(false);
    auto cached = fRuleCache.find(category);
    if (cached == fRuleCache.end()) {
        CacheEntry entry;
        const Rule* found = nullptr;
        for (const Rule& rule : fRules)
            if (rule.fCategory == category) {
                found = &rule;
                break;
            }
        std::string target;
        if (found) {
            entry.fLevel = found->fLevel;
            target = found->fTarget;
        }
        if ((!found || found->fTarget.empty()) && !fLogFiles.empty()) {
            fRules.push_back(Rule{std::string(category), kLogWarning, fLogFiles.front().fName});
            entry.fLevel = kLogWarning;
            target = fLogFiles.front().fName;
            writeOptions();
        }
        for (const LogFile& file : fLogFiles)
            if (file.fName == target) {
                entry.fLogFile = &file;
                break;
            }
        cached = fRuleCache.emplace(std::string(category), entry).first;
    }
    return level <= cached->second.fLevel ? cached->second.fLogFile : nullptr;
}

void dtpLog::logMessage(int32_t level, const std::string& category, const std::string& context,
                        const std::wstring& message, bool collect)
{
    Lock lock(gLogMutex);
    if (!fStarted) {
        fEarlyLines.push_back(EarlyLine{true, level, category, context, std::string(), message});
        return;
    }
    if (const LogFile* file = findLogFile(level, category))
        writeLogFileLine(*file, level, category, context, message);
    noteLine(level, message, collect);
}

void dtpLog::logMessageUTF8(int32_t level, const std::string& category, const std::string& context,
                            const std::string& message, bool collect)
{
    Lock lock(gLogMutex);
    if (!fStarted) {
        fEarlyLines.push_back(EarlyLine{false, level, category, context, message, std::wstring()});
        return;
    }
    if (const LogFile* file = findLogFile(level, category))
        writeLogFileLineUTF8(*file, level, category, context, message);
    if (level == kLogError || (fCollecting && collect && level >= kLogError && level <= kLogNotice))
        noteLine(level, dtpTOVAStringUtils::fromUTF8(message), collect);  // converted only when kept
}

void dtpLog::noteLine(int32_t level, const std::wstring& message, bool collect)
{
    if (fCollecting && collect && level >= kLogError && level <= kLogNotice)
        fCollected.push_back(CollectedLine{level, message});
    if (level == kLogError)
        fLastError = message;
}

void dtpLog::startErrorCollection()
{
    Lock lock(gLogMutex);
    fCollecting = true;
    fCollected.clear();
}

void dtpLog::stopErrorCollection(bool discard)
{
    Lock lock(gLogMutex);
    fCollecting = false;
    if (discard)
        fCollected.clear();
}

std::vector<dtpLog::CollectedLine> dtpLog::getCollectedLines()
{
    Lock lock(gLogMutex);
    return fCollected;
}

std::wstring dtpLog::getLastError()
{
    Lock lock(gLogMutex);
    return fLastError;
}

void dtpLog::setShuttingDown()
{
    Lock lock(gLogMutex);
    fShuttingDown = true;
}

std::wstring dtpLog::levelName(int32_t level)
{
    switch (level) {
    case 0:
        return L"error";
    case 2:
    case 3:
        return L"info";
    case 4:
        return L"debug";
    case 5:
        return L"finest";
    case 6:
        return L"msgrecord";
    case 7:
        return L"msgplayback";
    default:
        return L"warning";
    }
}

int32_t dtpLog::levelFromName(const std::string& name)
{
    if (name == "finest")
        return kLogFinest;
    if (name == "debug")
        return kLogDebug;
    if (name == "info")
        return kLogInfo;
    if (name == "warn" || name == "warning")
        return kLogWarning;
    if (name == "msgrecord")
        return kLogMsgRecord;
    if (name == "msgplayback")
        return kLogMsgPlayback;
    return kLogError;
}

std::vector<dtpLog::Rule> dtpLog::getRules()
{
    Lock lock(gLogMutex);
    return fRules;
}

std::vector<dtpLog::LogFile> dtpLog::getLogFiles()
{
    Lock lock(gLogMutex);
    return fLogFiles;
}

std::recursive_mutex& dtpLogMutex()
{
    return gLogMutex;
}
