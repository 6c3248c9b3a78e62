/*
 * Checks how the logic event hub answers and accepts values by name, both while no event runs and
 * from inside an event. A test builds a placement, plan object or document write, then fires an
 * event through whileAnnouncing, whose callback reads and sets names as the event is raised.
 * Several set calls write into the caller's own data, so the test inspects that data after the
 * event returns. The retrieval fake records what the hub asked for and the alert fake what it
 * reported, so the tests also pin how many requests and alerts may occur.
 */
#include "logic/model/events/dtpTOVALogicEvent.h"

#include "logic/place/dtpPlaceData.h"
#include "logic/model/dtpTemplateItem.h"
#include "logic/server/dtpObjectWriteDetail.h"

#include "tests/data/FakePageItemHelper.h"
#include "tests/data/LogicEventSupport.h"

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

namespace {

using Hub = dtpTOVALogicEvent;

// Answers by map lookup, so an entry holding an empty text still counts as an answer, while a
// missing name returns false and passes the question on. The tests need that difference: an empty
// pageID from one handler must stop the search before the next handler.
class ScriptedHandler : public Hub::ValueHandler {
public:
    std::pair<bool, std::wstring> getValue(const std::wstring& name) override {
        auto it = fAnswers.find(name);
        if (it == fAnswers.end()) return {false, std::wstring()};
        return {true, it->second};
    }
    std::int32_t setValue(const std::wstring& name, const std::wstring&) override {
        auto it = fSetResults.find(name);
        return it == fSetResults.end() ? kNotHandled : it->second;
    }
    std::map<std::wstring, std::wstring> fAnswers;
    std::map<std::wstring, std::int32_t> fSetResults;
};

// Runs `during` while `fire` announces its event, as an event handler script would.
void whileAnnouncing(LogicEventPlatformFake& platform, const std::function<void()>& fire,
                     const std::function<void(Hub&)>& during) {
    int calls = 0;
    platform.fOnRaise = [&](Hub& hub) {
        ++calls;
        during(hub);
    };
    fire();
    // Cleared before calls goes out of scope, as a later event would otherwise run the hook on
    // dead locals.
    platform.fOnRaise = nullptr;
    // Expectations inside during would be skipped unnoticed if the event were never raised, so
    // exactly one call is required.
    EXPECT_EQ(calls, 1);
}

// The IDs here reappear in the recorded attribute request: context de, workspace Main, object P1
// and version V1 give "de|Main|P1|Color|V1". A test that clears fVersion therefore loses the
// context and workspace together with the version.
dtpPlaceData placement() {
    dtpPlaceData data;
    data.addObjectPlace(dtpTOVAObjectRef(L"P1", L"Product"));
    data.fVersion.fVersionID = L"V1";
    data.fVersion.fContextID = dtpContextID(L"de");
    data.fVersion.fWorkspaceID = dtpWorkspaceID(L"Main");
    data.fPlaceX = 12.5;
    data.fPlaceY = 30;
    return data;
}

}  // namespace

class LogicEventValues : public LogicEventFixture {};

TEST_F(LogicEventValues, NamesOutsideAnyEvent) {
    // The row number outlives its event: rowNumber still reads 42 below although the call has
    // returned. pageID differs, going back to -1 once its event ends.
    hub().fireAfterSetRowData(nullptr, 42);
    hub().setScriptEventHandlers({L"first.jsx", L"second.jsx"});
    struct Case {
        const wchar_t* name;
        std::wstring expected;
    } cases[] = {
        {L"event", L""},
        {L"handler", L"first.jsx"},
        {L"pageID", L"-1"},
        {L"pickupItemState", L"0"},
        {L"rowNumber", L"42"},
        {L"processID", std::to_wstring(::getpid())},
        {L"showError", L"1"},  // answered by the host side
        {L"objectID", L""},
        {L"attribute:", L""},
        {L"attribute:Name", L""},
        {L"tablePluginXML", L""},
        {L"unknown", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(hub().getValue(c.name), c.expected) << c.name;

    EXPECT_FALSE(hub().setValue(L"event", L"x"));
    EXPECT_TRUE(hub().setValue(L"unknown", L"x"));
    EXPECT_TRUE(hub().setValue(L"attribute:", L"x"));
    EXPECT_TRUE(hub().setValue(L"objectID", L"x"));  // no placement: accepted, nothing changes
    EXPECT_TRUE(hub().setValue(L"showError", L"0"));
    EXPECT_FALSE(fPlatform.fShowError);
    EXPECT_TRUE(hub().setValue(L"handler", L"only.jsx"));
    EXPECT_EQ(hub().fScriptEventHandlers, (std::vector<std::wstring>{L"only.jsx"}));
}

TEST_F(LogicEventValues, ValueHandlersAreAskedFirstInRegistrationOrder) {
    ScriptedHandler first;
    ScriptedHandler second;
    first.fAnswers[L"pageID"] = L"";  // hides the built-in meaning
    second.fAnswers[L"pageID"] = L"99";
    second.fAnswers[L"mine"] = L"second";
    // kRefused ends the search with a false result, so the built-in setter does not run and the
    // list stays at kept.jsx.
    first.fSetResults[L"handler"] = Hub::ValueHandler::kRefused;
    second.fSetResults[L"custom"] = Hub::ValueHandler::kAccepted;
    hub().addValueHandler(&first);
    hub().addValueHandler(&second);

    EXPECT_EQ(hub().getValue(L"pageID"), L"");
    EXPECT_EQ(hub().getValue(L"mine"), L"second");
    hub().setScriptEventHandlers({L"kept.jsx"});
    EXPECT_FALSE(hub().setValue(L"handler", L"other.jsx"));
    EXPECT_EQ(hub().fScriptEventHandlers, (std::vector<std::wstring>{L"kept.jsx"}));
    EXPECT_TRUE(hub().setValue(L"custom", L"x"));
    EXPECT_TRUE(hub().setValue(L"pickupItemState", L"1"));  // not handled: built-in
    EXPECT_EQ(hub().getValue(L"pickupItemState"), L"1");

    // Removing handlers one at a time uncovers the next answer: without first, pageID comes from
    // second as 99, and without second it is the built-in -1.
    hub().removeValueHandler(&first);
    EXPECT_EQ(hub().getValue(L"pageID"), L"99");
    hub().removeValueHandler(&second);
    EXPECT_EQ(hub().getValue(L"pageID"), L"-1");
    EXPECT_TRUE(fAlerts.fAlerts.empty());
}

TEST_F(LogicEventValues, BadRegistrationsAreReportedAndChangeNothing) {
    ScriptedHandler handler;
    hub().addValueHandler(nullptr);
    // Only this call of the five is valid. The others each raise one error alert and leave the
    // list as it was, so one handler and four texts remain, in call order.
    hub().addValueHandler(&handler);
    hub().addValueHandler(&handler);
    hub().removeValueHandler(nullptr);
    ScriptedHandler stranger;
    hub().removeValueHandler(&stranger);
    EXPECT_EQ(hub().fValueHandlers.size(), 1u);

    std::vector<std::wstring> texts;
    for (const auto& alert : fAlerts.fAlerts) {
        EXPECT_EQ(alert.first, dtpPlatformServices::kErrorAlert);
        texts.push_back(alert.second);
    }
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"Adding null Value Handler", L"Adding Value Handler that already exists",
                                                L"Removing null Value Handler", L"Removing Value Handler - not found"}));
}

TEST_F(LogicEventValues, PlacementValuesDuringBeforeMount) {
    dtpPlaceData data = placement();
    data.fMountSource = L"T9";
    // Mount type 2 is what makes fMountSource readable as templateID; with type 0 the same source
    // reads as empty in the next test.
    data.fMountType = 2;
    fRetrieval.fServerUserType = L"Shoe";
    whileAnnouncing(fPlatform, [&] { hub().fireBeforeMount(&data, nullptr); }, [&](Hub& h) {
        EXPECT_EQ(h.getValue(L"event"), L"beforeMount");
        EXPECT_EQ(h.getValue(L"objectID"), L"P1");
        EXPECT_EQ(h.getValue(L"objectBaseType"), L"Product");
        EXPECT_EQ(h.getValue(L"version"), L"V1");
        EXPECT_EQ(h.getValue(L"objectType"), L"Shoe");
        EXPECT_EQ(h.getValue(L"objectType"), L"Shoe");  // remembered, not fetched again
        EXPECT_EQ(h.getValue(L"mountX"), L"12.5");
        EXPECT_EQ(h.getValue(L"mountY"), L"30");
        EXPECT_EQ(h.getValue(L"attribute:Color"), L"red, green");
        EXPECT_EQ(h.getValue(L"templateID"), L"T9");
        EXPECT_EQ(h.getValue(L"unknown"), L"");

        EXPECT_FALSE(h.setValue(L"objectID", L"P2"));
        EXPECT_FALSE(h.setValue(L"objectType", L"X"));
        EXPECT_TRUE(h.setValue(L"mountX", L"40"));
        // Text that is no number is accepted and stored as 0, so fPlaceY goes from 30 to 0 without
        // a false result.
        EXPECT_TRUE(h.setValue(L"mountY", L"abc"));
        EXPECT_TRUE(h.setValue(L"templateID", L"T10"));
        EXPECT_EQ(h.getValue(L"templateID"), L"T10");
        EXPECT_TRUE(h.setValue(L"anything", L"x"));
    });
    EXPECT_EQ(data.fPlaceX, 40);
    EXPECT_EQ(data.fPlaceY, 0);
    EXPECT_EQ(data.fMountSource, L"T10");
    EXPECT_EQ(data.fMountType, 2);
    ASSERT_EQ(fRetrieval.fSingleRequests.size(), 1u);
    EXPECT_EQ(fRetrieval.fSingleRequests[0].fVersionObjectID, L"V1");
    EXPECT_EQ(fRetrieval.fModes[0], 1);
    EXPECT_EQ(fRetrieval.fAttributeAsks, (std::vector<std::wstring>{L"de|Main|P1|Color|V1"}));
}

TEST_F(LogicEventValues, VersionComesFromTheVersionListWhenThePlacementHasNone) {
    dtpPlaceData data = placement();
    // Clearing the version detail sends the lookup to fVersionIDs, where the first entry wins.
    // Context and workspace then belong to VL1 too, as the request "ctx-VL1|ws-VL1|P1|Color|VL1"
    // shows in place of de and Main.
    data.fVersion = dtpVersionDetail();
    data.fVersionIDs = {L"VL1", L"VL2"};
    data.fMountType = 0;
    data.fMountSource = L"T9";
    whileAnnouncing(fPlatform, [&] { hub().fireAfterMount(&data, nullptr, nullptr); }, [&](Hub& h) {
        EXPECT_EQ(h.getValue(L"version"), L"VL1");
        EXPECT_EQ(h.getValue(L"attribute:Color"), L"red, green");
        EXPECT_EQ(h.getValue(L"templateID"), L"");  // only for mount type 2
    });
    EXPECT_EQ(fRetrieval.fAttributeAsks, (std::vector<std::wstring>{L"ctx-VL1|ws-VL1|P1|Color|VL1"}));

    // A placement without objects is not the same as no placement: here setting objectID is
    // refused, while outside an event it is accepted and ignored.
    dtpPlaceData empty;
    whileAnnouncing(fPlatform, [&] { hub().fireBeforeMount(&empty, nullptr); }, [&](Hub& h) {
        EXPECT_EQ(h.getValue(L"objectID"), L"");  // no current place item
        EXPECT_FALSE(h.setValue(L"objectID", L"x"));
    });
}

TEST_F(LogicEventValues, PageIDComesFromThePageIndexThePageItemOrTheMountItems) {
    whileAnnouncing(fPlatform, [&] { hub().fireAfterAutopage(nullptr, 3); },
                    [](Hub& h) { EXPECT_EQ(h.getValue(L"pageID"), L"3"); });
    EXPECT_EQ(hub().getValue(L"pageID"), L"-1");

    auto onPage5 = pageItemOnPage(5);
    whileAnnouncing(fPlatform, [&] { hub().fireSplitMountedItem(onPage5.get()); },
                    [](Hub& h) { EXPECT_EQ(h.getValue(L"pageID"), L"5"); });

    // The first template item whose page item lies on a page answers.
    auto offPage = pageItemOnPage(-1);
    auto onPage2 = pageItemOnPage(2);
    dtpTemplateItem empty, off, host, on2, on5;
    off.fPageItem = std::move(offPage);
    host.fPageItem = std::make_unique<dtpPageItem>();
    on2.fPageItem = std::move(onPage2);
    on5.fPageItem = std::move(onPage5);
    // The search must step over a null entry, an item without a page item, one on page -1 and one
    // with a default page item. It then settles on on2, although on5 also lies on a page.
    Hub::MountItems items{nullptr, &empty, &off, &host, &on2, &on5};
    whileAnnouncing(fPlatform, [&] { hub().fireBeforeMountAdjust(&items); },
                    [](Hub& h) { EXPECT_EQ(h.getValue(L"pageID"), L"2"); });
    Hub::MountItems nowhere{&off, &host};
    whileAnnouncing(fPlatform, [&] { hub().fireBeforeMountAdjust(&nowhere); },
                    [](Hub& h) { EXPECT_EQ(h.getValue(L"pageID"), L"-1"); });
}

TEST_F(LogicEventValues, PlanAttributesAreReadFromTheObjectAboveThePlanObject) {
    dtpObjectDetail plan;
    plan.fObjectRef = dtpTOVAObjectRef(L"Cell7", L"PlanCell");
    plan.fContextID = dtpContextID(L"fr");
    plan.fWorkspaceID = dtpWorkspaceID(L"WS");
    // The path runs from the root down to the plan object itself, so the attribute belongs to the
    // entry before the last: Page3, not Cell7. The request has no version, hence the trailing
    // separator in "fr|WS|Page3|Title|".
    std::vector<dtpObjectDetail> path(3);
    path[0].fObjectRef = dtpTOVAObjectRef(L"Root", L"Publication");
    path[1].fObjectRef = dtpTOVAObjectRef(L"Page3", L"Planned Page");
    path[2].fObjectRef = plan.fObjectRef;
    fRetrieval.fPaths = {path};

    whileAnnouncing(fPlatform, [&] { hub().fireBeforeMountPlanCell(nullptr, plan); }, [&](Hub& h) {
        EXPECT_EQ(h.getValue(L"attribute:Title"), L"red, green");
        EXPECT_EQ(h.getValue(L"objectID"), L"");
    });
    EXPECT_EQ(fRetrieval.fAttributeAsks, (std::vector<std::wstring>{L"fr|WS|Page3|Title|"}));
    ASSERT_EQ(fRetrieval.fPathRequests.size(), 1u);
    EXPECT_EQ(fRetrieval.fPathRequests[0].fDisplayContextID.fID, L"fr");

    fRetrieval.fPaths = {{path[0]}};  // a path without a parent
    whileAnnouncing(fPlatform, [&] { hub().fireAfterMountPlan(nullptr, plan); },
                    [](Hub& h) { EXPECT_EQ(h.getValue(L"attribute:Title"), L""); });
}

TEST_F(LogicEventValues, DocumentWriteValuesReadAndAddAttributeWrites) {
    dtpObjectWriteDetail write;
    dtpObjectWriteDetail::Attrib single;
    single.fAttribID = dtpAttribID(L"A7");
    single.fValues = {L"old"};
    dtpObjectWriteDetail::Attrib twoValues;
    twoValues.fAttribID = dtpAttribID(L"A8");
    twoValues.fValues = {L"x", L"y"};
    write.fAttributes = {single, twoValues};

    whileAnnouncing(fPlatform, [&] { hub().fireBeforeDocumentWrite(nullptr, &write); }, [](Hub& h) {
        EXPECT_EQ(h.getValue(L"attribute:A7"), L"old");
        EXPECT_EQ(h.getValue(L"attribute:A8"), L"");  // not exactly one value
        EXPECT_EQ(h.getValue(L"attribute:A9"), L"");
        // Each objSetAttrVal appends a further write, even for the same object and attribute, so x
        // and y both stay in fAdditionalWrites. Setting attribute:A7 instead changes the existing
        // entry, and attribute:A9 appends one, which brings fAttributes from 2 to 3.
        EXPECT_TRUE(h.setValue(L"objSetAttrVal", L"<w O=\"P1\" OT=\"Product\" A=\"A7\" V=\"x\" />"));
        EXPECT_TRUE(h.setValue(L"objSetAttrVal", L"<w O=\"P1\" OT=\"Product\" A=\"A7\" V=\"y\" />"));
        EXPECT_TRUE(h.setValue(L"attribute:A7", L"new"));
        EXPECT_TRUE(h.setValue(L"attribute:A9", L"added"));
        EXPECT_TRUE(h.setValue(L"other", L"z"));
    });

    ASSERT_EQ(write.fAdditionalWrites.size(), 2u);
    EXPECT_EQ(write.fAdditionalWrites[0].fObjectRef, dtpTOVAObjectRef(L"P1", L"Product"));
    ASSERT_EQ(write.fAdditionalWrites[1].fAttributes.size(), 1u);
    EXPECT_EQ(write.fAdditionalWrites[1].fAttributes[0].fAttribID.fID, L"A7");
    EXPECT_EQ(write.fAdditionalWrites[1].fAttributes[0].fValues, (std::vector<std::wstring>{L"y"}));
    ASSERT_EQ(write.fAttributes.size(), 3u);
    EXPECT_EQ(write.fAttributes[0].fValues, (std::vector<std::wstring>{L"new"}));
    EXPECT_EQ(write.fAttributes[2].fAttribID.fID, L"A9");
    EXPECT_EQ(write.fAttributes[2].fValues, (std::vector<std::wstring>{L"added"}));
}

TEST_F(LogicEventValues, RestValuesAreFetchedOnlyForSafeServerPaths) {
    // The bytes c3 bc are the UTF-8 form of U+00FC; the hub must decode the body, as the expected
    // wide text holds the single character.
    fRetrieval.fRestBody = "{\"state\":\"d\xc3\xbcn\"}";
    EXPECT_EQ(hub().getValue(L"/restapi/processes/7"), L"{\"state\":\"d\u00fcn\"}");
    EXPECT_EQ(hub().getValue(L"/restapi/"), L"");
    EXPECT_EQ(hub().getValue(L"x/restapi/processes"), L"");
    EXPECT_EQ(fRetrieval.fRestPaths, (std::vector<std::string>{"/restapi/processes/7"}));

    // A refused path gives a text starting with "Error: " in place of a value, and the request
    // count stays at 1. The second form spells the dots as %2e, the percent-encoded dot, and is
    // refused as well.
    const std::wstring refused = hub().getValue(L"/restapi/../admin/users");
    EXPECT_EQ(refused.rfind(L"Error: ", 0), 0u) << refused;
    EXPECT_EQ(hub().getValue(L"/restapi/%2e%2e/admin").rfind(L"Error: ", 0), 0u);
    EXPECT_EQ(fRetrieval.fRestPaths.size(), 1u);
}
