// The asset frame's layer actions and layer version report, templates,
// conversion into a template frame, frame and cell descriptions, the table
// cell update, update data and version queries.
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpUpdateOptions.h"
#include "logic/tags/dtpQueryHolder.h"
#include "logic/tags/dtpTableRef.h"
#include "logic/place/dtpPlaceData.h"
#include "tests/model/AssetTestSupport.h"

namespace {

// The frames under test show P1; P0 appears as the parent of a section, or as an object that must
// be told apart from P1.
const dtpTOVAObjectRef kTemplateProduct(L"P1", L"Product");
const dtpTOVAObjectRef kTemplateParent(L"P0", L"Product");

class AssetTemplates : public AssetTest {
protected:
    // Maps only Layer 1, the layer the fixture's ordinary frames sit on. Passing another context
    // than CTX-EN lets a test provoke a version change.
    dtpLayerVersionMap layer1(const std::wstring& context = L"CTX-EN") {
        dtpLayerVersionMap layers;
        dtpLayerVersionMap::Entry& entry = layers[L"Layer 1"];
        entry.fVersionID = L"V1";
        entry.fContextID = dtpContextID(context);
        entry.fWorkspaceID = dtpWorkspaceID(L"WS-MAIN");
        return layers;
    }
    // The source reference, the parent object and the instance number turn an ordinary P1 frame
    // into one that belongs to a section of P0. The frame's own object stays P1, so a test can
    // tell which of the two was used.
    fakes::FakeFrame& sectionFrame() {
        fakes::FakeFrame& part = frame(L"RT-MAIN", kTemplateProduct);
        part.fData.fAttribID.fSourceRef = dtpAttribID::SourceRefID(L"RT-ACC", L"");
        part.fData.fParentObject = kTemplateParent;
        part.fData.fSectionInstanceID = 7;
        return part;
    }
};

TEST_F(AssetTemplates, LayerActionOnAnObjectClearsOrImports) {
    retrieval.fAnswer = {asset(L"A1", L"RT-MAIN")};
    // clears, mounts and storedByAssetHelper are counted on the frame, reads on the shared
    // retrieval fake.
    struct Case {
        const char* name;
        dtpTOVAObjectRef object;
        std::int32_t mode;
        int clears;
        std::size_t reads;
        std::size_t mounts;
        std::size_t storedByAssetHelper;
    };
    // Without an object nothing is read: mode 0 clears the frame, while mode 2 leaves its content
    // and stores through the asset helper. A different object clears first and then imports; the
    // same object imports over what is there without clearing.
    const std::vector<Case> cases = {
        {"no object, mode 0", dtpTOVAObjectRef(), 0, 1, 0, 0, 0},
        {"no object, mode 2", dtpTOVAObjectRef(), 2, 0, 0, 0, 1},
        {"another object, forced", dtpTOVAObjectRef(L"P2", L"Product"), 0, 1, 1, 1, 1},
        {"same object", kTemplateProduct, 0, 0, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The retrieval fake is shared by all cases, so its reads are reset here; the other
        // counters start fresh because each case makes a new frame.
        retrieval.fReads.clear();
        const std::uint32_t uid = frame(L"RT-MAIN", kTemplateProduct).fUID;
        EXPECT_EQ(frames.item(uid)->layerActionOnObject(c.object, layer1(), false, c.mode, false), 1);
        EXPECT_EQ(model.find(uid)->fData.fObject, c.object);
        EXPECT_EQ(frames[uid].fClears, c.clears);
        EXPECT_EQ(retrieval.fReads.size(), c.reads);
        EXPECT_EQ(frames[uid].fMounts.size(), c.mounts);
        EXPECT_EQ(frames[uid].fStored.size(), c.storedByAssetHelper);
        // The version from the layer map is recorded even in the two cases that mount nothing.
        EXPECT_EQ(model.find(uid)->fData.fMountVersion, L"V1");
    }
    // The same call cleared the frame in the first case. Here the frame is on Layer 2, which
    // layer1 does not contain, so it must be skipped.
    const std::uint32_t other = model.add(fakes::Kind::kGraphic, 0, L"Layer 2").fUID;
    model.find(other)->fData.fAttribID = dtpAttribID(L"RT-MAIN");
    frames.item(other)->layerActionOnObject(dtpTOVAObjectRef(), layer1(), false, 0, false);
    EXPECT_EQ(frames[other].fClears, 0) << "a layer the map does not name is left alone";
}

TEST_F(AssetTemplates, LayerActionImportsOnMappedLayersAndHandsSectionsOver) {
    retrieval.fAnswer = {asset(L"A1", L"RT-MAIN")};
    // The mount context moves: a version change for the mount.
    fakes::FakeFrame& moved = frame(L"RT-MAIN", kTemplateProduct);
    // Only the mount context is set, to CTX-EN. The layer map asks for CTX-DE, so the mount has to
    // be told that the version changed.
    moved.fData.fContextID = dtpContextID();
    moved.fData.fMountContextID = dtpContextID(L"CTX-EN");
    EXPECT_TRUE(frames.item(moved.fUID)->layerAction(layer1(L"CTX-DE"), false, false, 0, false));
    ASSERT_EQ(frames[moved.fUID].fMounts.size(), 1u);
    EXPECT_TRUE(frames[moved.fUID].fMounts[0].fVersionChanged);

    // The counterpart: with the default CTX-EN the mount still happens, but without the version
    // flag.
    const std::uint32_t same = frame(L"RT-MAIN", kTemplateProduct).fUID;
    frames.item(same)->layerAction(layer1(), false, false, 0, false);
    ASSERT_EQ(frames[same].fMounts.size(), 1u);
    EXPECT_FALSE(frames[same].fMounts[0].fVersionChanged);

    // With neither attribute nor object there is nothing to ask for, so no read may reach the
    // retrieval.
    const std::uint32_t empty = frame(L"", dtpTOVAObjectRef()).fUID;
    retrieval.fReads.clear();
    frames.item(empty)->layerAction(layer1(), false, false, 0, false);
    EXPECT_TRUE(retrieval.fReads.empty());

    // The first pass of a section frame updates the section instead.
    const std::uint32_t part = sectionFrame().fUID;
    retrieval.fReads.clear();
    // The second argument marks the first pass. The section is then read by reference, and the
    // frame's own assets are neither read nor mounted.
    EXPECT_TRUE(frames.item(part)->layerAction(layer1(), true, false, 0, false));
    // This counter is not reset in the test, so a total of 1 also shows that the earlier layer
    // actions made no such read.
    EXPECT_EQ(retrieval.fRefReads, 1);
    EXPECT_TRUE(retrieval.fReads.empty());
    EXPECT_TRUE(frames[part].fMounts.empty());
}

TEST_F(AssetTemplates, OnlyACompleteVersionEntersTheLayerReport) {
    fakes::FakeFrame& complete = frame(L"RT-MAIN", kTemplateProduct);
    complete.fData.fMountVersion = L"V1";
    complete.fData.fMountContextID = dtpContextID(L"CTX-EN");
    dtpLayerVersionMap layers;
    // The call adds to the map it is given, keyed by layer name, so several frames can report into
    // one map.
    frames.item(complete.fUID)->getMountedLayerVersionData(layers);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers.find(L"Layer 1")->second.fVersionID, L"V1");
    EXPECT_EQ(logged("asset skipped - invalid dtpVersionedRef"), 0);

    // Added straight to the model with no mount version or context, so its version is incomplete:
    // it is logged and Layer 2 stays out of the map.
    const std::uint32_t incomplete = model.add(fakes::Kind::kGraphic, 0, L"Layer 2").fUID;
    frames.item(incomplete)->getMountedLayerVersionData(layers);
    EXPECT_EQ(layers.size(), 1u);
    EXPECT_EQ(logged("asset skipped - invalid dtpVersionedRef"), 1);
}

TEST_F(AssetTemplates, ApplyingATemplateDeletesOnlyAFrameThatIsEmptyForSure) {
    // result is 2 when the frame was deleted and 1 otherwise; count is the number of assets found,
    // or -1 when the read failed.
    struct Case {
        const char* name;
        bool deleteWhenEmpty;
        std::vector<dtpAssetDetail> answer;
        bool fails;
        std::int32_t result;
        std::int64_t count;
        bool deleted;
    };
    // The last case matters most: a failed read also yields no assets, but it does not prove the
    // frame empty, so the frame must stay although its delete flag is set.
    const std::vector<Case> cases = {
        {"no asset, D set", true, {}, false, 2, 0, true},
        {"no asset, D clear", false, {}, false, 1, 0, false},
        {"an asset, D set", true, {asset(L"A1", L"RT-MAIN")}, false, 1, 1, false},
        {"a failed read, D set", true, {}, true, 1, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        retrieval.fAnswer = c.answer;
        retrieval.fFails = c.fails;
        fakes::FakeFrame& shown = frame(L"RT-MAIN", kTemplateProduct);
        shown.fData.fDeleteWhenEmpty = c.deleteWhenEmpty;
        const std::uint32_t uid = shown.fUID;
        auto item = frames.item(uid);
        dtpPlaceData placeData;
        placeData.addObjectPlace(kTemplateProduct);
        // 99 is a value no case expects, so a call that forgets to write the count is noticed.
        std::int64_t count = 99;
        EXPECT_EQ(item->applyToTemplate(placeData, false, nullptr, &count, nullptr), c.result);
        EXPECT_EQ(count, c.count);
        // The fake keeps a deleted frame and only marks it, so it can still be looked up here.
        EXPECT_EQ(model.find(uid)->fDeleted, c.deleted);
        // After deletion the item must give up both helpers, since the frame they stood for is
        // gone.
        EXPECT_EQ(item->getPageItemHelper() == nullptr, c.deleted);
        EXPECT_EQ(item->getAssetHelper() == nullptr, c.deleted);
        // Where assets were mounted, the mount has to know that it is filling a template.
        if (!frames[uid].fMounts.empty()) {
            EXPECT_TRUE(frames[uid].fMounts[0].fTemplate);
        }
    }
}

TEST_F(AssetTemplates, ConversionMatchesFileNamesExactlyAndTakesTheFirstAsset) {
    dtpObjectDetail object;
    // The order X, B, A differs from the order of the placed file names, so the first case can
    // show which list decides. X has no placed image and B is the next asset, so RT-B wins
    // although a.png is named first.
    object.fAssets = {asset(L"X", L"RT-X", L"x.png"), asset(L"B", L"RT-B", L"b.png"), asset(L"A", L"RT-A", L"a.png")};
    struct Case {
        const char* name;
        std::vector<std::wstring> fileNames;
        std::wstring attribute;  // empty: no match
    };
    const std::vector<Case> cases = {
        {"first asset in the object's order", {L"a.png", L"b.png"}, L"RT-B"},
        {"case differs", {L"B.PNG"}, L""},
        {"longer name", {L"b.png.bak"}, L""},
        {"no placed images", {}, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::FakeFrame& shown = frame(L"", dtpTOVAObjectRef());
        // A leftover value: the comparison with a fresh holder below fails if conversion keeps any
        // old frame data.
        shown.fData.fFrameID = L"keep?";
        const std::uint32_t uid = shown.fUID;
        frames[uid].fFileNames = c.fileNames;
        model.fLog.clear();
        // Both counters start above zero, and at different values, to show that conversion adds
        // one to the right counter and does not reset either.
        std::int32_t created = 3, noContent = 5;
        frames.item(uid)->convertToTemplate(object, L"Placeholder", created, noContent);
        const bool matched = !c.attribute.empty();
        EXPECT_EQ(created, matched ? 4 : 3);
        EXPECT_EQ(noContent, matched ? 5 : 6);
        // A frame without a match gets the fill swatch and keeps its content; a matched frame is
        // cleared and not filled.
        EXPECT_EQ(model.fLog.count("item.setFillSwatch"), matched ? 0 : 1);
        EXPECT_EQ(frames[uid].fClears, matched ? 1 : 0);
        if (matched) {
            EXPECT_EQ(model.find(uid)->fData, [&] {
                dtpTOVAPageItemDataHolder fresh;
                fresh.fAttribID = dtpAttribID(c.attribute);
                return fresh;
            }());
        }
    }
    EXPECT_EQ(logged("Asset match found. Name: b.png, Ref Type: RT-B"), 1);
}

TEST_F(AssetTemplates, FrameDetailsDescribeTheAttributeObjectAndAssets) {
    // The frame has an object but no attribute. The usage then carries only kind 2 and the
    // rectangle, and the object is left out.
    const std::uint32_t plain = frame(L"", kTemplateProduct).fUID;
    dtpPageInfo::FrameRecord a;
    frames.item(plain)->getFrameDetails(a);
    ASSERT_EQ(a.fUsages.size(), 1u);
    EXPECT_EQ(a.fUsages[0].fKind, 2);
    EXPECT_TRUE(a.fUsages[0].fObject.isEmpty());
    EXPECT_TRUE(a.fUsages[0].fAttribID.isEmpty());
    EXPECT_TRUE(a.fUsages[0].fAssets.empty());
    ASSERT_EQ(a.fUsages[0].fRects.size(), 1u);
    EXPECT_EQ(a.fUsages[0].fRects[0], dtpBounds(10, 20, 110, 220));

    const std::uint32_t shown = frame(L"RT-MAIN", kTemplateProduct).fUID;
    frames[shown].fShown = {asset(L"A1", L"RT-MAIN"), asset(L"A2", L"RT-MAIN")};
    dtpPageInfo::FrameRecord b;
    frames.item(shown)->getFrameDetails(b);
    ASSERT_EQ(b.fUsages.size(), 1u);
    EXPECT_EQ(b.fUsages[0].fKind, 3);
    EXPECT_EQ(b.fUsages[0].fObject, kTemplateProduct);
    EXPECT_EQ(b.fUsages[0].fAttribID.fID, L"RT-MAIN");
    EXPECT_EQ(b.fUsages[0].fAssets.size(), 2u);
    EXPECT_TRUE(b.fUsages[0].fText.empty());

    dtpPageInfo::FrameRecord none;
    // Built directly rather than through frames, because this is the way to get an item with a
    // page item helper but a null asset helper.
    dtpPageItemAsset(std::make_unique<fakes::FakePageItemHelper>(model, shown), nullptr).getFrameDetails(none);
    EXPECT_TRUE(none.fUsages.empty()) << "no asset helper, no usage";
}

TEST_F(AssetTemplates, UsageDetailsGiveTheFramesAssetsUnderItsAttribute) {
    // The frame attribute "asset" is reported as orvik.asset.content, and the shown asset takes
    // that as its reference type in place of its own RT-OTHER.
    const std::uint32_t uid = frame(L"asset", kTemplateProduct).fUID;
    frames[uid].fShown = {asset(L"A1", L"RT-OTHER")};
    const dtpUsageDetails usage = frames.item(uid)->getUsageDetails();
    EXPECT_FALSE(usage.fFinal);
    ASSERT_EQ(usage.fEntries.size(), 1u);
    const dtpMountedItemRecord& entry = usage.fEntries[0];
    EXPECT_EQ(entry.fObjectRef, kTemplateProduct);
    EXPECT_EQ(entry.fAttribID.fID, L"orvik.asset.content");
    ASSERT_EQ(entry.fAssetRefs.size(), 1u);
    EXPECT_EQ(entry.fAssetRefs[0].fReferenceType.fID, L"orvik.asset.content");

    // Extra records from the asset helper replace the frame's own entry and make the details
    // final. The shown asset A1 is still attached to the extra entry.
    frames[uid].fExtra = {dtpMountedItemRecord(kTemplateParent, dtpAttribID(L"RT-X"), 0, 0, 1, L"CAT", L"CAO")};
    const dtpUsageDetails extra = frames.item(uid)->getUsageDetails();
    EXPECT_TRUE(extra.fFinal);
    ASSERT_EQ(extra.fEntries.size(), 1u);
    EXPECT_EQ(extra.fEntries[0].fObjectRef, kTemplateParent);
    ASSERT_EQ(extra.fEntries[0].fAssetRefs.size(), 1u);
    EXPECT_EQ(extra.fEntries[0].fAssetRefs[0].fRefObject.fObjectID, L"A1");
}

TEST_F(AssetTemplates, ATableCellShowsTheFirstAssetsObjectWithTheTablesVersion) {
    fakes::FakeFrame& cellFrame = frame(L"RT-MAIN", kTemplateProduct);
    const std::uint32_t uid = cellFrame.fUID;
    dtpTable::Cell cell;
    dtpMountedItemRecord entry(kTemplateParent, dtpAttribID(L"RT-MAIN"), 0, 0, 1, L"", L"");
    // The first asset gives the frame its new object, AS-1, but both are mounted.
    entry.fAssetRefs = {asset(L"AS-1", L"RT-MAIN"), asset(L"AS-2", L"RT-MAIN")};
    cell.fEntries = {entry};
    dtpXMLElement element(L"TOVATABLE");
    // The tag supplies the version and context but no workspace, which is why the frame ends up
    // with the default one.
    element.setAttribute(L"VO", L"V2");
    element.setAttribute(L"C", L"CTX-DE");
    const dtpTableRef tag(element, nullptr);
    const dtpTable table;
    frames.item(uid)->updateTableCell(cell, tag, table, nullptr, dtpUpdateOptions(false));

    const dtpTOVAPageItemDataHolder& data = model.find(uid)->fData;
    EXPECT_EQ(data.fObject, dtpTOVAObjectRef(L"AS-1", L"Asset"));
    EXPECT_EQ(data.fMountVersion, L"V2");
    EXPECT_EQ(data.fContextID.fID, L"CTX-DE");
    EXPECT_EQ(data.getWorkspaceID().fID, L"Main") << "a version without workspace takes the default";
    ASSERT_EQ(frames[uid].fMounts.size(), 1u);
    EXPECT_EQ(idsOf(frames[uid].fMounts[0].fAssets), (std::vector<std::wstring>{L"AS-1", L"AS-2"}));
    EXPECT_TRUE(frames[uid].fMounts[0].fVersionChanged);
    EXPECT_GE(frames[uid].fClears, 1) << "a new object is forced";
    EXPECT_EQ(retrieval.fTemporaryAdds, 1);
    EXPECT_TRUE(retrieval.fTemporary.empty()) << "the cell's assets leave the cache after the update";

    // A text cell on a frame that shows nothing: an error, nothing changes.
    const std::uint32_t empty = frame(L"", dtpTOVAObjectRef()).fUID;
    dtpTable::Cell text;
    // This entry has no asset references, and the frame shows nothing either. The call must stop
    // with the alert before it stores anything or touches the temporary cache, so the add count
    // stays at 1.
    text.fEntries = {dtpMountedItemRecord(kTemplateProduct, dtpAttribID(L"A-NAME"), 0, 4, 0, L"", L"")};
    frames.item(empty)->updateTableCell(text, tag, table, nullptr, dtpUpdateOptions(false));
    ASSERT_EQ(fPlatform.fAlerts.size(), 1u);
    EXPECT_NE(fPlatform.fAlerts[0].fText.find(L"shouldn't be called for text cells"), std::wstring::npos);
    EXPECT_TRUE(frames[empty].fStored.empty());
    EXPECT_EQ(retrieval.fTemporaryAdds, 1);
}

TEST_F(AssetTemplates, UpdateDataRecordsTheAssetsAndTheSection) {
    dtpQueryHolder queries;
    const std::uint32_t bare = frame(L"", dtpTOVAObjectRef()).fUID;
    EXPECT_TRUE(frames.item(bare)->getUpdateData(queries, false).updateLists.empty());

    const std::uint32_t shown = frame(L"RT-MAIN", kTemplateProduct).fUID;
    frames[shown].fShown = {asset(L"A1", L"RT-MAIN")};
    const dtpFrameUpdateData plain = frames.item(shown)->getUpdateData(queries, false);
    EXPECT_EQ(plain.updateLists.size(), 1u);
    // The same frame that gave one list above gives none when the second argument is true.
    EXPECT_TRUE(frames.item(shown)->getUpdateData(queries, true).updateLists.empty());

    const std::uint32_t part = sectionFrame().fUID;
    frames[part].fShown = {asset(L"A1", L"RT-MAIN")};
    // Building section data may push queries; the depth afterwards must match, or later frames
    // would add theirs under the wrong parent.
    const std::size_t depth = queries.getStackDepth();
    const dtpFrameUpdateData section = frames.item(part)->getUpdateData(queries, false);
    EXPECT_EQ(queries.getStackDepth(), depth);
    bool sectionRecord = false;
    // The section is recorded under the parent P0 and the source reference RT-ACC, not under the
    // frame's own object P1.
    for (const auto& [key, list] : section.updateLists)
        sectionRecord = sectionRecord || (key.object == kTemplateParent && key.sourceRef.fID == L"RT-ACC");
    EXPECT_TRUE(sectionRecord);
}

TEST_F(AssetTemplates, VersionQueriesAskOnlyForFramesWithSomethingToShow) {
    // The entry is copied because the map layer1 returns is a temporary that is gone after this
    // statement; a reference to its element would dangle.
    dtpLayerVersionMap::Entry version = layer1().find(L"Layer 1")->second;
    dtpQueryHolder queries;
    queries.setRootQuery(dtpContextID(L"CTX-EN"), dtpWorkspaceID(L"WS-MAIN"), kTemplateProduct, L"", L"");
    const std::uint32_t empty = frame(L"", kTemplateProduct).fUID;
    frames.item(empty)->addVersionQueries(queries, version);
    // The one request is the root query; a frame with no attribute and nothing shown adds none.
    EXPECT_EQ(queries.getRequestCount(), 1u);
    frames[empty].fShown = {asset(L"A1", L"RT-MAIN")};
    frames.item(empty)->addVersionQueries(queries, version);
    EXPECT_EQ(queries.getRequestCount(), 2u) << "shown content asks with the version";
    const std::size_t depth = queries.getStackDepth();
    // This frame shows no assets, but it has an attribute and a section, so it adds one request,
    // from 2 to 3, and leaves the query stack as it found it.
    frames.item(sectionFrame().fUID)->addVersionQueries(queries, version);
    EXPECT_EQ(queries.getStackDepth(), depth);
    EXPECT_EQ(queries.getRequestCount(), 3u);
}

}  // namespace
