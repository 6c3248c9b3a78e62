// Automatic pagination below a section as the user interface asks for it:
// the logic plug-in started in this process as the host starts it, logged in
// and called through its command facade on the host's utils object, against
// the catalogue copy. Its sections "SEC-SEVENTY" and "SEC-ONE-FORTY" hold 70
// and 140 products, 33 modules a page, in parts of at least 2 pages: each
// pass fills one part and writes it as a new document of the section's
// document store.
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

#include <algorithm>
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
    // The parameters each pass was given, as the log's lines from the
    // offset on show them.
    std::vector<std::string> passes(std::size_t from) const
    {
        std::vector<std::string> lines;
        const std::string whole = read(logFile());
        const std::string log = whole.substr(std::min(from, whole.size()));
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
    // The first mount request the server received after each document
    // write: where the next pass began.
    std::vector<Asked> firstRequestsAfterWrites() const
    {
        std::vector<Asked> asked;
        const std::string log = server().requestLog(), start = "\"mountRequest\": {";
        const std::string write = "\"operation\": \"objw:documentWrite\"";
        for (std::size_t written = log.find(write); written != std::string::npos;
             written = log.find(write, written + 1)) {
            const std::size_t at = log.find(start, written);
            if (at == std::string::npos)
                break;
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

    // A document the server holds: its file, how often it was written and
    // the first and last product of each page ("P-S0001..P-S0033").
    struct Stored {
        std::string name;
        int revision = 0;
        std::vector<std::string> pages;
        bool operator==(const Stored&) const = default;
        friend void PrintTo(const Stored& s, std::ostream* out)
        {
            *out << s.name << " revision " << s.revision << ":";
            for (const std::string& page : s.pages)
                *out << " " << page;
        }
    };
    // The documents below a document section, in the order they were made.
    std::vector<Stored> documentsBelow(const std::string& parent) const
    {
        std::vector<Stored> found;
        const std::string written = server().control("GET", "/written").body;
        static const std::regex head("\"DOC-[0-9]+\": \\{");
        for (auto it = std::sregex_iterator(written.begin(), written.end(), head); it != std::sregex_iterator(); ++it) {
            // The document's own object, up to its closing brace.
            const std::size_t from = it->position() + it->length();
            std::size_t to = from;
            for (int depth = 1; to < written.size() && depth > 0; ++to)
                depth += written[to] == '{' ? 1 : written[to] == '}' ? -1 : 0;
            const std::string body = written.substr(from, to - from);
            std::smatch match;
            if (!std::regex_search(body, match, std::regex("\"parent\": \"([^\"]*)\"")) || match[1] != parent)
                continue;
            Stored stored;
            if (std::regex_search(body, match, std::regex("\"name\": \"([^\"]*)\"")))
                stored.name = match[1];
            if (std::regex_search(body, match, std::regex("\"revision\": ([0-9]+)")))
                stored.revision = std::stoi(match[1]);
            static const std::regex list("\"items\": \\[([^\\]]*)\\]");
            for (auto page = std::sregex_iterator(body.begin(), body.end(), list); page != std::sregex_iterator();
                 ++page) {
                const std::string ids = (*page)[1];
                const auto first = ids.find("P-S"), last = ids.rfind("P-S");
                stored.pages.push_back(first == std::string::npos ? std::string("empty")
                                                                  : ids.substr(first, 7) + ".." + ids.substr(last, 7));
            }
            found.push_back(stored);
        }
        return found;
    }

    std::filesystem::path fHome;
    host::InterfacePtr<IinTOVALogicCmd> fLogic;
};

// Each pass writes its part as a new document of the section's document
// store, once, and hands on the page and the product where the next part
// begins, not the document it wrote: a pass handed that document would end
// its part after one more page and write the growing document again, and a
// later section's pages would land in it.
TEST_F(AutopagePasses, EachPassWritesItsPartAsANewDocumentOfTheSection)
{
    struct Case {
        const wchar_t* section;
        std::string documents;  // the section's document store
        std::vector<std::string> passes;
        std::vector<Stored> stored;
        std::vector<Asked> begun;  // the first request of each pass after the first
    };
    const Case cases[] = {
        {L"SEC-SEVENTY",
         "DS-SEVENTY",
         {"<autopage2 V=\"V-BASE\" firstPage=\"1\" ><mount sectionID=\"SEC-SEVENTY\" untilNth=\"70\" /></autopage2>",
          "<autopage2 V=\"V-BASE\" firstPage=\"3\" ><mount mountNth=\"66\" sectionID=\"SEC-SEVENTY\" "
          "untilNth=\"70\" /></autopage2>"},
         {{"1-Section seventy.indd", 2, {"P-S0001..P-S0033", "P-S0034..P-S0066"}},
          {"3-Section seventy.indd", 2, {"P-S0067..P-S0070"}}},
         {{"P-S0067", 3, 0, 0, 0}}},
        {L"SEC-ONE-FORTY",
         "DS-ONE-FORTY",
         {"<autopage2 V=\"V-BASE\" firstPage=\"1\" ><mount sectionID=\"SEC-ONE-FORTY\" untilNth=\"140\" />"
          "</autopage2>",
          "<autopage2 V=\"V-BASE\" firstPage=\"3\" ><mount mountNth=\"66\" sectionID=\"SEC-ONE-FORTY\" "
          "untilNth=\"140\" /></autopage2>",
          "<autopage2 V=\"V-BASE\" firstPage=\"5\" ><mount mountNth=\"132\" sectionID=\"SEC-ONE-FORTY\" "
          "untilNth=\"140\" /></autopage2>"},
         {{"1-Section one forty.indd", 2, {"P-S0001..P-S0033", "P-S0034..P-S0066"}},
          {"3-Section one forty.indd", 2, {"P-S0067..P-S0099", "P-S0100..P-S0132"}},
          {"5-Section one forty.indd", 2, {"P-S0133..P-S0140"}}},
         {{"P-S0067", 3, 0, 0, 0}, {"P-S0133", 5, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.documents);
        const std::size_t logFrom = read(logFile()).size();
        server().control("DELETE", "/log");
        const int writes = server().count("objw:documentWrite");
        fLogic->autoPlaceBelow(dtpTOVAObjectRef(c.section, L"PublicationSection"),
                               fLogic->getVersionDetail(L"V-BASE"));

        EXPECT_EQ(passes(logFrom), c.passes) << read(logFile()).substr(logFrom);
        EXPECT_EQ(documentsBelow(c.documents), c.stored) << server().control("GET", "/written").body;
        EXPECT_EQ(server().count("objw:documentWrite") - writes, static_cast<int>(c.stored.size()));
        for (const host::AlertLog::Record& alert : host::AlertLog::Records())
            EXPECT_NE(alert.kind, host::CAlert::kError) << alert.text;
        // Each later pass starts its part at the top of the page after the
        // last part, first on it.
        EXPECT_EQ(firstRequestsAfterWrites(), c.begun);
    }
}

}  // namespace
}  // namespace scriptingtest
