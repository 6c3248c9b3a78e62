// Report functions of quillon-logic: log lines, software assertions and user
// reports (alerts and questions). Every call passes its source position; the
// DTP_POS macro gives it. Log lines are formatted only when the log would
// write them.
#pragma once

#include <cstdint>
#include <string>

class dtpPageItemIDData;

// Levels: lower is more severe.
enum : int32_t {
    kLogError = 0,
    kLogWarning = 1,
    kLogNotice = 2,  // written untagged
    kLogInfo = 3,
    kLogDebug = 4,
    kLogFinest = 5,
    kLogMsgRecord = 6,
    kLogMsgPlayback = 7
};

// The source position of a report, handed to the host sinks.
struct dtpLogPosition {
    const char* fFile = "";
    const char* fFunction = nullptr;  // may be null
    int32_t fLine = 0;
};

#define DTP_POS __FILE__, __LINE__, __func__

#define DTP_PRINTF(fmtIndex, firstArg) __attribute__((format(printf, fmtIndex, firstArg)))

// Log lines. Wide arguments are passed with %ls and written as UTF-8.
void logMessage(const char* file, int32_t line, const char* function, int32_t level, const char* format, ...)
    DTP_PRINTF(5, 6);
void logMessageInCategory(const char* file, int32_t line, const char* function, int32_t level, const char* category,
                          const char* format, ...) DTP_PRINTF(6, 7);
void logNotice(const char* file, int32_t line, const char* function, const char* format, ...) DTP_PRINTF(4, 5);
void logErrorUnless(const char* file, int32_t line, const char* function, bool condition, const char* format, ...)
    DTP_PRINTF(5, 6);
void logSoftwareAssert(const char* file, int32_t line, const char* function, const char* description);

// User reports: logged, and shown in a host alert or asked as a question.
// A message key is translated by the host; an untranslated key is shown as it is.
void alertError(const char* file, int32_t line, const char* function, const char* format, ...) DTP_PRINTF(4, 5);
void alertErrorTranslated(const char* file, int32_t line, const char* function, const char* messageKey, bool collect);
// kind 0 error, 1 warning, anything else information.
void alertWithTextByKind(const char* file, int32_t line, const char* function, const char* messageKey,
                         const std::wstring& text, int32_t kind);
bool askOkCancel(const char* file, int32_t line, const char* function, const char* messageKey);
bool askOkCancelWithText(const char* file, int32_t line, const char* function, const char* messageKey,
                         const std::wstring& text);
bool askOkCancelForItem(const char* file, int32_t line, const char* function, const char* messageKey,
                        const dtpPageItemIDData& item);
int32_t alertWithDetails(const char* file, int32_t line, const char* function, const char* messageKey,
                         const char* answerKey1, const char* answerKey2, const char* answerKey3,
                         const dtpPageItemIDData& item, int32_t defaultAnswer, bool collect);

// The category of a source path: the path below the project's root folder.
std::string getLogCategory(const dtpLogPosition& position);
std::string logCategoryFromPath(const char* path);
// "<line>" or "<line>:<function>".
std::string getLogContext(const dtpLogPosition& position);
