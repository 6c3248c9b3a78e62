/*
 * Exercises the file helpers that put server assets and documents on disk: unique names, temporary
 * copies, asset folders, the document and template folders, raw byte access and the clearing of
 * working files. Most tests build an asset with a fixed content and edit date, pass it to a
 * writer, then compare the returned path and the bytes found on disk. The process folder is the
 * fixture's "pf", so working files land below "pf/tmp". The unique name counter belongs to the
 * process, not to a test, so tests that expect exact suffixes set it first.
 */
#include "FilesFixture.h"
#include "logic/core/dtpDataFolders.h"

#include "host/Builder.h"
#include "host/Documents.h"
#include "host/Files.h"
#include "host/Layout.h"
#include "logic/core/dtpDB_ID.h"
#include "logic/data/dtpAssetDetail.h"
#include "logic/indesign/document/inTOVAAssetUtils.h"
#include "logic/indesign/adapter/inTOVAFileUtils.h"

#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <ctime>

namespace filestest {
namespace {

namespace fs = std::filesystem;

// The edit date carries the full year and a month counted from 1, unlike the usual std::tm
// convention: 2024 and 3 stand for March 2024. assetTime() gives the same moment in the standard
// form.
dtpAssetDetail asset(const std::wstring& name, const std::string& content) {
    dtpAssetDetail a;
    a.fName = name;
    a.fContent.assign(content.begin(), content.end());
    a.fEditDate = std::tm{};
    a.fEditDate.tm_year = 2024;
    a.fEditDate.tm_mon = 3;
    a.fEditDate.tm_mday = 5;
    a.fEditDate.tm_hour = 10;
    a.fEditDate.tm_min = 20;
    a.fEditDate.tm_sec = 30;
    return a;
}

// The asset's edit date as seconds, read as local time: year 2024 - 1900 = 124 and month 2 for
// March. With tm_isdst at -1, mktime works out daylight saving itself. Any change to the date in
// asset() has to be made here too.
std::int64_t assetTime() {
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 10;
    t.tm_min = 20;
    t.tm_sec = 30;
    t.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&t));
}

// The call's result is not checked: if it fails without setting the value, 0 comes back, which
// cannot match assetTime().
std::int64_t modificationTime(const std::string& path) {
    std::int64_t seconds = 0;
    host::FileUtils::GetModificationTime(host::IDFile(path), seconds);
    return seconds;
}

using Files = FilesTest;

// The counter is shared by all names and goes up by one per suffix. Its digits end at z for 61, so
// 62 becomes 10 (1 * 62 + 0) and 62 * 62 = 3844 becomes 100. Slash, colon and dot in the name each
// turn into an underscore.
TEST_F(Files, UniqueSuffixesCountInBase62) {
    setUniqueNameCounter(0);
    EXPECT_EQ(makeUniqueNameSuffix(L"Catalog"), L"[Catalog]-0");
    EXPECT_EQ(makeUniqueNameSuffix(L"a/b:c.d"), L"[a_b_c_d]-1");
    setUniqueNameCounter(61);  // the 62nd suffix of the process
    EXPECT_EQ(makeUniqueNameSuffix(L"x"), L"[x]-z");
    EXPECT_EQ(makeUniqueNameSuffix(L"x"), L"[x]-10");
    setUniqueNameCounter(62 * 62);
    EXPECT_EQ(makeUniqueNameSuffix(L""), L"[]-100");
}

// The same asset and catalog name give two files, told apart only by the counter. The suffix goes
// between the stem and the extension.
TEST_F(Files, TempFilesGetDistinctNames) {
    setUniqueNameCounter(0);
    const std::wstring first = writeUniqueTempFile(asset(L"page.indd", "one"), L"Catalog");
    const std::wstring second = writeUniqueTempFile(asset(L"page.indd", "two"), L"Catalog");
    EXPECT_EQ(narrow(first), tmp() + "/page[Catalog]-0.indd");
    EXPECT_EQ(narrow(second), tmp() + "/page[Catalog]-1.indd");
    EXPECT_EQ(readFile(narrow(first)), "one");
    EXPECT_EQ(readFile(narrow(second)), "two");
    // Without an extension the asset's name is not used.
    EXPECT_EQ(narrow(writeUniqueTempFile(asset(L"noext", "x"), L"c")), tmp() + "/[c]-2.indd");

    // Document copies take no counter, so the same asset name and text lead to the same path
    // again. The name is split at its last dot: "Cat.v1.indd" keeps "Cat.v1" before the bracket.
    EXPECT_EQ(narrow(writeTempDocumentCopy(asset(L"noext", "12"), L"12")), tmp() + "/[12].indd");
    EXPECT_EQ(narrow(writeTempDocumentCopy(asset(L"Cat.v1.indd", "c"), L"7")), tmp() + "/Cat.v1[7].indd");
    EXPECT_EQ(readFile(tmp() + "/[12].indd"), "12");
}

// Content is never compared, only size and modification time. Both texts are 12 bytes long, so the
// time alone decides in the later steps.
TEST_F(Files, AssetFileIsRewrittenOnlyWhenTimeOrSizeDiffer) {
    const std::string path = fRoot + "/asset.png";
    const dtpAssetDetail a = asset(L"asset.png", "server bytes");
    EXPECT_EQ(narrow(writeAssetFileIfChanged(host::IDFile(path), a)), path);
    EXPECT_EQ(readFile(path), "server bytes");
    EXPECT_EQ(modificationTime(path), assetTime());

    // Same size and time: left alone, even though the bytes differ.
    writeFile(path, "local bytes!");
    // Has to follow the write, which stamps the file with the current time; without it the times
    // would differ and the file would be rewritten.
    host::FileUtils::SetModificationTime(host::IDFile(path), assetTime());
    writeAssetFileIfChanged(host::IDFile(path), a);
    EXPECT_EQ(readFile(path), "local bytes!");
    EXPECT_EQ(modificationTime(path), assetTime());

    // Same size, another time: rewritten and given the asset's time.
    host::FileUtils::SetModificationTime(host::IDFile(path), assetTime() - 3600);
    // An older file is replaced just as well: the times must be equal, not merely recent enough.
    writeAssetFileIfChanged(host::IDFile(path), a);
    EXPECT_EQ(readFile(path), "server bytes");
    EXPECT_EQ(modificationTime(path), assetTime());
}

// The path is built as tmp, context, workspace, file name, with LowRes put in front for low
// resolution. The object's id appears in brackets only when the asset has a reference.
TEST_F(Files, AssetsBelowTmpByContextAndWorkspace) {
    dtpAssetDetail withRef = asset(L"img.png", "p");
    withRef.fRefObject = dtpTOVAObjectRef(L"P1", L"Product");
    EXPECT_EQ(narrow(inTOVAAssetUtils::getAssetDetailIncID(dtpContextID(L"C1"), dtpWorkspaceID(L"W1"), withRef,
                                                           false)),
              tmp() + "/C1/W1/img[P1].png");
    EXPECT_EQ(narrow(inTOVAAssetUtils::getAssetDetailIncID(dtpContextID(L"C1"), dtpWorkspaceID(L"W1"),
                                                           asset(L"plain.png", "q"), true)),
              tmp() + "/LowRes/C1/W1/plain.png");
    EXPECT_EQ(readFile(tmp() + "/C1/W1/img[P1].png"), "p");
    EXPECT_EQ(readFile(tmp() + "/LowRes/C1/W1/plain.png"), "q");
}

// The folders below "tmp" are made once; one removed while the run goes on
// is made again by the next write in it, and the asset is written.
TEST_F(Files, AssetFolderRemovedDuringTheRunIsMadeAgain) {
    const auto write = [](const std::wstring& name, const std::string& content, bool lowResolution) {
        dtpAssetDetail a = asset(name, content);
        a.fRefObject = dtpTOVAObjectRef(L"P1", L"Product");
        return narrow(
            inTOVAAssetUtils::getAssetDetailIncID(dtpContextID(L"C1"), dtpWorkspaceID(L"W1"), a, lowResolution));
    };
    struct Case {
        const char* removed;  // below the process folder
        bool lowResolution;
    };
    // Removes the folder at different depths, from the workspace folder up to tmp itself, so
    // anything remembered about folders already made is out of date at each level.
    const Case cases[] = {{"tmp/C1/W1", false}, {"tmp/C1", false}, {"tmp", false}, {"tmp/LowRes", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        const std::string folder = c.lowResolution ? tmp() + "/LowRes/C1/W1/" : tmp() + "/C1/W1/";
        ASSERT_EQ(write(L"a.png", "first", c.lowResolution), folder + "a[P1].png");
        fs::remove_all(fRoot + "/pf/" + c.removed);
        // The same asset again: its file went with the folder.
        EXPECT_EQ(write(L"a.png", "first", c.lowResolution), folder + "a[P1].png");
        EXPECT_EQ(readFile(folder + "a[P1].png"), "first");
        // The asset's time is set on the file made again too; otherwise the next write would see a
        // difference and rewrite it.
        EXPECT_EQ(modificationTime(folder + "a[P1].png"), assetTime());
        // A second asset goes into the folder the previous write has just restored.
        EXPECT_EQ(write(L"b.png", "second", c.lowResolution), folder + "b[P1].png");
        EXPECT_EQ(readFile(folder + "b[P1].png"), "second");
    }
}

// A folder that cannot be made again leaves the asset unwritten (the path
// is still the answer); once the obstacle is gone the folder is made.
TEST_F(Files, AssetFolderThatCannotBeMadeAgainIsTriedAgainLater) {
    const dtpAssetDetail a = asset(L"plain.png", "bytes");
    const auto write = [&a] {
        return narrow(inTOVAAssetUtils::getAssetDetailIncID(dtpContextID(L"C1"), dtpWorkspaceID(L"W1"), a, false));
    };
    ASSERT_EQ(write(), tmp() + "/C1/W1/plain.png");
    fs::remove_all(tmp() + "/C1/W1");
    // A plain file now has the folder's name, so the folder cannot be created.
    writeFile(tmp() + "/C1/W1", "a file where the folder was");
    EXPECT_EQ(write(), tmp() + "/C1/W1/plain.png");
    EXPECT_FALSE(fs::is_directory(tmp() + "/C1/W1"));
    EXPECT_EQ(write(), tmp() + "/C1/W1/plain.png");  // still in the way: tried, not written
    // With the obstacle gone the next call succeeds, which shows that the earlier failures were
    // not remembered as final.
    fs::remove(tmp() + "/C1/W1");
    EXPECT_EQ(write(), tmp() + "/C1/W1/plain.png");
    EXPECT_EQ(readFile(tmp() + "/C1/W1/plain.png"), "bytes");
}

// The password database is read once for the user the process runs as, and
// again for another user; installed services answer on every call.
TEST_F(Files, HomeFolderIsReadOnceAndOverridesAnswerEveryCall) {
    struct passwd* own = ::getpwuid(::getuid());
    ASSERT_NE(own, nullptr);
    // Copied at once, because getpwuid answers from static storage that later password calls may
    // overwrite.
    const std::string ownHome = own->pw_dir;
    dtpPlatformServices base;
    EXPECT_EQ(base.homeFolder(), ownHome);
    EXPECT_EQ(base.homeFolder(), ownHome);

    // Overrides the lookup on top of the fixture's platform. The folder is changed between two
    // calls to show that an installed answer is not kept.
    struct HomePlatform : TestPlatform {
        std::string homeFolder() override { return fHome; }
        std::string fHome;
    } home;
    dtpScopedPlatformServices installed(home);
    home.fHome = fRoot + "/one";
    EXPECT_EQ(narrow(getDefaultProcessFolder()), fRoot + "/one/tova-dtp/indesign/");
    home.fHome = fRoot + "/two";
    EXPECT_EQ(narrow(getDefaultProcessFolder()), fRoot + "/two/tova-dtp/indesign/");

    // Another user's home is read afresh, and so is the process user's after it.
    std::string otherHome;
    unsigned int otherUser = 0;
    ::setpwent();
    while (struct passwd* entry = ::getpwent()) {
        // Skips users whose home equals the process user's: with equal folders the checks below
        // could not tell whose entry was returned.
        if (entry->pw_uid != ::getuid() && entry->pw_dir && std::string(entry->pw_dir) != ownHome) {
            otherUser = entry->pw_uid;
            otherHome = entry->pw_dir;
            break;
        }
    }
    ::endpwent();
    ASSERT_FALSE(otherHome.empty()) << "the password database names no other user with another home";
    // Asks for the other user, the process user and the other user again, so an answer kept for
    // one and given to the other would show up.
    EXPECT_EQ(dtpPlatformServices::homeFolderOf(otherUser), otherHome);
    EXPECT_EQ(base.homeFolder(), ownHome);
    EXPECT_EQ(dtpPlatformServices::homeFolderOf(otherUser), otherHome);
}

// With a relative path the asset is expected below the asset location already: the path is joined
// from location, relative path and name, and nothing is created below tmp.
TEST_F(Files, AssetWithRelativePathIsFoundNotWritten) {
    fPlatform.fAppData.fAssetLocation = L"/srv/assets/";
    dtpAssetDetail a = asset(L"img.png", "p");
    a.fRelativePath = L"shoes/red";
    EXPECT_EQ(inTOVAAssetUtils::getAssetDetailIncID(dtpContextID(L"C1"), dtpWorkspaceID(L"W1"), a, false),
              L"/srv/assets/shoes/red/img.png");
    EXPECT_FALSE(fs::exists(tmp() + "/C1"));
}

// Server texts that would leave the folder they are meant for.
TEST_F(Files, NamesThatLeaveTheirFolderAreRefused) {
    // Rows with an empty relative path take the branch that writes below tmp; the others take the
    // one that only joins a path. Refused are parent steps, an empty context, empty path segments,
    // absolute paths, a trailing slash and a separator within the file name. Each refusal is an
    // empty string.
    struct Case {
        const wchar_t* name;
        const wchar_t* relativePath;
        const wchar_t* context;
        const wchar_t* workspace;
    };
    const Case cases[] = {
        {L"../../escaped.png", L"", L"C1", L"W1"},
        {L"..", L"", L"C1", L"W1"},
        {L"ok.png", L"", L"..", L"W1"},
        {L"ok.png", L"", L"C1", L"../../.."},
        {L"ok.png", L"", L"", L"W1"},
        {L"ok.png", L"../up", L"C1", L"W1"},
        {L"ok.png", L"a//b", L"C1", L"W1"},
        {L"ok.png", L"/etc", L"C1", L"W1"},
        {L"ok.png", L"a/", L"C1", L"W1"},
        {L"sub/ok.png", L"a", L"C1", L"W1"},
    };
    // Gives the rows with a relative path a base folder to be joined to.
    fPlatform.fAppData.fAssetLocation = wide(fRoot + "/assets");
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(std::wstring(c.name) + L" | " + c.relativePath + L" | " + c.context + L" | " +
                            c.workspace));
        dtpAssetDetail a = asset(c.name, "x");
        a.fRelativePath = c.relativePath;
        EXPECT_EQ(inTOVAAssetUtils::getAssetDetailIncID(dtpContextID(c.context), dtpWorkspaceID(c.workspace), a,
                                                        false),
                  L"");
    }
    EXPECT_FALSE(fs::exists(fRoot + "/escaped.png"));
    EXPECT_FALSE(fs::exists(fRoot + "/pf/escaped.png"));
    // The text placed in the brackets is checked as well, not only the asset's name.
    EXPECT_EQ(writeTempDocumentCopy(asset(L"noext", "x"), L"/../../x"), L"");
    EXPECT_EQ(writeAssetToDocumentFolder(asset(L"../out.indd", "x")), L"");
    EXPECT_FALSE(fs::exists(fRoot + "/out.indd"));
    EXPECT_TRUE(fileInDocumentFolder(L"..").empty());
    EXPECT_EQ(getFilePathString(L"a/b.indd"), L"");
}

TEST_F(Files, DocumentFolderAndDataFolder) {
    EXPECT_EQ(narrow(getDocumentFolder()), fRoot + "/docs/");
    EXPECT_EQ(narrow(writeAssetToDocumentFolder(asset(L"Doc.indd", "d"))), fRoot + "/docs/Doc.indd");
    EXPECT_EQ(narrow(getFilePathString(L"Doc.indd")), fRoot + "/docs/Doc.indd");

    // Starts as true so that the false expected below must have been written by the call.
    bool open = true;
    EXPECT_TRUE(documentFileExists(L"Doc.indd", &open));
    EXPECT_FALSE(open);
    EXPECT_FALSE(documentFileExists(L"Other.indd"));
    host::IDataBase* db = host::DocumentBuilder().Build();
    ASSERT_EQ(host::DocUtils::SaveDocumentAs(host::LayoutUtils::GetDocument(db), host::IDFile(fRoot + "/docs/Saved.indd")),
              host::kSuccess);
    // SaveDocumentAs leaves the document open under its new path, so this file both exists and
    // counts as open, unlike Doc.indd, which was only written.
    EXPECT_TRUE(documentFileExists(L"Saved.indd", &open));
    EXPECT_TRUE(open);

    EXPECT_EQ(narrow(writeAssetToDataFolder(asset(L"T.indd", "t"))), fRoot + "/templates/T.indd");
    EXPECT_EQ(readFile(fRoot + "/templates/T.indd"), "t");
    // Without a template path there is nowhere to write, and the answer is an empty path.
    fPlatform.fAppData.fTemplatePath.clear();
    EXPECT_EQ(writeAssetToDataFolder(asset(L"T.indd", "t")), L"");

    // In a server session the document folder becomes tmp. The flag is looked up again on each
    // call, so switching it in mid-test is enough.
    fPlatform.fServer = true;
    EXPECT_EQ(narrow(getDocumentFolder()), tmp() + "/");
    EXPECT_EQ(narrow(writeAssetToDocumentFolder(asset(L"Srv.indd", "s"))), tmp() + "/Srv.indd");
}

// Runs the POSIX and the host form through the same steps; they differ only in what reading does
// to a list that already holds bytes.
TEST_F(Files, WholeFilesAsBytes) {
    for (bool posix : {true, false}) {
        SCOPED_TRACE(posix ? "posix" : "host");
        const std::wstring path = wide(fRoot + (posix ? "/p.bin" : "/h.bin"));
        // Longer than the 10 bytes written next, so any old tail left behind would show.
        writeFile(narrow(path), std::string(50, 'o'));
        ASSERT_TRUE(writeBytesToFile(path, bytes(10, 'n'), posix));
        EXPECT_EQ(readFile(narrow(path)), std::string(10, 'n'));
        struct stat st{};
        ASSERT_EQ(::stat(narrow(path).c_str(), &st), 0);
        // The mask drops the file type bits; what remains is read and write for the owner only.
        EXPECT_EQ(st.st_mode & 0777, 0600u);

        std::vector<std::uint8_t> read = bytes(2, 'k');
        writeFile(narrow(path), std::string(100, 'z'));
        // The list holds 2 bytes and the file 100, hence 102 when appended and 100 when replaced.
        ASSERT_TRUE(readFileBytes(path, read, posix));
        // POSIX appends to what the list held; the host form replaces it.
        EXPECT_EQ(read.size(), posix ? 102u : 100u);

        writeFile(narrow(path), "");
        read.clear();
        // An empty file is a success with no bytes, while a missing one is a failure that leaves
        // the list untouched.
        EXPECT_TRUE(readFileBytes(path, read, posix));
        EXPECT_TRUE(read.empty());

        read = bytes(3, 'k');
        EXPECT_FALSE(readFileBytes(wide(fRoot + "/missing"), read, posix));
        EXPECT_EQ(read, bytes(3, 'k'));
        // A folder opens but cannot be read.
        EXPECT_FALSE(readFileBytes(wide(fRoot), read, posix));
        EXPECT_EQ(read, bytes(3, 'k'));
    }
    // Uses the file left over from the POSIX pass of the loop.
    EXPECT_TRUE(renameFile(wide(fRoot + "/p.bin"), wide(fRoot + "/q.bin")));
    EXPECT_TRUE(deleteFile(wide(fRoot + "/q.bin")));
    EXPECT_FALSE(deleteFile(wide(fRoot + "/q.bin")));
}

// A write cut short (here by the file size limit) fails and leaves the old
// file as it was.
TEST_F(Files, ShortWriteKeepsTheOldFile) {
    const std::string path = fRoot + "/recording.bin";
    writeFile(path, "old content");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Exceeding the size limit raises SIGXFSZ, whose default action ends the process; ignored, the
    // write just fails with an error.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered, so it can be raised again without special rights. 16 bytes
    // leave room for the 11 of the old content but not for the 64 written below.
    limited.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The limit applies to every file the process writes, so the results are kept and checked only
    // after it has been lifted.
    const bool posixWritten = writeBytesToFile(wide(path), bytes(64, 'x'), true);
    const bool hostWritten = writeBytesToFile(wide(path), bytes(64, 'x'), false);
    // Its 64 bytes differ from the 11 on disk, so the asset writer does not skip the file as
    // unchanged.
    dtpAssetDetail big = asset(L"recording.bin", std::string(64, 'x'));
    writeAssetFileIfChanged(host::IDFile(path), big);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(posixWritten);
    EXPECT_FALSE(hostWritten);
    EXPECT_EQ(readFile(path), "old content");
    // No half-written sibling is left behind.
    for (const auto& e : fs::directory_iterator(fRoot))
        EXPECT_EQ(e.path().filename().string().find(".part-"), std::string::npos) << e.path();
}

TEST_F(Files, EmptyingTmpKeepsFoldersAndRendererTmp) {
    const std::string t = tmp();
    // The plug-in makes (and marks) its working folders.
    dtpDataFolders::getFolder(dtpDataFolders::kPackage);
    writeFile(t + "/a.indd", "a");
    writeFile(t + "/sub/b.png", "b");
    writeFile(t + "/sub/deeper/c.png", "c");
    writeFile(t + "/rendererTmp/keep.png", "k");
    writeFile(t + "/package/p.zip", "p");
    writeFile(t + "/locked.indd", "l");
    // A locked file is no exception: it is missing from the list expected below.
    host::FileUtils::SetLocked(host::IDFile(t + "/locked.indd"), true);
    // Links are removed, never followed.
    writeFile(fRoot + "/outside/precious.txt", "mine");
    fs::create_directory_symlink(fRoot + "/outside", t + "/linkToFolder");
    fs::create_symlink(fRoot + "/outside/precious.txt", t + "/linkToFile");

    deleteWorkingFiles();

    std::vector<std::string> left;
    // This iterator does not follow folder links by default, so a link left behind would be listed
    // under its own name.
    for (const auto& e : fs::recursive_directory_iterator(t)) left.push_back(fs::relative(e.path(), t).string());
    // Folder iteration has no defined order, so the paths are sorted before they are compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"package", "rendererTmp", "rendererTmp/keep.png", "sub", "sub/deeper"}));
    EXPECT_EQ(readFile(fRoot + "/outside/precious.txt"), "mine");
}

// Matches are added after what the list already holds. The extension is compared with case, so
// "c.LOG" is left out along with other extensions and names without one.
TEST_F(Files, LogFilesByExtension) {
    for (const char* name : {"a.txt", "b.log", "c.LOG", "d.xml", "e"}) writeFile(fRoot + "/logs/" + name, "x");
    std::vector<std::wstring> names{L"kept"};
    indtpTOVAUtils::getLogFilesInDirectory(wide(fRoot + "/logs"), names);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"kept", L"a.txt", L"b.log"}));
    EXPECT_TRUE(indtpTOVAUtils::directoryExists(wide(fRoot + "/logs")));
    EXPECT_FALSE(indtpTOVAUtils::directoryExists(wide(fRoot + "/logs/a.txt")));
}

TEST_F(Files, FileInFolder) {
    writeFile(fRoot + "/f/x.txt", "hello");
    // The caller owns the returned stream and has to close it.
    std::FILE* f = openFileInFolder(host::IDFile(fRoot + "/f"), "rb", "x.txt");
    ASSERT_NE(f, nullptr);
    // Zeroed and longer than the 5 bytes read, so the text is terminated for the string
    // comparison.
    char buffer[8] = {};
    EXPECT_EQ(std::fread(buffer, 1, 5, f), 5u);
    std::fclose(f);
    EXPECT_STREQ(buffer, "hello");
    // Refused although the path leads back to the same existing file: the form of the name
    // decides, not where it ends up.
    EXPECT_EQ(openFileInFolder(host::IDFile(fRoot + "/f"), "rb", "../f/x.txt"), nullptr);
    // Space and percent sign come through unescaped, and the file need not exist.
    EXPECT_EQ(getPosixPath(host::IDFile(fRoot + "/a b%.txt")).GetUTF8String(), fRoot + "/a b%.txt");
}

}  // namespace
}  // namespace filestest
