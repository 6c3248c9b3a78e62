// Zip packages, checked with the system's own unzip and zipinfo.
#include "logic/actions/zipUtils.h"

#include "tests/support/ShellCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <vector>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Output and error output of a command line of the test's own.
std::string run(const std::string& command, int* status = nullptr)
{
    // Standard error is folded into the captured output, so a complaint by unzip ends up in the
    // text a failing check prints. The command goes through a shell, which is why paths are passed
    // in through shellQuoted.
    const testsupport::ShellResult result = testsupport::runShellCommand(command + " 2>&1");
    if (status)
        *status = result.status;
    return result.out;
}

// '\'', not "'": GCC 12 gives "literal" + a temporary string a false -Wrestrict.
std::string shellQuoted(const fs::path& path) { return '\'' + path.string() + "'"; }

// Each test works in a fresh directory of its own under /tmp, which TearDown removes with all that
// the test left in it. The helpers take names relative to that directory for writing and full
// paths for reading.
class ZipPackage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X's in place, so the pattern has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/quillon-zip-XXXXXX";
        fRoot = ::mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(fRoot); }

    void write(const std::string& name, const std::string& content)
    {
        // A name may carry a subfolder: "Links/x.png" first creates Links. For a plain "a.indd"
        // the parent is fRoot itself, and nothing is created.
        fs::create_directories((fRoot / name).parent_path());
        // The temporary stream is closed at the end of the statement, so the content is in the
        // file before the next step looks at it.
        std::ofstream(fRoot / name, std::ios::binary) << content;
    }
    static std::string read(const fs::path& path)
    {
        // A file that cannot be opened yields an empty string and no exception, so a missing file
        // shows up as a failed comparison in the caller.
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The archive's entry names, as unzip reads them.
    static std::set<std::string> entries(const std::string& archive)
    {
        // A set, because the order of entries in the archive does not matter. An error message of
        // zipinfo would land here as a name too and spoil the comparison.
        std::set<std::string> names;
        std::istringstream lines(run("zipinfo -1 " + shellQuoted(archive)));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                names.insert(line);
        return names;
    }

    fs::path fRoot;
};

TEST_F(ZipPackage, PacksTheDocumentAndItsLinkFoldersIntoAValidArchive)
{
    write("a.indd", std::string(100000, 'd') + "document");
    write("Links/x.png", "png bytes");
    write("Links/y.jpg", "jpeg bytes");
    // A folder inside the link folder is not packed: the entries expected below stop at one level.
    write("Links/Deeper/z.png", "below one level");
    write("notes.txt", "not part of the package");
    // The link leads out of the package folder. Its absence from the expected entries shows that
    // symbolic links are left out and not followed.
    fs::create_symlink("/etc/hostname", fRoot / "Links" / "outside.png");

    std::string archive;
    ASSERT_TRUE(zipPackageFolder(fRoot.string(), archive));
    EXPECT_EQ(archive, (fRoot / "a.indd.zip").string());
    int status = 0;
    // unzip -t unpacks each entry in memory and compares its checksum. Status 0 means that no
    // error or warning came up; the output is kept for the failure message.
    const std::string test = run("unzip -t " + shellQuoted(archive), &status);
    EXPECT_EQ(status, 0) << test;
    EXPECT_EQ(entries(archive), (std::set<std::string>{"a.indd", "Links/x.png", "Links/y.jpg"}));

    // Every entry carries the same valid zip date, not the epoch.
    std::set<std::string> dates;
    // With -T the date is one sortable word, yyyymmdd.hhmmss, so splitting a line at blanks leaves
    // it in a fixed column.
    std::istringstream listing(run("zipinfo -T " + shellQuoted(archive)));
    for (std::string line; std::getline(listing, line);) {
        std::istringstream words(line);
        std::vector<std::string> fields{std::istream_iterator<std::string>(words), {}};
        // Only lines of regular files start with '-', which drops the heading and the totals. In
        // "-rw-r--r-- 3.0 unx 9 bx stor 19800101.000000 Links/x.png" the date is field 6 and the
        // name field 7, hence at least eight fields. The size is tested first, as front() needs a
        // field.
        if (fields.size() >= 8 && fields[0].front() == '-')
            dates.insert(fields[6]);
    }
    // One element in the set means that all entries agree. 1 January 1980 is the earliest date the
    // zip format can hold.
    EXPECT_EQ(dates, (std::set<std::string>{"19800101.000000"}));

    EXPECT_FALSE(fs::exists(fRoot / "a.indd")) << "the document lives on in the archive alone";
    EXPECT_TRUE(fs::exists(fRoot / "notes.txt"));
    const fs::path out = fRoot / "out";
    // The status is not asked for: if unpacking failed, the two reads below would return empty
    // strings and fail.
    run("unzip -q " + shellQuoted(archive) + " -d " + shellQuoted(out));
    EXPECT_EQ(read(out / "a.indd"), std::string(100000, 'd') + "document");
    EXPECT_EQ(read(out / "Links" / "y.jpg"), "jpeg bytes");
}

// Having nothing to pack is a success with an empty archive path, while link files without a
// document are a failure. Both leave the folder's files in place.
TEST_F(ZipPackage, FolderContentsDecideTheAnswer)
{
    struct Case {
        const char* what;
        std::vector<std::string> files;
        bool ok;
        std::string archive;              // relative; empty: none
        std::set<std::string> entries;
        std::vector<std::string> kept;    // still in the folder afterwards
    } cases[] = {
        {"nothing at all", {}, true, "", {}, {}},
        {"only a text file", {"readme.txt"}, true, "", {}, {"readme.txt"}},
        {"link files without a document cannot be packed", {"Links/x.png"}, false, "", {}, {"Links/x.png"}},
        {"two documents: the first goes, the second stays",
         {"a.indd", "b.indd"},
         true,
         "a.indd.zip",
         {"a.indd", "b.indd"},
         {"b.indd"}},
        {"a name with non-ASCII letters", {"Küche.indd", "Bilder/ä.png"}, true, "Küche.indd.zip",
         {"Küche.indd", "Bilder/ä.png"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is emptied and made anew, so that no document or archive of the case before
        // can decide this one.
        fs::remove_all(fRoot);
        fs::create_directories(fRoot);
        // The content names its file, so the files of a case differ from each other.
        for (const std::string& file : c.files)
            write(file, "content of " + file);
        std::string archive;
        EXPECT_EQ(zipPackageFolder(fRoot.string(), archive), c.ok);
        // Without an expected archive the path must stay empty. Joining fRoot with an empty name
        // would give a path ending in a slash, hence the separate branch.
        EXPECT_EQ(archive, c.archive.empty() ? std::string() : (fRoot / c.archive).string());
        if (!c.archive.empty()) {
            // The quiet test prints a single summary line when all is well. Position 0 is
            // demanded, so a warning printed before it fails the check as well.
            EXPECT_EQ(run("unzip -tq " + shellQuoted(archive)).find("No errors"), 0u);
            EXPECT_EQ(entries(archive), c.entries);
        }
        for (const std::string& file : c.kept)
            EXPECT_TRUE(fs::exists(fRoot / file)) << file;
    }
}

TEST_F(ZipPackage, AFailedArchiveKeepsTheDocument)
{
    write("a.indd", "document");
    write("Links/x.png", "png");
    // The archive's place is taken: it cannot be created.
    fs::create_directories(fRoot / "a.indd.zip");
    std::string archive;
    EXPECT_FALSE(zipPackageFolder(fRoot.string(), archive));
    EXPECT_EQ(read(fRoot / "a.indd"), "document");

    // Root reads files whatever their permissions are, so the unreadable file below would be
    // readable and the package would succeed.
    if (::geteuid() != 0) {
        // An unreadable link file fails the package; no half archive stays.
        fs::remove_all(fRoot / "a.indd.zip");
        // TearDown can still delete the file, since removing it needs write permission on its
        // folder and not on the file itself.
        fs::permissions(fRoot / "Links" / "x.png", fs::perms::none);
        EXPECT_FALSE(zipPackageFolder(fRoot.string(), archive));
        EXPECT_EQ(read(fRoot / "a.indd"), "document");
        EXPECT_FALSE(fs::exists(fRoot / "a.indd.zip"));
    }
}

}  // namespace
