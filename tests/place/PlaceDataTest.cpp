/*
 * Checks placement instructions as a value and as XML text. The XML tests write an object, read
 * the text back and compare both the fields and the rewritten text, with xmllint as a second
 * opinion that does not depend on the program's own parser. Two rules run through them: zero
 * values are not written, and a missing key is read as zero. The remaining tests cover the state
 * used during placement: the current item index, version and context changes, the place point on
 * the page, and the walk through dropped objects.
 */
#include "logic/place/dtpPlaceData.h"

#include "logic/core/dtpXMLElement.h"
#include "tests/place/PlaceTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

namespace {

using Attributes = std::map<std::wstring, std::wstring>;

// Copies the attributes into a sorted map, so comparisons check the exact set of keys and values
// but not their order.
Attributes attributesOf(const dtpXMLElement& element) {
    return Attributes(element.fAttributes.begin(), element.fAttributes.end());
}

// Gives the text of the whole element tree, the form in which the round-trip tests compare two
// objects.
std::wstring written(const dtpPlaceData& data) {
    return data.toXML().toString(dtpXMLElement::kWholeTree);
}

const dtpTOVAObjectRef kProduct(L"P1", L"Product");
const dtpTOVAObjectRef kOther(L"P2", L"Product");

TEST(PlaceDataXML, DefaultsWriteOnlyTheirNonZeroKeys) {
    const dtpPlaceData data;
    const dtpXMLElement element = data.toXML();
    EXPECT_EQ(element.fName, L"placedata");
    // The comparison is exact, so a new field with a nonzero default that gets a key of its own
    // will fail here. fWholeObjectTagKind also starts nonzero, at 2, but has no key in this
    // output.
    EXPECT_EQ(attributesOf(element),
              (Attributes{{L"assetsizeoption", L"4"}, {L"continuationNotesSpreadNo", L"1"}}));
    EXPECT_TRUE(element.fChildren.empty());
}

TEST(PlaceDataXML, WritesTheDocumentedExample) {
    dtpPlaceData data;
    data.fSnapToColumn = true;
    data.setPlacePosition(36, 72);
    data.addVersionID(L"v1");
    data.addVersionID(L"v2");
    data.addObjectPlace(kProduct);

    const dtpXMLElement element = data.toXML();
    EXPECT_EQ(attributesOf(element), (Attributes{{L"assetsizeoption", L"4"},
                                                 {L"continuationNotesSpreadNo", L"1"},
                                                 {L"snaptocol", L"1"},
                                                 {L"versionid", L"v2"},
                                                 {L"x", L"36"},
                                                 {L"y", L"72"}}));
    // The earlier version travels as a child that older readers skip.
    EXPECT_EQ(element.toString(dtpXMLElement::kWholeTree),
              L"<placedata assetsizeoption=\"4\" continuationNotesSpreadNo=\"1\" snaptocol=\"1\" "
              L"versionid=\"v2\" x=\"36\" y=\"72\" ><versionid V=\"v1\" />"
              L"<objectplace ><objectref O=\"P1\" OT=\"Product\" /></objectplace></placedata>");
}

TEST(PlaceDataXML, EveryKeyRoundTrips) {
    dtpPlaceData data;
    // The fields get nonzero values because a zero would be left out of the text and come back as
    // zero, proving nothing about its key.
    data.setPlaceOptions(true, true, true, 4.5);
    data.fOverrideDefaultTemplate = true;
    data.fForceUpdate = true;
    data.fPreMountGapAdjust = -2.25;
    data.fAssetSizeOption = 5;
    data.fAssetSizeValue = 80;
    // 0.1 + 0.2 is stored as 0.30000000000000004. Writing it with fewer than 17 significant digits
    // would give 0.3, and the exact comparison below would fail.
    data.setPlacePosition(123456.789012345, 0.1 + 0.2);
    data.fDeleteBefore = 1;
    data.fDeleteAfter = 2;
    data.fMountType = 3;
    // The section ID holds the five characters that XML escapes. The index is 4294967301, just
    // above 32 bits; cut to 32 bits it would come back as 5.
    data.setSection(L"S<&>\"'", 0x1'0000'0005ull);
    data.fContinuationNotesSpreadNo = 3;
    data.fContinuationNotesPosition = 1;
    // The last character lies above U+FFFF, so it takes two units where wchar_t has 16 bits and
    // one where it has 32. Both it and the accented letter must survive.
    data.fDefaultText = L"n/a \u00e9\U0001F600";
    data.fRepeatSeparator = L", ";
    data.fMountSource = L"plan-7";
    data.fLayer = L"Text";
    data.addVersionID(L"a");
    data.addVersionID(L"b");
    data.addVersionID(L"c");

    // Fills the nested parts of the attribute ID as well, since they travel with the place item
    // and are compared as one value after reading.
    dtpAttribID attribute(L"Name", 2, dtpDB_ID(L"T1"));
    attribute.setSourceRef(L"Accessories", L"child");
    attribute.setAttributeRef(L"REF");
    attribute.fAttributeRef.fTarget = dtpTOVAObjectRef(L"X", L"Article");
    attribute.fTermItem = 3;
    attribute.fValueMode = 1;
    attribute.fCompositeAttributeTypeID = L"CT";
    attribute.fCompositeAttributeObjectID = L"CO";
    data.addAttribPlace(kProduct, attribute, 3);
    data.addAttribPlace(kOther, dtpAttribID(L"Price"), 1);

    const std::wstring text = written(data);
    const dtpPlaceData back(text);
    // Equal text alone is not enough: a key missing from both writer and reader would go
    // unnoticed. The field checks that follow close that gap.
    EXPECT_EQ(written(back), text);
    EXPECT_TRUE(back.fSnapToColumn && back.fPlaceInGalley && back.fUseFreeSpace);
    EXPECT_TRUE(back.fOverrideDefaultTemplate && back.fForceUpdate);
    EXPECT_EQ(back.fMultiPlaceGap, 4.5);
    EXPECT_EQ(back.fPreMountGapAdjust, -2.25);
    EXPECT_EQ(back.fAssetSizeOption, 5);
    EXPECT_EQ(back.fAssetSizeValue, 80);
    EXPECT_EQ(back.fPlaceX, 123456.789012345);
    EXPECT_EQ(back.fPlaceY, 0.1 + 0.2);
    EXPECT_EQ(back.fDeleteBefore, 1);
    EXPECT_EQ(back.fDeleteAfter, 2);
    EXPECT_EQ(back.fMountType, 3);
    EXPECT_EQ(back.fSectionObjectID, L"S<&>\"'");
    EXPECT_EQ(back.fSectionIndex, 0x1'0000'0005ull);
    EXPECT_EQ(back.fContinuationNotesSpreadNo, 3);
    EXPECT_EQ(back.fContinuationNotesPosition, 1);
    EXPECT_EQ(back.fDefaultText, data.fDefaultText);
    EXPECT_EQ(back.fRepeatSeparator, L", ");
    EXPECT_EQ(back.fMountSource, L"plan-7");
    EXPECT_EQ(back.fLayer, L"Text");
    // The versions are split in the text, the last in the attribute and the earlier ones in
    // children, and reading must restore the order in which they were added.
    EXPECT_EQ(back.fVersionIDs, (std::vector<std::wstring>{L"a", L"b", L"c"}));
    ASSERT_EQ(back.fPlaceItems.size(), 2u);
    EXPECT_EQ(back.fPlaceItems[0].fObject, kProduct);
    EXPECT_EQ(back.fPlaceItems[0].fTextType, 3);
    EXPECT_EQ(back.fPlaceItems[0].fAttribID, attribute) << back.fPlaceItems[0].fAttribID.toDebugString();
    EXPECT_EQ(back.fPlaceItems[1].fAttribID, dtpAttribID(L"Price"));
    // Reading leaves the first place item as the current one, ready for placement to start.
    EXPECT_EQ(back.fCurrentItem, 0u);

    std::string complaint;
    EXPECT_TRUE(xmllintAccepts(text, complaint)) << complaint;
}

TEST(PlaceDataXML, ReadingMissingKeysGivesZero) {
    // A key the writer left out stood for zero, also where the default is not.
    const dtpPlaceData bare(L"<placedata />");
    // If the default were filled in here, an object holding 0 would be written without the key and
    // come back as 4.
    EXPECT_EQ(bare.fAssetSizeOption, 0);
    EXPECT_EQ(bare.fContinuationNotesSpreadNo, 0);
    EXPECT_TRUE(bare.fPlaceItems.empty());
    EXPECT_TRUE(bare.fVersionIDs.empty());

    // Not placement instructions at all: every default.
    for (const wchar_t* text : {L"<other assetsizeoption=\"9\" />", L"not xml", L""}) {
        const dtpPlaceData data(text);
        EXPECT_EQ(data.fAssetSizeOption, 4) << text;
        EXPECT_EQ(data.fContinuationNotesSpreadNo, 1) << text;
        EXPECT_EQ(data.fWholeObjectTagKind, 2) << text;
    }

    // The autopage mount object is read but never written.
    const dtpPlaceData autopage(
        L"<placedata autopageMountObject=\"S1\" autopageMountObjectType=\"Section\" />");
    EXPECT_EQ(autopage.fAutopageMountObject, dtpTOVAObjectRef(L"S1", L"Section"));
    // Reading this text and writing it again therefore loses the mount object, so the round-trip
    // test above cannot include it.
    EXPECT_FALSE(autopage.toXML().hasAttribute(L"autopageMountObject"));
}

TEST(PlaceDataXML, PlaceItemChildrenFollowTheFirstKind) {
    // The two snippets differ in text type, 0 for the object and 1 for the attribute, so the list
    // of types read shows which children were taken.
    const std::wstring object = L"<objectplace ><objectref O=\"P1\" OT=\"Product\" /></objectplace>";
    const std::wstring attrib =
        L"<attribplace A=\"Name\" texttype=\"1\" ><objectref O=\"P2\" OT=\"Product\" /></attribplace>";
    struct Case {
        const char* name;
        std::wstring children;
        std::vector<int> textTypes;  // of the items read, in order
    };
    // The first objectplace or attribplace fixes the kind, and children of the other kind are
    // skipped. An objectplace without a child yields no item but still fixes the kind, so the
    // attribute after it is not read either. With two children it is skipped as well, and reading
    // goes on with the next one. The last entry is used again below as index 7, so entries
    // inserted before it would shift that use.
    const Case cases[] = {
        {"object then attribute", object + attrib, {0}},
        {"attribute then object", attrib + object, {1}},
        {"two objects", object + object, {0, 0}},
        {"two attributes", attrib + attrib, {1, 1}},
        {"objectplace without child", L"<objectplace />" + attrib, {}},
        {"objectplace with two children",
         L"<objectplace ><objectref O=\"a\" OT=\"b\" /><objectref O=\"c\" OT=\"d\" /></objectplace>" + object,
         {0}},
        {"other children are skipped", L"<note />" + object + L"<note />" + object, {0, 0}},
        {"attribplace without texttype", L"<attribplace A=\"Name\" ><objectref O=\"P2\" OT=\"Product\" /></attribplace>",
         {0}},
    };
    for (const Case& c : cases) {
        const dtpPlaceData data(L"<placedata >" + c.children + L"</placedata>");
        std::vector<int> textTypes;
        for (const auto& item : data.fPlaceItems)
            textTypes.push_back(item.fTextType);
        EXPECT_EQ(textTypes, c.textTypes) << c.name;
    }

    const dtpPlaceData wrongChild(L"<placedata ><objectplace ><thing O=\"P1\" OT=\"Product\" /></objectplace></placedata>");
    // One child is enough for an item to be created. The child's name then decides whether the
    // object is filled in, and here it stays empty.
    ASSERT_EQ(wrongChild.fPlaceItems.size(), 1u);
    EXPECT_TRUE(wrongChild.fPlaceItems[0].fObject.isEmpty());

    // An attribute item without text type reads as a whole object and is
    // written as one.
    const dtpPlaceData untyped(L"<placedata >" + cases[7].children + L"</placedata>");
    ASSERT_EQ(untyped.toXML().fChildren.size(), 1u);
    // The writer goes by the text type and not by the attribute ID: type 0 makes it an
    // objectplace.
    EXPECT_EQ(untyped.toXML().fChildren[0].fName, L"objectplace");
}

TEST(PlaceDataXML, XmllintAcceptsEveryWrittenForm) {
    // The first form stays untouched, so the bare default output is checked too.
    std::vector<dtpPlaceData> forms(4);
    forms[1].addObjectPlace(kProduct);
    forms[1].addVersionID(L"1");
    forms[1].addVersionID(L"2");
    // Markup characters are put into the object reference, the attribute ID and the default text,
    // so each of these places needs escaping.
    forms[2].addAttribPlace(dtpTOVAObjectRef(L"<&>", L"\"'"), dtpAttribID(L"A&B"), 7);
    forms[2].fDefaultText = L"<tag> & \"quotes\"";
    // Very small and very large values may be printed with an exponent. Whatever form is used has
    // to read back to the same text.
    forms[3].setPlacePosition(-1e-7, 1e+300);
    // An item with an empty object must still produce well-formed XML and read back to the same
    // text.
    forms[3].addObjectPlace(dtpTOVAObjectRef());
    for (size_t i = 0; i < forms.size(); ++i) {
        std::string complaint;
        EXPECT_TRUE(xmllintAccepts(written(forms[i]), complaint)) << i << ": " << complaint;
        EXPECT_EQ(written(dtpPlaceData(written(forms[i]))), written(forms[i])) << i;
    }
}

TEST(PlaceData, CurrentItemAccessorsStayInRange) {
    dtpPlaceData data;
    // The list is empty, so the current index 0 already points past its end. The getters answer
    // with type 0 or empty values.
    EXPECT_EQ(data.getCurrentTextType(), 0);
    EXPECT_TRUE(data.getCurrentAttribID().isEmpty());
    EXPECT_TRUE(data.getCurrentPlaceItem().fObject.isEmpty());

    dtpAttribID second(L"Via");
    data.addAttribPlace(kProduct, dtpAttribID(L"Name"), 1);
    // The second attribute ID is held apart from the first in the same place item, and its getter
    // must not return the first one.
    data.fPlaceItems.back().fAttribRef = second;
    data.addObjectPlace(kOther);
    EXPECT_EQ(data.getCurrentTextType(), 1);
    EXPECT_EQ(data.getCurrentAttribID(), dtpAttribID(L"Name"));
    EXPECT_EQ(data.getCurrentAttribIDForTable(), dtpAttribID(L"Name"));
    EXPECT_EQ(data.getCurrentSecondAttribID(), second);
    // The conversion changes the stored item from type 1 to type 8, so later readers of the
    // current item see the new type.
    data.convertCurrentTextType();
    EXPECT_EQ(data.getCurrentTextType(), 8);
    data.convertCurrentTextType();
    EXPECT_EQ(data.getCurrentTextType(), 8) << "only type 1 converts";

    // An index equal to the number of items is the normal state after the last one is placed, so
    // the getters must accept it.
    data.fCurrentItem = 2;  // everything placed
    EXPECT_EQ(data.getCurrentTextType(), 0);
    EXPECT_TRUE(data.getCurrentAttribID().isEmpty());
    EXPECT_TRUE(data.getCurrentSecondAttribID().isEmpty());
    // With no current item the conversion has nothing to change. The call is here to show that it
    // copes with that state.
    data.convertCurrentTextType();

    // Emptying the list must also reset the index, which otherwise would remain at 2 and skip the
    // next items added.
    data.clearPlaceItems();
    EXPECT_EQ(data.fCurrentItem, 0u);
    EXPECT_TRUE(data.fPlaceItems.empty());
}

TEST(PlaceData, VersionAndContextResetTheItems) {
    dtpPlaceData data;
    data.addObjectPlace(kProduct);
    data.fCurrentItem = 1;
    data.fLayerVersionState = 2;
    // An empty version ID is not stored, but the call still resets the layer version state from 2
    // to 0.
    data.addVersionID(L"");
    EXPECT_EQ(data.fLayerVersionState, 0);
    EXPECT_TRUE(data.fVersionIDs.empty());

    dtpVersionDetail version;
    version.fVersionID = L"V9";
    version.fContextID = dtpContextID(L"C1");
    data.fLayerVersionState = 1;
    // Setting a version discards the place items, returns the index to 0 and replaces the version
    // list with the one ID given.
    data.setVersion(version);
    EXPECT_TRUE(data.fPlaceItems.empty());
    EXPECT_EQ(data.fCurrentItem, 0u);
    EXPECT_EQ(data.fLayerVersionState, 0);
    EXPECT_EQ(data.fVersionIDs, std::vector<std::wstring>{L"V9"});
    EXPECT_EQ(data.fVersion.fContextID.fID, L"C1");

    // A version without an ID leaves the list empty; it does not store an empty entry.
    data.setVersion(dtpVersionDetail());
    EXPECT_TRUE(data.fVersionIDs.empty());

    data.addObjectPlace(kProduct);
    data.addVersionID(L"V1");
    // Changing the context drops both the items and the versions and then records the new context.
    data.resetForContext(dtpContextID(L"C2"));
    EXPECT_TRUE(data.fPlaceItems.empty());
    EXPECT_TRUE(data.fVersionIDs.empty());
    EXPECT_EQ(data.fContextID.fID, L"C2");
}

TEST(PlaceData, PlacePointStaysOnThePage) {
    dtpPagePlaceData page;
    page.fPageTop = 80;
    page.fPageBottom = 120;
    dtpPlaceData data;
    data.setPlacePosition(10, 100);
    // 100 + 50 would be 150, past the page bottom of 120, so the point is held 0.001 above the
    // bottom. The position is set anew before each case because every move starts from the stored
    // Y.
    data.advancePlacePosition(page, 50);
    EXPECT_DOUBLE_EQ(data.fPlaceY, 119.999);
    data.setPlacePosition(10, 100);
    data.advancePlacePosition(page, 20);
    EXPECT_EQ(data.fPlaceY, 120) << "the page bottom itself is allowed";
    data.setPlacePosition(10, 100);
    // 100 - 50 would be 50, above the page top, so the point stops at 80. Unlike the limit at the
    // bottom, this one is the edge itself.
    data.retreatPlacePosition(page, 50);
    EXPECT_EQ(data.fPlaceY, 80);
    data.setPlacePosition(10, 100);
    data.retreatPlacePosition(page, 5);
    EXPECT_EQ(data.fPlaceY, 95);
    EXPECT_EQ(data.fPlaceX, 10);
}

TEST(PlaceData, DroppedObjectsAreReadInsideTheList) {
    dtpPlaceData data;
    // With nothing dropped, both getters return an empty record, so callers recognize the end by
    // an empty object ID.
    EXPECT_TRUE(data.getFirstDroppedObject().fObjectID.empty());
    EXPECT_TRUE(data.getNextDroppedObject().fObjectID.empty());

    data.fDroppedObjects = {{L"A", L"Product", dtpContextID(L"C")}, {L"B", L"Product", dtpContextID(L"C")}};
    EXPECT_EQ(data.getFirstDroppedObject().fObjectID, L"A");
    EXPECT_EQ(data.getNextDroppedObject().fObjectID, L"B");
    // One call too many answers the empty record instead of reading past the end.
    EXPECT_TRUE(data.getNextDroppedObject().fObjectID.empty());
    EXPECT_TRUE(data.getNextDroppedObject().fObjectID.empty());
    // The index stays on the last entry, 1, however often the end is passed, so repeated calls
    // cannot drive it further out.
    EXPECT_EQ(data.fDroppedObjectIndex, 1u);
    // Asking for the first object again restarts the walk, even after its end was reached.
    EXPECT_EQ(data.getFirstDroppedObject().fObjectID, L"A");
}

TEST(PlaceData, ColumnRectsCompareExactly) {
    dtpPlaceData::ColumnRect a{1, 2, 3, 4, L"c"};
    dtpPlaceData::ColumnRect b = a;
    EXPECT_EQ(a, b);
    // Column IDs are compared with case, so "c" and "C" are different columns.
    b.fColumnID = L"C";
    EXPECT_NE(a, b);
    b = a;
    // A difference of 0.0000001 already counts. There is no tolerance here, unlike the one point
    // allowed when column layouts are compared.
    b.fBottom = 4.0000001;
    EXPECT_NE(a, b);
    // NaN is not equal to itself, so two rectangles holding it differ. The bottom edge is set back
    // to 4 so that the left edges alone cause the result.
    a.fLeft = b.fLeft = std::numeric_limits<double>::quiet_NaN();
    b.fBottom = 4;
    EXPECT_NE(a, b);
}

}  // namespace
