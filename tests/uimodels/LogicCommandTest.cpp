// The UI's calls of the logic command interface: fallbacks without the logic
// plug-in, the build check at login and the test of a server result.
#include "tests/uimodels/UIModelsFixture.h"

#include "logic/server/dtpObjectWriteDetail.h"
#include "logic/server/dtpWorkspaceDetail.h"
#include "ui/models/dtpUILogicRoute.h"
#include "ui/models/indtpUIDBInterface.h"

#include <functional>

namespace {

// Checks the static calls of indtpUIDBInterface, which find the logic's command interface through
// an installed route. The tests take away first the route and then the interface, or leave both
// and look at what the fake logic recorded. Outcomes are read from three places: the returned
// value, the log, and the alerts kept by the fake platform. Tests that expect log entries call
// startLog() before the calls they check. The fixture adds nothing to UIModelsTest but the group's
// name.
class LogicCommand : public UIModelsTest {};

// Without the logic plug-in the route finds no command interface; without a
// route (a start that installed none) nothing is asked at all. Either way the
// assertion names what was missing.
TEST_F(LogicCommand, WithoutTheLogicPlugInOrARouteEveryCallFallsBackAfterOneAssertion)
{
    startLog();
    // Each case makes one call and compares its answer with the fallback of that call. The
    // functions capture nothing, so the same table serves both rounds.
    struct Case {
        const char* name;
        std::function<bool()> answersFallback;
    };
    const Case cases[] = {
        {"getObjectTypeKind", [] { return indtpUIDBInterface::getObjectTypeKind(L"Product") == -1; }},
        {"getMainWorkspaceID", [] { return indtpUIDBInterface::getMainWorkspaceID().fID == L"Main"; }},
        {"getWorkspaceDetail", [] { return indtpUIDBInterface::getWorkspaceDetail().empty(); }},
        {"writeObject",
         [] { return indtpUIDBInterface::writeObject(dtpObjectWriteDetail()).fStatus == L"Internal Error"; }},
        {"isConnected", [] { return !indtpUIDBInterface::isConnected(); }},
        {"authenticate",
         [] { return !indtpUIDBInterface::authenticate(L"s", L"u", "p", L"", 0, L"", ""); }},
        {"getVersionDetail", [] { return indtpUIDBInterface::getVersionDetail(L"V1").fVersionID.empty(); }},
        {"getAttributeName",
         [] { return indtpUIDBInterface::getAttributeName(dtpContextID(), dtpWorkspaceID(), dtpAttribID()).empty(); }},
    };
    // Counts over both rounds, because the log is not emptied between them: the eight cases bring
    // it to 8 without the route and to 16 without the command interface.
    int asserts = 0;
    auto expectFallbacks = [&](const std::string& missing) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " without " + missing);
            EXPECT_TRUE(c.answersFallback());
            ++asserts;
            EXPECT_EQ(countInLog("software assert"), asserts);
            // The text joins the call's name and the missing part, so it is unique to one case in
            // one round and must occur once, even though the first round's entries are still in
            // the log.
            EXPECT_EQ(countInLog(std::string(c.name) + ", " + missing), 1);
        }
    };

    // Installing a route hands back the one before it. It is kept here and put back below, since
    // the second round needs a route that works but finds no interface.
    dtpUILogicRoute* route = dtpUILogicRoute::install(nullptr);
    ASSERT_NE(route, nullptr);
    expectFallbacks("logicRoute");
    // Without a route the fake logic, still in place at this point, must not have been reached.
    EXPECT_EQ(logic().fCalls.size(), 0u);
    dtpUILogicRoute::install(route);

    removeFakeLogic();
    expectFallbacks("logicCmd");
    EXPECT_TRUE(fPlatform.fAlerts.empty());
}

TEST_F(LogicCommand, CachedListsAreTheLogicPlugInsOwn)
{
    logic().fContexts.resize(2);
    const auto& first = indtpUIDBInterface::getContextDetail();
    const auto& second = indtpUIDBInterface::getContextDetail();
    // Comparing addresses shows that the call returns a reference to the logic's own list and not
    // a copy. The UI side keeps nothing either: two calls ask the logic twice.
    EXPECT_EQ(&first, &logic().fContexts);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(logic().count("getContextDetail"), 2);
}

TEST_F(LogicCommand, LoginPassesItsArgumentsWhenTheBuildsMatch)
{
    // All seven arguments differ, so two of them swapped on the way would show in the recorded
    // text.
    EXPECT_TRUE(indtpUIDBInterface::authenticate(L"http://server", L"anna", "demo", L"proxy", 3128, L"puser", "ppw"));
    ASSERT_EQ(logic().fLogins.size(), 1u);
    EXPECT_EQ(logic().fLogins[0], L"http://server|anna|demo|proxy|3128|puser|ppw");
    EXPECT_TRUE(fPlatform.fAlerts.empty());
}

TEST_F(LogicCommand, DifferentBuildsAlertWithBothTextsAndSendNoLogin)
{
    startLog();
    // A build text unlike the UI's own makes authenticate stop before the logic is asked to log
    // in.
    logic().fBuild = "Mon Jan 01 00:00:00 UTC 2001";
    EXPECT_FALSE(indtpUIDBInterface::authenticate(L"http://server", L"anna", "demo", L"", 0, L"", ""));
    EXPECT_EQ(logic().count("authenticate"), 0);
    ASSERT_EQ(fPlatform.fAlerts.size(), 1u);
    const std::wstring& text = fPlatform.fAlerts[0].fText;
    // The build text is narrow and the alert wide, so it is widened character by character, which
    // is enough for plain ASCII.
    std::string own = indtpUIDBInterface::getUIBuildInfo();
    EXPECT_NE(text.find(L"UI: " + std::wstring(own.begin(), own.end()) + L"\nLogic: Mon Jan 01 00:00:00 UTC 2001"),
              std::wstring::npos)
        << std::string(text.begin(), text.end());
    EXPECT_EQ(fPlatform.fAlerts[0].fKind, dtpPlatformServices::kErrorAlert);
}

TEST_F(LogicCommand, OnlyAnExactOKPasses)
{
    startLog();
    EXPECT_TRUE(indtpUIDBInterface::isOK(dtpServiceResult(L"OK")));
    EXPECT_TRUE(fPlatform.fAlerts.empty());
    // The comparison takes neither another case nor, below, a trailing blank. Each refused result
    // raises its own alert, which quotes the text received.
    EXPECT_FALSE(indtpUIDBInterface::isOK(dtpServiceResult(L"ok")));
    ASSERT_EQ(fPlatform.fAlerts.size(), 1u);
    EXPECT_NE(fPlatform.fAlerts[0].fText.find(L"DB Comms result: ok"), std::wstring::npos);
    EXPECT_FALSE(indtpUIDBInterface::isOK(dtpServiceResult(L"OK ")));
    EXPECT_EQ(fPlatform.fAlerts.size(), 2u);
}

}  // namespace
