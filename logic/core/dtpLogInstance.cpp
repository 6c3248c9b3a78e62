// The log: rule lookup, line writing with rotation, error collection and the
// queue of lines reported before the start.
#include "logic/core/dtpLogInstance.h"

#include <cstring>
#include <mutex>

#include "logic/core/dtpLogLevelCache.h"
#include "logic/core/dtpLogWriter.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpDataFolders.h"

namespace {

// Guards re-entry from the same thread (a report issued while the log
// writes), not parallel use.
std::recursive_mutex gLogMutex;
using Lock = std::lock_guard<std::recursive_mutex>;

}  // namespace

// The object is allocated once and not deleted, so the reference stays valid until the process
// ends.
dtpLog& dtpLog::getInstance()
{
    // Locked only while it is made: every report passes here.
    static dtpLog* instance = [] {
        Lock lock(gLogMutex);
        return new dtpLog();
    }();
    return *instance;
}

dtpLog::dtpLog()
{
    // From here on a change of the process folder reaches update(), which starts the log again.
    observe(&dtpProcessFolderChange::instance());
}

dtpLog::~dtpLog() = default;

void dtpLog::start()
{
    Lock lock(gLogMutex);
    if (fStarted)
        return;
    readOptions(true);
    // Set before the queue is written: while it is false, logMessage and logMessageUTF8 would put
    // each line back into the queue.
    fStarted = true;
    dtpLogLevelCache::forget();
    // Done before the queued lines are written, so that the shift does not carry them off into the
    // history.
    for (const LogFile& file : fLogFiles)
        if (file.fCycle)
            shiftLogFileHistory(file, true);
    // The swap leaves the member empty, so a restart through update() does not write the same
    // lines twice.
    std::vector<EarlyLine> early;
    early.swap(fEarlyLines);
    for (const EarlyLine& line : early) {
        // The rules are applied to these lines here for the first time, since before the start
        // every level counts as enabled. They are not collected, but an error among them still
        // becomes the last error.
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

// Drops everything read from the old folder and starts again. start() takes the lock a second
// time, which works because the mutex is recursive. The rule cache must go along with the files,
// as its entries point into fLogFiles.
void dtpLog::update(Subject* subject)
{
    if (subject != &dtpProcessFolderChange::instance())
        return;
    Lock lock(gLogMutex);
    fStarted = false;
    fOptionsPath.clear();
    fLogFiles.clear();
    fRules.clear();
    forgetRuleCache();
    fOptionsTime = 0;
    start();
}

bool dtpLog::isLevelEnabled(int32_t level, std::string_view category)
{
    // Asked for every record and lookup on some paths: the level cache answers
    // without the lock, as it does for the report functions.
    uint64_t key = dtpLogLevelCache::categoryKey(category);
    int known = dtpLogLevelCache::answer(key, level);
    if (known >= 0)
        return known > 0;
    return isLevelEnabled(level, category, key);
}

bool dtpLog::isLevelEnabled(int32_t level, std::string_view category, uint64_t cacheKey)
{
    Lock lock(gLogMutex);
    // Before the start there are no rules to ask, so the line is let through to the queue and
    // start() sorts it out. This answer is not kept in the level cache.
    if (!fStarted)
        return true;
    const CacheEntry& entry = ruleFor(category);
    dtpLogLevelCache::remember(cacheKey, entry.fLevel, entry.fLogFile != nullptr, fNextOptionsCheck);
    // Lower is more severe: a rule at kLogWarning (1) lets levels 0 and 1 through and stops
    // kLogInfo (3). A rule without a log file lets nothing through.
    return level <= entry.fLevel && entry.fLogFile;
}

// The pointer leads into fLogFiles and outlives the lock taken here. Callers should hold the log's
// mutex while they use it, as the two message methods do.
const dtpLog::LogFile* dtpLog::findLogFile(int32_t level, std::string_view category)
{
    Lock lock(gLogMutex);
    const CacheEntry& entry = ruleFor(category);
    return level <= entry.fLevel ? entry.fLogFile : nullptr;
}

// Call with the lock held. The reference stays good until the rule cache is cleared, since adding
// entries to a map does not move the others.
const dtpLog::CacheEntry& dtpLog::ruleFor(std::string_view category)
{
    // Comes before the cache search, so that changed options take effect for this very question.
    readOptions(false);
    auto cached = fRuleCache.find(category);
    if (cached != fRuleCache.end())
        return cached->second;
    CacheEntry entry;
    const Rule* found = nullptr;
    // Categories must match exactly and the first match wins: a rule for "logic/core" does not
    // cover "logic/core/a.cpp".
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
    // A category without a rule gets one at warning level, aimed at the first log file, and the
    // options are written again. Adding the rule may move the vector, so found must not be used
    // after it.
    if ((!found || found->fTarget.empty()) && !fLogFiles.empty()) {
        fRules.push_back(Rule{std::string(category), kLogWarning, fLogFiles.front().fName});
        entry.fLevel = kLogWarning;
        target = fLogFiles.front().fName;
        writeOptions();
    }
    // A target that names no known file leaves the pointer null, and nothing is written for the
    // category. Changing fLogFiles later requires forgetRuleCache(), or these pointers would
    // dangle.
    for (const LogFile& file : fLogFiles)
        if (file.fName == target) {
            entry.fLogFile = &file;
            break;
        }
    return fRuleCache.emplace(std::string(category), entry).first->second;
}

void dtpLog::forgetRuleCache()
{
    fRuleCache.clear();
    dtpLogLevelCache::forget();
}

void dtpLog::logMessage(int32_t level, const std::string& category, const std::string& context,
                        const std::wstring& message, bool collect)
{
    Lock lock(gLogMutex);
    if (!fStarted) {
        fEarlyLines.push_back(EarlyLine{true, level, category, context, std::string(), message});
        return;
    }
    // The level is checked here again, so a caller need not ask first. A line that no file takes
    // is still offered to the collection and the last error.
    if (const LogFile* file = findLogFile(level, category))
        writeLogFileLine(*file, level, category, context, message);
    noteLine(level, message, collect);
}

void dtpLog::logMessageUTF8(int32_t level, std::string_view category, std::string_view context,
                            std::string_view message, bool collect)
{
    Lock lock(gLogMutex);
    if (!fStarted) {
        // The views may point into the caller's stack buffers, so the queue takes copies. The
        // collect flag is not kept.
        fEarlyLines.push_back(EarlyLine{false, level, std::string(category), std::string(context),
                                        std::string(message), std::wstring()});
        return;
    }
    if (const LogFile* file = findLogFile(level, category))
        writeLogFileLineUTF8(*file, level, category, context, message);
    // Repeats the conditions of noteLine to spare the conversion for lines it would drop. If
    // noteLine starts to keep more levels, this test must follow.
    if (level == kLogError || (fCollecting && collect && level >= kLogError && level <= kLogNotice))
        noteLine(level, dtpTOVAStringUtils::fromUTF8(std::string(message)), collect);  // converted only when kept
}

void dtpLog::noteLine(int32_t level, const std::wstring& message, bool collect)
{
    if (fCollecting && collect && level >= kLogError && level <= kLogNotice) {
        // Collection stays on after a login until someone stops it: keep only
        // the newest lines, so a long server session does not grow without end.
        if (fCollected.size() >= kMaxCollectedLines)
            fCollected.erase(fCollected.begin(), fCollected.begin() + (fCollected.size() - kMaxCollectedLines + 1));
        // With 10000 lines held, 10000 - 10000 + 1 = 1 old line has been removed by now, and this
        // one brings the count back to 10000.
        fCollected.push_back(CollectedLine{level, message});
    }
    // Independent of collecting, so the last error is kept up to date even when nobody collects.
    if (level == kLogError)
        fLastError = message;
}

// Starting again while collection is on throws away what was gathered so far.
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

bool dtpLog::isCollectingErrors()
{
    Lock lock(gLogMutex);
    return fCollecting;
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

// Notice and info share one name, so a notice written as "info" reads back through levelFromName
// as kLogInfo. Numbers outside the known range are named "warning".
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

// The comparison is exact, so "Info" is not recognised. Any unknown name, the empty one included,
// gives kLogError.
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

// Lets other code take the same lock as the log; being recursive, it can be held while calling the
// log's own methods.
std::recursive_mutex& dtpLogMutex()
{
    return gLogMutex;
}

namespace dtpLogLevelCache {

State gState;

uint64_t categoryKey(std::string_view category)
{
    // Eight bytes a step: every report in a category asks for its key, and
    // categories are often long ("dtpAutopage:...").
    const size_t size = category.size();
    const char* text = category.data();
    uint64_t hash = 0xcbf29ce484222325ull ^ size;
    auto mix = [&hash](uint64_t word) {
        hash = (hash ^ word) * 0x100000001b3ull;
        hash ^= hash >> 29;
    };
    auto load = [text](size_t at) {
        uint64_t word;
        std::memcpy(&word, text + at, 8);
        return word;
    };
    if (size >= 8) {
        size_t at = 0;
        // For 20 bytes the loop reads at 0 and 8, and the rest is then read at 12, repeating bytes
        // 12 to 15.
        for (; at + 8 <= size; at += 8)
            mix(load(at));
        // The rest as the last eight bytes, overlapping the word before:
        // with the length mixed in, the words still tell texts apart.
        if (at < size)
            mix(load(size - 8));
    } else {
        // "abc" becomes 0x636261 and an empty category 0. The unsigned cast keeps bytes above 127
        // from spreading ones into the higher bits.
        uint64_t word = 0;
        for (size_t at = 0; at < size; ++at)
            word |= uint64_t(static_cast<unsigned char>(text[at])) << (8 * at);
        mix(word);
    }
    hash ^= hash >> 32;
    // The content bit keeps the key apart from source keys and never 0.
    return (hash & (kContentKey - 1)) | kContentKey;
}

// Keys of 48 bits or more would lose their top bits in the shift below, and the level has to fit a
// signed byte. Such questions are not kept and go to the log each time.
void remember(uint64_t key, int32_t ruleLevel, bool hasFile, std::time_t nextCheck)
{
    if (key == 0 || key >= kKeyLimit || ruleLevel < INT8_MIN || ruleLevel > INT8_MAX)
        return;
    // Stored before the slot: a reader that finds the new slot through its acquiring load then
    // also sees this check time or a later one.
    gState.fNextCheck.store(nextCheck, std::memory_order_relaxed);
    // The key sits above bit 16, the file flag is bit 8 and the level the lowest byte: level 3
    // with a file gives 0x103 in the low part.
    uint64_t word = key << 16 | (hasFile ? kHasFile : 0) | static_cast<uint8_t>(static_cast<int8_t>(ruleLevel));
    gState.fSlots[slotOf(key)].store(word, std::memory_order_release);
}

void forget()
{
    // A check time of 0 is already past, which sends readers to the log, and an emptied slot
    // matches no key because answer() refuses key 0.
    gState.fNextCheck.store(0, std::memory_order_relaxed);
    for (std::atomic<uint64_t>& slot : gState.fSlots)
        slot.store(0, std::memory_order_relaxed);
}

}  // namespace dtpLogLevelCache
