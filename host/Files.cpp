/*
 * Splits paths by text alone and wraps POSIX and standard library calls for querying, changing,
 * reading and writing files. Failures come back as false, -1 or an empty result rather than as a
 * reason. The stat calls follow symbolic links, except in IsSymbolicLink.
 */
#include "host/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace host {

std::string IDFile::GetFileName() const {
    auto slash = fPath.find_last_of('/');
    return slash == std::string::npos ? fPath : fPath.substr(slash + 1);
}

std::string IDFile::GetExtension() const {
    std::string name = GetFileName();
    // The last dot decides: "a.tar.gz" gives "gz", and ".profile" gives "profile" with an empty
    // base name.
    auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string IDFile::GetBaseName() const {
    std::string name = GetFileName();
    auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

IDFile IDFile::GetParent() const {
    auto slash = fPath.find_last_of('/');
    // "name" gives ".", "/a" gives "/" and "/a/b" gives "/a".
    if (slash == std::string::npos) return IDFile(".");
    return IDFile(slash == 0 ? "/" : fPath.substr(0, slash));
}

namespace FileUtils {

IDFile PMStringToSysFile(const PMString& path) { return IDFile(path.GetUTF8String()); }

PMString SysFileToPMString(const IDFile& file) {
    return PMString(file.GetPath(), PMString::kDontTranslateDuringCall);
}

bool DoesFileExist(const IDFile& file) {
    struct stat st{};
    return !file.empty() && ::stat(file.GetPath().c_str(), &st) == 0;
}

bool IsDirectory(const IDFile& file) {
    struct stat st{};
    return !file.empty() && ::stat(file.GetPath().c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

IDFile AppendPath(const IDFile& folder, const std::string& name) {
    if (folder.empty()) return IDFile(name);
    if (folder.GetPath().back() == '/') return IDFile(folder.GetPath() + name);
    return IDFile(folder.GetPath() + "/" + name);
}

bool CreateFolderIfNeeded(const IDFile& folder) {
    if (IsDirectory(folder)) return true;  // mostly: one look, not two
    std::error_code ec;
    fs::create_directories(folder.GetPath(), ec);
    // The folder itself decides, not the error code, so one that another process made meanwhile
    // counts as success.
    return IsDirectory(folder);
}

bool DeleteFile(const IDFile& file) { return ::unlink(file.GetPath().c_str()) == 0; }

// On POSIX an existing target file is replaced in one step, which saving relies on; a rename
// across file systems fails.
bool RenameFile(const IDFile& from, const IDFile& to) {
    return std::rename(from.GetPath().c_str(), to.GetPath().c_str()) == 0;
}

std::int64_t GetFileSize(const IDFile& file) {
    struct stat st{};
    if (::stat(file.GetPath().c_str(), &st) != 0) return -1;
    return st.st_size;
}

bool GetModificationTime(const IDFile& file, std::int64_t& seconds) {
    struct stat st{};
    if (::stat(file.GetPath().c_str(), &st) != 0) return false;
    seconds = st.st_mtime;
    return true;
}

// One stat call, so both values describe the same moment.
bool GetModificationTimeAndSize(const IDFile& file, std::int64_t& seconds, std::int64_t& size) {
    struct stat st{};
    if (::stat(file.GetPath().c_str(), &st) != 0) return false;
    seconds = st.st_mtime;
    size = st.st_size;
    return true;
}

bool SetModificationTime(const IDFile& file, std::int64_t seconds) {
    struct timespec times[2];
    // Sets the access time along with the modification time.
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(seconds);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    return ::utimensat(AT_FDCWD, file.GetPath().c_str(), times, 0) == 0;
}

bool IsLocked(const IDFile& file) {
    struct stat st{};
    // Only the owner's write bit counts; a missing file is not locked.
    return ::stat(file.GetPath().c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
}

bool SetLocked(const IDFile& file, bool locked) {
    struct stat st{};
    if (::stat(file.GetPath().c_str(), &st) != 0) return false;
    // Locking clears all three write bits, unlocking gives back only the owner's: 0664 becomes
    // 0444, then 0644.
    mode_t mode = locked ? (st.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) : (st.st_mode | S_IWUSR);
    return ::chmod(file.GetPath().c_str(), mode) == 0;
}

bool CanDelete(const IDFile& file) {
    IDFile parent = file.GetParent();
    // Deleting a file takes write and search permission on its folder, not on the file.
    return ::access(parent.empty() ? "." : parent.GetPath().c_str(), W_OK | X_OK) == 0;
}

bool IsSymbolicLink(const IDFile& file) {
    struct stat st{};
    return ::lstat(file.GetPath().c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool ReadFileBytes(const IDFile& file, std::vector<std::uint8_t>& bytes) {
    FILE* f = std::fopen(file.GetPath().c_str(), "rb");
    if (!f) return false;
    // Read in place into room for the whole file (it may still grow or
    // shrink meanwhile: read to the end).
    struct stat st{};
    // Used for pipes and files that report no size. Otherwise one byte is added: 1000 bytes get
    // room for 1001, so the read that finds the end needs no doubling.
    std::size_t room = 65536;
    if (::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        room = static_cast<std::size_t>(st.st_size) + 1;
    std::vector<std::uint8_t> read(room);
    std::size_t used = 0, n;
    while ((n = std::fread(read.data() + used, 1, read.size() - used, f)) > 0) {
        used += n;
        // A full buffer must grow, or the next fread would ask for 0 bytes and its 0 would pass
        // for the end.
        if (used == read.size()) read.resize(read.size() * 2);
    }
    read.resize(used);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    // The caller's bytes are replaced only when the whole read succeeded.
    if (ok) bytes = std::move(read);
    return ok;
}

bool WriteFileBytes(const IDFile& file, const std::vector<std::uint8_t>& bytes) {
    FILE* f = std::fopen(file.GetPath().c_str(), "wb");
    if (!f) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that it runs even after a short write; it also reports errors from
    // flushing buffered bytes.
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

std::vector<std::string> ListFolder(const IDFile& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // An error ends the loop, leaving the names found so far.
    for (fs::directory_iterator it(folder.GetPath(), ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace FileUtils
}  // namespace host
