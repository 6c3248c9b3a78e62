// Automatic pagination below a section as the user interface asks for it:
// the logic plug-in started in this process as the host starts it, logged in
// and called through its command facade on the host's utils object, against
// the catalogue copy. Its section "SEC-SEVENTY" holds 70 products, 33
// modules a page, in parts of at least 2 pages: one pass fills pages 1 and 2
// and writes the document; the next pass places the last four.
#include "tests/scripting/LogicScriptFixture.h"

#include "host/Alerts.h"
#include "host/Commands.h"
#include "host/PlugIn.h"
#include "logic/core/dtpVersionDetail.h"
#include "logic/indesign/commands/IinTOVALogicCmd.h"
#include "logic/server/dtpAuthenticateInterface.h"
#include "logic/server/dtpBase64.h"
#include "tools/script/ScriptEngine.h"

#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>
#include <vector>

QUILLON_PLUGIN_EXPORT host::IPlugIn* GetPlugIn();

namespace scriptingtest {
namespace {

class AutopagePasses : public TemplateCatalogueServer {
protected:
    void SetUp() override
    {
        TemplateCatalogueServer::SetUp();
        if (HasFatalFailure())
            return;
        fHome = std::filesystem::temp_directory_path() / ("quillon-autopage-passes-" + std::to_string(::getpid()));
        std::filesystem::remove_all(fHome);
        std::filesystem::create_directories(processFolder());
        // The parameters of each pass are logged before it runs.
        std::ofstream(processFolder() / "inTOVALogOptions.xml")
            << "<dtpLogOptions>\n\t<dtpLogFile targetName=\"main\" file=\"" << logFile().string()
            << "\" maxsize=\"100000000\" />\n\t<dtpLogRule category=\"dtpAutopage\" level=\"debug\" target=\"main\" />\n"
            << "</dtpLogOptions>\n";
        // As quillon-host loads the plug-in: its entry, then the session and
        // its start-up services.
        qscript::InstallEngine();
        ASSERT_NE(GetPlugIn(), nullptr);
        host::SessionOptions options;
        options.serverMode = true;
        options.homeFolder = fHome.string();
        options.documentFolder = (fHome / "docs").string();
        std::filesystem::create_directories(options.documentFolder);
        host::Session::Start(options).RunStartupServices();
        host::AlertLog::Clear();
        // The server's stamp of this build (its path names the server session).
        server().setFile('/' + dtpAuthenticateInterface::getBuildTimestampPath(),
                         dtpAuthenticateInterface::getBuildDate());
        fLogic = host::InterfacePtr<IinTOVALogicCmd>(host::QueryUtils<IinTOVALogicCmd>());
        ASSERT_TRUE(fLogic);
        const std::string address = server().hostAndPort();
        ASSERT_TRUE(fLogic->authenticate(std::wstring(address.begin(), address.end()), L"demo",
                                         base64Encode(std::string("demo")), L"", 0, L"", ""));
    }
    void TearDown() override
    {
        fLogic = host::InterfacePtr<IinTOVALogicCmd>();
        if (host::Session* session = host::Session::Get()) {
            host::CmdUtils::ProcessScheduledCmds();
            session->RunShutdownServices();
            host::Session::Stop();
        }
        std::filesystem::remove_all(fHome);
    }

    std::filesystem::path processFolder() const { return fHome / "tova-dtp" / "indesign"; }
    std::filesystem::path logFile() const { return fHome / "autopage.log"; }
    static std::string read(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The parameters each pass was given, as the log's lines show them.
    std::vector<std::string> passes() const
    {
        std::vector<std::string> lines;
        const std::string log = read(logFile());
        static const std::regex line("performAutopage\\) (<autopage2 [^\n]*)");
        for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
            lines.push_back((*it)[1]);
        return lines;
    }

    // Where the server was asked to mount an item: its page and place.
    struct Asked {
        std::string product;
        int page = -1, onPage = -1, column = -1, inColumn = -1;
        bool operator==(const Asked&) const = default;
        friend void PrintTo(const Asked& a, std::ostream* out)
        {
            *out << a.product << " page " << a.page << ", on page " << a.onPage << ", column " << a.column
                 << ", in column " << a.inColumn;
        }
    };
    // The mount requests the server received after the first document write,
    // that is those of the second pass, in order.
    std::vector<Asked> secondPassRequests() const
    {
        std::vector<Asked> asked;
        const std::string log = server().requestLog(), start = "\"mountRequest\": {";
        const std::size_t written = log.find("\"operation\": \"objw:documentWrite\"");
        if (written == std::string::npos)
            return asked;
        for (std::size_t at = log.find(start, written); at != std::string::npos; at = log.find(start, at + 1)) {
            const std::string body = log.substr(at, log.find('}', at) - at);
            const auto number = [&body](const std::string& name) {
                std::smatch match;
                return std::regex_search(body, match, std::regex("\"" + name + "\": (-?[0-9]+)")) ? std::stoi(match[1])
                                                                                                : -1;
            };
            std::smatch product;
            std::regex_search(body, product, std::regex("\"objectID\": \"([^\"]*)\""));
            asked.push_back({product[1], number("pageNumber"), number("nthOnPage"), number("column"),
                             number("nthInColumn")});
        }
        return asked;
    }

    std::filesystem::path fHome;
    host::InterfacePtr<IinTOVALogicCmd> fLogic;
};

// The second pass is handed the document the first one wrote and goes on in
// it, so the section ends up in one document of three pages on the server,
// not in a document of two pages and another of the last four products.
TEST_F(AutopagePasses, TheSecondPassGoesOnInTheDocumentTheFirstWrote)
{
    fLogic->autoPlaceBelow(dtpTOVAObjectRef(L"SEC-SEVENTY", L"PublicationSection"),
                           fLogic->getVersionDetail(L"V-BASE"));

    const std::vector<std::string> asked = passes();
    ASSERT_EQ(asked.size(), 2u) << read(logFile());
    EXPECT_EQ(asked[0], "<autopage2 V=\"V-BASE\" firstPage=\"1\" ><mount sectionID=\"SEC-SEVENTY\" untilNth=\"70\" />"
                        "</autopage2>");
    EXPECT_EQ(asked[1], "<autopage2 V=\"V-BASE\" actualDocID=\"DOC-1\" firstPage=\"3\" ><mount mountNth=\"66\" "
                        "sectionID=\"SEC-SEVENTY\" untilNth=\"70\" /></autopage2>");

    // One document below the section's document store, written by both
    // passes: the products 1 to 33, 34 to 66 and 67 to 70 on its pages.
    const std::string written = server().control("GET", "/written").body;
    static const std::regex document("\"(DOC-[0-9]+)\": \\{\\s*\"parent\": \"DS-SEVENTY\"");
    std::vector<std::string> documents;
    for (auto it = std::sregex_iterator(written.begin(), written.end(), document); it != std::sregex_iterator(); ++it)
        documents.push_back((*it)[1]);
    EXPECT_EQ(documents, std::vector<std::string>{"DOC-1"}) << written;
    EXPECT_EQ(server().count("objw:documentWrite"), 2);
    std::smatch pages;
    ASSERT_TRUE(std::regex_search(written, pages, std::regex("\"revision\": ([0-9]+),[^}]*?\"pages\": ([0-9]+)")))
        << written;
    EXPECT_EQ(pages[1], "3");  // made, then written by each pass
    EXPECT_EQ(pages[2], "3");
    std::vector<std::string> items;
    static const std::regex list("\"items\": \\[([^\\]]*)\\]");
    for (auto it = std::sregex_iterator(written.begin(), written.end(), list); it != std::sregex_iterator(); ++it) {
        const std::string ids = (*it)[1];
        const auto first = ids.find("P-S"), last = ids.rfind("P-S");
        items.push_back(ids.substr(first, 7) + ".." + ids.substr(last, 7));
    }
    EXPECT_EQ(items, (std::vector<std::string>{"P-S0001..P-S0033", "P-S0034..P-S0066", "P-S0067..P-S0070"}))
        << written;
    for (const host::AlertLog::Record& alert : host::AlertLog::Records())
        EXPECT_NE(alert.kind, host::CAlert::kError) << alert.text;

    // The second pass starts on the page its parameters name, after the
    // document's last one: the server is asked once for product 67, for the
    // top of page 3 where it goes, not for a place on page 1 it never takes.
    const std::vector<Asked> expected = {
        {"P-S0067", 3, 0, 0, 0}, {"P-S0068", 3, 1, 0, 1}, {"P-S0069", 3, 2, 0, 2}, {"P-S0070", 3, 3, 0, 3}};
    EXPECT_EQ(secondPassRequests(), expected);
}

}  // namespace
}  // namespace scriptingtest
