// The menu actions' script runner on the host's script engine: what it
// answers for values, for nothing and for failures, and without an engine.
#include "tests/uiactions/ActionTestKit.h"

#include "host/Alerts.h"
#include "host/script/ScriptUtils.h"
#include "tools/script/ScriptEngine.h"
#include "ui/indesign/actions/inTOVAUIActionComponent.h"

namespace uiactionstest {
namespace {

// The fixture installs the script engine as the host's runner before each test and hands the same
// pointer back for removal afterwards, so a test may remove the engine or put another runner in
// its place.
class ScriptRunner : public ActionTest {
protected:
    void SetUp() override
    {
        ActionTest::SetUp();
        fEngine = qscript::InstallEngine();
    }
    void TearDown() override
    {
        // After WithoutAnEngineNothingRuns this is the second removal of the same pointer.
        host::ScriptUtils::RemoveScriptRunner(fEngine);
        ActionTest::TearDown();
    }
    host::IScriptRunner* fEngine = nullptr;
};

TEST_F(ScriptRunner, AnswersTheReturnedValueOKOrTheFailure)
{
    // The result comes back as text, so 6 * 7 gives "42". A bare var statement has no value and
    // gives "OK". A thrown error and a syntax error get the same message, which quotes the script
    // and drops the error's own "no".
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"'a ' + \"text\"", L"a text"},
        {L"6 * 7", L"42"},
        {L"var unused = 1;", L"OK"},
        {L"app.documents.length", L"1"},
        {L"throw new Error('no');", L"handleScript failed to run script \"throw new Error('no');\""},
        {L"this is not a script", L"handleScript failed to run script \"this is not a script\""},
    };
    for (const auto& [script, answer] : cases)
        EXPECT_EQ(inTOVAUIActions::handleScript(script), answer) << std::string(script.begin(), script.end());
}

TEST_F(ScriptRunner, WithoutAnEngineNothingRuns)
{
    host::ScriptUtils::RemoveScriptRunner(fEngine);
    EXPECT_EQ(inTOVAUIActions::handleScript(L"1"), L"Failed to get IScriptRunner interface");
    EXPECT_EQ(asserts("handleScript", "scriptRunner"), 1);
}

TEST_F(ScriptRunner, RelinkingAssetsAsksTheLogicPlugInAndDropsTheAnswer)
{
    RecordingRunner runner;
    host::ScriptUtils::InstallScriptRunner(&runner);
    runner.fAnswer = L"Document not found";
    EXPECT_TRUE(perform(0x5f));
    // The runner lives on this test's stack, so it has to be taken out before the test returns.
    // The check above is an EXPECT, so a failure there still reaches this line.
    host::ScriptUtils::RemoveScriptRunner(&runner);
    EXPECT_EQ(runner.fSources, std::vector<std::string>{"app.activeDocument.xmlAction(\"<relinkAssets/>\");"});
    EXPECT_TRUE(host::AlertLog::Records().empty());
}

}  // namespace
}  // namespace uiactionstest
