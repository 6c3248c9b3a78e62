/*
 * Runs the document-wide passes (update, layer action, relink, tidying tags) against a fake model
 * and checks what they visit and what they leave behind. A test prepares frames and document data
 * in `model`, calls one method on `document`, then reads the recorders: iterator options, layer
 * action calls, stores of the document data and log lines. Recorders keep growing during a test,
 * so a test that loops over cases either clears them or expects the sum. The update counts live in
 * a singleton that outlasts a fixture, so the tests that run updates or layer actions reset it at
 * their end.
 */
#include "logic/data/dtpFrameUpdateData.h"
#include "logic/data/dtpUpdateCounts.h"
#include "tests/model/ModelTestSupport.h"

#include <gtest/gtest.h>

namespace {

using fakes::Kind;
using Options = dtpPageItemIteratorOptions;

// Turns the options into a text with one digit per flag, so a failed comparison shows the whole
// set at once. The order in the braces fixes the positions that the expected texts rely on:
// "1101101000" means text frames, graphic frames, tables, descend and anchored tables only.
std::string flags(const Options& o) {
    std::string text;
    for (bool flag : {o.fTextFrames, o.fGraphicFrames, o.fGroups, o.fTables, o.fDescend, o.fHostFilter,
                      o.fAnchoredTablesOnly, o.fMasterSpreads, o.fAllInline, o.fKeepGroups})
        text += flag ? '1' : '0';
    return text;
}

using IteratorOptions = ModelTest;

TEST_F(IteratorOptions, EveryPassWalksWithItsOwnFlags) {
    model.add(Kind::kText).fData.fVersions = {L"V1"};
    struct Case {
        const char* name;
        // Runs later, in the loop, and captures the fixture by reference, so what one pass changes
        // in the model is still there for the next one.
        std::function<void()> pass;
        std::vector<std::string> expected;  // flags in their order, one text per iterator
    };
    const Case cases[] = {
        {"update", [&] { document.update(dtpUpdateOptions(false)); }, {"1111001100", "1111001100"}},
        {"getFrameUpdateData", [&] { document.getFrameUpdateData(false); }, {"1111001100"}},
        {"collectUpdateQueries", [&] { document.collectUpdateQueries(); }, {"1101111000"}},
        {"getMountedLayerVersionData", [&] { document.getMountedLayerVersionData(); }, {"1101101100"}},
        {"layerAction", [&] { document.layerAction(dtpLayerVersionMap(), false, 0, false); },
         {"1111001100", "1111001100"}},
        {"relinkDocument",
         [&] {
             dtpRelinkMap sections;
             document.relinkDocument({}, {}, sections, false, true, 0);
         },
         {"1110101100", "1110001100", "1110001100"}},
        {"tidyTags, erase branch",
         [&] {
             // Type 1 selects the branch that erases versions, which also strips V1 from the frame
             // added above.
             model.fDocData.fTemplateType = 1;
             document.tidyTags();
         },
         {"1111111100"}},
        {"tidyTags, version test",
         [&] {
             // Type 2 selects the branch that looks for versions. The list has to be set again
             // because the case before emptied it; the outcome of the pass does not matter here,
             // just the flags it walks with.
             model.fDocData.fTemplateType = 2;
             model.fDocData.fDocumentVersions = {L"V1"};
             document.tidyTags();
         },
         {"1101101000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the iterators of earlier passes would be compared with this case's
        // expectation too.
        model.fIteratorOptions.clear();
        c.pass();
        std::vector<std::string> made;
        for (const Options& options : model.fIteratorOptions) made.push_back(flags(options));
        // Comparing whole vectors checks the number and order of the iterators as well: a relink
        // must make three, the first of them with other flags than the rest.
        EXPECT_EQ(made, c.expected);
    }
    dtpUpdateCounts::instance().reset();
}

// The "nothing" case gives the base set 0011001100: groups, tables, anchored tables and master
// spreads. Content to update adds text frames, and assets or template sections add graphic frames
// too. The second argument matters when the options leave sections out: groups are then swapped
// for descending, as in 1001101100.
TEST(UpdateIteratorOptions, FramesFollowWhatTheUpdateTouchesAndSectionsDecideOnGroups) {
    struct Case {
        const char* name;
        std::function<void(dtpUpdateOptions&)> set;
        bool sections;
        std::string expected;
    };
    // Shared by two cases, so that the sections argument is the single difference between
    // 1011001100 and 1001101100.
    const auto attribute = [](dtpUpdateOptions& o) { o.fAttrList.insert(dtpAttribID(L"A")); };
    const Case cases[] = {
        {"nothing", [](dtpUpdateOptions&) {}, false, "0011001100"},
        {"all attributes", [](dtpUpdateOptions& o) { o.fAllAttr = true; }, false, "1011001100"},
        {"a listed attribute", attribute, false, "1011001100"},
        {"a listed table", [](dtpUpdateOptions& o) { o.fTableList.insert(dtpAttribID(L"T")); }, false,
         "1011001100"},
        {"all tables", [](dtpUpdateOptions& o) { o.fAllTable = true; }, false, "1011001100"},
        {"all assets", [](dtpUpdateOptions& o) { o.fAllAsset = true; }, false, "1111001100"},
        {"a listed asset", [](dtpUpdateOptions& o) { o.fAssetList.insert(dtpAttribID(L"I")); }, false,
         "1111001100"},
        {"repeat areas", [](dtpUpdateOptions& o) { o.fRepeatArea = true; }, false, "1011001100"},
        {"attribute groups", [](dtpUpdateOptions& o) { o.fAttrGroup = true; }, false, "1011001100"},
        {"template sections", [](dtpUpdateOptions& o) { o.fTemplateSection = true; }, false, "1111001100"},
        {"sections flag, with sections", [](dtpUpdateOptions& o) { o.fTemplateSection = true; }, true,
         "1111001100"},
        {"sections flag, without sections", attribute, true, "1001101100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh options for each case keep the setting of one from leaking into the next.
        dtpUpdateOptions options(false, false, false);
        c.set(options);
        EXPECT_EQ(flags(dtpDocument::getUpdateIteratorOptions(options, c.sections)), c.expected);
    }
}

// Layer actions: frame 1 on "Text" carries V1, frame 2 on "Images" V1 and
// V2, frame 3 on "Locked" V3; the document's version list is V1, V2.
class LayerAction : public ModelTest {
protected:
    // The frames get UIDs 1, 2 and 3 in the order they are added, and the tests below refer to
    // them by these numbers.
    void SetUp() override {
        ModelTest::SetUp();
        model.add(Kind::kText, 0, L"Text").fData.fVersions = {L"V1"};
        model.add(Kind::kGraphic, 0, L"Images").fData.fVersions = {L"V1", L"V2"};
        // V3 is missing from the document's list on purpose of the layout: the frame sits on the
        // locked layer, so a layer action passes it over.
        model.add(Kind::kGraphic, 0, L"Locked").fData.fVersions = {L"V3"};
        model.fLockedLayers = {L"Locked"};
        model.fDocData.fDocumentVersions = {L"V1", L"V2"};
    }
    // Builds a map with one layer and sets just its version; the other fields of the entry keep
    // their defaults.
    static dtpLayerVersionMap mapTo(const std::wstring& layer, const std::wstring& version) {
        dtpLayerVersionMap map;
        map[layer].fVersionID = version;
        return map;
    }
};

// No frame lies on "Notes", so no item is acted on and the list is neither rebuilt nor stored. The
// prefetch and the clearing of the retrieval service still happen once, and the call still
// succeeds.
TEST_F(LayerAction, AMapOfOtherLayersLeavesTheVersionListAlone) {
    EXPECT_TRUE(document.layerAction(mapTo(L"Notes", L"V9"), true, 0, true));
    EXPECT_EQ(model.fDocData.fDocumentVersions, (std::vector<std::wstring>{L"V1", L"V2"}));
    EXPECT_EQ(model.fDocDataStores, 0);
    EXPECT_TRUE(model.fLayerActions.empty());
    EXPECT_EQ(model.fLog.count("item.addVersionQueries"), 0);
    ASSERT_EQ(retrieval.fPrefetches.size(), 1u);
    EXPECT_TRUE(retrieval.fPrefetches[0].fMode);
    EXPECT_EQ(retrieval.fClears, std::vector<bool>{false});
    dtpUpdateCounts::instance().reset();
}

TEST_F(LayerAction, AMappedLayerRebuildsTheListKeptVersionsFirstAndStoresItOnce) {
    EXPECT_TRUE(document.layerAction(mapTo(L"Text", L"V9"), true, 0, true));
    // V1 is kept (frame 2 still shows it) and moves to V9; V2 is kept.
    EXPECT_EQ(model.fDocData.fDocumentVersions, (std::vector<std::wstring>{L"V1", L"V9", L"V2"}));
    EXPECT_EQ(model.fDocDataStores, 1);
    EXPECT_EQ(model.fLog.count("item.addVersionQueries"), 1);
    ASSERT_EQ(model.fLayerActions.size(), 1u);
    EXPECT_EQ(model.fLayerActions[0].fUID, 1u);

    // The first action rewrote the list, so it is put back before the second one.
    model.fDocData.fDocumentVersions = {L"V1", L"V2"};
    document.layerAction(mapTo(L"Images", L"V8"), true, 0, true);
    // Frame 2 carries V1 and V2, and each of them adds a V8. V1 itself stays because frame 1 on
    // "Text" still shows it, while no other frame holds on to V2.
    EXPECT_EQ(model.fDocData.fDocumentVersions, (std::vector<std::wstring>{L"V1", L"V8", L"V8"}));
    dtpUpdateCounts::instance().reset();
}

// The table shows two rules: an item is told to try the table when the caller's flag is set and
// the mode is not 2, and the repeat area flag is passed on except in mode 2. The item's own first
// flag is true in each case, even where the caller passes false.
TEST_F(LayerAction, ItemsGetTheFlagsOfTheModeAndFailuresAreLogged) {
    struct Case {
        bool first;
        std::int32_t mode;
        bool repeat;
        // Expected values: `second` is compared with fTryTable and `repeatPassed` with fRepeatArea
        // of the recorded call.
        bool second, repeatPassed;
    };
    const Case cases[] = {{true, 0, true, true, true}, {true, 1, false, true, false}, {true, 2, true, false, false},
                          {false, 0, true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        model.fLayerActions.clear();
        document.layerAction(mapTo(L"Images", L"V8"), c.first, c.mode, c.repeat);
        // Stops the test here if the count is wrong, since the next line reads element 0.
        ASSERT_EQ(model.fLayerActions.size(), 1u);
        const fakes::LayerActionCall& call = model.fLayerActions[0];
        EXPECT_TRUE(call.fFirst);
        EXPECT_EQ(call.fTryTable, c.second);
        EXPECT_EQ(call.fMode, c.mode);
        EXPECT_EQ(call.fRepeatArea, c.repeatPassed);
        dtpUpdateCounts::instance().reset();
    }
    // The number after the colon limits the failure to the item with UID 2.
    model.fLog.fFail = {"item.layerAction:2"};
    EXPECT_FALSE(document.layerAction(mapTo(L"Images", L"V8"), true, 0, false));
    EXPECT_EQ(logged("Problem updating part 2"), 1);
    // The log is not cleared in the loop, so 5 is the four cases above plus this failing call.
    EXPECT_EQ(logged("Iterator item ID 2 - type ASSET"), 5);
    EXPECT_EQ(logged("  processed item ID 1 - type TEXT"), 5);
    EXPECT_EQ(logged("  processed item ID 3 - type ASSET"), 5) << "a locked part is passed over, not skipped";
    dtpUpdateCounts::instance().reset();
}

// Tidying mount tags.
class TidyTags : public ModelTest {
protected:
    // Sets up the version-test branch (type 2) with one frame that has versions and one that has
    // none; single tests change this starting point.
    void SetUp() override {
        ModelTest::SetUp();
        versioned = &model.add(Kind::kText);
        versioned->fData.fVersions = {L"V1"};
        versioned->fData.fMountVersion = L"V1";
        model.add(Kind::kGraphic);
        model.fDocData.fDocumentVersions = {L"V1"};
        model.fDocData.fTemplateType = 2;
    }
    // Points into the model, which owns the frame; set anew in SetUp for each test.
    fakes::FakeFrame* versioned = nullptr;
};

// One item with versions is enough to keep the list, and an unchanged list is not stored.
TEST_F(TidyTags, AnItemWithVersionsKeepsTheList) {
    document.tidyTags();
    EXPECT_EQ(model.fLog.count("doc.tidyTags"), 1);
    EXPECT_EQ(model.fDocData.fDocumentVersions, std::vector<std::wstring>{L"V1"});
    EXPECT_EQ(model.fDocDataStores, 0);
    EXPECT_EQ(logged("Item found with versions applied - not clearing drop version list"), 1);
}

TEST_F(TidyTags, WithoutVersionedItemsTheListIsEmptiedAndAMissingItemIsLogged) {
    versioned->fData.fVersions.clear();
    model.fLog.fFail = {"iterator.getPageItem"};
    document.tidyTags();
    EXPECT_TRUE(model.fDocData.fDocumentVersions.empty());
    EXPECT_EQ(model.fDocDataStores, 1);
    // Once for each of the two frames. A missing item does not stop the pass, and it does not
    // count as one with versions, so the list is emptied and stored.
    EXPECT_EQ(logged("Didn't get page item from iterator."), 2);
}

// For these four types the versions are erased from the items and the list, whereas type 2 just
// looks at the items.
TEST_F(TidyTags, TemplateDocumentsEraseItemVersionsAndTheList) {
    for (std::int32_t type : {1, 4, 6, 7}) {
        SCOPED_TRACE(type);
        // The previous round erased these values, so each type needs them back to prove that it
        // erases them itself.
        versioned->fData.fVersions = {L"V1"};
        versioned->fData.fMountVersion = L"V1";
        model.fDocData.fDocumentVersions = {L"V1"};
        model.fDocData.fTemplateType = type;
        model.fDocDataStores = 0;
        document.tidyTags();
        EXPECT_TRUE(versioned->fData.fVersions.empty());
        EXPECT_TRUE(versioned->fData.fMountVersion.empty());
        EXPECT_TRUE(model.fDocData.fDocumentVersions.empty());
        EXPECT_EQ(model.fDocDataStores, 1);
    }
    // One line per type, all for frame 1, as the other frame has no versions to remove.
    EXPECT_EQ(logged("Version info removed from item ID 1"), 4);
}

// A failed iterator used to empty the list and store it though items may
// still carry versions.
TEST_F(TidyTags, WhenTheIteratorCannotBeMadeTheListStays) {
    model.fLog.fFail = {"factory.createDocumentItemIterator"};
    // Type 2 goes through the version test and type 1 through the erase branch, so both are shown
    // to stop before they touch the list.
    for (std::int32_t type : {2, 1}) {
        model.fDocData.fTemplateType = type;
        document.tidyTags();
        EXPECT_EQ(model.fDocData.fDocumentVersions, std::vector<std::wstring>{L"V1"});
        EXPECT_EQ(model.fDocDataStores, 0);
    }
    EXPECT_EQ(logged("Page item iterator creation failed."), 2);
}

}  // namespace
