// The plug-in's page and page item methods in quillon-host, on a document
// built here with one page and two frames.
#include "tests/scripting/LogicScriptFixture.h"

#include "host/Builder.h"
#include "host/Documents.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "host/table/Table.h"

#include <gtest/gtest.h>

namespace scriptingtest {
namespace {

class PageScript : public LogicScriptTest {
protected:
    void SetUp() override
    {
        LogicScriptTest::SetUp();
        fDocument = saveDocument("page.qdoc", [] {
            host::IDataBase* db = host::DocumentBuilder().Spreads({1}).Build();
            if (db) {
                host::AddFrame(db, 0, {40, 40, 200, 120});
                host::AddTextFrame(db, 0, {40, 200, 200, 280});
            }
            return db;
        });
        ASSERT_FALSE(fDocument.empty());
    }
    testsupport::ShellResult runOnPage(const std::string& name, const std::string& body)
    {
        const std::string script = writeScript(
            name, scriptText("var doc = app.open(File(app.scriptArgs.getValue('document')));\n"
                             "var page = doc.pages.item(0);\n"
                             "function code(f) { try { return 'ok:' + f(); } catch (e) { return e.number; } }\n" +
                             body));
        return run(script, "--arg document=" + fDocument);
    }

    std::string fDocument;
};

TEST_F(PageScript, APageItemAnswersItsPlacedPositionAndChangesNothing)
{
    const auto r = runOnPage("tovaplace.jsx", R"(
out.push(page.pageItems.item(0).xmlAction('<TOVAPLACE />'));
out.push(doc.modified);
)");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(resultOf(r), "<TOVAPLACE />\nfalse\n");
}

TEST_F(PageScript, APagesPlacedPositionIsStoredAndReadBack)
{
    const auto r = runOnPage("pagedata.jsx", R"(
out.push(page.tovaPlaceData);
page.tovaPlaceData = '<TOVAPLACE O="P-DRILL" OT="Product" X="12.5" Y="40"/>';
out.push(page.tovaPlaceData);
out.push(doc.modified);
)");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(resultOf(r), "<TOVAPLACE />\n<TOVAPLACE O=\"P-DRILL\" OT=\"Product\" X=\"12.5\" Y=\"40\" />\ntrue\n");
}

TEST_F(PageScript, FailedPlacementsAnswerWithoutErrorAndLeaveTheDocumentAlone)
{
    // No server session: every placement fails.
    const auto r = runOnPage("failing.jsx", R"(
var item = page.pageItems.item(0);
out.push(item.placeAttribute('P-DRILL', 'Product', 'A-NAME', 0, 0, 'V-BASE'));
out.push(item.xmlAction('<placedata><objectplace O="P-DRILL" OT="Product"/></placedata>'));
out.push(doc.modified);
out.push(page.pageItems.count());
out.push(code(function () { return page.xmlAction('<placedata x="10" y="10"><objectplace O="P-DRILL" OT="Product"/></placedata>'); }));
out.push(page.pageItems.count());
)");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(resultOf(r), "false\nfailed\nfalse\n2\nok:undefined\n3\n");
}

}  // namespace
}  // namespace scriptingtest

namespace scriptingtest {
namespace {

// Attribute placements into the text frame at a point inside it, logged in,
// land (a frame filled so holds no placed-position record); a record that
// places nothing fails and leaves the saved document unchanged.
TEST_F(PageScript, AttributePlacementsLandInTheTextFrameAndAFailureChangesNothing)
{
    const auto r = runOnPage("attributes.jsx", R"(
plugin.connectToDatabase(server, 'demo', 'ZGVtbw==');
var text = page.pageItems.item(1);
var x = text.bounds[0] + 5, y = text.bounds[1] + 5;
out.push(text.placeAttribute('P-DRILL', 'Product', 'A-NAME', x, y, 'V-BASE'));
out.push(text.xmlAction('<TOVAPLACE/>'));
out.push(text.xmlAction('<placedata versionid="V-BASE" x="' + x + '" y="' + y + '"><attribplace A="A-PRICE" texttype="1">' +
                        '<objectref O="P-DRILL" OT="Product"/></attribplace></placedata>'));
doc.save();
out.push(text.xmlAction('<placedata versionid="V-BASE" x="' + x + '" y="' + y + '"/>'));
out.push(doc.modified);
)");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(resultOf(r), "true\n<TOVAPLACE />\nOK\nfailed\nfalse\n");
}

}  // namespace
}  // namespace scriptingtest

namespace scriptingtest {
namespace {

// Placements into a text frame the script adds at (300, 300, 500, 400),
// logged in: the placements' answers and the frame's text once saved.
class AddedFrameScript : public PageScript {
protected:
    std::pair<std::string, std::u16string> placeInto(const std::string& name, const std::string& placements)
    {
        const auto r = runOnPage(name + ".jsx", "plugin.connectToDatabase(server, 'demo', 'ZGVtbw==');\n"
                                                "var frame = page.textFrames.add({bounds: [300, 300, 500, 400]});\n" +
                                                    placements + "\ndoc.save(File(app.scriptArgs.getValue('pf') + '/" +
                                                    name + ".qdoc'));\n");
        EXPECT_EQ(r.status, 0) << r.out;
        const auto texts = storyTexts((processFolder() / (name + ".qdoc")).string());
        EXPECT_EQ(texts.count("300,300"), 1u) << r.out;
        return {resultOf(r), texts.count("300,300") ? texts.at("300,300") : u""};
    }
};

// A text frame the script adds is a text frame with a story to the plug-in:
// attribute placements into it land, by method and by XML action, each at
// its point (the name at the start, the price at the end).
TEST_F(AddedFrameScript, AttributePlacementsLandInAFrameTheScriptAdded)
{
    const auto [answers, text] = placeInto("added", R"(
out.push(frame.placeAttribute('P-DRILL', 'Product', 'A-NAME', 300, 300, 'V-BASE'));
out.push(frame.xmlAction('<placedata versionid="V-BASE" x="495" y="395"><attribplace A="A-PRICE" texttype="1">' +
                         '<objectref O="P-DRILL" OT="Product"/></attribplace></placedata>'));
)");
    EXPECT_EQ(answers, "true\nOK\n");
    EXPECT_EQ(text, u"Cordless drill CD-18129.00");
}

// An attribute of an object the server does not know has no value: the tag
// goes into the text as its own text form, an unresolved tag that a later
// update resolves, and the placement answers that it placed it.
TEST_F(AddedFrameScript, AnUnknownObjectsAttributeIsPlacedAsAnUnresolvedTag)
{
    const auto [answers, text] = placeInto("unknown", R"(
out.push(frame.xmlAction('<placedata versionid="V-BASE" x="305" y="305"><attribplace A="A-NAME" texttype="1">' +
                         '<objectref O="P-NOPE" OT="Product"/></attribplace></placedata>'));
)");
    EXPECT_EQ(answers, "OK\n");
    EXPECT_EQ(text, u"<TOVAREF A=\"A-NAME\" O=\"P-NOPE\" OT=\"Product\" VC=\"CTX-EN\" VO=\"V-BASE\" W=\"WS-MAIN\" />");
}

// A server table placed into a frame too small for any of its rows stands
// wholly overset; updates of the document's tables, one after the other,
// replace it and never add a second one beside it.
TEST_F(AddedFrameScript, UpdatingAWhollyOversetTableKeepsOneTable)
{
    const auto r = runOnPage("tables.jsx", R"(
plugin.connectToDatabase(server, 'demo', 'ZGVtbw==');
var frame = page.textFrames.add({bounds: [300, 300, 500, 310]});
out.push(frame.xmlAction('<placedata versionid="V-BASE" x="305" y="305"><attribplace A="TT-SPECS" texttype="3">' +
                         '<objectref O="P-DRILL" OT="Product"/></attribplace></placedata>'));
doc.save(File(app.scriptArgs.getValue('pf') + '/placed.qdoc'));
out.push(doc.xmlAction('<updateOptions allTable="1"/>'));
out.push(doc.xmlAction('<updateOptions allTable="1"/>'));
doc.save(File(app.scriptArgs.getValue('pf') + '/updated.qdoc'));
)");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(resultOf(r), "OK\nOK\nOK\n");
    auto tablesOf = [&](const std::string& file) {
        host::SessionOptions options;
        options.homeFolder = fHome.string();
        host::Session::Start(options);
        std::vector<int> rows;  // of each table of the story at (300, 300), by its text order
        host::UIDRef document;
        if (host::DocUtils::OpenDocument({host::IDFile((processFolder() / file).string()), host::kSuppressUI, false},
                                         &document) == host::kSuccess) {
            host::IDataBase* db = document.GetDataBase();
            for (host::UID item : host::LayoutUtils::AllPageItems(db)) {
                const host::PMRect box = host::Geometry::GetBoundsInPasteboard(host::UIDRef(db, item));
                const host::UIDRef story = host::TextUtils::GetStoryOf(host::UIDRef(db, item));
                host::InterfacePtr<host::ITableList> tables(story);
                if (!tables || static_cast<int>(box.left) != 300 || static_cast<int>(box.top) != 300)
                    continue;
                for (host::UID table : tables->GetTables())
                    rows.push_back(host::InterfacePtr<host::ITableModel>(host::UIDRef(db, table))->GetTotalRows().count);
            }
        }
        host::Session::Stop();
        return rows;
    };
    const std::vector<int> placed = tablesOf("placed.qdoc");
    ASSERT_EQ(placed.size(), 1u) << r.out;
    EXPECT_EQ(tablesOf("updated.qdoc"), placed);
}

// The update check of the document's XML action, as a script meets it on
// the drill's table of technical data (the accessory's name a tag in one
// of its cells): right after placing nothing is listed; what another user
// changes on the server is listed with the server's value, and an update
// leaves nothing to do. The server shows the accessory's name in the table
// as it holds it, so a new name changes the table too.
TEST_F(AddedFrameScript, TheUpdateCheckListsOnlyWhatChangedOnTheServer) {
    const std::string checked = (processFolder() / "checked.qdoc").string();
    // Another user's change on the server, then the saved document asked,
    // updated by the given action and asked again.
    auto afterChange = [&](const std::string& name, const std::string& change, const std::string& update) {
        EXPECT_EQ(server().control("POST", "/uiviews", change).status, 200);
        const std::string body =
            "out.push(doc.xmlAction('<checkDBUpdate outputFullTable=\"1\"/>'));\n"
            "out.push(doc.xmlAction('" +
            update +
            "'));\n"
            "out.push(doc.xmlAction('<checkDBUpdate outputFullTable=\"1\"/>'));\n";
        const auto r =
            run(writeScript(name, scriptText("var doc = app.open(File(app.scriptArgs.getValue('document')));\n"
                                             "plugin.connectToDatabase(server, 'demo', 'ZGVtbw==');\n" +
                                             body + "doc.save(File(app.scriptArgs.getValue('document')));\n")),
                "--arg document=" + checked);
        EXPECT_EQ(r.status, 0) << r.out;
        return resultOf(r);
    };
    const std::string nothing = "<checkDBUpdate >\n</checkDBUpdate>\n";
    const auto placed = runOnPage("place.jsx", R"(
plugin.connectToDatabase(server, 'demo', 'ZGVtbw==');
var frame = page.textFrames.add({bounds: [40, 40, 560, 560]});
out.push(frame.xmlAction('<placedata versionid="V-BASE" x="45" y="45"><attribplace A="TT-SPECS" texttype="3">' +
                         '<objectref O="P-DRILL" OT="Product"/></attribplace></placedata>'));
out.push(doc.xmlAction('<checkDBUpdate outputFullTable="1"/>'));
doc.save(File(app.scriptArgs.getValue('pf') + '/checked.qdoc'));
)");
    ASSERT_EQ(placed.status, 0) << placed.out;
    ASSERT_EQ(resultOf(placed), "OK\n" + nothing);

    const std::string renamed = afterChange(
        "renamed.jsx",
        R"({"values": [{"objectID": "P-BITS", "attribID": "A-NAME", "values": ["Drill bit set, 12 pieces"]}]})",
        R"(<updateOptions allAttr="1" allTable="1"/>)");
    EXPECT_NE(renamed.find("<ObjectData objectID=\"P-BITS\" objectType=\"Product\" >\n<Attr attribID=\"A-NAME\" "
                           "dataValue=\"Drill bit set, 10 pieces\" dbValue=\"Drill bit set, 12 pieces\""),
              std::string::npos)
        << renamed;
    EXPECT_NE(renamed.find("<ObjectData objectID=\"P-DRILL\" objectType=\"Product\" >\n<Table "), std::string::npos)
        << renamed;
    EXPECT_EQ(renamed.substr(renamed.find("OK\n")), "OK\n" + nothing) << renamed;

    // The table's rows as another user leaves them: the header and one row.
    const std::string rows = afterChange("rows.jsx", R"({"tables": {"T-DRILL-SPECS": [
        {"type": 1, "cells": [{"content": "Property"}, {"content": "Value"}]},
        {"cells": [{"content": "Weight"}, {"content": "1.5 kg"}]}]}})",
                                         R"(<updateOptions allTable="1"/>)");
    const std::size_t table = rows.find("<Table ");
    ASSERT_NE(table, std::string::npos) << rows;
    EXPECT_EQ(rows.find("<Table ", table + 1), std::string::npos) << "one record for the table: " << rows;
    EXPECT_EQ(rows.find("<Attr "), std::string::npos) << rows;
    const std::size_t placedValue = rows.find("<PlacedValue tableValue=\"", table);
    const std::size_t databaseValue = rows.find("<DatabaseValue tableValue=\"", table);
    ASSERT_NE(placedValue, std::string::npos) << rows;
    ASSERT_NE(databaseValue, std::string::npos) << rows;
    EXPECT_NE(rows.substr(placedValue, databaseValue - placedValue).find("1.4 kg"), std::string::npos) << rows;
    EXPECT_NE(rows.substr(databaseValue).find("1.5 kg"), std::string::npos) << rows;
    EXPECT_EQ(rows.substr(databaseValue).find("Voltage"), std::string::npos) << rows;
    EXPECT_EQ(rows.substr(rows.find("OK\n")), "OK\n" + nothing) << rows;
}

}  // namespace
}  // namespace scriptingtest
