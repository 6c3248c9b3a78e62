/*
 * Updates, layer actions and relinks of frames that already exist in the document. A section test
 * lays out parts, sets the objects that the parent refers to and calls the method on the last
 * part, which does the work for the entire section. The outcome is read from the fake model as
 * live objects, bounds and recorded updates, and from the shared update counter. The relink tests
 * pass version mappings or layer maps instead, and compare the mount versions that the frames end
 * up with.
 */
#include "logic/core/dtpXMLElement.h"
#include "logic/tags/dtpQueryHolder.h"
#include "tests/model/SectionTestSupport.h"

#include <gtest/gtest.h>

namespace {

using fakes::Kind;

class SectionUpdate : public SectionTest {
protected:
    // A section of group parts, each with one member, side by side across.
    std::vector<std::uint32_t> groupParts(const std::vector<std::wstring>& objects) {
        std::vector<std::uint32_t> result;
        double left = 0;
        for (const std::wstring& object : objects) {
            fakes::FakeFrame& group = part(7, object, dtpBounds(left, 0, left + 40, 30), L"Layer 1", Kind::kGroup);
            group.fData.fMultipleAssetsAcross = true;
            group.fData.fGap = 6;
            // The member is added right after its group, so its UID is the group's plus one. The
            // tests rely on this when they write parts[0] + 1, and on the matching order in
            // fFrames: group, member, group, member.
            const std::uint32_t uid = group.fUID;
            fakes::FakeFrame& member = model.add(Kind::kGraphic);
            member.fParent = uid;
            member.fBounds = dtpBounds(left, 0, left + 40, 30);
            result.push_back(uid);
            // Width 40 plus gap 6, the spacing that tiling produces as well: parts start at 0, 46,
            // 92.
            left += 46;
        }
        return result;
    }
    std::set<std::uint32_t> updatedMembers() {
        std::set<std::uint32_t> result;
        for (const fakes::UpdateCall& call : model.fUpdates)
            result.insert(call.fUID);
        return result;
    }
    // Adds up over a test, since the counter is reset in SetUp and not between two updates.
    int sectionUpdates() { return *dtpUpdateCounts::instance().counter(dtpUpdateCounts::kTemplateSection); }
    dtpUpdateOptions sectionOptions(bool dontUpdateValue = false) {
        dtpUpdateOptions options(false);
        options.fDontUpdateValue = dontUpdateValue;
        return options;
    }
};

// The references come in another order than the parts, yet P-1 and P-2 stay where they are,
// because a part whose object is still referenced keeps it. P-3 is no longer referenced, so its
// part is deleted, and that deletion is the one counted change.
TEST_F(SectionUpdate, MatchingPartsAreUpdatedInPlaceAndASurplusPartIsDeleted) {
    const auto parts = groupParts({L"P-1", L"P-2", L"P-3"});
    references.fReferences[L"P-PARENT"] = {L"P-2", L"P-1"};
    // An earlier part answers true and leaves the work to the last one, without reading the
    // references. Otherwise a section would be updated once per part.
    EXPECT_TRUE(base(parts[0])->update(sectionOptions())) << "not the last part";
    EXPECT_EQ(references.fReads, 0);

    EXPECT_TRUE(base(parts[2])->update(sectionOptions()));
    EXPECT_FALSE(model.find(parts[0])->fDeleted);
    EXPECT_FALSE(model.find(parts[1])->fDeleted);
    // The part that ran the update may be the surplus one itself.
    EXPECT_TRUE(model.find(parts[2])->fDeleted);
    EXPECT_EQ(objectOf(parts[0]), L"P-1");
    EXPECT_EQ(objectOf(parts[1]), L"P-2");
    // The members of the two kept parts are updated; the member of the deleted part is not.
    EXPECT_EQ(updatedMembers(), (std::set<std::uint32_t>{parts[0] + 1, parts[1] + 1}));
    EXPECT_EQ(sectionUpdates(), 1);
}

// One part and three references: the part is refilled with P-1, and P-2 and P-3 get new copies,
// which makes three counted changes.
TEST_F(SectionUpdate, NewObjectsRefillThePartAndAddTiledCopies) {
    const auto parts = groupParts({L"P-OLD"});
    references.fReferences[L"P-PARENT"] = {L"P-1", L"P-2", L"P-3"};
    EXPECT_TRUE(base(parts[0])->update(sectionOptions()));
    EXPECT_EQ(objectOf(parts[0]), L"P-1");
    // The part's member took the part's new object as the template was applied.
    ASSERT_EQ(liveObjects(), (std::vector<std::wstring>{L"P-1", L"P-1", L"P-2", L"P-3"}));
    // Frames 0 and 1 are the group and its member, so the copies are frames 2 and 3, placed at 46
    // and 92.
    EXPECT_EQ(model.fFrames[2].fBounds, dtpBounds(46, 0, 86, 30));
    EXPECT_EQ(model.fFrames[3].fBounds, dtpBounds(92, 0, 132, 30));
    EXPECT_EQ(sectionUpdates(), 3);
}

TEST_F(SectionUpdate, AForcedUpdateRetilesThePartsAndRefillsThemInOrder) {
    const auto parts = groupParts({L"P-1", L"P-2"});
    // Moves the second part out of its place at 46, to show that the forced update tiles it back.
    model.find(parts[1])->fBounds = dtpBounds(200, 0, 240, 30);
    references.fReferences[L"P-PARENT"] = {L"P-3", L"P-4", L"P-5"};
    dtpUpdateOptions forced = sectionOptions();
    forced.fForced = true;
    EXPECT_TRUE(base(parts[1])->update(forced));
    EXPECT_EQ(liveObjects(), (std::vector<std::wstring>{L"P-3", L"P-3", L"P-4", L"P-4", L"P-5"}))
        << "no part keeps its object: each is refilled in order";
    EXPECT_EQ(model.find(parts[1])->fBounds, dtpBounds(46, 0, 86, 30)) << "the parts are tiled first";
    EXPECT_EQ(model.fFrames[4].fBounds, dtpBounds(92, 0, 132, 30));
    EXPECT_EQ(sectionUpdates(), 3);

    // Surplus parts of a forced update count once each and go.
    references.fReferences[L"P-PARENT"] = {L"P-9"};
    // Frame 4 is the copy added for P-5 and now the last part. With one reference left, the first
    // part is refilled and the other two are deleted, which adds 3 to the count.
    EXPECT_TRUE(base(model.fFrames[4].fUID)->update(forced));
    EXPECT_EQ(liveObjects(), (std::vector<std::wstring>{L"P-9", L"P-9"}));
    EXPECT_EQ(sectionUpdates(), 3 + 3);
}

// Three other objects are referenced, but the parts keep their old ones and no copy is added. The
// members are still updated, so this option holds back the section's objects and not the update
// below them.
TEST_F(SectionUpdate, WithDontUpdateValueNothingIsRefilledOrAdded) {
    const auto parts = groupParts({L"P-OLD", L"P-OLDER"});
    references.fReferences[L"P-PARENT"] = {L"P-1", L"P-2", L"P-3"};
    EXPECT_TRUE(base(parts[1])->update(sectionOptions(true)));
    EXPECT_EQ(liveObjects(), (std::vector<std::wstring>{L"P-OLD", L"", L"P-OLDER", L""}));
    EXPECT_EQ(updatedMembers(), (std::set<std::uint32_t>{parts[0] + 1, parts[1] + 1}));
    EXPECT_EQ(sectionUpdates(), 0);
}

// No entry for P-PARENT means a successful read with no objects. The part that runs the update is
// kept as an empty frame, so that the section still has a place in the document; emptying it and
// deleting the other part count as 2.
TEST_F(SectionUpdate, AParentWithoutReferencesEmptiesTheOwnFrameAndDeletesTheOthers) {
    const auto parts = groupParts({L"P-1", L"P-2"});
    EXPECT_TRUE(base(parts[1])->update(sectionOptions()));
    EXPECT_TRUE(model.find(parts[0])->fDeleted);
    EXPECT_FALSE(model.find(parts[1])->fDeleted);
    EXPECT_EQ(objectOf(parts[1]), L"");
    EXPECT_EQ(sectionUpdates(), 2);
}

// A failed read also delivers an empty list. Were it taken for a parent without references, the
// parts would be emptied or deleted as in the test above; instead the calls return false and
// change nothing.
TEST_F(SectionUpdate, AFailedReadLeavesTheSectionAsItIs) {
    const auto parts = groupParts({L"P-1", L"P-2", L"P-3"});
    references.fFail = true;
    dtpUpdateOptions forced = sectionOptions();
    forced.fForced = true;
    for (const dtpUpdateOptions& options : {sectionOptions(), forced}) {
        EXPECT_FALSE(base(parts[2])->update(options));
        auto last = base(parts[2]);
        EXPECT_FALSE(last->updateTemplateSection(dtpLayerVersionMap(), false, 0, false));
    }
    EXPECT_EQ(liveObjects(), (std::vector<std::wstring>{L"P-1", L"", L"P-2", L"", L"P-3", L""}));
    EXPECT_EQ(model.fFrames[4].fBounds, dtpBounds(92, 0, 132, 30));
    // Two rounds, normal and forced, with two calls each: update and updateTemplateSection.
    EXPECT_EQ(logged("Referenced objects of P-PARENT could not be read"), 4);
    model.fModelKinds = false;
}

// The part carries section number 7, but with these options the update goes straight to the
// group's member and the references are never read.
TEST_F(SectionUpdate, NoSectionOrNoSectionOptionOnlyUpdatesTheChildItems) {
    const auto parts = groupParts({L"P-1"});
    dtpUpdateOptions plain(true, true, true);
    auto group = createPageItemFromIDData(model.identity(parts[0]));
    EXPECT_TRUE(group->update(plain));
    EXPECT_EQ(updatedMembers(), std::set<std::uint32_t>{parts[0] + 1});
    EXPECT_EQ(references.fReads, 0);
}

// Parts show P-1 and P-2 while P-2, P-3 and P-4 are referenced. P-2 stays in its part, P-3 goes to
// the other one, and P-4 is left over and gets a copy at 92, the third place in the row.
TEST_F(SectionUpdate, LayerActionOfASectionKeepsOwnObjectsFirstAndAddsTheRest) {
    const auto parts = groupParts({L"P-1", L"P-2"});
    references.fReferences[L"P-PARENT"] = {L"P-2", L"P-3", L"P-4"};
    dtpLayerVersionMap layers;
    layers[L"Layer 1"].fVersionID = L"V-DE";
    EXPECT_TRUE(base(parts[1])->updateTemplateSection(layers, false, 0, false));
    EXPECT_EQ(objectOf(parts[0]), L"P-3") << "the second pass gives the remaining part the next object";
    EXPECT_EQ(objectOf(parts[1]), L"P-2") << "the first pass lets a part keep its own";
    EXPECT_EQ(model.find(parts[0])->fData.fMountVersion, L"V-DE");
    ASSERT_EQ(liveObjects(), (std::vector<std::wstring>{L"P-3", L"", L"P-2", L"", L"P-4"}));
    EXPECT_EQ(model.fFrames[4].fBounds, dtpBounds(92, 0, 132, 30));

    // Mode 2 leaves every part its object and adds nothing.
    references.fReferences[L"P-PARENT"] = {L"P-9"};
    EXPECT_TRUE(base(model.fFrames[4].fUID)->updateTemplateSection(layers, false, 2, false));
    EXPECT_EQ(liveObjects(), (std::vector<std::wstring>{L"P-3", L"", L"P-2", L"", L"P-4"}));
}

class Relink : public SectionTest {
protected:
    static dtpVersionDetail version(const std::wstring& id, const std::wstring& documentLayer = L"") {
        // The mapping is left empty when no layer is given, and the rule for a single entry
        // without layers depends on that. The context is derived from the id: A2 gives CTX-A2.
        dtpVersionDetail detail;
        detail.fVersionID = id;
        detail.fContextID = dtpContextID(L"CTX-" + id);
        if (!documentLayer.empty())
            detail.fMappings[L"Template"] = dtpVersionDetail::Mapping(documentLayer, id, dtpDB_ID(), dtpDB_ID());
        return detail;
    }
    std::uint32_t frame(const std::wstring& master, const std::set<std::wstring>& applied) {
        fakes::FakeFrame& added = model.add(Kind::kGraphic);
        added.fData.fMountVersion = master;
        added.fData.fVersions = applied;
        return added.fUID;
    }
    // The relink mode travels in fVersionChange; 1 empties a frame whose master version has no
    // match and 2 deletes it.
    static dtpUpdateOptions mode(std::int32_t relinkMode) {
        dtpUpdateOptions options(false);
        options.fVersionChange = relinkMode;
        return options;
    }
};

// A version is looked up by its ID first, then by the frame's layer, and last in a mapping that
// has one entry without layers. If none of these fits, the mode decides what happens to the frame.
TEST_F(Relink, VersionsMapByIDThenLayerThenASingleEntryWithoutLayers) {
    struct Case {
        const char* name;
        std::wstring master;
        std::set<std::wstring> applied;
        // Keyed by the old version ID, with the new version as the value.
        dtpRelinkDetails mapping;
        std::int32_t mode;
        // Expected fMountVersion; `vers` below is the expected fVersions.
        std::wstring mo;
        std::set<std::wstring> vers;
        bool deleted;
    };
    // In the first case the set is sorted, so "a" is the first applied version and becomes A2,
    // while "b" has no match and stays. In the second, m and n both become Z, which the set holds
    // once. In the fourth the frame is deleted with its old versions unchanged.
    const Case cases[] = {
        {"an empty MO takes the first applied version", L"", {L"b", L"a"},
         {{L"a", version(L"A2", L"Other")}}, 1, L"A2", {L"A2", L"b"}, false},
        {"a one-entry mapping without layers maps every version", L"m", {L"m", L"n"},
         {{L"z", version(L"Z")}}, 1, L"Z", {L"Z"}, false},
        {"the layer decides", L"m", {}, {{L"p", version(L"P", L"Layer 1")}, {L"q", version(L"Q")}}, 1, L"P", {},
         false},
        {"mode 2 deletes a frame whose master cannot be mapped", L"m", {L"x"},
         {{L"p", version(L"P", L"Other")}, {L"q", version(L"Q")}}, 2, L"m", {L"x"}, true},
        {"mode 1 leaves it empty", L"m", {}, {{L"p", version(L"P", L"Other")}, {L"q", version(L"Q")}}, 1, L"", {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Frames of earlier cases stay in the model, so the UIDs run from 1 to 5 in table order.
        const std::uint32_t uid = frame(c.master, c.applied);
        base(uid)->relinkDocument(dtpRelinkMap(), c.mapping, mode(c.mode));
        const fakes::FakeFrame* relinked = model.find(uid);
        EXPECT_EQ(relinked->fDeleted, c.deleted);
        EXPECT_EQ(relinked->fData.fMountVersion, c.mo);
        EXPECT_EQ(relinked->fData.fVersions, c.vers);
    }
    EXPECT_EQ(logged("Item had no master version set using first in the applied list"), 1);
    EXPECT_EQ(logged("relinkDocument is leaving 1 versions unmapped"), 1);
    EXPECT_EQ(logged("relinkDocument is not mapping master version m, will leave empty"), 1);
    // Frame 1 belongs to the first case: its new master A2 brings its context along.
    EXPECT_EQ(model.find(1)->fData.fMountContextID, dtpContextID(L"CTX-A2"));
}

// Covers the way of a version through a layer map: setLayerMap collects it from tags,
// applyMountVersion writes an entry into frame data, and layerAction does so for a frame in the
// model.
TEST_F(Relink, LayerMapsRecordWhatTagsShowAndLayerActionsApplyIt) {
    dtpLayerVersionMap layers;
    dtpXMLElement first(L"TOVAOBJ"), second(L"TOVAOBJ");
    // The tags differ in their version and agree on context and workspace. The first gives the
    // context as C, which marks the entry as an override; the second gives it as VC.
    first.parse(L"<TOVAOBJ VO=\"V1\" C=\"CTX\" W=\"WS\" />");
    second.parse(L"<TOVAOBJ VO=\"V2\" VC=\"CTX\" W=\"WS\" />");
    dtpPageItem::setLayerMap(first, layers, L"Layer 1");
    EXPECT_EQ(layers[L"Layer 1"].fVersionID, L"V1");
    EXPECT_TRUE(layers[L"Layer 1"].fContextOverride);
    dtpPageItem::setLayerMap(second, layers, L"Layer 1");
    EXPECT_EQ(layers[L"Layer 1"].fVersionID, L"") << "two versions on one layer: none";
    EXPECT_EQ(layers[L"Layer 1"].fContextID, dtpContextID(L"CTX"));
    EXPECT_EQ(layers[L"Layer 1"].fWorkspaceID, dtpWorkspaceID(L"WS"));
    EXPECT_EQ(logged("page item conflict"), 1);

    dtpTOVAPageItemDataHolder data;
    data.fContextID = dtpContextID(L"OWN");
    dtpLayerVersionMap::Entry applied;
    applied.fVersionID = L"V3";
    applied.fContextID = dtpContextID(L"CTX3");
    applied.fClearContextOverride = true;
    dtpPageItem::applyMountVersion(data, applied);
    // The frame's own context OWN is dropped because fClearContextOverride is set.
    EXPECT_TRUE(data.fContextID.isEmpty());
    EXPECT_EQ(data.fMountVersion, L"V3");
    EXPECT_EQ(data.fVersions, std::set<std::wstring>{L"V3"});
    // An entry without a version removes the mount version and the applied versions instead of
    // leaving the old ones.
    applied.fVersionID.clear();
    dtpPageItem::applyMountVersion(data, applied);
    EXPECT_TRUE(data.fMountVersion.empty() && data.fVersions.empty());

    const std::uint32_t uid = frame(L"V1", {L"V1"});
    dtpLayerVersionMap target;
    target[L"Layer 1"] = dtpLayerVersionMap::Entry{L"V9", dtpContextID(L"C9"), dtpWorkspaceID(L"W9"), false, false};
    EXPECT_TRUE(base(uid)->layerAction(target, true, false, 0, false));
    EXPECT_EQ(model.find(uid)->fData.fMountVersion, L"V9");
    EXPECT_EQ(model.find(uid)->fData.fMountContextID, dtpContextID(L"C9"));
}

// The request asks for the parent's object and not for those of the parts, so one request from the
// last part serves the section. The earlier part adds none, which avoids asking twice.
TEST_F(Relink, VersionQueriesOfASectionOpenALevelOnItsLastPart) {
    const std::uint32_t own = part(5, L"P-1", dtpBounds(0, 0, 40, 30)).fUID;
    const std::uint32_t last = part(5, L"P-2", dtpBounds(46, 0, 86, 30)).fUID;
    dtpLayerVersionMap::Entry version{L"V2", dtpContextID(L"C2"), dtpWorkspaceID(L"W2"), false, false};
    dtpQueryHolder queries;
    base(own)->addVersionQueries(queries, version);
    EXPECT_EQ(queries.getRequestCount(), 0u);
    base(last)->addVersionQueries(queries, version);
    ASSERT_EQ(queries.getRequestCount(), 1u);
    EXPECT_EQ(queries.getRequests().front().fObject, product(L"P-PARENT"));
    EXPECT_EQ(queries.getStackDepth(), 1u) << "the level is left: back at the parent's root";
}

}  // namespace
