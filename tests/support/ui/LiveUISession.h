// A desktop session of the stand-in host with both plug-ins in it, as the
// application runs them: quillon-logic loaded from its library (its own
// copies of the logic, reached through its command interfaces), the UI
// plug-in's objects linked whole into the test program, the TOVA test
// server on loopback, a login through the UI's facade, and the toolkit's
// answer queues for dialogs and alerts.
//
// Link `quillon_uilivesupport` and whole-archive quillon_uiindesign (see
// tests/support/ui/CMakeLists.txt for the helper that does both).
#pragma once

#include "host/ui/Dialogs.h"
#include "tests/server/ServerTestSupport.h"
#include "ui/indesign/plugin/inTOVAUIHostHooks.h"
#include "ui/models/dtpUIDBFacade.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {
class IDataBase;
class PlugInLoader;
}  // namespace host

class dtpAttribID;
class dtpTOVAObjectRef;

namespace uilivetest {

// The UI plug-in's ID, which its resources are registered under.
constexpr uint32_t kUIPlugIn = 0xa7b00;

class LiveUISessionTest : public servertest::LiveServerTest {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    // The plain server serves that catalogue folder in place of the sample
    // one (the template catalogue copy, for one).
    static void serveCatalogue(const std::string& folder);
    void SetUp() override;
    void TearDown() override;

    // Logs in through the UI's facade and the logic plug-in; the password
    // goes in its stored (base64) form. Over HTTP unless told otherwise.
    bool login(const std::string& password = "demo", const std::wstring& user = L"demo", bool https = false);
    // The version and context the application data holds for the next login.
    void storeVersion(const std::wstring& version, const std::wstring& context = L"");
    // Replaces the hooks the models call (the UI's own by default).
    void installHooks(dtpUIHooks& hooks);

    // A document of that many pages per spread, in front, in a window.
    host::IDataBase* openDocument(const std::vector<int>& spreads = {1});
    // The object's attribute dropped in the base version onto the page (its
    // index), 50 points in and that far down, as a user places it by hand:
    // the new frame, or an invalid UID when nothing was placed.
    static host::UID placeByHand(host::IDataBase* db, const dtpTOVAObjectRef& object, const dtpAttribID& attribute,
                                 int32_t pageIndex, double top);

    // Answers for the next modal dialog of that resource, and for the
    // next modal alert (button 1 to 3).
    static void queueOK(int32_t rsrcID);
    static void queueCancel(int32_t rsrcID);
    static void queueDriver(int32_t rsrcID, host::DialogQueue::Driver driver);
    static void queueAlertAnswer(int button);
    // The dialogs opened so far (resource IDs, in order) and the alerts
    // shown (their texts as shown).
    static std::vector<int32_t> openedDialogs();
    static std::vector<std::string> alertTexts();
    // Requests the server answered for the operation ("obj:getObjectList").
    static int requests(const std::string& operation) { return count(operation); }

    dtpUIDBFacade fFacade;
    inTOVAUIHostHooks fUIHooks;

private:
    static host::PlugInLoader* sLoader;
    static bool sLoaded;
    static std::string sLoadError;
    std::unique_ptr<dtpScopedUIHooks> fHookScope;
    std::unique_ptr<dtpScopedUIDBFacade> fFacadeScope;
};

}  // namespace uilivetest
