/*
 * Pins down how an attribute ID is compared, cleared, reduced to partial copies, and written to
 * and read from XML. The order matters because these IDs serve as set and map keys: a member left
 * out of the comparison would merge entries that differ. The XML tests rely on that comparison
 * too, since the round trip checks equality of whole IDs. The oneMemberApart helper feeds the two
 * ordering tests, and the element helper parses the input for the XML tests.
 */
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpAttribID.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <vector>

namespace {

// Attribute IDs that differ from the plain "Price" in one member each, in
// ascending order of the member that decides.
std::vector<dtpAttribID> oneMemberApart()
{
    // Each ID starts again from a fresh Price, so the changes do not add up. A new member of the
    // ID needs an entry here to be covered, and the set size expected in SetAndMapKeys then grows
    // by one.
    std::vector<dtpAttribID> ids;
    auto add = [&](const std::function<void(dtpAttribID&)>& change) {
        dtpAttribID id(L"Price");
        change(id);
        ids.push_back(id);
    };
    add([](dtpAttribID& id) { id.fCompositeAttributeObjectID = L"cao"; });
    add([](dtpAttribID& id) { id.fCompositeAttributeTypeID = L"cat"; });
    add([](dtpAttribID& id) { id.fValueMode = 1; });
    add([](dtpAttribID& id) { id.fTermItem = 1; });
    add([](dtpAttribID& id) { id.fAttributeRef.fTarget = {L"T", L"Product"}; });
    add([](dtpAttribID& id) { id.setAttributeRef(L"R"); });
    add([](dtpAttribID& id) { id.fSourceRef.fNodeFilter = L"nf"; });
    add([](dtpAttribID& id) { id.fSourceRef.fID = L"src"; });
    add([](dtpAttribID& id) { id.fTransformationID.fID = L"upper"; });
    add([](dtpAttribID& id) { id.fPriceNumber = 1; });
    return ids;
}

TEST(AttribID, EveryMemberIsPartOfTheOrder)
{
    const dtpAttribID plain(L"Price");
    for (const dtpAttribID& id : oneMemberApart()) {
        SCOPED_TRACE(id.toDebugString());
        // Both directions are checked because a sorted container needs them to agree. The changed
        // member is larger than its empty or 0 default, so the plain ID is the smaller one each
        // time.
        EXPECT_GT(id.compareAttribID(plain), 0);
        EXPECT_LT(plain.compareAttribID(id), 0);
        EXPECT_FALSE(id.isPlainAttribute());
    }
    EXPECT_TRUE(plain.isPlainAttribute());

    // Each later member only counts when all earlier ones are equal: the
    // combination of a smaller early member and a larger late one sorts first.
    dtpAttribID early(L"Price");
    // The price number is compared before the term item: 0 against 1 decides, and the term item 9
    // against 0 is not reached.
    early.fTermItem = 9;
    dtpAttribID late(L"Price");
    late.fPriceNumber = 1;
    EXPECT_LT(early.compareAttribID(late), 0);

    dtpAttribID ab(L"AB");
    // The ID text comes before the price number: AB sorts below B although its price number is 99
    // against 0.
    ab.fPriceNumber = 99;
    EXPECT_GT(dtpAttribID(L"B").compareAttribID(ab), 0);
    dtpAttribID second(L"Price");
    second.fPriceNumber = 2;
    EXPECT_LT(dtpAttribID(L"Price", 1, dtpTransformation::ID()).compareAttribID(second), 0);
}

TEST(AttribID, SetAndMapKeys)
{
    std::vector<dtpAttribID> ids = oneMemberApart();
    ids.push_back(dtpAttribID(L"Price"));
    ids.push_back(ids.front()); // a duplicate
    std::set<dtpAttribID> set(ids.begin(), ids.end());
    // Twelve IDs go in: ten that differ in one member, the plain one and the duplicate. The
    // duplicate is dropped, which leaves 11, and the plain ID sorts first.
    EXPECT_EQ(set.size(), 11u);
    EXPECT_EQ(set.begin()->compareAttribID(dtpAttribID(L"Price")), 0);

    dtpAttribID first(L"Price");
    first.fPriceNumber = 1;
    dtpAttribID second(L"Price");
    second.fPriceNumber = 2;
    std::map<dtpAttribID, int> prices{{first, 1}, {second, 2}};
    EXPECT_EQ(prices.size(), 2u);
    EXPECT_EQ(first.withoutPriceNumber(), second.withoutPriceNumber());

    // The virtual comparison, as containers of base identifiers use it.
    const dtpDB_ID& base = first;
    // Both IDs have the text Price, so a comparison of the text alone would give 0 here; the call
    // has to reach the attribute ID's own comparison, where 1 is below 2.
    EXPECT_LT(base.compare(second), 0);
}

TEST(AttribID, NeverEqualToAnotherIdentifierClass)
{
    const dtpAttribID attribute(L"Master");
    const dtpContextID context(L"Master");
    // The text is the same on both sides, so only the class can tell them apart. Either sign is
    // accepted, as the order between classes is not fixed by this test; it must only be nonzero
    // and the same on each call.
    const int forward = attribute.compare(context);
    EXPECT_TRUE(forward == -1 || forward == 1);
    EXPECT_EQ(attribute.compare(context), forward); // a fixed order

    const dtpAttribID::SourceRefID source(L"Master", L"");
    const int sourceResult = source.compare(context);
    EXPECT_TRUE(sourceResult == -1 || sourceResult == 1);
    const dtpAttribID::AttributeRefID reference(L"Master");
    const int referenceResult = reference.compare(context);
    EXPECT_TRUE(referenceResult == -1 || referenceResult == 1);
    EXPECT_EQ(reference.compare(dtpAttribID::AttributeRefID(L"Master")), 0);
}

TEST(AttribID, SourceRefOrdersByIDThenNodeFilter)
{
    std::map<dtpAttribID::SourceRefID, int> sources;
    sources[{L"ref", L"b"}] = 1;
    sources[{L"ref", L"a"}] = 2;
    sources[{L"re", L"z"}] = 3;
    // Same key as the second entry, so this overwrites 2 with 4 and the map keeps three entries.
    // The ID decides before the filter: re sorts ahead of ref even though its filter z is the
    // largest.
    sources[{L"ref", L"a"}] = 4;
    std::wstring order;
    for (const auto& [key, value] : sources)
        order += key.fID + L"/" + key.fNodeFilter + L"=" + std::to_wstring(value) + L" ";
    EXPECT_EQ(order, L"re/z=3 ref/a=4 ref/b=1 ");
}

TEST(AttribID, ClearKeepsPriceNumberValueModeAndNodeFilter)
{
    dtpAttribID id(L"Price", 3, dtpTransformation::ID(L"T"));
    id.fValueMode = 1;
    id.setSourceRef(L"src", L"filter");
    id.fAttributeRef.fID = L"R";
    id.fAttributeRef.fTarget = {L"1", L"Product"};
    id.fTermItem = 2;
    id.fCompositeAttributeTypeID = L"cat";
    id.fCompositeAttributeObjectID = L"cao";

    dtpAttribID cleared = id;
    // Goes through the base class, as code that only knows dtpDB_ID would; the members that the
    // attribute ID adds must be reset on this path too.
    static_cast<dtpDB_ID&>(cleared).clear();
    // The ID counts as empty although price number, value mode and node filter survive, so isEmpty
    // does not mean equal to a default ID.
    EXPECT_TRUE(cleared.isEmpty());
    EXPECT_EQ(cleared.fPriceNumber, 3);
    EXPECT_EQ(cleared.fValueMode, 1);
    EXPECT_EQ(cleared.fSourceRef.fNodeFilter, L"filter");
    EXPECT_TRUE(cleared.fSourceRef.fID.empty());
    EXPECT_TRUE(cleared.fTransformationID.isEmpty());
    EXPECT_TRUE(cleared.fAttributeRef.fID.empty());
    EXPECT_TRUE(cleared.fAttributeRef.fTarget.fObjectID.empty());
    EXPECT_EQ(cleared.fTermItem, 0);
    EXPECT_TRUE(cleared.fCompositeAttributeTypeID.empty());
    EXPECT_TRUE(cleared.fCompositeAttributeObjectID.empty());

    dtpAttribID idOnly = id;
    // Unlike clear, this empties the ID text and leaves the term item alone.
    idOnly.clearIDString();
    EXPECT_TRUE(idOnly.fID.empty());
    EXPECT_EQ(idOnly.fTermItem, 2);
}

TEST(AttribID, DerivedCopies)
{
    dtpAttribID id(L"Price", 2, dtpTransformation::ID(L"T"));
    id.setSourceRef(L"src", L"nf");
    id.fAttributeRef.fID = L"R1";
    id.fAttributeRef.fTarget = {L"9", L"Product"};
    id.fTermItem = 1;

    EXPECT_EQ(id.withoutPriceNumber().fPriceNumber, 0);
    EXPECT_EQ(id.withoutPriceNumber().fTermItem, 1);

    const dtpAttribID noSource = id.withoutSourceRef();
    EXPECT_TRUE(noSource.fSourceRef.fID.empty());
    // Only the source ID is dropped; the node filter stays, just as it does after clear.
    EXPECT_EQ(noSource.fSourceRef.fNodeFilter, L"nf");

    const dtpAttribID noReference = id.withoutAttributeRef();
    EXPECT_TRUE(noReference.fAttributeRef.fID.empty());
    EXPECT_TRUE(noReference.fAttributeRef.fTarget.fObjectID.empty());
    EXPECT_EQ(id.fAttributeRef.fID, L"R1"); // the source is untouched

    // The key keeps the ID text, the term item and the attribute reference's ID, and drops the
    // reference's target, the price number, the source ID and the transformation. Price with price
    // number 1 and Price with 2 therefore share one key if the kept members agree.
    const dtpAttribID key = id.updateOptionsKey();
    EXPECT_EQ(key.fID, L"Price");
    EXPECT_EQ(key.fTermItem, 1);
    EXPECT_EQ(key.fAttributeRef.fID, L"R1");
    EXPECT_TRUE(key.fAttributeRef.fTarget.fObjectID.empty());
    EXPECT_EQ(key.fPriceNumber, 0);
    EXPECT_TRUE(key.fSourceRef.fID.empty());
    EXPECT_TRUE(key.fTransformationID.isEmpty());

    // This reserved reference is left out of the key, while an ordinary one such as R1 stays in
    // it.
    id.fAttributeRef.fID = dtpAttribID::kPseudoTemplateSectionReference;
    EXPECT_TRUE(id.updateOptionsKey().fAttributeRef.fID.empty());

    // The target was still 9 and Product here, because the calls above changed copies only.
    // Setting a new reference must reset it, or R2 would be paired with the target of R1.
    id.setAttributeRef(L"R2");
    EXPECT_EQ(id.fAttributeRef.fID, L"R2");
    EXPECT_TRUE(id.fAttributeRef.fTarget.fObjectType.empty());
}

TEST(AttribID, PseudoAttributes)
{
    const std::pair<dtpAttribID, const wchar_t*> plain[] = {
        {dtpAttribID::pageNumberPrefixAttribID(), L"orvik.page.pageNumberPrefix"},
        {dtpAttribID::pageNumberAttribID(), L"orvik.page.pageNumber"},
        {dtpAttribID::pageSpaceDataAttribID(), L"orvik.page.spacedata"},
        {dtpAttribID::pageTemplateDataAttribID(), L"orvik.pageTemplateData"},
        {dtpAttribID::documentSpreadCountAttribID(), L"orvik.documentSpreadCount"},
        {dtpAttribID::publicationPageHeightAttribID(), L"orvik.publication.pageHeight"},
        {dtpAttribID::publicationPageWidthAttribID(), L"orvik.publication.pageWidth"},
        {dtpAttribID::prodTemplateMinWidthAttribID(), L"orvik.publication.prodTemplate.minWidth"},
        {dtpAttribID::prodTemplateMaxWidthAttribID(), L"orvik.publication.prodTemplate.maxWidth"},
        {dtpAttribID::prodTemplateMinHeightAttribID(), L"orvik.publication.prodTemplate.minHeight"},
        {dtpAttribID::prodTemplateMaxHeightAttribID(), L"orvik.publication.prodTemplate.maxHeight"},
        {dtpAttribID::publicationMasterDocumentAttribID(), L"orvik.publicationMasterDocument"},
        {dtpAttribID::pseudoObjectIDAttribID(), L"orvik.pseudoObjectID"},
        {dtpAttribID::pseudoObjectNameAttribID(), L"orvik.pseudoObjectName"},
        {dtpAttribID::pseudoKeyletterAttribID(), L"orvik.pseudoKeyletter"},
        {dtpAttribID::pseudoAttrValueAttribID(), L"orvik.pseudoAttrValue"},
        {dtpAttribID::pseudoVariantInfoAttribID(), L"orvik.pseudoVariantInfo"},
        {dtpAttribID::pseudoExportDataAttribID(), L"orvik.pseudoExportData"},
        {dtpAttribID::pseudoTableTextAttribID(), L"orvik.pseudoTableText"},
        {dtpAttribID::assetContentAttribID(dtpAttribID::SourceRefID()), L"orvik.asset.content"},
    };
    for (const auto& [id, text] : plain) {
        EXPECT_EQ(id.fID, text);
        EXPECT_TRUE(id.isPlainAttribute()) << text;
    }

    const dtpAttribID content = dtpAttribID::assetContentAttribID({L"images", L"nf"});
    EXPECT_EQ(content.fSourceRef.fID, L"images");
    EXPECT_EQ(content.fSourceRef.fNodeFilter, L"nf");
    // An empty source is not copied, its node filter included.
    EXPECT_TRUE(dtpAttribID::assetContentAttribID({L"", L"nf"}).fSourceRef.fNodeFilter.empty());

    dtpAttribID children = dtpAttribID::pseudoChildrenAttribID(L"Sections");
    // A source reference alone does not make an ID non-empty, so isEmpty cannot tell a children ID
    // from a default one; the source ID can.
    EXPECT_TRUE(children.isEmpty());
    EXPECT_EQ(children.fSourceRef.fID, L"orvik.pseudoChildrenAttribID");
    EXPECT_EQ(children.fSourceRef.fNodeFilter, L"Sections");
    // Only the reserved source ID is removed. The filter, which carries the argument Sections,
    // stays.
    children.resetPseudoChildrenSourceRef();
    EXPECT_TRUE(children.fSourceRef.fID.empty());
    EXPECT_EQ(children.fSourceRef.fNodeFilter, L"Sections");

    dtpAttribID referenced(L"A");
    referenced.setSourceRef(L"ref", L"nf");
    // The source ID ref is not the reserved one, so the reset leaves it in place.
    referenced.resetPseudoChildrenSourceRef();
    EXPECT_EQ(referenced.fSourceRef.fID, L"ref");
}

TEST(AttribID, DebugText)
{
    dtpAttribID id(L"Price");
    id.fPriceNumber = 2;
    id.fTermItem = 1;
    // Each position keeps its number even when its member is empty, and a number is printed even
    // when it is 0, unlike in the XML form.
    EXPECT_EQ(id.toDebugString(), L"(1)Price, (2)2, (3), (4), (5), (6)1, (7)0, (8), (9)");
}

dtpXMLElement element(const std::wstring& text)
{
    dtpXMLElement e;
    e.parse(text);
    return e;
}

TEST(AttribIDXML, WritesOnlyTheMembersThatAreSet)
{
    dtpAttribID id(L"Price");
    id.fPriceNumber = 2;
    id.fTermItem = 1;
    dtpXMLElement e(L"t");
    id.toXML(e);
    // The value mode is 0 and the texts are empty, so none of them gets a key.
    EXPECT_EQ(e.toString(dtpXMLElement::kEmptyElement), L"<t A=\"Price\" PN=\"2\" TP=\"1\" />");

    // Members that are now empty remove what an earlier write left.
    dtpXMLElement full(L"t");
    full.setAttribute(L"other", L"kept");
    dtpAttribID all(L"A1", 3, dtpTransformation::ID(L"T"));
    all.setSourceRef(L"S", L"N");
    all.fAttributeRef.fID = L"R";
    all.fAttributeRef.fTarget = {L"O1", L"Product"};
    all.fTermItem = 4;
    all.fValueMode = 5;
    all.fCompositeAttributeTypeID = L"CT";
    all.fCompositeAttributeObjectID = L"CO";
    all.toXML(full);
    // The keys come out sorted by name, not in the order they were set: other was set first and
    // stands last, since capitals sort before small letters.
    EXPECT_EQ(full.toString(dtpXMLElement::kEmptyElement),
              L"<t A=\"A1\" AR=\"R\" CAO=\"CO\" CAT=\"CT\" NF=\"N\" PN=\"3\" SR=\"S\" TN=\"T\" TO=\"O1\" TOT=\"Product\" "
              L"TP=\"4\" VM=\"5\" other=\"kept\" />");
    EXPECT_EQ(dtpAttribID(full), all);

    // A default ID removes the twelve keys written above but not other, which does not belong to
    // the ID. This lets an element be written again without leftovers.
    dtpAttribID().toXML(full);
    EXPECT_EQ(full.toString(dtpXMLElement::kEmptyElement), L"<t other=\"kept\" />");
}

TEST(AttribIDXML, ReadsEveryKeyWhateverTheElementName)
{
    const dtpAttribID id(element(L"<anything A=\"a\" PN=\"-1\" TN=\"t\" SR=\"s\" NF=\"n\" AR=\"r\" TO=\"o\" "
                                 L"TOT=\"ot\" TP=\"2\" VM=\"3\" CAT=\"ct\" CAO=\"co\" X=\"ignored\" />"));
    EXPECT_EQ(id.fID, L"a");
    EXPECT_EQ(id.fPriceNumber, -1);
    EXPECT_EQ(id.fTransformationID.fID, L"t");
    EXPECT_EQ(id.fSourceRef, dtpAttribID::SourceRefID(L"s", L"n"));
    EXPECT_EQ(id.fAttributeRef.fID, L"r");
    EXPECT_EQ(id.fAttributeRef.fTarget, dtpTOVAObjectRef(L"o", L"ot"));
    EXPECT_EQ(id.fTermItem, 2);
    EXPECT_EQ(id.fValueMode, 3);
    EXPECT_EQ(id.fCompositeAttributeTypeID, L"ct");
    EXPECT_EQ(id.fCompositeAttributeObjectID, L"co");

    // B is not a key of the ID, so this element reads as a default ID.
    EXPECT_EQ(dtpAttribID(element(L"<t B=\"1\" />")).compareAttribID(dtpAttribID()), 0);
}

TEST(AttribIDXML, RetiredNodeFilterIsReadAsItsSuccessor)
{
    // The filter is replaced while reading, so the ID holds the new name from then on and writing
    // it back updates the element as well.
    const dtpAttribID id(element(L"<t A=\"x\" NF=\"Limit to Section Object Types\" />"));
    EXPECT_EQ(id.fSourceRef.fNodeFilter, L"Sections Only - Sort by Section Name");
    dtpXMLElement out(L"t");
    id.toXML(out);
    EXPECT_EQ(out.getAttributeRef(L"NF"), L"Sections Only - Sort by Section Name");
}

TEST(AttribIDXML, ElementHelpers)
{
    dtpXMLElement e = element(L"<t A=\"Price\" P=\"2\" T=\"up\" S=\"ref\" N=\"Limit to Section Object Types\" />");
    // Only the named key is read, and it becomes the ID text; P, T, S and N of the same element
    // are ignored, so the result is plain.
    const dtpAttribID single = dtpAttribID::fromAttribute(e, L"A");
    EXPECT_TRUE(single.isPlainAttribute());
    EXPECT_EQ(single.fID, L"Price");
    EXPECT_TRUE(dtpAttribID::fromAttribute(e, L"missing").isEmpty());

    // The caller names the keys here, and the filter still goes through the same replacement as in
    // the reading constructor.
    const dtpAttribID grouped = dtpAttribID::fromAttributes(e, L"A", L"P", L"T", L"S", L"N");
    EXPECT_EQ(grouped.fID, L"Price");
    EXPECT_EQ(grouped.fPriceNumber, 2);
    EXPECT_EQ(grouped.fTransformationID.fID, L"up");
    EXPECT_EQ(grouped.fSourceRef, dtpAttribID::SourceRefID(L"ref", L"Sections Only - Sort by Section Name"));

    // No node filter key: the filter stays empty; a missing source stays empty.
    const dtpAttribID noFilter = dtpAttribID::fromAttributes(e, L"A", L"P", L"T", L"Z", L"");
    EXPECT_TRUE(noFilter.fSourceRef.fID.empty());
    EXPECT_TRUE(noFilter.fSourceRef.fNodeFilter.empty());

    dtpAttribID(L"Name").toAttribute(e, L"B");
    EXPECT_EQ(e.getAttributeRef(L"B"), L"Name");
    // Writing an empty ID removes the key instead of storing an empty text. This has to come last,
    // as the reads above need A.
    dtpAttribID().toAttribute(e, L"A");
    EXPECT_FALSE(e.hasAttribute(L"A"));
}

} // namespace
