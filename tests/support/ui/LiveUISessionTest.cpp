// The kit itself: a login crosses into the loaded logic plug-in and reaches
// the test server; the answer queues answer what the session opens.
#include "tests/support/ui/LiveUISession.h"

#include "host/Alerts.h"
#include "host/Object.h"
#include "host/Session.h"

namespace {

using uilivetest::LiveUISessionTest;

TEST_F(LiveUISessionTest, LoginThroughTheLogicPlugInMakesTheStoredVersionCurrent)
{
    // The version is stored ahead of login() because the login takes its version and context from
    // the application data: V-DE makes CTX-DE the current context.
    storeVersion(L"V-DE");
    ASSERT_TRUE(login());
    EXPECT_EQ(fFacade.getCurrentVersionDetail().fVersionID, L"V-DE");
    EXPECT_EQ(fFacade.getCurrentContextID().fID, L"CTX-DE");
    EXPECT_EQ(requests("auth:authenticate"), 1);
    // A refused password still costs one request, so the count goes from 1 to 2, and the version
    // of the first login stays current.
    EXPECT_FALSE(login("wrong"));
    EXPECT_EQ(requests("auth:authenticate"), 2);
    EXPECT_EQ(fFacade.getCurrentVersionDetail().fVersionID, L"V-DE");
}

TEST_F(LiveUISessionTest, QueuedAnswersAnswerAlertsAndDialogsInOrder)
{
    queueAlertAnswer(2);
    EXPECT_EQ(host::CAlert::ModalAlert(host::PMString("Keep?"), host::PMString("Yes"), host::PMString("No"),
                                       host::PMString(), 1, 0),
              2);
    // The first alert used up the one queued answer, so this one finds the queue empty and comes
    // back with 1 instead of 2.
    EXPECT_EQ(host::CAlert::ModalAlert(host::PMString("Again?"), host::PMString("Yes"), host::PMString("No"),
                                       host::PMString(), 1, 0),
              1);
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{"Keep?", "Again?"}));
    EXPECT_TRUE(openedDialogs().empty());
    EXPECT_NE(host::Session::Get(), nullptr);
    EXPECT_FALSE(host::Session::Get()->IsServerMode());
}

}  // namespace
