/*
 * Checks the file helpers and file streams on real files below the fixture's Path(), apart from
 * the splitting of names, which works on the text of a path alone. The tests mostly write
 * something, read it back and then try the missing or failing case, where a false or null result
 * is expected. The last test also covers the session's document folder and the serial numbers of
 * databases.
 */
#include "HostFixture.h"
#include "host/Files.h"
#include "host/text/FileHelpers.h"

#include <filesystem>

namespace hosttest {
namespace {

class Files : public HostTest {};

// Only the last dot separates the extension, so archive.tar.gz gives gz and archive.tar. A bare
// name has "." as its parent, and a name directly below the root has "/".
TEST_F(Files, NamesAndPathsSplitAsExpected) {
    struct Case {
        const char* path;
        const char* name;
        const char* extension;
        const char* base;
        const char* parent;
    } cases[] = {
        {"/a/b/file.indd", "file.indd", "indd", "file", "/a/b"},
        {"/a/b/archive.tar.gz", "archive.tar.gz", "gz", "archive.tar", "/a/b"},
        {"noext", "noext", "", "noext", "."},
        {"/top", "top", "", "top", "/"},
    };
    for (const auto& c : cases) {
        IDFile f(c.path);
        EXPECT_EQ(f.GetFileName(), c.name) << c.path;
        EXPECT_EQ(f.GetExtension(), c.extension) << c.path;
        EXPECT_EQ(f.GetBaseName(), c.base) << c.path;
        EXPECT_EQ(f.GetParent().GetPath(), c.parent) << c.path;
    }
    // One separator results, whether or not the folder's path already ends in one.
    EXPECT_EQ(FileUtils::AppendPath(IDFile("/a/"), "b").GetPath(), "/a/b");
    EXPECT_EQ(FileUtils::AppendPath(IDFile("/a"), "b").GetPath(), "/a/b");
}

TEST_F(Files, BytesTimesLocksAndFolders) {
    // Two levels deep, so a single call has to make the parent x as well.
    const IDFile folder(Path("x/y"));
    ASSERT_TRUE(FileUtils::CreateFolderIfNeeded(folder));
    EXPECT_TRUE(FileUtils::IsDirectory(folder));
    const IDFile file = FileUtils::AppendPath(folder, "data.bin");
    // Round brackets give a count and a value: fifty bytes of 7, then ten of 1. If the second
    // write only overlaid the first, fifty bytes would be read back, the last forty still 7.
    std::vector<std::uint8_t> big(50, 7), small(10, 1), read;
    ASSERT_TRUE(FileUtils::WriteFileBytes(file, big));
    ASSERT_TRUE(FileUtils::WriteFileBytes(file, small));  // replaces, not overlays
    ASSERT_TRUE(FileUtils::ReadFileBytes(file, read));
    EXPECT_EQ(read, small);
    EXPECT_EQ(FileUtils::GetFileSize(file), 10);
    ASSERT_TRUE(FileUtils::SetModificationTime(file, 1000000000));
    std::int64_t seconds = 0;
    ASSERT_TRUE(FileUtils::GetModificationTime(file, seconds));
    EXPECT_EQ(seconds, 1000000000);
    ASSERT_TRUE(FileUtils::SetLocked(file, true));
    EXPECT_TRUE(FileUtils::IsLocked(file));
    // Unlocked again so that the rename and the deletion below work on an ordinary file.
    ASSERT_TRUE(FileUtils::SetLocked(file, false));
    EXPECT_FALSE(FileUtils::IsLocked(file));
    const IDFile moved = FileUtils::AppendPath(folder, "moved.bin");
    ASSERT_TRUE(FileUtils::RenameFile(file, moved));
    EXPECT_FALSE(FileUtils::DoesFileExist(file));
    // The list holds bare names, not paths, and a single entry shows that the rename left nothing
    // under the old name.
    EXPECT_EQ(FileUtils::ListFolder(folder), (std::vector<std::string>{"moved.bin"}));
    EXPECT_TRUE(FileUtils::DeleteFile(moved));
    EXPECT_FALSE(FileUtils::ReadFileBytes(moved, read));
    EXPECT_EQ(read, small);  // a failed read leaves the bytes as they were
    EXPECT_TRUE(FileUtils::ListFolder(IDFile(Path("none"))).empty());
}

TEST_F(Files, StreamsOverFiles) {
    const IDFile file(Path("stream.bin"));
    {
        auto out = StreamUtil::CreateFileStreamWrite(file);
        ASSERT_TRUE(out);
        std::int32_t n = -42;
        // Two bytes of UTF-8 for one letter, so a length counted in characters would cut the
        // string short. The second escape ends at the x, which is not a hex digit.
        std::string s = "t\xC3\xA9xt";
        out->XferInt32(n);
        out->XferString(s);
        out->Close();
        // Asked after Close(), so that a write that fails only on closing counts too.
        EXPECT_TRUE(out->IsGood());
    }
    auto in = StreamUtil::CreateFileStreamRead(file);
    ASSERT_TRUE(in);
    std::int32_t n = 0;
    std::string s;
    // The same Xfer calls read or write depending on the stream, so the order here has to repeat
    // the order of writing.
    in->XferInt32(n);
    in->XferString(s);
    EXPECT_EQ(n, -42);
    EXPECT_EQ(s, "t\xC3\xA9xt");
    in->XferInt32(n);  // past the end
    EXPECT_FALSE(in->IsGood());
    // Still the value from the first read: a read past the end must not set it to zero.
    EXPECT_EQ(n, -42);
    EXPECT_FALSE(StreamUtil::CreateFileStreamRead(IDFile(Path("missing"))));
    // Opening a stream for writing does not create missing folders.
    EXPECT_FALSE(StreamUtil::CreateFileStreamWrite(IDFile(Path("no/folder/file"))));
}

TEST_F(Files, LinksDeletabilityAndOneLook) {
    const IDFile folder(Path("f"));
    ASSERT_TRUE(FileUtils::CreateFolderIfNeeded(folder));
    const IDFile file = FileUtils::AppendPath(folder, "a.bin");
    ASSERT_TRUE(FileUtils::WriteFileBytes(file, std::vector<std::uint8_t>(12, 1)));
    ASSERT_TRUE(FileUtils::SetModificationTime(file, 1700000000));
    std::int64_t seconds = 0, size = 0;
    ASSERT_TRUE(FileUtils::GetModificationTimeAndSize(file, seconds, size));
    EXPECT_EQ(seconds, 1700000000);
    EXPECT_EQ(size, 12);
    EXPECT_FALSE(FileUtils::GetModificationTimeAndSize(IDFile(Path("none")), seconds, size));
    EXPECT_TRUE(FileUtils::CanDelete(file));

    // Made with the standard library, whose overload without an error code throws on failure, so
    // the checks below never run without the link.
    std::filesystem::create_directory_symlink(folder.GetPath(), Path("link"));
    EXPECT_TRUE(FileUtils::IsSymbolicLink(IDFile(Path("link"))));
    EXPECT_TRUE(FileUtils::IsDirectory(IDFile(Path("link"))));  // followed
    EXPECT_FALSE(FileUtils::IsSymbolicLink(folder));
    EXPECT_FALSE(FileUtils::IsSymbolicLink(IDFile(Path("none"))));
}

// The document folder is a session setting; databases are numbered once.
TEST_F(Files, DocumentFolderSettingAndDatabaseSerials) {
    Session::Get()->SetDocumentFolder(Path("my docs"));
    IDFile folder;
    ASSERT_TRUE(FileUtils::GetAppDocumentFolder(folder));
    EXPECT_EQ(folder.GetPath(), Path("my docs"));
    // Nothing in the test creates this folder, so asking for it has to.
    EXPECT_TRUE(FileUtils::IsDirectory(folder));
    Session::Get()->SetDocumentFolder("");
    // The optional name adds one more level, here Documents/sub.
    ASSERT_TRUE(FileUtils::GetAppDocumentFolder(folder, PMString("sub")));
    EXPECT_EQ(folder.GetFileName(), "sub");
    EXPECT_EQ(folder.GetParent().GetFileName(), "Documents");

    IDataBase* a = DocumentBuilder().Build();
    IDataBase* b = DocumentBuilder().Build();
    // Only the order is compared, because the actual numbers depend on how many databases were
    // made before.
    EXPECT_LT(a->GetSerial(), b->GetSerial());
}

}  // namespace
}  // namespace hosttest
