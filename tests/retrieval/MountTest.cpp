/*
 * Checks mount and table-mount replies in two ways: converted from structs built in memory, and
 * read from a live test server. The in-memory tests fill a reply, convert it and compare how
 * numbers, rules and texts come out, including values outside the accepted ranges. The server test
 * moves from a disconnected call to a direct read, then to the service's installed reader and the
 * table pagination loop. Its order matters, because the request counts add up from one step to the
 * next.
 */
#include "logic/place/dtpMount.h"
#include "logic/place/dtpTableMount.h"
#include "logic/server/dtpObjectDetailRequest.h"
#include "logic/server/dtpObjectDetailSelector.h"
#include "logic/place/dtpObjectRetrievalMount.h"
#include "logic/server/dtpObjectRetrievalOperations.h"
#include "logic/server/dtpObjectRetrievalService.h"
#include "logic/soap/ObjectRetrievalWSMount.h"
#include "logic/soap/ObjectRetrievalWSTableMount.h"
#include "tests/server/ServerTestSupport.h"

using namespace dtpObjectRetrievalConversion;

namespace {

class MountConversion : public servertest::ServerTest {};

} // namespace

TEST_F(MountConversion, SectionRulesAndEnumerations)
{
    struct Case {
        std::vector<std::pair<std::string, std::string>> rules;
        int endSide;
        bool alert;
    };
    // A legal action becomes the side plus one: "0" gives 1 and "1" gives 2. With two rules of the
    // same name the last one wins. Action "2" leaves 0 and raises an alert, whereas an unknown
    // name, even one that differs only by a trailing space, is passed over silently.
    const std::vector<Case> cases = {
        {{}, 0, false},
        {{{"SectionEndPageSide", "0"}}, 1, false},
        {{{"SectionEndPageSide", "0"}, {"SectionEndPageSide", "1"}}, 2, false},
        {{{"SectionEndPageSide", "2"}}, 0, true},
        {{{"SectionEndPageSide ", "1"}}, 0, false},
        {{{"KeepTogether", "1"}}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rules.empty() ? std::string("none") : c.rules.back().first + c.rules.back().second);
        // The alerts pile up in the fixture, so without this the one raised for action "2" would
        // still be counted in the two cases after it.
        fPlatform.fAlerts.clear();
        // Sized up front because the reply stores the addresses of these elements; growing the
        // vector inside the loop could leave them dangling.
        std::vector<obj__MountRule> rules(c.rules.size());
        obj__MountResponse reply;
        for (size_t i = 0; i < c.rules.size(); ++i) {
            rules[i].ruleName = c.rules[i].first;
            rules[i].ruleAction = c.rules[i].second;
            reply.sectionRules.push_back(&rules[i]);
        }
        // A nil rule at the end must be skipped without disturbing the side found before it.
        reply.sectionRules.push_back(nullptr);
        dtpMount::Response response;
        convertMountResponse(&reply, response, {}, {}, true);
        EXPECT_EQ(response.fEndSectionSide, c.endSide);
        EXPECT_EQ(fPlatform.alertsWith(L"illegal ruleAction") > 0, c.alert);
        // The reply is given no page minimum, and the record still reports 2.
        EXPECT_EQ(response.fMinPages, 2);
        reply.sectionRules.clear();
    }

    // Out-of-range numbers fall back to a fixed value instead of being copied: position 2 and
    // justify 3 both become 0, mount option 0 becomes 3, mount position 8 becomes 0 and column
    // model 0 becomes 1. The second info holds accepted values, 2 and 7, which pass unchanged, and
    // its absent column model also gives 1.
    int position = 2, justify = 3;
    obj__MountResponse reply;
    reply.continuationNotesPosition = &position;
    reply.justifyOption = &justify;
    obj__MountInfo info;
    info.mountOption = 0;
    info.mountPosition = 8;
    int noModel = 0;
    info.columnHandlingModel = &noModel;
    // The empty handler is dropped and U+0001 is removed from the other, which leaves a single
    // entry.
    info.scriptEventHandler = {"", "on\x01Mount.js"};
    obj__MountInfo plain;
    plain.mountOption = 2;
    plain.mountPosition = 7;
    reply.value = {&info, &plain, nullptr};
    dtpMount::Response response;
    convertMountResponse(&reply, response, {}, {}, true);
    EXPECT_EQ(response.fContinuationNotesPosition, 0);
    EXPECT_EQ(response.fJustify, 0);
    // The nil entry still yields a record, so positions in the result match those in the reply.
    ASSERT_EQ(response.fMountInfos.size(), 3u);
    EXPECT_EQ(response.fMountInfos[0].fMountOption, 3);
    EXPECT_EQ(response.fMountInfos[0].fMountPosition, 0);
    EXPECT_EQ(response.fMountInfos[0].fColumnHandlingModel, 1);
    EXPECT_EQ(response.fMountInfos[0].fScriptEventHandlers, std::vector<std::wstring>{L"onMount.js"});
    EXPECT_EQ(response.fMountInfos[1].fMountOption, 2);
    EXPECT_EQ(response.fMountInfos[1].fMountPosition, 7);
    EXPECT_EQ(response.fMountInfos[1].fColumnHandlingModel, 1);
}

TEST_F(MountConversion, TableMountActions)
{
    struct Case {
        int action;
        int reply;
        bool ok;
    };
    // Actions 0, 4 and 5 are kept as they are; 9 and -1 are unknown and both turn into 6.
    const Case cases[] = {{0, 0, true}, {4, 4, true}, {5, 5, true}, {9, 6, false}, {-1, 6, false}};
    const dtpObjectDetailRequest request(dtpWorkspaceID(L"WS"), dtpContextID(L"EN"),
                                         dtpTOVAObjectRef(L"P1", L"Product"), dtpContextID(L"EN"), L"", L"");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        obj__TableMountedResponse reply;
        reply.action = c.action;
        reply.state = "row\x01=3";
        dtpTableMount::Response response;
        convertTableMountResponse(&reply, response, dtpContextID(L"EN"), request);
        EXPECT_EQ(response.fPaginationReply, c.reply);
        EXPECT_EQ(response.fState, L"row=3");
        // For an unknown action the cleaned state text doubles as the status, so the caller gets
        // the server's text in place of "OK".
        EXPECT_EQ(response.fStatus, c.ok ? std::wstring(L"OK") : std::wstring(L"row=3"));
    }
    // A null reply leaves the response as constructed: an empty status, but a pagination reply of
    // Done. A caller therefore can't tell failure from the pagination reply alone.
    dtpTableMount::Response untouched;
    convertTableMountResponse(nullptr, untouched, dtpContextID(L"EN"), request);
    EXPECT_TRUE(untouched.fStatus.empty());
    EXPECT_EQ(untouched.fPaginationReply, dtpTableMount::Done);
}

namespace {

class MountReads : public servertest::LiveServerTest {};

} // namespace

TEST_F(MountReads, MountSettingsAndTablePaginationFromTheServer)
{
    dtpObjectRetrievalOperations operations;
    dtpMount::Request request;
    request.fObject = dtpTOVAObjectRef(L"P-DRILL", L"Product");
    request.fSectionID = L"SEC-TOOLS";
    request.fVersion.fContextID = dtpContextID(L"CTX-EN");
    request.fVersion.fWorkspaceID = dtpWorkspaceID(L"WS-MAIN");
    // Not connected: nothing is sent and the status is empty.
    EXPECT_TRUE(dtpObjectRetrievalMount::getMountSettings(request, {}, true).fStatus.empty());
    connect(httpServer());
    const dtpMount::Response response = dtpObjectRetrievalMount::getMountSettings(request, {}, true);
    EXPECT_EQ(response.fStatus, L"OK");
    EXPECT_EQ(response.fEndSectionSide, 2);
    EXPECT_EQ(response.fDocSectionID, L"DS-TOOLS");
    ASSERT_FALSE(response.fMountInfos.empty());
    EXPECT_EQ(response.fMountInfos[0].fMountOption, 1);
    EXPECT_EQ(count("obj:getMountSettings"), 1);

    // The process's service reads them through the reader the place library installs.
    dtpObjectRetrievalService service;
    dtpMount::Response throughService;
    // The reader is shared by the whole process, not held by one service object. With none
    // installed the service returns false and sends nothing, which is why the count below is 2 and
    // not 3.
    dtpObjectRetrievalService::installMountSettingsReader(nullptr);
    EXPECT_FALSE(service.getMountSettings(request, {}, true, throughService));
    // Has to follow the check above, both for the next call and so that later tests in this
    // process find a reader again.
    installMountSettingsReader();
    ASSERT_TRUE(service.getMountSettings(request, {}, true, throughService));
    EXPECT_EQ(throughService.fDocSectionID, L"DS-TOOLS");
    EXPECT_EQ(count("obj:getMountSettings"), 2);
    // Both attributes must be present in the request even when they are empty.
    const std::string sent = sHttp->lastRequest("obj:getMountSettings").body;
    EXPECT_NE(sent.find("processInternalID=\"\""), std::string::npos);
    EXPECT_NE(sent.find("previousRequestErrorMessages=\"\""), std::string::npos);

    dtpObjectDetailRequest table(dtpWorkspaceID(L"WS-MAIN"), dtpContextID(L"CTX-EN"),
                                 dtpTOVAObjectRef(L"P-DRILL", L"Product"), dtpContextID(L"CTX-EN"), L"", L"");
    dtpTableMount::Request mount;
    mount.fFrameHeight = 60.0;
    dtpTableMount::Response step = dtpObjectRetrievalMount::tableMounted(operations, table, mount);
    EXPECT_EQ(step.fStatus, L"OK");
    EXPECT_FALSE(step.fTable.fRows.empty());
    int steps = 1;
    // The state returned by one step goes into the next request, which is how the server knows
    // where to go on. The limit of 20 ends the loop if the server never finishes; the check for
    // Done then fails instead of the test hanging.
    while (step.fPaginationReply == dtpTableMount::ContinueWithThis && steps < 20) {
        mount.fState = step.fState;
        step = dtpObjectRetrievalMount::tableMounted(operations, table, mount);
        ++steps;
    }
    EXPECT_EQ(step.fPaginationReply, dtpTableMount::Done);
    // One request per step, with none repeated or left out.
    EXPECT_EQ(count("obj:tableMount"), steps);

    // This object's table mount is expected to fail: the reply is Error and the status is
    // something other than "OK". The request reuses mount with the state the loop left in it.
    dtpObjectDetailRequest none(dtpWorkspaceID(L"WS-MAIN"), dtpContextID(L"CTX-EN"),
                                dtpTOVAObjectRef(L"P-BATTERY", L"Product"), dtpContextID(L"CTX-EN"), L"", L"");
    const dtpTableMount::Response failed = dtpObjectRetrievalMount::tableMounted(operations, none, mount);
    EXPECT_EQ(failed.fPaginationReply, dtpTableMount::Error);
    EXPECT_NE(failed.fStatus, L"OK");
}
