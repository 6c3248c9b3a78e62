/*
 * Checks references to objects, which are pairs of an ID and a type: their order, when they count
 * as empty, the functions that make them for particular types, and their way into and out of XML
 * attributes. The order is driven by a table and tested in both directions and through the
 * operators. Alerts raised for an unknown asset kind are caught by a recording platform that a
 * scope object puts in place for one test. The XML tests reuse one element for several texts, so
 * values left over from an earlier parse or write would show up.
 */
#include "logic/core/dtpPlatformServices.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/core/dtpXMLElement.h"
#include "logic/data/dtpAttribID.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Maps a compare result of any size to -1, 0 or 1, because the table states only a direction; -5
// becomes 0 - 1 = -1.
int refSign(int value)
{
    return (value > 0) - (value < 0);
}

// expected is the sign of a compared with b. The pair is also compared the other way round, where
// the sign must flip.
struct RefOrder {
    dtpTOVAObjectRef a;
    dtpTOVAObjectRef b;
    int expected;
};

// Lets GoogleTest name a failing pair in readable form, such as "12, Product", instead of as raw
// bytes. It is found through the namespace of RefOrder.
void PrintTo(const RefOrder& c, std::ostream* out)
{
    *out << testing::PrintToString(c.a.toString()) << " vs " << testing::PrintToString(c.b.toString());
}

class ObjectRefOrder : public testing::TestWithParam<RefOrder> {};

TEST_P(ObjectRefOrder, IDsDecideBeforeTypes)
{
    const RefOrder& c = GetParam();
    EXPECT_EQ(refSign(c.a.compare(c.b)), c.expected);
    EXPECT_EQ(refSign(c.b.compare(c.a)), -c.expected);
    // The operators have to agree with compare: equal exactly where it gives 0, and less exactly
    // where it is negative. A std::set of references relies on that order.
    EXPECT_EQ(c.a == c.b, c.expected == 0);
    EXPECT_EQ(c.a != c.b, c.expected != 0);
    EXPECT_EQ(c.a < c.b, c.expected < 0);
}

// In the first row "12" is a prefix of "123" and decides, although the type Product would sort
// after Asset. In the last row the empty ID comes before "A", although its type Z would sort after
// the empty type.
INSTANTIATE_TEST_SUITE_P(
    Cases, ObjectRefOrder,
    testing::Values(RefOrder{{L"12", L"Product"}, {L"123", L"Asset"}, -1}, // ID prefix first, whatever the types
                    RefOrder{{L"9", L"A"}, {L"10", L"A"}, 1},               // text, not number
                    RefOrder{{L"1", L"Pro"}, {L"1", L"Product"}, -1},       // equal IDs: type prefix first
                    RefOrder{{L"1", L"Product"}, {L"1", L"product"}, -1},   // upper case has the smaller code
                    RefOrder{{L"1", L"Product"}, {L"1", L"Product"}, 0},
                    RefOrder{{L"", L""}, {L"", L""}, 0}, RefOrder{{L"", L"Z"}, {L"A", L""}, -1}));

// A reference needs both an ID and a type to count as set. With one of them missing it is empty,
// even though the other member keeps its text.
TEST(ObjectRef, EmptyWhenEitherMemberIsEmpty)
{
    EXPECT_TRUE(dtpTOVAObjectRef().isEmpty());
    EXPECT_TRUE(dtpTOVAObjectRef(L"", L"Product").isEmpty());
    EXPECT_TRUE(dtpTOVAObjectRef(L"42", L"").isEmpty());
    EXPECT_FALSE(dtpTOVAObjectRef(L"42", L"Product").isEmpty());
}

TEST(ObjectRef, SetKeepsSameIDWithDifferentTypesApart)
{
    // The repeated {7, Product} is dropped, which leaves three. IDs are ordered as text, so "10"
    // comes before "7", and under the same ID Asset comes before Product.
    std::set<dtpTOVAObjectRef> refs{{L"7", L"Product"}, {L"7", L"Asset"}, {L"7", L"Product"}, {L"10", L"Product"}};
    std::vector<dtpTOVAObjectRef> ordered(refs.begin(), refs.end());
    ASSERT_EQ(ordered.size(), 3u);
    EXPECT_EQ(ordered[0].toString(), L"10, Product");
    EXPECT_EQ(ordered[1].toString(), L"7, Asset");
    EXPECT_EQ(ordered[2].toString(), L"7, Product");
    EXPECT_EQ(dtpTOVAObjectRef().toString(), L", ");
}

TEST(ObjectRef, Factories)
{
    // Emptiness is stated apart from ID and type because a reference can carry a type and still
    // count as empty.
    struct Case {
        dtpTOVAObjectRef ref;
        const wchar_t* id;
        const wchar_t* type;
        bool empty;
    };
    // The first five functions set a type and no ID, so their references are empty, as is a
    // publication made from an empty ID in the last row. The number given to createAssetObjectRef
    // selects the type: 0 is Asset, 1 is DTPDocument and 2 is Planned Page. Of the attribute, just
    // its ID "Price" reaches the reference; the 2 and the transformation leave no trace there.
    const Case cases[] = {
        {createInDesignDocumentObjectRef(), L"", L"orvik.InDesignDocument", true},
        {createProductTemplateObjectRef(), L"", L"orvik.ProductTemplate.InDesign", true},
        {createPageTemplateObjectRef(), L"", L"orvik.PageTemplate.InDesign", true},
        {createPriceTemplateObjectRef(), L"", L"orvik.PriceTemplate.InDesign", true},
        {createMasterDocumentObjectRef(), L"", L"orvik.Master Document.InDesign", true},
        {createPublicationObjectRef(L"p 1"), L"p 1", L"Publication", false},
        {createPublicationGroupObjectRef(L"g"), L"g", L"PublicationGroup", false},
        {createPublicationSectionObjectRef(L"s"), L"s", L"PublicationSection", false},
        {createVersionObjectRef(L"v"), L"v", L"Version", false},
        {createCellTextObjectRef(L"c"), L"c", L"CellText", false},
        {createPlanNoteObjectRef(L"n"), L"n", L"PlanNote", false},
        {createCellOfferObjectRef(L"o"), L"o", L"CellOffer", false},
        {createPlannedPageObjectRef(L"pp"), L"pp", L"Planned Page", false},
        {createFurnitureObjectRef(), L"Furniture", L"Furniture", false},
        {createAttributeObjectRef(dtpAttribID(L"Price", 2, dtpTransformation::ID(L"T"))), L"Price", L"Attribute", false},
        {createAssetObjectRef(L"a", 0), L"a", L"Asset", false},
        {createAssetObjectRef(L"d", 1), L"d", L"DTPDocument", false},
        {createAssetObjectRef(L"p", 2), L"p", L"Planned Page", false},
        {createPublicationObjectRef(L""), L"", L"Publication", true},
    };
    for (const Case& c : cases) {
        // Names the reference in the failure message, since the checks in the loop share the same
        // source lines.
        SCOPED_TRACE(c.ref.toString());
        EXPECT_EQ(c.ref.fObjectID, c.id);
        EXPECT_EQ(c.ref.fObjectType, c.type);
        EXPECT_EQ(c.ref.isEmpty(), c.empty);
    }
}

// Collects alerts in call order instead of showing them, so a test can count them and read kind
// and text.
class RecordingPlatform : public dtpPlatformServices {
public:
    void showAlert(AlertKind kind, const std::wstring& text) override { fAlerts.push_back({kind, text}); }
    std::vector<std::pair<AlertKind, std::wstring>> fAlerts;
};

TEST(ObjectRef, UnknownAssetKindIsReportedOncePerCallAndGivesAnEmptyReference)
{
    // Declared before the scope object and therefore destroyed after it, so the platform is still
    // alive for as long as the scope has it in place.
    RecordingPlatform platform;
    dtpScopedPlatformServices scope(platform);
    // The values just outside the known kinds 0 to 2, one above and one below. Both must give a
    // reference with neither ID nor type.
    for (int kind : {3, -1}) {
        const dtpTOVAObjectRef ref = createAssetObjectRef(L"a1", kind);
        EXPECT_TRUE(ref.fObjectID.empty());
        EXPECT_TRUE(ref.fObjectType.empty());
    }
    ASSERT_EQ(platform.fAlerts.size(), 2u);
    for (const auto& [kind, text] : platform.fAlerts) {
        EXPECT_EQ(kind, dtpPlatformServices::kErrorAlert);
        // Only this phrase has to occur; the rest of the message is free to change. On failure the
        // whole text is printed.
        EXPECT_NE(text.find(L"Un-handled asset reference type"), std::wstring::npos) << text;
    }
    // A known kind adds no alert, so the count stays at the two from the loop.
    createAssetObjectRef(L"a1", 1);
    EXPECT_EQ(platform.fAlerts.size(), 2u);
}

TEST(ObjectRef, ReadsTheObjectrefElement)
{
    dtpXMLElement element;
    element.parse(L"<objectref O=\"4711\" OT=\"Planned Page\" />");
    EXPECT_EQ(dtpTOVAObjectRef(element), dtpTOVAObjectRef(L"4711", L"Planned Page"));

    // The same element is parsed again, and the ID 4711 from the previous text must not survive
    // when O is missing.
    element.parse(L"<objectref OT=\"Product\" />");
    const dtpTOVAObjectRef typeOnly(element);
    EXPECT_TRUE(typeOnly.fObjectID.empty());
    EXPECT_EQ(typeOnly.fObjectType, L"Product");
    EXPECT_TRUE(typeOnly.isEmpty());

    // The name must match exactly, case included; nothing is reported.
    for (const wchar_t* text : {L"<ObjectRef O=\"1\" OT=\"P\" />", L"<ref O=\"1\" OT=\"P\" />"}) {
        // The attributes are well formed in both texts, so it is the element name alone that
        // leaves the reference without ID and type.
        element.parse(text);
        const dtpTOVAObjectRef other(element);
        EXPECT_TRUE(other.fObjectID.empty()) << text;
        EXPECT_TRUE(other.fObjectType.empty()) << text;
    }
}

TEST(ObjectRef, WritesOBeforeOTAndLeavesEmptyMembersOut)
{
    dtpXMLElement element(L"objectref");
    // The ampersand is escaped on writing, so a&b appears in the output as a&amp;b.
    element.setObjectRefAttributes(L"O", L"OT", {L"a&b", L"Product"});
    EXPECT_EQ(element.toString(dtpXMLElement::kEmptyElement), L"<objectref O=\"a&amp;b\" OT=\"Product\" />");

    // The element still has OT from the call above. An empty type has to remove that attribute;
    // otherwise the old Product would be written beside the new ID 17.
    element.setObjectRefAttributes(L"O", L"OT", {L"17", L""});
    EXPECT_EQ(element.toString(dtpXMLElement::kEmptyElement), L"<objectref O=\"17\" />");

    dtpXMLElement read;
    // A member left out on writing reads back as empty, so the round trip keeps a reference that
    // has an ID and no type.
    read.parse(element.toString(dtpXMLElement::kEmptyElement));
    const dtpTOVAObjectRef back(read);
    EXPECT_EQ(back.fObjectID, L"17");
    EXPECT_TRUE(back.fObjectType.empty());

    // Starts with old values in both members to show that the missing OT clears the type instead
    // of leaving "old" in it.
    dtpTOVAObjectRef out(L"old", L"old");
    read.getObjectRefAttributes(L"O", L"OT", out);
    EXPECT_EQ(out, dtpTOVAObjectRef(L"17", L""));
    // The element does have O, but not the names asked for, so the result equals a default
    // reference.
    EXPECT_EQ(read.objectRefFromAttributes(L"X", L"Y"), dtpTOVAObjectRef());
}

} // namespace
