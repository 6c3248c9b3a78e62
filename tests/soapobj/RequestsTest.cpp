// Object retrieval requests and the selectors that say what to return.
#include "logic/soap/ObjectRetrievalWSRefs.h"
#include "logic/soap/ObjectRetrievalWSRequests.h"
#include "tests/soapobj/ObjTestSupport.h"

using soapobj::reading;
using soapobj::Reader;
using soapobj::written;

// Checks how retrieval requests and their nested selectors turn into XML and back. A retriever
// names one object and its context and points to a selector, which can hold attribute, asset and
// group selectors as well as further object selectors. The cases go from bare defaults through a
// fully filled request to a selector that contains itself, and end with a table of inputs read in
// strict and lenient mode. All of it is linked by raw pointers to locals, which must outlive the
// call to written().
TEST(ObjRequests, DefaultsWriteTheirRequiredPartsOnly) {
    EXPECT_EQ(written(obj__ObjectDetailRetriever()),
              "<x format=\"\"><contextID></contextID><workspaceID></workspaceID>"
              "<displayContextID></displayContextID></x>");
    obj__ObjectSelector selector;
    EXPECT_EQ(written(selector), "<x assetForm=\"0\" getAllAttr=\"false\" getAllAsset=\"false\" tableForm=\"0\" "
                                 "getDefaultTemplate=\"false\" getPriceTemplate=\"false\"></x>");
    // The other selector attributes are plain values and are written even at 0 or false. This one
    // is a pointer, so it shows up only once it is set.
    int versions = 1;
    selector.versionListRequest = &versions;
    EXPECT_EQ(written(selector), "<x assetForm=\"0\" getAllAttr=\"false\" getAllAsset=\"false\" tableForm=\"0\" "
                                 "getDefaultTemplate=\"false\" getPriceTemplate=\"false\" versionListRequest=\"1\"></x>");

    Reader r;
    // A lenient read accepts a selector with no attributes: the plain members keep 0 and false,
    // the pointer members stay null.
    const obj__ObjectSelector* bare = r.read<obj__ObjectSelector>("<x/>");
    ASSERT_NE(bare, nullptr) << r.error;
    EXPECT_EQ(bare->assetForm, 0);
    EXPECT_FALSE(bare->getAllAttr);
    EXPECT_EQ(bare->versionListRequest, nullptr);
    EXPECT_EQ(bare->nodeFilterID, nullptr);
}

TEST(ObjRequests, AFullRequestWritesEveryPartInOrderAndReadsBack) {
    obj__AttribSelector price;
    price.attribID = "price";
    // Neither sorted nor unique, so the checks below notice a list that loses its order or its
    // repeated 3.
    price.priceNumber = {3, 1, 3};
    std::string empty, composite = "ct", compositeObject = "co", targetType = "Product";
    // Zero is a real value here: termItem="0" must be written because the pointer is set.
    int termItem = 0, valueMode = 2;
    price.refTargetObjectID = &empty;
    price.compositeAttributeTypeID = &composite;
    price.compositeAttributeObjectID = &compositeObject;
    price.termItem = &termItem;
    price.valueMode = &valueMode;
    price.refTargetObjectTypeID = &targetType;
    // termItem, valueMode and refTargetObjectTypeID become attributes of the tag and the rest
    // become elements. Their order is fixed by the binding and not by the assignments above.
    EXPECT_EQ(written(price), "<x termItem=\"0\" valueMode=\"2\" refTargetObjectTypeID=\"Product\">"
                              "<attribID>price</attribID><priceNumber>3</priceNumber><priceNumber>1</priceNumber>"
                              "<priceNumber>3</priceNumber><refTargetObjectID></refTargetObjectID>"
                              "<compositeAttributeTypeID>ct</compositeAttributeTypeID>"
                              "<compositeAttributeObjectID>co</compositeAttributeObjectID></x>");

    obj__AssetSelector asset;
    asset.referenceType = "main";
    std::string assetID = "a1", assetType = "Asset";
    asset.refObjectID = &assetID;
    asset.refObjectTypeID = &assetType;
    obj__AttributeGroupSelector group;
    group.attributeGroupID = "g";
    group.attribSelectors = {&price};
    obj__ObjectSelector child, top;
    std::string childKey = "accessories", topKey;
    child.nodeFilterID = &childKey;
    top.nodeFilterID = &topKey;
    top.assetRefTypes = {&asset};
    // The same price selector also sits in the group. Sharing is not a cycle, so it is written in
    // full in both places, and the checks at the end find it in each.
    top.attribSelectors = {&price};
    top.objectSelector = {&child};
    top.tableIDs = {"t1", "t2"};
    top.attributeGroups = {&group};
    top.assetForm = 4;
    top.getAllAttr = true;
    top.tableForm = 2;
    obj__ObjectRef under;
    under.objectID = "root";
    under.objectTypeID = "Classification";
    obj__ObjectDetailRetriever request;
    std::string objectID = "p1", typeID = "Product", planID = "plan";
    request.contextID = "c";
    request.objectID = &objectID;
    request.selector = &top;
    request.workspaceID = "w";
    request.planID = &planID;
    request.pathsUnder = &under;
    request.format = "InDesign";
    request.objectTypeID = &typeID;

    const std::string text = written(request);
    // The first 46 characters cover the opening tag and the start of contextID, which shows that
    // both attributes are written and that contextID is the first element.
    EXPECT_EQ(text.substr(0, 46), "<x format=\"InDesign\" objectTypeID=\"Product\"><c");
    Reader r;
    const obj__ObjectDetailRetriever* back = r.read<obj__ObjectDetailRetriever>(text, true);
    ASSERT_NE(back, nullptr) << r.error;
    // Writing the parsed request again and comparing the text covers all written parts at once.
    // The single checks below also catch values that land in the wrong member.
    EXPECT_EQ(written(*back), text);
    EXPECT_EQ(*back->objectID, "p1");
    // Never set in the request, so it must come back null and not as an empty string.
    EXPECT_EQ(back->versionObjectID, nullptr);
    EXPECT_EQ(back->pathsUnder->objectTypeID, "Classification");
    const obj__ObjectSelector* s = back->selector;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->assetForm, 4);
    EXPECT_TRUE(s->getAllAttr);
    // An empty key stays a set pointer to an empty string, so it can be told apart from a key that
    // was not sent.
    EXPECT_EQ(*s->nodeFilterID, "");
    EXPECT_EQ(s->tableIDs, (std::vector<std::string>{"t1", "t2"}));
    ASSERT_EQ(s->objectSelector.size(), 1u);
    EXPECT_EQ(*s->objectSelector[0]->nodeFilterID, "accessories");
    ASSERT_EQ(s->attribSelectors.size(), 1u);
    EXPECT_EQ(s->attribSelectors[0]->priceNumber, (std::vector<int>{3, 1, 3}));
    EXPECT_EQ(*s->attributeGroups.at(0)->attribSelectors.at(0)->compositeAttributeObjectID, "co");
    EXPECT_EQ(*s->assetRefTypes.at(0)->refObjectTypeID, "Asset");
    EXPECT_EQ(s->assetRefTypes[0]->refObjectVersion, nullptr);
}

TEST(ObjRequests, ASelectorThatHoldsItselfIsLeftOutInside) {
    obj__ObjectSelector selector;
    // The selector is its own child. The inner reference is dropped while the selector is being
    // written, so writing ends after one level instead of recursing without end.
    selector.objectSelector = {&selector};
    obj__ObjectDetailRetriever request;
    request.selector = &selector;
    EXPECT_EQ(written(request),
              "<x format=\"\"><contextID></contextID><selector assetForm=\"0\" getAllAttr=\"false\" "
              "getAllAsset=\"false\" tableForm=\"0\" getDefaultTemplate=\"false\" getPriceTemplate=\"false\">"
              "</selector><workspaceID></workspaceID><displayContextID></displayContextID></x>");
}

TEST(ObjRequests, ReadingChecksRequiredPartsAndConversions) {
    Reader r;
    // Both spellings of a boolean are accepted, 1 as well as true. The other required attributes
    // are missing, which a lenient read lets pass.
    const obj__ObjectSelector* flags =
        r.read<obj__ObjectSelector>("<x getAllAttr=\"1\" getAllAsset=\"false\" getDefaultTemplate=\"true\"/>");
    ASSERT_NE(flags, nullptr) << r.error;
    EXPECT_TRUE(flags->getAllAttr);
    EXPECT_FALSE(flags->getAllAsset);
    EXPECT_TRUE(flags->getDefaultTemplate);

    // A second contextID is not read into the request.
    const obj__ObjectDetailRetriever* twice = r.read<obj__ObjectDetailRetriever>(
        "<x format=\"\"><contextID>first</contextID><contextID>second</contextID><workspaceID/>"
        "<displayContextID/></x>");
    ASSERT_NE(twice, nullptr) << r.error;
    // The first value stays and the second is skipped. The table below shows that strict mode
    // refuses the same repetition with SOAP_TAG_MISMATCH.
    EXPECT_EQ(twice->contextID, "first");

    // getPriceTemplate is left out on purpose: one case uses the text as it is to show the missing
    // attribute, and the next adds it to get a complete selector.
    const std::string selectorAttributes = "assetForm=\"3\" getAllAttr=\"true\" getAllAsset=\"true\" tableForm=\"2\" "
                                           "getDefaultTemplate=\"false\"";
    // As in the other tables, the strict code stands before the lenient one. Missing or repeated
    // parts fail in strict mode only, conversion errors in both. An xsi:type of xsd:string on a
    // price number is refused although its text 1 would convert, while xsd:int with -1 is
    // accepted. The getAllAttr="2" case also lacks required attributes, but the failed conversion
    // is what gets reported.
    soapobj::expectErrorsByMode({
        {"second contextID", reading<obj__ObjectDetailRetriever>(),
         "<x format=\"\"><contextID/><contextID/><workspaceID/><displayContextID/></x>", SOAP_TAG_MISMATCH, SOAP_OK},
        {"retriever without format", reading<obj__ObjectDetailRetriever>(),
         "<x><contextID/><workspaceID/><displayContextID/></x>", SOAP_REQUIRED, SOAP_OK},
        {"retriever without displayContextID", reading<obj__ObjectDetailRetriever>(),
         "<x format=\"\"><contextID/><workspaceID/></x>", SOAP_OCCURS, SOAP_OK},
        {"empty retriever", reading<obj__ObjectDetailRetriever>(), "<x format=\"InDesign\"/>", SOAP_OCCURS, SOAP_OK},
        {"selector without getPriceTemplate", reading<obj__ObjectSelector>(), "<x " + selectorAttributes + "/>",
         SOAP_REQUIRED, SOAP_OK},
        {"selector complete and empty", reading<obj__ObjectSelector>(),
         "<x " + selectorAttributes + " getPriceTemplate=\"0\"/>", SOAP_OK, SOAP_OK},
        {"asset selector without referenceType", reading<obj__AssetSelector>(), "<x/>", SOAP_OCCURS, SOAP_OK},
        {"attribute selector without attribID", reading<obj__AttribSelector>(), "<x><priceNumber>1</priceNumber></x>",
         SOAP_OCCURS, SOAP_OK},
        {"group selector without id", reading<obj__AttributeGroupSelector>(), "<x/>", SOAP_OCCURS, SOAP_OK},
        {"getAllAttr of 2", reading<obj__ObjectSelector>(), "<x assetForm=\"0\" getAllAttr=\"2\"/>", SOAP_TYPE, SOAP_TYPE},
        {"assetForm not a number", reading<obj__ObjectSelector>(), "<x assetForm=\"four\"/>", SOAP_TYPE, SOAP_TYPE},
        {"price number typed as text", reading<obj__AttribSelector>(),
         "<x><attribID/><priceNumber xsi:type=\"xsd:string\">1</priceNumber></x>", SOAP_TYPE, SOAP_TYPE},
        {"price number beyond 32 bits", reading<obj__AttribSelector>(),
         "<x><attribID/><priceNumber>2147483648</priceNumber></x>", SOAP_TYPE, SOAP_TYPE},
        {"price number typed as int", reading<obj__AttribSelector>(),
         "<x><attribID/><priceNumber xsi:type=\"xsd:int\">-1</priceNumber></x>", SOAP_OK, SOAP_OK},
    });
}
