/*
 * Checks the table that pairs the current version, context and workspace of every layer with the
 * target ones and derives from them whether a row needs applying. Loading reads the layer map from
 * a source, asks it for version details and object paths, and takes the publication from the paths
 * if the layers agree on one. The table is a single shared instance, so the fixture clears it
 * after each test. The last test skips the loading and drives one row through the setters to show
 * which difference switches the apply flag.
 */
#include "logic/data/dtpLayerVersionTable.h"

#include "logic/core/dtpVersionDetail.h"

#include <gtest/gtest.h>

namespace {

dtpObjectDetail detail(const std::wstring& id, const std::wstring& type, const std::wstring& name = L"") {
    dtpObjectDetail d;
    d.fObjectRef = dtpTOVAObjectRef(id, type);
    d.fName = name;
    return d;
}

// A document's layers and a server hierarchy: publication > version.
class FakeLayerSource : public dtpLayerVersionInit {
public:
    // A layer is open for updates unless the test lists it in locked.
    bool canUpdateLayer(const std::wstring& layerName) override { return locked.count(layerName) == 0; }
    dtpLayerVersionMap getLayerMap() override { return layers; }
    std::vector<Path> getPathsToObject(const dtpContextID& context, const dtpTOVAObjectRef& object) override {
        // Noted before the lookup, so that queries without a result show up as well. An entry
        // reads like "V1@ctxX".
        pathQueries.push_back(object.fObjectID + L"@" + context.fID);
        auto found = paths.find(object.fObjectID);
        if (found == paths.end() || object.fObjectType != L"Version") return {};
        return {found->second};
    }
    // An unknown version comes back with an empty ID, which ends up in the row.
    dtpVersionDetail getVersionDetail(const std::wstring& versionID) override {
        dtpVersionDetail version;
        auto found = versions.find(versionID);
        if (found != versions.end()) version = found->second;
        return version;
    }

    void addLayer(const std::wstring& name, const std::wstring& version, const std::wstring& context,
                  const std::wstring& workspace, bool contextOverride = false) {
        auto& entry = layers[name];
        entry.fVersionID = version;
        entry.fContextID = dtpContextID(context);
        entry.fWorkspaceID = dtpWorkspaceID(workspace);
        // The flag is stored as given and not worked out from the contexts, so a test has to pass
        // a matching pair.
        entry.fContextOverride = contextOverride;
    }
    void addVersion(const std::wstring& version, const std::wstring& context, const std::wstring& workspace,
                    const std::wstring& publication) {
        dtpVersionDetail detail;
        detail.fVersionID = version;
        detail.fContextID = dtpContextID(context);
        detail.fWorkspaceID = dtpWorkspaceID(workspace);
        versions[version] = detail;
        // The local variable hides the helper function of the same name, hence the leading colons.
        Path path{detail_root(), ::detail(version, L"Version", L"Version " + version)};
        // Placed between root and version, giving root > publication > version. An empty name
        // leaves the path at two elements.
        if (!publication.empty()) path.insert(path.begin() + 1, ::detail(publication, L"Publication", publication));
        paths[version] = path;
    }
    static dtpObjectDetail detail_root() { return ::detail(L"root", L"Root"); }

    dtpLayerVersionMap layers;
    std::set<std::wstring> locked;
    std::map<std::wstring, dtpVersionDetail> versions;
    std::map<std::wstring, Path> paths;
    std::vector<std::wstring> pathQueries;
};

class LayerVersionTableTest : public ::testing::Test {
protected:
    // Rows and the assignment fields would otherwise carry over into the next test through the
    // shared instance.
    void TearDown() override { table.clear(); }
    dtpLayerVersionTable& table = dtpLayerVersionTable::instance();
};

}  // namespace

TEST_F(LayerVersionTableTest, LoadFillsRowsInLayerOrderAndAsksEachVersionOnce) {
    FakeLayerSource source;
    source.addVersion(L"V1", L"ctxA", L"wsA", L"Pub");
    source.addVersion(L"V2", L"ctxB", L"wsB", L"Pub");
    source.addLayer(L"Text", L"V1", L"ctxA", L"wsA");
    // Same version as Text but in the context ctxX, so one version serves two rows with different
    // contexts.
    source.addLayer(L"Images", L"V1", L"ctxX", L"wsA", true);
    source.addLayer(L"Prices", L"V2", L"ctxB", L"wsB");
    source.locked = {L"Prices"};

    const dtpObjectDetail publication = table.load(source);
    EXPECT_EQ(publication.fObjectRef, dtpTOVAObjectRef(L"Pub", L"Publication"));
    EXPECT_EQ(table.getPublicationName(), L"Pub");
    EXPECT_EQ(table.getMarketPublicationDetail().fObjectRef, publication.fObjectRef);
    // Rows are loaded by layer name, so Images asks for V1 first, in its own context ctxX. Text
    // finds V1 already answered, which makes two queries for three rows.
    EXPECT_EQ(source.pathQueries, (std::vector<std::wstring>{L"V1@ctxX", L"V2@ctxB"}));

    ASSERT_EQ(table.getRowCount(), 3);
    EXPECT_EQ(table.getLayerName(0), L"Images");
    EXPECT_EQ(table.getLayerName(1), L"Prices");
    EXPECT_EQ(table.getLayerName(2), L"Text");
    EXPECT_EQ(table.getVersionID(0), L"V1");
    EXPECT_EQ(table.getVersionID(2), L"V1");
    EXPECT_EQ(table.getContextID(0).fID, L"ctxX");
    EXPECT_TRUE(table.hasContextOverride(0));
    // The target is the version's own context ctxA, whereas the row's current context is the
    // overriding ctxX.
    EXPECT_EQ(table.getRow(0).fTargetContextID.fID, L"ctxA");
    EXPECT_TRUE(table.isApply(0));  // its context differs from its version's
    EXPECT_TRUE(table.isLocked(1));
    EXPECT_FALSE(table.isApply(1));
    EXPECT_FALSE(table.isLocked(2));
    EXPECT_FALSE(table.isApply(2));
}

TEST_F(LayerVersionTableTest, LoadAnswersNoPublicationWhenLayersDisagreeOrNoneIsKnown) {
    struct Case {
        const char* name;
        std::wstring publicationOfV2;
        bool empty;
    };
    // V1 belongs to Pub in every case; only the path of V2 varies. A different publication empties
    // the result, but a path that names no parent does not count as disagreement and Pub remains.
    const Case cases[] = {{"same publication", L"Pub", false},
                          {"other publication", L"Other", true},
                          {"one-element path adds no parent", L"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeLayerSource source;
        source.addVersion(L"V1", L"c", L"w", L"Pub");
        source.addVersion(L"V2", L"c", L"w", c.publicationOfV2);
        // Replaces the path built by addVersion, which would still have the root in front of the
        // version.
        if (c.publicationOfV2.empty()) source.paths[L"V2"] = {detail(L"V2", L"Version")};
        source.addLayer(L"A", L"V1", L"c", L"w");
        source.addLayer(L"B", L"V2", L"c", L"w");
        const dtpObjectDetail publication = table.load(source);
        EXPECT_EQ(publication.fObjectRef.isEmpty(), c.empty);
        EXPECT_EQ(table.getPublicationName().empty(), c.empty);
        // The table is not cleared between the cases, so a count of 2 also shows that loading
        // starts afresh instead of adding rows.
        EXPECT_EQ(table.getRowCount(), 2);  // rows stay either way
        EXPECT_EQ(table.getVersionID(1), L"V2");
    }

    FakeLayerSource empty;
    EXPECT_TRUE(table.load(empty).fObjectRef.isEmpty());
    EXPECT_EQ(table.getRowCount(), 0);

    FakeLayerSource unknown;  // a version the server does not know: no details, no publication
    unknown.addLayer(L"A", L"V9", L"c", L"w");
    EXPECT_TRUE(table.load(unknown).fObjectRef.isEmpty());
    ASSERT_EQ(table.getRowCount(), 1);
    // The ID is taken from the fetched detail and not from the layer map; V9 therefore does not
    // appear. The row is not marked for applying either, although the layer is not locked.
    EXPECT_EQ(table.getVersionID(0), L"");
    EXPECT_FALSE(table.isApply(0));
}

// Changes one value at a time on a single row and checks the flag after nearly every step. Each
// check builds on the values set before it, so the steps cannot be reordered.
TEST_F(LayerVersionTableTest, ApplyFollowsLockTargetAndDifferences) {
    const int row = table.addRow();
    EXPECT_TRUE(table.isLocked(row));
    table.setCurrentDetail(row, detail(L"V1", L"Version"));
    table.setTargetDetail(row, detail(L"V2", L"Version"));
    EXPECT_FALSE(table.isApply(row));  // a new row is locked
    table.setCanUpdate(row, true);
    EXPECT_TRUE(table.isApply(row));
    // Target and current are both V1 now, and contexts and workspaces are still empty on both
    // sides, so no difference is left.
    table.setTargetDetail(row, detail(L"V1", L"Version"));
    EXPECT_FALSE(table.isApply(row));
    // The version is unchanged; a differing context alone is enough to turn the flag on. The
    // workspace steps below follow the same pattern.
    table.setTargetContextID(row, dtpContextID(L"other"));
    EXPECT_TRUE(table.isApply(row));
    table.setContextID(row, dtpContextID(L"other"));
    EXPECT_FALSE(table.isApply(row));
    table.setWorkspaceID(row, dtpWorkspaceID(L"w2"));
    EXPECT_TRUE(table.isApply(row));
    table.setTargetWorkspaceID(row, dtpWorkspaceID(L"w2"));
    EXPECT_FALSE(table.isApply(row));

    // With the dialog's assignment the assigned workspace counts instead.
    table.fAssign = true;
    table.fAssignedWorkspace = dtpWorkspaceID(L"w3");
    table.setWorkspaceID(row, dtpWorkspaceID(L"w2"));
    // The row's workspace w2 equals its target w2, so the flag can only come from the comparison
    // with the assigned w3.
    EXPECT_TRUE(table.isApply(row));

    table.setTargetDetail(row, dtpObjectDetail());  // no target: nothing to apply
    EXPECT_FALSE(table.isApply(row));
    table.setTargetDetail(row, detail(L"V2", L"Version"));
    // The lock outweighs everything else: the target V2 differs from V1 and w2 differs from w3,
    // yet nothing is to be applied.
    table.setCanUpdate(row, false);
    EXPECT_FALSE(table.isApply(row));

    // Clearing also resets the assignment, which belongs to the table and not to a row; otherwise
    // w3 would affect rows loaded later.
    table.clear();
    EXPECT_EQ(table.getRowCount(), 0);
    EXPECT_FALSE(table.fAssign);
    EXPECT_TRUE(table.fAssignedWorkspace.isEmpty());
}
