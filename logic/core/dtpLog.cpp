// The report functions: derive category and context from the source
// position, ask the log before formatting, and hand user reports to the
// host sinks.
#include "logic/core/dtpLog.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <locale.h>

#include "logic/core/dtpLogInstance.h"
#include "logic/core/dtpLogLevelCache.h"
#include "logic/core/dtpLogSinks.h"

namespace {

// Both the message and its context are built in stack buffers of this size, so a message longer
// than 4095 bytes is cut and ended with a terminator.
constexpr size_t kMessageBufferSize = 4096;
constexpr const char kRootMarker[] = "com.orvik.dtp.";

// The project's root folder, so that categories are paths below it also where
// the root is not named by the marker. The build names it: a compiler cache may
// compile with relative paths ("../logic/..."), and this file's path is then no guide.
const char* projectRoot(size_t& length)
{
#ifdef QUILLON_PROJECT_ROOT
    static const char* const root = QUILLON_PROJECT_ROOT;
    static const size_t rootLength = std::strlen(root);
#else
    static const char* const root = __FILE__;
    static const size_t rootLength = [] {
        // With the file at "/src/logic/core/dtpLog.cpp" the tail starts at 5, so the root is
        // "/src/". A relative path gives length 0, which turns the prefix cut in categoryView off.
        const char* tail = std::strstr(root, "logic/core/dtpLog.cpp");
        return tail && root[0] == '/' ? static_cast<size_t>(tail - root) : 0;
    }();
#endif
    length = rootLength;
    return root;
}

// Formats with %ls arguments converted to UTF-8, whatever the process locale.
void formatMessage(char* buffer, size_t size, const char* format, va_list args)
{
    // Made once and kept for the life of the process. If the system has no such locale the handle
    // is null, and formatting runs in whatever locale the thread has.
    static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    // uselocale changes the calling thread alone, so other threads keep their locale. The previous
    // one must be put back before returning, or the caller's later conversions would change.
    locale_t previous = utf8 ? uselocale(utf8) : static_cast<locale_t>(0);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    int written = std::vsnprintf(buffer, size, format, args);
#pragma GCC diagnostic pop
    if (utf8)
        uselocale(previous);
    // A negative result means that a conversion failed, for example a wide character that has no
    // encoding. The last byte is then set so that a reader stops inside the buffer.
    if (written < 0)
        buffer[size - 1] = '\0';
}

}  // namespace

// The category is always a tail of the path, so the hot path needs no copy.
static std::string_view categoryView(const char* path)
{
    if (!path)
        return std::string_view();
    std::string_view category(path);
    size_t marker = category.find(kRootMarker);
    if (marker != std::string_view::npos) {
        // The folder named by the marker is cut together with its separator:
        // "/x/com.orvik.dtp.app/logic/a.cpp" gives "logic/a.cpp". A backslash anywhere after the
        // marker wins over a slash, and with neither the path stays whole.
        size_t separator = category.find('\\', marker);
        if (separator == std::string_view::npos)
            separator = category.find('/', marker);
        if (separator != std::string_view::npos)
            category.remove_prefix(separator + 1);
    } else {
        size_t rootLength = 0;
        const char* root = projectRoot(rootLength);
        // Under the root "/src/" the path "/src/logic/a.cpp" gives "logic/a.cpp". The root is cut
        // exactly as given, so one without a trailing slash leaves that slash at the front of the
        // category.
        if (rootLength > 0 && category.compare(0, rootLength, root, rootLength) == 0)
            category.remove_prefix(rootLength);
    }
    // Everything through the first ".." and the character after it goes: "../logic/a.cpp" and
    // "build/../logic/a.cpp" both give "logic/a.cpp". The minimum keeps the cut inside a path that
    // ends in "..".
    size_t up = category.find("..");
    if (up != std::string_view::npos)
        category.remove_prefix(std::min(up + 3, category.size()));
    return category;
}

// Returns a copy, for callers that need to own the text or need a terminated string; the view
// itself lives no longer than the path.
std::string logCategoryFromPath(const char* path)
{
    return std::string(categoryView(path));
}

std::string getLogCategory(const dtpLogPosition& position)
{
    return logCategoryFromPath(position.fFile);
}

std::string getLogContext(const dtpLogPosition& position)
{
    std::string context = std::to_string(position.fLine);
    if (position.fFunction) {
        context += ':';
        context += position.fFunction;
    }
    return context;
}

// Does not ask whether the level is enabled; the callers decide that first. The argument list is
// used up here, and each caller still has to end its own.
static void writeFormatted(int32_t line, const char* function, int32_t level,
                           std::string_view category, bool collect, const char* format, va_list args)
{
    char buffer[kMessageBufferSize];
    formatMessage(buffer, sizeof buffer, format, args);
    // The context "<line>:<function>", built without an allocation.
    char context[kMessageBufferSize];
    // An int32_t needs at most 11 characters, sign included, so 16 are enough and the result needs
    // no error check. No terminator is written; the view made below carries the length.
    char* end = std::to_chars(context, context + 16, line).ptr;
    if (function) {
        size_t length = std::min(std::strlen(function), static_cast<size_t>(context + sizeof context - end - 1));
        *end++ = ':';
        end = std::copy_n(function, length, end);
    }
    dtpLog::getInstance().logMessageUTF8(level, category, std::string_view(context, static_cast<size_t>(end - context)),
                                         buffer, collect);
}

// Whether the report is written: the level cache's answer, else the log's,
// which the cache then keeps. The category is derived only when it is needed.
static bool reportEnabled(uint64_t key, int32_t level, const char* file, std::string_view& category)
{
    int known = dtpLogLevelCache::answer(key, level);
    if (known == 0)
        return false;
    // A null file leaves the category as the caller set it, which is how logMessageInCategory
    // passes its own text through.
    if (file)
        category = categoryView(file);
    // Handing over the key lets the log keep its answer, so the next report with the same key can
    // skip the lock and the rule lookup.
    return known > 0 || dtpLog::getInstance().isLevelEnabled(level, category, key);
}

// The cache key is the address of the file text, not its content. Pass __FILE__ or another text
// that stays put: a reused buffer could get the answer kept for its earlier content.
void logMessage(const char* file, int32_t line, const char* function, int32_t level, const char* format, ...)
{
    std::string_view category;
    if (!reportEnabled(dtpLogLevelCache::sourceKey(file), level, file, category))
        return;
    va_list args;
    va_start(args, format);
    writeFormatted(line, function, level, category, true, format, args);
    va_end(args);
}

// The file is ignored. The category is keyed by content, so it may be a temporary text, and a null
// category counts as the empty one.
void logMessageInCategory(const char*, int32_t line, const char* function, int32_t level, const char* category,
                          const char* format, ...)
{
    std::string_view cat = category ? category : "";
    if (!reportEnabled(dtpLogLevelCache::categoryKey(cat), level, nullptr, cat))
        return;
    va_list args;
    va_start(args, format);
    writeFormatted(line, function, level, cat, true, format, args);
    va_end(args);
}

void logNotice(const char* file, int32_t line, const char* function, const char* format, ...)
{
    std::string_view category;
    if (!reportEnabled(dtpLogLevelCache::sourceKey(file), kLogWarning, file, category))
        return;
    va_list args;
    va_start(args, format);
    writeFormatted(line, function, kLogNotice, category, true, format, args);
    va_end(args);
}

// Skips the level question, so a failed condition is always formatted. Once the log is started,
// the message becomes the last error even when no log file takes it.
void logErrorUnless(const char* file, int32_t line, const char* function, bool condition, const char* format, ...)
{
    if (condition)
        return;
    va_list args;
    va_start(args, format);
    writeFormatted(line, function, kLogError, categoryView(file), true, format, args);
    va_end(args);
}

// Formats its own text, which repeats the category, and passes false for collecting: an assertion
// can become the last error but does not join the collected lines.
void logSoftwareAssert(const char* file, int32_t line, const char* function, const char* description)
{
    std::string category = logCategoryFromPath(file);
    if (!dtpLog::getInstance().isLevelEnabled(kLogError, category))
        return;
    char buffer[kMessageBufferSize];
    std::snprintf(buffer, sizeof buffer, "software assert: %s, %d, %s, %s", category.c_str(), static_cast<int>(line),
                  function ? function : "(null)", description ? description : "(null)");
    buffer[sizeof buffer - 1] = '\0';
    // The fields run file, function, line, while the parameters run file, line, function. Keep
    // this in mind when adding a braced position.
    dtpLogPosition position{file, function, line};
    dtpLog::getInstance().logMessageUTF8(kLogError, category, getLogContext(position), buffer, false);
}

// Asks for no level before formatting, unlike the log line functions: the text goes to the sink
// whatever the category's rule says.
void alertError(const char* file, int32_t line, const char* function, const char* format, ...)
{
    char buffer[kMessageBufferSize];
    // Cleared first, so that a format that fails partway still leaves a terminated text.
    std::memset(buffer, 0, sizeof buffer);
    va_list args;
    va_start(args, format);
    formatMessage(buffer, sizeof buffer, format, args);
    va_end(args);
    dtpLogPosition position{file, function, line};
    writeLogMessage(position, buffer);
}

void alertErrorTranslated(const char* file, int32_t line, const char* function, const char* messageKey, bool collect)
{
    logTranslatedMessage(dtpLogPosition{file, function, line}, messageKey, collect, kLogError);
}

// The kind is a plain number and not one of the log levels; it is passed on unchecked for the sink
// to interpret.
void alertWithTextByKind(const char* file, int32_t line, const char* function, const char* messageKey,
                         const std::wstring& text, int32_t kind)
{
    logTranslatedText(dtpLogPosition{file, function, line}, messageKey, text, kind);
}

bool askOkCancel(const char* file, int32_t line, const char* function, const char* messageKey)
{
    return showLogAlert(dtpLogPosition{file, function, line}, messageKey);
}

bool askOkCancelWithText(const char* file, int32_t line, const char* function, const char* messageKey,
                         const std::wstring& text)
{
    return showLogAlertWithText(dtpLogPosition{file, function, line}, messageKey, text);
}

bool askOkCancelForItem(const char* file, int32_t line, const char* function, const char* messageKey,
                        const dtpPageItemIDData& item)
{
    return showPageItemAlert(dtpLogPosition{file, function, line}, messageKey, item);
}

int32_t alertWithDetails(const char* file, int32_t line, const char* function, const char* messageKey,
                         const char* answerKey1, const char* answerKey2, const char* answerKey3,
                         const dtpPageItemIDData& item, int32_t defaultAnswer, bool collect)
{
    return reportPageItemMessage(dtpLogPosition{file, function, line}, messageKey, answerKey1,
                                              answerKey2, answerKey3, item, defaultAnswer, collect);
}
