/*
 * Reads and writes whole files as bytes, and empties the plug-in's working folders. A write fills
 * a new file beside the target, by system calls or a host stream, and then renames it over the
 * target, so that the old content stays until the new is complete. deleteWorkingFiles() asks
 * mayEmpty() about each folder before deleteFilesInDirectory() walks it; a direct call of
 * deleteFilesInDirectory() makes no such check. Wide paths become UTF-8 before they reach the
 * system or the host.
 */
#include "logic/indesign/adapter/inTOVAFileUtils.h"

#include "host/FolderTraverser.h"
#include "host/Stream.h"
#include "host/text/FileHelpers.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/core/dtpDataFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

namespace {

std::string utf8(const std::wstring& text) { return dtpTOVAStringUtils::toUTF8(text); }
std::wstring wide(const std::string& text) { return dtpTOVAStringUtils::fromUTF8(text); }

// A new, empty file beside the target that no one else has opened.
int createSibling(const std::string& path, unsigned mode, std::string& sibling) {
    // The counter runs on over all calls and the process ID keeps processes apart. For "/a/b.xml"
    // in process 12 the first name tried is "/a/.b.xml.part-12-1". It is in the target's own
    // folder because rename() cannot cross file systems.
    static std::uint64_t counter = 0;
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        sibling = folder + "." + name + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        // O_EXCL makes the call fail when the name exists, even as a link, so a left-over file is
        // not written into.
        const int fd = ::open(sibling.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
        // Only a name already taken is worth another try; any other error, such as a missing
        // folder, ends the search at once.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// write() may take fewer bytes than asked, so the loop goes on from what was taken. An empty list
// succeeds without a call.
bool writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as failure too; otherwise a write that makes no progress would loop forever.
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool writeThroughHostStream(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::unique_ptr<host::IPMStream> stream = host::StreamUtil::CreateFileStreamWrite(host::IDFile(path));
    if (!stream) return false;
    // The cast is needed because the same XferBytes call serves reading and writing and takes a
    // mutable pointer.
    if (!bytes.empty()) stream->XferBytes(const_cast<std::uint8_t*>(bytes.data()), bytes.size());
    stream->Close();
    // Asked after Close(), so that an error showing up only on closing still counts.
    return stream->IsGood();
}

// "/tmp//" becomes "/tmp", but "/" stays, as it would otherwise become an empty path.
std::string trimSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

bool isPlainFileName(const std::string& name) {
    // A NUL would end the name early in a C call, which would then open another name than the one
    // tested here.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool isPlainFileName(const std::wstring& name) {
    return !name.empty() && name != L"." && name != L".." && name.find(L'/') == std::wstring::npos &&
           name.find(L'\0') == std::wstring::npos;
}

// The target ends up with the new file's mode, not its former one, and a target that is a link is
// itself replaced, not the file it points to.
bool replaceFileContent(const std::string& path, const std::vector<std::uint8_t>& bytes, unsigned mode,
                        dtpFileAccess access) {
    std::string sibling;
    const int fd = createSibling(path, mode, sibling);
    if (fd < 0) return false;
    bool ok;
    if (access == dtpFileAccess::kPosix) {
        ok = writeAll(fd, bytes);
        // close() stands first so that it runs even after a failed write; its own result counts
        // because it can report a late write error.
        ok = ::close(fd) == 0 && ok;
    } else {
        ::close(fd);
        // Here the descriptor only served to create the file with its mode; the host opens it
        // again by path.
        ok = writeThroughHostStream(sibling, bytes);
    }
    // The rename swaps the content in one step. If it or the writing fails, the new file is
    // removed and the target is untouched.
    if (ok && ::rename(sibling.c_str(), path.c_str()) == 0) return true;
    ::unlink(sibling.c_str());
    return false;
}

bool writeBytesToFile(const std::wstring& path, const std::vector<std::uint8_t>& bytes, bool posix) {
    return replaceFileContent(utf8(path), bytes, 0600, posix ? dtpFileAccess::kPosix : dtpFileAccess::kHost);
}

bool readFileBytes(const std::wstring& path, std::vector<std::uint8_t>& bytes, bool posix) {
    const std::string file = utf8(path);
    if (posix) {
        std::FILE* f = std::fopen(file.c_str(), "rb");
        if (!f) return false;
        const std::size_t before = bytes.size();
        // Read straight into the list, sized by the file first; a file that
        // grows meanwhile is read on to its end.
        struct stat st{};
        std::size_t chunk = 64 * 1024;
        // One byte more than the size lets an unchanged file end in the first pass: for 10 bytes,
        // 11 are asked for, 10 come, and the short read ends the loop. Without a usable size the
        // 64 KB steps remain.
        if (::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
            chunk = static_cast<std::size_t>(st.st_size) + 1;
        while (true) {
            const std::size_t at = bytes.size();
            bytes.resize(at + chunk);
            const std::size_t n = std::fread(bytes.data() + at, 1, chunk, f);
            bytes.resize(at + n);
            if (n < chunk) break;
            chunk = 64 * 1024;
        }
        // A short read means either the end or an error; only ferror() tells them apart.
        const bool ok = !std::ferror(f);
        std::fclose(f);
        // Drops what was read before the error but keeps what the caller's list already held.
        if (!ok) bytes.resize(before);
        return ok;
    }
    const host::IDFile sysFile = host::FileUtils::PMStringToSysFile(host::PMString(file, host::PMString::kDontTranslateDuringCall));
    std::unique_ptr<host::IPMStream> stream = host::StreamUtil::CreateFileStreamRead(sysFile);
    const std::int64_t size = host::FileUtils::GetFileSize(sysFile);
    if (!stream || size < 0) return false;
    // Read into a list of its own, so a failure leaves the caller's list as it was.
    std::vector<std::uint8_t> read(static_cast<std::size_t>(size));
    if (!read.empty()) stream->XferBytes(read.data(), read.size());
    stream->Close();
    if (!stream->IsGood()) return false;
    bytes = std::move(read);
    return true;
}

namespace {

std::string withoutSlash(const std::wstring& path) {
    std::string text = dtpTOVAStringUtils::toUTF8(path);
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

// Resolves links, "." and "..", so two spellings of one folder compare equal. A path that cannot
// be resolved, such as a missing one, comes back as given.
std::string canonical(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// lstat() does not follow a link, so a link to a folder answers false. The path must come without
// a trailing slash, since with one the link would be followed.
bool isRealFolder(const std::string& path) {
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The process folder can be set by scripts: a working folder is emptied only
// when the plug-in made and marked it, it is reached without a link, and the
// process folder is neither the root nor the home folder.
bool mayEmpty(const std::string& processFolder, const std::string& folder) {
    const std::string process = canonical(processFolder);
    // Both sides are resolved, so a link that leads to the home folder is recognised as well.
    if (process == "/" || process == canonical(withoutSlash(getUserFolder()))) {
        logMessage(DTP_POS, kLogError, "Working folders of \"%s\" are not emptied: not a process folder\n",
                   process.c_str());
        return false;
    }
    struct stat st{};
    const std::string mark = dtpTOVAStringUtils::toUTF8(
        dtpDataFolders::workingFolderMark(wide(processFolder), wide(folder)));
    // The mark must be a regular file itself; a link or a folder of that name does not count.
    if (!isRealFolder(processFolder) || !isRealFolder(folder) || ::lstat(mark.c_str(), &st) != 0 ||
        !S_ISREG(st.st_mode)) {
        logMessage(DTP_POS, kLogWarning, "Working folder \"%s\" is not emptied: not one of ours\n", folder.c_str());
        return false;
    }
    return true;
}

}  // namespace

void deleteWorkingFiles() {
    const std::string process = withoutSlash(dtpDataFolders::getFolder(dtpDataFolders::kProcessFolder));
    const std::wstring tmp = dtpDataFolders::getFolder(dtpDataFolders::kTmp);
    const std::wstring package = dtpDataFolders::getFolder(dtpDataFolders::kPackage);
    // Each folder is judged by its own mark, so a refusal of the first does not keep the second
    // from being emptied.
    if (mayEmpty(process, withoutSlash(tmp))) indtpTOVAUtils::deleteFilesInDirectory(tmp);
    if (mayEmpty(process, withoutSlash(package))) indtpTOVAUtils::deleteFilesInDirectory(package);
}

namespace indtpTOVAUtils {

void deleteFilesInDirectory(const std::wstring& folder) {
    logMessageInCategory(DTP_POS, kLogDebug, "indtpTOVAUtils", "deleteFilesInDirectory %ls", folder.c_str());
    const std::string base = trimSlash(utf8(folder));
    std::unique_ptr<host::MFolderTraverser> traverser;
    host::newFolderTraverser(traverser, host::IDFile(base));
    // Entries are collected first and deleted after the walk, so the traverser does not run over a
    // folder that is changing.
    std::vector<std::string> files;
    std::vector<std::string> folders;
    host::IDFile entry;
    while (traverser->Next(&entry)) {
        const std::string name = entry.GetFileName();
        if (name == "." || name == "..") continue;
        const std::string path = base + "/" + name;
        // A link goes as a file: what it points to is not ours to empty.
        if (host::FileUtils::IsSymbolicLink(entry)) {
            files.push_back(path);
            continue;
        }
        // Links have been sorted out above, so the recursion enters real sub-folders only.
        if (host::FileUtils::IsDirectory(entry)) {
            // The recursion applies this at each depth, so a "rendererTmp" further down keeps its
            // files too.
            if (name != "rendererTmp") folders.push_back(path);
            continue;
        }
        // A locked file is unlocked and listed without asking CanDelete(); only unlocked files are
        // asked, and those refused stay.
        if (host::FileUtils::IsLocked(entry)) {
            host::FileUtils::SetLocked(entry, false);
            logMessage(DTP_POS, kLogInfo, "File lock removed %ls\n", wide(name).c_str());
        } else if (!host::FileUtils::CanDelete(entry)) {
            logMessage(DTP_POS, kLogWarning, "File cannot be deleted %ls\n", wide(name).c_str());
            continue;
        }
        files.push_back(path);
    }
    // A file that cannot be removed does not stop the others.
    for (const std::string& file : files) ::unlink(file.c_str());
    for (const std::string& sub : folders) deleteFilesInDirectory(wide(sub));
}

void getLogFilesInDirectory(const std::wstring& folder, std::vector<std::wstring>& names) {
    logMessageInCategory(DTP_POS, kLogDebug, "indtpTOVAUtils", "getLogFilesInDirectory %ls", folder.c_str());
    std::unique_ptr<host::MFolderTraverser> traverser;
    host::newFolderTraverser(traverser, host::IDFile(trimSlash(utf8(folder))));
    host::IDFile entry;
    while (traverser->Next(&entry)) {
        const std::string extension = entry.GetExtension();
        // The bare name is added, without the folder. The entry's kind is not asked, so a
        // sub-folder named "old.log" is listed too.
        if (extension == "txt" || extension == "log") names.push_back(wide(entry.GetFileName()));
    }
}

bool directoryExists(const std::wstring& path) {
    logMessageInCategory(DTP_POS, kLogDebug, "indtpTOVAUtils", "directoryExists %ls", path.c_str());
    return host::FileUtils::IsDirectory(host::IDFile(utf8(path)));
}

}  // namespace indtpTOVAUtils

std::FILE* openFileInFolder(const host::IDFile& folder, const char* mode, const char* name) {
    if (!name) return host::FileUtils::OpenFile(folder, mode);
    // Tested before the name is appended, so that a name such as "../x" cannot lead out of the
    // folder.
    if (!isPlainFileName(std::string(name))) {
        logMessage(DTP_POS, kLogError, "Refused file name %s\n", name);
        return nullptr;
    }
    return host::FileUtils::OpenFile(host::FileUtils::AppendPath(folder, name), mode);
}

host::PMString getPosixPath(const host::IDFile& file) {
    // Goes by way of the file URL, from which the host makes the POSIX form.
    return host::FileUtils::FileURLToPosixPath(host::FileUtils::SysFileToFileURL(file));
}

// False also when there is no such file.
bool deleteFile(const std::wstring& path) { return ::unlink(utf8(path).c_str()) == 0; }

// An existing file at the new path is replaced; a move to another file system fails.
bool renameFile(const std::wstring& oldPath, const std::wstring& newPath) {
    return ::rename(utf8(oldPath).c_str(), utf8(newPath).c_str()) == 0;
}
