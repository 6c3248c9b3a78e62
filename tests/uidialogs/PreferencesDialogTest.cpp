// The preferences dialog: what it shows of the application data, what OK
// stores and rebuilds, the values it refuses, and the exported settings.
#include "tests/uidialogs/DialogTestKit.h"

#include "host/ui/Drawing.h"
#include "logic/core/dtpDataFolders.h"
#include "logic/core/dtpLogInstance.h"
#include "logic/data/dtpTOVAAppDataHolder.h"

namespace dialogtest {
namespace {

// Resource number each test here passes to run, whose callback receives the open dialog; the
// enumerators that follow are the widget IDs by which the callbacks reach its controls.
constexpr int32_t kPreferences = 2320;
enum : uint32_t {
    kGap = 0xa7be0,
    kProcessFolder = 0xa7b3f,
    kTemplateFolder = 0xa7b2f,
    kNotesColour = 0xa7b37,
    kConnectTimeout = 0xa7bff,
    kReceiveTimeout = 0xa7bfe,
    kStructureAttributes = 0xa7b2a,
    kShowTables = 0xa7b3e,
    kShowAssets = 0xa7b2b,
    kShowIDs = 0xa7b41,
    kExport = 0xa7b38,
};

class PreferencesDialogTest : public DialogTest {
protected:
    // The counter is attached after the base set-up, so folder changes announced while the base
    // fixture is being prepared do not count.
    void SetUp() override
    {
        DialogTest::SetUp();
        fFolderChanges.observe(&dtpProcessFolderChange::instance());
    }
    void TearDown() override
    {
        // The counter is a member of the fixture while its subject is reached through a static
        // instance, so it is detached before the fixture goes away.
        fFolderChanges.stopObserving(&dtpProcessFolderChange::instance());
        // The chooser queue is static: a queued path that was not used, or a logged request, would
        // otherwise carry over into the next test.
        host::ChooserQueue::Clear();
        DialogTest::TearDown();
    }
    CountingObserver fFolderChanges;
};

TEST_F(PreferencesDialogTest, UntouchedSettingsAreStoredAsShown)
{
    restartLog("\t<dtpDynamicConfig name=\"relinkAssetsWhenOpeningDocument\" value=\"1\" />\n");
    // Without this precondition the closing check for an empty value would also pass if the entry
    // had never been loaded.
    ASSERT_EQ(dtpLog::getInstance().getDynamicConfigValue("relinkAssetsWhenOpeningDocument"), "1");
    dtpTOVAAppDataHolder& data = fPlatform.fWorkspace;
    // Three stored values the dialog cannot show as they are: an empty folder, an attribute mode
    // outside its three choices and a colour name that matches no entry.
    data.fProcessFolder.clear();
    data.fStructureAttributes = 5;
    data.fNotesColor = L"Nowhere";
    data.fUserName = L"anna";
    // Taken before the dialog runs, while the folder is still empty, so it is the fallback and not
    // something OK has stored.
    const std::wstring defaultFolder = getProcessFolder(data);
    std::string folderShown, attributesShown, coloursShown;
    run(kPreferences, [&](host::IControlView* dialog) {
        folderShown = text(dialog, kProcessFolder);
        attributesShown = dump(dialog, kStructureAttributes);
        coloursShown = dump(dialog, kNotesColour);
        ok(dialog);
    });
    // Widens byte by byte, which is enough for a folder path in plain ASCII.
    EXPECT_EQ(std::wstring(folderShown.begin(), folderShown.end()), defaultFolder);
    // The dump gives the selected index and the number of entries: mode 5 falls back to index 1,
    // while the unknown colour leaves no selection, index -1.
    EXPECT_NE(attributesShown.find("#1 of 3"), std::string::npos) << attributesShown;
    EXPECT_NE(coloursShown.find("#-1 of"), std::string::npos) << coloursShown;
    // OK writes the fallback into the empty setting. The folder in effect stays the same, which is
    // why the observer count below is still 0.
    EXPECT_EQ(data.fProcessFolder, defaultFolder);
    EXPECT_EQ(data.fStructureAttributes, 1);
    EXPECT_EQ(data.fUserName, L"anna");
    EXPECT_EQ(fFolderChanges.fCount, 0);
    // The attribute mode stored as 5 was shown and stored as 1: a change the structure tree follows.
    EXPECT_EQ(fDialogHooks.fPanelCalls, (std::vector<std::string>{"emptyStructureTree", "refreshStructureTree"}));
    EXPECT_EQ(logic().count("reload"), 0);
    EXPECT_EQ(logic().count("flushDocumentCache"), 0);
    // OK drops the dynamic entry twice over: from the running log's configuration and from the
    // options file on disk.
    EXPECT_EQ(dtpLog::getInstance().getDynamicConfigValue("relinkAssetsWhenOpeningDocument"), "");
    EXPECT_EQ(read(optionsFile()).find("relinkAssetsWhenOpeningDocument"), std::string::npos);
}

TEST_F(PreferencesDialogTest, OnlyWhatChangedIsRebuilt)
{
    // One edit with the panel calls it must cause, in order, and the number of reloads and cache
    // flushes.
    struct Case {
        const char* name;
        std::function<void(host::IControlView*)> change;
        std::vector<std::string> panelCalls;
        int reloads;
        int flushes;
    };
    const Case cases[] = {
        {"tables", [](host::IControlView* d) { click(d, kShowTables); },
         {"emptyStructureTree", "refreshStructureTree"}, 0, 0},
        {"ids", [](host::IControlView* d) { click(d, kShowIDs); }, {}, 1, 0},
        {"templates", [](host::IControlView* d) { setText(d, kTemplateFolder, "/templates/new"); },
         {"buildTemplateDropDown"}, 0, 1},
    };
    // The workspace is not reset between cases, so each dialog opens on what the previous OK
    // stored and only the new edit differs.
    for (const Case& c : cases) {
        fDialogHooks.fPanelCalls.clear();
        logic().fCalls.clear();
        run(kPreferences, [&](host::IControlView* dialog) {
            c.change(dialog);
            ok(dialog);
        });
        EXPECT_EQ(fDialogHooks.fPanelCalls, c.panelCalls) << c.name;
        EXPECT_EQ(logic().count("reload"), c.reloads) << c.name;
        EXPECT_EQ(logic().count("flushDocumentCache"), c.flushes) << c.name;
    }
    // The three edits add up, so a later OK must not have undone an earlier one.
    EXPECT_EQ(fPlatform.fWorkspace.fTemplatePath, L"/templates/new");
    EXPECT_FALSE(fPlatform.fWorkspace.fStructureShowTables);
    EXPECT_TRUE(fPlatform.fWorkspace.fShowIDsAfterNames);
}

TEST_F(PreferencesDialogTest, TimeoutsBelowOneSecondAndRelativeFoldersAreRefused)
{
    // A widget of 0 types no number and a null folder leaves the folder field alone.
    struct Case {
        uint32_t widget;
        double number;
        const char* folder;
        uint32_t focus;  // 0: accepted
    };
    // The limit is tested on the typed number, before the fraction is dropped: 0.5 is refused,
    // 12.7 passes.
    const Case cases[] = {
        {kConnectTimeout, 0, nullptr, kConnectTimeout},
        {kReceiveTimeout, -5, nullptr, kReceiveTimeout},
        {kReceiveTimeout, 0.5, nullptr, kReceiveTimeout},
        {0, 0, "relative/folder", kProcessFolder},
        {kConnectTimeout, 12.7, nullptr, 0},
    };
    for (const Case& c : cases) {
        fPlatform.fAlerts.clear();
        bool open = false;
        uint32_t focused = 0;
        // A full copy, so that a refused OK which had already stored some of the fields would be
        // noticed.
        const dtpTOVAAppDataHolder before = fPlatform.fWorkspace;
        run(kPreferences, [&](host::IControlView* dialog) {
            if (c.widget)
                setNumber(dialog, c.widget, c.number);
            if (c.folder)
                setText(dialog, kProcessFolder, c.folder);
            ok(dialog);
            // Read inside the callback, while the dialog still exists to be asked.
            open = isOpen(dialog);
            focused = focus(dialog);
        });
        EXPECT_EQ(open, c.focus != 0) << c.number;
        if (c.focus) {
            EXPECT_EQ(focused, c.focus);
            EXPECT_EQ(alerts().size(), 1u);
            EXPECT_TRUE(fPlatform.fWorkspace == before);
        }
    }
    // 12.7 is cut to whole seconds, giving 12 and not 13.
    EXPECT_EQ(fPlatform.fWorkspace.fConnectTimeout, 12);
}

TEST_F(PreferencesDialogTest, ExportWritesTheShownValuesAndDefaultsForTheRest)
{
    // Stored values the export must leave out; the file is expected to hold the defaults in their
    // place.
    fPlatform.fWorkspace.fStructureAttributes = 2;
    fPlatform.fWorkspace.fUserName = L"anna";
    const std::string file = fRoot + "/exported.txt";
    // Queued before the dialog runs, as the export button asks for its target while the callback
    // is executing.
    host::ChooserQueue::QueuePath(file);
    run(kPreferences, [&](host::IControlView* dialog) {
        // The gap is edited but never confirmed, so 7.5 can reach the file only from the field
        // itself. The assets box is toggled too, yet its default is what gets exported.
        setNumber(dialog, kGap, 7.5);
        click(dialog, kShowAssets);
        click(dialog, kExport);
        cancel(dialog);
    });
    const std::string written = read(file);
    ASSERT_FALSE(written.empty());
    // Reads the file back through the holder's own parser, so the checks do not depend on the text
    // format.
    const dtpTOVAAppDataHolder exported(std::wstring(written.begin(), written.end()));
    EXPECT_DOUBLE_EQ(exported.fMultiPlaceGap, 7.5);
    const dtpTOVAAppDataHolder defaults;
    EXPECT_EQ(exported.fStructureShowAssets, defaults.fStructureShowAssets);
    EXPECT_EQ(exported.fStructureAttributes, defaults.fStructureAttributes);
    EXPECT_EQ(exported.fUserName, defaults.fUserName);
    ASSERT_EQ(host::ChooserQueue::Log().size(), 1u);
    EXPECT_EQ(host::ChooserQueue::Log()[0].defaultName, "prefs");
    // The export changes nothing stored.
    EXPECT_EQ(fPlatform.fWorkspace.fMultiPlaceGap, defaults.fMultiPlaceGap);
}

}  // namespace
}  // namespace dialogtest
