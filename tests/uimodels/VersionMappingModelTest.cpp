// The version mapping of a page pickup: trivial matches complete
// themselves, names come from one request, and a name picks one version.
#include "tests/uimodels/UIModelsFixture.h"

#include "ui/models/dtpVersionMappingModel.h"

namespace {

// Checks how sources are mapped to targets when versions are picked up. build() takes both sets of
// version IDs and has the display names fetched; setMapping() then assigns a target by that name
// to the source at an index. Being complete and being accepted are separate answers, and the tests
// follow both through automatic and manual mapping. The fake logic supplies the names, with V2 and
// V3 deliberately sharing one.
class VersionMapping : public UIModelsTest {
protected:
    void SetUp() override
    {
        UIModelsTest::SetUp();
        for (const auto& [id, name] : std::map<std::wstring, std::wstring>{
                 {L"V1", L"Autumn"}, {L"V2", L"Spring"}, {L"V3", L"Spring"}, {L"V4", L"Summer"}}) {
            dtpObjectDetail version = makePath({id + L":Version:" + name}).front();
            // Only a version with status OK is shown by its name; with another status the model
            // falls back to the ID.
            version.fStatus = L"OK";
            logic().fObjects[id] = version;
        }
    }
    static std::vector<std::pair<std::wstring, std::wstring>> entries()
    {
        return {dtpVersionMappingModel::begin(), dtpVersionMappingModel::end()};
    }
};

TEST_F(VersionMapping, CompletenessAndAcceptance)
{
    struct Case {
        std::set<std::wstring> sources, targets;
        bool complete, accepted;
    };
    // One source and one target are paired and accepted at once. Without sources nothing is left
    // to map, so the mapping is complete but not accepted. Two on either side leave a choice open.
    const Case cases[] = {
        {{L"V1"}, {L"V4"}, true, true},
        {{}, {L"V4"}, true, false},
        {{}, {}, true, false},
        {{L"V1", L"V2"}, {L"V4"}, false, false},
        {{L"V1"}, {L"V2", L"V4"}, false, false},
    };
    for (const Case& c : cases) {
        dtpVersionMappingModel::build(c.sources, c.targets);
        // The two set sizes are printed side by side on failure, so "12" means one source and two
        // targets.
        EXPECT_EQ(dtpVersionMappingModel::isComplete(), c.complete) << c.sources.size() << c.targets.size();
        EXPECT_EQ(dtpVersionMappingModel::isAccepted(), c.accepted) << c.sources.size() << c.targets.size();
    }
    dtpVersionMappingModel::build({L"V1"}, {L"V4"});
    EXPECT_EQ(entries(), (std::vector<std::pair<std::wstring, std::wstring>>{{L"V1", L"V4"}}));

    dtpVersionMappingModel::build({L"V1", L"V2"}, {L"V4"});
    dtpVersionMappingModel::setMapping(0, L"Summer");
    dtpVersionMappingModel::setMapping(1, L"Summer");
    EXPECT_FALSE(dtpVersionMappingModel::isComplete());  // two sources on one target
    dtpVersionMappingModel::setMapping(1, L"Nowhere");  // no such name: left as it was
    EXPECT_EQ(dtpVersionMappingModel::getEntry(1)->second, L"V4");
    EXPECT_EQ(dtpVersionMappingModel::getEntry(2), dtpVersionMappingModel::end());
    // At this point both sources still point to V4. Acceptance is stored as given and does not
    // require a complete mapping.
    dtpVersionMappingModel::setAccepted(true);
    EXPECT_TRUE(dtpVersionMappingModel::isAccepted());
}

TEST_F(VersionMapping, DisplayNamesComeFromOneRequest)
{
    dtpObjectDetail refused = logic().fObjects[L"V4"];
    refused.fStatus = L"No access";
    logic().fObjects[L"V4"] = refused;
    // V1 and V4 are on both sides and V9 is unknown to the fake. The five IDs come down to three
    // distinct ones, hence three entries in one request.
    dtpVersionMappingModel::build({L"V1", L"V4", L"V9"}, {L"V1", L"V4"});

    EXPECT_EQ(logic().count("getObjectList"), 1);
    ASSERT_EQ(logic().fObjectRequests.size(), 3u);  // V1 is asked for once
    EXPECT_EQ(logic().fObjectRequests[0].fObject, createVersionObjectRef(L"V1"));
    EXPECT_EQ(dtpVersionMappingModel::getDisplayName(L"V1"), L"Autumn");
    EXPECT_EQ(dtpVersionMappingModel::getDisplayName(L"V4"), L"V4");  // not OK: the ID, and an alert
    EXPECT_EQ(dtpVersionMappingModel::getDisplayName(L"V9"), L"V9");  // no answer
    // V7 was in neither set, so it gets an empty name, whereas V9 was asked for without an answer
    // and shows its ID.
    EXPECT_EQ(dtpVersionMappingModel::getDisplayName(L"V7"), L"");
    ASSERT_EQ(fPlatform.fAlerts.size(), 1u);
    EXPECT_NE(fPlatform.fAlerts[0].fText.find(L"No access"), std::wstring::npos);
    EXPECT_EQ(dtpVersionMappingModel::getCount(), 3);
    EXPECT_EQ(dtpVersionMappingModel::getTargetVersions(), (std::set<std::wstring>{L"V1", L"V4"}));
}

// Two targets of one name would let the name pick the wrong one; each
// carries its ID instead.
TEST_F(VersionMapping, SharedNamesAreMadeDistinctByTheVersionID)
{
    dtpVersionMappingModel::build({L"V1", L"V4"}, {L"V2", L"V3"});
    EXPECT_EQ(dtpVersionMappingModel::getDisplayName(L"V2"), L"Spring [V2]");
    EXPECT_EQ(dtpVersionMappingModel::getDisplayName(L"V3"), L"Spring [V3]");
    EXPECT_EQ(dtpVersionMappingModel::getDisplayName(L"V4"), L"Summer");
    // The name passed in must be the one displayed, including the ID in brackets, since "Spring"
    // alone would fit both targets.
    dtpVersionMappingModel::setMapping(0, L"Spring [V2]");
    dtpVersionMappingModel::setMapping(1, L"Spring [V3]");
    EXPECT_EQ(entries(), (std::vector<std::pair<std::wstring, std::wstring>>{{L"V1", L"V2"}, {L"V4", L"V3"}}));
    EXPECT_TRUE(dtpVersionMappingModel::isComplete());
    // A mapping completed by hand still waits for acceptance, unlike the single pair that build()
    // completes itself.
    EXPECT_FALSE(dtpVersionMappingModel::isAccepted());
}

}  // namespace
