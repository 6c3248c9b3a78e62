// Event handler scripts and the script-event object, run in this process:
// the logic events fired here run the scripts of the process folder's
// "scripts" through the host's script engine.
#include "host/Alerts.h"
#include "host/Builder.h"
#include "host/Commands.h"
#include "host/script/ScriptData.h"
#include "host/Layout.h"
#include "host/Session.h"
#include "host/script/ScriptUtils.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/data/dtpTOVAAppDataHolder.h"
#include "logic/indesign/adapter/inTOVALogicEventPlatform.h"
#include "logic/indesign/plugin/inTOVALogicRegistry.h"
#include "logic/indesign/pageitems/inTOVAPageFactory.h"
#include "logic/indesign/adapter/inTOVAPlatformServices.h"
#include "logic/model/dtpPageItem.h"
#include "logic/model/events/dtpLogicEventPlatform.h"
#include "logic/model/events/dtpTOVALogicEvent.h"
#include "logic/place/dtpTemplateItem.h"
#include "tools/script/ScriptEngine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace scriptingtest {
namespace {

using host::UIDRef;

// Fixture for tests that fire logic events or call script objects in this process. A test usually
// writes its scripts with script(), makes their folder current with useProcessFolder(), fires
// events through the dtpTOVALogicEvent singleton and compares seen(). The derived fixtures below
// reuse the same session and document for direct calls.
class EventScripts : public ::testing::Test {
protected:
    // Runs once for each suite, so again for the fixtures derived from this one. The engine and
    // the event platform belong to the process, not to a session, and TearDown() leaves them in
    // place.
    static void SetUpTestSuite()
    {
        qscript::InstallEngine();
        installLogicEventPlatform();
    }

    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name together keep test processes running side by side out of each
        // other's folders.
        fRoot = std::filesystem::temp_directory_path() /
                ("quillon-events-" + std::to_string(::getpid()) + "-" + info->name());
        std::filesystem::remove_all(fRoot);
        std::filesystem::create_directories(fRoot);
        host::SessionOptions options;
        options.homeFolder = fRoot.string();
        options.processFolder = fRoot.string();
        // The plug-in's classes are in before the session, as when it loads.
        inTOVALogicRegistry::ensureRegistered();
        host::Session::Start(options);
        inTOVAPlatformServices::install();
        installHostPageFactory();
        // seen() returns the script argument and the alerts as one text that tests compare
        // exactly, so both must start empty.
        host::ScriptUtils::ClearScriptArgs();
        host::AlertLog::Clear();
        // This only names where script() will write. The session still works on fRoot until
        // useProcessFolder() is called.
        fProcess = fRoot / "pf";
        fDoc = host::DocumentBuilder().Spreads({1}).Layer("Text").Build();
        // Three frames of 80 by 50 points in a row with gaps of 20: their left edges are 10, 110
        // and 210, so index 2 spans 210 to 290.
        for (int i = 0; i < 3; ++i)
            fFrames.push_back(host::AddFrame(fDoc, 0, {10.0 + 100 * i, 10, 90.0 + 100 * i, 60}, "Text"));
    }
    void TearDown() override
    {
        // The handler list sits in a singleton that outlives the session. Left filled, it would
        // reach the next test, and the default handler test relies on no list being set.
        dtpTOVALogicEvent::instance().setScriptEventHandlers({});
        host::Session::Stop();
        std::filesystem::remove_all(fRoot);
    }

    // Makes a process folder current: the script table is read again from
    // its "scripts". Scripts written later are written there.
    void useProcessFolder(const std::string& name)
    {
        // fProcess moves along with the holder, so that script() and the current process folder
        // agree after the call.
        fProcess = fRoot / name;
        std::filesystem::create_directories(fProcess / "scripts");
        // The holder is copied, changed in one field and set back whole, which keeps its other
        // settings. The path is stored with a closing slash.
        dtpTOVAAppDataHolder data = getTOVAAppDataHolder();
        data.fProcessFolder = dtpTOVAStringUtils::fromUTF8(fProcess.string() + "/");
        setTOVAAppDataHolder(data);
    }
    // An empty folder argument means "scripts" below fProcess; a file of the same name is
    // overwritten. The temporary stream closes at the end of its statement, so the script is
    // complete on disk before an event can run it.
    void script(const std::string& name, const std::string& text, const std::filesystem::path& folder = {})
    {
        const std::filesystem::path dir = folder.empty() ? fProcess / "scripts" : folder;
        std::filesystem::create_directories(dir);
        std::ofstream(dir / name) << text;
    }
    // Scripts note what they saw in the script argument "seen"; what a
    // failing script reported follows it.
    static std::string seen()
    {
        std::string value;
        host::ScriptUtils::GetScriptArg("seen", value);
        // Appending alerts makes a failing script visible in the comparison: "named;" would become
        // "named;[alert: ...]" and the message appears in the test output.
        for (const host::AlertLog::Record& alert : host::AlertLog::Records())
            value += "[alert: " + alert.text + "]";
        return value;
    }
    // The expression is script source, not a value. Each run appends its result and a semicolon to
    // what is already noted, so "custom;notifyItemPickup;" shows both how many runs there were and
    // their order. Text added after the returned script can use its variable ev.
    static std::string noteScript(const std::string& expression)
    {
        return "var ev = app.tovaScriptEvent;\napp.scriptArgs.setValue('seen', app.scriptArgs.getValue('seen') + " +
               expression + " + ';');\n";
    }
    // The caller owns the new item. The index must be 0 to 2, as it is not checked.
    std::unique_ptr<dtpPageItem> item(int index) const { return createPageItem(UIDRef(fDoc, fFrames[index])); }

    std::filesystem::path fRoot;
    std::filesystem::path fProcess;
    // Borrowed from the session and never deleted here; not to be used after Session::Stop().
    host::IDataBase* fDoc = nullptr;
    // In creation order, left to right. A UID names a frame only together with fDoc.
    std::vector<host::UID> fFrames;
};

// No handler list is set, which is what brings defaultHandler.jsx into play. The script reads the
// item's ID as the decimal UID of its frame.
TEST_F(EventScripts, TheDefaultHandlerRunsForEveryEventAndReadsThePageItemID)
{
    script("defaultHandler.jsx", noteScript("ev.getValue('event') + '=' + ev.getValue('pageItemID')"));
    useProcessFolder("pf");
    std::unique_ptr<dtpPageItem> pageItem = item(1);
    dtpTOVALogicEvent::instance().fireSplitMountedItem(pageItem.get());
    EXPECT_EQ(seen(), "splitMountedItem=" + std::to_string(fFrames[1].Get()) + ";");
}

TEST_F(EventScripts, HandlersAreFoundByTheirWholeFileNameInTheFolderItself)
{
    script("named.jsx", noteScript("'named'"));
    script("deep.jsx", noteScript("'deep'"), fProcess / "scripts" / "sub");
    useProcessFolder("pf");
    dtpTOVALogicEvent& hub = dtpTOVALogicEvent::instance();
    // Only the last entry may match: the first lacks the extension, the second names a file that
    // lies only in "sub", and the third is a path. Four events are fired, so any wrong match would
    // add a second note.
    const std::vector<std::vector<std::wstring>> handlers = {{L"named"}, {L"deep.jsx"}, {L"sub/deep.jsx"}, {L"named.jsx"}};
    for (const auto& list : handlers) {
        hub.setScriptEventHandlers(list);
        hub.fireCustomEvent(nullptr, L"custom");
    }
    EXPECT_EQ(seen(), "named;");
}

TEST_F(EventScripts, ItemPickupReachesAScriptOnlyAfterItClearsThatFilter)
{
    // The script notes every event it receives but clears the filter only on "custom". The first
    // pickup must therefore leave no note, and the second, fired after the custom event, must
    // leave one.
    script("pickup.jsx", noteScript("ev.getValue('event')") +
                             "if (ev.getValue('event') == 'custom') ev.setValue('clearEventFilter', 'notifyItemPickup');\n");
    useProcessFolder("pf");
    dtpTOVALogicEvent& hub = dtpTOVALogicEvent::instance();
    hub.setScriptEventHandlers({L"pickup.jsx"});
    std::unique_ptr<dtpPageItem> pageItem = item(0);
    bool add = true;
    hub.fireNotifyItemPickup(nullptr, pageItem.get(), add);
    hub.fireCustomEvent(nullptr, L"custom");
    hub.fireNotifyItemPickup(nullptr, pageItem.get(), add);
    EXPECT_EQ(seen(), "custom;notifyItemPickup;");
}

TEST_F(EventScripts, AFilterSetByAScriptHoldsUntilTheProcessFolderChanges)
{
    const std::string text =
        noteScript("ev.getValue('event')") + "ev.setValue('setEventFilter', 'splitRemainderItem');\n";
    // The script notes the event first and then filters it. The first firing is noted, the second
    // is held back, and the third is noted again in the new folder: two notes from three firings.
    script("filter.jsx", text);
    useProcessFolder("pf");
    dtpTOVALogicEvent& hub = dtpTOVALogicEvent::instance();
    hub.setScriptEventHandlers({L"filter.jsx"});
    std::unique_ptr<dtpPageItem> pageItem = item(0);
    hub.fireSplitRemainderItem(pageItem.get());
    hub.fireSplitRemainderItem(pageItem.get());
    // Set ahead of useProcessFolder() so that the script already lies in "pf2" when the table is
    // read from there.
    fProcess = fRoot / "pf2";
    script("filter.jsx", text);
    useProcessFolder("pf2");
    hub.fireSplitRemainderItem(pageItem.get());
    EXPECT_EQ(seen(), "splitRemainderItem;splitRemainderItem;");
}

TEST_F(EventScripts, OnlyZeroSwitchesErrorDisplayOff)
{
    dtpTOVALogicEvent& hub = dtpTOVALogicEvent::instance();
    // Just the exact text "0" reads back as "0"; "false", the empty text and "00" all count as on.
    // The last case leaves the display on, which matters because the hub outlives this test.
    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"false", L"1"}, {L"0", L"0"}, {L"", L"1"}, {L"00", L"1"}, {L"0", L"0"}, {L"1", L"1"}};
    for (const auto& [value, shown] : cases) {
        EXPECT_TRUE(hub.setValue(L"showError", value));
        EXPECT_EQ(hub.getValue(L"showError"), shown) << value;
    }
    useProcessFolder("empty");
    // No current script: the filter names are not taken.
    EXPECT_FALSE(dtpLogicEventPlatform::installed()->setPlatformValue(hub, L"setEventFilter", L"afterMount"));
}

// Template items of three frames; the second has the third associated by a script.
TEST_F(EventScripts, TheEventObjectListsTemplateItemsBeforeWhatWasAssociated)
{
    // Attaches the third frame to template item 0 twice, then tries index 2, which is out of range
    // for the two items passed in and must throw. The error number is collected, not raised, so
    // the script still reaches its last line.
    script("list.jsx",
           "var ev = app.tovaScriptEvent;\n"
           "var doc = app.documents.item(0);\n"
           "var third = doc.pages.item(0).pageItems.item(2);\n"
           "ev.associate(0, third);\n"
           "ev.associate(0, third);\n"
           "var codes = [];\n"
           "try { ev.associate(2, third); } catch (e) { codes.push(e.number); }\n"
           "var items = ev.allPageItems, ids = [];\n"
           "for (var i = 0; i < items.length; ++i) ids.push(items[i].id);\n"
           "app.scriptArgs.setValue('seen', ids.join(',') + '|' + codes.join(','));\n");
    useProcessFolder("pf");
    // Owns the template items, while the event gets plain pointers to them. It must live past the
    // firing, since the attached items are checked afterwards.
    std::vector<std::unique_ptr<dtpTemplateItem>> owned;
    dtpTOVALogicEvent::MountItems items;
    for (int i = 0; i < 2; ++i) {
        owned.push_back(std::make_unique<dtpTemplateItem>(item(i), nullptr, false));
        items.push_back(owned.back().get());
    }
    dtpTOVALogicEvent& hub = dtpTOVALogicEvent::instance();
    hub.setScriptEventHandlers({L"list.jsx"});
    hub.fireAfterApplyToTemplate(&items, nullptr);
    const std::string id0 = std::to_string(fFrames[0].Get()), id1 = std::to_string(fFrames[1].Get()),
                      id2 = std::to_string(fFrames[2].Get());
    // The associated frame follows the template item it was attached to, hence 0, 2, 1 and not 0,
    // 1, 2. The script reports the error number in decimal: 0xa7a03 is 686595.
    EXPECT_EQ(seen(), id0 + "," + id2 + "," + id1 + "|" + std::to_string(0xa7a03));
    // Associating the same pair a second time adds nothing.
    EXPECT_EQ(owned[0]->fAttachedItems.size(), 1u);
}

}  // namespace
}  // namespace scriptingtest

namespace scriptingtest {
namespace {

// The application object called through the host's scripting dispatch.
class AppObjectInProcess : public EventScripts {
protected:
    // Works in two steps, as a script would: it reads the plug-in object from a property of the
    // application, then calls the method on that object with key and value. kFailure means the
    // object was not reached; otherwise the method's own code is returned.
    host::ErrorCode setPreference(const std::string& key, const std::string& value)
    {
        host::InterfacePtr<host::IScript> app(host::ScriptUtils::QueryApplicationScript());
        host::ScriptRequestData get(host::IScriptRequestData::kGetRequest);
        get.AddTarget(app.get());
        if (host::ScriptUtils::AccessProperty(app.get(), host::ScriptIDOf("iSlc"), get) != host::kSuccess)
            return host::kFailure;
        host::IScript* plugin = nullptr;
        // The return data is tested for null before GetObject() is called on it; the order of the
        // two conditions matters.
        if (!get.GetReturnData(app.get(), host::ScriptIDOf("iSlc")) ||
            get.GetReturnData(app.get(), host::ScriptIDOf("iSlc"))->GetObject(plugin) != host::kSuccess)
            return host::kFailure;
        host::InterfacePtr<host::IScript> object(plugin);
        host::ScriptRequestData call;
        call.AddTarget(object.get());
        host::ScriptData k, v;
        k.SetPMString(host::PMString(key));
        v.SetPMString(host::PMString(value));
        call.SetParameter(host::ScriptIDOf("pnam"), k);
        call.SetParameter(host::ScriptIDOf("Xatv"), v);
        return host::ScriptUtils::CallMethod(object.get(), host::ScriptIDOf("Stsv"), call);
    }
};

// The undo state of the workspace shows whether a command ran. Writing the empty name over an
// empty name must leave nothing to undo, while "someone" must leave a step and reach the data
// holder. The first check holds only if set-up left no undo step there.
TEST_F(AppObjectInProcess, SettingAPreferenceToItsValueRunsNoCommand)
{
    host::IDataBase* workspace = host::Session::Get()->GetWorkspaceDataBase();
    ASSERT_EQ(setPreference("UN", ""), host::kSuccess);
    EXPECT_FALSE(host::CmdUtils::CanUndo(workspace));
    ASSERT_EQ(setPreference("UN", "someone"), host::kSuccess);
    EXPECT_TRUE(host::CmdUtils::CanUndo(workspace));
    EXPECT_EQ(getTOVAAppDataHolder().fUserName, L"someone");
}

}  // namespace
}  // namespace scriptingtest

namespace scriptingtest {
namespace {

// A script run in this process, so the alerts it raised can be read.
class ScriptInProcess : public EventScripts {
protected:
    // Returns the script's completion value as text. A failed run gives "failed: " and the message
    // instead, so the caller's comparison fails and shows the reason.
    static std::string runSource(const std::string& source)
    {
        // The call made in SetUpTestSuite() is repeated here for its return value, from which the
        // parameters get their runner.
        host::RunScriptParams params(qscript::InstallEngine());
        if (params.GetRunner()->RunSource(source, "inprocess.jsx", params) != host::kSuccess)
            return "failed: " + params.fErrorMessage;
        return params.fResultText;
    }
};

TEST_F(ScriptInProcess, AnUnknownPdfPresetIsAnErrorAlertAndNoReply)
{
    // Asks for the preset in both ways, by method and by action. Each must answer undefined
    // without throwing and raise one alert, which makes two records in all.
    const std::string result = runSource("var doc = app.documents.item(0);\n"
                                         "var answers = [doc.exportPDF('no such preset'),\n"
                                         "    doc.xmlAction('<getProof pdfPreset=\"no such preset\"/>')];\n"
                                         "String(answers[0]) + '|' + String(answers[1]);\n");
    EXPECT_EQ(result, "undefined|undefined");
    const auto& alerts = host::AlertLog::Records();
    ASSERT_EQ(alerts.size(), 2u);
    for (const host::AlertLog::Record& alert : alerts) {
        EXPECT_EQ(alert.kind, host::CAlert::kError);
        EXPECT_EQ(alert.text, "Unknown PDF Preset: no such preset");
    }
}

}  // namespace
}  // namespace scriptingtest
