// Attribute values, terms, asset details, cell references and object references.
#include "logic/soap/ObjectRetrievalWSRefs.h"
#include "logic/soap/ObjectRetrievalWSValues.h"
#include "tests/soapobj/ObjTestSupport.h"

#include <cstring>

using soapobj::Reader;
using soapobj::written;

// Checks the XML form of the value classes: asset details, terms, attribute values, group values,
// cell references and object references. Objects built by hand are written to fix the order of
// attributes and elements, and XML is read to check defaults, lists and optional parts. Optional
// single values are pointers, so null means not sent, while a pointer to 0, false or an empty text
// is still written. Two of the classes write the same pair of composite elements in opposite
// order, and each order is fixed by its own test.
TEST(ObjValues, AnAssetDetailBuiltForARequestWritesItsAttributesInOrderAndOnlyTheSetOptionals) {
    obj__AssetDetail asset;
    asset.name = "Logo";
    asset.refObjectID = "a17";
    asset.refObjectTypeID = "Asset";
    asset.refObjectVersion = "3";
    asset.width = 0.5;
    asset.height = 2;
    // The edit date and the reference type were never set, but they are required texts and are
    // written empty, one as an attribute and the other as an element. The optional pointers are
    // still null and leave nothing behind.
    EXPECT_EQ(written(asset),
              "<x refObjectTypeID=\"Asset\" refObjectVersion=\"3\" editDate=\"\" width=\"0.5\" height=\"2\">"
              "<name>Logo</name><referenceType></referenceType><refObjectID>a17</refObjectID></x>");

    // These are false, 0 and an empty text, which a check of the value instead of the pointer
    // would take for unset. The asset points to these locals, so they must live until its last
    // use, the round trip included.
    bool download = false;
    int size = 0;
    std::string sizeText = "", transformation = "thumb";
    asset.needsDownload = &download;
    asset.size = &size;
    asset.sizeString = &sizeText;
    asset.transformation = &transformation;
    EXPECT_EQ(written(asset),
              "<x refObjectTypeID=\"Asset\" refObjectVersion=\"3\" editDate=\"\" width=\"0.5\" height=\"2\" "
              "needsDownload=\"false\" size=\"0\" sizeString=\"\" transformation=\"thumb\">"
              "<name>Logo</name><referenceType></referenceType><refObjectID>a17</refObjectID></x>");

    Reader r;
    const obj__AssetDetail* back = r.roundTrip(asset);
    ASSERT_NE(back, nullptr) << r.error;
    EXPECT_EQ(back->width, 0.5);
    EXPECT_EQ(back->height, 2.0);
    ASSERT_NE(back->needsDownload, nullptr);
    EXPECT_FALSE(*back->needsDownload);
    ASSERT_NE(back->sizeString, nullptr);
    // The text was sent empty and comes back as a pointer to an empty string, not as null.
    EXPECT_EQ(*back->sizeString, "");
    EXPECT_EQ(*back->transformation, "thumb");
    // This one was never set and must still be null after the round trip, so absent and empty stay
    // apart.
    EXPECT_EQ(back->relativePath, nullptr);
}

TEST(ObjValues, AssetContentIsAListOfBase64EntriesInDocumentOrder) {
    // "abc" and "defg": three and four bytes.
    Reader r;
    // The two content elements stand on either side of the name and still form one list. Base64
    // packs three bytes into four characters, so the four bytes of the second entry leave one over
    // and its text ends in two padding signs.
    const obj__AssetDetail* asset = r.read<obj__AssetDetail>(
        "<x refObjectTypeID=\"t\" refObjectVersion=\"1\" editDate=\"d\" width=\"1\" height=\"1\">"
        "<content>YWJj</content><name>n</name><content>ZGVmZw==</content></x>");
    ASSERT_NE(asset, nullptr) << r.error;
    ASSERT_EQ(asset->content.size(), 2u);
    // The entry is a byte pointer with a length, not a zero-terminated text, so the string is
    // built from both. The cast is needed because gSOAP keeps the bytes as unsigned char.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(asset->content[0].__ptr), asset->content[0].__size), "abc");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(asset->content[1].__ptr), asset->content[1].__size), "defg");
    EXPECT_EQ(asset->name, "n");

    // Written back one element per entry, after the texts and before nothing else.
    EXPECT_EQ(written(*asset),
              "<x refObjectTypeID=\"t\" refObjectVersion=\"1\" editDate=\"d\" width=\"1\" height=\"1\">"
              "<name>n</name><referenceType></referenceType><refObjectID></refObjectID>"
              "<content>YWJj</content><content>ZGVmZw==</content></x>");
}

TEST(ObjValues, TermsAttributeValuesAndGroupsReadTheirPartsInAnyOrder) {
    obj__TermValue term;
    // The number is written even when 0, and the empty value still gets its element, but the null
    // asset is left out.
    EXPECT_EQ(written(term), "<x number=\"0\"><value></value></x>");

    Reader r;
    // Without a number the term still reads here and gets 0. The same gap fails in strict mode, as
    // the last test shows.
    const obj__TermValue* noNumber = r.read<obj__TermValue>("<x><value>v</value></x>");
    ASSERT_NE(noNumber, nullptr);
    EXPECT_EQ(noNumber->number, 0);
    EXPECT_EQ(noNumber->asset, nullptr);

    // The parts arrive out of order: the composite object comes before its type, the two
    // attribValue elements are apart, and attribID stands last. The reader places each one by
    // name, so only the order among elements of the same name matters.
    const obj__AttributeValue* value = r.read<obj__AttributeValue>(
        "<x termItem=\"2\" refTargetObjectTypeID=\"P\"><compositeAttributeObjectID>co</compositeAttributeObjectID>"
        "<attribValue>one</attribValue><compositeAttributeTypeID>ct</compositeAttributeTypeID>"
        "<termValues number=\"4\"><value>t</value><asset refObjectTypeID=\"A\" refObjectVersion=\"\" editDate=\"\" "
        "width=\"0\" height=\"0\"><name>img</name></asset></termValues>"
        "<attribValue>two</attribValue><attribID>a1</attribID></x>");
    ASSERT_NE(value, nullptr) << r.error;
    EXPECT_EQ(value->attribID, "a1");
    EXPECT_EQ(value->attribValue, (std::vector<std::string>{"one", "two"}));
    ASSERT_EQ(value->termValues.size(), 1u);
    EXPECT_EQ(value->termValues[0]->number, 4);
    // The asset of a term is optional, null in the term read above and present here. It has only a
    // name, which is enough outside strict mode; a strict read would fail because refObjectID is
    // missing.
    ASSERT_NE(value->termValues[0]->asset, nullptr);
    EXPECT_EQ(value->termValues[0]->asset->name, "img");
    // An optional int is a pointer and has to be dereferenced, unlike the number of a term, which
    // is a plain member.
    EXPECT_EQ(*value->termItem, 2);
    EXPECT_EQ(value->valueMode, nullptr);
    // The composite type is written before the composite object.
    EXPECT_EQ(written(*value).substr(written(*value).find("<compositeAttributeTypeID>")),
              "<compositeAttributeTypeID>ct</compositeAttributeTypeID>"
              "<compositeAttributeObjectID>co</compositeAttributeObjectID></x>");

    // The names are close but belong to different levels: attributeID is the group's own, while
    // attribID sits inside each attribute. The group's ID stands between its two attributes here,
    // and both are still collected in order.
    const obj__AttributeGroupValues* group = r.read<obj__AttributeGroupValues>(
        "<x><attributes><attribID>b</attribID></attributes><attributeID>g</attributeID>"
        "<attributes><attribID>c</attribID></attributes></x>");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->attributeID, "g");
    ASSERT_EQ(group->attributes.size(), 2u);
    EXPECT_EQ(group->attributes[1]->attribID, "c");
}

TEST(ObjValues, ACellReferenceNeedsOnlyItsThreeRequiredAttributes) {
    Reader r;
    // The strict read proves that everything else in a reference may be missing. The positions 3
    // and 9 differ, so a swap of start and end would show.
    const obj__Reference* ref =
        r.read<obj__Reference>("<x objectTypeID=\"Product\" startPos=\"3\" endPos=\"9\"/>", true);
    ASSERT_NE(ref, nullptr) << r.error;
    EXPECT_EQ(ref->objectTypeID, "Product");
    EXPECT_EQ(ref->startPos, 3);
    EXPECT_EQ(ref->endPos, 9);
    // Each optional part that was not sent stays null, and a list that was not sent is empty, so a
    // loop over the list needs no extra check.
    EXPECT_EQ(ref->objectID, nullptr);
    EXPECT_EQ(ref->priceN, nullptr);
    EXPECT_TRUE(ref->assetReferences.empty());

    // The expected text also fixes an attribute order that is easy to get wrong: refType comes
    // before the required attributes, endPos before startPos, and priceN last.
    obj__Reference full;
    int priceN = 2, refType = 1;
    std::string objectID = "o", typeID = "ct", objectOfComposite = "co";
    full.objectID = &objectID;
    full.priceN = &priceN;
    full.refType = &refType;
    full.compositeAttributeTypeID = &typeID;
    full.compositeAttributeObjectID = &objectOfComposite;
    // Here the composite object comes first, the reverse of an attribute value.
    EXPECT_EQ(written(full),
              "<x refType=\"1\" objectTypeID=\"\" endPos=\"0\" startPos=\"0\" priceN=\"2\"><objectID>o</objectID>"
              "<compositeAttributeObjectID>co</compositeAttributeObjectID>"
              "<compositeAttributeTypeID>ct</compositeAttributeTypeID></x>");
}

TEST(ObjValues, AnObjectRefAlwaysWritesItsTypeAndID) {
    // Both members are plain strings, not pointers, so the writer has no unset state to leave out.
    EXPECT_EQ(written(obj__ObjectRef()), "<x objectTypeID=\"\"><objectID></objectID></x>");
    Reader r;
    // A bare element gives the same two empty texts as a reference that was never filled. After a
    // read outside strict mode, an empty ID can therefore mean either sent empty or not sent.
    const obj__ObjectRef* empty = r.read<obj__ObjectRef>("<x/>");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->objectID, "");
    EXPECT_EQ(empty->objectTypeID, "");
}

// Strict mode fails what the classes require; outside strict mode the same
// elements read with defaults. Attribute texts that do not convert always fail.
TEST(ObjValues, StrictModeAndAttributeConversionFailures) {
    using soapobj::reading;
    // Only the start of the element is given, with all five required attributes, so each row adds
    // its own children and the closing part. The needsDownload row drops the first two characters,
    // the bracket and the x, and puts its own start with the extra attribute in their place.
    const std::string asset = "<x refObjectTypeID=\"t\" refObjectVersion=\"1\" editDate=\"d\" width=\"1\" height=\"1\">";
    // 2147483648 is one above the largest 32-bit int, and 1.5 is not a whole number; both give
    // SOAP_TYPE instead of being cut to fit. The needsDownload row has no children at all, yet
    // strict mode reports the bad attribute, not the missing elements. The complete asset passes
    // with empty children, because strict mode asks only that they are present.
    soapobj::expectErrorsByMode({
        {"ref without type", reading<obj__ObjectRef>(), "<x><objectID>o</objectID></x>", SOAP_REQUIRED, SOAP_OK},
        {"ref without id", reading<obj__ObjectRef>(), "<x objectTypeID=\"P\"/>", SOAP_OCCURS, SOAP_OK},
        {"term without number", reading<obj__TermValue>(), "<x><value/></x>", SOAP_REQUIRED, SOAP_OK},
        {"term without value", reading<obj__TermValue>(), "<x number=\"1\"/>", SOAP_OCCURS, SOAP_OK},
        {"attribute value without id", reading<obj__AttributeValue>(), "<x><attribValue/></x>", SOAP_OCCURS, SOAP_OK},
        {"group values without id", reading<obj__AttributeGroupValues>(), "<x/>", SOAP_OCCURS, SOAP_OK},
        {"asset without refObjectID", reading<obj__AssetDetail>(), asset + "<name/><referenceType/></x>", SOAP_OCCURS,
         SOAP_OK},
        {"asset complete", reading<obj__AssetDetail>(), asset + "<name/><referenceType/><refObjectID/></x>", SOAP_OK,
         SOAP_OK},
        {"asset without width", reading<obj__AssetDetail>(),
         "<x refObjectTypeID=\"t\" refObjectVersion=\"1\" editDate=\"d\" height=\"1\"><name/><referenceType/>"
         "<refObjectID/></x>",
         SOAP_REQUIRED, SOAP_OK},
        {"reference without endPos", reading<obj__Reference>(), "<x objectTypeID=\"P\" startPos=\"1\"/>", SOAP_REQUIRED,
         SOAP_OK},
        {"width not a double", reading<obj__AssetDetail>(), "<x refObjectTypeID=\"t\" refObjectVersion=\"1\" editDate=\"d\" width=\"wide\" height=\"1\"/>", SOAP_TYPE, SOAP_TYPE},
        {"needsDownload not a bool", reading<obj__AssetDetail>(), "<x needsDownload=\"yes\"" + asset.substr(2) + "</x>", SOAP_TYPE, SOAP_TYPE},
        {"term number beyond 32 bits", reading<obj__TermValue>(), "<x number=\"2147483648\"><value/></x>", SOAP_TYPE,
         SOAP_TYPE},
        {"startPos with a fraction", reading<obj__Reference>(), "<x objectTypeID=\"\" startPos=\"1.5\" endPos=\"2\"/>",
         SOAP_TYPE, SOAP_TYPE},
    });
}
