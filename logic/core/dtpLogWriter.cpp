#include "logic/core/dtpLogWriter.h"

#include <cmath>
#include <ctime>
#include <sys/stat.h>

#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpPlatformServices.h"

namespace {

const char* levelTag(int32_t level)
{
    switch (level) {
    case 0:
        return "ERR ";
    case 1:
        return "WRN ";
    case 3:
        return "INF ";
    case 4:
        return "DBG ";
    case 5:
        return "FIN ";
    default:
        return "";
    }
}

}  // namespace

std::string logClockFraction(double seconds)
{
    double fraction = seconds - std::floor(seconds) + 0.0005;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f ", fraction);
    return std::string(buffer + 1);
}

void writeLogLineHeader(const dtpLog::LogFile& file, std::FILE* out, int32_t level, const std::string& category,
                        const std::string& context)
{
    if (file.fSkipHeader)
        return;
    dtpPlatformServices& platform = dtpPlatformServices::current();
    std::time_t now = platform.now();
    struct tm local;
    char stamp[64];
    if (localtime_r(&now, &local))
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    else
        stamp[0] = '\0';
    std::fputs(stamp, out);
    double processorSeconds = static_cast<double>(platform.processorTime()) / 1000000.0;
    std::fputs(logClockFraction(processorSeconds).c_str(), out);
    std::fputs(levelTag(level), out);
    std::fwrite(category.data(), 1, category.size(), out);
    if (!context.empty()) {
        std::fputc('(', out);
        std::fwrite(context.data(), 1, context.size(), out);
        std::fputc(')', out);
    }
    std::fputc(' ', out);
}

void writeLogFileLineUTF8(const dtpLog::LogFile& file, int32_t level, const std::string& category,
                          const std::string& context, const std::string& message)
{
    struct stat status;
    std::FILE* out;
    if (stat(file.fFile.c_str(), &status) == 0 && static_cast<uint64_t>(status.st_size) > file.fMaxSize) {
        shiftLogFileHistory(file, false);
        out = std::fopen(file.fFile.c_str(), "w");
    } else {
        out = std::fopen(file.fFile.c_str(), "a");
    }
    if (!out)
        return;
    writeLogLineHeader(file, out, level, category, context);
    std::fwrite(message.data(), 1, message.size(), out);
    if (!message.empty() && message.back() != '\n')
        std::fputc('\n', out);
    std::fclose(out);
}

void writeLogFileLine(const dtpLog::LogFile& file, int32_t level, const std::string& category,
                      const std::string& context, const std::wstring& message)
{
    // Lines are UTF-8 whatever the process locale.
    writeLogFileLineUTF8(file, level, category, context, dtpTOVAStringUtils::toUTF8(message));
}

void shiftLogFileHistory(const dtpLog::LogFile& file, bool reopen)
{
    for (int32_t n = file.fHistory; n >= 1; --n) {
        std::remove(logFileHistoryName(file, n).c_str());
        std::rename(logFileHistoryName(file, n - 1).c_str(), logFileHistoryName(file, n).c_str());
    }
    if (reopen)
        if (std::FILE* out = std::fopen(file.fFile.c_str(), "w"))
            std::fclose(out);
}

std::string logFileHistoryName(const dtpLog::LogFile& file, int32_t n)
{
    const std::string& path = file.fFile;
    if (n == 0)
        return path;
    // Only the file name's dots count: a dotted folder must not move the number.
    size_t nameStart = path.find_last_of('/');
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    std::string number = "." + std::to_string(n);
    size_t d2 = path.rfind('.');
    if (d2 == std::string::npos || d2 < nameStart)
        return path + number;
    size_t d1 = d2 > nameStart ? path.rfind('.', d2 - 1) : std::string::npos;
    if (d1 != std::string::npos && d1 >= nameStart)
        return path.substr(0, d1) + number + path.substr(d2);
    return path.substr(0, d2) + number + path.substr(d2);
}
