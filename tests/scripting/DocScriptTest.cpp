// The plug-in's document methods and proofs in quillon-host, on a document
// built here: six pages, each with a text frame on the layers "Text EN" and
// "Text DE" (the document layers of the test server's versions) naming the
// language and the page: "ENpage1", "DEpage1", ...
#include "tests/scripting/LogicScriptFixture.h"

#include "host/Builder.h"
#include "host/Documents.h"
#include "host/Layout.h"
#include "host/Session.h"

#include <gtest/gtest.h>

#include <regex>

namespace scriptingtest {
namespace {

class DocScript : public LogicScriptTest {
protected:
    void SetUp() override
    {
        LogicScriptTest::SetUp();
        fDocument = saveDocument("proofs.qdoc", [] {
            host::IDataBase* db =
                host::DocumentBuilder().Spreads({1, 1, 1, 1, 1, 1}).Layer("Text EN").Layer("Text DE").Build();
            for (int page = 0; db && page < 6; ++page)
                for (const std::string language : {"EN", "DE"}) {
                    const double top = language == "EN" ? 40.0 : 140.0;
                    const host::UID frame =
                        host::AddTextFrame(db, page, {40, top, 300, top + 60}, 1, 12, "Text " + language);
                    const std::string text = language + "page" + std::to_string(page + 1);
                    host::SetStoryText(host::StoryOf(db, frame), std::u16string(text.begin(), text.end()));
                }
            return db;
        });
        ASSERT_FALSE(fDocument.empty());
    }

    // Runs the body with `doc`, the document opened; base64 replies the
    // body hands to save(name, text) land decoded in the home folder.
    testsupport::ShellResult runOnDocument(const std::string& name, const std::string& body,
                                           const std::string& arguments = {})
    {
        const std::string script = writeScript(
            name, scriptText("var doc = app.open(File(app.scriptArgs.getValue('document')));\n"
                             "function save(file, text) { var f = File(app.scriptArgs.getValue('home') + '/' + file);"
                             " f.open('w'); f.write(text); f.close(); }\n" +
                             body));
        return run(script, "--arg document=" + fDocument + " --arg home=" + fHome.string() + " " + arguments);
    }
    // A saved base64 reply decoded into a file; its path.
    std::string decoded(const std::string& name)
    {
        const std::string out = (fHome / (name + ".bin")).string();
        testsupport::runShellCommand("base64 -d " + (fHome / name).string() + " > " + out);
        return out;
    }
    static std::string shell(const std::string& command) { return testsupport::runShellCommand(command + " 2>&1").out; }
    static int pdfPages(const std::string& path)
    {
        std::smatch m;
        const std::string info = shell("pdfinfo " + path);
        return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
    }

    std::string fDocument;
};

TEST_F(DocScript, ProofPageRangesChooseThePagesByNumber)
{
    struct Case {
        const char* range;
        int pages;
        const char* firstText;
    };
    const std::vector<Case> cases = {{"2,5", 2, "ENpage2"}, {"1-3", 1, "ENpage1"}, {"", 6, "ENpage1"},
                                     {"6,,1", 2, "ENpage1"}};
    std::string body;
    for (std::size_t i = 0; i < cases.size(); ++i)
        body += "save('range" + std::to_string(i) + "', doc.xmlAction('<getProof pdfPageRange=\"" + cases[i].range +
                "\"/>'));\n";
    const auto r = runOnDocument("ranges.jsx", body);
    ASSERT_EQ(r.status, 0) << r.out;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string pdf = decoded("range" + std::to_string(i));
        EXPECT_EQ(pdfPages(pdf), cases[i].pages) << cases[i].range;
        EXPECT_EQ(shell("pdftotext -l 1 " + pdf + " -").find(cases[i].firstText) != std::string::npos, true)
            << cases[i].range;
    }
    // Every export used a file of its own and left none behind.
    for (const auto& entry : std::filesystem::directory_iterator(processFolder() / "tmp"))
        EXPECT_EQ(entry.path().filename().string().find("inTOVADocumentExport"), std::string::npos) << entry.path();
}

// "no_pdf" holds back the proof's PDF, also on its way to the server, but
// savePDFToPath, which exports for the upload alone, uploads its PDF whole.
TEST_F(DocScript, NoPdfLeavesTheUploadOfSavePdfWhole)
{
    write(processFolder() / "inTOVALogOptions.xml",
          "<dtpLogOptions>\n\t<dtpDynamicConfig name=\"getPDFReturnData\" value=\"no_pdf\" />\n</dtpLogOptions>\n");
    const auto r = runOnDocument("nopdfupload.jsx", R"(
plugin.connectToDatabase(server, 'demo', 'ZGVtbw==');
out.push(doc.xmlAction('<getProof pdfPath="/proofs/p.pdf" pdfPageRange="1"/>'));
out.push(doc.xmlAction('<savePDFToPath path="/p" profile=""/>'));
)");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(resultOf(r), "OK\nOK\n");
    EXPECT_TRUE(server().upload(1).empty());
    const std::string saved = server().upload(2);
    EXPECT_EQ(saved.rfind("%PDF", 0), 0u) << saved.substr(0, 20);
    EXPECT_EQ(pdfPages(write(fHome / "saved.pdf", saved)), 6);
}

TEST_F(DocScript, ProofLayersAreShownOnlyForTheProofAndNothingIsLeftToUndo)
{
    const auto r = runOnDocument("layers.jsx", R"(
plugin.connectToDatabase(server, 'demo', 'ZGVtbw==');
save('de', doc.xmlAction('<getProof versionID="V-DE" pdfPageRange="1"/>'));
save('deAndEn', doc.xmlAction('<getProof versionID="V-DE" layer="Text EN" pdfPageRange="1"/>'));
save('all', doc.xmlAction('<getProof pdfPageRange="1"/>'));
save('none', doc.xmlAction('<savePDFToPath versionID="V-SPRING" path="/proofs/none.pdf"/>'));
save('after', doc.xmlAction('<getProof pdfPageRange="1"/>'));
out.push(doc.modified);
)");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(resultOf(r), "false\n");
    struct Case {
        const char* proof;
        bool en;
        bool de;
    };
    for (const Case& c : {Case{"de", false, true}, Case{"deAndEn", true, true}, Case{"all", true, true},
                          Case{"after", true, true}}) {
        const std::string text = shell("pdftotext " + decoded(c.proof) + " -");
        EXPECT_EQ(text.find("ENpage1") != std::string::npos, c.en) << c.proof << ": " << text;
        EXPECT_EQ(text.find("DEpage1") != std::string::npos, c.de) << c.proof << ": " << text;
    }
    // A version without layer mappings keeps no layer for the export but the
    // last, which a document cannot lose.
    const std::string none = server().upload(1);
    ASSERT_EQ(none.rfind("%PDF", 0), 0u);
    const std::string path = (fHome / "none.pdf").string();
    std::ofstream(path, std::ios::binary) << none;
    const std::string text = shell("pdftotext " + path + " -");
    EXPECT_EQ(text.find("ENpage1"), std::string::npos) << text;
}

TEST_F(DocScript, JpegProofsDecodeAtTheComputedSizeAndTextTrueMeansPdf)
{
    const auto r = runOnDocument("jpeg.jsx", R"(
save('zoom5', doc.xmlAction('<getProof jpeg="1" zoom="5" pageIndex="1"/>'));
save('zoom10', doc.xmlAction('<getProof jpeg="1" zoom="10"/>'));
save('text', doc.xmlAction('<getProof jpeg="true" pdfPageRange="1"/>'));
save('method', doc.exportJPEG(0));
)");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(pdfPages(decoded("text")), 1);
    // Proofs show the whole page with its items (612 x 792 points), at 72 dpi
    // times the zoom.
    struct Case {
        const char* name;
        const char* size;
    };
    for (const Case& c : {Case{"zoom5", "1224 1584"}, Case{"zoom10", "61 79"}, Case{"method", "1224 1584"}}) {
        const std::string header = shell("djpeg -pnm " + decoded(c.name) + " | head -c 20");
        EXPECT_NE(header.find(c.size), std::string::npos) << c.name << ": " << header;
    }
}

TEST_F(DocScript, OwnActionsAndGatesAnswerTheirCodes)
{
    const auto r = runOnDocument("codes.jsx", R"(
function code(f) { try { var v = f(); return 'ok:' + v; } catch (e) { return e.number; } }
out.push(code(function () { return doc.xmlAction('<GetProof/>'); }));
out.push(code(function () { return doc.xmlAction('<createFolio/>'); }));
out.push(code(function () { return doc.updateDocument({allAttributes: true, allAssets: true, allTables: true,
    attributes: [], assets: [], tables: [], forced: false, objectGroupsOnly: false, templateSection: false,
    repeatArea: false, tryTableContent: false}); }));
out.push(code(function () { return doc.relinkDocument(['V1', 'V2'], ['V3'], [], []); }));
out.push(code(function () { return doc.relinkDocument(['V1'], ['V3'], ['P1'], []); }));
var data = doc.tovaDocumentData;
doc.tovaDocumentData = data;
out.push(doc.modified);
out.push(code(function () { return doc.xmlAction('<getDocInfo zoom="0"/>').indexOf('<VSDI') >= 0; }));
)");
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string noResult = std::to_string(0xa7a03);
    EXPECT_EQ(resultOf(r), "ok:Action not mapped\n" + noResult + "\n" + noResult + "\n" + noResult + "\n" + noResult +
                               "\nfalse\nok:true\n");
}

TEST_F(DocScript, PdfUploadsAreBase64ForProofsBytesForSavePdfAndFailuresAreReported)
{
    const auto r = runOnDocument("upload.jsx", R"(
out.push(doc.xmlAction('<getProof pdfPath="/proofs/p.pdf" pdfPageRange="1"/>'));
plugin.connectToDatabase(server, 'demo', 'ZGVtbw==');
out.push(doc.xmlAction('<getProof pdfPath="/proofs/p.pdf" pdfPageRange="1"/>'));
out.push(doc.xmlAction('<savePDFToPath path="/proofs/raw.pdf"/>'));
out.push(doc.exportPDF('no such preset') === undefined);
)");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(resultOf(r), "Upload of the PDF to /proofs/p.pdf failed\nOK\nOK\ntrue\n");
    const std::string encoded = server().upload(1);
    const std::string raw = server().upload(2);
    EXPECT_EQ(encoded.rfind("JVBERi", 0), 0u) << encoded.substr(0, 20);  // base64 of "%PDF"
    EXPECT_EQ(raw.rfind("%PDF", 0), 0u) << raw.substr(0, 20);
}

}  // namespace
}  // namespace scriptingtest

namespace scriptingtest {
namespace {

// The log's dynamic setting "getPDFReturnData" "no_pdf": the PDF is made and
// removed, and the answer is the empty text; previews are not PDFs.
TEST_F(DocScript, NoPdfAnswersTheEmptyTextAndLeavesNoExportFile)
{
    write(processFolder() / "inTOVALogOptions.xml",
          "<dtpLogOptions>\n\t<dtpDynamicConfig name=\"getPDFReturnData\" value=\"no_pdf\" />\n</dtpLogOptions>\n");
    const auto r = runOnDocument("nopdf.jsx", R"(
out.push('[' + doc.xmlAction('<getProof pdfPageRange="1"/>') + ']');
out.push('[' + doc.exportPDF('') + ']');
out.push(doc.xmlAction('<getProof jpeg="1"/>').indexOf('/9j/') === 0);
)");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(resultOf(r), "[]\n[]\ntrue\n");
    for (const auto& entry : std::filesystem::directory_iterator(processFolder() / "tmp"))
        EXPECT_EQ(entry.path().filename().string().find("inTOVADocumentExport"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace scriptingtest

namespace scriptingtest {
namespace {

// An upload the server refuses was answered "OK" although the server holds
// nothing: the answer names the failed upload.
TEST_F(DocScript, AnUploadTheServerRefusesAnswersTheFailure)
{
    ASSERT_TRUE(server().answerStatus("/IntegrationAPI/fileupload", 500, "no space left"));
    const auto r = runOnDocument("refused.jsx", R"(
plugin.connectToDatabase(server, 'demo', 'ZGVtbw==');
out.push(doc.xmlAction('<getProof pdfPath="/proofs/p.pdf" pdfPageRange="1"/>'));
out.push(doc.exportPDF('', '/proofs/e.pdf'));
)");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(resultOf(r), "Upload of the PDF to /proofs/p.pdf failed\nUpload of the PDF to /proofs/e.pdf failed\n");
    EXPECT_TRUE(server().upload(1).empty());
}

}  // namespace
}  // namespace scriptingtest

namespace scriptingtest {
namespace {

// "closeDocument" closes the document inside the sequence its call opened;
// the call still answers and the run ends clean (the sanitizers watch). A
// user's own file is never deleted, also when asked (only working files are).
TEST_F(DocScript, CloseDocumentClosesInsideItsCallAndKeepsAUsersFile)
{
    struct Case {
        const char* action;
        bool fileStays;
    };
    for (const Case& c : {Case{"<closeDocument/>", true}, Case{"<closeDocument andDelete=\"1\"/>", true}}) {
        const auto r = runOnDocument("close.jsx", "out.push(doc.xmlAction('" + std::string(c.action) +
                                                      "'), app.documents.length);\n");
        ASSERT_EQ(r.status, 0) << c.action << ": " << r.out;
        EXPECT_EQ(resultOf(r), "OK\n0\n") << c.action;
        EXPECT_EQ(std::filesystem::exists(fDocument), c.fileStays) << c.action;
    }
}

}  // namespace
}  // namespace scriptingtest
