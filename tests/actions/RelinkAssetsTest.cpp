// The relink state shared with the asset items, and the reply and report of
// a run.
#include "SaveTestSupport.h"

#include "logic/actions/dtpRelinkAssets.h"

namespace actionstest {
namespace {

// Checks dtpRelinkAssetHandler first as a separate object fed with outcomes by hand, then through
// its shared instance running over a document. The first test covers how repeated outcomes for one
// object combine, the second what a run clears, replies and shows to the user.
const dtpTOVAObjectRef kP100(L"P100", L"Asset");
const dtpTOVAObjectRef kP200(L"P200", L"Asset");

TEST(RelinkState, AnObjectIsAProblemOnlyWhenItsLastTryFailed)
{
    struct Step {
        bool done;
        dtpTOVAObjectRef object;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;  // each frame adds its object, then marks it done or not
        std::set<dtpTOVAObjectRef> problems;
        std::int64_t done;
    };
    const std::vector<Case> cases = {
        {"failing, then relinked", {{false, kP100}, {true, kP100}}, {}, 1},
        {"relinked, then failing", {{true, kP100}, {false, kP100}}, {kP100}, 1},
        {"two failing twice", {{false, kP200}, {false, kP100}, {false, kP200}}, {kP100, kP200}, 0},
        {"empty references", {{false, dtpTOVAObjectRef(L"", L"Asset")}, {false, dtpTOVAObjectRef(L"P1", L"")}}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dtpRelinkAssetHandler state;
        for (const Step& step : c.steps) {
            // Adding comes first, so markDone has to take the object out of the problems again. A
            // later failure puts it back without lowering the count: relinked, then failing ends
            // with P100 as a problem and a count of 1. References lacking an ID or a type are not
            // kept.
            state.addProblemObject(step.object);
            if (step.done)
                state.markDone(step.object);
        }
        EXPECT_EQ(state.getProblemObjects(), c.problems);
        EXPECT_EQ(state.getDoneCount(), c.done);
        // P100 comes before P200.
        if (c.problems.size() == 2) {
            EXPECT_EQ(*c.problems.begin(), kP100);
        }
    }
}

class RelinkAssets : public ActionsTest {};

TEST_F(RelinkAssets, ARunWithoutProblemsIsReportedOrOnlyLogged)
{
    host::IDataBase* db = newDocument("Relink.indd");
    host::AddFrame(db, 0, {10, 10, 60, 60});
    std::unique_ptr<dtpDocument> document = documentOf(db);
    dtpRelinkAssetHandler& state = dtpRelinkAssetHandler::instance();
    // The instance outlives a run, so perform() must drop this leftover or it would show up in the
    // reply.
    state.addProblemObject(kP100);  // from an earlier run
    EXPECT_EQ(state.perform(*document, false), L"<relinkAssets />");
    EXPECT_TRUE(state.getProblemObjects().empty());
    ASSERT_EQ(fAsking.fAlerts.size(), 1u);
    EXPECT_EQ(fAsking.fAlerts[0].fKind, dtpPlatformServices::kInformationAlert);
    EXPECT_EQ(fAsking.fAlerts[0].fText, L"0xa7a00kTOVAAssetRelinkKey\n0 0xa7a00kTOVAAssetRelinkDoneKey");

    // With the second argument true the result is not shown, so the alert count stays at 1.
    EXPECT_EQ(state.perform(*document, true), L"<relinkAssets />");
    EXPECT_EQ(fAsking.fAlerts.size(), 1u);
}

}  // namespace
}  // namespace actionstest
