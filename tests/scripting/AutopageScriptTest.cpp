// Automatic pagination called by script in quillon-host against the
// catalogue copy (its section "SEC-SERIES" of 240 products): what a call
// made can be found and opened from its reply.
#include "tests/scripting/LogicScriptFixture.h"

#include <gtest/gtest.h>

#include <regex>

namespace scriptingtest {
namespace {

class AutopageScript : public CatalogueScriptTest {};

// A continuation without a document of its own: the last four products go
// to a new one-page document of the section's document store, numbered
// from page 7, and the reply names it, so the script opens what was made.
TEST_F(AutopageScript, AContinuationWithoutADocumentNamesTheDocumentItMade)
{
    const std::string script = writeScript("continue.jsx", scriptText(R"js(
plugin.connectToDatabase(server, 'demo', 'ZGVtbw==');
var reply = plugin.xmlAction('<autopage2 V="V-BASE" processInternalID="continue" firstPage="7">' +
                             '<mount sectionID="SEC-SERIES" mountNth="236"/></autopage2>');
out.push(reply.substr(0, reply.indexOf('>') + 1));
var id = /actualDocID="([^"]*)"/.exec(reply);
var doc = plugin.openDocumentFromTovaDb('CTX-EN', 'Main', id ? id[1] : 'none', 'DTPDocument', 0);
out.push(doc.pages.length + ' pages from ' + doc.pages.item(0).name);
)js"));
    const auto r = run(script);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string result = resultOf(r);
    std::smatch id;
    ASSERT_TRUE(std::regex_search(result, id, std::regex("actualDocID=\"([^\"]+)\""))) << result;
    EXPECT_NE(result.find("firstPage=\"8\""), std::string::npos) << result;
    EXPECT_NE(result.find("\n1 pages from 7\n"), std::string::npos) << result;
    // The server holds it below the document section, written once with its file.
    const std::string written = server().control("GET", "/written").body;
    // '"', not "\"": GCC 12 gives "literal" + a temporary string a false -Wrestrict.
    EXPECT_TRUE(std::regex_search(written, std::regex('"' + id[1].str() + "\": \\{\\s*\"parent\": \"DS-SERIES\"")))
        << written;
    EXPECT_EQ(server().count("objw:documentWrite"), 1);
}

}  // namespace
}  // namespace scriptingtest
