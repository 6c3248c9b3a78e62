// The diagnostic display: nodes per block, the running log, break switches,
// the wait flag and when the panel is told.
#include "tests/uimodels/UIModelsFixture.h"

#include "logic/place/dtpDiagnosticInfo.h"
#include "ui/models/dtpDiagnosticDisplay.h"

namespace {

using dtpDiagnosticDisplay::Model;

// Drives the shared display model with block entries, exits and messages, then checks the log
// lines, the node tree with its break switches, the wait flag and the number of notifications.
// Because Model::instance() outlives each test, SetUp and TearDown both reset it. The observer is
// attached after the first reset and detached before the last, so neither is counted. Tests call
// enter and leave in nested pairs, and the open blocks form the current path.
class DiagnosticDisplay : public UIModelsTest {
protected:
    void SetUp() override
    {
        UIModelsTest::SetUp();
        startLog();
        model().reset();
        fPanel.observe(&model());
    }
    void TearDown() override
    {
        fPanel.stopObserving(&model());
        model().reset();
        UIModelsTest::TearDown();
    }
    static Model& model() { return Model::instance(); }
    // The second argument is the kind: 0 enters a block and 1 leaves it. Other values such as 7
    // are ignored.
    static void enter(const std::wstring& name) { model().diagnosticInfo(dtpDiagnosticInfo(name), 0); }
    static void leave(const std::wstring& name) { model().diagnosticInfo(dtpDiagnosticInfo(name), 1); }
    static std::vector<std::string> lines()
    {
        std::vector<std::string> out;
        // Each wide character is narrowed to one char, which suits the plain ASCII names used in
        // these tests.
        for (const std::wstring& line : model().fLogLines)
            out.emplace_back(line.begin(), line.end());
        return out;
    }
    // Every switch of every node off.
    static void quiet()
    {
        // Binds by reference so the stored nodes change. Blocks entered later for the first time
        // still get their own switches, so call this after the nodes exist.
        for (auto& [path, node] : model())
            node.fBreakOnEnter = node.fBreakOnMessage = node.fBreakOnExit = false;
    }

    CountingObserver fPanel;
};

TEST_F(DiagnosticDisplay, EnterMessageAndExitWithTheirDepths)
{
    enter(L"N");
    EXPECT_TRUE(model().fWaiting);  // a new block halts at its entry
    EXPECT_EQ(fPanel.fCount, 1);
    model().resume();
    EXPECT_FALSE(model().fWaiting);
    EXPECT_EQ(fPanel.fCount, 2);
    model().diagnosticMessage(L"M");
    EXPECT_TRUE(model().fWaiting);  // and at each message inside it
    model().resume();
    leave(L"N");
    EXPECT_EQ(lines(), (std::vector<std::string>{"(1) N enter", "(1) M", "(1) N exit"}));
    EXPECT_TRUE(model().fCurrentPath.empty());
    // The message, the second resume and this exit add three to the earlier count of 2.
    EXPECT_EQ(fPanel.fCount, 5);  // the outermost exit notifies

    // Outside every block: depth 0, the root's switches.
    model().diagnosticMessage(L"free");
    // An exit with no matching enter is still logged, at depth 0. It is the fifth line, after the
    // three from N and "free" at index 3.
    leave(L"none");
    EXPECT_EQ(lines().back(), "(0) none exit");
    EXPECT_EQ(lines()[3], "(0) free");
    EXPECT_FALSE(model().fWaiting);
    EXPECT_EQ(fPanel.fCount, 6);
}

TEST_F(DiagnosticDisplay, NamesAreReusedUnderOneParentOnly)
{
    enter(L"A");
    enter(L"X");
    leave(L"X");
    leave(L"A");
    enter(L"B");
    enter(L"X");
    leave(L"X");
    leave(L"B");
    // Set between two visits to A: if the second enter built a new node, this switch would be
    // lost.
    model().setBreak(Model::kExit, {0}, true);
    enter(L"A");
    EXPECT_EQ(model().fCurrentPath, (dtpIntPath{0}));
    EXPECT_TRUE(model().getNodeValue({0}).fBreakOnExit);  // the first node, switches kept
    leave(L"A");

    EXPECT_EQ(model().getNumChildren({}), 2);
    EXPECT_EQ(model().getNodeValue({1}).fTitle, L"B");
    EXPECT_EQ(model().getNumChildren({0}), 1);
    EXPECT_EQ(model().getNumChildren({1}), 1);
    EXPECT_EQ(model().getNodeValue({1, 0}).fTitle, L"X");
    // Root, A, A's X, B and B's X make five. One X shared by both parents would give four.
    EXPECT_EQ(model().size(), 5u);
    EXPECT_FALSE(model().getNodeValue({}).fBreakOnEnter);
}

TEST_F(DiagnosticDisplay, WithSwitchesOffOnlyTheOutermostExitNotifies)
{
    enter(L"Outer");
    enter(L"Inner");
    model().diagnosticMessage(L"text");
    leave(L"Inner");
    leave(L"Outer");
    // The first pass creates the nodes, since a block's first entry halts. With their switches
    // off, the second pass can run through without waiting.
    quiet();
    model().resume();
    fPanel.fCount = 0;

    enter(L"Outer");
    enter(L"Inner");
    model().diagnosticMessage(L"text");
    EXPECT_EQ(lines().back(), "(2) text");
    // Leaving Inner brings the path back to Outer, not to empty, so the panel isn't told yet.
    leave(L"Inner");
    EXPECT_EQ(fPanel.fCount, 0);
    leave(L"Outer");
    EXPECT_EQ(fPanel.fCount, 1);
    model().diagnosticInfo(dtpDiagnosticInfo(L"odd"), 7);  // another kind changes nothing
    EXPECT_EQ(fPanel.fCount, 1);
}

TEST_F(DiagnosticDisplay, TheLogKeepsTheLastHundredLines)
{
    quiet();
    for (int i = 1; i <= 101; ++i)
        model().diagnosticMessage(L"line " + std::to_wstring(i));
    ASSERT_EQ(model().fLogLines.size(), 100u);
    EXPECT_EQ(lines().front(), "(0) line 2");
    EXPECT_EQ(lines().back(), "(0) line 101");
}

TEST_F(DiagnosticDisplay, BadPathsAndEarlyColumnClicksAreLogged)
{
    // The click takes its value from node {0}, which doesn't exist before the first block is
    // entered.
    model().titleClick(Model::kEnter);
    EXPECT_EQ(countInLog("titleClick node is invalid - 0"), 1);
    EXPECT_EQ(fPanel.fCount, 0);

    enter(L"A");
    // A at {0} is the sole block, so {2, 0} leads nowhere and A's switch must stay on.
    model().setBreak(Model::kMessage, {2, 0}, false);
    EXPECT_EQ(countInLog("setBreak node is invalid - 2, 0"), 1);
    EXPECT_TRUE(model().getNodeValue({0}).fBreakOnMessage);
    const int notified = fPanel.fCount;
    model().setBreak(Model::kMessage, {0}, false);
    EXPECT_FALSE(model().getNodeValue({0}).fBreakOnMessage);
    EXPECT_EQ(fPanel.fCount, notified);  // switches change silently
}

TEST_F(DiagnosticDisplay, TwoColumnClicksSetEveryNodeToTheFirstNodesOldValue)
{
    enter(L"A");
    enter(L"B");
    leave(L"B");
    leave(L"A");
    enter(L"C");
    leave(L"C");
    model().resume();
    // C is {1}, the root's second child; B sits below A at {0, 0}.
    model().setBreak(Model::kEnter, {1}, false);  // C differs from A and B
    fPanel.fCount = 0;

    // A is the first node and its switch is on, so the click turns every node off. The next click
    // finds A off and turns them all on, including C, which was off before.
    model().titleClick(Model::kEnter);
    for (const auto& [path, node] : model())
        EXPECT_FALSE(node.fBreakOnEnter) << dtpIntPath::toString(path);
    model().titleClick(Model::kEnter);
    for (const auto& [path, node] : model())
        EXPECT_TRUE(node.fBreakOnEnter) << dtpIntPath::toString(path);  // the root too
    EXPECT_EQ(fPanel.fCount, 2);
    // Even a plain 9 as the column adds a notification, taking the count from 2 to 3.
    model().titleClick(9);
    EXPECT_EQ(fPanel.fCount, 3);
}

}  // namespace
