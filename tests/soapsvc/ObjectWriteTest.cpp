// The object write classes: attributes on the start tag, nil members and the
// least count of further writes.
#include "logic/soap/ObjectWriteWS.h"
#include "tests/soapsvc/SvcTestSupport.h"

#include <cmath>

using namespace svctest;

// Checks the classes of the object write service by comparing written text and by reading
// hand-made elements in lenient and strict mode. Optional members are pointers, where null means
// not set, and they are left out unless nil output is asked for. Required members are written even
// when empty. Strict reading reports a missing element as SOAP_OCCURS and a missing attribute as
// SOAP_REQUIRED, while a malformed value is SOAP_TYPE even in lenient mode. Each read replaces
// error, so it is checked straight after the read.
class ObjectWrites : public Reader {};

TEST_F(ObjectWrites, WriteDetailsLeaveOutWhatIsNotSet) {
    objw__ObjectWriteDetail detail;
    // These six elements are the required ones, written from a fresh object with their defaults.
    // The optional pointers are null and leave no trace.
    EXPECT_EQ(written(detail), "<x><contextID></contextID><objectType></objectType><name></name><workspaceID></workspaceID>"
                               "<renameExisting>false</renameExisting><currentRevision></currentRevision></x>");
    std::string before;
    bool inherited = false;
    // An empty string and a false flag are set values once their pointers are not null, so both
    // have to appear as attributes.
    detail.beforePageInternalID = &before;
    detail.canWriteInheritedAttribute = &inherited;
    const std::string withAttributes = written(detail);
    // Cutting at the first closing bracket, which is included, leaves just the start tag to
    // compare.
    EXPECT_EQ(withAttributes.substr(0, withAttributes.find('>') + 1),
              "<x beforePageInternalID=\"\" canWriteInheritedAttribute=\"false\">");
    auto* back = read<objw__ObjectWriteDetail>(withAttributes, true);
    ASSERT_EQ(error, SOAP_OK);
    ASSERT_NE(back->beforePageInternalID, nullptr);
    EXPECT_EQ(*back->beforePageInternalID, "");
    ASSERT_NE(back->canWriteInheritedAttribute, nullptr);
    EXPECT_FALSE(*back->canWriteInheritedAttribute);
    // Members that were never written stay null after a strict read and do not count as missing.
    EXPECT_EQ(back->objectID, nullptr);
    EXPECT_EQ(back->status, nullptr);

    // In nil output mode the optional members appear as nil elements.
    const std::string nils = written(objw__ObjectWriteDetail(), true);
    EXPECT_NE(nils.find("<objectID xsi:nil=\"true\"/>"), std::string::npos) << nils;
    EXPECT_NE(nils.find("<filePath xsi:nil=\"true\"/>"), std::string::npos) << nils;

    struct Case {
        const char* element;
        bool strict;
        int error;
    };
    // A declared xsi:type has to fit the member: the text true is refused when labelled as a
    // string. The last two rows differ only in currentRevision, the sixth required element, whose
    // absence alone makes a strict read fail.
    const Case cases[] = {
        {"<x><renameExisting>1</renameExisting></x>", false, SOAP_OK},
        {"<x><renameExisting>yes</renameExisting></x>", false, SOAP_TYPE},
        {"<x><renameExisting xsi:type=\"xsd:string\">true</renameExisting></x>", false, SOAP_TYPE},
        {"<x><renameExisting xsi:type=\"xsd:boolean\">true</renameExisting></x>", false, SOAP_OK},
        {"<x canWriteInheritedAttribute=\"maybe\"/>", false, SOAP_TYPE},
        {"<x><contextID/><objectType/><name/><workspaceID/><renameExisting>false</renameExisting></x>", true,
         SOAP_OCCURS},
        {"<x><contextID/><objectType/><name/><workspaceID/><renameExisting>false</renameExisting>"
         "<currentRevision/></x>",
         true, SOAP_OK},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.element);
        read<objw__ObjectWriteDetail>(test.element, test.strict);
        EXPECT_EQ(error, test.error);
    }
}

TEST_F(ObjectWrites, ANullPlacedItemIsWrittenNilAndFailsOnlyInStrictMode) {
    objw__PlacedItem item;
    // The item is required, so a null pointer is written as a nil element instead of being left
    // out.
    EXPECT_EQ(written(item), "<x><item xsi:nil=\"true\"/></x>");
    auto* back = roundTrip(item);
    ASSERT_EQ(error, SOAP_OK);
    EXPECT_EQ(back->item, nullptr);
    // For a strict read, nil is as bad as absent: both this and the bare element below end in
    // SOAP_OCCURS. An object with a null item can therefore be written but not read back strictly.
    roundTrip(item, true);
    EXPECT_EQ(error, SOAP_OCCURS);
    read<objw__PlacedItem>("<x/>", true);
    EXPECT_EQ(error, SOAP_OCCURS);

    objw__ObjectRef ref;
    ref.objectID = "P1";
    objw__AutopageSection first, second;
    first.sectionID = "S1";
    first.nthInSection = -4;
    second.sectionID = "S2";
    item.item = &ref;
    item.autopageSections = {&first, &second};
    // The unset objectTypeID and the unset position of the second section are written too, as an
    // empty text and as 0, so a strict read finds every required attribute.
    EXPECT_EQ(written(item), "<x><item objectTypeID=\"\"><objectID>P1</objectID></item>"
                             "<autopageSections nthInSection=\"-4\"><sectionID>S1</sectionID></autopageSections>"
                             "<autopageSections nthInSection=\"0\"><sectionID>S2</sectionID></autopageSections></x>");
    back = roundTrip(item, true);
    ASSERT_EQ(error, SOAP_OK);
    ASSERT_NE(back->item, nullptr);
    EXPECT_EQ(back->item->objectID, "P1");
    ASSERT_EQ(back->autopageSections.size(), 2u);
    EXPECT_EQ(back->autopageSections[0]->nthInSection, -4);

    struct Case {
        const char* element;
        bool strict;
        int error;
    };
    // The position must be a whole number that fits its type. 4294967296 is 2 to the power of 32
    // and is refused rather than wrapped round to 0. A missing position fails only in strict mode.
    const Case cases[] = {
        {"<x nthInSection=\"3.5\"><sectionID>S</sectionID></x>", false, SOAP_TYPE},
        {"<x nthInSection=\"4294967296\"><sectionID>S</sectionID></x>", false, SOAP_TYPE},
        {"<x><sectionID>S</sectionID></x>", false, SOAP_OK},
        {"<x><sectionID>S</sectionID></x>", true, SOAP_REQUIRED},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.element);
        read<objw__AutopageSection>(test.element, test.strict);
        EXPECT_EQ(error, test.error);
    }
    // The objectID is there, so the error comes from the missing objectTypeID attribute.
    read<objw__ObjectRef>("<x><objectID>P</objectID></x>", true);
    EXPECT_EQ(error, SOAP_REQUIRED);
}

TEST_F(ObjectWrites, NotesCarryTheirRectangleStatusAndIdOnTheStartTag) {
    objw__NoteSetting note;
    bool status = false;
    note.l = 10.5;
    note.t = 20;
    note.r = 110.5;
    note.b = 220;
    note.status = &status;
    note.noteID = "x1";
    // Whole numbers are written without a decimal point, so 20 stays 20. The null newText leaves
    // the element without content.
    EXPECT_EQ(written(note), "<x l=\"10.5\" t=\"20\" r=\"110.5\" b=\"220\" status=\"false\" noteID=\"x1\"></x>");
    auto* back = roundTrip(note, true);
    ASSERT_EQ(error, SOAP_OK);
    // An exact comparison is fine here because 110.5 has an exact binary form.
    EXPECT_EQ(back->r, 110.5);
    ASSERT_NE(back->status, nullptr);
    EXPECT_FALSE(*back->status);
    EXPECT_EQ(back->newText, nullptr);

    // The infinities are accepted with either sign, and the missing r does not stop a lenient
    // read.
    back = read<objw__NoteSetting>("<x l=\"1\" t=\"-INF\" b=\"+INF\" noteID=\"n\"><newText>hi</newText></x>");
    ASSERT_EQ(error, SOAP_OK);
    EXPECT_EQ(back->r, 0.0);  // missing outside strict mode
    // isinf is true for both signs, so the sign needs its own comparison.
    EXPECT_TRUE(std::isinf(back->t) && back->t < 0);
    EXPECT_TRUE(std::isinf(back->b) && back->b > 0);
    ASSERT_NE(back->newText, nullptr);
    EXPECT_EQ(*back->newText, "hi");
    read<objw__NoteSetting>("<x l=\"1\" t=\"2\" b=\"4\" noteID=\"n\"/>", true);
    EXPECT_EQ(error, SOAP_REQUIRED);
    // Lenient mode forgives a missing number but not an unreadable one, so wide fails without
    // strict being set.
    read<objw__NoteSetting>("<x l=\"1\" t=\"2\" r=\"wide\" b=\"4\" noteID=\"n\"/>");
    EXPECT_EQ(error, SOAP_TYPE);
}

TEST_F(ObjectWrites, AttributeValuesAndFurtherWrites) {
    objw__AttributeWriteValue value;
    value.attribID = "A1";
    value.attribValue = {"x", "y"};
    EXPECT_EQ(written(value), "<x><attribID>A1</attribID><referenceID></referenceID>"
                              "<attribValue>x</attribValue><attribValue>y</attribValue></x>");
    // The two values are split by attribID, and the second is nil. It is kept as an empty string,
    // so the list still has two entries in document order, even in strict mode.
    auto* back = read<objw__AttributeWriteValue>(
        "<x result=\"-3\"><attribValue>1</attribValue><attribID>A1</attribID><attribValue xsi:nil=\"true\"/>"
        "<referenceID>R</referenceID></x>",
        true);
    ASSERT_EQ(error, SOAP_OK);
    ASSERT_NE(back->result, nullptr);
    EXPECT_EQ(*back->result, -3);
    EXPECT_EQ(back->attribValue, (std::vector<std::string>{"1", ""}));

    // There is a complete objectRef but no attributes element, so only the least count of one can
    // fail.
    const std::string noValues = "<x><objectRef objectTypeID=\"product\"><objectID>P</objectID></objectRef></x>";
    auto* further = read<objw__AdditionalWrites>(noValues);
    ASSERT_EQ(error, SOAP_OK);
    EXPECT_TRUE(further->attributes.empty());
    ASSERT_NE(further->objectRef, nullptr);
    EXPECT_EQ(further->objectRef->objectTypeID, "product");
    read<objw__AdditionalWrites>(noValues, true);
    EXPECT_EQ(error, SOAP_OCCURS);
    // Now the attribute is present and the nil objectRef causes the error.
    read<objw__AdditionalWrites>("<x><attributes><attribID>A</attribID><referenceID/></attributes>"
                                 "<objectRef xsi:nil=\"true\"/></x>",
                                 true);
    EXPECT_EQ(error, SOAP_OCCURS);
    // substr(3) drops the opening x tag of noValues, which this text already has, and keeps the
    // objectRef together with the closing tag.
    further = read<objw__AdditionalWrites>("<x><attributes><attribID>A</attribID><referenceID/></attributes>" +
                                               noValues.substr(3),
                                           true);
    ASSERT_EQ(error, SOAP_OK);
    ASSERT_EQ(further->attributes.size(), 1u);

    objw__AdditionalWrites empty;
    // Writing does not enforce the least count: no attributes appear, and the null reference is
    // written as nil.
    EXPECT_EQ(written(empty), "<x><objectRef xsi:nil=\"true\"/></x>");
}

TEST_F(ObjectWrites, PagesKeepTheirItemsAndNotesInOrder) {
    // Notes and placed items alternate in the text, so each list has to collect its own entries
    // across the others.
    auto* page = read<objw__PageDetail>(
        "<x><noteSettings l=\"0\" t=\"0\" r=\"1\" b=\"1\" noteID=\"n1\"/><content>c</content>"
        "<placedItems><item objectTypeID=\"t\"><objectID>P1</objectID></item></placedItems>"
        "<noteSettings l=\"0\" t=\"0\" r=\"2\" b=\"2\" noteID=\"n2\"/>"
        "<placedItems><item xsi:nil=\"true\"/></placedItems><versionObjectID>V</versionObjectID></x>",
        false);
    ASSERT_EQ(error, SOAP_OK);
    ASSERT_EQ(page->noteSettings.size(), 2u);
    EXPECT_EQ(page->noteSettings[1]->noteID, "n2");
    ASSERT_EQ(page->placedItems.size(), 2u);
    // A nil item does not remove its placed item from the list; the entry stays, with a null
    // pointer inside.
    EXPECT_EQ(page->placedItems[1]->item, nullptr);
    EXPECT_EQ(page->plannedPageObjectID, nullptr);
    ASSERT_NE(page->versionObjectID, nullptr);
    EXPECT_EQ(*page->versionObjectID, "V");
    // Nothing in a page is required, so an empty element passes in both modes.
    for (bool strict : {false, true}) {
        read<objw__PageDetail>("<x/>", strict);
        EXPECT_EQ(error, SOAP_OK);
    }
}
