// The ObjectRetrievalWS operations over a fake transport: the request each
// puts on the wire and how its answer comes back.
#include "logic/soap/ObjectRetrievalWSDetails.h"
#include "logic/soap/ObjectRetrievalWSRefs.h"
#include "logic/soap/ObjectRetrievalWSRequests.h"
#include "logic/soap/ObjectRetrievalWSSearch.h"
#include "logic/soap/ObjectRetrievalWSValues.h"
#include "tests/soapobj/ObjTestSupport.h"

#include <functional>

using soapobj::Call;

namespace {

obj__UserDetail credentials() {
    obj__UserDetail u;
    u.userName = "anna";
    u.password = "s&cret";
    return u;
}

// What the service client sends for one product read with a price attribute.
struct ProductRead {
    obj__AttribSelector price;
    obj__ObjectSelector selector;
    obj__ObjectDetailRetriever retriever;
    std::string objectID = "p1", objectTypeID = "Product", topKey, target, compositeType, compositeObject;
    int termItem = 0, valueMode = 0;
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

TEST(ObjOperations, EveryRequestMatchesItsGoldenEnvelope) {
    obj__UserDetail user = credentials();
    ProductRead read;
    obj__ObjectDetailRetrieverArray retrievers;
    retrievers.value = {&read.retriever};
    obj__AssetDetail cached;
    cached.name = "Catalogue.indd";
    cached.refObjectID = "d1";
    cached.refObjectTypeID = "DTPDocument";
    cached.refObjectVersion = "4";
    cached.width = 595.5;
    cached.height = 842;
    obj__AssetDetailArray assets;
    assets.value = {&cached};
    obj__AssetDetailArray noAssets;
    obj__ObjectDetailRetrieverArray noRetrievers;

    obj__SearchParameters search;
    std::string context = "ctx", text = "chair & table", workspace = "ws";
    obj__ObjectRef under;
    under.objectID = "cat";
    under.objectTypeID = "Classification";
    search.contextID = &context;
    search.searchString = &text;
    search.workspaceID = &workspace;
    search.searchUnder = &under;
    search.searchTypes = {4, 1, 4};
    search.resultCount = 50;

    struct Case {
        const char* golden;
        const char* operation;
        std::function<int(struct soap*)> call;
    };
    const Case cases[] = {
        {"obj.getObjectList", "getObjectList",
         [&](struct soap* s) {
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
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.golden);
        Call c(soapobj::emptyResponse(test.operation));
        EXPECT_EQ(test.call(c.context), SOAP_OK);
        EXPECT_EQ(c.transport.requestLine(), "POST /IntegrationAPI/ObjectRetrievalWS HTTP/1.1");
        EXPECT_EQ(c.transport.header("SOAPAction"), "\"\"");
        const std::string body = c.transport.body();
        EXPECT_EQ(c.transport.header("Content-Length"), std::to_string(body.size()));
        soapobj::expectGolden(test.golden, body);
        EXPECT_EQ(soaptest::xmllint(body), "");
    }
}

TEST(ObjOperations, NullParametersAreLeftOutOfTheRequest) {
    Call c(soapobj::emptyResponse("getObjectList"));
    obj__ObjectDetailArray* r = nullptr;
    ASSERT_EQ(soap_call_obj__getObjectList(c.context, Call::endpoint(), nullptr, nullptr, nullptr, nullptr, r),
              SOAP_OK);
    EXPECT_NE(c.transport.body().find("<obj:getObjectList></obj:getObjectList>"), std::string::npos)
        << c.transport.body();
}

TEST(ObjOperations, TheResultIsTheFirstChildWhateverItsName) {
    struct Case {
        const char* what;
        const char* reply;
        size_t objects;  // SIZE_MAX: no result
    };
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
        if (test.objects == SIZE_MAX) {
            EXPECT_EQ(result, nullptr);
        } else {
            ASSERT_NE(result, nullptr);
            EXPECT_EQ(result->value.size(), test.objects);
        }
    }

    Call search("<obj:searchResponse xmlns:obj=\"urn:ObjectRetrievalWS\"><r><objects><status>s</status></objects>"
                "</r></obj:searchResponse>");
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
    EXPECT_EQ(pathList->value.size(), 2u);

    // A child that does not convert fails the call.
    Call bad("<obj:searchResponse xmlns:obj=\"urn:ObjectRetrievalWS\"><r><objects isModule=\"perhaps\"/></r>"
             "</obj:searchResponse>");
    EXPECT_EQ(soap_call_obj__search(bad.context, Call::endpoint(), nullptr, nullptr, nullptr, found), SOAP_TYPE);
}

TEST(ObjOperations, TheDispatchKnowsTheClassesAndTheRequestElements) {
    soaptest::Context c;
    void* object = nullptr;
    int type = 0;
    ASSERT_EQ(c.readEnvelope("<any xmlns:obj=\"urn:ObjectRetrievalWS\" xsi:type=\"obj:ObjectDetail\">"
                             "<status>OK</status></any>",
                             [&](struct soap* s) { return (object = soap_getelement(s, nullptr, &type)); }),
              SOAP_OK);
    EXPECT_EQ(type, obj__ObjectDetail().soap_type());
    EXPECT_EQ(static_cast<obj__ObjectDetail*>(object)->status, "OK");

    // A request element reads its children by position, whatever their names.
    ASSERT_EQ(c.readEnvelope("<o:search xmlns:o=\"urn:ObjectRetrievalWS\"><a><userName>u</userName></a>"
                             "<b resultCount=\"3\"><searchTypes>1</searchTypes></b><c/></o:search>",
                             [&](struct soap* s) { return (object = soap_getelement(s, nullptr, &type)); }),
              SOAP_OK);
    ASSERT_NE(object, nullptr);
    const auto* request = static_cast<obj__search*>(object);
    ASSERT_NE(request->UserDetail_1, nullptr);
    EXPECT_EQ(request->UserDetail_1->userName, "u");
    ASSERT_NE(request->SearchParameters_2, nullptr);
    EXPECT_EQ(request->SearchParameters_2->resultCount, 3);
}
