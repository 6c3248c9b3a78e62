// Start-up and shut-down, the command interceptor, the responder that
// watches documents, and the observer that hands item commands to the
// logic plug-in for adornment.
#include "tests/uicore/UICoreTestKit.h"

#include "host/Commands.h"
#include "host/Documents.h"
#include "host/HostIDs.h"
#include "host/Layout.h"
#include "host/graphics/Render.h"
#include "host/ui/LayoutView.h"
#include "logic/indesign/pageitems/inTOVALogicAdornment.h"
#include "ui/models/dtpLayerVersionController.h"
#include "ui/models/dtpTOVAIconUtils.h"

namespace uicoretest {
namespace {

using host::InterfacePtr;
using host::UID;

// Asks the session for its command processor; -1 stands for no processor and cannot be mistaken
// for a count of zero.
int interceptors()
{
    InterfacePtr<host::ICommandProcessor> processor(host::GetExecutionContextSession());
    return processor ? processor->CountInterceptors() : -1;
}

// An item without an adornment list counts as not adorned.
bool adorned(host::IDataBase* db, UID item)
{
    InterfacePtr<host::IAdornmentList> list(db, item);
    return list && list->Has(inTOVALogicAdornment::kAdornmentBoss);
}

// Whether the built-in icon is decoded in the cache now.
bool iconDecoded()
{
    auto* data = static_cast<dtpTOVAIconUtils::dtpTOVAUIData*>(dtpTOVAIconUtils::getUIData(L"noimage.gif"));
    return data && data->fPixelsA != nullptr;
}

// Fetches the built-in icon for its side effect on the cache; the returned icon and data are not
// used.
void decodeIcon()
{
    dtpTOVAIconUtils::dtpTOVAUIData* data = nullptr;
    dtpTOVAIconUtils::getNoImageIcon({255, 255, 255}, data);
}

class Startup : public UICoreTest {};

TEST_F(Startup, DesktopStartInstallsTheInterceptorAndOpensTheStartupDialogOnceWithoutWaiting)
{
    startSession();
    // The start is measured against this count, as the session may already have interceptors of
    // its own.
    const int before = interceptors();
    host::Session::Get()->RunStartupServices();
    EXPECT_TRUE(dtpLog::getInstance().isStarted());
    EXPECT_EQ(interceptors(), before + 1);
    // The dialog waits for a scheduled command, since a dialog is not to open while the host is
    // still starting.
    EXPECT_TRUE(host::DialogLog::Records().empty());  // not while starting
    host::CmdUtils::ProcessScheduledCmds(0);
    // The second round shows that the command does not schedule itself again: one dialog is logged
    // after both.
    host::CmdUtils::ProcessScheduledCmds(0);
    ASSERT_EQ(openedDialogs(), std::vector<int32_t>{2100});
    // Still open and modeless, so start-up goes on without waiting for the user.
    EXPECT_EQ(host::DialogLog::Records()[0].outcome, "open");
    EXPECT_EQ(host::DialogLog::Records()[0].type, host::IDialog::kModeless);
    host::Session::Get()->RunShutdownServices();
    // Shut-down takes out what start-up put in, which brings the count back to where it was.
    EXPECT_EQ(interceptors(), before);
}

TEST_F(Startup, ServerStartEndsWithoutABlock)
{
    // The flag starts the session as a server, where no dialog can be shown.
    startSession(true);
    host::Session::Get()->RunStartupServices();
    host::CmdUtils::ProcessScheduledCmds(0);
    EXPECT_TRUE(host::DialogLog::Records().empty());
    // The start-up dialog is still attempted, once, and ends at the missing dialog manager with an
    // assert.
    EXPECT_EQ(asserts("showDialogImpl", "dialogMgr"), 1);
    host::Session::Get()->RunShutdownServices();
}

TEST_F(Startup, OnlyTheInterfacePreferencesCommandEmptiesTheIconCache)
{
    startSession();
    host::Session::Get()->RunStartupServices();
    struct Case {
        const char* name;
        bool emptied;
    };
    // Both cases use the same command boss and differ in name alone, so it is the name that the
    // interceptor goes by.
    const Case cases[] = {{"Set UserInterface Prefs", true}, {"Set Other Prefs", false}};
    for (const Case& c : cases) {
        // The first case empties the cache, so the icon is decoded again before each command.
        decodeIcon();
        ASSERT_TRUE(iconDecoded());
        InterfacePtr<host::ICommand> command(host::CmdUtils::CreateCommand(host::kSetUIPrefsCmdBoss));
        ASSERT_TRUE(command);
        // Marked as not to be translated, so the name reaches the interceptor exactly as written.
        command->SetName(host::PMString(c.name, host::PMString::kDontTranslateDuringCall));
        host::CmdUtils::ProcessCommand(command.get());
        EXPECT_EQ(iconDecoded(), !c.emptied) << c.name;
    }
    host::Session::Get()->RunShutdownServices();
}

// The fixture makes three frames and signals a new document, which starts the observer. Commands
// then cover the first two frames, and the third shows that items outside the command are left
// alone.
class DocumentObserver : public UICoreTest {
protected:
    void SetUp() override
    {
        UICoreTest::SetUp();
        startSession();
        db = openDocument({1});
        for (int n = 0; n < 3; ++n)
            frames.push_back(host::AddFrame(db, 0, {10, 10.0 + 60 * n, 60, 50.0 + 60 * n}));
        // Sent after the frames are made, so that their creation is not what the observer reacts
        // to.
        host::Session::Get()->Signal(host::kAfterNewDocSignalResponderService, host::LayoutUtils::GetDocument(db));
    }
    // The host's item command over the first two frames.
    void itemsCommand(int32_t mode)
    {
        InterfacePtr<host::ICommand> command(host::CmdUtils::CreateCommand(host::kItemsModeCmdBoss));
        InterfacePtr<host::IItemsModeCmdData> data(command);
        data->SetMode(mode);
        command->SetItemList(host::UIDList(db, {frames[0], frames[1]}));
        ASSERT_EQ(host::CmdUtils::ProcessCommand(command.get()), host::kSuccess);
    }
    host::IDataBase* db = nullptr;
    std::vector<UID> frames;
};

TEST_F(DocumentObserver, ItemsMadeOrChangedGainOrLoseTheAdornmentBySAD)
{
    struct Case {
        const char* name;
        int32_t mode;
        bool showAdornments;
        std::vector<bool> expected;
    };
    // The cases build on one another, as the frames are shared: mode 2 adorns them, mode 3 with
    // the setting off takes the adornment away, and mode 3 with it on brings it back.
    const Case cases[] = {
        {"other work", 1, true, {false, false, false}},
        {"made", 2, true, {true, true, false}},
        {"changed, adornments off", 3, false, {false, false, false}},
        {"changed, adornments on", 3, true, {true, true, false}},
    };
    for (const Case& c : cases) {
        appData().fShowAdornments = c.showAdornments;
        itemsCommand(c.mode);
        for (size_t n = 0; n < frames.size(); ++n)
            EXPECT_EQ(adorned(db, frames[n]), c.expected[n]) << c.name << " " << n;
    }
}

TEST_F(DocumentObserver, AfterTheDocumentClosesNothingArrives)
{
    appData().fShowAdornments = true;
    // Just the signal is sent and the document stays open, so the command below still works and
    // shows that the observer has been detached.
    host::Session::Get()->Signal(host::kBeforeCloseDocSignalResponderService, host::LayoutUtils::GetDocument(db));
    itemsCommand(2);
    EXPECT_FALSE(adorned(db, frames[0]));
}

TEST_F(DocumentObserver, ALayoutOpeningOpensTheLayerVersionDialogOnlyForALayerOnAnOlderVersion)
{
    LayerMapHooks hooks;
    dtpScopedUIHooks installHooks(hooks);
    Versions versions;
    dtpScopedInstall<dtpVersionInterface> installVersions(versions);
    struct Case {
        const char* name;
        bool check;
        std::wstring layerContext;  // the version's own is "CTX-V-1"
        bool opens;
    };
    // The dialog needs both the setting and a layer whose context differs from its version's own,
    // so CTX-OLD with the check off opens nothing.
    const Case cases[] = {
        {"all current", true, L"CTX-V-1", false},
        {"one layer older", true, L"CTX-OLD", true},
        {"no check", false, L"CTX-OLD", false},
    };
    for (const Case& c : cases) {
        host::DialogLog::Clear();
        appData().fAutoLayerVersionUpdate = c.check;
        // Starts from an empty map, so that exactly one layer decides the case.
        hooks.fMap = dtpLayerVersionMap();
        hooks.fMap[L"Layer 1"].fVersionID = L"V-1";
        hooks.fMap[L"Layer 1"].fContextID = dtpContextID(c.layerContext);
        host::Session::Get()->Signal(host::kLayoutWindowOpenedSignalResponderService,
                                     host::LayoutUtils::GetDocument(db));
        EXPECT_EQ(openedDialogs(), c.opens ? std::vector<int32_t>{2200} : std::vector<int32_t>{}) << c.name;
    }
}

}  // namespace
}  // namespace uicoretest
