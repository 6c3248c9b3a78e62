// Calls of the twelve services (ObjectRetrievalWS apart) against the TOVA test
// server, which checks every request strictly and answers from its sample
// catalogue.
#include "logic/soap/AttributeGroupWS.h"
#include "logic/soap/AuthenticationWS.h"
#include "logic/soap/ContextWS.h"
#include "logic/soap/ConvWS.h"
#include "logic/soap/WorkspaceWS.h"
#include "logic/soap/ObjectTypeWS.h"
#include "logic/soap/ObjectWriteWS.h"
#include "logic/soap/ReferenceTypeWS.h"
#include "logic/soap/TableTypeWS.h"
#include "logic/soap/VersionWS.h"
#include "logic/soap/WfmWS.h"
#include "tests/soap/SoapTestSupport.h"
#include "tests/support/TovaServerFixture.h"

#include <algorithm>

// The program's own namespace table, which gSOAP uses to match prefixes with namespace URIs. The
// fixture installs it on the context before the first call.
extern struct Namespace namespaces[];

namespace {

// The server expects the stored (base64) form of the password "demo".
template <class UserDetail>
UserDetail demo() {
    // Works for any user class that has userName and password members. The services declare
    // separate classes with these two fields, so each test asks for the one its service needs.
    UserDetail u;
    u.userName = "demo";
    u.password = "ZGVtbw==";
    return u;
}

}  // namespace

// Gives each test its own client context, already set up for the running server. Tests build an
// address with endpoint(), make the call, and stream fault() into the assertion so that a failure
// shows what the server said.
class ServicesOnTheServer : public testsupport::TovaServerFixture {
protected:
    // The flag keeps strings in UTF-8, both in requests and in results. The context name with a
    // non-ASCII letter in the last test depends on it.
    soaptest::Context context{SOAP_C_UTFSTRING};

    // An override replaces the base version, so that one has to be called explicitly. It comes
    // first because the server belongs to the base fixture.
    void SetUp() override {
        TovaServerFixture::SetUp();
        soap_set_namespaces(context, namespaces);
        // Positive values are seconds in gSOAP. The limits make a server that does not answer fail
        // the test instead of blocking the run.
        context->connect_timeout = 10;
        context->recv_timeout = 30;
        context->send_timeout = 30;
    }

    // Returns a new string. Callers either keep it in a local or take c_str() inside the call
    // expression, where the temporary lives until the call has returned. Storing that pointer for
    // later would leave it dangling.
    std::string endpoint(const char* service) const {
        return server().baseUrl() + "/IntegrationAPI/" + service;
    }

    // The server's fault text when a call failed, for the failure message.
    std::string fault() const {
        // gSOAP returns the address of the fault string, so both the address and the string behind
        // it are checked. The assertions evaluate this function just when they fail, so it does
        // not run on successful calls.
        const char** text = soap_faultstring(context);
        return text && *text ? *text : "";
    }
};

TEST_F(ServicesOnTheServer, AttributeGroupsAndTransformations) {
    auto user = demo<attrib__UserDetail>();
    const std::string e = endpoint("AttributeGroupWS");
    attrib__AttributeGroupDetail* root = nullptr;
    // Here the group ID comes before context and workspace, while the other attribute calls in
    // this test take context and workspace first. These are all strings, so a swapped order would
    // compile and show up only at run time.
    ASSERT_EQ(soap_call_attrib__getAttributeGroup(context, e.c_str(), nullptr, &user, "AG-ROOT", "CTX-EN", "WS-MAIN", true,
                                                  root),
              SOAP_OK)
        << fault();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->id, "AG-ROOT");
    // The size check is fatal because the next lines index into the list.
    ASSERT_EQ(root->attributeGroups.size(), 3u);
    EXPECT_EQ(root->attributeGroups[0]->id, "AG-BASIC");
    EXPECT_FALSE(root->attributeGroups[0]->attributeDetails.empty());

    attrib__StringArray ids;
    ids.value = {"A-NAME", "A-PRICE"};
    attrib__AttributeList* details = nullptr;
    ASSERT_EQ(soap_call_attrib__getAttributeDetails(context, e.c_str(), nullptr, &user, "CTX-EN", "WS-MAIN", &ids, details),
              SOAP_OK)
        << fault();
    ASSERT_NE(details, nullptr);
    ASSERT_EQ(details->attributeDetails.size(), 2u);
    // A-PRICE was the second ID in the request and is expected second in the answer, so this also
    // checks that the reply keeps the order asked for.
    EXPECT_EQ(details->attributeDetails[1]->name, "Price");

    attrib__AttributeList* refAttributes = nullptr;
    ASSERT_EQ(soap_call_attrib__getRefAttributes(context, e.c_str(), nullptr, &user, "CTX-EN", "WS-MAIN", "RT-SPARE",
                                                 refAttributes),
              SOAP_OK)
        << fault();
    ASSERT_NE(refAttributes, nullptr);
    EXPECT_EQ(refAttributes->attributeDetails.size(), 2u);

    attrib__AttributeGroupDetail* path = nullptr;
    ASSERT_EQ(soap_call_attrib__getPathToAttribute(context, e.c_str(), nullptr, &user, "CTX-EN", "WS-MAIN", "A-WEIGHT",
                                                   path),
              SOAP_OK)
        << fault();
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(soap_call_attrib__getPathToAttributeGroup(context, e.c_str(), nullptr, &user, "CTX-EN", "WS-MAIN", "AG-TECH",
                                                        path),
              SOAP_OK)
        << fault();
    ASSERT_NE(path, nullptr);

    attrib__TransformList* transforms = nullptr;
    ASSERT_EQ(soap_call_attrib__getTransformations(context, e.c_str(), nullptr, &user, "CTX-EN", "WS-MAIN", "A-NAME", true,
                                                   transforms),
              SOAP_OK)
        << fault();
    ASSERT_NE(transforms, nullptr);
    EXPECT_EQ(transforms->status, "OK");
    EXPECT_FALSE(transforms->Transforms.empty());

    attrib__AllTransformList* all = nullptr;
    ASSERT_EQ(soap_call_attrib__getAllTransformations(context, e.c_str(), nullptr, &user, "CTX-EN", "WS-MAIN", all),
              SOAP_OK)
        << fault();
    ASSERT_NE(all, nullptr);
    // A lower bound, so the sample catalogue may gain transformations without breaking the test.
    EXPECT_GE(all->transforms.size(), 3u);
}

// Writes one attribute value first, then takes a document through its two steps. preDocumentWrite
// returns the ID and revision that documentWrite has to send back, so the order of the calls is
// fixed.
TEST_F(ServicesOnTheServer, DocumentsArePreparedAndWrittenAndValuesWrittenBack) {
    auto user = demo<objw__UserDetail>();
    const std::string e = endpoint("ObjectWriteWS");

    objw__AttributeWriteValue price;
    price.attribID = "A-PRICE";
    price.attribValue = {"99.50"};
    // The write details hold addresses of these strings, so they stay in scope to the end of the
    // test. `before` and `inherited` serve both the product and the document.
    std::string product = "P-DRILL", before;
    bool inherited = false;
    objw__ObjectWriteDetail write;
    write.attributes = {&price};
    write.contextID = "CTX-EN";
    write.objectID = &product;
    write.objectType = "Product";
    write.name = "Drill";
    write.workspaceID = "WS-MAIN";
    write.beforePageInternalID = &before;
    write.canWriteInheritedAttribute = &inherited;
    objw__ObjectWriteDetail* written = nullptr;
    ASSERT_EQ(soap_call_objw__write(context, e.c_str(), nullptr, &user, &write, written), SOAP_OK) << fault();
    ASSERT_NE(written, nullptr);
    // The status is an optional field held by pointer, so it is checked for null before it is
    // read.
    ASSERT_NE(written->status, nullptr);
    EXPECT_EQ(*written->status, "OK");
    ASSERT_EQ(written->attributes.size(), 1u);
    ASSERT_NE(written->attributes[0]->result, nullptr);
    // The reply carries a result for each value next to the overall status. One value was sent,
    // one comes back, and 0 is its expected result.
    EXPECT_EQ(*written->attributes[0]->result, 0);

    std::string parent = "CL-ROOT", parentType = "Classification";
    // The same object serves both document calls. This first use describes a document that has no
    // ID yet, by name and parent, and sends no pages.
    objw__ObjectWriteDetail document;
    document.contextID = "CTX-EN";
    document.objectType = "DTPDocument";
    document.name = "Spring";
    document.parentObjectID = &parent;
    document.parentObjectType = &parentType;
    document.workspaceID = "WS-MAIN";
    document.beforePageInternalID = &before;
    document.canWriteInheritedAttribute = &inherited;
    objw__ObjectWriteDetail* prepared = nullptr;
    ASSERT_EQ(soap_call_objw__preDocumentWrite(context, e.c_str(), nullptr, &user, &document, "UT-CATALOGUE", prepared),
              SOAP_OK)
        << fault();
    ASSERT_NE(prepared, nullptr);
    ASSERT_NE(prepared->status, nullptr);
    // Fatal, since without a prepared document there is no valid ID for the rest of the test.
    ASSERT_EQ(*prepared->status, "OK");
    ASSERT_NE(prepared->objectID, nullptr);

    // The whole document: one page with a placed item and a plan note.
    std::string documentID = *prepared->objectID, noteText = "Check";
    bool noteStatus = true;
    objw__ObjectRef placed;
    placed.objectID = "P-DRILL";
    placed.objectTypeID = "Product";
    objw__AutopageSection section;
    section.sectionID = "S1";
    section.nthInSection = 1;
    objw__PlacedItem item;
    item.item = &placed;
    item.autopageSections = {&section};
    objw__NoteSetting note;
    note.newText = &noteText;
    // These two numbers are set and the other two keep their defaults. The golden envelope test
    // covers a note with all four.
    note.r = 100;
    note.b = 50;
    note.status = &noteStatus;
    note.noteID = "N1";
    objw__PageDetail page;
    page.placedItems = {&item};
    page.noteSettings = {&note};
    // Switches the detail from its first use to its second: the parent fields are cleared and the
    // document is named by its own ID instead. Context, name, type and workspace carry over
    // unchanged.
    document.parentObjectID = nullptr;
    document.parentObjectType = nullptr;
    document.objectID = &documentID;
    // Taken from the preparation reply and not written by hand, so the document goes back with the
    // revision the server reported.
    document.currentRevision = prepared->currentRevision;
    document.pages = {&page};
    std::string status;
    ASSERT_EQ(soap_call_objw__documentWrite(context, e.c_str(), nullptr, &user, &document, status), SOAP_OK) << fault();
    EXPECT_EQ(status, "OK");
}

// Follows one task through its life: it is found in the list, locked and then released. The later
// calls use the ID that the list is expected to start with.
TEST_F(ServicesOnTheServer, TasksAreListedLockedAndReleased) {
    auto user = demo<wfm__UserDetail>();
    const std::string e = endpoint("WfmWS");
    wfm__TaskInfoArray* tasks = nullptr;
    ASSERT_EQ(soap_call_wfm__getTaskList(context, e.c_str(), nullptr, &user, "", tasks), SOAP_OK) << fault();
    ASSERT_NE(tasks, nullptr);
    ASSERT_FALSE(tasks->values.empty());
    const wfm__TaskInfo* first = tasks->values[0];
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->taskID, "TASK-1");
    // A task may come without a deadline, so the pointer is checked before it is followed.
    ASSERT_NE(first->deadline, nullptr);
    EXPECT_EQ(first->deadline->tm, 30);

    wfm__TaskInfoStatus* locked = nullptr;
    ASSERT_EQ(soap_call_wfm__lockTask(context, e.c_str(), nullptr, &user, "TASK-1", locked), SOAP_OK) << fault();
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked->status, "OK");

    std::string comment = "done";
    wfm__Variable variable;
    variable.name = "COMMENT";
    variable.value = "done";
    wfm__VariableArray variables;
    variables.note = &comment;
    variables.array = {&variable};
    wfm__TaskInfoStatus* released = nullptr;
    // The flag is false, so this is the ordinary release with a note and one variable. The golden
    // envelope test covers true.
    ASSERT_EQ(soap_call_wfm__releaseTask(context, e.c_str(), nullptr, &user, "TASK-1", false, &variables, released),
              SOAP_OK)
        << fault();
    ASSERT_NE(released, nullptr);
    EXPECT_EQ(released->status, "OK");
}

// Touches four services in one test. The context is shared, but each service has its own endpoint
// and user object.
TEST_F(ServicesOnTheServer, TypesReferenceTypesVersionsAndTableTypes) {
    auto objt = demo<objt__UserDetail>();
    objt__StringList userTypes;
    userTypes.value = {"UT-PRODUCT"};
    objt__ObjectUserTypeIconArray* icons = nullptr;
    ASSERT_EQ(soap_call_objt__getObjectUserTypeIcon(context, endpoint("ObjectTypeWS").c_str(), nullptr, &objt, &userTypes,
                                                    false, icons),
              SOAP_OK)
        << fault();
    ASSERT_NE(icons, nullptr);
    ASSERT_EQ(icons->value.size(), 1u);
    ASSERT_NE(icons->value[0]->icon, nullptr);
    // Four base64 characters hold three bytes. The signature starts with 89 50 4E, which splits
    // into the six-bit values 34, 21, 1 and 14, and these stand for i, V, B and O.
    EXPECT_EQ(icons->value[0]->icon->substr(0, 4), "iVBO");  // base64 of a PNG signature
    objt__UserTypeDetail* type = nullptr;
    ASSERT_EQ(soap_call_objt__getUserTypeDetail(context, endpoint("ObjectTypeWS").c_str(), nullptr, &objt, "CTX-EN",
                                                "WS-MAIN", "UT-PRODUCT", type),
              SOAP_OK)
        << fault();
    ASSERT_NE(type, nullptr);
    ASSERT_NE(type->info, nullptr);
    EXPECT_EQ(type->info->name, "Product");

    auto refType = demo<refType__UserDetail>();
    using RefCall = int (*)(struct soap*, const char*, const char*, refType__UserDetail*, const std::string&,
                            refType__ReferenceTypeDetailList*&);
    // The four calls differ just in name, so one loop covers them through a function pointer.
    // Their signatures must stay identical, because a braced list of different types does not
    // compile.
    for (RefCall call : {soap_call_refType__getAssetReferenceTypeDetailList, soap_call_refType__getProductReferenceTypeDetailList,
                         soap_call_refType__getClassificationReferenceTypeDetailList,
                         soap_call_refType__getEntityReferenceTypeDetailList}) {
        // Declared inside the loop, so each call starts from null and a result of the call before
        // cannot satisfy the check.
        refType__ReferenceTypeDetailList* list = nullptr;
        ASSERT_EQ(call(context, endpoint("ReferenceTypeWS").c_str(), nullptr, &refType, "CTX-EN", list), SOAP_OK) << fault();
        ASSERT_NE(list, nullptr);
        EXPECT_FALSE(list->referenceTypeDetails.empty());
    }

    auto version = demo<version__UserDetail>();
    version__VersionObjectArray ids;
    ids.versionObjectID = {"V-BASE"};
    version__VersionDetailArray* versions = nullptr;
    ASSERT_EQ(soap_call_version__getMapping(context, endpoint("VersionWS").c_str(), nullptr, &version, &ids, versions),
              SOAP_OK)
        << fault();
    ASSERT_NE(versions, nullptr);
    EXPECT_EQ(versions->status, "OK");
    ASSERT_EQ(versions->value.size(), 1u);
    EXPECT_EQ(versions->value[0]->mappingList.size(), 2u);

    auto tableType = demo<tableType__UserDetail>();
    tableType__TableTypeDetailArray* tables = nullptr;
    // The empty first argument stands before context and workspace. As they are all strings, the
    // compiler would not notice a changed order.
    ASSERT_EQ(soap_call_tableType__getList(context, endpoint("TableTypeWS").c_str(), nullptr, &tableType, "", "CTX-EN",
                                           "WS-MAIN", tables),
              SOAP_OK)
        << fault();
    ASSERT_NE(tables, nullptr);
    ASSERT_EQ(tables->value.size(), 2u);
    EXPECT_TRUE(tables->value[0]->isGroup);
    EXPECT_EQ(tables->value[0]->id, "TTG-TECH");
}

TEST_F(ServicesOnTheServer, LoginContextsWorkspacesAndConversionTables) {
    auto auth = demo<auth__UserDetail>();
    const std::string authentication = endpoint("AuthenticationWS");
    auth__AuthReply* reply = nullptr;
    ASSERT_EQ(soap_call_auth__authenticate(context, authentication.c_str(), nullptr, &auth, reply), SOAP_OK) << fault();
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->status, "OK");
    EXPECT_EQ(reply->version, "8.6.0");
    ASSERT_EQ(reply->configValues.size(), 5u);
    // The fourth of the five settings, so both the number and the order of the settings are part
    // of the expectation. The next call asks for this setting by name.
    EXPECT_EQ(reply->configValues[3]->name, "DTP_PAGE_UNIT");

    auth__GetConfigResponse* setting = nullptr;
    ASSERT_EQ(soap_call_auth__getConfigSetting(context, authentication.c_str(), nullptr, &auth, "DTP_PAGE_UNIT", setting),
              SOAP_OK)
        << fault();
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(setting->value, "pt");

    // A wrong password is a fault, and the result stays null.
    auto wrong = demo<auth__UserDetail>();
    wrong.password = "d3Jvbmc=";
    // The pointer still refers to the successful reply from above. Without this reset the null
    // check after the failed login could not hold.
    reply = nullptr;
    // Any error code will do here, and the fault text below tells the cause. The calls that follow
    // use the same context, so they also show that it still works after a fault.
    EXPECT_NE(soap_call_auth__authenticate(context, authentication.c_str(), nullptr, &wrong, reply), SOAP_OK);
    EXPECT_EQ(reply, nullptr);
    EXPECT_NE(fault().find("Authentication failed"), std::string::npos) << fault();

    auto ctx = demo<context__UserDetail>();
    context__ContextDetailArray* contexts = nullptr;
    ASSERT_EQ(soap_call_context__getContextList(context, endpoint("ContextWS").c_str(), nullptr, &ctx, contexts), SOAP_OK)
        << fault();
    ASSERT_NE(contexts, nullptr);
    ASSERT_EQ(contexts->value.size(), 5u);
    EXPECT_EQ(contexts->value[0]->id, "CTX-EN");
    EXPECT_EQ(contexts->value[0]->locale, "en_GB");
    // The letter is the UTF-8 pair C3 A7. The literal is split because a hex escape takes as many
    // hex digits as it can find, and the "a" of "ais" would otherwise be read as part of the
    // second byte.
    EXPECT_EQ(contexts->value[2]->name, "Fran\xc3\xa7" "ais");

    auto ws = demo<workspace__UserDetail>();
    workspace__WorkspaceDetailArray* workspaces = nullptr;
    ASSERT_EQ(soap_call_workspace__getWorkspaceList(context, endpoint("WorkspaceWS").c_str(), nullptr, &ws, workspaces),
              SOAP_OK)
        << fault();
    ASSERT_NE(workspaces, nullptr);
    ASSERT_EQ(workspaces->value.size(), 5u);
    EXPECT_FALSE(workspaces->value[0]->terminated);
    EXPECT_EQ(workspaces->value[2]->workspaceID, "WS-2025");
    // An ended workspace is still listed and told apart by its flag, so the expected count of five
    // includes it.
    EXPECT_TRUE(workspaces->value[2]->terminated);

    auto conv = demo<conv__UserDetail>();
    conv__ConvDetailArray* table = nullptr;
    ASSERT_EQ(soap_call_conv__getConvDetail(context, endpoint("ConvWS").c_str(), nullptr, &conv, "InDesign", table), SOAP_OK)
        << fault();
    ASSERT_NE(table, nullptr);
    // Searches by name, so the table may come in any order. The null check in the predicate keeps
    // an empty entry from being followed.
    const auto lt = std::find_if(table->value.begin(), table->value.end(),
                                 [](const conv__ConvDetail* d) { return d && d->name == "lt"; });
    // Must come before the lines below, since end() may not be dereferenced.
    ASSERT_NE(lt, table->value.end());
    ASSERT_NE((*lt)->convStart, nullptr);
    // The C++ literal is two characters long, a backslash and a less-than sign.
    EXPECT_EQ(*(*lt)->convStart, "\\<");
    EXPECT_EQ((*lt)->convNo, 5);
}
