// Writing lines to one log file: header, rotation and history names.
#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

#include "logic/core/dtpLogInstance.h"

void writeLogFileLine(const dtpLog::LogFile& file, int32_t level, const std::string& category,
                      const std::string& context, const std::wstring& message);
void writeLogFileLineUTF8(const dtpLog::LogFile& file, int32_t level, std::string_view category,
                          std::string_view context, std::string_view message);
// Appends the line header (nothing with skipHeader) to the line being built.
void appendLogLineHeader(const dtpLog::LogFile& file, std::string& out, int32_t level, std::string_view category,
                         std::string_view context);
void shiftLogFileHistory(const dtpLog::LogFile& file, bool reopen);
std::string logFileHistoryName(const dtpLog::LogFile& file, int32_t n);
// The clock fraction of a header: ".ddd " from the processor time in seconds.
std::string logClockFraction(double seconds);

// The log's lock, for the log's own sources.
std::recursive_mutex& dtpLogMutex();

// Options file helpers.
std::string homeOptionsFilePath();
uint64_t parseLogFileSize(const std::string& text);
std::string formatLogFileSize(uint64_t size);
std::string logFileToXML(const dtpLog::LogFile& file);
// Writes all bytes to an open file descriptor.
bool writeAllBytes(int fd, const void* data, size_t length);
// Replaces a whole file through a temporary file renamed over it: a reader
// never sees half a file, and a failed write leaves the old one. The old
// file's mode is kept (0644 for a new one).
bool replaceFile(const std::string& path, const std::string& contents);
// Appends all bytes of a file; false when it cannot be opened.
bool appendFileContents(const std::string& path, std::string& contents);
// Copies byte for byte; the destination is created even when the source is missing.
bool copyFileContents(const std::string& source, const std::string& destination);
