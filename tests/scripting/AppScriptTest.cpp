// The plug-in's application object (app.tovaLogicPlugin) in quillon-host.
#include "tests/scripting/LogicScriptFixture.h"

#include <gtest/gtest.h>

namespace scriptingtest {
namespace {

// The text of 0xa7a01 as the plug-in's error string table gives it.
const char* const kMissingParameterText = "0xa7a00kTOVAScriptMissingParameterKey";

// Each test writes a script, runs it in the host and compares the values the script pushed to out,
// which resultOf returns one per line. A status of 0 is asserted first, because the lines mean
// little if the script did not run through. Expected failures are caught inside the scripts and
// pushed as numbers or texts.
class AppScript : public LogicScriptTest {};

TEST_F(AppScript, ConnectAnswersFalseForAWrongPasswordAndThrowsWithoutOne)
{
    // The first call passes its values by position, the other two pass one object with named
    // members. Only the call without a password sits in a try block: a wrong password has to come
    // back as a plain false, since an exception there would end the script early.
    const std::string script = writeScript("connect.jsx", scriptText(R"(
out.push(plugin.connectToDatabase(server, 'demo', 'wrong'));
try {
    plugin.connectToDatabase({server: server, user: 'demo'});
    out.push('no error');
} catch (e) {
    out.push(e.number + ' ' + e.message);
}
out.push(plugin.connectToDatabase({server: server, user: 'demo', password: 'ZGVtbw==', proxyPort: 8080}));
)"));
    const auto r = run(script);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string result = resultOf(r);
    EXPECT_EQ(result.substr(0, 6), "false\n") << result;
    // The script prints error numbers in decimal, so 0xa7a01 is looked for as "686593". The space
    // after it ties the match to the number and message pushed as one line.
    EXPECT_NE(result.find(std::to_string(0xa7a01) + " "), std::string::npos) << result;
    EXPECT_NE(result.find(kMissingParameterText), std::string::npos) << result;
    // The newline on both sides makes this a whole line after the first, so it can only be the
    // answer of the last login.
    EXPECT_NE(result.find("\ntrue\n"), std::string::npos) << result;
}

TEST_F(AppScript, XmlActionAnswersTheGlobalDispatchersText)
{
    const std::string script = writeScript("xml.jsx", scriptText(R"(
out.push(plugin.xmlAction('<nope/>'));
)"));
    const auto r = run(script);
    ASSERT_EQ(r.status, 0) << r.out;
    // There is no try block in the script, so an unknown action has to answer with text rather
    // than throw.
    EXPECT_EQ(resultOf(r), "Action not mapped\n");
}

TEST_F(AppScript, OpenWithAnUnknownOptionFailsWithNoResult)
{
    const std::string script = writeScript("open.jsx", scriptText(R"(
try {
    plugin.openDocumentFromTovaDb('CTX', 'Main', 'DOC-TOOLS', 'DTPDocument', 5);
    out.push('opened');
} catch (e) {
    out.push(e.number);
}
)"));
    const auto r = run(script);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(resultOf(r), std::to_string(0xa7a03) + "\n");
}

// An error text names the last error the log remembers, also when an earlier
// call logged it and the failing one logged none.
TEST_F(AppScript, AnErrorTextNamesTheLastErrorLoggedAlsoByAnEarlierCall)
{
    // The order of the two calls matters: the open call logs the invalid option, and the
    // getPreference call, failing only for its missing argument, then repeats that text in its own
    // message.
    const std::string script = writeScript("texts.jsx", scriptText(R"(
function message(f) { try { f(); return 'no error'; } catch (e) { return e.number + ' ' + e.message; } }
out.push(message(function () { plugin.openDocumentFromTovaDb('CTX', 'Main', 'DOC-TOOLS', 'DTPDocument', 5); }));
out.push(message(function () { plugin.getPreference(); }));
)"));
    const auto r = run(script);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(resultOf(r), std::to_string(0xa7a03) + " 0xa7a00kTOVAScriptNoResultKey (invalid docOption 5)\n" +
                               std::to_string(0xa7a01) + " " + kMissingParameterText + " (invalid docOption 5)\n");
}

TEST_F(AppScript, PreferencesLoadFromTheProcessFolderAndReadBack)
{
    // A blank line inside the file no longer cuts it: both halves load.
    write(processFolder() / "config.xml", "<TOVAAPPDATA UN=\"loaded-user\"\n\nS=\"loaded-server\" V=\"V-7\"/>\n");
    // The brackets make the empty answer for an unknown key visible. The last load differs from
    // the first only in letter case and has to fail, so the name is matched exactly.
    const std::string script = writeScript("prefs.jsx", scriptText(R"(
plugin.loadPreferences('Local_HOME_config');
out.push(plugin.getPreference('UN'));
out.push(plugin.getPreference('S'));
out.push(plugin.getPreference('V'));
out.push('[' + plugin.getPreference('NO-SUCH-KEY') + ']');
plugin.setPreference('UN', 'changed');
out.push(plugin.getPreference('UN'));
try {
    plugin.loadPreferences('local_home_config');
    out.push('loaded');
} catch (e) {
    out.push(e.number);
}
)"));
    const auto r = run(script);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(resultOf(r), "loaded-user\nloaded-server\nV-7\n[]\nchanged\n" + std::to_string(0xa7a00) + "\n");
}

TEST_F(AppScript, PreferencesOpenOnlyRegularFiles)
{
    // The folder exists, so its load cannot fail merely for a missing path. The other name,
    // /dev/zero, is a device that can be opened but has no end, so reading it to the end would not
    // finish.
    std::filesystem::create_directories(fHome / "a-folder");
    const std::string script = writeScript("notfile.jsx", scriptText(R"(
var names = [app.scriptArgs.getValue('folder'), '/dev/zero'];
for (var i = 0; i < names.length; ++i) {
    try {
        plugin.loadPreferences(names[i]);
        out.push('loaded');
    } catch (e) {
        out.push(e.number);
    }
}
)"));
    const auto r = run(script, "--arg folder=" + (fHome / "a-folder").string());
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string failed = std::to_string(0xa7a00);
    EXPECT_EQ(resultOf(r), failed + "\n" + failed + "\n");
}

TEST_F(AppScript, AnotherProcessFolderEmptiesItsWorkingFoldersTheSameKeepsThem)
{
    const std::filesystem::path other = fHome / "other-process";
    write(processFolder() / "tmp" / "keep.txt", "x");
    write(other / "tmp" / "stale.txt", "x");
    write(other / "tmp" / "package" / "stale.zip", "x");
    // An earlier run made these working folders (only such folders are emptied).
    write(other / ".tmp.quillon-working", "");
    // Both markers lie beside tmp, not in it, and the one for tmp/package has a hyphen in place of
    // the slash.
    write(other / ".tmp-package.quillon-working", "");
    // Without a PF value the process folder stays as it is, which is the case where keep.txt must
    // survive.
    write(fHome / "same.xml", "<TOVAAPPDATA UN=\"u\"/>");
    write(fHome / "other.xml", "<TOVAAPPDATA PF=\"" + other.string() + "/\"/>");
    // The script looks for keep.txt between the two loads, so a loss there would be down to the
    // first load alone.
    const std::string script = writeScript("folders.jsx", scriptText(R"(
plugin.loadPreferences(app.scriptArgs.getValue('same'));
out.push(File(app.scriptArgs.getValue('pf') + '/tmp/keep.txt').exists);
plugin.loadPreferences(app.scriptArgs.getValue('other'));
out.push(plugin.getPreference('PF'));
)"));
    const auto r = run(script, "--arg same=" + (fHome / "same.xml").string() + " --arg other=" +
                                   (fHome / "other.xml").string());
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(resultOf(r), "true\n" + other.string() + "/\n");
    // Checked again after the run: moving to the other process folder must leave the files of the
    // previous one in place.
    EXPECT_TRUE(std::filesystem::exists(processFolder() / "tmp" / "keep.txt"));
    EXPECT_FALSE(std::filesystem::exists(other / "tmp" / "stale.txt"));
    EXPECT_FALSE(std::filesystem::exists(other / "tmp" / "package" / "stale.zip"));
}

}  // namespace
}  // namespace scriptingtest
