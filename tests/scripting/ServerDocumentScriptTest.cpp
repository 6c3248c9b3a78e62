// Server documents and plans through the application object in quillon-host,
// against the catalogue copy with real template documents: the open options
// and documents made from page plans.
#include "tests/scripting/LogicScriptFixture.h"

#include <gtest/gtest.h>

namespace scriptingtest {
namespace {

class ServerDocuments : public CatalogueScriptTest {};

// The product template's server document, logged in; `dl(doc)` is the DL value
// of a document's data (0 when it is not written).
const char* const kOpen = R"js(
plugin.connectToDatabase(server, 'demo', 'ZGVtbw==');
function open(option) {
    return plugin.openDocumentFromTovaDb('CTX-EN', 'Main', 'AS-TEMPLATE-PRODUCT', 'DTPDocument', option);
}
function dl(doc) { var m = /\bDL="(-?[0-9]+)"/.exec(doc.tovaDocumentData); return m ? m[1] : '0'; }
)js";

TEST_F(ServerDocuments, TheCachedDocumentOpensOncePerModeAndCopiesAreFreshWithDataLevelZero)
{
    const std::string script = writeScript("options.jsx", scriptText(std::string(kOpen) + R"(
var cached = open(0);
// A data level of its own, saved, so the copies show that they reset it.
cached.tovaDocumentData = cached.tovaDocumentData.replace('<TOVADOCDATA ', '<TOVADOCDATA DL="2" ');
cached.save();
out.push(open(0).filePath === cached.filePath, app.documents.length);
// The planned page PG-SCRIPT holds the same server document.
var first = plugin.openDocumentFromTovaDb('CTX-EN', 'Main', 'PG-SCRIPT', 'Actual Page', 2);
var second = plugin.openDocumentFromTovaDb('CTX-EN', 'Main', 'PG-SCRIPT', 'Actual Page', 2);
out.push(app.documents.length, first.name !== second.name);
out.push(dl(cached) + ' ' + dl(first) + ' ' + dl(second));
var named = open(4);
out.push(open(4).filePath === named.filePath, named.filePath !== cached.filePath, named.name, app.documents.length);
)"));
    const auto r = run(script);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(resultOf(r), "true\n1\n3\ntrue\n2 0 0\ntrue\ntrue\nproduct-template.qtpl\n4\n");
}

// A server document closed with "andDelete" takes its working file along.
TEST_F(ServerDocuments, ClosingAServerDocumentWithDeleteRemovesItsWorkingFile)
{
    const std::string script = writeScript("close.jsx", scriptText(std::string(kOpen) + R"(
var doc = open(0);
var path = doc.filePath;
out.push(path, File(path).exists, doc.xmlAction('<closeDocument andDelete="1"/>'), app.documents.length);
)"));
    const auto r = run(script);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string result = resultOf(r);
    const std::string path = result.substr(0, result.find('\n'));
    EXPECT_EQ(result.substr(path.size()), "\ntrue\nOK\n0\n");
    EXPECT_EQ(path.rfind((processFolder() / "tmp").string(), 0), 0u) << path;
    EXPECT_FALSE(std::filesystem::exists(path)) << path;
}

// A plan version naming the price variant of a variant makes the document of
// that outer variant: its items belong to V-BASE, not to V-SPRING.
TEST_F(ServerDocuments, APlanFromAPriceVariantMakesTheOuterVariantsDocument)
{
    const std::string script = writeScript("variants.jsx", scriptText(R"js(
plugin.connectToDatabase(server, 'demo', 'ZGVtbw==');
var names = ['V-SPRING', 'V-DE'];
for (var n = 0; n < names.length; ++n) {
    var doc = plugin.createDocumentFromPlan('CTX-EN', 'Main', 'PG-SCRIPT-VARIANTS', 'Actual Page', names[n]);
    var page = doc.pages.item(0), versions = {};
    for (var i = 0; i < page.pageItems.length; ++i)
        versions[/\bMO="([^"]*)"/.exec(page.pageItems.item(i).tovaPageItemData)[1]] = true;
    var list = []; for (var v in versions) list.push(v);
    out.push(names[n] + ': ' + doc.pages.length + ' page, ' + page.pageItems.length + ' items of ' + list.join(','));
}
var plain = plugin.createDocumentFromPlan('CTX-EN', 'Main', 'PG-CATALOGUE-1', 'Actual Page', 'V-BASE');
out.push(plain.name + ' ' + plain.pages.item(0).pageItems.length);
)js"));
    const auto r = run(script);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(resultOf(r), "V-SPRING: 1 page, 4 items of V-BASE\nV-DE: 1 page, 4 items of V-DE,V-BASE\n1.indd 4\n");
}

}  // namespace
}  // namespace scriptingtest
