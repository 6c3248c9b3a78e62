// Files and folders of the real file system, named by UTF-8 paths.
#pragma once

#include "host/Strings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {

class IDFile {
public:
    IDFile() = default;
    explicit IDFile(std::string path) : fPath(std::move(path)) {}
    const std::string& GetPath() const { return fPath; }
    bool empty() const { return fPath.empty(); }
    std::string GetFileName() const;   // last component
    std::string GetExtension() const;  // after the last "." of the name, without it
    std::string GetBaseName() const;   // name without extension
    IDFile GetParent() const;
    friend bool operator==(const IDFile&, const IDFile&) = default;

private:
    std::string fPath;
};
using IDPath = IDFile;

namespace FileUtils {
IDFile PMStringToSysFile(const PMString& path);
PMString SysFileToPMString(const IDFile& file);
bool DoesFileExist(const IDFile& file);
bool IsDirectory(const IDFile& file);
IDFile AppendPath(const IDFile& folder, const std::string& name);
// Creates the folder and its parents; true when it exists afterwards.
bool CreateFolderIfNeeded(const IDFile& folder);
bool DeleteFile(const IDFile& file);
bool RenameFile(const IDFile& from, const IDFile& to);
std::int64_t GetFileSize(const IDFile& file);  // -1 when absent
// Modification time in seconds since the epoch; false when absent.
bool GetModificationTime(const IDFile& file, std::int64_t& seconds);
bool SetModificationTime(const IDFile& file, std::int64_t seconds);
// Both at once (one look at the file); false when absent.
bool GetModificationTimeAndSize(const IDFile& file, std::int64_t& seconds, std::int64_t& size);
bool IsLocked(const IDFile& file);  // not writable by us
// Whether the file may be removed: its folder is writable by us.
bool CanDelete(const IDFile& file);
// The entry itself is a symbolic link (whatever it points to).
bool IsSymbolicLink(const IDFile& file);
bool SetLocked(const IDFile& file, bool locked);
bool ReadFileBytes(const IDFile& file, std::vector<std::uint8_t>& bytes);
bool WriteFileBytes(const IDFile& file, const std::vector<std::uint8_t>& bytes);
// The entries of a folder (names only), sorted; empty when unreadable.
std::vector<std::string> ListFolder(const IDFile& folder);
}  // namespace FileUtils

}  // namespace host
