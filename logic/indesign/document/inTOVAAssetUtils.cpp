/*
 * Writes downloaded asset content to files in the temporary, template or document folder and
 * builds the paths by which they are opened. File names and folder parts taken from assets must
 * pass isPlainFileName before they join a path, and a refused one is logged and gives an empty
 * result. A file is written only when its size or modification time differs from the asset's, so
 * after each write the asset's edit date is put on the file. Folders made on the way are
 * remembered for the process and forgotten when a write in one of them fails.
 */
#include "logic/indesign/document/inTOVAAssetUtils.h"

#include "host/Documents.h"
#include "host/Session.h"
#include "host/text/FileHelpers.h"
#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/data/dtpAssetDetail.h"
#include "logic/core/dtpDataFolders.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/indesign/adapter/inTOVAFileUtils.h"
#include "logic/indesign/adapter/inTOVAPlatformAdapter.h"
#include "logic/server/dtpRestAPI.h"

#include <ctime>
#include <unordered_set>

namespace {

std::string assetUtilsUtf8(const std::wstring& text) { return dtpTOVAStringUtils::toUTF8(text); }
std::wstring pathText(const host::IDFile& file) { return host::FileUtils::SysFileToPMString(file).GetWString(); }

// Handed out by reference so that makeUniqueNameSuffix and setUniqueNameCounter work on the same
// value. There is no lock, so calls must not overlap between threads.
std::uint64_t& uniqueNameCounter() {
    static std::uint64_t counter = 0;
    return counter;
}

// The edit date as stored (full year, month 1-12) in local time, as the
// modification time of a file.
std::int64_t editTime(const std::tm& date) {
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so a stored March 2024 (2024, 3) becomes
    // 124 and 2.
    t.tm_year = date.tm_year - 1900;
    t.tm_mon = date.tm_mon - 1;
    t.tm_mday = date.tm_mday;
    t.tm_hour = date.tm_hour;
    t.tm_min = date.tm_min;
    t.tm_sec = date.tm_sec;
    // With -1, mktime itself works out whether daylight saving time applied on that date; a fixed
    // 0 could shift summer times by an hour.
    t.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&t));
}

// The name with the insert before its last ".", or the fallback without one.
std::wstring insertBeforeExtension(const std::wstring& name, const std::wstring& insert,
                                   const std::wstring& fallback) {
    // Only the last dot counts: "a.b.indd" with the insert "[x]" becomes "a.b[x].indd". The
    // fallback is used as the whole name, so callers put an extension in it if they want one.
    const auto dot = name.rfind(L'.');
    if (dot == std::wstring::npos) return fallback;
    return name.substr(0, dot) + insert + name.substr(dot);
}

// The result is always empty, so a caller can return it directly as its own refusal or ignore it
// and use the call for the log alone.
std::wstring refuse(const char* what, const std::wstring& name) {
    logMessage(DTP_POS, kLogError, "Refused %s as a file name: \"%ls\"\n", what, name.c_str());
    return {};
}

// Folders that appendFolderToPath made or found: the assets of every
// product go to the same few, so each is looked at once a process. One
// deleted meanwhile shows when a write in it fails; all are forgotten then.
constexpr std::size_t kMaxKnownFolders = 4096;

std::unordered_set<std::string>& knownFolders() {
    // Allocated once and never freed, so the set is still there for code that runs while the
    // process exits.
    static auto* folders = new std::unordered_set<std::string>();
    return *folders;
}

bool isKnownFolder(const host::IDFile& folder) { return knownFolders().count(folder.GetPath()) != 0; }

void makeFolder(const host::IDFile& folder) {
    // A folder that could not be made is not remembered, so the next call tries it again.
    if (isKnownFolder(folder) || !host::FileUtils::CreateFolderIfNeeded(folder)) return;
    // Dropping the whole set keeps it bounded and costs only another look at each folder still in
    // use.
    if (knownFolders().size() >= kMaxKnownFolders) knownFolders().clear();
    knownFolders().insert(folder.GetPath());
}

// False when the file had to be written and could not be.
bool writeIfChanged(const host::IDFile& file, const dtpAssetDetail& asset) {
    const std::int64_t time = editTime(asset.fEditDate);
    std::int64_t fileTime = 0;
    std::int64_t fileSize = 0;
    // The contents are not compared: equal size and time count as unchanged. A file whose time and
    // size cannot be read, such as a missing one, counts as changed and is written.
    const bool same = host::FileUtils::GetModificationTimeAndSize(file, fileTime, fileSize) && fileTime == time &&
                      fileSize == static_cast<std::int64_t>(asset.fContent.size());
    if (same) return true;
    if (!replaceFileContent(file.GetPath(), asset.fContent, 0666, dtpFileAccess::kHost)) return false;
    // Writing leaves the current time on the file. Without this step the next call would find a
    // different time and write the same content again.
    host::FileUtils::SetModificationTime(file, time);
    return true;
}

// Writes the asset under that name in the folder; refuses other names.
std::wstring writeInFolder(const host::IDFile& folder, const std::wstring& fileName, const dtpAssetDetail& asset) {
    if (!isPlainFileName(fileName)) return refuse("asset", fileName);
    const host::IDFile file = host::FileUtils::AppendPath(folder, assetUtilsUtf8(fileName));
    bool written = writeIfChanged(file, asset);
    if (!written && isKnownFolder(folder)) {
        // Someone removed the folder since it was made: make it again.
        knownFolders().clear();
        makeFolder(folder);
        written = writeIfChanged(file, asset);
    }
    if (!written) logMessage(DTP_POS, kLogError, "Could not write %ls\n", pathText(file).c_str());
    // The path is returned even when the write failed, so an empty result means a refused name and
    // not a failed write.
    return pathText(file);
}

host::IDFile tmpFolder() { return host::IDFile(assetUtilsUtf8(dtpDataFolders::getFolder(dtpDataFolders::kTmp))); }

}  // namespace

// The caller answers for the path here: no name is checked and no folder is made again after a
// failure.
std::wstring writeAssetFileIfChanged(const host::IDFile& file, const dtpAssetDetail& asset) {
    if (!writeIfChanged(file, asset)) logMessage(DTP_POS, kLogError, "Could not write %ls\n", pathText(file).c_str());
    return pathText(file);
}

std::wstring makeUniqueNameSuffix(const std::wstring& name) {
    static const wchar_t kDigits[] = L"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::wstring digits;
    std::uint64_t value = uniqueNameCounter()++;
    // Writes the counter in base 62, last digit first: 0 gives "0", 61 gives "z" and 62 gives
    // "10". Testing after the body is what gives 0 its one digit.
    do {
        digits.insert(digits.begin(), kDigits[value % 62]);
        value /= 62;
    } while (value != 0);
    return L"[" + makeValidFileName(name) + L"]-" + digits;
}

void setUniqueNameCounter(std::uint64_t value) { uniqueNameCounter() = value; }

// With the counter at 62 and a name text "Ad" that makeValidFileName leaves alone, "Page.indd" is
// written as "Page[Ad]-10.indd", and a name without a dot becomes "[Ad]-10.indd".
std::wstring writeUniqueTempFile(const dtpAssetDetail& asset, const std::wstring& nameText) {
    const std::wstring suffix = makeUniqueNameSuffix(nameText);
    return writeInFolder(tmpFolder(), insertBeforeExtension(asset.fName, suffix, suffix + L".indd"), asset);
}

// No counter goes into this name, so the same asset and suffix lead to the same file, which is
// left as it is while unchanged.
std::wstring writeTempDocumentCopy(const dtpAssetDetail& asset, const std::wstring& suffix) {
    const std::wstring insert = L"[" + suffix + L"]";
    return writeInFolder(tmpFolder(), insertBeforeExtension(asset.fName, insert, insert + L".indd"), asset);
}

std::wstring writeAssetToDataFolder(const dtpAssetDetail& asset) {
    const std::wstring& folder = getTOVAAppDataHolder().fTemplatePath;
    // Without a folder the file would land wherever the process runs.
    if (folder.empty()) return refuse("an empty template folder for", asset.fName);
    return writeInFolder(host::IDFile(assetUtilsUtf8(folder)), asset.fName, asset);
}

std::wstring writeAssetToDocumentFolder(const dtpAssetDetail& asset) {
    const host::IDFile file = fileInDocumentFolder(asset.fName);
    // fileInDocumentFolder has already logged the refusal.
    if (file.empty()) return {};
    return writeAssetFileIfChanged(file, asset);
}

namespace inTOVAAssetUtils {

std::wstring getAssetDetailIncID(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                 const dtpAssetDetail& asset, bool lowResolution) {
    // Path parts joined with "/", not ":": the host's files are POSIX paths, and the asset helpers open this one.
    if (!asset.fRelativePath.empty()) {
        const std::wstring base = getAssetBasePath();
        logMessageInCategory(DTP_POS, kLogDebug, "inTOVAAssetUtils", "asset location (%ls)\n", base.c_str());
        std::wstring path = base;
        if (!path.empty() && path.back() == L'/') path.pop_back();
        logMessageInCategory(DTP_POS, kLogDebug, "inTOVAAssetUtils", "path 1 (%ls)\n", path.c_str());
        // Each part of the relative path must stay one folder below the last.
        std::size_t start = 0;
        while (true) {
            const std::size_t slash = asset.fRelativePath.find(L'/', start);
            // At the last part slash is npos, and substr cuts the oversized count to the end of
            // the text. For "x/y" the loop takes "x", then "y", and stops.
            const std::wstring part = asset.fRelativePath.substr(start, slash - start);
            if (!isPlainFileName(part)) return refuse("a relative path part", asset.fRelativePath);
            path += L"/" + part;
            if (slash == std::wstring::npos) break;
            start = slash + 1;
        }
        logMessageInCategory(DTP_POS, kLogDebug, "inTOVAAssetUtils", "path 2 (%ls)\n", path.c_str());
        if (!isPlainFileName(asset.fName)) return refuse("asset", asset.fName);
        path += L"/" + asset.fName;
        logMessageInCategory(DTP_POS, kLogDebug, "inTOVAAssetUtils", "path 3 (%ls)\n", path.c_str());
        // Nothing is written or looked up in this branch. A base of "/base/", a relative path
        // "x/y" and the name "n.indd" give "/base/x/y/n.indd".
        return path;
    }
    host::IDFile folder = tmpFolder();
    // Each call extends folder in place, so the order of the tests is the order of the levels:
    // LowRes if asked for, then context, then workspace. The first refused part ends the chain.
    if ((lowResolution && !appendFolderToPath(L"LowRes", folder)) || !appendFolderToPath(context.fID, folder) ||
        !appendFolderToPath(workspace.fID, folder))
        return {};
    std::wstring name = asset.fName;
    // The referring object's ID keeps copies for different objects apart, but a name without an
    // extension stays as it is.
    if (!asset.fRefObject.isEmpty())
        name = insertBeforeExtension(asset.fName, L"[" + asset.fRefObject.fObjectID + L"]", asset.fName);
    return writeInFolder(folder, name, asset);
}

}  // namespace inTOVAAssetUtils

bool appendFolderToPath(const std::wstring& component, host::IDFile& path) {
    if (!isPlainFileName(component)) {
        refuse("a folder", component);
        return false;
    }
    path = host::FileUtils::AppendPath(path, assetUtilsUtf8(component));
    // True means only that the name was accepted. A folder that could not be made shows later,
    // when a write in it fails.
    makeFolder(path);
    return true;
}

std::wstring getDocumentFolder() {
    if (isServerSession()) return dtpDataFolders::getFolder(dtpDataFolders::kTmp);
    host::IDFile folder;
    if (!host::FileUtils::GetAppDocumentFolder(folder, host::PMString())) return {};
    const host::PMString url = host::FileUtils::SysFileToFileURL(folder);
    return host::FileUtils::FileURLToPosixPath(url).GetWString() + L"/";
}

host::IDFile fileInDocumentFolder(const std::wstring& name) {
    if (!isPlainFileName(name)) {
        refuse("a document", name);
        return {};
    }
    // Folder and name are joined without a separator, so the folder text has to end in one;
    // getDocumentFolder adds it to the host's folder itself.
    return host::IDFile(assetUtilsUtf8(getDocumentFolder() + name));
}

bool documentFileExists(const std::wstring& name, bool* isOpen) {
    const host::IDFile file = fileInDocumentFolder(name);
    // Set to false first, so the caller gets a defined answer also without a session or with a
    // refused name. Being open is judged by the document's file and does not affect the returned
    // value, which tells only whether the file exists on disk.
    if (isOpen) {
        *isOpen = false;
        if (host::Session* session = host::Session::Get(); session && !file.empty()) {
            for (host::IDataBase* db : session->GetDocuments()) {
                host::InterfacePtr<host::IDocument> doc(host::LayoutUtils::GetDocument(db), host::kDocumentIID);
                if (doc && doc->GetFile() == file) *isOpen = true;
            }
        }
    }
    return !file.empty() && host::FileUtils::DoesFileExist(file);
}

// The path is built from the name alone, so a result does not mean that the file exists.
std::wstring getFilePathString(const std::wstring& name) {
    const host::IDFile file = fileInDocumentFolder(name);
    return file.empty() ? std::wstring() : pathText(file);
}
