// Every operation family against the TOVA test server, which checks each
// request strictly and answers from its sample catalogue.
#include "logic/soap/ObjectRetrievalWS.h"
#include "tests/soap/SoapTestSupport.h"
#include "tests/support/TovaServerFixture.h"

#include <algorithm>

// Sends real requests through the generated gSOAP client calls to a test server and checks both
// ends of each exchange. The fixture prepares one context, endpoint and user for each test. A test
// then links request objects by pointer, makes a call, asks the server's log through
// expectAccepted whether the request passed, and only then looks into the reply. Replies arrive
// through a pointer that the call sets, and that pointer is checked before use. Where a test makes
// several calls, later requests may reuse objects filled for earlier ones.
extern struct Namespace namespaces[];

namespace {

// GoogleTest builds a new fixture for each test, so no context or user carries over. Replies are
// allocated in the gSOAP context, so pointers into them must not be used after it is cleaned up or
// gone.
class ObjReplay : public testsupport::TovaServerFixture {
protected:
    // With this mode gSOAP keeps strings as UTF-8, in both requests and replies.
    soaptest::Context context{SOAP_C_UTFSTRING};
    std::string endpoint;
    obj__UserDetail user;

    void SetUp() override {
        // The base class has to be set up first, because the endpoint below is built from the
        // server's address.
        TovaServerFixture::SetUp();
        // gSOAP takes the URIs for prefixes such as obj from this table when it writes and matches
        // elements, so it must be set before the first call.
        soap_set_namespaces(context, namespaces);
        endpoint = server().baseUrl() + "/IntegrationAPI/ObjectRetrievalWS";
        user.userName = "demo";
        user.password = "ZGVtbw==";  // connections keep and send the stored form
    }

    // The server answered the last request of the operation without a fault.
    void expectAccepted(const char* operation) {
        // The log is searched by the prefixed operation name, such as "obj:search". A failed
        // ASSERT here leaves only this helper and not the calling test, which is why tests still
        // check their reply pointer afterwards.
        const testsupport::LoggedRequest sent = server().lastRequest(operation);
        ASSERT_TRUE(sent.found) << operation;
        EXPECT_TRUE(sent.credentialsValid);
        EXPECT_EQ(sent.fault, "");
        EXPECT_EQ(sent.status, 200);
    }
};

}  // namespace

TEST_F(ObjReplay, ObjectsAreReadSearchedAndTheirPathsFound) {
    obj__ObjectSelector selector;
    std::string topKey;
    // The pointer is set although the key has no text, so the element is sent; a null pointer
    // would leave it out.
    selector.nodeFilterID = &topKey;
    selector.getAllAttr = selector.getAllAsset = selector.getDefaultTemplate = true;
    selector.assetForm = 3;
    selector.tableForm = 2;
    selector.tableIDs = {"TT-PRICES"};
    obj__ObjectDetailRetriever retriever;
    std::string id = "P-DRILL", type = "Product";
    retriever.contextID = "CTX-EN";
    retriever.workspaceID = "WS-MAIN";
    retriever.objectID = &id;
    retriever.objectTypeID = &type;
    retriever.selector = &selector;
    retriever.format = "InDesign";
    obj__ObjectDetailRetrieverArray retrievers;
    retrievers.value = {&retriever};
    obj__AssetDetailArray noAssets;
    // The call takes this pointer by reference and fills it in. Starting from null makes the check
    // after the call meaningful.
    obj__ObjectDetailArray* details = nullptr;
    ASSERT_EQ(soap_call_obj__getObjectList(context, endpoint.c_str(), nullptr, &user, &retrievers, &noAssets, details),
              SOAP_OK);
    expectAccepted("obj:getObjectList");
    ASSERT_NE(details, nullptr);
    ASSERT_EQ(details->value.size(), 1u);
    const obj__ObjectDetail* drill = details->value[0];
    ASSERT_NE(drill, nullptr);
    EXPECT_EQ(*drill->objectType, "Product");
    EXPECT_EQ(*drill->name, "Cordless drill CD-18");
    EXPECT_FALSE(drill->attributes.empty());
    ASSERT_EQ(drill->tables.size(), 1u);
    // The single ID asked for in tableIDs comes back as the type of the single table.
    EXPECT_EQ(drill->tables[0]->tableType, "TT-PRICES");
    EXPECT_FALSE(drill->tables[0]->rows.empty());
    EXPECT_NE(drill->defaultTemplate, nullptr);
    ASSERT_FALSE(drill->assets.empty());
    // Inline content comes in two chunks that together make the file.
    const obj__AssetDetail* image = drill->assets[0];
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->content.size(), 2u);

    obj__SearchParameters search;
    std::string text = "drill", context = "CTX-EN", workspace = "WS-MAIN";
    search.searchString = &text;
    search.contextID = &context;
    search.workspaceID = &workspace;
    search.searchTypes = {1};
    search.resultCount = 10;
    obj__SearchResult* found = nullptr;
    // The local string named context hides the fixture's member, so the member must be reached
    // through this from here on.
    ASSERT_EQ(soap_call_obj__search(this->context, endpoint.c_str(), nullptr, &user, &search, found), SOAP_OK);
    expectAccepted("obj:search");
    ASSERT_NE(found, nullptr);
    ASSERT_FALSE(found->objects.empty());
    // The search may also find other objects, so it is enough that one of them is the drill. The
    // lambda tests the entry and its objectID for null before it compares.
    EXPECT_TRUE(std::any_of(found->objects.begin(), found->objects.end(),
                            [](const obj__ObjectDetail* d) { return d && d->objectID && *d->objectID == "P-DRILL"; }));

    // The retriever from the first call is used again with its object, context and workspace, but
    // without a selector.
    retriever.selector = nullptr;
    obj__ObjectPathArray* paths = nullptr;
    ASSERT_EQ(soap_call_obj__getPathsToObject(this->context, endpoint.c_str(), nullptr, &user, &retriever, paths),
              SOAP_OK);
    expectAccepted("obj:getPathsToObject");
    ASSERT_NE(paths, nullptr);
    ASSERT_EQ(paths->value.size(), 1u);
    const auto& path = paths->value[0]->objects;
    // At least two nodes are needed so that the first and last are different ones. The path runs
    // from the root down to the object that was asked for.
    ASSERT_GE(path.size(), 2u);
    EXPECT_EQ(*path.front()->objectID, "CL-ROOT");
    EXPECT_EQ(*path.back()->objectID, "P-DRILL");
}

// Both operations take the same entry type but use it differently. For a document an entry is a
// page number with its plan; for a publication the page number is -1 and only planID tells the
// entries apart.
TEST_F(ObjReplay, PlanStatesOfADocumentAndOfAPublication) {
    std::string planned = "PG-1", garden = "PG-3", none, unknown = "NOPE";
    obj__PagePlanState page1, page2;
    page1.pageNumber = 1;
    page1.planID = &planned;
    page1.planPath = &none;
    page2.pageNumber = 2;
    page2.planID = &none;
    page2.planPath = &none;
    obj__PagePlanStateList pages;
    pages.elements = {&page1, &page2};
    obj__GetPlanStateResponse* states = nullptr;
    ASSERT_EQ(soap_call_obj__getPlanState(context, endpoint.c_str(), nullptr, &user, "DOC-1", "SEC-TOOLS", &pages,
                                          states),
              SOAP_OK);
    expectAccepted("obj:getPlanState");
    ASSERT_NE(states, nullptr);
    ASSERT_EQ(states->elements.size(), 2u);
    // The answer follows the order of the request: page 1, sent with PG-1, has state 1, and page
    // 2, sent without a plan ID, has state 0.
    EXPECT_EQ(*states->elements[0]->state, 1);
    EXPECT_EQ(*states->elements[0]->planID, "PG-1");
    EXPECT_EQ(*states->elements[1]->state, 0);

    obj__PagePlanState a, b, c;
    a.pageNumber = b.pageNumber = c.pageNumber = -1;
    a.planID = &planned;
    b.planID = &unknown;
    c.planID = &garden;
    a.planPath = b.planPath = c.planPath = &none;
    obj__PagePlanStateList plans;
    plans.elements = {&a, &b, &c};
    obj__GetPlanStateResponse* confirmed = nullptr;
    ASSERT_EQ(soap_call_obj__checkPlansForPublication(context, endpoint.c_str(), nullptr, &user, "PUB-2027", &plans,
                                                      confirmed),
              SOAP_OK);
    expectAccepted("obj:checkPlansForPublication");
    ASSERT_NE(confirmed, nullptr);
    // Three plans go in and two come back: the unknown NOPE is left out rather than returned with
    // a state, so PG-3 moves from index 2 to index 1. Replies must therefore be matched by planID,
    // not by position.
    ASSERT_EQ(confirmed->elements.size(), 2u);
    EXPECT_EQ(*confirmed->elements[0]->planID, "PG-1");
    EXPECT_EQ(*confirmed->elements[1]->planID, "PG-3");
}

TEST_F(ObjReplay, MountSettingsOfASection) {
    obj__MountRequest request;
    std::string process, errors;
    request.versionID = "";
    request.objectID = "P-DRILL";
    request.sectionID = "SEC-TOOLS";
    request.objectTypeID = "Product";
    request.pageNumber = 1;
    // These two optional texts are sent even though they are empty, because their pointers are
    // set.
    request.processInternalID = &process;
    request.previousRequestErrorMessages = &errors;
    obj__AssetDetailArray noAssets;
    obj__MountResponse* settings = nullptr;
    ASSERT_EQ(soap_call_obj__getMountSettings(context, endpoint.c_str(), nullptr, &user, &request, &noAssets, settings),
              SOAP_OK);
    expectAccepted("obj:getMountSettings");
    ASSERT_NE(settings, nullptr);
    // minPages is optional and therefore a pointer, so it is asserted before it is read.
    ASSERT_NE(settings->minPages, nullptr);
    EXPECT_EQ(*settings->minPages, 2);
    EXPECT_EQ(*settings->docStoreSectionID, "DS-TOOLS");
    ASSERT_FALSE(settings->sectionRules.empty());
    EXPECT_EQ(settings->sectionRules[0]->ruleName, "SectionEndPageSide");
    ASSERT_EQ(settings->value.size(), 1u);
    EXPECT_EQ(settings->value[0]->mountOption, 1);
    EXPECT_EQ(settings->value[0]->objectTypeID, "Product");
}

// The server hands out a table one part at a time. Each reply carries a part, an action and a
// state; the next request returns the state together with the sizes of the part just received.
// Action 3 asks for another round and action 5 ends the exchange.
TEST_F(ObjReplay, ATableIsMountedPartByPart) {
    obj__ObjectSelector selector;
    std::string topKey;
    selector.nodeFilterID = &topKey;
    selector.tableForm = 2;
    obj__ObjectDetailRetriever owner;
    std::string id = "P-DRILL";
    owner.contextID = "CTX-EN";
    owner.workspaceID = "WS-MAIN";
    owner.objectID = &id;
    owner.selector = &selector;
    owner.format = "InDesign";
    obj__TableMounted mounted;
    // The first request only knows the frame and the column height. Widths, heights and state are
    // filled in from the first reply on.
    mounted.frameWidth = 300;
    mounted.frameHeight = 70;
    mounted.pageColumnHeight = 700;
    int parts = 0, action = 0;
    do {
        obj__TableMountedResponse* reply = nullptr;
        ASSERT_EQ(soap_call_obj__tableMount(context, endpoint.c_str(), nullptr, &user, &owner, &mounted, reply),
                  SOAP_OK);
        expectAccepted("obj:tableMount");
        ASSERT_NE(reply, nullptr);
        action = reply->action;
        // Any other action stops the test at once and prints the action and state, before the
        // table is touched.
        ASSERT_TRUE(action == 3 || action == 5) << action << " " << reply->state;
        ASSERT_NE(reply->table, nullptr);
        EXPECT_FALSE(reply->table->rows.empty());
        // One width for each column and one height for each row of this part. assign replaces the
        // values of the part before, so the lists change length when the parts differ in size.
        mounted.colWidths.assign(reply->table->columns.size(), 50.5);
        mounted.rowHeights.assign(reply->table->rows.size(), 20);
        // The state must be copied before the next call, as it is what ties that request to this
        // reply.
        mounted.state = reply->state;
        // Alternates the page side, so successive parts are reported on left and right pages in
        // turn.
        mounted.mountedOnLeftPage = !mounted.mountedOnLeftPage;
        ++parts;
    } while (action == 3 && parts < 20);
    // If the limit of 20 parts ends the loop, action is still 3 and this check fails. More than
    // one part is needed to show that the returned state was put to use.
    EXPECT_EQ(action, 5);
    EXPECT_GT(parts, 1);
}

TEST_F(ObjReplay, TypeAheadMatchesAndNodeFilters) {
    obj__TypeAheadParams params;
    std::string under, underType;
    params.searchUnderObjectID = &under;
    params.searchUnderObjectTypeID = &underType;
    params.contextID = "CTX-EN";
    params.workspaceID = "WS-MAIN";
    params.searchString = "dri";
    params.resultLimit = 10;
    params.product = params.classification = true;
    obj__TypeAheadResponse* matches = nullptr;
    ASSERT_EQ(soap_call_obj__typeAheadSearch(context, endpoint.c_str(), nullptr, &user, &params, matches), SOAP_OK);
    expectAccepted("obj:typeAheadSearch");
    ASSERT_NE(matches, nullptr);
    ASSERT_FALSE(matches->matches.empty());
    for (const obj__TypeAheadMatch* match : matches->matches) {
        ASSERT_NE(match, nullptr);
        EXPECT_FALSE(match->path.empty()) << match->name;
        // Looks for "rill" instead of the typed "dri", so that both "Drill" and "drill" match
        // whatever the case of the first letter.
        EXPECT_NE(match->name.find("rill"), std::string::npos) << match->name;
    }

    obj__GetNodeFiltersResponse* filters = nullptr;
    ASSERT_EQ(soap_call_obj__getNodeFilters(context, endpoint.c_str(), nullptr, &user, filters), SOAP_OK);
    expectAccepted("obj:getNodeFilters");
    ASSERT_NE(filters, nullptr);
    // The whole list is compared, so the order of the filters counts as well as their names.
    EXPECT_EQ(filters->filterIDs, (std::vector<std::string>{"children", "products", "classifications"}));
}
