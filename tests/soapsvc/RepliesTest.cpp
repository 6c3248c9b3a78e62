// Canned server replies read through every operation's call function.
#include "logic/soap/AttributeGroupWS.h"
#include "logic/soap/ObjectTypeWS.h"
#include "logic/soap/ObjectWriteWS.h"
#include "logic/soap/ReferenceTypeWS.h"
#include "logic/soap/TableTypeWS.h"
#include "logic/soap/VersionWS.h"
#include "logic/soap/WfmWS.h"
#include "tests/soapsvc/SvcTestSupport.h"

using namespace svctest;

namespace {

// Answers one call with `body` inside the response element and runs it.
template <class Run>
int answered(Call& c, const std::string& response, const std::string& content, Run run) {
    // The reply has to be in place before run starts, because the call made inside run reads it
    // through the same Call. The response name is passed with its prefix and is used for both the
    // opening and the closing tag.
    c.transport.answer(reply("<" + response + ">" + content + "</" + response + ">"));
    return run(c.context);
}

}  // namespace

TEST(ServiceReplies, AttributeGroupServiceAnswersReadIntoTheirClasses) {
    auto user = credentials<attrib__UserDetail>();
    const std::string endpoint = endpointOf("AttributeGroupWS");
    // The pointer refers to the buffer of endpoint, so that string must live, unchanged, as long
    // as the calls below use it.
    const char* e = endpoint.c_str();
    // One Call serves all operations of this test. Each answered() sets the reply for its own
    // request, so the steps do not depend on the replies before them.
    Call c;

    attrib__AttributeGroupDetail* group = nullptr;
    // A nested group sits next to the outer group's own texts, so the check on Main also shows
    // that the name Sub did not overwrite it.
    ASSERT_EQ(answered(c, "attrib:getAttributeGroupResponse",
                       "<result><attributeDetails><id>A1</id><name>Price</name><status>OK</status></attributeDetails>"
                       "<attributeGroups><id>G2</id><name>Sub</name><status>OK</status></attributeGroups>"
                       "<id>G1</id><name>Main</name><status>OK</status></result>",
                       [&](struct soap* s) {
                           return soap_call_attrib__getAttributeGroup(s, e, nullptr, &user, "G1", "c", "w", true, group);
                       }),
              SOAP_OK);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->name, "Main");
    ASSERT_EQ(group->attributeGroups.size(), 1u);
    EXPECT_EQ(group->attributeGroups[0]->name, "Sub");

    // Both path operations return the same class, so one reply body serves for both and only the
    // response name and the function change.
    for (const char* response : {"attrib:getPathToAttributeResponse", "attrib:getPathToAttributeGroupResponse"}) {
        SCOPED_TRACE(response);
        attrib__AttributeGroupDetail* path = nullptr;
        // Only the second response name contains the word Group, and that picks the function.
        // Without a match between name and function, the reply would not belong to the call.
        const bool toGroup = std::string(response).find("Group") != std::string::npos;
        // The result element is called p here, as its name does not matter to the reader. The
        // groups carry only an id, which passes because the Call is lenient by default.
        ASSERT_EQ(answered(c, response, "<p><attributeGroups><id>G9</id></attributeGroups><id>G0</id></p>",
                           [&](struct soap* s) {
                               return toGroup ? soap_call_attrib__getPathToAttributeGroup(s, e, nullptr, &user, "c", "w", "G9", path)
                                              : soap_call_attrib__getPathToAttribute(s, e, nullptr, &user, "c", "w", "A9", path);
                           }),
                  SOAP_OK);
        ASSERT_NE(path, nullptr);
        ASSERT_EQ(path->attributeGroups.size(), 1u);
        EXPECT_EQ(path->attributeGroups[0]->id, "G9");
    }

    attrib__AttributeList* list = nullptr;
    // The attributes have just an id, and that is enough in lenient mode; the count of two is what
    // matters for the next step.
    ASSERT_EQ(answered(c, "attrib:getAttributeDetailsResponse",
                       "<l><attributeDetails><id>A1</id></attributeDetails><attributeDetails><id>A2</id></attributeDetails></l>",
                       [&](struct soap* s) {
                           return soap_call_attrib__getAttributeDetails(s, e, nullptr, &user, "c", "w", nullptr, list);
                       }),
              SOAP_OK);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->attributeDetails.size(), 2u);
    // The same pointer is passed again while it still refers to the list of two. The empty answer
    // has to replace it with a new, empty list, or the old entries would still be visible.
    ASSERT_EQ(answered(c, "attrib:getRefAttributesResponse", "<l/>",
                       [&](struct soap* s) {
                           return soap_call_attrib__getRefAttributes(s, e, nullptr, &user, "c", "w", "R1", list);
                       }),
              SOAP_OK);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->attributeDetails.empty());

    attrib__TransformList* transforms = nullptr;
    // This answer uses the capital spelling of the list. With the small one a lenient read would
    // succeed and leave the list empty.
    ASSERT_EQ(answered(c, "attrib:getTransformationsResponse",
                       "<t><status>OK</status><Transforms><id>T1</id><name>Upper</name></Transforms></t>",
                       [&](struct soap* s) {
                           return soap_call_attrib__getTransformations(s, e, nullptr, &user, "c", "w", "A1", true, transforms);
                       }),
              SOAP_OK);
    ASSERT_NE(transforms, nullptr);
    ASSERT_EQ(transforms->Transforms.size(), 1u);
    EXPECT_EQ(transforms->Transforms[0]->name, "Upper");

    attrib__AllTransformList sentinel;
    // The pointer starts out non-null, so the null found after the call can only come from the
    // call itself. Starting with null would prove nothing.
    attrib__AllTransformList* all = &sentinel;
    // A response element without any content is no error in lenient mode. The caller gets SOAP_OK
    // and a null result, so the return code alone does not allow the pointer to be followed.
    ASSERT_EQ(answered(c, "attrib:getAllTransformationsResponse", "",
                       [&](struct soap* s) { return soap_call_attrib__getAllTransformations(s, e, nullptr, &user, "c", "w", all); }),
              SOAP_OK);
    EXPECT_EQ(all, nullptr);
    // Here the list has the small spelling, and the flag is given as 0, which has to arrive as a
    // set pointer to false.
    ASSERT_EQ(answered(c, "attrib:getAllTransformationsResponse",
                       "<a><status>OK</status><transforms><transID>T1</transID><transName>U</transName>"
                       "<appliesTo typeIsAttr=\"0\"><typeID>product</typeID></appliesTo></transforms></a>",
                       [&](struct soap* s) { return soap_call_attrib__getAllTransformations(s, e, nullptr, &user, "c", "w", all); }),
              SOAP_OK);
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(all->transforms.size(), 1u);
    ASSERT_EQ(all->transforms[0]->appliesTo.size(), 1u);
    ASSERT_NE(all->transforms[0]->appliesTo[0]->typeIsAttr, nullptr);
    EXPECT_FALSE(*all->transforms[0]->appliesTo[0]->typeIsAttr);

    // A flag that is no boolean fails the whole answer.
    EXPECT_EQ(answered(c, "attrib:getAllTransformationsResponse",
                       "<a><status>OK</status><transforms><transID>T1</transID><transName>U</transName>"
                       "<appliesTo typeIsAttr=\"yes\"><typeID>product</typeID></appliesTo></transforms></a>",
                       [&](struct soap* s) { return soap_call_attrib__getAllTransformations(s, e, nullptr, &user, "c", "w", all); }),
              SOAP_TYPE);
}

TEST(ServiceReplies, ObjectWriteAnswersCarryResultsRevisionsAndTheSaveStatus) {
    auto user = credentials<objw__UserDetail>();
    const std::string endpoint = endpointOf("ObjectWriteWS");
    const char* e = endpoint.c_str();
    // The request stays at its defaults throughout, because the replies are fixed and do not
    // depend on what is sent.
    objw__ObjectWriteDetail request;
    Call c;

    // Inside this test the name hides the written() helper from the support code.
    objw__ObjectWriteDetail* written = nullptr;
    // The answer as a whole says OK while its second attribute carries the result 17. Results are
    // kept per attribute, so a caller that looks only at the status does not notice them.
    ASSERT_EQ(answered(c, "objw:writeResponse",
                       "<r><status>OK</status><attributes result=\"0\"><attribID>A1</attribID><referenceID/>"
                       "<attribValue>x</attribValue></attributes><attributes result=\"17\"><attribID>A2</attribID>"
                       "<referenceID/></attributes><contextID>c</contextID><objectID>P1</objectID>"
                       "<objectType>product</objectType><name>Chair</name><workspaceID>w</workspaceID>"
                       "<renameExisting>false</renameExisting><currentRevision/></r>",
                       [&](struct soap* s) { return soap_call_objw__write(s, e, nullptr, &user, &request, written); }),
              SOAP_OK);
    ASSERT_NE(written, nullptr);
    ASSERT_NE(written->status, nullptr);
    EXPECT_EQ(*written->status, "OK");
    ASSERT_EQ(written->attributes.size(), 2u);
    // The result is an optional attribute of the element, so the pointer is checked before the
    // value is read.
    ASSERT_NE(written->attributes[1]->result, nullptr);
    EXPECT_EQ(*written->attributes[1]->result, 17);

    objw__ObjectWriteDetail* prepared = nullptr;
    // Required members such as name and workspaceID are missing from this reply. A lenient context
    // accepts that, and the members that did arrive are filled in.
    ASSERT_EQ(answered(c, "objw:preDocumentWriteResponse",
                       "<r><status>OK</status><objectID>D5</objectID><objectType>document</objectType>"
                       "<currentRevision>r42</currentRevision></r>",
                       [&](struct soap* s) {
                           return soap_call_objw__preDocumentWrite(s, e, nullptr, &user, &request, "catalogue", prepared);
                       }),
              SOAP_OK);
    ASSERT_NE(prepared, nullptr);
    EXPECT_EQ(prepared->currentRevision, "r42");
    ASSERT_NE(prepared->objectID, nullptr);
    EXPECT_EQ(*prepared->objectID, "D5");

    struct Case {
        std::string content;
        bool strict;
        int error;
        const char* status;
    };
    // The status is taken from the first element, whatever its name, and the second element is
    // ignored. An answer without content gives an empty status in lenient mode and SOAP_OCCURS in
    // strict mode.
    const Case cases[] = {
        {"<anyName>OK</anyName>", false, SOAP_OK, "OK"},
        {"<result>revision conflict</result><second>x</second>", false, SOAP_OK, "revision conflict"},
        {"", false, SOAP_OK, ""},
        {"", true, SOAP_OCCURS, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.content + (test.strict ? " strict" : ""));
        // Each row gets its own Call, so a strict setting made for one row cannot carry over into
        // the next.
        Call call;
        call.context.setStrict(test.strict);
        // The old text must be gone after a successful call. For the empty answer this shows that
        // the status is really cleared and not just left alone.
        std::string status = "left over";
        EXPECT_EQ(answered(call, "objw:documentWriteResponse", test.content,
                           [&](struct soap* s) { return soap_call_objw__documentWrite(s, e, nullptr, &user, &request, status); }),
                  test.error);
        // On failure the content of status is not checked, so the last row's text plays no part.
        if (test.error == SOAP_OK) {
            EXPECT_EQ(status, test.status);
        }
    }
}

TEST(ServiceReplies, WorkflowAnswersListLockAndReleaseTasks) {
    auto user = credentials<wfm__UserDetail>();
    const std::string endpoint = endpointOf("WfmWS");
    const char* e = endpoint.c_str();
    // The text is shared by the list and the lock answer. It mixes required and optional members,
    // a nil deadline and a note inside startDate that the reader has to skip.
    const std::string task =
        "<taskInfo priority=\"3\" tovaFlowSpecifics=\"true\" canRelease=\"1\" plannedPageNumber=\"4\">"
        "<taskID>T1</taskID><procDescription>Mount plan</procDescription><description>d</description>"
        "<tovaDescription>Proof</tovaDescription><startedBy>bob</startedBy>"
        "<startDate d=\"1\" m=\"12\" y=\"2026\" h=\"8\" tm=\"30\" s=\"0\"><note>skipped</note></startDate>"
        "<deadline xsi:nil=\"true\"/><lockedBy>anna</lockedBy>"
        "<variables><name>COMMENT</name><type>0</type><value>v</value><description>c</description>"
        "<marking>82</marking></variables></taskInfo>";
    Call c;

    wfm__TaskInfoArray* list = nullptr;
    // The list names its entries values, while the lock answer uses taskInfo, so the copy needs
    // new outer tags.
    std::string values = task;
    // Position 1 is just after the opening bracket, and taskInfo has 8 letters.
    values.replace(1, 8, "values");
    // The text ends with taskInfo and a closing bracket, 9 characters in all, so the name starts 9
    // from the end. The size is asked for again here because the first replacement made the text
    // shorter.
    values.replace(values.size() - 9, 8, "values");
    // The extra element after the list is not part of the result, and a lenient read passes over
    // it.
    ASSERT_EQ(answered(c, "wfm:getTaskListResponse", "<list><status>OK</status>" + values + "</list><extra/>",
                       [&](struct soap* s) { return soap_call_wfm__getTaskList(s, e, nullptr, &user, "", list); }),
              SOAP_OK);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->values.size(), 1u);
    const wfm__TaskInfo* first = list->values[0];
    EXPECT_EQ(first->procDescription, "Mount plan");
    EXPECT_TRUE(first->tovaFlowSpecifics);
    // The date itself is made of attributes, so skipping its child element must not disturb them;
    // tm still reads as 30.
    ASSERT_NE(first->startDate, nullptr);
    EXPECT_EQ(first->startDate->tm, 30);
    // The nil deadline gives a null pointer, just as an absent one would, so callers cannot tell
    // the two apart.
    EXPECT_EQ(first->deadline, nullptr);
    ASSERT_NE(first->plannedPageNumber, nullptr);
    EXPECT_EQ(*first->plannedPageNumber, 4);
    ASSERT_EQ(first->variables.size(), 1u);
    // The marking travels as a character code in decimal: 82 is the ASCII code of R. Reading the
    // text as a character would give 8 instead.
    EXPECT_EQ(first->variables[0]->marking, 'R');

    wfm__TaskInfoStatus* locked = nullptr;
    // The lock answer wraps the task in an object with its own status, so the task is one level
    // deeper than in the list.
    ASSERT_EQ(answered(c, "wfm:lockTaskResponse", "<s><status>OK</status>" + task + "</s>",
                       [&](struct soap* s) { return soap_call_wfm__lockTask(s, e, nullptr, &user, "T1", locked); }),
              SOAP_OK);
    ASSERT_NE(locked, nullptr);
    ASSERT_NE(locked->taskInfo, nullptr);
    ASSERT_NE(locked->taskInfo->lockedBy, nullptr);
    EXPECT_EQ(*locked->taskInfo->lockedBy, "anna");

    wfm__TaskInfoStatus* released = nullptr;
    // The server's refusal is an ordinary answer here and not a fault. The call returns SOAP_OK,
    // and only the status text tells that nothing was released, so callers have to compare it.
    ASSERT_EQ(answered(c, "wfm:releaseTaskResponse", "<s><status>task is not locked</status></s>",
                       [&](struct soap* s) {
                           return soap_call_wfm__releaseTask(s, e, nullptr, &user, "T1", false, nullptr, released);
                       }),
              SOAP_OK);
    ASSERT_NE(released, nullptr);
    EXPECT_EQ(released->status, "task is not locked");
    // No task comes with the refusal, so the pointer is null although the call succeeded.
    EXPECT_EQ(released->taskInfo, nullptr);
}

TEST(ServiceReplies, ObjectTypeAnswersKeepIconsAsBase64Text) {
    auto user = credentials<objt__UserDetail>();
    const std::string endpoint = endpointOf("ObjectTypeWS");
    const char* e = endpoint.c_str();
    Call c;

    // A 1x1 PNG as the server sends it, padding included.
    const std::string png = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";
    objt__ObjectUserTypeIconArray* icons = nullptr;
    // All the data of an icon sits in attributes, and the second entry has neither iconName nor
    // icon. An unknown type thus stays in the list with its own status and does not fail the whole
    // answer.
    ASSERT_EQ(answered(c, "objt:getObjectUserTypeIconResponse",
                       "<icons><value objectUserTypeID=\"product\" iconName=\"product.png\" icon=\"" + png +
                           "\" status=\"OK\"/><value objectUserTypeID=\"nothing\" status=\"unknown type\"/></icons>",
                       [&](struct soap* s) {
                           return soap_call_objt__getObjectUserTypeIcon(s, e, nullptr, &user, nullptr, false, icons);
                       }),
              SOAP_OK);
    ASSERT_NE(icons, nullptr);
    ASSERT_EQ(icons->value.size(), 2u);
    ASSERT_NE(icons->value[0]->icon, nullptr);
    // The text is compared as it was sent, with its two padding signs. It is not decoded on
    // reading, so whoever wants the image bytes has to decode it.
    EXPECT_EQ(*icons->value[0]->icon, png);
    // A missing icon is a null pointer and not an empty text.
    EXPECT_EQ(icons->value[1]->icon, nullptr);
    EXPECT_EQ(icons->value[1]->status, "unknown type");

    objt__UserTypeDetail* detail = nullptr;
    // The odd name of the result element shows again that it is not compared. The children and
    // validAttr elements repeat, and each occurrence adds one entry to its list.
    ASSERT_EQ(answered(c, "objt:getUserTypeDetailResponse",
                       "<whatever status=\"OK\"><info userTypeID=\"product\"><name>Product</name></info>"
                       "<children userTypeID=\"variant\"><name>Variant</name></children>"
                       "<validAttr>A1</validAttr><validAttr>A2</validAttr></whatever>",
                       [&](struct soap* s) {
                           return soap_call_objt__getUserTypeDetail(s, e, nullptr, &user, "c", "w", "product", detail);
                       }),
              SOAP_OK);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->status, "OK");
    ASSERT_NE(detail->info, nullptr);
    EXPECT_EQ(detail->info->name, "Product");
    EXPECT_EQ(detail->validAttr, (std::vector<std::string>{"A1", "A2"}));
    // The pointer still holds the answer from before, so this also checks that an empty response
    // resets it to null instead of leaving old data in place.
    ASSERT_EQ(answered(c, "objt:getUserTypeDetailResponse", "",
                       [&](struct soap* s) {
                           return soap_call_objt__getUserTypeDetail(s, e, nullptr, &user, "c", "w", "product", detail);
                       }),
              SOAP_OK);
    EXPECT_EQ(detail, nullptr);
}

TEST(ServiceReplies, ReferenceVersionAndTableTypeAnswers) {
    auto refUser = credentials<refType__UserDetail>();
    const std::string refEndpoint = endpointOf("ReferenceTypeWS");
    using RefCall = int (*)(struct soap*, const char*, const char*, refType__UserDetail*, const std::string&,
                            refType__ReferenceTypeDetailList*&);
    struct RefCase {
        const char* response;
        RefCall call;
    };
    // The four functions share one signature, which allows them to be called through a pointer. A
    // row pairs each function with its own response name, and the two have to be kept together
    // when rows are added.
    const RefCase refCases[] = {
        {"refType:getAssetReferenceTypeDetailListResponse", soap_call_refType__getAssetReferenceTypeDetailList},
        {"refType:getProductReferenceTypeDetailListResponse", soap_call_refType__getProductReferenceTypeDetailList},
        {"refType:getClassificationReferenceTypeDetailListResponse",
         soap_call_refType__getClassificationReferenceTypeDetailList},
        {"refType:getEntityReferenceTypeDetailListResponse", soap_call_refType__getEntityReferenceTypeDetailList},
    };
    for (const RefCase& test : refCases) {
        SCOPED_TRACE(test.response);
        // A new Call for every operation keeps the rows independent of each other; within a row it
        // serves two answers.
        Call c;
        refType__ReferenceTypeDetailList* list = nullptr;
        // The single entry has only an id and a name, so this reply too depends on the lenient
        // default.
        ASSERT_EQ(answered(c, test.response,
                           "<l><referenceTypeDetails><id>R1</id><name>Spare</name></referenceTypeDetails></l>",
                           [&](struct soap* s) { return test.call(s, refEndpoint.c_str(), nullptr, &refUser, "ctx", list); }),
                  SOAP_OK);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->referenceTypeDetails.size(), 1u);
        EXPECT_EQ(list->referenceTypeDetails[0]->name, "Spare");
        // The list pointer still refers to the first answer, so finding it empty shows that the
        // second one replaced it.
        ASSERT_EQ(answered(c, test.response, "<l/>",
                           [&](struct soap* s) { return test.call(s, refEndpoint.c_str(), nullptr, &refUser, "ctx", list); }),
                  SOAP_OK);
        ASSERT_NE(list, nullptr);  // an empty list, not a null one
        EXPECT_TRUE(list->referenceTypeDetails.empty());
    }

    auto versionUser = credentials<version__UserDetail>();
    // The request holds its ids by value in a vector, and only the address of the array is passed
    // to the call.
    version__VersionObjectArray ids;
    ids.versionObjectID = {"V1"};
    // This Call is used for two different services in turn. Nothing ties it to one endpoint, as
    // the address is given with each call.
    Call c;
    version__VersionDetailArray* versions = nullptr;
    // The status follows the list in this reply, so it has to be found after the nested elements
    // have been read to their end.
    ASSERT_EQ(answered(c, "version:getMappingResponse",
                       "<r><value><versionID>V1</versionID><contextID>C</contextID><workspaceID>W</workspaceID>"
                       "<mappingList><templateLayer>Prices</templateLayer><documentLayer>Prices DE</documentLayer>"
                       "<ownerVersionID>V0</ownerVersionID><ownerContextID>C</ownerContextID>"
                       "<ownerWorkspaceID>W</ownerWorkspaceID></mappingList></value><status>OK</status></r>",
                       [&](struct soap* s) {
                           // The endpoint is a temporary string. It lives until the end of the
                           // full expression, and thus until the call has returned, so its pointer
                           // is valid all through the call.
                           return soap_call_version__getMapping(s, endpointOf("VersionWS").c_str(), nullptr, &versionUser,
                                                                &ids, versions);
                       }),
              SOAP_OK);
    ASSERT_NE(versions, nullptr);
    EXPECT_EQ(versions->status, "OK");
    ASSERT_EQ(versions->value.size(), 1u);
    ASSERT_EQ(versions->value[0]->mappingList.size(), 1u);
    // The two layer names differ by their ending, so a mix-up of templateLayer and documentLayer
    // would be noticed.
    EXPECT_EQ(versions->value[0]->mappingList[0]->documentLayer, "Prices DE");

    auto tableUser = credentials<tableType__UserDetail>();
    tableType__TableTypeDetailArray* tables = nullptr;
    // Groups and table types come in one flat list and are told apart by isGroup alone, so one
    // entry of each kind is needed to see the flag read both ways.
    ASSERT_EQ(answered(c, "tableType:getListResponse",
                       "<r><value><id>G1</id><name>Sizes</name><isGroup>true</isGroup></value>"
                       "<value><id>T1</id><name>Shoe sizes</name><isGroup>false</isGroup></value><status>OK</status></r>",
                       [&](struct soap* s) {
                           return soap_call_tableType__getList(s, endpointOf("TableTypeWS").c_str(), nullptr, &tableUser,
                                                               "", "c", "w", tables);
                       }),
              SOAP_OK);
    ASSERT_NE(tables, nullptr);
    ASSERT_EQ(tables->value.size(), 2u);
    EXPECT_TRUE(tables->value[0]->isGroup);
    EXPECT_FALSE(tables->value[1]->isGroup);
}
