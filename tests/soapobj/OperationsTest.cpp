// The ObjectRetrievalWS operations over a fake transport: the request each
// puts on the wire and how its answer comes back.
#include "logic/soap/ObjectRetrievalWS.h"
#include "tests/soapobj/ObjTestSupport.h"

#include <functional>

using soapobj::Call;

namespace {

// The ampersand in the password makes the golden requests cover escaping as well.
obj__UserDetail credentials() {
    obj__UserDetail u;
    u.userName = "anna";
    u.password = "s&cret";
    return u;
}

// What the service client sends for one product read with a price attribute.
struct ProductRead {
    // The parts point at each other and at the strings and numbers of the same object. A copy
    // would still point into the original, so the object has to stay where it was built and
    // outlive the calls that send it.
    obj__AttribSelector price;
    obj__ObjectSelector selector;
    obj__ObjectDetailRetriever retriever;
    // The last four strings are not assigned, yet members point at them. That is different from a
    // null member, which stands for an absent part.
    std::string objectID = "p1", objectTypeID = "Product", topKey, target, compositeType, compositeObject;
    // One number serves two members, valueMode of the price and versionListRequest of the
    // selector, just as target serves both the object ID and the type ID of the reference target.
    // Changing one of these variables changes both places in the request.
    int termItem = 0, valueMode = 0;
    // Links the parts from the inside out: the price goes into the selector, and the selector into
    // the retriever. The retriever is then what the tests pass on, alone or in a list.
    ProductRead() {
        price.attribID = "price";
        price.priceNumber = {2, 5};
        price.refTargetObjectID = &target;
        price.compositeAttributeTypeID = &compositeType;
        price.compositeAttributeObjectID = &compositeObject;
        price.termItem = &termItem;
        price.valueMode = &valueMode;
        price.refTargetObjectTypeID = &target;
        selector.attribSelectors = {&price};
        selector.nodeFilterID = &topKey;
        selector.assetForm = 3;
        selector.getDefaultTemplate = true;
        selector.versionListRequest = &valueMode;
        retriever.contextID = "ctx";
        retriever.objectID = &objectID;
        retriever.selector = &selector;
        retriever.workspaceID = "ws";
        retriever.format = "InDesign";
        retriever.objectTypeID = &objectTypeID;
    }
};

}  // namespace

// Prepares the parameters of all calls first, then runs the calls from one table. The lambdas
// capture by reference, so the objects have to live until the loop at the end is done, and a
// change to one of them shows up in each request that uses it.
TEST(ObjOperations, EveryRequestMatchesItsGoldenEnvelope) {
    obj__UserDetail user = credentials();
    ProductRead read;
    obj__ObjectDetailRetrieverArray retrievers;
    // The same retriever is sent in this list by getObjectList and on its own by getPathsToObject.
    retrievers.value = {&read.retriever};
    obj__AssetDetail cached;
    cached.name = "Catalogue.indd";
    cached.refObjectID = "d1";
    cached.refObjectTypeID = "DTPDocument";
    cached.refObjectVersion = "4";
    // A broken width next to a whole height lets the golden file show how both kinds of number are
    // spelled.
    cached.width = 595.5;
    cached.height = 842;
    obj__AssetDetailArray assets;
    assets.value = {&cached};
    // These two lists are empty but not null. An empty list is still passed as a parameter, while
    // a null one leaves its element out of the request, as NullParametersAreLeftOutOfTheRequest
    // checks.
    obj__AssetDetailArray noAssets;
    obj__ObjectDetailRetrieverArray noRetrievers;

    obj__SearchParameters search;
    // The search text contains an ampersand, so escaping is checked here too.
    std::string context = "ctx", text = "chair & table", workspace = "ws";
    obj__ObjectRef under;
    under.objectID = "cat";
    under.objectTypeID = "Classification";
    search.contextID = &context;
    search.searchString = &text;
    search.workspaceID = &workspace;
    search.searchUnder = &under;
    // The 4 is listed twice, so the golden file also records how a repeated type is sent.
    search.searchTypes = {4, 1, 4};
    search.resultCount = 50;

    // One entry per page, as for a document's plan states; one per plan ID,
    // page -1, as for a publication.
    std::string plan1 = "plan-1", noText;
    // Several objects below share the one empty string noText: the plan states, the mount request,
    // the table selector and the type-ahead parameters. It must stay unchanged until the loop has
    // run.
    obj__PagePlanState page1, page2, planA, planB;
    page1.pageNumber = 1;
    page1.planID = &plan1;
    page1.planPath = &noText;
    page2.pageNumber = 2;
    page2.planID = &noText;
    page2.planPath = &noText;
    obj__PagePlanStateList pages;
    pages.elements = {&page1, &page2};
    std::string a = "a", b = "b";
    // Both states get -1 as their page and differ in the plan ID alone, whereas the two states
    // above differ in their page number.
    planA.pageNumber = planB.pageNumber = -1;
    planA.planID = &a;
    planB.planID = &b;
    planA.planPath = planB.planPath = &noText;
    obj__PagePlanStateList plans;
    plans.elements = {&planA, &planB};

    // The column and nthInColumn members are left at 0, which a request still writes. The error
    // messages point at an empty string and so appear as an empty attribute.
    obj__MountRequest mount;
    std::string process = "bg-3";
    mount.versionID = "v1";
    mount.objectID = "p1";
    mount.sectionID = "sec";
    mount.objectTypeID = "Product";
    mount.pageNumber = 2;
    mount.nthOnPage = 1;
    mount.nthInSection = 5;
    mount.processInternalID = &process;
    mount.previousRequestErrorMessages = &noText;

    // This selector asks for one table by its ID. It belongs to a retriever for the same product
    // as above, which names the owner of the mounted table.
    obj__ObjectSelector tables;
    tables.tableIDs = {"priceTable"};
    tables.tableForm = 2;
    tables.assetForm = 3;
    tables.nodeFilterID = &noText;
    obj__ObjectDetailRetriever tableOwner;
    std::string owner = "p1", ownerType = "Product";
    tableOwner.contextID = "ctx";
    tableOwner.objectID = &owner;
    tableOwner.selector = &tables;
    tableOwner.workspaceID = "ws";
    tableOwner.format = "InDesign";
    tableOwner.objectTypeID = &ownerType;
    obj__TableMounted mounted;
    // The two column widths add up to the frame width set below: 30 + 45.5 = 75.5. The row heights
    // come to 38.25 and are far less than the frame height of 300.
    mounted.colWidths = {30, 45.5};
    mounted.rowHeights = {12, 12, 14.25};
    mounted.state = "s1";
    mounted.frameWidth = 75.5;
    mounted.frameHeight = 300;
    mounted.pageColumnHeight = 700;
    mounted.mountedOnLeftPage = true;

    obj__TypeAheadParams typeAhead;
    typeAhead.searchUnderObjectID = &noText;
    typeAhead.searchUnderObjectTypeID = &noText;
    typeAhead.contextID = "ctx";
    typeAhead.workspaceID = "ws";
    typeAhead.searchString = "cha";
    typeAhead.resultLimit = 20;
    typeAhead.product = typeAhead.classification = typeAhead.commercial = true;

    // The golden name is kept apart from the operation because getObjectList runs twice, with
    // filled and with empty lists. The operation is needed to name the element of the prepared
    // answer.
    struct Case {
        const char* golden;
        const char* operation;
        std::function<int(struct soap*)> call;
    };
    const Case cases[] = {
        {"obj.getObjectList", "getObjectList",
         [&](struct soap* s) {
             // The result holder is filled through a reference and ends with the lambda. This test
             // looks at the request alone; the results are checked in the tests further down.
             obj__ObjectDetailArray* r = nullptr;
             return soap_call_obj__getObjectList(s, Call::endpoint(), nullptr, &user, &retrievers, &assets, r);
         }},
        {"obj.getObjectList.empty", "getObjectList",
         [&](struct soap* s) {
             obj__ObjectDetailArray* r = nullptr;
             return soap_call_obj__getObjectList(s, Call::endpoint(), nullptr, &user, &noRetrievers, &noAssets, r);
         }},
        {"obj.search", "search",
         [&](struct soap* s) {
             obj__SearchResult* r = nullptr;
             return soap_call_obj__search(s, Call::endpoint(), nullptr, &user, &search, r);
         }},
        {"obj.getPathsToObject", "getPathsToObject",
         [&](struct soap* s) {
             obj__ObjectPathArray* r = nullptr;
             return soap_call_obj__getPathsToObject(s, Call::endpoint(), nullptr, &user, &read.retriever, r);
         }},
        {"obj.getPlanState", "getPlanState",
         [&](struct soap* s) {
             obj__GetPlanStateResponse* r = nullptr;
             return soap_call_obj__getPlanState(s, Call::endpoint(), nullptr, &user, "doc-1", "", &pages, r);
         }},
        {"obj.checkPlansForPublication", "checkPlansForPublication",
         [&](struct soap* s) {
             // Both plan operations share one response type. They differ in what identifies the
             // request: a document and a section above, a publication here.
             obj__GetPlanStateResponse* r = nullptr;
             return soap_call_obj__checkPlansForPublication(s, Call::endpoint(), nullptr, &user, "pub-9", &plans, r);
         }},
        {"obj.getMountSettings", "getMountSettings",
         [&](struct soap* s) {
             obj__MountResponse* r = nullptr;
             return soap_call_obj__getMountSettings(s, Call::endpoint(), nullptr, &user, &mount, &noAssets, r);
         }},
        {"obj.tableMount", "tableMount",
         [&](struct soap* s) {
             obj__TableMountedResponse* r = nullptr;
             return soap_call_obj__tableMount(s, Call::endpoint(), nullptr, &user, &tableOwner, &mounted, r);
         }},
        {"obj.typeAheadSearch", "typeAheadSearch",
         [&](struct soap* s) {
             obj__TypeAheadResponse* r = nullptr;
             return soap_call_obj__typeAheadSearch(s, Call::endpoint(), nullptr, &user, &typeAhead, r);
         }},
        {"obj.getNodeFilters", "getNodeFilters",
         [&](struct soap* s) {
             obj__GetNodeFiltersResponse* r = nullptr;
             return soap_call_obj__getNodeFilters(s, Call::endpoint(), nullptr, &user, r);
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.golden);
        // A new call for each case keeps the recorded requests apart. The prepared answer has no
        // child, which counts as success without a result, so SOAP_OK is expected.
        Call c(soapobj::emptyResponse(test.operation));
        EXPECT_EQ(test.call(c.context), SOAP_OK);
        // The request line carries the path of the endpoint; the host and the port are not part of
        // it.
        EXPECT_EQ(c.transport.requestLine(), "POST /IntegrationAPI/ObjectRetrievalWS HTTP/1.1");
        // The lambdas pass a null action, and the header is still sent. Its value is a pair of
        // quote characters, not an empty text.
        EXPECT_EQ(c.transport.header("SOAPAction"), "\"\"");
        const std::string body = c.transport.body();
        // The header counts bytes, and so does size() on the string.
        EXPECT_EQ(c.transport.header("Content-Length"), std::to_string(body.size()));
        // A missing golden file ends the helper and not this test, so the xmllint check and the
        // remaining cases still run.
        soapobj::expectGolden(test.golden, body);
        EXPECT_EQ(soaptest::xmllint(body), "");
    }
}

// With null for each parameter the operation element is written with nothing between its tags. The
// first null after the endpoint is the action and not a parameter of the operation.
TEST(ObjOperations, NullParametersAreLeftOutOfTheRequest) {
    Call c(soapobj::emptyResponse("getObjectList"));
    obj__ObjectDetailArray* r = nullptr;
    ASSERT_EQ(soap_call_obj__getObjectList(c.context, Call::endpoint(), nullptr, nullptr, nullptr, nullptr, r),
              SOAP_OK);
    EXPECT_NE(c.transport.body().find("<obj:getObjectList></obj:getObjectList>"), std::string::npos)
        << c.transport.body();
}

// The name of the child is ignored and its position decides, so servers may call the result what
// they like. A nil or missing child is no error: the call succeeds and the holder is null, which
// callers have to check before they use it.
TEST(ObjOperations, TheResultIsTheFirstChildWhateverItsName) {
    struct Case {
        const char* what;
        const char* reply;
        // SIZE_MAX cannot be a real count here, which keeps 0 free for a result that is present
        // but has an empty list.
        size_t objects;  // SIZE_MAX: no result
    };
    // In the second row items is taken as the result and its one value gives a count of 1; the
    // element more comes after it and is passed over.
    const Case cases[] = {
        {"usual name",
         "<obj:getObjectListResponse xmlns:obj=\"urn:ObjectRetrievalWS\"><result><value><status>a</status></value>"
         "<value><status>b</status></value></result></obj:getObjectListResponse>",
         2},
        {"another name, a second child skipped",
         "<obj:getObjectListResponse xmlns:obj=\"urn:ObjectRetrievalWS\"><items><value/></items><more/>"
         "</obj:getObjectListResponse>",
         1},
        {"nil child", "<obj:getObjectListResponse xmlns:obj=\"urn:ObjectRetrievalWS\"><result xsi:nil=\"true\"/>"
                      "</obj:getObjectListResponse>",
         SIZE_MAX},
        {"no child", "<obj:getObjectListResponse xmlns:obj=\"urn:ObjectRetrievalWS\"/>", SIZE_MAX},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        Call c(test.reply);
        obj__ObjectDetailArray* result = nullptr;
        ASSERT_EQ(soap_call_obj__getObjectList(c.context, Call::endpoint(), nullptr, nullptr, nullptr, nullptr, result),
                  SOAP_OK);
        // The two outcomes need separate branches, because the size can be read only after the
        // pointer is known to be set.
        if (test.objects == SIZE_MAX) {
            EXPECT_EQ(result, nullptr);
        } else {
            ASSERT_NE(result, nullptr);
            EXPECT_EQ(result->value.size(), test.objects);
        }
    }

    Call search("<obj:searchResponse xmlns:obj=\"urn:ObjectRetrievalWS\"><r><objects><status>s</status></objects>"
                "</r></obj:searchResponse>");
    // The same rule is checked for two other result types. The child is called r here, and its
    // list holds object details.
    obj__SearchResult* found = nullptr;
    ASSERT_EQ(soap_call_obj__search(search.context, Call::endpoint(), nullptr, nullptr, nullptr, found), SOAP_OK);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->objects.at(0)->status, "s");

    Call paths("<obj:getPathsToObjectResponse xmlns:obj=\"urn:ObjectRetrievalWS\"><result><value/><value/></result>"
               "</obj:getPathsToObjectResponse>");
    obj__ObjectPathArray* pathList = nullptr;
    ASSERT_EQ(soap_call_obj__getPathsToObject(paths.context, Call::endpoint(), nullptr, nullptr, nullptr, pathList),
              SOAP_OK);
    ASSERT_NE(pathList, nullptr);
    // Two empty value elements still count as two paths.
    EXPECT_EQ(pathList->value.size(), 2u);

    // A child that does not convert fails the call.
    Call bad("<obj:searchResponse xmlns:obj=\"urn:ObjectRetrievalWS\"><r><objects isModule=\"perhaps\"/></r>"
             "</obj:searchResponse>");
    // The bad value sits two levels below the answer element, in an attribute of a listed object,
    // and its error still becomes the return value of the call. The holder is reused from the
    // search above and not looked at again.
    EXPECT_EQ(soap_call_obj__search(bad.context, Call::endpoint(), nullptr, nullptr, nullptr, found), SOAP_TYPE);
}

// Reads elements without saying beforehand which class is expected. The dispatch picks the class,
// from the xsi:type attribute in the first read and from the element name in the second, and
// reports its number through type.
TEST(ObjOperations, TheDispatchKnowsTheClassesAndTheRequestElements) {
    soaptest::Context c;
    void* object = nullptr;
    int type = 0;
    ASSERT_EQ(c.readEnvelope("<any xmlns:obj=\"urn:ObjectRetrievalWS\" xsi:type=\"obj:ObjectDetail\">"
                             "<status>OK</status></any>",
                             [&](struct soap* s) { return (object = soap_getelement(s, nullptr, &type)); }),
              SOAP_OK);
    // The object arrives as an untyped pointer, so the number is what shows that the cast on the
    // next line fits.
    EXPECT_EQ(type, obj__ObjectDetail().soap_type());
    EXPECT_EQ(static_cast<obj__ObjectDetail*>(object)->status, "OK");

    // A request element reads its children by position, whatever their names.
    ASSERT_EQ(c.readEnvelope("<o:search xmlns:o=\"urn:ObjectRetrievalWS\"><a><userName>u</userName></a>"
                             "<b resultCount=\"3\"><searchTypes>1</searchTypes></b><c/></o:search>",
                             [&](struct soap* s) { return (object = soap_getelement(s, nullptr, &type)); }),
              SOAP_OK);
    ASSERT_NE(object, nullptr);
    const auto* request = static_cast<obj__search*>(object);
    // The first child, a, fills UserDetail_1 and the second, b, fills SearchParameters_2. The
    // third has no member left to go to and is skipped without an error.
    ASSERT_NE(request->UserDetail_1, nullptr);
    EXPECT_EQ(request->UserDetail_1->userName, "u");
    ASSERT_NE(request->SearchParameters_2, nullptr);
    EXPECT_EQ(request->SearchParameters_2->resultCount, 3);
}

// Each of the remaining operations takes its result from its answer's first child.
TEST(ObjOperations, EveryOperationReadsItsResult) {
    // Wraps a result in the answer element of an operation. The blocks below vary the name of the
    // inner element, such as plans or filters, and each has a scope of its own, so that the
    // context and the holder start afresh.
    const auto reply = [](const std::string& operation, const std::string& result) {
        return "<obj:" + operation + "Response xmlns:obj=\"urn:ObjectRetrievalWS\">" + result + "</obj:" + operation +
               "Response>";
    };
    {
        Call c(reply("getPlanState", "<result><status>OK</status><elements state=\"3\"><pageNumber>4</pageNumber>"
                                     "</elements></result>"));
        // The holder starts as null, so a pointer that is set afterwards must come from the call.
        obj__GetPlanStateResponse* r = nullptr;
        ASSERT_EQ(soap_call_obj__getPlanState(c.context, Call::endpoint(), nullptr, nullptr, "d", "s", nullptr, r),
                  SOAP_OK);
        ASSERT_NE(r, nullptr);
        // The state is an optional attribute held by pointer, hence the dereference. An empty list
        // would make at(0) throw, which the test framework reports as a failure.
        EXPECT_EQ(*r->elements.at(0)->state, 3);
    }
    {
        Call c(reply("checkPlansForPublication", "<plans><status/><elements><pageNumber>-1</pageNumber>"
                                                 "<planID>a</planID></elements></plans>"));
        obj__GetPlanStateResponse* r = nullptr;
        ASSERT_EQ(soap_call_obj__checkPlansForPublication(c.context, Call::endpoint(), nullptr, nullptr, "p", nullptr, r),
                  SOAP_OK);
        ASSERT_NE(r, nullptr);
        // The plan ID is an optional child element and, like the state above, is held by pointer.
        EXPECT_EQ(*r->elements.at(0)->planID, "a");
    }
    {
        Call c(reply("getMountSettings", "<result minPages=\"4\"/>"));
        obj__MountResponse* r = nullptr;
        ASSERT_EQ(soap_call_obj__getMountSettings(c.context, Call::endpoint(), nullptr, nullptr, nullptr, nullptr, r),
                  SOAP_OK);
        ASSERT_NE(r, nullptr);
        // This answer has no child elements in its result; an attribute alone is enough for a
        // result to be created.
        EXPECT_EQ(*r->minPages, 4);
    }
    {
        Call c(reply("tableMount", "<result action=\"5\"><state>done</state></result>"));
        obj__TableMountedResponse* r = nullptr;
        ASSERT_EQ(soap_call_obj__tableMount(c.context, Call::endpoint(), nullptr, nullptr, nullptr, nullptr, r), SOAP_OK);
        ASSERT_NE(r, nullptr);
        // Both members are plain values here, so no dereference is needed. One comes from an
        // attribute and the other from a child element.
        EXPECT_EQ(r->action, 5);
        EXPECT_EQ(r->state, "done");
    }
    {
        Call c(reply("typeAheadSearch", "<result><status>OK</status><matches><path objectTypeID=\"P\"><objectID>1"
                                        "</objectID></path><name>n</name><userType>u</userType></matches></result>"));
        obj__TypeAheadResponse* r = nullptr;
        ASSERT_EQ(soap_call_obj__typeAheadSearch(c.context, Call::endpoint(), nullptr, nullptr, nullptr, r), SOAP_OK);
        ASSERT_NE(r, nullptr);
        // Each match has a path with objects of its own below it. The name that follows the path
        // must still land in the match itself.
        EXPECT_EQ(r->matches.at(0)->name, "n");
    }
    {
        Call c(reply("getNodeFilters", "<filters><status>OK</status><filterIDs>f1</filterIDs></filters>"));
        obj__GetNodeFiltersResponse* r = nullptr;
        ASSERT_EQ(soap_call_obj__getNodeFilters(c.context, Call::endpoint(), nullptr, nullptr, r), SOAP_OK);
        ASSERT_NE(r, nullptr);
        // Comparing the whole list checks the number of filters along with their text.
        EXPECT_EQ(r->filterIDs, (std::vector<std::string>{"f1"}));
    }
    {
        // A nil result leaves the holder null, and the call succeeds.
        Call c(reply("getNodeFilters", "<result xsi:nil=\"true\"/>"));
        obj__GetNodeFiltersResponse* r = nullptr;
        ASSERT_EQ(soap_call_obj__getNodeFilters(c.context, Call::endpoint(), nullptr, nullptr, r), SOAP_OK);
        EXPECT_EQ(r, nullptr);
    }
}

// The request readers of the dispatch take text parameters by position and,
// in strict mode, require them.
TEST(ObjOperations, PlanStateRequestsRequireTheirTextsInStrictMode) {
    // Both modes get the same request with two children, the credentials and one text. The section
    // and the plan list are therefore missing, and the two modes differ in how they treat that
    // gap.
    for (bool strict : {false, true}) {
        SCOPED_TRACE(strict);
        soaptest::Context c;
        // The mode is set before the read, since the reader consults it while it parses.
        c.setStrict(strict);
        void* object = nullptr;
        int type = 0;
        const int error = c.readEnvelope(
            "<o:getPlanState xmlns:o=\"urn:ObjectRetrievalWS\"><u><password/><userName/></u><d>doc</d></o:getPlanState>",
            [&](struct soap* s) { return (object = soap_getelement(s, nullptr, &type)); });
        if (strict) {
            // The document text is there, so the missing section text is what fails the strict
            // read. The object is not inspected in this case.
            EXPECT_EQ(error, SOAP_OCCURS);
        } else {
            ASSERT_EQ(error, SOAP_OK);
            const auto* request = static_cast<obj__getPlanState*>(object);
            // The second child gives the document ID whatever its name, here d. The missing text
            // becomes an empty string, and the missing plan list a null pointer.
            EXPECT_EQ(request->documentID, "doc");
            EXPECT_EQ(request->sectionID, "");
            EXPECT_EQ(request->planList, nullptr);
        }
    }
}
