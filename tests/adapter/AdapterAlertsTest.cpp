// Alerts and questions through the host, and the UI plug-in's services.
#include "AdapterFixture.h"

#include "host/FactoryList.h"
#include "host/HostIDs.h"
#include "host/script/ScriptRequests.h"
#include "logic/core/dtpLog.h"
#include "logic/core/dtpLogSinks.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "logic/indesign/adapter/IinTOVAUIServices.h"

#include <gtest/gtest.h>

namespace {

// The path of this very file, used as a log category. The tests that expect questions or details
// in the log switch it on first.
const char* const kCategory = "tests/adapter/AdapterAlertsTest.cpp";

// What the fake UI services were asked.
struct UICalls {
    // Items and results are kept in the order of the calls, so a test can check both how often the
    // service was asked and with what.
    std::vector<host::UIDRef> selected;
    std::vector<int32_t> presetResults;
    std::vector<std::string> shownKeys;
    // Unlike the defaults 3 and 5 the tests pass in, so a returned 7 can only have come from the
    // fake.
    int32_t answer = 7;
};
// The tests register the fake by its ID and hold no pointer to it, so it reports through this
// global, which SetUp resets.
UICalls gCalls;

class FakeUIServices : public host::CPMUnknown<IinTOVAUIServices> {
public:
    using CPMUnknown::CPMUnknown;
    void selectPageItem(const host::UIDRef& item) override { gCalls.selected.push_back(item); }
    void setAlertResult(int32_t result) override { gCalls.presetResults.push_back(result); }
    int32_t showAlert(const char* key, const char* text1, const char*, const char*, const host::UIDRef&) override
    {
        // The key and the first text are recorded as "key|text". The key is noted as it arrives,
        // which shows that the service gets it untranslated.
        gCalls.shownKeys.push_back(std::string(key) + "|" + text1);
        return gCalls.answer;
    }
};
// withUIPlugIn names the same ID when it adds the service to the utils boss; the two have to
// change together.
CREATE_PMINTERFACE(FakeUIServices, 0xa7bf0);

// Runs the adapter with or without a UI plug-in. A test starts without one and calls withUIPlugIn
// to add the fake; TearDown takes it out again, so the next test does not inherit it.
class AdapterAlerts : public AdapterTest {
protected:
    void SetUp() override
    {
        AdapterTest::SetUp();
        gCalls = UICalls();
        // The one key with a translation. The tests compare against its text to see that a key was
        // looked up.
        host::StringTables::Add("0xa7a00kTestKey", "Translated text");
    }
    void TearDown() override
    {
        // Done before the base class tears down, and also for tests that did not add the service.
        withoutUIPlugIn();
        host::StringTables::Clear();
        AdapterTest::TearDown();
    }
    void withUIPlugIn()
    {
        // The table changes first and the utils are reset after it, so that the session does not
        // go on with utils from before the change. withoutUIPlugIn keeps the same order.
        host::BossTable::instance().addIn(host::kUtilsBoss, IinTOVAUIServices::kDefaultIID,
                                          host::ImplementationID(0xa7bf0));
        host::Session::Get()->ResetUtils();
    }
    void withoutUIPlugIn()
    {
        host::BossTable::instance().removeAddIn(host::kUtilsBoss, IinTOVAUIServices::kDefaultIID);
        // A test may have stopped the session itself, as the last one here does; then there are no
        // utils to reset.
        if (host::Session::Get())
            host::Session::Get()->ResetUtils();
    }
    static const std::vector<host::AlertLog::Record>& alerts() { return host::AlertLog::Records(); }
};

}  // namespace

TEST_F(AdapterAlerts, QuestionsAreAnsweredFromTheAlertQueue)
{
    logCategories({kCategory});
    // Answers are button numbers, taken in the order queued: 2 is Cancel and makes the first
    // question false, 1 is OK and makes the second true.
    host::AlertLog::QueueAnswer(2);
    host::AlertLog::QueueAnswer(1);
    EXPECT_FALSE(askOkCancel(DTP_POS, "0xa7a00kTestKey"));
    EXPECT_TRUE(askOkCancelWithText(DTP_POS, "0xa7a00kTestKey", L"detail"));
    ASSERT_EQ(alerts().size(), 2u);
    EXPECT_EQ(alerts()[0].kind, host::CAlert::kModal);
    EXPECT_EQ(alerts()[0].text, "Translated text");
    EXPECT_EQ(alerts()[0].buttons, (std::vector<std::string>{"OK", "Cancel"}));
    // The detail follows the translated text on a new line in the alert, but in square brackets in
    // the log, where each message keeps to one line.
    EXPECT_EQ(alerts()[1].text, "Translated text\ndetail");
    EXPECT_EQ(outLog(), "Translated text\nTranslated text [detail]\n");
}

TEST_F(AdapterAlerts, ErrorTextsAreShownAndLoggedUnformatted)
{
    // No category is switched on, yet both messages are expected in the log: errors do not depend
    // on the categories.
    logCategories({});
    // The argument itself ends in a percent sign. It is formatted once, to "100%"; a second pass
    // would take that sign for the start of a conversion.
    alertError(DTP_POS, "%s", "100%");
    // A finished message goes in without arguments, so its "%d" must come out as it stands, in the
    // alert and in the log.
    writeLogMessage(dtpLogPosition{__FILE__, __func__, __LINE__}, "50% %d done");
    ASSERT_EQ(alerts().size(), 2u);
    EXPECT_EQ(alerts()[0].kind, host::CAlert::kError);
    EXPECT_EQ(alerts()[0].text, "100%");
    EXPECT_EQ(alerts()[1].text, "50% %d done");
    EXPECT_EQ(outLog(), "100%\n50% %d done\n");
}

TEST_F(AdapterAlerts, LevelsChooseTheAlert)
{
    struct Case {
        int32_t level;
        host::CAlert::Kind kind;
    };
    // Level 0 is an error, 1 a warning, and 3 and 4 are both information.
    for (const Case& c : {Case{0, host::CAlert::kError}, Case{1, host::CAlert::kWarning},
                          Case{3, host::CAlert::kInformation}, Case{4, host::CAlert::kInformation}}) {
        host::AlertLog::Clear();
        // Level 3 runs with an empty text, which must leave the translation alone, without a
        // trailing line break; the other levels get "x" on a second line.
        alertWithTextByKind(DTP_POS, "0xa7a00kTestKey", c.level == 3 ? L"" : L"x", c.level);
        ASSERT_EQ(alerts().size(), 1u) << c.level;
        EXPECT_EQ(alerts()[0].kind, c.kind) << c.level;
        EXPECT_EQ(alerts()[0].text, c.level == 3 ? "Translated text" : "Translated text\nx") << c.level;
    }
    host::AlertLog::Clear();
    alertErrorTranslated(DTP_POS, "0xa7a00kTestKey", false);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].kind, host::CAlert::kError);
}

TEST_F(AdapterAlerts, DetailsWithoutTheUIPlugInLogTwiceAndAnswerTheDefault)
{
    logCategories({kCategory});
    dtpPageItemIDData none;
    // With no service to ask, the default passed in comes back: 5.
    EXPECT_EQ(alertWithDetails(DTP_POS, "0xa7a00kTestKey", "a", "b", "c", none, 5, true), 5);
    // The message is logged twice, but the host shows one alert for it.
    EXPECT_EQ(outLog(), "Translated text\nTranslated text\n");
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].kind, host::CAlert::kError);
    // A question about a page item is still asked without the UI plug-in.
    host::AlertLog::QueueAnswer(1);
    EXPECT_TRUE(askOkCancelForItem(DTP_POS, "0xa7a00kTestKey", none));
}

TEST_F(AdapterAlerts, TheUIPlugInIsAskedUnlessAModeOneScriptRequestRuns)
{
    withUIPlugIn();
    // The identity made from this reference must lead back to the same item, which the comparison
    // with gCalls.selected further down checks.
    host::UIDRef item(host::Session::Get()->GetWorkspaceDataBase(), host::UID(5));
    const dtpPageItemIDData identity = toPageItemID(item);

    // The fake's 7 wins over the default 3. The default is handed over first through
    // setAlertResult, and no host alert appears.
    EXPECT_EQ(alertWithDetails(DTP_POS, "0xa7a00kTestKey", "a", "b", "c", identity, 3, true), 7);
    EXPECT_EQ(gCalls.presetResults, std::vector<int32_t>{3});
    EXPECT_EQ(gCalls.shownKeys, std::vector<std::string>{"0xa7a00kTestKey|a"});
    EXPECT_TRUE(alerts().empty());

    {
        // A script request in mode 0 changes nothing: the service is still asked and answers 7.
        host::ScopedScriptRequest quiet(0);
        EXPECT_EQ(alertWithDetails(DTP_POS, "0xa7a00kTestKey", "a", "b", "c", identity, 3, true), 7);
        // Nested inside the first request. In mode 1 the default 3 is returned, and the message
        // becomes a host alert instead of a call to the service.
        host::ScopedScriptRequest scripted(1);
        EXPECT_EQ(alertWithDetails(DTP_POS, "0xa7a00kTestKey", "a", "b", "c", identity, 3, true), 3);
    }
    // The plain call and the one in mode 0 reached the service; the one in mode 1 did not.
    EXPECT_EQ(gCalls.shownKeys.size(), 2u);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].kind, host::CAlert::kError);

    host::AlertLog::QueueAnswer(2);
    // The question is still answered from the host's queue, where 2 is Cancel. The plug-in's part
    // is to select the item it is about.
    EXPECT_FALSE(askOkCancelForItem(DTP_POS, "0xa7a00kTestKey", identity));
    ASSERT_EQ(gCalls.selected.size(), 1u);
    EXPECT_EQ(gCalls.selected[0], item);
    askOkCancelForItem(DTP_POS, "0xa7a00kTestKey", dtpPageItemIDData());
    EXPECT_EQ(gCalls.selected.size(), 1u);  // nothing to select
}

TEST_F(AdapterAlerts, ServerSessionAndTranslation)
{
    EXPECT_FALSE(isServerSession());
    host::Session::Get()->SetServerMode(true);
    EXPECT_TRUE(isServerSession());
    // Without a session the question about server mode is answered with false, although the mode
    // was set before. The translation below needs no session either.
    host::Session::Stop();
    EXPECT_FALSE(isServerSession());
    EXPECT_EQ(getTranslatedString("0xa7a00kTestKey"), L"Translated text");
    // A key without a translation comes back as its own text.
    EXPECT_EQ(getTranslatedString("0xa7a00kNoSuchKey"), L"0xa7a00kNoSuchKey");
}
