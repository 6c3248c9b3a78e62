#include "logic/core/dtpLogWriter.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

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

// ".ddd " of the processor time into the buffer (at least 8 bytes); its length.
size_t formatClockFraction(double seconds, char* out)
{
    double fraction = seconds - std::floor(seconds) + 0.0005;
    char buffer[64];
    int length = std::snprintf(buffer, sizeof buffer, "%.3f ", fraction);
    if (length < 1)
        return 0;
    std::memcpy(out, buffer + 1, static_cast<size_t>(length - 1));
    return static_cast<size_t>(length - 1);
}

// The local date and time of the second, formatted once per second.
std::string_view dateStamp(std::time_t now)
{
    thread_local std::time_t stampedSecond = -1;
    thread_local char stamp[64];
    thread_local size_t length = 0;
    if (now != stampedSecond) {
        struct tm local;
        length = localtime_r(&now, &local) ? std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local) : 0;
        stampedSecond = now;
    }
    return std::string_view(stamp, length);
}

// The processor time for a header. clock() is a system call, as costly as
// the write of the line itself; it is read at most once per tick of the
// system's coarse clock (a few milliseconds), so a line's fraction may be up
// to one tick old, which its use (telling the lines of one second apart)
// does not notice.
std::clock_t headerProcessorTime(dtpPlatformServices& platform)
{
    thread_local dtpPlatformServices* sampledFrom = nullptr;
    thread_local struct timespec sampledAt {};
    thread_local std::clock_t sampled = 0;
    struct timespec tick {};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &tick);
    if (&platform != sampledFrom || tick.tv_sec != sampledAt.tv_sec || tick.tv_nsec != sampledAt.tv_nsec) {
        sampled = platform.processorTime();
        sampledFrom = &platform;
        sampledAt = tick;
    }
    return sampled;
}

// The descriptor to append the next line to, opened for this line alone;
// -1 when the file cannot be opened. Opening per line lets other processes
// read, move or delete the file at any time: every line goes to the file the
// path names when it is written. The size is asked of the opened file, so
// lines of other writers count towards the rotation. An existing file is
// opened without O_CREAT and sized with lseek, the cheapest calls that do it.
int openLogFileForLine(const dtpLog::LogFile& file)
{
    int fd = ::open(file.fFile.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT)
        fd = ::open(file.fFile.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    // No size (a pipe or terminal) never rotates.
    const off_t size = ::lseek(fd, 0, SEEK_END);
    if (size < 0 || static_cast<uint64_t>(size) <= file.fMaxSize)
        return fd;
    ::close(fd);
    shiftLogFileHistory(file, false);
    return ::open(file.fFile.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

}  // namespace

std::string logClockFraction(double seconds)
{
    char buffer[64];
    return std::string(buffer, formatClockFraction(seconds, buffer));
}

void appendLogLineHeader(const dtpLog::LogFile& file, std::string& out, int32_t level, std::string_view category,
                         std::string_view context)
{
    if (file.fSkipHeader)
        return;
    dtpPlatformServices& platform = dtpPlatformServices::current();
    out += dateStamp(platform.now());
    std::clock_t ticks = headerProcessorTime(platform);
    long micros = static_cast<long>(ticks % 1000000);
    if (CLOCKS_PER_SEC == 1000000 && ticks >= 0 && micros % 1000 != 0) {
        // What "%.3f" makes of the fraction plus 0.0005 when it is no tie:
        // the milliseconds rounded up, 1.000 written as .000.
        long millis = (micros / 1000 + 1) % 1000;
        char fraction[6] = {'.', char('0' + millis / 100), char('0' + millis / 10 % 10), char('0' + millis % 10), ' '};
        out.append(fraction, 5);
    } else {
        char fraction[64];
        out.append(fraction, formatClockFraction(static_cast<double>(ticks) / 1000000.0, fraction));
    }
    out += levelTag(level);
    out += category;
    if (!context.empty()) {
        out += '(';
        out += context;
        out += ')';
    }
    out += ' ';
}

void writeLogFileLineUTF8(const dtpLog::LogFile& file, int32_t level, std::string_view category,
                          std::string_view context, std::string_view message)
{
    int fd = openLogFileForLine(file);
    if (fd < 0)
        return;
    // The whole line in one buffer and one write: once the call returns the
    // line is the kernel's, and a reader never sees half of it.
    thread_local std::string line;
    line.clear();
    appendLogLineHeader(file, line, level, category, context);
    line += message;
    if (!message.empty() && message.back() != '\n')
        line += '\n';
    writeAllBytes(fd, line.data(), line.size());
    ::close(fd);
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
    std::string number(1, '.');
    number += std::to_string(n);
    size_t d2 = path.rfind('.');
    if (d2 == std::string::npos || d2 < nameStart)
        return path + number;
    size_t d1 = d2 > nameStart ? path.rfind('.', d2 - 1) : std::string::npos;
    if (d1 != std::string::npos && d1 >= nameStart)
        return path.substr(0, d1) + number + path.substr(d2);
    return path.substr(0, d2) + number + path.substr(d2);
}
