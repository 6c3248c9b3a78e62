// The update dialog's two row models: rows in both groupings, the hide
// filter, check states and collection, the object-list rows, and the
// write-back of checked text values with one result per value.
#include "tests/uimodels/UpdateModelFixture.h"

namespace {

// Exercises two static row models that one build() fills from the same map of frames, object keys
// and update records. Text, asset, table and conditional reference records become rows of the
// first model, object lists rows of the second. Each keeps its own check marks, and
// collectCheckedUpdates() gathers the checked records of both into one map. apply() turns checked
// text values into object writes and leaves a list of results. The models are shared state, so a
// build must come before paths are used, and a path holds only for the current grouping and
// filter.
class DBUpdateRows : public UpdateModelTest {};

// Levels are frame, object, kind of record, record and, for text, the two values. The number in
// brackets is the check state: 0 unchecked, 1 checked, 2 partly checked; value rows have none. A
// kind without records gets no row, so the index of a group depends on which kinds are present.
const char* const kFrameFirst =
    "Frame A-NAME; A-IMAGE; T-SPEC; A-X; A-Y [0]\n"
    "  C=CTX-EN W=WS-MAIN O=P-1 T=Product [0]\n"
    "    Attributes [0]\n"
    "      A-NAME [0]\n"
    "        Placed Drill\n"
    "        DB Drill 2\n"
    "    Assets [0]\n"
    "      A-IMAGE [0]\n"
    "    Tables [0]\n"
    "      T-SPEC: same  [0]\n"
    "    CondRefs [0]\n"
    "      Refs A-X; A-Y [0]\n"
    "Frame A-PRICE [0]\n"
    "  C=CTX-EN W=WS-MAIN O=P-2 T=Product [0]\n"
    "    Attributes [0]\n"
    "      A-PRICE (2) [0]\n"
    "        Placed 9\n"
    "        DB 10\n"
    "Frame T-OLD [0]\n"
    "  C=CTX-EN W=WS-MAIN O=P-3 T=Product [0]\n"
    "    Tables [0]\n"
    "      T-OLD: same  [0]\n";

// The same records with the object on top. The kind moves into the record's caption, and the frame
// sits below the record with the values under it. A frame's caption still lists everything in that
// frame, not just the record above it.
const char* const kObjectFirst =
    "C=CTX-EN W=WS-MAIN O=P-1 T=Product [0]\n"
    "  Attr:A-NAME [0]\n"
    "    Frame A-NAME; A-IMAGE; T-SPEC; A-X; A-Y [0]\n"
    "      Placed Drill\n"
    "      DB Drill 2\n"
    "  Asset:A-IMAGE [0]\n"
    "    Frame A-NAME; A-IMAGE; T-SPEC; A-X; A-Y [0]\n"
    "  Table:T-SPEC: same  [0]\n"
    "    Frame A-NAME; A-IMAGE; T-SPEC; A-X; A-Y [0]\n"
    "  CondRefs:A-X; A-Y [0]\n"
    "    Frame A-NAME; A-IMAGE; T-SPEC; A-X; A-Y [0]\n"
    "C=CTX-EN W=WS-MAIN O=P-2 T=Product [0]\n"
    "  Attr:A-PRICE (2) [0]\n"
    "    Frame A-PRICE [0]\n"
    "      Placed 9\n"
    "      DB 10\n"
    "C=CTX-EN W=WS-MAIN O=P-3 T=Product [0]\n"
    "  Table:T-OLD: same  [0]\n"
    "    Frame T-OLD [0]\n";

TEST_F(DBUpdateRows, BothGroupingsShowEveryDifferenceAndAModeSwitchKeepsChecks)
{
    dtpDBUpdateModel::build(scan());
    // Rows are counted per record: A-NAME, A-IMAGE, T-SPEC and the conditional references for P-1,
    // then A-PRICE and T-OLD.
    EXPECT_EQ(dtpDBUpdateModel::getNumRows(), 6);  // object lists went to the other model
    EXPECT_EQ(dump(), kFrameFirst);

    dtpDBUpdateModel::setChecked({0, 0, 0, 0}, true);  // A-NAME
    // Marks belong to the records and not to row positions, so the mark set at {0, 0, 0, 0} shows
    // up at {0, 0} in the new grouping, with the object above it partly checked.
    dtpDBUpdateModel::setMode(dtpDBUpdateModel::kObjectFirst);
    const std::string objectFirst = dump();
    // Cut before the first asset row; the rest is covered by the full comparison after unchecking.
    EXPECT_EQ(objectFirst.substr(0, objectFirst.find("  Asset")),
              "C=CTX-EN W=WS-MAIN O=P-1 T=Product [2]\n"
              "  Attr:A-NAME [1]\n"
              "    Frame A-NAME; A-IMAGE; T-SPEC; A-X; A-Y [1]\n"  // the frame below the attribute: that entry only
              "      Placed Drill\n"
              "      DB Drill 2\n");
    dtpDBUpdateModel::uncheckAll();
    EXPECT_EQ(dump(), kObjectFirst);
    // Paths are one level shorter here, since no group row stands between object and record: {0,
    // 1} is the asset itself and {0, 0, 0} the frame below the first attribute.
    EXPECT_EQ(dtpDBUpdateModel::getRowIcon(dtpDBUpdateModel::getNode({0, 1})), L"Asset.gif");
    EXPECT_EQ(dtpDBUpdateModel::getRowIcon(dtpDBUpdateModel::getNode({0, 2})), L"TableTypes.gif");
    EXPECT_EQ(dtpDBUpdateModel::getRowIcon(dtpDBUpdateModel::getNode({0, 0, 0})), L"AttributeGroup.gif");
}

TEST_F(DBUpdateRows, IDsAfterNamesAndSourceReferencesInCaptions)
{
    fPlatform.fWorkspace.fShowIDsAfterNames = true;
    dtpFrameUpdateDataMap frames;
    dtpAttributeUpdateData referenced = text(L"A-NAME", L"x", L"y");
    // Source reference and attribute reference are put in front of the name in that order, each
    // followed by a dash. The bracketed ID belongs to the attribute alone.
    referenced.attribID.setSourceRef(L"RT-ACC", L"");
    referenced.attribID.setAttributeRef(L"R-1");
    add(frames, 10, key(L"P-1"), referenced);
    add(frames, 10, key(L"P-1"), table(L"T-SPEC", false));
    // Handed over as A-W, A-V but shown as A-V; A-W: the attributes in a table caption are sorted.
    // The table rows themselves keep the order they were added, T-SPEC before T-NEW.
    add(frames, 10, key(L"P-1"), table(L"T-NEW", true, {dtpAttribID(L"A-W"), dtpAttribID(L"A-V")}));
    dtpDBUpdateModel::build(frames);
    EXPECT_EQ(narrow(dtpDBUpdateModel::getRowText(dtpDBUpdateModel::getNode({0, 0, 0, 0}))),
              "RT-ACC - R-1 - A-NAME [A-NAME]");
    // Tables are group 1 and not 2, because this frame has no assets and the asset group is left
    // out.
    EXPECT_EQ(narrow(dtpDBUpdateModel::getRowText(dtpDBUpdateModel::getNode({0, 0, 1, 0}))),
              "T-SPEC [T-SPEC]: changed");
    EXPECT_EQ(narrow(dtpDBUpdateModel::getRowText(dtpDBUpdateModel::getNode({0, 0, 1, 1}))),
              "T-NEW [T-NEW]: same A-V; A-W");
}

TEST_F(DBUpdateRows, HideFilterHidesUnchangedTablesAndCheckingAFrameStillChecksThem)
{
    dtpDBUpdateModel::build(scan());
    // The return value says whether the setting changed, so setting it a second time gives false.
    EXPECT_TRUE(dtpDBUpdateModel::setHideFilter(true));
    EXPECT_FALSE(dtpDBUpdateModel::setHideFilter(true));
    // Both tables have an unchanged structure and disappear. T-OLD was all its frame had, so the
    // object and frame rows above it go as well, while the first frame's caption still names
    // T-SPEC.
    EXPECT_EQ(dump(),
              "Frame A-NAME; A-IMAGE; T-SPEC; A-X; A-Y [0]\n"
              "  C=CTX-EN W=WS-MAIN O=P-1 T=Product [0]\n"
              "    Attributes [0]\n"
              "      A-NAME [0]\n"
              "        Placed Drill\n"
              "        DB Drill 2\n"
              "    Assets [0]\n"
              "      A-IMAGE [0]\n"
              "    CondRefs [0]\n"
              "      Refs A-X; A-Y [0]\n"
              "Frame A-PRICE [0]\n"
              "  C=CTX-EN W=WS-MAIN O=P-2 T=Product [0]\n"
              "    Attributes [0]\n"
              "      A-PRICE (2) [0]\n"
              "        Placed 9\n"
              "        DB 10\n");

    // Checking a row reaches the records behind it, including those the filter hides. The frame is
    // therefore fully checked with four marks although three records are visible.
    dtpDBUpdateModel::setChecked({0}, true);
    EXPECT_EQ(dtpDBUpdateModel::getCheckState({0}), 1);
    EXPECT_EQ(dtpDBUpdateModel::countChecked(), 4);  // the hidden table too
    dtpFrameUpdateDataMap collected;
    // The flag decides what happens to the structure match of a table: true keeps it, false clears
    // it in the collected copy.
    dtpDBUpdateModel::collectCheckedUpdates(collected, true);
    ASSERT_EQ(collected.size(), 1u);
    const auto& records = collected.at(frame(10)).updateLists.at(key(L"P-1"));
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[2].attribID.fID, L"T-SPEC");
    EXPECT_TRUE(records[2].tableStructureMatch);
    // The map still holds the first result. Reading false at index 2 shows that the second call
    // replaced those records and did not append to them. The list is looked up again because the
    // earlier reference may no longer be valid.
    dtpDBUpdateModel::collectCheckedUpdates(collected, false);
    EXPECT_FALSE(collected.at(frame(10)).updateLists.at(key(L"P-1"))[2].tableStructureMatch);

    EXPECT_TRUE(dtpDBUpdateModel::setHideFilter(false));
    EXPECT_EQ(dtpDBUpdateModel::getNumChildren({}), 3);
}

TEST_F(DBUpdateRows, CheckStatesAndCollectionInListOrder)
{
    // An empty model reports 2 for its root. The object list model differs here and reports 0 when
    // empty.
    EXPECT_EQ(dtpDBUpdateModel::getCheckState({}), 2);  // nothing to check
    EXPECT_EQ(dtpDBUpdateModel::getNumChildren({}), 0);

    dtpDBUpdateModel::build(scan());
    // The numbers are the expected check states after the step: the root, frame 10, its object,
    // the A-NAME row and frame 20.
    struct Step {
        dtpIntPath path;
        bool checked;
        int root, frame10, object1, nameRow, frame20;
    };
    // The steps build on each other. A-NAME alone is one of four, so its parents are partly
    // checked; checking the object completes frame 10. The root stays at 2 until T-OLD, the last
    // open record, is checked. Unchecking the attribute group takes A-NAME away again and turns
    // frame 10 and the root back to 2. The empty path addresses every row.
    const Step steps[] = {
        {{0, 0, 0, 0}, true, 2, 2, 2, 1, 0},  // one attribute
        {{0, 0}, true, 2, 1, 1, 1, 0},        // its object
        {{1}, true, 2, 1, 1, 1, 1},           // the other frame
        {{2, 0, 0, 0}, true, 1, 1, 1, 1, 1},  // the last table
        {{0, 0, 0}, false, 2, 2, 2, 0, 1},    // a group
        {{}, false, 0, 0, 0, 0, 0},           // everything
    };
    for (const Step& step : steps) {
        dtpDBUpdateModel::setChecked(step.path, step.checked);
        SCOPED_TRACE(dtpIntPath::toString(step.path));
        EXPECT_EQ(dtpDBUpdateModel::getCheckState({}), step.root);
        EXPECT_EQ(dtpDBUpdateModel::getCheckState({0}), step.frame10);
        EXPECT_EQ(dtpDBUpdateModel::getCheckState({0, 0}), step.object1);
        EXPECT_EQ(dtpDBUpdateModel::getCheckState({0, 0, 0, 0}), step.nameRow);
        EXPECT_EQ(dtpDBUpdateModel::getCheckState({1}), step.frame20);
    }
    EXPECT_FALSE(dtpDBUpdateModel::isCheckable({0, 0, 0, 0, 0}));  // a value row
    EXPECT_TRUE(dtpDBUpdateModel::isCheckable({0, 0, 0}));

    // {0, 0, 1, 0} resolves to frame, key, group kind and record together. The pointers are
    // asserted first, since a path that ends higher up need not have all of them and they are
    // dereferenced below.
    const dtpDBUpdateModel::Resolved resolved = dtpDBUpdateModel::resolvePath({0, 0, 1, 0});
    ASSERT_TRUE(resolved.pageItem && resolved.key && resolved.record);
    EXPECT_EQ(*resolved.pageItem, frame(10));
    EXPECT_EQ(resolved.groupKind, dtpDBUpdateModel::kAssetGroup);
    EXPECT_EQ(resolved.record->attribID.fID, L"A-IMAGE");

    dtpDBUpdateModel::checkAll();
    dtpObjectListDBUpdateModel::setChecked({1}, true);  // the repeat area group
    dtpFrameUpdateDataMap collected;
    // Collects from both models in one go, so the repeat area checked in the other model joins the
    // text value of the same frame and key.
    dtpDBUpdateModel::collectCheckedUpdates(collected, true);
    ASSERT_EQ(collected.size(), 3u);
    const auto& frame20 = collected.at(frame(20)).updateLists.at(key(L"P-2"));
    // A-PRICE and the repeat area, in the order of the original list. The attribute group of P-2
    // was not checked and must be absent.
    ASSERT_EQ(frame20.size(), 2u);
    EXPECT_EQ(frame20[0].attribID.fID, L"A-PRICE");
    EXPECT_EQ(frame20[1].updateType, dtpAttributeUpdateData::kRepeatArea);
    EXPECT_EQ(collected.at(frame(10)).updateLists.at(key(L"P-1")).size(), 4u);  // no section: unchecked
}

// Rows merge exactly where what they show is equal: one object listed in
// two frames, equal records, and keys that differ only in workspace or
// version, in both groupings.
TEST_F(DBUpdateRows, RowsMergeWhereFramesKeysAndRecordsAreEqual)
{
    // The version is part of the key but not of the caption, so this object gets a row of its own
    // that reads the same as the first one.
    dtpFrameUpdateKey versioned = key(L"P-1");
    versioned.version = L"2";
    dtpFrameUpdateDataMap frames;
    add(frames, 10, key(L"P-1"), text(L"A-NAME", L"a", L"b"));
    add(frames, 10, key(L"P-1"), text(L"A-NAME", L"a", L"c"));
    add(frames, 10, key(L"P-1", L"WS-OTHER"), text(L"A-NAME", L"a", L"b"));
    add(frames, 10, versioned, text(L"A-NAME", L"a", L"b"));
    add(frames, 20, key(L"P-1"), text(L"A-NAME", L"a", L"b"));
    add(frames, 20, key(L"P-1"), text(L"A-NAME", L"a", L"b"));
    dtpDBUpdateModel::build(frames);

    // Six records give four record rows: a to b for P-1 is shared by one entry of frame 10 and two
    // of frame 20, while a to c, version 2 and WS-OTHER stay separate. The four names in a caption
    // mark frame 10, the two names frame 20.
    dtpDBUpdateModel::setMode(dtpDBUpdateModel::kObjectFirst);
    EXPECT_EQ(dump(),
              "C=CTX-EN W=WS-MAIN O=P-1 T=Product [0]\n"
              "  Attr:A-NAME [0]\n"  // frames 10 and 20 and twice in 20
              "    Frame A-NAME; A-NAME; A-NAME; A-NAME [0]\n"
              "      Placed a\n"
              "      DB b\n"
              "    Frame A-NAME; A-NAME [0]\n"
              "      Placed a\n"
              "      DB b\n"
              "  Attr:A-NAME [0]\n"
              "    Frame A-NAME; A-NAME; A-NAME; A-NAME [0]\n"
              "      Placed a\n"
              "      DB c\n"
              "C=CTX-EN W=WS-MAIN O=P-1 T=Product [0]\n"  // version 2
              "  Attr:A-NAME [0]\n"
              "    Frame A-NAME; A-NAME; A-NAME; A-NAME [0]\n"
              "      Placed a\n"
              "      DB b\n"
              "C=CTX-EN W=WS-OTHER O=P-1 T=Product [0]\n"
              "  Attr:A-NAME [0]\n"
              "    Frame A-NAME; A-NAME; A-NAME; A-NAME [0]\n"
              "      Placed a\n"
              "      DB b\n");
    dtpDBUpdateModel::setChecked({0, 0, 1}, true);  // frame 20 below the shared record: both its entries
    // One row stands for two equal records, and the count goes by records. The shared record above
    // it is only partly checked, because the entry of frame 10 is still open.
    EXPECT_EQ(dtpDBUpdateModel::countChecked(), 2);
    EXPECT_EQ(dtpDBUpdateModel::getCheckState({0, 0}), 2);

    dtpDBUpdateModel::setMode(dtpDBUpdateModel::kFrameFirst);
    EXPECT_EQ(dtpDBUpdateModel::getNumChildren({}), 2);
    EXPECT_EQ(dtpDBUpdateModel::getNumChildren({0}), 3);     // three keys in frame 10
    EXPECT_EQ(dtpDBUpdateModel::getNumChildren({0, 0, 0}), 2);  // two records
    EXPECT_EQ(dtpDBUpdateModel::getNumChildren({1}), 1);
    EXPECT_EQ(dtpDBUpdateModel::getNumChildren({1, 0, 0}), 1);  // one row for the equal records
    // Both marks carry over: the single row for frame 20 is fully checked, and frame 10 has none.
    EXPECT_EQ(dtpDBUpdateModel::getCheckState({1}), 1);
    EXPECT_EQ(dtpDBUpdateModel::getCheckState({0}), 0);
}

// A build writes over the entries of the last one: nothing of a larger,
// checked build with other values in every field may show through.
TEST_F(DBUpdateRows, ABuildReplacesTheLastOneWhateverItsSize)
{
    // Four frames, three objects and two records each make 24 records, more than either later
    // build has. Tables, long strings, other workspaces and contexts fill fields that the later
    // records leave short or unset.
    dtpFrameUpdateDataMap larger;
    for (uint32_t uid : {10u, 20u, 30u, 40u}) {
        for (const wchar_t* object : {L"P-1", L"P-2", L"P-7"}) {
            dtpAttributeUpdateData changed = table(L"T-SPEC", true, {dtpAttribID(L"A-OLD"), dtpAttribID(L"A-GONE")});
            changed.dataValue = std::wstring(40, L'x');
            changed.textSep = L"|";
            add(larger, uid, key(object, L"WS-OTHER-WORKSPACE", L"CTX-OTHER-CONTEXT"), changed);
            add(larger, uid, key(object), text(L"A-NAME", std::wstring(50, L'p'), std::wstring(50, L'd')));
        }
    }
    const dtpFrameUpdateDataMap smaller = scan();
    dtpFrameUpdateDataMap oneText;
    add(oneText, 20, key(L"P-2"), text(L"A-PRICE", L"9", L"10"));
    // Gives the second map a const type as well, so that both pointers in the loop's braced list
    // have the same type; otherwise the list would not compile.
    const dtpFrameUpdateDataMap& single = oneText;

    for (const dtpFrameUpdateDataMap* next : {&smaller, &single}) {
        // The reference result is taken after an empty build, so it doesn't depend on the larger
        // data. The same build is then repeated on top of the larger one and must match it.
        dtpDBUpdateModel::build(dtpFrameUpdateDataMap());
        dtpDBUpdateModel::build(*next);
        const std::string fresh = dump();
        dtpFrameUpdateDataMap freshCollected;
        dtpDBUpdateModel::checkAll();
        dtpDBUpdateModel::collectCheckedUpdates(freshCollected, true);

        dtpDBUpdateModel::build(larger);
        dtpDBUpdateModel::checkAll();
        dtpDBUpdateModel::build(*next);
        // Marks must not survive either: all 24 were set just before, and the new rows may not
        // inherit them by position.
        EXPECT_EQ(dtpDBUpdateModel::countChecked(), 0);
        EXPECT_EQ(dump(), fresh);
        dtpFrameUpdateDataMap collected;
        dtpDBUpdateModel::collectCheckedUpdates(collected, true);
        EXPECT_TRUE(collected.empty());
        dtpDBUpdateModel::checkAll();
        dtpDBUpdateModel::collectCheckedUpdates(collected, true);
        ASSERT_EQ(collected.size(), freshCollected.size());
        for (const auto& [pageItem, data] : freshCollected) {
            // Presence and sizes are asserted before the element access, because at() throws on a
            // missing key and an index past the end is undefined.
            ASSERT_EQ(collected.count(pageItem), 1u);
            const auto& lists = collected.at(pageItem).updateLists;
            ASSERT_EQ(lists.size(), data.updateLists.size());
            for (const auto& [at, records] : data.updateLists) {
                ASSERT_EQ(lists.count(at), 1u);
                ASSERT_EQ(lists.at(at).size(), records.size());
                for (size_t i = 0; i < records.size(); ++i) {
                    EXPECT_EQ(lists.at(at)[i].compare(records[i]), 0);
                    // Fail text and placed objects are compared separately, in addition to
                    // compare().
                    EXPECT_EQ(lists.at(at)[i].failText, records[i].failText);
                    EXPECT_EQ(lists.at(at)[i].placedObjects, records[i].placedObjects);
                }
            }
        }
    }
    // The last pass of the loop built the map with the one text value.
    EXPECT_EQ(dtpDBUpdateModel::getNumRows(), 1);
}

TEST_F(DBUpdateRows, ObjectListRowsWithAdditionsAndDeletionsSorted)
{
    dtpFrameUpdateDataMap frames = scan();
    // The same object on both sides is neither added nor removed, so this item gets a row but no
    // children.
    add(frames, 40, key(L"P-8"), objects(dtpAttributeUpdateData::kRepeatArea, {L"P-5"}, {L"P-5"}));
    dtpDBUpdateModel::build(frames);
    // Walks the three levels by hand: group, item, and added or removed object.
    std::string out;
    for (int32_t g = 0; g < dtpObjectListDBUpdateModel::getNumChildren({}); ++g) {
        out += narrow(dtpObjectListDBUpdateModel::getRowText(dtpObjectListDBUpdateModel::getNode({g}))) + "\n";
        for (int32_t i = 0; i < dtpObjectListDBUpdateModel::getNumChildren({g}); ++i) {
            out += "  " + narrow(dtpObjectListDBUpdateModel::getRowText(dtpObjectListDBUpdateModel::getNode({g, i}))) +
                   "\n";
            for (int32_t c = 0; c < dtpObjectListDBUpdateModel::getNumChildren({g, i}); ++c)
                out += "    " +
                       narrow(dtpObjectListDBUpdateModel::getRowText(dtpObjectListDBUpdateModel::getNode({g, i, c}))) +
                       "\n";
        }
    }
    // Groups have a fixed order, additions come before deletions, and items follow their frames.
    // The section has no source reference here and is described as coming from the object.
    EXPECT_EQ(out,
              "Sections\n"
              "  Section C=CTX-ENW=WS-MAINO=P-1T=Product from object\n"
              "    + P-4\n"
              "    - P-2\n"
              "RepeatAreas\n"
              "  RepeatArea C=CTX-ENW=WS-MAINO=P-2T=Product\n"
              "    - P-5\n"
              "  RepeatArea C=CTX-ENW=WS-MAINO=P-8T=Product\n"
              "AttrGroups\n"
              "  AttrGroup C=CTX-ENW=WS-MAINO=P-2T=Product\n"
              "    + P-9\n");
    // Counts items, not groups or object rows: one section, two repeat areas and one attribute
    // group. The item without differences counts too.
    EXPECT_EQ(dtpObjectListDBUpdateModel::countRows(), 4);

    // Group states follow their items.
    EXPECT_EQ(dtpObjectListDBUpdateModel::getCheckState({1}), 0);
    // Group 1 holds two repeat areas. Checking the group marks both, removing one leaves it at 2,
    // and removing the other brings it to 0.
    dtpObjectListDBUpdateModel::setChecked({1}, true);
    dtpObjectListDBUpdateModel::setChecked({1, 0}, false);
    EXPECT_EQ(dtpObjectListDBUpdateModel::getCheckState({1}), 2);
    dtpObjectListDBUpdateModel::setChecked({1, 1}, false);
    EXPECT_EQ(dtpObjectListDBUpdateModel::getCheckState({1}), 0);
    EXPECT_FALSE(dtpObjectListDBUpdateModel::isCheckable({0, 0, 0}));
    dtpObjectListDBUpdateModel::checkAll();
    EXPECT_EQ(dtpObjectListDBUpdateModel::countChecked(), 4);
    EXPECT_EQ(dtpDBUpdateModel::countChecked(), 0);  // counts stay apart

    // One empty build clears both models, rows as well as marks.
    dtpDBUpdateModel::build(dtpFrameUpdateDataMap());
    EXPECT_EQ(dtpObjectListDBUpdateModel::countRows(), 0);
    EXPECT_EQ(dtpObjectListDBUpdateModel::countChecked(), 0);
    EXPECT_EQ(dtpObjectListDBUpdateModel::getCheckState({}), 0);
}

TEST_F(DBUpdateRows, SectionSourceNamesChildrenAndReferences)
{
    dtpFrameUpdateDataMap frames;
    // Two keys for the same object that differ only in the source reference must stay two items,
    // since the reference is part of the key.
    dtpFrameUpdateKey children = key(L"P-1");
    children.sourceRef = dtpAttribID::pseudoChildrenAttribID(L"").fSourceRef;
    dtpFrameUpdateKey referenced = key(L"P-1");
    referenced.sourceRef = dtpAttribID::SourceRefID(L"RT-ACC", L"");
    add(frames, 10, children, objects(dtpAttributeUpdateData::kTemplateSection, {L"P-2"}, {L"P-2"}));
    add(frames, 10, referenced, objects(dtpAttributeUpdateData::kTemplateSection, {}, {}));
    dtpDBUpdateModel::build(frames);
    ASSERT_EQ(dtpObjectListDBUpdateModel::getNumChildren({0}), 2);
    EXPECT_EQ(dtpObjectListDBUpdateModel::getNumChildren({0, 1}), 0);  // equal sets: no additions, no deletions
    const std::string first = narrow(dtpObjectListDBUpdateModel::getRowText(dtpObjectListDBUpdateModel::getNode({0, 0})));
    const std::string second = narrow(dtpObjectListDBUpdateModel::getRowText(dtpObjectListDBUpdateModel::getNode({0, 1})));
    // Added second but listed first, as the map orders the keys. If the caption had no source,
    // find() would return npos and substr() would throw, which also fails the test.
    EXPECT_EQ(first.substr(first.find(" from ")), " from RT-ACC");  // the frame's keys in order
    EXPECT_EQ(second.substr(second.find(" from ")), " from children");
    // An item with no object rows below it can still be checked.
    dtpObjectListDBUpdateModel::setChecked({0, 0}, true);
    EXPECT_EQ(dtpObjectListDBUpdateModel::getCheckState({0, 0}), 1);
}

// Needs no fixture: splitValue() depends only on its two arguments.
TEST(DBUpdateSplit, SeparatorCutsThePlacedValue)
{
    struct Case {
        const wchar_t* value;
        const wchar_t* separator;
        std::vector<std::wstring> values;
    };
    // A separator ends a value, so a trailing one adds nothing: "a;b;" gives a and b, and a lone
    // ";" gives one empty value. Empty values at the start or in the middle are kept. Without a
    // separator the whole text is one value, and an empty text gives no values at all.
    const Case cases[] = {
        {L"", L";", {}},
        {L"a;b;", L";", {L"a", L"b"}},
        {L";a", L";", {L"", L"a"}},
        {L"a;;b", L";", {L"a", L"", L"b"}},
        {L"a;b", L"", {L"a;b"}},
        {L"x||y||", L"||", {L"x", L"y"}},
        {L";", L";", {L""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dtpDBUpdateModel::splitValue(c.value, c.separator), c.values) << std::wstring(c.value).size();
}

class DBWriteBack : public UpdateModelTest {
protected:
    // Converts the result texts to narrow strings so that they can be compared with plain
    // literals. Code 0 means written; the other codes below are failures.
    std::vector<std::pair<int32_t, std::string>> results() const
    {
        std::vector<std::pair<int32_t, std::string>> out;
        for (const auto& [code, text] : dtpDBUpdateModel::getWriteResults())
            out.emplace_back(code, narrow(text));
        return out;
    }
    using Results = std::vector<std::pair<int32_t, std::string>>;
};

TEST_F(DBWriteBack, OneWritePerObjectContextAndWorkspace)
{
    // One object under three keys: two workspaces, one source reference and a second context. The
    // tests below show which of these differences separate writes and which don't.
    dtpFrameUpdateDataMap frames;
    add(frames, 10, key(L"P-1", L"WS-A"), text(L"A-NAME", L"Drill", L"old", L";"));
    dtpFrameUpdateKey withSource = key(L"P-1", L"WS-B");
    withSource.sourceRef = dtpAttribID::SourceRefID(L"RT-ACC", L"");
    add(frames, 20, withSource, text(L"A-DESC", L"a;b;", L"old", L";"));
    add(frames, 20, key(L"P-1", L"WS-B", L"CTX-DE"), text(L"A-DESC", L"x", L"old"));
    dtpDBUpdateModel::build(frames);
    dtpDBUpdateModel::checkAll();

    dtpDBUpdateModel::apply(dtpWorkspaceID(), false);
    ASSERT_EQ(logic().fWrites.size(), 3u);  // each value goes to the workspace it was placed from
    // Writes are ordered by context and then workspace, not by frame: CTX-DE goes first although
    // it was added last.
    EXPECT_EQ(logic().fWrites[0].fContextID.fID, L"CTX-DE");
    EXPECT_EQ(logic().fWrites[0].fWorkspaceID.fID, L"WS-B");
    EXPECT_EQ(logic().fWrites[1].fWorkspaceID.fID, L"WS-A");
    EXPECT_EQ(logic().fWrites[2].fWorkspaceID.fID, L"WS-B");
    ASSERT_EQ(logic().fWrites[2].fAttributes.size(), 1u);
    // The placed text "a;b;" is split at its own separator before it is written as a multi-value.
    EXPECT_EQ(logic().fWrites[2].fAttributes[0].fValues, (std::vector<std::wstring>{L"a", L"b"}));

    // The fake appends each write, so the list is emptied before the second run. The marks are
    // still set and need no renewal.
    logic().fWrites.clear();
    // A given workspace replaces the one in every key. WS-A and WS-B then fall together, the
    // source reference plays no part, and only the two contexts remain as separate writes. The
    // flag true is passed on as permission to write inherited attributes.
    dtpDBUpdateModel::apply(dtpWorkspaceID(L"WS-T"), true);
    ASSERT_EQ(logic().fWrites.size(), 2u);  // keys that differ in workspace and source merge
    const dtpObjectWriteDetail& merged = logic().fWrites[1];
    EXPECT_EQ(merged.fWorkspaceID.fID, L"WS-T");
    EXPECT_EQ(merged.fContextID.fID, L"CTX-EN");
    EXPECT_EQ(merged.fObject.fObjectID, L"P-1");
    EXPECT_TRUE(merged.fCanWriteInheritedAttribute);
    ASSERT_EQ(merged.fAttributes.size(), 2u);
    EXPECT_EQ(merged.fAttributes[0].fAttribID.fID, L"A-NAME");
    EXPECT_EQ(merged.fAttributes[1].fAttribID.fID, L"A-DESC");
    // One result per value, so two writes give three results. They name the target workspace WS-T
    // and show the value as placed, with separators, not split.
    EXPECT_EQ(results(), (Results{{0, "C=CTX-DEW=WS-TO=P-1T=Product: A-DESC = x"},
                                  {0, "C=CTX-ENW=WS-TO=P-1T=Product: A-NAME = Drill"},
                                  {0, "C=CTX-ENW=WS-TO=P-1T=Product: A-DESC = a;b;"}}));
}

TEST_F(DBWriteBack, OnlyTextValuesAreWrittenAndNamesAreReportedByTheReply)
{
    dtpFrameUpdateDataMap frames;
    add(frames, 10, key(L"P-1"), ofType(dtpAttributeUpdateData::kAsset, L"A-IMAGE"));
    add(frames, 10, key(L"P-1"), table(L"T-SPEC", false));
    // The name is entered twice with the same value and must lead to one write and one result.
    add(frames, 10, key(L"P-2"), text(L"orvik.pseudoObjectName", L"New name", L"Old"));
    add(frames, 10, key(L"P-2"), text(L"orvik.pseudoObjectName", L"New name", L"Old"));
    dtpDBUpdateModel::build(frames);
    dtpDBUpdateModel::checkAll();
    // The write itself succeeds, but the reply comes back without a name, so the rename can't be
    // confirmed.
    logic().fEditReply = [](dtpObjectWriteDetail& reply) { reply.fName.clear(); };

    dtpDBUpdateModel::apply(dtpWorkspaceID(), false);
    ASSERT_EQ(logic().fWrites.size(), 1u);  // P-1 holds nothing to write back
    // An object name is not sent as an attribute: it goes into fName together with the rename
    // flag, and the attribute list stays empty.
    EXPECT_TRUE(logic().fWrites[0].fRenameExisting);
    EXPECT_EQ(logic().fWrites[0].fName, L"New name");
    EXPECT_TRUE(logic().fWrites[0].fAttributes.empty());
    // Code 4 comes from comparing the reply with the requested name. With an unaltered reply the
    // same records give 0 below, so the outcome isn't taken from the mere success of the call.
    EXPECT_EQ(results(), (Results{{4, "C=CTX-ENW=WS-MAINO=P-2T=Product: orvik.pseudoObjectName = New name"}}));

    logic().fEditReply = nullptr;
    dtpDBUpdateModel::apply(dtpWorkspaceID(), false);
    EXPECT_EQ(results().at(0).first, 0);

    // With no rows nothing is sent, and the results of the previous run are cleared instead of
    // remaining visible.
    dtpDBUpdateModel::build(dtpFrameUpdateDataMap());
    logic().fWrites.clear();
    dtpDBUpdateModel::apply(dtpWorkspaceID(), false);
    EXPECT_TRUE(logic().fWrites.empty());
    EXPECT_TRUE(results().empty());
}

TEST_F(DBWriteBack, ARefusedWriteReportsEveryValueAndTheOthersStillGo)
{
    dtpFrameUpdateDataMap frames;
    add(frames, 10, key(L"P-1"), text(L"A-NAME", L"Drill", L"old"));
    // The name stands between two attributes to show that its result is listed after them,
    // whatever its place in the list.
    add(frames, 10, key(L"P-1"), text(L"orvik.pseudoObjectName", L"Drill X", L"old"));
    add(frames, 10, key(L"P-1"), text(L"A-DESC", L"Strong", L"old"));
    add(frames, 10, key(L"P-2"), text(L"A-NAME", L"Saw", L"old"));
    dtpDBUpdateModel::build(frames);
    dtpDBUpdateModel::checkAll();
    // The fake refuses every write but still records it, so the count of 2 proves that the second
    // object was tried after the first had failed.
    logic().fWriteRefusal = L"Write refused";

    dtpDBUpdateModel::apply(dtpWorkspaceID(), false);
    EXPECT_EQ(logic().fWrites.size(), 2u);
    // A refusal applies to the whole write, so each of its values gets code 99: three for P-1 and
    // one for P-2.
    EXPECT_EQ(results(), (Results{{99, "C=CTX-ENW=WS-MAINO=P-1T=Product: A-NAME = Drill"},
                                  {99, "C=CTX-ENW=WS-MAINO=P-1T=Product: A-DESC = Strong"},
                                  {99, "C=CTX-ENW=WS-MAINO=P-1T=Product: orvik.pseudoObjectName = Drill X"},
                                  {99, "C=CTX-ENW=WS-MAINO=P-2T=Product: A-NAME = Saw"}}));
    // One alert per refused write, not per value: two alerts for four failed values.
    ASSERT_EQ(fPlatform.fAlerts.size(), 2u);
    EXPECT_NE(fPlatform.fAlerts[0].fText.find(L"Write refused"), std::wstring::npos);
}

// The same attribute placed twice for one object with different values:
// only the first is written, the second is listed as not written.
TEST_F(DBWriteBack, ASecondDifferentValueOrNameIsListedAsNotWritten)
{
    // Frame order decides which value wins. Drill from frame 10 is written and Driller from frame
    // 30 is not; of the names, One comes before Two.
    dtpFrameUpdateDataMap frames;
    add(frames, 10, key(L"P-1"), text(L"A-NAME", L"Drill", L"old"));
    add(frames, 20, key(L"P-1"), text(L"A-NAME", L"Drill", L"old"));  // same value: written once, silently
    add(frames, 30, key(L"P-1"), text(L"A-NAME", L"Driller", L"old"));
    add(frames, 30, key(L"P-1"), text(L"orvik.pseudoObjectName", L"One", L"old"));
    add(frames, 40, key(L"P-1"), text(L"orvik.pseudoObjectName", L"Two", L"old"));
    dtpDBUpdateModel::build(frames);
    dtpDBUpdateModel::checkAll();

    dtpDBUpdateModel::apply(dtpWorkspaceID(), false);
    ASSERT_EQ(logic().fWrites.size(), 1u);
    ASSERT_EQ(logic().fWrites[0].fAttributes.size(), 1u);
    EXPECT_EQ(logic().fWrites[0].fAttributes[0].fValues, std::vector<std::wstring>{L"Drill"});
    EXPECT_EQ(logic().fWrites[0].fName, L"One");
    // Five entries give four results, because the repeat in frame 20 adds none. Values left out
    // are listed after the written ones with code 99, the code a refused write also gets, although
    // the server accepted this write.
    EXPECT_EQ(results(), (Results{{0, "C=CTX-ENW=WS-MAINO=P-1T=Product: A-NAME = Drill"},
                                  {0, "C=CTX-ENW=WS-MAINO=P-1T=Product: orvik.pseudoObjectName = One"},
                                  {99, "C=CTX-ENW=WS-MAINO=P-1T=Product: A-NAME = Driller"},
                                  {99, "C=CTX-ENW=WS-MAINO=P-1T=Product: orvik.pseudoObjectName = Two"}}));
}

}  // namespace
