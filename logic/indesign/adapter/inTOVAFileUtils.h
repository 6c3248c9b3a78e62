// Whole files as bytes, the working folders and small path helpers of the
// host binding. Paths are wide texts, UTF-8 on disk.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace host {
class IDFile;
class PMString;
}  // namespace host

// How a whole file is written or read: the system's own calls, or the
// host's file streams. Recording and playback use the first.
enum class dtpFileAccess { kHost, kPosix };

// Replaces the file's content: the bytes go to a new file beside it, which
// is renamed over it only when every byte was written, so a failed write
// leaves the old file. New files get the mode (reduced by the umask).
bool replaceFileContent(const std::string& path, const std::vector<std::uint8_t>& bytes, unsigned mode,
                        dtpFileAccess access);

// Written readable by the owner alone: recordings hold credentials.
bool writeBytesToFile(const std::wstring& path, const std::vector<std::uint8_t>& bytes, bool posix);
// Appends the file's bytes (POSIX) or replaces the list by them (host);
// false, and the list as it was, when the file cannot be opened or read.
bool readFileBytes(const std::wstring& path, std::vector<std::uint8_t>& bytes, bool posix);

// Empties "tmp", then "tmp/package".
void deleteWorkingFiles();

namespace indtpTOVAUtils {
// Deletes the folder's files and empties its sub-folders, except those named
// "rendererTmp"; folders stay. A link is removed, never followed.
void deleteFilesInDirectory(const std::wstring& folder);
// Appends the names of the folder's entries ending in ".txt" or ".log".
void getLogFilesInDirectory(const std::wstring& folder, std::vector<std::wstring>& names);
bool directoryExists(const std::wstring& path);
}  // namespace indtpTOVAUtils

// The folder's file of that name (the folder itself without a name); null
// on failure or for a name that is not one plain file name.
std::FILE* openFileInFolder(const host::IDFile& folder, const char* mode, const char* name = nullptr);
host::PMString getPosixPath(const host::IDFile& file);
bool deleteFile(const std::wstring& path);
bool renameFile(const std::wstring& oldPath, const std::wstring& newPath);

// One plain entry name: not empty, not "." or "..", without "/" or NUL.
bool isPlainFileName(const std::wstring& name);
bool isPlainFileName(const std::string& name);
