// Placements by script in quillon-host against the catalogue copy with real
// template documents: page XML actions, object placement on a page, and a
// failing placement that leaves the document as it was.
#include "tests/scripting/LogicScriptFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

namespace scriptingtest {
namespace {

class ScriptPlacements : public CatalogueScriptTest {
protected:
    // A new document of one page (612 x 792, margins 36, its top at 36 on the
    // pasteboard); place(text) answers the page's reply and where the items
    // it made begin: "count@left,top".
    testsupport::ShellResult runPlacing(const std::string& name, const std::string& body)
    {
        return run(writeScript(name, scriptText(R"(
plugin.connectToDatabase(server, 'demo', 'ZGVtbw==');
var doc = app.documents.add();
var page = doc.pages.item(0);
var saw = '<objectplace><objectref O="P-SAW" OT="Product"/></objectplace>';
function ids() { var r = {}; for (var i = 0; i < page.pageItems.length; ++i) r[page.pageItems.item(i).id] = true; return r; }
function made(old) {
    var left = 1e9, top = 1e9, n = 0, data = {};
    for (var i = 0; i < page.pageItems.length; ++i) {
        var it = page.pageItems.item(i);
        if (old[it.id]) continue;
        ++n; left = Math.min(left, it.bounds[0]); top = Math.min(top, it.bounds[1]);
        data[it.tovaPageItemData] = true;
    }
    var kinds = []; for (var k in data) kinds.push(k);
    return {at: n + '@' + left + ',' + top, data: kinds.join('|')};
}
function place(text) { var old = ids(); var reply = page.xmlAction(text); var m = made(old); m.reply = reply; return m; }
)" + body)));
    }
};

TEST_F(ScriptPlacements, APagesReplyIsOnThePasteboardAndPlacedAgainLandsAtItsPoint)
{
    const auto r = runPlacing("pageplace.jsx", R"(
var first = place('<placedata x="10" y="20" versionid="V-BASE">' + saw + '</placedata>');
out.push(first.reply, first.at);
var again = place(first.reply.replace(/ *\/>$/, '>') + saw + '</placedata>');
out.push(again.at);
var absolute = place('<placedata x="300" y="400" isPasteboardLocation="1" versionid="V-BASE">' + saw + '</placedata>');
out.push(absolute.at);
)");
    ASSERT_EQ(r.status, 0) << r.out;
    // The module is 60 high: the record's y after the call is its bottom.
    EXPECT_EQ(resultOf(r), "<placedata isPasteboardLocation=\"1\" mountSource=\"AS-TEMPLATE-PRODUCT\" mountType=\"3\" "
                           "versionid=\"V-BASE\" x=\"46\" y=\"152\" />\n4@46,92\n4@46,152\n4@300,400\n");
}

TEST_F(ScriptPlacements, ARepeatedExtraVersionCountsOnce)
{
    const auto r = runPlacing("versions.jsx", R"(
var twice = place('<placedata x="10" y="20" versionid="V-BASE">' + saw +
                  '<multiversionid versionid="V-DE"/><multiversionid versionid="V-DE"/><multiversionid versionid=""/></placedata>');
out.push(twice.data);
)");
    ASSERT_EQ(r.status, 0) << r.out;
    // Both marked frames of the module (the placement's own and its image
    // frame), in the template's stacking order, hold each version once.
    EXPECT_EQ(resultOf(r), "<TOVAPAGEDATA AS=\"100\" ASO=\"4\" MC=\"CTX-EN\" MO=\"V-BASE\" W=\"WS-MAIN\" >"
                           "<VERS O=\"V-BASE\" /><VERS O=\"V-DE\" /></TOVAPAGEDATA>|"
                           "<TOVAPAGEDATA A=\"RT-MAINIMAGE\" AS=\"100\" ASO=\"4\" MC=\"CTX-EN\" MO=\"V-BASE\" "
                           "OT=\"Product\" W=\"WS-MAIN\" ><VERS O=\"V-BASE\" /><VERS O=\"V-DE\" /></TOVAPAGEDATA>\n");
}

TEST_F(ScriptPlacements, PlacingAnObjectOnAPageStartsAtTheMarginsAndAnswersWhereItEnded)
{
    const auto r = runPlacing("placeobject.jsx", R"(
var old = ids();
out.push(page.placeObject('CTX-EN', 'Main', 'P-BITS', 'Product', false, false, '', false, 10, 300, 'V-BASE'));
out.push(made(old).at);
)");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(resultOf(r), "432\n4@46,372\n");
}

TEST_F(ScriptPlacements, AFailingPlacementLeavesTheDocumentAsItWas)
{
    // Every save adds a dated entry to the file, so the document's items and
    // its modified flag show that nothing stayed. A failing page placement
    // answers nothing and leaves the messages in a frame.
    const auto r = runPlacing("failing.jsx", R"(
place('<placedata x="10" y="20" versionid="V-BASE">' + saw + '</placedata>');
doc.save(File(app.scriptArgs.getValue('pf') + '/placed.qdoc'));
function state() { var s = []; for (var i = 0; i < page.pageItems.length; ++i) { var it = page.pageItems.item(i);
    s.push(it.id + ' ' + it.bounds + ' ' + it.tovaPageItemData); } return s.join('\n'); }
var before = state();
var item = page.pageItems.item(0);
out.push(item.xmlAction('<placedata versionid="V-BASE"><objectplace><objectref O="P-NOPE" OT="Product"/></objectplace></placedata>'));
out.push(doc.modified);
out.push(state() === before);
out.push('[' + page.xmlAction('<placedata x="10" y="400" versionid="V-BASE"><objectplace><objectref O="P-NOPE" OT="Product"/></objectplace></placedata>') + ']');
)");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(resultOf(r), "failed\nfalse\ntrue\n[undefined]\n");
}

// The process folder's default handler script sees the placement's mount
// items when they are complete: it associates a frame of its own with the
// second, and tries an index past the end and an item of no mount item.
TEST_F(ScriptPlacements, AHandlerScriptAssociatesAndDestroysDuringARealPlacement)
{
    const std::string trace = (fHome / "trace.txt").string();
    write(processFolder() / "scripts" / "defaultHandler.jsx", R"(
var ev = app.tovaScriptEvent;
if (ev.getValue('event') == 'completedMountItems') {
    var lines = [];
    function ids() { var items = ev.allPageItems, r = []; for (var i = 0; i < items.length; ++i) r.push(items[i].id); return r; }
    function code(g) { try { g(); return 'ok'; } catch (e) { return e.number + ' ' + e.message; } }
    var page = ev.activeDocument.pages.item(0);
    var before = ids();
    var extra = page.textFrames.add({bounds: [300, 100, 400, 300]});
    lines.push(before.length, code(function () { ev.associate(1, extra); }), code(function () { ev.associate(1, extra); }));
    lines.push(ids().join(',') === before.slice(0, 2).concat([extra.id], before.slice(2)).join(','));
    lines.push(code(function () { ev.associate(before.length, extra); }));
    var foreign = page.pageItems.item(0);
    var destroyed = code(function () { ev.destroy(foreign); });
    lines.push(destroyed.replace(', ' + foreign.id + ',', ', ID,'));
    var f = File(app.scriptArgs.getValue('trace'));
    f.open('a'); f.write(lines.join('\n') + '\n'); f.close();
}
)");
    const std::string script = writeScript("events.jsx", scriptText(R"(
plugin.connectToDatabase(server, 'demo', 'ZGVtbw==');
var doc = app.documents.add();
var page = doc.pages.item(0);
page.textFrames.add({bounds: [400, 600, 500, 700]});
out.push(page.xmlAction('<placedata x="10" y="20" versionid="V-BASE"><objectplace><objectref O="P-SAW" OT="Product"/></objectplace></placedata>') !== undefined);
out.push(page.pageItems.length);
)"));
    const auto r = run(script, "--arg trace=" + trace);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(resultOf(r), "true\n6\n");
    const std::string noResult = std::to_string(0xa7a03) + " 0xa7a00kTOVAScriptNoResultKey";
    EXPECT_EQ(read(trace), "4\nok\nok\ntrue\n" + noResult + " (Failed to associate index 4, list size 4)\n" + noResult +
                               " (Item not destroyed, ID, 4)\n");
}

}  // namespace
}  // namespace scriptingtest

namespace scriptingtest {
namespace {

// Every frame a placement made answers the placement's record, text frames
// (whose stories carry the record) as well as the image frame; a frame the
// script made itself answers an empty record.
TEST_F(ScriptPlacements, EveryPlacedFrameAnswersItsPlacementsRecord)
{
    const auto r = runPlacing("records.jsx", R"(
var old = ids();
place('<placedata x="10" y="20" versionid="V-BASE">' + saw + '</placedata>');
var records = {}, count = 0;
for (var i = 0; i < page.pageItems.length; ++i) {
    var it = page.pageItems.item(i);
    if (old[it.id]) continue;
    ++count; records[it.xmlAction('<TOVAPLACE/>')] = true;
}
var kinds = []; for (var k in records) kinds.push(k);
out.push(count, kinds.join('|'));
out.push(page.textFrames.add({bounds: [300, 500, 500, 600]}).xmlAction('<TOVAPLACE/>'));
)");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(resultOf(r), "4\n<TOVAPLACE MT=\"3\" O=\"P-SAW\" OT=\"Product\" T=\"AS-TEMPLATE-PRODUCT\" X=\"46\" Y=\"92\" />\n"
                           "<TOVAPLACE />\n");
}

// Re-adjusting after an association moves the frames anchored below the
// mount item, which exist in a modular placement (mount type 2, through the
// product template); a layout placement (type 3, the default of P-SAW) copies
// the frames as they stand and locates no anchors, so there it moves nothing.
// A frame a handler script associates with the module's name frame makes
// that mount item reach 30 lower: the price frame anchored below it moves
// down by as much; the name and the image beside it stay.
TEST_F(ScriptPlacements, AnAssociatedFrameReachingLowerPushesTheFrameBelowDown)
{
    write(processFolder() / "scripts" / "defaultHandler.jsx", R"(
var ev = app.tovaScriptEvent;
if (ev.getValue('event') == 'completedMountItems' && app.scriptArgs.getValue('grow') == 'yes') {
    // Each mount item has one frame here, so the lists' indices agree; the
    // name frame is the top-left one.
    var items = ev.allPageItems, at = 0;
    for (var i = 1; i < items.length; ++i) {
        var b = items[i].bounds, c = items[at].bounds;
        if (b[1] < c[1] || (b[1] == c[1] && b[0] < c[0])) at = i;
    }
    var box = items[at].bounds;
    var extra = ev.activeDocument.pages.item(0).textFrames.add({bounds: [400, box[1], 500, box[3] + 30]});
    ev.associate(at, extra);
}
)");
    const std::string script = writeScript("grow.jsx", scriptText(R"(
plugin.connectToDatabase(server, 'demo', 'ZGVtbw==');
var doc = app.documents.add();
var page = doc.pages.item(0);
page.xmlAction('<placedata x="10" y="20" versionid="V-BASE" mountSource="AS-TEMPLATE-PRODUCT" mountType="2" ' +
               'overridedefaulttemplate="1"><objectplace><objectref O="P-SAW" OT="Product"/></objectplace></placedata>');
for (var i = 0; i < page.pageItems.length; ++i) out.push(String(page.pageItems.item(i).bounds));
)"));
    auto boxes = [this](const testsupport::ShellResult& r) {
        std::set<std::string> found;
        std::istringstream lines(resultOf(r));
        for (std::string line; std::getline(lines, line);)
            found.insert(line);
        return found;
    };
    const auto plain = run(script, "--arg grow=no");
    ASSERT_EQ(plain.status, 0) << plain.out;
    const auto grown = run(script, "--arg grow=yes");
    ASSERT_EQ(grown.status, 0) << grown.out;
    const std::set<std::string> before = boxes(plain), after = boxes(grown);
    for (const char* stays : {"46,92,166,108", "170,92,214,136"}) {
        EXPECT_EQ(before.count(stays), 1u) << stays << "\n" << resultOf(plain);
        EXPECT_EQ(after.count(stays), 1u) << stays << "\n" << resultOf(grown);
    }
    EXPECT_EQ(before.count("46,108,166,124"), 1u) << resultOf(plain);
    EXPECT_EQ(after.count("46,108,166,124"), 0u) << resultOf(grown);
    EXPECT_EQ(after.count("46,138,166,154"), 1u) << "the price, 30 lower\n" << resultOf(grown);
    EXPECT_EQ(after.count("400,92,500,138"), 1u) << "the associated frame\n" << resultOf(grown);
    EXPECT_EQ(after.size(), before.size() + 1);
}

}  // namespace
}  // namespace scriptingtest
