#include "logic/actions/zipUtils.h"

#include "logic/actions/dtpActionPlatform.h"
#include "logic/core/dtpDataFolders.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAStringUtils.h"

#include <zip.h>

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const kZipUtilsCategory = "zipPackage";
const char* const kComment = "THIS IS A GLOBAL COMMENT";
constexpr std::size_t kBufferSize = 16384;
constexpr unsigned long kUTF8Names = 1UL << 11;  // general purpose flag: names are UTF-8
// Made on Unix (zip 2.0): readers then take the UTF-8 flag and the file mode.
constexpr int kMadeByUnix = (3 << 8) | 20;
constexpr unsigned long kRegularFile = 0100644UL << 16;

bool isDocument(const dtpFolderEntry& entry)
{
    if (entry.fFolder || entry.fLink)
        return false;
    const std::size_t dot = entry.fName.rfind('.');
    return dot != std::string::npos && entry.fName.compare(dot + 1, std::string::npos, "indd") == 0;
}

bool isPlainFile(const dtpFolderEntry& entry) { return !entry.fFolder && !entry.fLink; }

std::wstring wide(const std::string& text) { return dtpTOVAStringUtils::fromUTF8(text); }

// One archive, open from the first entry to the last: reopening it per file
// would read its whole directory again each time.
class ZipArchive {
public:
    explicit ZipArchive(const std::string& path) : fPath(path), fZip(zipOpen64(path.c_str(), APPEND_STATUS_CREATE)) {}
    ~ZipArchive()
    {
        if (fZip) {
            zipClose(fZip, nullptr);
            std::remove(fPath.c_str());
        }
    }
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool isOpen() const { return fZip != nullptr; }

    // Adds the file under the name; a file that cannot be read whole fails.
    bool add(const std::string& file, const std::string& name)
    {
        // A link put in the folder after the listing is not followed either.
        const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        std::FILE* in = fd < 0 ? nullptr : ::fdopen(fd, "rb");
        // An unreadable file fails the package: an empty entry would upload
        // a broken package as a good one.
        if (!in) {
            if (fd >= 0)
                ::close(fd);
            alertError(DTP_POS, "addFileToZipArchive() couldn't open file(%ls)\n", wide(file).c_str());
            return false;
        }
        struct stat info {};
        const bool large = ::fstat(fd, &info) == 0 && static_cast<unsigned long long>(info.st_size) >= 0xffffffffULL;
        // Dates from the file system are no zip dates: every entry carries
        // the first day zip can write.
        zip_fileinfo entryInfo {};
        entryInfo.tmz_date.tm_year = 1980;
        entryInfo.tmz_date.tm_mday = 1;
        entryInfo.external_fa = kRegularFile;
        bool ok = zipOpenNewFileInZip4_64(fZip, name.c_str(), &entryInfo, nullptr, 0, nullptr, 0, nullptr,
                                          Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                          Z_DEFAULT_STRATEGY, nullptr, 0, kMadeByUnix, kUTF8Names, large ? 1 : 0) == ZIP_OK;
        std::size_t read = 0;
        while (ok && (read = std::fread(fBuffer.data(), 1, fBuffer.size(), in)) > 0)
            ok = zipWriteInFileInZip(fZip, fBuffer.data(), static_cast<unsigned>(read)) == ZIP_OK;
        const bool readError = std::ferror(in) != 0;
        std::fclose(in);
        ok = zipCloseFileInZip(fZip) == ZIP_OK && ok;
        if (!ok || readError) {
            alertError(DTP_POS, "addFileToZipArchive() problem writing file (%ls) into archive\n", wide(file).c_str());
            return false;
        }
        logMessageInCategory(DTP_POS, kLogDebug, kZipUtilsCategory, "Add file to zip (%ls)\n", wide(file).c_str());
        return true;
    }

    // True when the archive was written whole; else it is removed.
    bool close()
    {
        const bool ok = zipClose(fZip, kComment) == ZIP_OK;
        fZip = nullptr;
        if (!ok)
            std::remove(fPath.c_str());
        return ok;
    }

private:
    std::string fPath;
    zipFile fZip;
    std::vector<char> fBuffer = std::vector<char>(kBufferSize);
};

// The files of a sub-folder, one level down, with their entry names.
void collectFolder(const dtpFolderEntry& folder, std::vector<std::pair<std::string, std::string>>& files)
{
    logMessageInCategory(DTP_POS, kLogDebug, kZipUtilsCategory, "Found directory %ls\n", wide(folder.fPath).c_str());
    // "Links/x.png", not "Linksx.png": unpacked, the files must land in the
    // folders the document's links name.
    for (const dtpFolderEntry& entry : listFolder(folder.fPath))
        if (isPlainFile(entry))
            files.emplace_back(entry.fPath, folder.fName + "/" + entry.fName);
}

}  // namespace

bool zipPackageFolder(const std::string& folder, std::string& archivePath)
{
    logMessageInCategory(DTP_POS, kLogDebug, kZipUtilsCategory, "enter zipPackage\n");
    const std::vector<dtpFolderEntry> entries = listFolder(folder);
    const dtpFolderEntry* document = nullptr;
    std::vector<std::pair<std::string, std::string>> files;  // path, entry name
    for (const dtpFolderEntry& entry : entries) {
        if (!document && isDocument(entry)) {
            document = &entry;
            logMessageInCategory(DTP_POS, kLogDebug, kZipUtilsCategory, "Found file %ls\n", wide(entry.fPath).c_str());
        } else if (isDocument(entry)) {
            files.emplace_back(entry.fPath, entry.fName);
        } else if (entry.fFolder) {
            collectFolder(entry, files);
        }
    }
    if (!document) {
        if (files.empty())
            return true;
        alertError(DTP_POS, "scanForFilesToAddToArchive() failed to add file(%ls) to archive",
                   wide(files.front().first).c_str());
        return false;
    }
    archivePath = document->fPath + ".zip";
    ZipArchive archive(archivePath);
    if (!archive.isOpen()) {
        alertError(DTP_POS, "createZipArchive() can't create file(%s) Permissions?", archivePath.c_str());
        return false;
    }
    if (!archive.add(document->fPath, document->fName)) {
        alertError(DTP_POS, "createZipArchive() failed\n");
        return false;
    }
    for (const auto& [path, name] : files) {
        if (!archive.add(path, name)) {
            alertError(DTP_POS, "scanForFilesToAddToArchive() failed to add file(%ls) to archive", wide(path).c_str());
            return false;
        }
    }
    if (!archive.close()) {
        alertError(DTP_POS, "zipPackage: the archive (%s) could not be completed\n", archivePath.c_str());
        return false;
    }
    // The document lives on in the archive alone, and only now that it is whole.
    if (std::remove(document->fPath.c_str()) != 0)
        logMessage(DTP_POS, kLogWarning, "zipPackage: could not delete %s\n", document->fPath.c_str());
    logMessageInCategory(DTP_POS, kLogDebug, kZipUtilsCategory, "zipPackage finished sucessfully\n");
    return true;
}

bool zipPackage(std::string& archivePath)
{
    return zipPackageFolder(dtpTOVAStringUtils::toUTF8(dtpDataFolders::getFolder(dtpDataFolders::kPackage)),
                            archivePath);
}
