// What every operation of the seven services puts on the wire, against golden
// envelopes, and how request elements read back through the dispatch.
#include "logic/soap/AttributeGroupWS.h"
#include "logic/soap/ObjectTypeWS.h"
#include "logic/soap/ObjectWriteWS.h"
#include "logic/soap/ReferenceTypeWS.h"
#include "logic/soap/SoapCall.h"
#include "logic/soap/TableTypeWS.h"
#include "logic/soap/VersionWS.h"
#include "logic/soap/WfmWS.h"
#include "tests/soapsvc/SvcTestSupport.h"

#include <cstring>
#include <functional>

using namespace svctest;

namespace {

// A document write as the document save builds it: one page with a placed
// item in an automatic pagination section, a plan note and a value written
// on a further object.
struct DocumentWrite {
    // The detail structs store addresses rather than text, so these strings and flags have to be
    // members. They live as long as `detail`, which points at objectID, beforePage, file and
    // inherited, while the note setting points at note and noteStatus.
    std::string objectID = "D17", beforePage = "", file = "/upload/4711.indd", note = "Check price";
    bool inherited = false, noteStatus = true;
    objw__AttributeWriteValue pageValue, extraValue;
    objw__ObjectRef placed, extraObject;
    objw__AutopageSection section;
    objw__PlacedItem item;
    objw__NoteSetting noteSetting;
    objw__PageDetail page;
    objw__AdditionalWrites extra;
    objw__ObjectWriteDetail detail;

    // Fills the leaves first and ties them together with addresses of the object's own members:
    // detail to page, page to item, item to placed and section. A copy would still point into the
    // object it was copied from, so keep one named instance and pass its detail by address, as the
    // test below does.
    DocumentWrite() {
        pageValue.attribID = "A_PAGE";
        pageValue.attribValue = {"12"};
        placed.objectID = "P1";
        placed.objectTypeID = "product";
        section.sectionID = "S1";
        section.nthInSection = 3;
        item.item = &placed;
        item.autopageSections = {&section};
        noteSetting.newText = &note;
        // Two of the four numbers have a fraction (10.5 and 110.5) and two are whole (20 and 220),
        // so the golden text pins how both kinds are printed.
        noteSetting.l = 10.5;
        noteSetting.t = 20;
        noteSetting.r = 110.5;
        noteSetting.b = 220;
        noteSetting.status = &noteStatus;
        noteSetting.noteID = "n1";
        page.attributes = {&pageValue};
        page.placedItems = {&item};
        page.noteSettings = {&noteSetting};
        extraValue.attribID = "A_STATE";
        extraValue.referenceID = "R2";
        // Two values under one attribute, where the page value carries one. Their order matters,
        // because the envelope is compared as text.
        extraValue.attribValue = {"placed", "checked"};
        extraObject.objectID = "P9";
        extraObject.objectTypeID = "product";
        extra.attributes = {&extraValue};
        extra.objectRef = &extraObject;
        detail.pages = {&page};
        detail.contextID = "ctx";
        detail.objectID = &objectID;
        detail.objectType = "document";
        // The angle brackets have to be escaped on the wire. Written raw, <2027> would be read as
        // the start of a tag with an illegal name, and the xmllint check would fail.
        detail.name = "Catalogue <2027>";
        detail.workspaceID = "ws";
        detail.filePath = &file;
        detail.currentRevision = "r41";
        detail.AdditionalWrites = {&extra};
        detail.beforePageInternalID = &beforePage;
        // Passed by address, so the writer gets an explicit false and not a null pointer. The
        // plain object write in the test below covers the same field with true.
        detail.canWriteInheritedAttribute = &inherited;
    }
};

}  // namespace

// Sends each case through its client call on a fake transport and compares the sent bytes with a
// golden file. The request data is built once up front and shared by the cases, so a change to one
// of these objects can alter several envelopes, for example the null and filled variants that
// share credentials.
TEST(ServiceRequests, EveryOperationMatchesItsGoldenEnvelope) {
    // Each service has its own user class, hence one object per prefix. The shared password holds
    // an ampersand, so each envelope that carries it also tests escaping.
    auto attrib = credentials<attrib__UserDetail>();
    auto objw = credentials<objw__UserDetail>();
    auto wfm = credentials<wfm__UserDetail>();
    auto objt = credentials<objt__UserDetail>();
    auto refType = credentials<refType__UserDetail>();
    auto version = credentials<version__UserDetail>();
    auto tableType = credentials<tableType__UserDetail>();

    attrib__StringArray attributeIDs;
    attributeIDs.value = {"A1", "A2", "A3"};

    objw__AttributeWriteValue value;
    value.attribID = "A_PRICE";
    value.attribValue = {"x", "y"};
    // These are locals because the write detail stores their addresses. The calls run further down
    // in the same scope, so the pointers are still valid when the request is serialized.
    std::string objectID = "P1", before = "";
    bool inherited = true;
    objw__ObjectWriteDetail write;
    write.attributes = {&value};
    write.contextID = "ctx";
    write.objectID = &objectID;
    write.objectType = "product";
    write.name = "Chair";
    write.workspaceID = "ws";
    write.beforePageInternalID = &before;
    write.canWriteInheritedAttribute = &inherited;

    std::string parentID = "F3", parentType = "folder", emptyBefore;
    // The counterpart of `write`: it leaves objectID unset and names a parent by ID and type
    // instead. It also sets renameExisting, which the other two write details leave at its
    // default.
    objw__ObjectWriteDetail preWrite;
    preWrite.contextID = "ctx";
    preWrite.objectType = "document";
    preWrite.name = "Spring";
    preWrite.parentObjectID = &parentID;
    preWrite.parentObjectType = &parentType;
    preWrite.workspaceID = "ws";
    preWrite.renameExisting = true;
    preWrite.beforePageInternalID = &emptyBefore;
    preWrite.canWriteInheritedAttribute = &inherited;

    DocumentWrite document;

    std::string comment;
    wfm__Variable goTo;
    goTo.name = "GOTOURL";
    goTo.type = 1;
    goTo.value = "http://tova.example/node/5";
    wfm__VariableArray variables;
    // The list carries a note and an array, and both are set here, so the releaseTask envelope
    // covers the two parts together.
    variables.note = &comment;
    variables.array = {&goTo};

    objt__StringList userTypes;
    userTypes.value = {"product", "folder"};

    version__VersionObjectArray versions;
    versions.versionObjectID = {"V1", "V2"};

    using Fn = std::function<int(struct soap*, const char*)>;
    // One row of the table. `golden` is the file stem and also the failure trace, and `service`
    // supplies both the endpoint that is called and the path expected in the request line.
    struct Case {
        const char* golden;
        const char* service;
        Fn call;
    };
    // The lambdas capture by reference, so the request objects above must outlive this table, and
    // they are read when the loop runs, not when a row is built. Each lambda keeps its own result
    // variable, which is dropped on return because the test looks at the request alone.
    const Case cases[] = {
        {"attrib.getAttributeGroup", "AttributeGroupWS",
         [&](struct soap* s, const char* e) {
             attrib__AttributeGroupDetail* r = nullptr;
             return soap_call_attrib__getAttributeGroup(s, e, nullptr, &attrib, "G1", "ctx", "ws", false, r);
         }},
        {"attrib.getAttributeDetails", "AttributeGroupWS",
         [&](struct soap* s, const char* e) {
             attrib__AttributeList* r = nullptr;
             return soap_call_attrib__getAttributeDetails(s, e, nullptr, &attrib, "ctx", "ws", &attributeIDs, r);
         }},
        {"attrib.getAttributeDetails.null", "AttributeGroupWS",
         [&](struct soap* s, const char* e) {
             attrib__AttributeList* r = nullptr;
             // A null list in place of the three IDs above. The separate golden file pins what is
             // sent for an argument that is not there.
             return soap_call_attrib__getAttributeDetails(s, e, nullptr, &attrib, "ctx", "ws", nullptr, r);
         }},
        {"attrib.getRefAttributes", "AttributeGroupWS",
         [&](struct soap* s, const char* e) {
             attrib__AttributeList* r = nullptr;
             return soap_call_attrib__getRefAttributes(s, e, nullptr, &attrib, "ctx", "ws", "RT1", r);
         }},
        {"attrib.getPathToAttribute", "AttributeGroupWS",
         [&](struct soap* s, const char* e) {
             attrib__AttributeGroupDetail* r = nullptr;
             return soap_call_attrib__getPathToAttribute(s, e, nullptr, &attrib, "ctx", "ws", "A7", r);
         }},
        {"attrib.getPathToAttributeGroup", "AttributeGroupWS",
         [&](struct soap* s, const char* e) {
             attrib__AttributeGroupDetail* r = nullptr;
             return soap_call_attrib__getPathToAttributeGroup(s, e, nullptr, &attrib, "ctx", "ws", "G7", r);
         }},
        {"attrib.getTransformations", "AttributeGroupWS",
         [&](struct soap* s, const char* e) {
             attrib__TransformList* r = nullptr;
             return soap_call_attrib__getTransformations(s, e, nullptr, &attrib, "ctx", "ws", "A7", true, r);
         }},
        {"attrib.getAllTransformations", "AttributeGroupWS",
         [&](struct soap* s, const char* e) {
             attrib__AllTransformList* r = nullptr;
             return soap_call_attrib__getAllTransformations(s, e, nullptr, &attrib, "ctx", "", r);
         }},
        {"objw.write", "ObjectWriteWS",
         [&](struct soap* s, const char* e) {
             objw__ObjectWriteDetail* r = nullptr;
             return soap_call_objw__write(s, e, nullptr, &objw, &write, r);
         }},
        {"objw.preDocumentWrite", "ObjectWriteWS",
         [&](struct soap* s, const char* e) {
             objw__ObjectWriteDetail* r = nullptr;
             return soap_call_objw__preDocumentWrite(s, e, nullptr, &objw, &preWrite, "catalogue", r);
         }},
        {"objw.preDocumentWrite.null", "ObjectWriteWS",
         [&](struct soap* s, const char* e) {
             objw__ObjectWriteDetail* r = nullptr;
             // The whole detail is null here, while the user type argument after it is still
             // given, so the golden file shows how the later argument is sent when the one before
             // it is missing.
             return soap_call_objw__preDocumentWrite(s, e, nullptr, &objw, nullptr, "catalogue", r);
         }},
        {"objw.documentWrite", "ObjectWriteWS",
         [&](struct soap* s, const char* e) {
             // This operation yields plain text, so its result is a string and not a pointer to a
             // response class.
             std::string r;
             return soap_call_objw__documentWrite(s, e, nullptr, &objw, &document.detail, r);
         }},
        {"wfm.getTaskList", "WfmWS",
         [&](struct soap* s, const char* e) {
             wfm__TaskInfoArray* r = nullptr;
             return soap_call_wfm__getTaskList(s, e, nullptr, &wfm, "", r);
         }},
        {"wfm.lockTask", "WfmWS",
         [&](struct soap* s, const char* e) {
             wfm__TaskInfoStatus* r = nullptr;
             return soap_call_wfm__lockTask(s, e, nullptr, &wfm, "T42", r);
         }},
        {"wfm.releaseTask", "WfmWS",
         [&](struct soap* s, const char* e) {
             wfm__TaskInfoStatus* r = nullptr;
             // The flag is true here, so the cancelling form is the one pinned. `variables` is
             // passed by address like the other class arguments.
             return soap_call_wfm__releaseTask(s, e, nullptr, &wfm, "T42", true, &variables, r);
         }},
        {"objt.getObjectUserTypeIcon", "ObjectTypeWS",
         [&](struct soap* s, const char* e) {
             objt__ObjectUserTypeIconArray* r = nullptr;
             return soap_call_objt__getObjectUserTypeIcon(s, e, nullptr, &objt, &userTypes, false, r);
         }},
        {"objt.getObjectUserTypeIcon.null", "ObjectTypeWS",
         [&](struct soap* s, const char* e) {
             objt__ObjectUserTypeIconArray* r = nullptr;
             // Differs from the case before in two ways: the list is null and the flag is true, so
             // both values of the flag appear in a golden file.
             return soap_call_objt__getObjectUserTypeIcon(s, e, nullptr, &objt, nullptr, true, r);
         }},
        {"objt.getUserTypeDetail", "ObjectTypeWS",
         [&](struct soap* s, const char* e) {
             objt__UserTypeDetail* r = nullptr;
             return soap_call_objt__getUserTypeDetail(s, e, nullptr, &objt, "ctx", "ws", "product", r);
         }},
        {"refType.getAssetReferenceTypeDetailList", "ReferenceTypeWS",
         [&](struct soap* s, const char* e) {
             refType__ReferenceTypeDetailList* r = nullptr;
             return soap_call_refType__getAssetReferenceTypeDetailList(s, e, nullptr, &refType, "ctx", r);
         }},
        {"refType.getProductReferenceTypeDetailList", "ReferenceTypeWS",
         [&](struct soap* s, const char* e) {
             refType__ReferenceTypeDetailList* r = nullptr;
             return soap_call_refType__getProductReferenceTypeDetailList(s, e, nullptr, &refType, "ctx", r);
         }},
        {"refType.getClassificationReferenceTypeDetailList", "ReferenceTypeWS",
         [&](struct soap* s, const char* e) {
             refType__ReferenceTypeDetailList* r = nullptr;
             return soap_call_refType__getClassificationReferenceTypeDetailList(s, e, nullptr, &refType, "ctx", r);
         }},
        {"refType.getEntityReferenceTypeDetailList", "ReferenceTypeWS",
         [&](struct soap* s, const char* e) {
             refType__ReferenceTypeDetailList* r = nullptr;
             return soap_call_refType__getEntityReferenceTypeDetailList(s, e, nullptr, &refType, "", r);
         }},
        {"version.getMapping", "VersionWS",
         [&](struct soap* s, const char* e) {
             version__VersionDetailArray* r = nullptr;
             return soap_call_version__getMapping(s, e, nullptr, &version, &versions, r);
         }},
        {"tableType.getList", "TableTypeWS",
         [&](struct soap* s, const char* e) {
             tableType__TableTypeDetailArray* r = nullptr;
             return soap_call_tableType__getList(s, e, nullptr, &tableType, "", "ctx", "ws", r);
         }},
    };
    // Each case gets a new Call, so the open count and the recorded request belong to that case
    // and nothing carries over from the one before.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.golden);
        Call c;
        // The answer has to be queued before the call that reads it. Its body is an element from a
        // foreign namespace and not a response of the operation, which is enough to let the
        // exchange finish.
        c.transport.answer(reply("<x:r xmlns:x=\"urn:x\"/>"));
        std::string endpoint = qsoap::defaultEndpoint(test.service);
        // Swaps the placeholder host and port in the default endpoint for a fixed one and keeps
        // the rest of the address. The placeholder must occur in the endpoint: otherwise find
        // gives npos and replace throws std::out_of_range.
        endpoint.replace(endpoint.find(qsoap::kPlaceholderHostPort), std::strlen(qsoap::kPlaceholderHostPort),
                         "tova.example:8080");
        // The return code is ignored on purpose, since the canned answer does not hold the
        // response element and the checks below concern what was sent.
        test.call(c.context, endpoint.c_str());
        // Fatal, because without exactly one connection there is no single request to examine. It
        // leaves the whole test, so the cases after a failing one do not run.
        ASSERT_EQ(c.transport.opens, 1);
        // For WfmWS the expected line is "POST /IntegrationAPI/WfmWS HTTP/1.1", which shows that
        // the path of the default endpoint survived the host swap.
        EXPECT_EQ(c.transport.requestLine(), std::string("POST /IntegrationAPI/") + test.service + " HTTP/1.1");
        const std::string body = c.transport.body();
        // size() counts bytes, which is also the unit of Content-Length, so the comparison holds
        // for text outside ASCII too.
        EXPECT_EQ(c.transport.header("Content-Length"), std::to_string(body.size()));
        EXPECT_EQ(soaptest::xmllint(body), "");
        const std::string expected = golden(test.golden);
        // Byte for byte, so whitespace, prefixes and attribute order count as well. The check is
        // not fatal, which lets the next line save the actual text and the loop go on to the other
        // cases.
        EXPECT_EQ(body, expected);
        if (body != expected) keepActual(test.golden, body);
    }
}

// Reads request elements whose children have made-up names such as a, b and c, so a value can
// reach its field through its position alone. The table checks the error codes, and two of its
// elements are then read again to check the fields.
TEST(ServiceRequests, RequestElementsReadBackByPositionWithTheirTextsRequiredInStrictMode) {
    // The elements in the table use these prefixes without declaring them, so the declarations are
    // handed to readEnvelope along with each element.
    const char* ns = "xmlns:wfm=\"urn:WfmWS\" xmlns:objt=\"urn:ObjectTypeWS\" xmlns:refType=\"urn:ReferenceTypeWS\" "
                     "xmlns:tableType=\"urn:TableTypeWS\"";
    struct Case {
        std::string element;
        bool strict;
        int error;
    };
    // Pairs show the rule. releaseTask without its third child is accepted in lax mode and gives
    // SOAP_OCCURS in strict mode, while an empty or nil child in its place counts as present. The
    // first row also has a surplus fifth child, which lax mode skips. Rows 0 and 8 are read again
    // by index below, so add new rows at the end.
    const Case cases[] = {
        {"<wfm:releaseTask><a><password/><userName>u</userName></a><b>T1</b><c>1</c>"
         "<d><note>n</note></d><e>skipped</e></wfm:releaseTask>",
         false, SOAP_OK},
        {"<wfm:releaseTask><a><password/><userName>u</userName></a><b>T1</b><c>false</c></wfm:releaseTask>", true,
         SOAP_OK},
        {"<wfm:releaseTask><a/><b>T1</b></wfm:releaseTask>", false, SOAP_OK},
        {"<wfm:releaseTask><a/><b>T1</b></wfm:releaseTask>", true, SOAP_OCCURS},
        {"<objt:getObjectUserTypeIcon><u xsi:nil=\"true\"/><l xsi:nil=\"true\"/></objt:getObjectUserTypeIcon>", true,
         SOAP_OCCURS},
        {"<objt:getObjectUserTypeIcon><u xsi:nil=\"true\"/><l xsi:nil=\"true\"/><f>true</f></objt:getObjectUserTypeIcon>",
         true, SOAP_OK},
        {"<tableType:getList><a xsi:nil=\"true\"/><b/><c>ctx</c></tableType:getList>", true, SOAP_OCCURS},
        {"<tableType:getList><a xsi:nil=\"true\"/><b/><c>ctx</c><d>ws</d></tableType:getList>", true, SOAP_OK},
        {"<refType:getEntityReferenceTypeDetailList><u password=\"p\" userName=\"n\"><userName>x</userName></u>"
         "<c>ctx</c></refType:getEntityReferenceTypeDetailList>",
         true, SOAP_OK},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.element);
        // A new context for each row, so neither the strict setting nor an error left by one row
        // can affect the next.
        soaptest::Context c;
        c.setStrict(test.strict);
        void* object = nullptr;
        int type = 0;
        // soap_getelement picks the class from the element's name and returns null on failure. The
        // lambda passes that pointer on as its success value, and readEnvelope reports the error
        // code.
        EXPECT_EQ(c.readEnvelope(test.element, [&](struct soap* s) { return (object = soap_getelement(s, nullptr, &type)); },
                                 ns),
                  test.error);
    }

    soaptest::Context c;
    void* object = nullptr;
    int type = 0;
    // Row 0 is read again because the objects from the loop belonged to contexts that are gone by
    // now. This context stays alive to the end of the test, so the fields can be examined.
    ASSERT_EQ(c.readEnvelope(cases[0].element, [&](struct soap* s) { return (object = soap_getelement(s, nullptr, &type)); },
                             ns),
              SOAP_OK);
    // The void pointer carries no type of its own, so the cast is right just because row 0 is a
    // releaseTask element. Change the row and this class together.
    auto* release = static_cast<wfm__releaseTask*>(object);
    ASSERT_NE(release->userDetail, nullptr);
    EXPECT_EQ(release->userDetail->userName, "u");
    EXPECT_EQ(release->taskID, "T1");
    // The element said 1, which is one of the two spellings of true in XML Schema. The strict row
    // of the table uses the word false instead.
    EXPECT_TRUE(release->isCancel);
    ASSERT_NE(release->variables, nullptr);
    ASSERT_NE(release->variables->note, nullptr);
    EXPECT_EQ(*release->variables->note, "n");

    ASSERT_EQ(c.readEnvelope(cases[8].element, [&](struct soap* s) { return (object = soap_getelement(s, nullptr, &type)); },
                             ns),
              SOAP_OK);
    // Row 8 holds the user name twice, as the attribute "n" and as a child element "x", to show
    // which of them wins.
    auto* entity = static_cast<refType__getEntityReferenceTypeDetailList*>(object);
    ASSERT_NE(entity->userDetail, nullptr);
    EXPECT_EQ(entity->userDetail->userName, "n");  // the attribute, not the child
    EXPECT_EQ(entity->displayContext, "ctx");
}
