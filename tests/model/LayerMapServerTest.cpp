/*
 * Checks the layer map of a placement against version details read from a test server. The details
 * come through the version interface and go into the static buildLayerMap, which returns one entry
 * for each layer with the owning version, its context and workspace, and the set of versions that
 * share the layer. Versions with mappings name the layers themselves, while a single version
 * without mappings takes the layers of the placed items. The connection must stand before any
 * version is asked for.
 */
#include "logic/model/dtpDocument.h"
#include "logic/server/dtpVersionMappingService.h"
#include "tests/server/ServerTestSupport.h"
#include "tests/support/model/FakeModel.h"

namespace {

// The layer map of a placement from the test server's version catalogue.
class LayerMapServerTest : public servertest::LiveServerTest {
protected:
    void SetUp() override {
        LiveServerTest::SetUp();
        connect(httpServer());
        // The result is dropped; the call is made for its effect, before the tests go through
        // dtpVersionInterface.
        dtpVersionMappingService::service();
    }
    static std::vector<dtpVersionDetail> mapping(const std::vector<std::wstring>& ids) {
        return dtpVersionInterface::instance().getMapping(ids);
    }
    fakes::FakeDocumentKit kit;
};

TEST_F(LayerMapServerTest, VersionsWithMappingsMapEachTemplateLayerToItsOwner) {
    // The order of the IDs matters. V-BASE comes first and so owns Text and Images, which both
    // versions map, while Prices is mapped by V-DE alone and takes its context.
    const std::vector<dtpVersionDetail> versions = mapping({L"V-BASE", L"V-DE"});
    ASSERT_EQ(versions.size(), 2u);
    const dtpLayerMap layers = dtpDocument::buildLayerMap(versions, {});
    ASSERT_EQ(layers.size(), 3u);
    // The first mapping met names the owner; every version that maps the layer joins its set.
    const dtpAppliedVersion& text = layers.at(L"Text");
    EXPECT_EQ(text.fVersionID, L"V-BASE");
    EXPECT_EQ(text.fContextID.fID, L"CTX-EN");
    EXPECT_EQ(text.fVersionIDs, (std::set<std::wstring>{L"V-BASE", L"V-DE"}));
    const dtpAppliedVersion& images = layers.at(L"Images");
    EXPECT_EQ(images.fVersionID, L"V-BASE");
    EXPECT_EQ(images.fVersionIDs, (std::set<std::wstring>{L"V-BASE", L"V-DE"}));
    const dtpAppliedVersion& prices = layers.at(L"Prices");
    EXPECT_EQ(prices.fVersionID, L"V-DE");
    EXPECT_EQ(prices.fContextID.fID, L"CTX-DE");
    EXPECT_EQ(prices.fWorkspaceID.fID, L"WS-MAIN");
    EXPECT_EQ(prices.fVersionIDs, std::set<std::wstring>{L"V-DE"});
}

TEST_F(LayerMapServerTest, OneVersionWithoutMappingsMapsTheLayersOfThePlacedItems) {
    const std::vector<dtpVersionDetail> versions = mapping({L"V-SPRING"});
    ASSERT_EQ(versions.size(), 1u);
    ASSERT_TRUE(versions[0].fMappings.empty());
    // Owns the items for the length of the test, because the list passed to buildLayerMap holds
    // raw pointers.
    std::vector<std::unique_ptr<dtpPageItem>> owned;
    std::vector<dtpPageItem*> items;
    // Body is named twice, so three items give two layers.
    for (const wchar_t* layer : {L"Body", L"Images", L"Body"}) {
        owned.push_back(fakes::makePageItem(kit.fModel, kit.fModel.add(fakes::Kind::kText, 0, layer).fUID));
        items.push_back(owned.back().get());
    }
    const dtpLayerMap layers = dtpDocument::buildLayerMap(versions, items);
    ASSERT_EQ(layers.size(), 2u);
    for (const wchar_t* layer : {L"Body", L"Images"}) {
        const dtpAppliedVersion& entry = layers.at(layer);
        EXPECT_EQ(entry.fVersionID, L"V-SPRING");
        EXPECT_EQ(entry.fContextID.fID, L"CTX-EN");
        EXPECT_EQ(entry.fWorkspaceID.fID, L"WS-SPRING");
        EXPECT_EQ(entry.fVersionIDs, std::set<std::wstring>{L"V-SPRING"});
    }
    // Items alone make no entries: without a version there is nothing that could own their layers.
    EXPECT_TRUE(dtpDocument::buildLayerMap({}, items).empty());
}

// The two IDs alone answer as the whole detail does: asked before the
// version is cached, from the cache, and for versions the server lacks.
TEST_F(LayerMapServerTest, VersionIDsAnswerAsTheDetail) {
    dtpVersionInterface& versions = dtpVersionInterface::instance();
    for (int pass = 0; pass < 2; ++pass)
        for (const wchar_t* id : {L"V-DE", L"V-SPRING", L"V-NONE", L""}) {
            // Filled with a marker so that a call that reports success without writing the IDs
            // fails the comparison below.
            dtpContextID context(L"unset");
            dtpWorkspaceID workspace(L"unset");
            const bool known = versions.getVersionIDs(id, context, workspace);
            const dtpVersionDetail detail = versions.getVersionDetail(id);
            ASSERT_EQ(known, !detail.fVersionID.empty()) << id << " pass " << pass;
            if (!known)
                continue;
            EXPECT_EQ(context, detail.fContextID) << id;
            EXPECT_EQ(workspace, detail.fWorkspaceID) << id;
        }
    // The loop compares two answers with each other; the fixed values here also catch both being
    // wrong in the same way.
    dtpContextID context;
    dtpWorkspaceID workspace;
    ASSERT_TRUE(versions.getVersionIDs(L"V-DE", context, workspace));
    EXPECT_EQ(context.fID, L"CTX-DE");
    EXPECT_EQ(workspace.fID, L"WS-MAIN");
}

}  // namespace
