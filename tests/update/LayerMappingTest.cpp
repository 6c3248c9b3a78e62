/*
 * Sends layerMapping requests as XML text to the controller and checks the answer together with
 * what reached the document. The controller loads the document's layers into the shared layer
 * version table, turns the children of an applied request into map entries for the document's
 * layer action, and answers from the table as it stands after a reload. Fakes replace the server,
 * the path retrieval and the version lookup; they record the calls and hold the data that the
 * fixture sets up. Controller, table and version interface are reached through global instances,
 * so the fakes must be in place before a request is sent.
 */
#include "logic/core/dtpVersionDetail.h"
#include "logic/model/update/dtpXMLLayerVersionController.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "logic/server/dtpVersionInterface.h"
#include "tests/update/UpdateFakes.h"
#include "tests/update/UpdateTestSupport.h"

#include <gtest/gtest.h>

using namespace updatetest;

namespace {

// Puts itself in place as the version interface for as long as it lives, so that code asking the
// global interface reads fVersions.
class FakeVersions : public dtpVersionInterface {
public:
    FakeVersions() : fPrevious(install(this)) {}
    // Hands the place back to the earlier interface; otherwise the global pointer would refer to a
    // destroyed fixture member.
    ~FakeVersions() override { install(fPrevious); }
    // An unknown ID gives an empty detail, not an error. The request for V9 relies on this.
    dtpVersionDetail getVersionDetail(const std::wstring& versionID) override {
        auto found = fVersions.find(versionID);
        return found == fVersions.end() ? dtpVersionDetail() : found->second;
    }
    std::map<std::wstring, dtpVersionDetail> fVersions;

private:
    dtpVersionInterface* fPrevious;
};

dtpObjectDetail objectDetail(const std::wstring& id, const std::wstring& type, const std::wstring& name) {
    dtpObjectDetail detail;
    detail.fObjectRef = dtpTOVAObjectRef(id, type);
    detail.fName = name;
    return detail;
}

// Layers "Text" (V1, overridden context), "Prices" (V2, locked) and
// "Images" (V1) of one publication.
class LayerMappingTest : public ::testing::Test {
protected:
    // Also called directly by the test that runs several cases, so it has to bring all three
    // layers back to their starting values. V3 is known to the server but used by no layer, which
    // leaves it free as a target for new mappings.
    void SetUp() override {
        addVersion(L"V1", L"c1", L"w1");
        addVersion(L"V2", L"c2", L"w2");
        addVersion(L"V3", L"c3", L"w3");
        // The context cX differs from V1's own c1; this is what the override flag stands for.
        layer(L"Text", L"V1", L"cX", L"w1", true);
        layer(L"Prices", L"V2", L"c2", L"w2", false);
        layer(L"Images", L"V1", L"c1", L"w1", false);
        document.fLocked = {L"Prices"};
    }
    void addVersion(const std::wstring& id, const std::wstring& context, const std::wstring& workspace) {
        dtpVersionDetail detail;
        detail.fVersionID = id;
        detail.fContextID = dtpContextID(context);
        detail.fWorkspaceID = dtpWorkspaceID(workspace);
        versions.fVersions[id] = detail;
        // All versions share one publication, so the table can name it. The ampersand in the name
        // checks that the answer is escaped.
        retrieval.fPaths[id] = {objectDetail(L"root", L"Root", L"Root"), objectDetail(L"Pub", L"Publication", L"Spring & Summer"),
                                objectDetail(id, L"Version", id)};
    }
    void layer(const std::wstring& name, const std::wstring& version, const std::wstring& context,
               const std::wstring& workspace, bool contextOverride) {
        document.addLayerFrame(name);
        auto& entry = document.fLayers[name];
        entry.fVersionID = version;
        entry.fContextID = dtpContextID(context);
        entry.fWorkspaceID = dtpWorkspaceID(workspace);
        entry.fContextOverride = contextOverride;
    }
    std::wstring perform(const std::wstring& request) {
        return dtpXMLLayerVersionController::instance().perform(&document, request);
    }

    // The order of these members matters: server must exist before retrieval and document, which
    // are constructed with it, and members are destroyed in reverse order.
    RecordingPlatform platform;
    FakeServer server;
    FakeRetrieval retrieval{server};
    FakeVersions versions;
    FakeDocument document{server};
};

// Layers come in name order, not in the order in which SetUp adds them. The attributes locked and
// contextOverride appear only on layers where they are set.
const wchar_t* const kCurrentMapping =
    L"<layerMapping publicationName=\"Spring &amp; Summer\" >"
    L"<layer contextID=\"c1\" name=\"Images\" versionID=\"V1\" workspaceID=\"w1\" />\n"
    L"<layer contextID=\"c2\" locked=\"1\" name=\"Prices\" versionID=\"V2\" workspaceID=\"w2\" />\n"
    L"<layer contextID=\"cX\" contextOverride=\"1\" name=\"Text\" versionID=\"V1\" workspaceID=\"w1\" />\n"
    L"</layerMapping>";

}  // namespace

TEST_F(LayerMappingTest, WithoutApplyTheCurrentMappingIsAnsweredAndNothingChanges) {
    EXPECT_STREQ(dtpXMLLayerVersionController::getName(), L"layerMapping");
    // The child asks for a real change to V3, so only the missing apply attribute can be what
    // holds it back.
    const std::wstring request = L"<layerMapping ><layer name=\"Images\" versionID=\"V3\" /></layerMapping>";
    EXPECT_EQ(perform(request), kCurrentMapping);
    EXPECT_TRUE(document.fLayerActions.empty());
    // Paths are read in the layer's context, in the main workspace, once per version.
    ASSERT_EQ(retrieval.fPathRequests.size(), 2u);
    // Three layers use two versions. Images comes first by name and has V1 looked up in its
    // context c1; Text shares V1, so its context cX is not asked for.
    EXPECT_EQ(retrieval.fPathRequests[0].fContextID.fID, L"c1");
    EXPECT_EQ(retrieval.fPathRequests[0].fDisplayContextID.fID, L"c1");
    EXPECT_EQ(retrieval.fPathRequests[0].fWorkspaceID.fID, L"Main");
    EXPECT_EQ(retrieval.fPathRequests[0].fObject, dtpTOVAObjectRef(L"V1", L"Version"));
}

// Four children fail to change anything for different reasons: the values are already set, there
// is no override to clear, no layer has that name, and no version is given. None of them raises an
// alert.
TEST_F(LayerMappingTest, ChildrenThatChangeNothingSendNothingToTheLayerAction) {
    const std::wstring request =
        L"<layerMapping apply=\"1\" >"
        L"<layer name=\"Images\" versionID=\"V1\" workspaceID=\"w1\" />"
        L"<layer name=\"Images\" contextOverride=\"1\" versionID=\"V1\" />"  // no override on this layer
        L"<layer name=\"Nowhere\" versionID=\"V3\" />"
        L"<layer name=\"Text\" />"
        L"</layerMapping>";
    EXPECT_EQ(perform(request), kCurrentMapping);
    EXPECT_TRUE(document.fLayerActions.empty());
    EXPECT_TRUE(platform.fAlerts.empty());
}

TEST_F(LayerMappingTest, AppliedChildrenMapVersionsWorkspacesAndOverridesWithTheirModes) {
    struct Case {
        const char* name;
        std::wstring attributes;
        std::wstring child;
        std::wstring version, context, workspace;
        bool clearOverride;
        bool tryTable;
        // Expected mode: 0 without attributes, 1 with keepMatching. When updatePlacedValues is "0"
        // the mode is 2, even with keepMatching set as well, as the third case shows.
        std::int32_t mode;
    };
    // A workspace named by the child wins over that of the version: V3 brings w3, but the third
    // case expects w9. In the last case the entry keeps the context cX and merely carries the
    // request to clear the override.
    const Case cases[] = {
        {"new version takes its context and workspace", L"", L"name=\"Images\" versionID=\"V3\"", L"V3", L"c3", L"w3",
         false, false, 0},
        {"same version, other workspace", L"keepMatching=\"1\" tryTable=\"1\"",
         L"name=\"Images\" versionID=\"V1\" workspaceID=\"w9\"", L"V1", L"c1", L"w9", false, true, 1},
        {"new version and workspace", L"updatePlacedValues=\"0\" keepMatching=\"1\"",
         L"name=\"Images\" versionID=\"V3\" workspaceID=\"w9\"", L"V3", L"c3", L"w9", false, false, 2},
        {"override cleared on an unchanged version", L"", L"name=\"Text\" versionID=\"V1\" contextOverride=\"1\"",
         L"V1", L"cX", L"w1", true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An applied mapping changes the fake document, so without this reset the third case would
        // find Images at a state left by the first two.
        SetUp();
        // SetUp leaves the recorded actions alone, and the size check below expects those of this
        // case only.
        document.fLayerActions.clear();
        perform(L"<layerMapping apply=\"1\" " + c.attributes + L" ><layer " + c.child + L" /></layerMapping>");
        ASSERT_EQ(document.fLayerActions.size(), 1u);
        const auto& action = document.fLayerActions[0];
        EXPECT_EQ(action.fMode, c.mode);
        EXPECT_EQ(action.fTryTable, c.tryTable);
        ASSERT_EQ(action.fLayers.size(), 1u);
        const dtpLayerVersionMap::Entry& entry = action.fLayers.begin()->second;
        EXPECT_EQ(entry.fVersionID, c.version);
        EXPECT_EQ(entry.fContextID.fID, c.context);
        EXPECT_EQ(entry.fWorkspaceID.fID, c.workspace);
        EXPECT_FALSE(entry.fContextOverride);
        EXPECT_EQ(entry.fClearContextOverride, c.clearOverride);
    }
}

// The locked flag is reported, not consulted: the request reaches the layer
// action, which leaves the locked layer's items as it leaves every item that
// cannot be modified.
TEST_F(LayerMappingTest, ALockedLayerGoesToTheLayerActionLikeAnyOther) {
    // Counts how many item iterators a single request creates. The log is emptied first, so
    // earlier requests do not add to the number.
    auto iterators = [this](const std::wstring& version) {
        document.model().fLog.clear();
        perform(L"<layerMapping apply=\"1\" ><layer name=\"Prices\" versionID=\"" + version + L"\" /></layerMapping>");
        return document.model().fLog.count("factory.createDocumentItemIterator");
    };
    const int unchanged = iterators(L"V2");  // reading the layers only
    // The layer action's two walks and the reload of the layers come on top.
    EXPECT_EQ(iterators(L"V3"), unchanged + 3);
    // A mapping that holds only the locked layer leaves no recorded action, while the next test
    // records one that contains Prices along with Images.
    EXPECT_TRUE(document.fLayerActions.empty());
    EXPECT_EQ(document.fLayers[L"Prices"].fVersionID, L"V2");
}

TEST_F(LayerMappingTest, TheAnswerFollowsTheReloadedTable) {
    // Mixes three outcomes in one request: Images can change, Prices is locked, and Text names a
    // version that nobody knows.
    const std::wstring answer = perform(
        L"<layerMapping apply=\"1\" >"
        L"<layer name=\"Images\" versionID=\"V3\" />"
        L"<layer name=\"Prices\" versionID=\"V3\" />"
        L"<layer name=\"Text\" versionID=\"V9\" />"
        L"</layerMapping>");
    ASSERT_EQ(document.fLayerActions.size(), 1u);
    EXPECT_EQ(document.fLayerActions[0].fLayers.size(), 2u);  // Images and the locked Prices, handed over alike
    // The unknown version is reported once and its child is left out, without stopping the other
    // two.
    EXPECT_EQ(platform.count(L"Problem with versionID V9"), 1);
    // Shows the state reached and not the one requested: Images moved to V3 with its context and
    // workspace, but Prices still reports V2.
    EXPECT_EQ(answer,
              L"<layerMapping publicationName=\"Spring &amp; Summer\" >"
              L"<layer contextID=\"c3\" name=\"Images\" versionID=\"V3\" workspaceID=\"w3\" />\n"
              L"<layer contextID=\"c2\" locked=\"1\" name=\"Prices\" versionID=\"V2\" workspaceID=\"w2\" />\n"
              L"<layer contextID=\"cX\" contextOverride=\"1\" name=\"Text\" versionID=\"V1\" workspaceID=\"w1\" />\n"
              L"</layerMapping>");
    EXPECT_EQ(dtpLayerVersionTable::instance().getRowCount(), 3);

    // Without a document the table loads empty.
    EXPECT_EQ(dtpXMLLayerVersionController::instance().perform(nullptr, L"<layerMapping apply=\"1\" />"),
              L"<layerMapping ></layerMapping>");
}
