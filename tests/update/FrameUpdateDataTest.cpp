/*
 * Checks how tags found in a frame become update records, first in the collector that gathers them
 * and then in the record type itself. An adder receives the context, workspace and object of a
 * tag, the collector builds a key from them with its version and a source reference, and the
 * record joins the list stored under that key. Inputs that cannot settle a key leave the collector
 * as it was. Later tests cover the order of the keys, the dropping of repeated text records, the
 * merging of collectors, and the comparison of records that decides what counts as a repeat. Every
 * test builds its own collectors, so no state passes from one to the next.
 */
#include "logic/data/dtpFrameUpdateData.h"

#include "logic/data/dtpAssetDetail.h"
#include "logic/data/dtpTOVAPageItemDataHolder.h"

#include <gtest/gtest.h>

namespace {

// The two contexts differ on purpose: the ID found in a key then tells whether the tag's own
// context or the frame's was used.
const dtpContextID kDataCtx(L"ctx");
const dtpContextID kFrameCtx(L"frameCtx");
const dtpWorkspaceID kDataWs(L"ws");
const dtpTOVAObjectRef kObj(L"P1", L"Product");

// Fills just the reference and the version, the pair that an entry of assetRefs is compared by
// further down.
dtpAssetDetail asset(const std::wstring& id, const std::wstring& version) {
    dtpAssetDetail detail;
    detail.fRefObject = dtpTOVAObjectRef(id, L"Asset");
    detail.fRefObjectVersion = version;
    return detail;
}

// Sums the lengths of the lists instead of counting keys, so two records under one key count as 2
// and an untouched collector gives 0.
std::size_t recordCount(const dtpFrameUpdateDataManipulator& collector) {
    std::size_t count = 0;
    for (const auto& entry : collector.getData().updateLists) count += entry.second.size();
    return count;
}

}  // namespace

// Which inputs each adder records, and under which context.
TEST(FrameUpdateCollector, AddersQualifyTheirInputsAndFallBackToTheFrameContext) {
    enum Adder { kText, kTable, kSection, kCondRef, kGroup };
    struct Case {
        const char* name;
        Adder adder;
        dtpContextID context;
        dtpWorkspaceID workspace;
        dtpTOVAObjectRef object;
        dtpAttribID attribute;
        dtpContextID frameContext;
        bool recorded;
        // Expected context ID in the key. Cases with recorded set to false leave it empty, because
        // the loop moves on before comparing it.
        std::wstring keyContext;
    };
    const dtpAttribID attr(L"Name");
    // Rows mostly start from a complete call and take one input away, which ties the outcome to
    // that input. An object with a type but no ID counts as missing. Text and tables need an
    // attribute, while sections and groups do without one. The conditional reference is the
    // exception to all of this: it is recorded even when neither the tag nor the frame offers a
    // context, and its key context is then empty.
    const Case cases[] = {
        {"text complete", kText, kDataCtx, kDataWs, kObj, attr, kFrameCtx, true, L"ctx"},
        {"text takes frame context", kText, dtpContextID(), kDataWs, kObj, attr, kFrameCtx, true, L"frameCtx"},
        {"text without any context", kText, dtpContextID(), kDataWs, kObj, attr, dtpContextID(), false, L""},
        {"text without workspace", kText, kDataCtx, dtpWorkspaceID(), kObj, attr, kFrameCtx, false, L""},
        {"text with type-only object", kText, kDataCtx, kDataWs, dtpTOVAObjectRef(L"", L"Product"), attr, kFrameCtx, false,
         L""},
        {"text without attribute", kText, kDataCtx, kDataWs, kObj, dtpAttribID(), kFrameCtx, false, L""},
        {"table complete", kTable, kDataCtx, kDataWs, kObj, attr, kFrameCtx, true, L"ctx"},
        {"table without table ID", kTable, kDataCtx, kDataWs, kObj, dtpAttribID(), kFrameCtx, false, L""},
        {"table without workspace", kTable, kDataCtx, dtpWorkspaceID(), kObj, attr, kFrameCtx, false, L""},
        {"section without attribute", kSection, kDataCtx, kDataWs, kObj, dtpAttribID(), kFrameCtx, true, L"ctx"},
        {"section without object", kSection, kDataCtx, kDataWs, dtpTOVAObjectRef(), dtpAttribID(), kFrameCtx, false, L""},
        {"group without attribute", kGroup, dtpContextID(), kDataWs, kObj, dtpAttribID(), kFrameCtx, true, L"frameCtx"},
        {"group without workspace", kGroup, kDataCtx, dtpWorkspaceID(), kObj, attr, kFrameCtx, false, L""},
        {"cond ref with nothing", kCondRef, dtpContextID(), dtpWorkspaceID(), dtpTOVAObjectRef(), dtpAttribID(),
         kFrameCtx, true, L"frameCtx"},
        {"cond ref without frame context", kCondRef, dtpContextID(), dtpWorkspaceID(), dtpTOVAObjectRef(),
         dtpAttribID(), dtpContextID(), true, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh collector per case keeps the count below at 0 or 1. Its context is the fallback
        // under test, and its version L"v1" must turn up in the key.
        dtpFrameUpdateDataManipulator collector(c.frameContext, L"v1");
        switch (c.adder) {
        case kText:
            collector.addTextAttributeUpdate(c.context, c.workspace, c.object, c.attribute, 3, 7, L"val", L", ",
                                             L"fail", L"");
            break;
        case kTable:
            collector.addTableUpdate(c.context, c.workspace, c.object, c.attribute, 3, 7, L"<table/>");
            break;
        case kSection:
            // Neither placed objects nor a source reference are passed, so the section's key is
            // built from the same parts as that of a text.
            collector.addSectionUpdate(c.context, c.workspace, c.object, {}, dtpAttribID::SourceRefID(), false, 3,
                                       7);
            break;
        case kCondRef:
            collector.addCondRefUpdate(c.context, c.workspace, c.object, 3, 7);
            break;
        case kGroup:
            collector.addAttributeGroupUpdate(c.context, c.workspace, c.object, {}, c.attribute, 3, 7);
            break;
        }
        // Has to be an ASSERT: begin() is dereferenced below, which is undefined on an empty map.
        // A failure here ends the whole test, so the cases after it do not run.
        ASSERT_EQ(recordCount(collector), c.recorded ? 1u : 0u);
        if (!c.recorded) continue;
        const auto& [key, list] = *collector.getData().updateLists.begin();
        EXPECT_EQ(key.context.fID, c.keyContext);
        EXPECT_EQ(key.version, L"v1");
        EXPECT_EQ(list.front().start, 3);
        EXPECT_EQ(list.front().end, 7);
    }
}

// Feeds five records of four adders into one collector, then reads them back by key. Within a list
// the records keep the order in which they were added, which is why the checks can use fixed
// indices.
TEST(FrameUpdateCollector, RecordsCarryTheMembersOfTheirType) {
    dtpFrameUpdateDataManipulator collector(kDataCtx, L"");
    const dtpAttribID source(L"Accessories");
    collector.addTextAttributeUpdate(kDataCtx, kDataWs, kObj, dtpAttribID(L"Name"), 1, 2, L"Bolt", L";", L"n/a", L"Nut");
    collector.addTableUpdate(kDataCtx, kDataWs, kObj, dtpAttribID(L"Tab"), 3, 4, L"<t/>");
    // The flag before the range picks the record type: true yields kTemplateSection, false in the
    // next call yields kRepeatArea. A range of -1 to -1 is stored as given and does not cause the
    // record to be rejected.
    collector.addSectionUpdate(kDataCtx, kDataWs, kObj, {dtpTOVAObjectRef(L"A", L"Product")},
                               dtpAttribID::SourceRefID(L"Accessories", L""), true, -1, -1);
    collector.addSectionUpdate(kDataCtx, kDataWs, kObj, {}, dtpAttribID::SourceRefID(L"Accessories", L""), false, 5, 6);
    collector.addAttributeGroupUpdate(kDataCtx, kDataWs, kObj, {dtpAttribID(L"A1"), dtpAttribID(L"A2")}, dtpAttribID(L"G"),
                                      7, 8);

    const auto& lists = collector.getData().updateLists;
    ASSERT_EQ(lists.size(), 2u);  // the sections sit under their source reference
    // Without a fifth argument the key has an empty source reference, so this list holds the text,
    // the table and the group but no sections. A missing key makes at() throw, which fails the
    // test.
    const auto& plain = lists.at(dtpFrameUpdateKey(kDataCtx, kDataWs, kObj, L""));
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(plain[0].updateType, dtpAttributeUpdateData::kAttr);
    EXPECT_EQ(plain[0].dataValue, L"Bolt");
    EXPECT_EQ(plain[0].textSep, L";");
    EXPECT_EQ(plain[0].failText, L"n/a");
    EXPECT_EQ(plain[0].dbValue, L"Nut");
    EXPECT_EQ(plain[1].updateType, dtpAttributeUpdateData::kTable);
    EXPECT_EQ(plain[1].dataValue, L"<t/>");
    // A table call has no parameter for a database value, so the member stays empty.
    EXPECT_EQ(plain[1].dbValue, L"");
    EXPECT_EQ(plain[2].updateType, dtpAttributeUpdateData::kAttrGroup);
    EXPECT_EQ(plain[2].attribID, dtpAttribID(L"G"));
    EXPECT_EQ(plain[2].placedAttribs.size(), 2u);

    const auto& sections =
        lists.at(dtpFrameUpdateKey(kDataCtx, kDataWs, kObj, L"", dtpAttribID::SourceRefID(L"Accessories", L"")));
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].updateType, dtpAttributeUpdateData::kTemplateSection);
    EXPECT_EQ(sections[0].start, -1);
    EXPECT_EQ(sections[0].placedObjects.size(), 1u);
    EXPECT_EQ(sections[1].updateType, dtpAttributeUpdateData::kRepeatArea);
    // The source reference lives in the key alone; the record's own attribute stays empty.
    EXPECT_TRUE(sections[1].attribID.isEmpty());
}

// Six calls leave five records. The second text differs from the first in its fail text only and
// is dropped, whereas another database value or another range makes a new record. The two
// identical tables both stay, giving 3 texts + 2 tables = 5.
TEST(FrameUpdateCollector, OnlyTextRecordsAreKeptUnique) {
    dtpFrameUpdateDataManipulator collector(kDataCtx, L"");
    const dtpAttribID name(L"Name");
    collector.addTextAttributeUpdate(kDataCtx, kDataWs, kObj, name, 1, 2, L"Bolt", L"", L"fail A", L"");
    collector.addTextAttributeUpdate(kDataCtx, kDataWs, kObj, name, 1, 2, L"Bolt", L"", L"fail B", L"");  // fail text only
    collector.addTextAttributeUpdate(kDataCtx, kDataWs, kObj, name, 1, 2, L"Bolt", L"", L"fail A", L"Nut");  // db value
    collector.addTextAttributeUpdate(kDataCtx, kDataWs, kObj, name, 3, 4, L"Bolt", L"", L"fail A", L"");     // range
    collector.addTableUpdate(kDataCtx, kDataWs, kObj, name, 1, 2, L"<t/>");
    collector.addTableUpdate(kDataCtx, kDataWs, kObj, name, 1, 2, L"<t/>");
    const auto& list = collector.getData().updateLists.begin()->second;
    ASSERT_EQ(list.size(), 5u);
    // The earlier record wins over its repeat: the list keeps "fail A" and "fail B" is gone.
    EXPECT_EQ(list[0].failText, L"fail A");
    // Index 1 is already the third call, since the dropped repeat left no gap.
    EXPECT_EQ(list[1].dbValue, L"Nut");
    EXPECT_EQ(list[2].start, 3);
}

// A change of the collector's version affects later records only. The text added before
// noteVersion stays under the empty version, so the same text added afterwards is no repeat: it
// lands in another list.
TEST(FrameUpdateCollector, KeysSeparateVersionsAndSourceReferences) {
    dtpFrameUpdateDataManipulator collector(kDataCtx, L"");
    const dtpAttribID name(L"Name");
    collector.addTextAttributeUpdate(kDataCtx, kDataWs, kObj, name, 1, 2, L"a", L"", L"", L"");
    collector.noteVersion(L"v2");  // the first tag with a version sets the frame's
    collector.noteVersion(L"v3");  // a second one is only logged
    collector.addTextAttributeUpdate(kDataCtx, kDataWs, kObj, name, 1, 2, L"a", L"", L"", L"");
    collector.addSectionUpdate(kDataCtx, kDataWs, kObj, {}, dtpAttribID::SourceRefID(L"R1", L""), true, -1, -1);
    // The same reference as above with a node filter added. The filter is part of the key, so this
    // section does not join the previous one.
    collector.addSectionUpdate(kDataCtx, kDataWs, kObj, {}, dtpAttribID::SourceRefID(L"R1", L"F"), true, -1, -1);
    EXPECT_EQ(collector.getData().version, L"v2");

    std::vector<dtpFrameUpdateKey> keys;
    // The map is walked in key order, so the indices below also check the sorting: empty version
    // before L"v2", no source reference before one, empty filter before L"F".
    for (const auto& entry : collector.getData().updateLists) keys.push_back(entry.first);
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].version, L"");
    EXPECT_EQ(keys[1].version, L"v2");
    EXPECT_TRUE(keys[1].sourceRef.isEmpty());
    EXPECT_EQ(keys[2].sourceRef.fNodeFilter, L"");
    EXPECT_EQ(keys[3].sourceRef.fNodeFilter, L"F");
}

// Wherever possible the later parts of the other key point the opposite way, so the sign of the
// result proves which part decided.
TEST(FrameUpdateCollector, KeyOrderIsContextWorkspaceObjectVersionSource) {
    const dtpFrameUpdateKey base(dtpContextID(L"c"), dtpWorkspaceID(L"w"), dtpTOVAObjectRef(L"o", L"t"), L"v");
    EXPECT_EQ(base.compare(base), 0);
    // "c" before "d" decides, although the workspace "a" and the version "a" would both sort the
    // other key first.
    EXPECT_LT(base.compare(dtpFrameUpdateKey(dtpContextID(L"d"), dtpWorkspaceID(L"a"), base.object, L"a")), 0);
    EXPECT_LT(base.compare(dtpFrameUpdateKey(base.context, dtpWorkspaceID(L"x"), dtpTOVAObjectRef(L"a", L"a"), L"")),
              0);
    // With equal object IDs the type decides: "t" comes after "s", although the version "v" comes
    // before "z".
    EXPECT_GT(base.compare(dtpFrameUpdateKey(base.context, base.workspace, dtpTOVAObjectRef(L"o", L"s"), L"z")), 0);
    // A string that is the beginning of another sorts before it, here "v" before "vv".
    EXPECT_LT(base.compare(dtpFrameUpdateKey(base.context, base.workspace, base.object, L"vv")), 0);
    // Everything up to the version is equal, so the empty source reference decides by sorting
    // before a filled one.
    EXPECT_LT(base.compare(dtpFrameUpdateKey(base.context, base.workspace, base.object, L"v",
                                             dtpAttribID::SourceRefID(L"r", L""))),
              0);
}

// The blocks start from one complete holder and copy it before taking parts away, so a change in
// one block cannot reach another.
TEST(FrameUpdateCollector, AssetFramesKeyOnTheirObjectOrTheFirstAsset) {
    dtpTOVAPageItemDataHolder data;
    data.setContextID(kDataCtx);
    data.setWorkspaceID(kDataWs);
    data.fObject = kObj;
    data.fMountVersion = L"v7";
    data.fAttribID = dtpAttribID(L"Images");

    {  // no assets placed, but a reference type: an empty record
        dtpFrameUpdateDataManipulator collector(kDataCtx, L"");
        collector.addAssetUpdate(data, {});
        ASSERT_EQ(recordCount(collector), 1u);
        const auto& [key, list] = *collector.getData().updateLists.begin();
        EXPECT_EQ(key.object, kObj);
        EXPECT_EQ(key.version, L"v7");  // the frame's own version, not the collector's
        EXPECT_EQ(list[0].updateType, dtpAttributeUpdateData::kAsset);
        EXPECT_TRUE(list[0].assetRefs.empty());
    }
    {  // no object: the first asset names it
        dtpTOVAPageItemDataHolder noObject = data;
        noObject.fObject = dtpTOVAObjectRef();
        noObject.fRefObject = dtpTOVAObjectRef(L"A0", L"Asset");
        dtpFrameUpdateDataManipulator collector(kDataCtx, L"");
        // A2 is passed first although A1 sorts lower. The key must follow the order of the call,
        // while assetRefs is a set and comes out sorted. The reference object A0 must not end up
        // in the key.
        collector.addAssetUpdate(noObject, {asset(L"A2", L"3"), asset(L"A1", L"1")});
        ASSERT_EQ(recordCount(collector), 1u);
        const auto& [key, list] = *collector.getData().updateLists.begin();
        EXPECT_EQ(key.object, dtpTOVAObjectRef(L"A2", L"Asset"));
        const std::set<dtpAttributeUpdateData::AssetRef> expected{{dtpTOVAObjectRef(L"A1", L"Asset"), L"1"},
                                                                  {dtpTOVAObjectRef(L"A2", L"Asset"), L"3"}};
        EXPECT_EQ(list[0].assetRefs, expected);

        // Neither object nor assets: no key can be settled, so nothing is recorded.
        dtpFrameUpdateDataManipulator unsettled(kDataCtx, L"");
        unsettled.addAssetUpdate(noObject, {});
        EXPECT_EQ(recordCount(unsettled), 0u);
    }
    {  // nothing to compare at all
        // Differs from the first block only in the cleared attribute. With no assets either, the
        // object alone is not enough for a record.
        dtpTOVAPageItemDataHolder bare = data;
        bare.fAttribID = dtpAttribID();
        dtpFrameUpdateDataManipulator collector(kDataCtx, L"");
        collector.addAssetUpdate(bare, {});
        EXPECT_EQ(recordCount(collector), 0u);
        dtpTOVAPageItemDataHolder noContext = data;
        noContext.setContextID(dtpContextID());
        // Object, attribute and asset are all present, yet the missing context prevents a record.
        // Unlike the text adder, this one does not fall back to the collector's context, which is
        // set here.
        collector.addAssetUpdate(noContext, {asset(L"A1", L"1")});
        EXPECT_EQ(recordCount(collector), 0u);
    }
}

// Both cells write to the same key, and cellB adds a second one, so the three records must end up
// in two lists. The target keeps its own context and version.
TEST(FrameUpdateCollector, MergeAppendsPerKeyAndIgnoresItselfAndEmptyCollectors) {
    dtpFrameUpdateDataManipulator table(kDataCtx, L"vt");
    dtpFrameUpdateDataManipulator cellA(kFrameCtx, L"va");
    dtpFrameUpdateDataManipulator cellB(kFrameCtx, L"va");
    cellA.addTextAttributeUpdate(kDataCtx, kDataWs, kObj, dtpAttribID(L"N"), 1, 2, L"a", L"", L"", L"");
    cellB.addTextAttributeUpdate(kDataCtx, kDataWs, kObj, dtpAttribID(L"N"), 1, 2, L"b", L"", L"", L"");
    cellB.addTableUpdate(kDataCtx, kDataWs, dtpTOVAObjectRef(L"P2", L"Product"), dtpAttribID(L"T"), 0, 1, L"");

    table.merge(cellA).merge(cellB).merge(dtpFrameUpdateDataManipulator());
    // Appending a list to itself would double it, giving 4 records where the check below expects
    // 2.
    table.merge(table);
    EXPECT_EQ(table.getData().context.fID, L"ctx");
    EXPECT_EQ(table.getData().version, L"vt");
    const auto& lists = table.getData().updateLists;
    ASSERT_EQ(lists.size(), 2u);
    // The key still carries the cells' version L"va"; merging does not rewrite it to the table's
    // L"vt". The order of the merge calls sets the order in the list, "a" before "b".
    const auto& merged = lists.at(dtpFrameUpdateKey(kDataCtx, kDataWs, kObj, L"va"));
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0].dataValue, L"a");
    EXPECT_EQ(merged[1].dataValue, L"b");
}

// Fills all the sets of one record, since a set left empty would look the same whether or not it
// was copied.
TEST(FrameUpdateRecord, CopiesCarryEverySetAndEqualityIgnoresTheFailText) {
    dtpAttributeUpdateData record;
    record.initAttrGroup(dtpAttribID(L"G"), 1, 2, {dtpAttribID(L"A")});
    record.dbAttribs = {dtpAttribID(L"B")};
    record.dbObjects = {kObj};
    record.placedObjects = {kObj};
    record.attribChanges = {dtpAttribID(L"C")};
    record.assetRefs = {{kObj, L"1"}};
    const dtpAttributeUpdateData copy = record;
    EXPECT_EQ(copy.placedAttribs, record.placedAttribs);
    EXPECT_EQ(copy.dbAttribs, record.dbAttribs);
    EXPECT_EQ(copy.dbObjects, record.dbObjects);
    EXPECT_EQ(copy.placedObjects, record.placedObjects);
    EXPECT_EQ(copy.attribChanges, record.attribChanges);
    EXPECT_EQ(copy.assetRefs, record.assetRefs);

    dtpAttributeUpdateData other = record;
    other.failText = L"x";
    // The database objects stay out of the comparison just like the fail text: both differ here
    // and the result is still 0.
    other.dbObjects.clear();
    EXPECT_EQ(record.compare(other), 0);
    // The two differences from above remain, so the flag alone turns the result, with false
    // sorting before true.
    other.tableStructureMatch = true;
    EXPECT_LT(record.compare(other), 0);
    other = record;
    other.attribChanges.insert(dtpAttribID(L"D"));
    EXPECT_LT(record.compare(other), 0);
    other = record;
    // Sets are compared element by element, not by size. The other set now begins with version "0"
    // and the record's with "1", so the record is greater although it has fewer entries.
    other.assetRefs.insert({kObj, L"0"});
    EXPECT_GT(record.compare(other), 0);
}
