/*
 * Checks the conversion of object retrieval replies into the program's own records, without a
 * server or a connection. Each test builds a tree of reply structs whose pointers lead into a
 * Reply object, converts it and compares the result. Much of the checking concerns irregular
 * input: nil entries, which some lists drop and others keep as default records, U+0001, which is
 * removed from some texts and kept in others, numbers outside the known range, and nesting that is
 * too deep or circular.
 */
#include "logic/data/dtpTable.h"
#include "logic/data/dtpMountedItemRecord.h"
#include "logic/server/dtpObjectRetrievalConversion.h"
#include "logic/soap/ObjectRetrievalWSDetails.h"
#include "logic/soap/ObjectRetrievalWSPagePlans.h"
#include "logic/soap/ObjectRetrievalWSRefs.h"
#include "logic/soap/ObjectRetrievalWSTables.h"
#include "logic/soap/ObjectRetrievalWSValues.h"

#include <gtest/gtest.h>

#include <deque>

using namespace dtpObjectRetrievalConversion;

namespace {

// Keeps the reply's texts and objects alive while a test builds a reply.
class Reply {
public:
    // The returned pointer belongs to this Reply and is valid only as long as it lives, so a test
    // declares its Reply before the structs that point into it.
    std::string* text(const std::string& value) { return &fTexts.emplace_back(value); }
    int* number(int value) { return &fNumbers.emplace_back(value); }
    bool* flag(bool value) { return &fFlags.emplace_back(value); }
    template <class T>
    T* make()
    {
        // The deque is picked by element type at compile time, so a type that isn't listed in
        // fObjects doesn't compile.
        return &std::get<std::deque<T>>(fObjects).emplace_back();
    }

private:
    // Deques, because adding at the end never moves the elements already there and the pointers
    // handed out stay valid. A vector could reallocate, and a vector of bool has no bool to point
    // to.
    std::deque<std::string> fTexts;
    std::deque<int> fNumbers;
    std::deque<bool> fFlags;
    // Each type may stand here only once, or std::get by type is ambiguous. A new kind of reply
    // struct needs its own deque here before make can build it.
    std::tuple<std::deque<obj__ObjectDetail>, std::deque<obj__AttributeValue>, std::deque<obj__TermValue>,
               std::deque<obj__AssetDetail>, std::deque<obj__ComplexTable>, std::deque<obj__TableRow>,
               std::deque<obj__TableCell>, std::deque<obj__PagePlan>, std::deque<obj__PageCell>,
               std::deque<obj__PlanVariant>, std::deque<obj__AttributeGroupValues>>
        fObjects;
};

obj__ObjectDetail* object(Reply& reply, const std::string& id, const std::string& type = "Product")
{
    obj__ObjectDetail* detail = reply.make<obj__ObjectDetail>();
    detail->status = "OK";
    detail->objectID = reply.text(id);
    detail->objectType = reply.text(type);
    return detail;
}

obj__AttributeValue* attribute(Reply& reply, const std::string& id, std::vector<std::string> values)
{
    obj__AttributeValue* value = reply.make<obj__AttributeValue>();
    value->attribID = id;
    value->attribValue = std::move(values);
    return value;
}

} // namespace

TEST(ReplyConversion, AttributeValuesPlainAndByTerm)
{
    Reply reply;
    obj__ObjectDetail* detail = object(reply, "P1");
    // Plain: U+0001 removed from the ID and the texts, empty texts dropped.
    obj__AttributeValue* plain = attribute(reply, "a\x01" "b", {"x", "", "y\x01"});
    plain->refTypeID = reply.text("Accessory");
    plain->valueMode = reply.number(2);
    plain->referenceID = reply.text("Ref");
    plain->refTargetObjectID = reply.text("T1");
    plain->refTargetObjectTypeID = reply.text("Product");
    // One nil term value: still a plain value.
    obj__AttributeValue* oneNil = attribute(reply, "Weight", {"12"});
    oneNil->termValues = {nullptr};
    // Three terms: one record each, numbered as sent; the ID keeps U+0001.
    obj__AttributeValue* terms = attribute(reply, "Pri\x01" "ce", {"ignored"});
    terms->transformation = reply.text("EUR");
    terms->termItem = reply.number(3);
    for (int n = 1; n <= 3; ++n) {
        obj__TermValue* term = reply.make<obj__TermValue>();
        term->number = n;
        term->value = "v" + std::to_string(n);
        terms->termValues.push_back(term);
    }
    // The nil term after three real ones must not add a fourth record.
    terms->termValues.push_back(nullptr);
    detail->attributes = {plain, nullptr, oneNil, terms};

    const dtpObjectDetail record = convertObjectDetail(detail);
    // One record from plain, one from oneNil and three from terms; the nil attribute adds none.
    ASSERT_EQ(record.fAttributeValues.size(), 5u);
    const dtpAttributeValue& a = record.fAttributeValues[0];
    EXPECT_EQ(a.fAttribID.fID, L"ab");
    EXPECT_EQ(a.fValues, (std::vector<std::wstring>{L"x", L"y"}));
    EXPECT_EQ(a.fAttribID.fSourceRef.fID, L"Accessory");
    EXPECT_EQ(a.fAttribID.fValueMode, 2);
    EXPECT_EQ(a.fAttribID.fAttributeRef.fID, L"Ref");
    EXPECT_EQ(a.fAttribID.fAttributeRef.fTarget, dtpTOVAObjectRef(L"T1", L"Product"));
    EXPECT_EQ(record.fAttributeValues[1].fValues, std::vector<std::wstring>{L"12"});
    for (int n = 1; n <= 3; ++n) {
        // The term records start at index 2, after the two plain ones. Each takes its term's
        // number and text, so "v1" to "v3" appear and the attribute's own value "ignored" does
        // not, while the transformation and term item are repeated in all three.
        const dtpAttributeValue& term = record.fAttributeValues[1 + n];
        EXPECT_EQ(term.fAttribID.fID, L"Pri\x01" L"ce");
        EXPECT_EQ(term.fAttribID.fPriceNumber, n);
        EXPECT_EQ(term.fAttribID.fTransformationID.fID, L"EUR");
        EXPECT_EQ(term.fAttribID.fTermItem, 3);
        EXPECT_EQ(term.fValues, std::vector<std::wstring>{L"v" + std::to_wstring(n)});
    }
}

TEST(ReplyConversion, ReferencedObjectsAreKeyedBySource)
{
    Reply reply;
    obj__ObjectDetail* parent = object(reply, "P1");
    obj__ObjectDetail* child = object(reply, "C1");
    child->nodeFilter = reply.text("X");
    obj__ObjectDetail* ref1 = object(reply, "R1");
    ref1->refTypeID = reply.text("R");
    obj__ObjectDetail* ref2 = object(reply, "R2");
    ref2->refTypeID = reply.text("R");
    parent->objectDetail = {child, nullptr};
    parent->refObjects = {ref1, nullptr, ref2};

    const dtpObjectDetail record = convertObjectDetail(parent);
    ASSERT_EQ(record.fRefObjects.size(), 2u);
    // Child objects carry no reference type, so they are filed under a fixed pseudo ID, together
    // with the child's node filter "X" as the second half of the key.
    const auto& children = record.fRefObjects.at(dtpAttribID::SourceRefID(L"orvik.pseudoChildrenAttribID", L"X"));
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0].fObjectRef.fObjectID, L"C1");
    // R1 and R2 share the reference type "R" and have no filter, so they land under one key in the
    // order sent. The nil between them leaves no gap.
    const auto& referenced = record.fRefObjects.at(dtpAttribID::SourceRefID(L"R", L""));
    ASSERT_EQ(referenced.size(), 2u);
    EXPECT_EQ(referenced[0].fObjectRef.fObjectID, L"R1");
    EXPECT_EQ(referenced[1].fObjectRef.fObjectID, L"R2");
}

TEST(ReplyConversion, ListsKeepNilEntriesAndIdentity)
{
    Reply reply;
    obj__ObjectDetail* first = object(reply, "P1");
    first->name = reply.text("Drill");
    first->workspaceID = reply.text("Main");
    first->contextID = reply.text("EN");
    first->userTypeID = reply.text("Tools");
    first->versionObjectID = reply.text("V1");
    first->baseObjectID = reply.text("B1");
    first->baseObjectType = reply.text("Product");
    first->isMarketPublication = reply.flag(true);
    obj__ObjectDetail* last = object(reply, "P2");
    last->status = "no access";

    // A nil in the list becomes a default record, so that record i still answers entry i of the
    // request. It has status "OK" and an empty object ID, which means the status alone doesn't
    // show that an object was returned.
    const std::vector<dtpObjectDetail> records = convertObjectDetailList({first, nullptr, last});
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].fName, L"Drill");
    EXPECT_EQ(records[0].fWorkspaceID.fID, L"Main");
    EXPECT_EQ(records[0].fContextID.fID, L"EN");
    EXPECT_EQ(records[0].fUserTypeID, L"Tools");
    EXPECT_EQ(records[0].fVersionObjectID, L"V1");
    EXPECT_EQ(records[0].fBaseObjectRef, dtpTOVAObjectRef(L"B1", L"Product"));
    EXPECT_TRUE(records[0].fIsMarketPublication);
    EXPECT_FALSE(records[0].fIsModule);
    EXPECT_EQ(records[1].fStatus, L"OK");
    EXPECT_TRUE(records[1].fObjectRef.fObjectID.empty());
    // The status is copied, not judged.
    EXPECT_EQ(records[2].fStatus, L"no access");
}

TEST(ReplyConversion, DeeplyNestedRepliesAreCut)
{
    Reply reply;
    obj__ObjectDetail* top = object(reply, "L0");
    obj__ObjectDetail* current = top;
    // Builds a chain of 200 objects, L0 to L199, each the only child of the one before.
    for (int level = 1; level < 200; ++level) {
        // 'L', not "L": GCC 12 gives "literal" + a temporary string a false -Wrestrict.
        obj__ObjectDetail* next = object(reply, 'L' + std::to_string(level));
        current->objectDetail = {next};
        current = next;
    }
    // A reply that refers back to itself ends too.
    obj__ObjectDetail* loop = object(reply, "Loop");
    // The object lists itself as its reference, so the conversion ends only if it limits its own
    // depth.
    loop->refObjects = {loop};
    loop->refTypeID = reply.text("Self");

    int depth = 0;
    const dtpObjectDetail* record = nullptr;
    const dtpObjectDetail converted = convertObjectDetail(top);
    // Follows the first referenced object downwards until a record has none. The pointer leads
    // into converted, which therefore has to outlive the loop.
    for (record = &converted; !record->fRefObjects.empty(); record = &record->fRefObjects.begin()->second.front())
        ++depth;
    // A full conversion would give a depth of 199. Anything from 11 to 198 shows that the chain
    // was cut, but not so early that ordinary replies would suffer; the exact limit is left open.
    EXPECT_GT(depth, 10);
    EXPECT_LT(depth, 199);
    EXPECT_FALSE(convertObjectDetail(loop).fRefObjects.empty());
}

TEST(ReplyConversion, TablesCells)
{
    Reply reply;
    obj__ComplexTable* table = reply.make<obj__ComplexTable>();
    table->tableType = "Specs";
    table->strokeDrawingOrder = 2;
    obj__TableRow* header = reply.make<obj__TableRow>();
    header->type = reply.number(1);
    obj__TableRow* odd = reply.make<obj__TableRow>();
    // Row type 2 isn't accepted and comes out as 0, while type 1 on the header row is kept.
    odd->type = reply.number(2);
    obj__TableCell* cell = reply.make<obj__TableCell>();
    // A row span of 0 is raised to 1; the column span of 3 passes unchanged.
    cell->rowSpan = 0;
    cell->colSpan = 3;
    // The literal is split because a hex escape takes in as many hex digits as follow, so the 2
    // would become part of it.
    cell->content = "4\x01" "2";
    cell->textStyle = reply.text("bo\x01" "ld");
    header->cells = {cell, nullptr};
    table->rows = {header, nullptr, odd};
    // Nil columns are kept, unlike nil rows and cells: three row entries give two rows, two cell
    // entries give one cell, but this single nil still gives one column.
    table->columns = {nullptr};

    dtpTable converted = convertComplexTable(table, dtpContextID(L"EN"), dtpWorkspaceID(L"Main"));
    EXPECT_EQ(converted.fTableType.fID, L"Specs");
    EXPECT_EQ(converted.fStrokeDrawingOrder, 2);
    ASSERT_EQ(converted.fRows.size(), 2u);
    ASSERT_EQ(converted.fColumns.size(), 1u);
    EXPECT_EQ(converted.fRows[0].fType, 1);
    EXPECT_EQ(converted.fRows[1].fType, 0);
    ASSERT_EQ(converted.fRows[0].fCells.size(), 1u);
    const dtpTable::Cell& c = converted.fRows[0].fCells[0];
    EXPECT_EQ(c.fRowSpan, 1);
    EXPECT_EQ(c.fColSpan, 3);
    EXPECT_EQ(c.fContent, L"42");
    // The style name keeps U+0001, unlike the content, so it has to be compared with the character
    // still in it.
    EXPECT_EQ(c.fTextStyle, L"bo\x01" L"ld");
    EXPECT_TRUE(c.fTyped);
    // The reply cell lists no entries, yet the converted cell holds one default entry.
    ASSERT_EQ(c.fEntries.size(), 1u);
    EXPECT_EQ(c.fEntries[0], dtpMountedItemRecord());

    // Drawn by a mount plug-in: no header or footer rows.
    table->mountPlugin = reply.text("paginator");
    converted = convertComplexTable(table, dtpContextID(L"EN"), dtpWorkspaceID(L"Main"));
    EXPECT_EQ(converted.fRows[0].fType, 0);
    EXPECT_EQ(converted.fMountPlugin, L"paginator");
    // A null table gives a default record, whose stroke drawing order is 1.
    EXPECT_EQ(convertComplexTable(nullptr, {}, {}).fStrokeDrawingOrder, 1);
}

TEST(ReplyConversion, PagePlanCellModesAndVariants)
{
    Reply reply;
    obj__PagePlan* plan = reply.make<obj__PagePlan>();
    plan->status = "O\x01K";
    plan->pubSectionObjectID = reply.text("S1");
    struct ModeCase {
        int mode;
        int kind;
        bool noteStatus;
    };
    // Modes 2 and 3 swap places as kinds 3 and 2, and the unknown mode 7 falls back to 0. The note
    // status is set on each of these cells but survives only for mode 3.
    const ModeCase modes[] = {{0, 0, false}, {1, 1, false}, {2, 3, false}, {3, 2, true}, {7, 0, false}};
    for (const ModeCase& m : modes) {
        obj__PageCell* cell = reply.make<obj__PageCell>();
        cell->mode = m.mode;
        cell->noteStatus = reply.flag(true);
        plan->cells.push_back(cell);
    }
    // A nil cell is kept as a record, which makes six cells out of five modes and keeps the
    // positions in the plan intact.
    plan->cells.push_back(nullptr);
    obj__PlanVariant* outer = reply.make<obj__PlanVariant>();
    outer->name = "Outer";
    obj__PlanVariant* middle = reply.make<obj__PlanVariant>();
    middle->name = "Middle";
    obj__PlanVariant* inner = reply.make<obj__PlanVariant>();
    inner->name = "Inn\x01" "er";
    inner->isDefault = reply.flag(true);
    middle->priceVariants = {inner};
    outer->priceVariants = {middle};
    plan->planVariants = {outer};
    // The empty ID is dropped and U+0001 removed from the last, leaving V1 and V2.
    plan->versionObjectIDList = {"V1", "", "V\x01" "2"};

    const dtpPagePlan converted = convertPagePlan(plan);
    EXPECT_EQ(converted.fPlanStatus, L"OK");
    // Without the attribute the count is 0; without a plan it stays 2.
    EXPECT_EQ(converted.fDocumentPageCount, 0);
    EXPECT_EQ(convertPagePlan(nullptr).fDocumentPageCount, 2);
    EXPECT_EQ(converted.fPubSection, dtpTOVAObjectRef(L"S1", L"PublicationSection"));
    // Without a section ID in the plan the reference stays without an object ID.
    EXPECT_TRUE(convertPagePlan(reply.make<obj__PagePlan>()).fPubSection.fObjectID.empty());
    // These object types are fixed by the conversion and are set even though the plan names
    // neither object.
    EXPECT_EQ(converted.fPublicationTemplate.fObjectType, L"DTPDocument");
    EXPECT_EQ(converted.fActualPage.fObjectType, L"Actual Page");
    ASSERT_EQ(converted.fCells.size(), 6u);
    for (size_t i = 0; i < std::size(modes); ++i) {
        SCOPED_TRACE(modes[i].mode);
        EXPECT_EQ(converted.fCells[i].fKind, modes[i].kind);
        EXPECT_EQ(converted.fCells[i].fNoteStatus, modes[i].noteStatus);
    }
    EXPECT_EQ(converted.fVersionObjectIDs, (std::vector<std::wstring>{L"V1", L"V2"}));
    ASSERT_EQ(converted.fPlanVariants.size(), 1u);
    // Variants nest to several levels; the name and the default flag have to arrive at the third
    // one, Outer, Middle, Inner.
    const dtpPlanVariant& deepest = converted.fPlanVariants[0].fPriceVariants.at(0).fPriceVariants.at(0);
    EXPECT_EQ(deepest.fName, L"Inner");
    EXPECT_TRUE(deepest.fIsDefault);
}

TEST(ReplyConversion, AssetsWithoutDownload)
{
    Reply reply;
    obj__AssetDetail* asset = reply.make<obj__AssetDetail>();
    asset->name = "dri\x01" "ll.png";
    asset->referenceType = "Image";
    asset->refObjectID = "AS\x01-1";
    asset->refObjectTypeID = "Asset";
    asset->editDate = "24.12.16 13:45:10";
    static unsigned char first[] = {'a', 'b'};
    static unsigned char second[] = {'c'};
    // The content comes in pieces that are joined in order: two bytes and one byte give "abc".
    asset->content.resize(2);
    asset->content[0].__ptr = first;
    asset->content[0].__size = 2;
    asset->content[1].__ptr = second;
    asset->content[1].__size = 1;
    // Marked for download, but downloads are skipped: the inline content stays.
    asset->needsDownload = reply.flag(true);
    const dtpAssetDetail converted = convertAssetDetail(asset, {}, {}, true);
    EXPECT_EQ(converted.fName, L"drill.png");
    EXPECT_EQ(converted.fRefObject, dtpTOVAObjectRef(L"AS-1", L"Asset"));
    EXPECT_EQ(converted.fContent, (std::vector<uint8_t>{'a', 'b', 'c'}));
    // The date is read as day, month and two-digit year. The fields hold the full year and a month
    // counted from 1, not the offsets from 1900 and from January that the C library uses, so the
    // value can't go straight to functions such as mktime.
    EXPECT_EQ(converted.fEditDate.tm_year, 2016);
    EXPECT_EQ(converted.fEditDate.tm_mon, 12);
    EXPECT_EQ(converted.fEditDate.tm_mday, 24);
}
