// The global file and log actions against the TOVA test server and a
// temporary process folder.
#include "ActionsTestSupport.h"

#include "logic/actions/dtpXMLActionHandler.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/server/dtpBase64.h"
#include "logic/server/dtpExportProcess.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

namespace actionstest {
namespace {

namespace fs = std::filesystem;

const dtpContextID kContext(L"CTX-EN");
const dtpWorkspaceID kWorkspace(L"WS-MAIN");

std::wstring perform(const std::wstring& request) { return dtpXMLActionHandler::perform(request); }

class GlobalActions : public ActionsServerTest {};

TEST_F(GlobalActions, DownloadFileStoresAFinishedExportInThePackageFolder)
{
    ASSERT_TRUE(login(httpServer()));
    ASSERT_TRUE(sHttp->setExportSteps(0));
    ASSERT_FALSE(dtpExportProcess::exportAsset(dtpTOVAObjectRef(L"AS-DRILL", L"Asset"), kContext, kWorkspace).empty());

    const std::string stored = packageFolder() + "result.pdf";
    // The path splits into the process ID, 42, and the file name, result.pdf, which is also the
    // name under which the file is stored.
    EXPECT_EQ(perform(L"<downloadFile filePath=\"/42/result.pdf\"/>"), wide(stored));
    // Only the name comes from the request. The bytes are those of the exported asset, here a PNG
    // image stored as result.pdf.
    EXPECT_EQ(read(stored), read(testsupport::sourceDir() + "/testserver/catalogue/assets/drill.png"));

    struct Case {
        const wchar_t* filePath;
        const char* notWritten;
    } failures[] = {
        {L"result.pdf", "result.pdf"},        // no process ID
        {L"//result.pdf", "result.pdf"},      // an empty one
        {L"/999/other.pdf", "other.pdf"},     // no such process: nothing is written
        {L"/42/..", ".."},                    // no file name
    };
    // Removed because the first two failures also name result.pdf; the copy from the good download
    // would hide whether they wrote one.
    fs::remove(stored);
    for (const Case& c : failures) {
        SCOPED_TRACE(c.filePath);
        EXPECT_EQ(perform(L"<downloadFile filePath=\"" + std::wstring(c.filePath) + L"\"/>"),
                  L"Failed to download file");
        // The folder's own .. always exists, so for that row the condition is false whatever is on
        // the disk and only the reply counts.
        EXPECT_FALSE(fs::exists(packageFolder() + c.notWritten) && std::string(c.notWritten) != "..");
    }
}

TEST_F(GlobalActions, UploadPackageSendsTheArchiveAndKeepsItWhenTheUploadFails)
{
    ASSERT_TRUE(login(httpServer()));
    const auto fill = [this] {
        write(packageFolder() + "a.indd", "the document");
        write(packageFolder() + "Links/x.png", "png");
    };
    fill();
    // The last argument limits the refusal to one request, so the second upload gets through.
    ASSERT_TRUE(sHttp->answerStatus("fileupload", 500, "busy", 1));
    EXPECT_EQ(perform(L"<uploadPackage path=\"/packages/a\"/>"), L"Failed to zip package");
    const std::string archive = packageFolder() + "a.indd.zip";
    ASSERT_TRUE(fs::exists(archive)) << "a failed upload keeps the archive";
    EXPECT_EQ(shell("unzip -tq '" + archive + "'").status, 0);
    // Entries carry fixed dates, so the same folder makes the same archive:
    // the one kept here is the one the next upload must send.
    const std::string kept = fRoot + "/kept.zip";
    // Moved out of the package folder, so the later check that no archive is left there concerns
    // the second upload alone.
    fs::rename(archive, kept);

    fill();
    EXPECT_EQ(perform(L"<uploadPackage path=\"/packages/a\"/>"), L"OK");
    EXPECT_FALSE(fs::exists(archive));
    const std::string uploaded = sHttp->upload(1);
    const testsupport::LoggedRequest request = sHttp->lastRequest("fileupload");
    EXPECT_NE(request.body.find("/packages/a"), std::string::npos);
    write(fRoot + "/uploaded.zip", uploaded);
    EXPECT_EQ(shell("unzip -tq '" + fRoot + "/uploaded.zip'").status, 0);
    EXPECT_EQ(shell("unzip -p '" + fRoot + "/uploaded.zip' a.indd").out, "the document");
    // Reading from standard input makes sha256sum print - in place of a file name, so the outputs
    // for two different paths can be compared whole.
    const auto sha256 = [](const std::string& file) { return shell("sha256sum < '" + file + "'").out; };
    // Checked first because two failed commands could both give an empty text and compare as
    // equal.
    ASSERT_EQ(sha256(kept).size(), 68u);  // 64 hex digits, "  -", a line feed
    EXPECT_EQ(sha256(fRoot + "/uploaded.zip"), sha256(kept));
}

TEST_F(GlobalActions, LogConfigurationRoundTripsAndBadConfigurationsChangeNothing)
{
    const std::string options = "<dtpLogOptions><dtpLogFile targetName=\"main\" file=\"" + fRoot +
                                "/out.log\" maxsize=\"100000000\" /><dtpLogRule category=\"logic\" level=\"warning\" "
                                "target=\"main\" /></dtpLogOptions>";
    // Base64 uses no character that needs escaping in an attribute, so the encoded XML can be put
    // between the quotes as it is.
    const auto set = [](const std::string& text) {
        return perform(L"<setLogConfig logFileSettings=\"" + wide(base64Encode(text)) + L"\"/>");
    };
    EXPECT_EQ(set(options), L"OK");
    // The log read the new options at once (and writes them back in its own form).
    const std::string written = read(processFolder() + "inTOVALogOptions.xml");
    EXPECT_NE(written.find("category=\"logic\" level=\"warning\""), std::string::npos);
    // Read to the end, its lines joined. (The log may rewrite its file as it
    // goes, so the answer is checked for what it must hold.)
    const std::wstring answer = perform(L"<getLogConfig/>");
    const std::vector<unsigned char> decoded = base64Decode(std::string(answer.begin(), answer.end()));
    const std::string config(decoded.begin(), decoded.end());
    EXPECT_EQ(config.find('\n'), std::string::npos);
    EXPECT_EQ(config.rfind("<dtpLogOptions>", 0), 0u);
    // 16 is the length of the closing tag, so not even a line feed may follow it.
    EXPECT_EQ(config.substr(config.size() - 16), "</dtpLogOptions>");
    EXPECT_NE(config.find("<dtpLogRule category=\"logic\" level=\"warning\""), std::string::npos);

    struct Case {
        const char* what;
        std::wstring request;
    } bad[] = {
        {"not base64", L"<setLogConfig logFileSettings=\"@@not base64@@\"/>"},
        {"no settings", L"<setLogConfig/>"},
        {"not well formed", L"<setLogConfig logFileSettings=\"" + wide(base64Encode("<a><b></a>")) + L"\"/>"},
        {"two elements", L"<setLogConfig logFileSettings=\"" + wide(base64Encode("<a/><b/>")) + L"\"/>"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(perform(c.request), L"OK");
        const std::string kept = read(processFolder() + "inTOVALogOptions.xml");
        EXPECT_NE(kept.find("category=\"logic\" level=\"warning\""), std::string::npos);
        // The last two rows decode to text that begins with an element a, so finding it in the
        // file would mean the options were written before they were checked.
        EXPECT_EQ(kept.find("<a"), std::string::npos);
    }

    // An empty line no longer ends what is read.
    write(processFolder() + "inTOVALogOptions.xml", "<a>\n\n<b/>\n</a>\n");
    // The lines are joined without their line feeds, the blank one included. The file was written
    // directly, with no setLogConfig, so the answer comes from the file and its content need not
    // be log options.
    EXPECT_EQ(perform(L"<getLogConfig/>"), wide(base64Encode("<a><b/></a>")));
}

TEST_F(GlobalActions, LogFilesAreListedAndSentOnlyWhenTheListingOffersThem)
{
    // Starts from an empty folder, so logs already there cannot join the listing. No files give an
    // empty reply, not an empty LogFiles element.
    fs::remove_all(logsFolder());
    fs::create_directories(logsFolder());
    EXPECT_EQ(perform(L"<getLogFileNames/>"), L"");

    write(logsFolder() + "a.log", "first log");
    write(logsFolder() + "b.txt", "second");
    write(logsFolder() + "c.xml", "not a log");
    // A folder and a symbolic link whose names end like a log's: the listing must leave both out,
    // so the extension alone does not decide.
    fs::create_directories(logsFolder() + "d.log");
    fs::create_symlink(processFolder() + "inTOVALogOptions.xml", logsFolder() + "e.log");
    EXPECT_EQ(perform(L"<getLogFileNames/>"),
              L"<LogFiles ><FileName name=\"a.log\" /><FileName name=\"b.txt\" /></LogFiles>");

    // The two listed names are answered with the file's bytes in base64. A wrong extension, a
    // folder, a link, a path upwards and an empty name all get the same Error #2.
    struct Case {
        const wchar_t* name;
        std::wstring reply;
    } cases[] = {
        {L"a.log", wide(base64Encode(std::string("first log")))},
        {L"b.txt", wide(base64Encode(std::string("second")))},
        {L"c.xml", L"Error #2"},
        {L"d.log", L"Error #2"},
        {L"e.log", L"Error #2"},
        {L"../inTOVALogOptions.xml", L"Error #2"},
        {L"", L"Error #2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(perform(L"<uploadLogFile logFileName=\"" + std::wstring(c.name) + L"\"/>"), c.reply);
    }
}

TEST_F(GlobalActions, ClearPackageDirectoryEmptiesThePackageFolder)
{
    write(packageFolder() + "a.indd", "x");
    write(packageFolder() + "Links/x.png", "y");
    EXPECT_EQ(perform(L"<clearPackageDirectory/>"), L"OK");
    EXPECT_FALSE(fs::exists(packageFolder() + "a.indd"));
    EXPECT_FALSE(fs::exists(packageFolder() + "Links/x.png"));
    // The files are gone from both levels, but the subfolder itself stays.
    EXPECT_TRUE(fs::is_directory(packageFolder() + "Links"));
}

TEST_F(GlobalActions, UploadFolioKeepsTheFolioUntilTheServerHasIt)
{
    ASSERT_TRUE(login(httpServer()));
    const std::string folio = processFolder() + "tmp/folio/article.folio";
    // Asked before the folio exists, so the failure comes from the missing file. The request names
    // no file: the folio is looked for at this fixed place.
    EXPECT_EQ(perform(L"<uploadFolio/>"), L"Failed to upload folio") << "no folio";
    write(folio, "folio bytes");
    ASSERT_TRUE(sHttp->answerStatus("documentupload", 500, "busy", 1));
    EXPECT_EQ(perform(L"<uploadFolio/>"), L"Failed to upload folio");
    EXPECT_EQ(read(folio), "folio bytes");
    // The refused attempt used up no number: the first folio the server accepts is upload 1, and
    // its path there is the reply. Only then is the local file deleted.
    EXPECT_EQ(perform(L"<uploadFolio/>"), L"/uploads/1/article.folio");
    EXPECT_FALSE(fs::exists(folio));
    EXPECT_EQ(sHttp->upload(1), "folio bytes");
}

TEST_F(GlobalActions, FetchAndUploadDocumentOpensTheFetchedDocumentFromAPrivateFolder)
{
    ASSERT_TRUE(login(httpServer()));
    const std::string document = savedDocumentBytes(fRoot + "/source.indd");
    // Served under the percent-encoded path, while the request below writes it with a space, so
    // the fetch has to encode it.
    ASSERT_EQ(sHttp->control("POST", "/files",
                             "{\"path\": \"/rest/doc%20files/D1\", \"base64\": \"" + base64Encode(document) + "\"}")
                  .status,
              200);
    const std::wstring request = L"<fetchAndUploadDocument documentID=\"D1\" documentName=\"fetched.indd\" "
                                 L"contextID=\"C&amp;1\" workspaceID=\"W 1\" requestURL=\"/rest/doc files/D1\"/>";
    const std::wstring reply = perform(request);
    // Opened; what the save answers is the save's.
    EXPECT_EQ(reply.find(L"Failed to open"), std::wstring::npos) << std::string(reply.begin(), reply.end());
    const std::string log = sHttp->requestLog();
    // The entity in the request is first resolved to C&1 and then encoded as C%261. An unencoded &
    // would end the context at C and begin another parameter.
    EXPECT_NE(log.find("\"query\": \"workspace=W%201&context=C%261\""), std::string::npos) << log;
    std::vector<fs::path> fetched;
    for (const auto& entry : fs::directory_iterator(processFolder() + "tmp"))
        if (entry.path().filename().string().rfind("fetch-", 0) == 0)
            fetched.push_back(entry.path());
    ASSERT_EQ(fetched.size(), 1u);
    // The folder may be read, written and entered by its owner only; group and others have no
    // permission at all.
    EXPECT_EQ(fs::status(fetched[0]).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(fs::exists(fetched[0] / "fetched.indd"));
    EXPECT_EQ(perform(request).find(L"Failed to open"), std::wstring::npos) << "a second fetch has a folder of its own";

    // The first four rows use the address that does serve a document, so only the name can be the
    // cause. The last has a valid name and an address with nothing behind it.
    struct Case {
        const wchar_t* name;
        const wchar_t* url;
        std::wstring reply;
    } failures[] = {
        {L"../escape.indd", L"/rest/doc files/D1", L"Invalid document name >../escape.indd<"},
        {L"a/b.indd", L"/rest/doc files/D1", L"Invalid document name >a/b.indd<"},
        {L"..", L"/rest/doc files/D1", L"Invalid document name >..<"},
        {L"", L"/rest/doc files/D1", L"Invalid document name ><"},
        {L"missing.indd", L"/rest/none", L"Failed to open downloaded document for document with id >D1<"},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(perform(L"<fetchAndUploadDocument documentID=\"D1\" documentName=\"" + std::wstring(c.name) +
                          L"\" requestURL=\"" + c.url + L"\"/>"),
                  c.reply);
    }
    // This is where ../escape.indd would land, one level above a fetch- folder in tmp.
    EXPECT_FALSE(fs::exists(processFolder() + "tmp/escape.indd"));
}

}  // namespace
}  // namespace actionstest
