/*
 * Tests the process-wide event hub through which the logic announces layout steps to observers and
 * then to host scripts. A fire call puts its payload into the hub's fields, the observers and the
 * platform fake look at it from inside the call, and the hub then returns to the state it had
 * before. Because that state is gone afterwards, the observers copy it into Seen while the event
 * runs, and the tests compare the copies later. The remaining tests cover nested events, handlers
 * that throw, and answers that handlers send back to the caller. The fixture installs the fakes
 * and resets the shared hub after each test.
 */
#include "logic/model/events/dtpTOVALogicEvent.h"

#include "logic/data/dtpTable.h"
#include "logic/model/events/dtpLogicEventPlatform.h"
#include "logic/model/dtpPageItem.h"
#include "logic/place/dtpMountedTable.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/server/dtpObjectWriteDetail.h"

#include "tests/data/LogicEventSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <stdexcept>

namespace {

using Hub = dtpTOVALogicEvent;

// What a handler saw of the hub while an event was announced.
struct Seen {
    std::int32_t kind = 0;
    std::wstring name;
    dtpPlaceData* placeData = nullptr;
    Hub::MountItems* mountItems = nullptr;
    dtpPageItem* pageItem = nullptr;
    dtpPlaceHandler* handler = nullptr;
    dtpObjectWriteDetail* writeDetail = nullptr;
    bool hasMountedTable = false;
    // The hub's value for no page is -1, so an event without a page index looks the same here as a
    // Seen that was never filled.
    std::int32_t pageIndex = -1;
    std::wstring styleName;
    std::wstring planObjectID;
    Hub::DocumentRef document;
    std::uint64_t rowNumber = 0;

    // Has to be called while an event is being announced, since the hub drops the payload when the
    // fire call ends. The pointers are copied for comparison only and are not followed.
    static Seen of(Hub& hub) {
        Seen seen;
        seen.kind = hub.fEventKind;
        // Asked by value name, the way a script would, so the name lookup is tested along with the
        // kind.
        seen.name = hub.getValue(L"event");
        seen.placeData = hub.getPlaceData();
        seen.mountItems = hub.getMountItems();
        seen.pageItem = hub.getPageItem();
        seen.handler = hub.getPlaceHandler();
        seen.writeDetail = hub.fObjectWriteDetail;
        // Kept as a yes or no, because beforeTableMount is fired with a plain dtpTable and the
        // payload then has no mounted table whose address could be compared.
        seen.hasMountedTable = hub.fMountedTable != nullptr;
        seen.pageIndex = hub.fPageIndex;
        seen.styleName = hub.fParagraphStyleName;
        seen.planObjectID = hub.fPlanObject.fObjectRef.fObjectID;
        seen.document = hub.fDocumentRef;
        seen.rowNumber = hub.fRowNumber;
        return seen;
    }
};

// Takes a snapshot of the hub on each announcement and then runs an optional action, with which a
// test plays a handler that fires further events, sets values or throws.
class RecordingObserver : public Observer {
public:
    void update(Subject* subject) override {
        ASSERT_EQ(subject, &Hub::instance());
        // Stored before the action runs, so the snapshot shows the event as it arrived and is
        // there even when the action throws.
        fSeen.push_back(Seen::of(Hub::instance()));
        if (fAction) fAction();
    }
    std::vector<Seen> fSeen;
    std::function<void()> fAction;
};

// Objects handed to the fire operations; only their addresses matter here.
struct Payload {
    dtpPlaceData placeData;
    Hub::MountItems mountItems;
    dtpPageItem pageItem;
    dtpObjectWriteDetail writeDetail;
    dtpTable table;
    dtpMountedTable mountedTable{dtpTable()};
    dtpObjectDetail plan;
    // Not a real handler, just a distinct address made from an int. The int is declared further
    // down, which is fine because only its address is taken here. The document pointer below works
    // the same way.
    dtpPlaceHandler* handler = reinterpret_cast<dtpPlaceHandler*>(&handlerStorage);
    dtpDocument* document = reinterpret_cast<dtpDocument*>(&documentStorage);
    // Shares its address with document but carries 77, where referenceOf would give 1. It serves
    // the events that take a ready reference instead of a document pointer.
    Hub::DocumentRef reference{&documentStorage, 77};
    int handlerStorage = 0;
    int documentStorage = 0;

    Payload() { plan.fObjectRef = dtpTOVAObjectRef(L"Plan1", L"Planned Page"); }
};

// One row for each event: the kind and name that must be seen, the call that fires it and the
// check of what a handler found in the hub.
struct FireCase {
    std::int32_t kind;
    const wchar_t* name;
    std::function<void(Hub&, Payload&)> fire;
    std::function<void(const Seen&, Payload&)> check;
};

// The named lambdas are checks shared by events with the same payload. Events fired with a
// document pointer are compared with referenceOf(p.document), because the platform fake turns the
// pointer into a reference. Events fired with a reference are compared with that reference itself.
std::vector<FireCase> allEvents() {
    auto placeAndDoc = [](const Seen& s, Payload& p) {
        EXPECT_EQ(s.placeData, &p.placeData);
        EXPECT_EQ(s.document, LogicEventPlatformFake::referenceOf(p.document));
    };
    // placeAndDoc is captured by value, since the copy stored in the returned rows lives on after
    // this function has ended.
    auto placeDocHandler = [placeAndDoc](const Seen& s, Payload& p) {
        placeAndDoc(s, p);
        EXPECT_EQ(s.handler, p.handler);
    };
    auto items = [](const Seen& s, Payload& p) { EXPECT_EQ(s.mountItems, &p.mountItems); };
    auto itemsHandler = [](const Seen& s, Payload& p) {
        EXPECT_EQ(s.mountItems, &p.mountItems);
        EXPECT_EQ(s.handler, p.handler);
    };
    auto placeItemsHandler = [](const Seen& s, Payload& p) {
        EXPECT_EQ(s.placeData, &p.placeData);
        EXPECT_EQ(s.mountItems, &p.mountItems);
        EXPECT_EQ(s.handler, p.handler);
    };
    auto placeHandler = [](const Seen& s, Payload& p) {
        EXPECT_EQ(s.placeData, &p.placeData);
        EXPECT_EQ(s.handler, p.handler);
    };
    auto plan = [](const Seen& s, Payload& p) {
        EXPECT_EQ(s.planObjectID, L"Plan1");
        EXPECT_EQ(s.document, LogicEventPlatformFake::referenceOf(p.document));
    };
    auto reference = [](const Seen& s, Payload& p) { EXPECT_EQ(s.document, p.reference); };
    auto style = [](const Seen& s, Payload& p) {
        EXPECT_EQ(s.document, p.reference);
        EXPECT_EQ(s.styleName, L"Body");
    };
    auto pageAt = [](const Seen& s, Payload& p) {
        EXPECT_EQ(s.pageIndex, 3);
        EXPECT_EQ(s.document, LogicEventPlatformFake::referenceOf(p.document));
    };
    auto item = [](const Seen& s, Payload& p) { EXPECT_EQ(s.pageItem, &p.pageItem); };

    // The rows run from kind 1 to 37 without a gap. Kind 32 is the custom event, whose name comes
    // from the caller and not from the hub's list.
    return {
        {1, L"afterAddPage", [](Hub& h, Payload& p) { h.fireAfterAddPage(p.reference); }, reference},
        {2, L"afterAutopage", [](Hub& h, Payload& p) { h.fireAfterAutopage(p.document, 3); }, pageAt},
        {3, L"afterMount", [](Hub& h, Payload& p) { h.fireAfterMount(&p.placeData, p.document, p.handler); },
         placeDocHandler},
        {4, L"afterMountAdjust", [](Hub& h, Payload& p) { h.fireAfterMountAdjust(&p.mountItems); }, items},
        {5, L"afterMountPlan", [](Hub& h, Payload& p) { h.fireAfterMountPlan(p.document, p.plan); }, plan},
        {6, L"afterMountPlanCell", [](Hub& h, Payload& p) { h.fireAfterMountPlanCell(p.document, p.plan); }, plan},
        {7, L"beforeAddPage", [](Hub& h, Payload& p) { h.fireBeforeAddPage(p.reference); }, reference},
        {8, L"beforeMount", [](Hub& h, Payload& p) { h.fireBeforeMount(&p.placeData, p.document); }, placeAndDoc},
        {9, L"beforeMountAdjust", [](Hub& h, Payload& p) { h.fireBeforeMountAdjust(&p.mountItems); }, items},
        {10, L"beforeMountPlan", [](Hub& h, Payload& p) { h.fireBeforeMountPlan(p.document, p.plan); }, plan},
        {11, L"beforeMountPlanCell", [](Hub& h, Payload& p) { h.fireBeforeMountPlanCell(p.document, p.plan); }, plan},
        {12, L"completedMountItems",
         [](Hub& h, Payload& p) { h.fireCompletedMountItems(&p.mountItems, p.handler); }, itemsHandler},
        {13, L"beforeDocumentWrite",
         [](Hub& h, Payload& p) { h.fireBeforeDocumentWrite(p.document, &p.writeDetail); },
         [](const Seen& s, Payload& p) {
             EXPECT_EQ(s.writeDetail, &p.writeDetail);
             EXPECT_EQ(s.document, LogicEventPlatformFake::referenceOf(p.document));
         }},
        {14, L"beforeRelocateMountItems",
         [](Hub& h, Payload& p) { h.fireBeforeRelocateMountItems(&p.mountItems, p.handler); }, itemsHandler},
        {15, L"afterRelocateMountItems",
         [](Hub& h, Payload& p) { h.fireAfterRelocateMountItems(&p.mountItems, p.handler); }, itemsHandler},
        {16, L"splitMountedItem", [](Hub& h, Payload& p) { h.fireSplitMountedItem(&p.pageItem); }, item},
        {17, L"splitRemainderItem", [](Hub& h, Payload& p) { h.fireSplitRemainderItem(&p.pageItem); }, item},
        {18, L"beforeUnmount", [](Hub& h, Payload& p) { h.fireBeforeUnmount(p.document, 3); }, pageAt},
        {19, L"beforeInsertPages", [](Hub& h, Payload& p) { h.fireBeforeInsertPages(p.reference); }, reference},
        {20, L"afterInsertPages", [](Hub& h, Payload& p) { h.fireAfterInsertPages(p.reference); }, reference},
        {21, L"beforeParagraphStyleCreation",
         [](Hub& h, Payload& p) { h.fireBeforeParagraphStyleCreation(p.reference, L"Body"); }, style},
        {22, L"afterParagraphStyleCreation",
         [](Hub& h, Payload& p) { h.fireAfterParagraphStyleCreation(p.reference, L"Body"); }, style},
        {23, L"beforePagePickup",
         [](Hub& h, Payload& p) { h.fireBeforePagePickup(p.document, &p.placeData, p.handler); }, placeDocHandler},
        {24, L"afterPagePickup", [](Hub& h, Payload& p) { h.fireAfterPagePickup(p.document, &p.placeData); },
         placeAndDoc},
        {25, L"beforeLayoutPickup",
         [](Hub& h, Payload& p) { h.fireBeforeLayoutPickup(p.document, &p.placeData, p.handler); }, placeDocHandler},
        {26, L"afterLayoutPickup", [](Hub& h, Payload& p) { h.fireAfterLayoutPickup(p.document, &p.placeData); },
         placeAndDoc},
        {27, L"notifyItemPickup",
         [](Hub& h, Payload& p) {
             // The answer is of no interest in this row, but the call needs a variable to write it
             // to. DecisionsComeBackToTheCaller tests the answer itself.
             bool add = true;
             h.fireNotifyItemPickup(p.handler, &p.pageItem, add);
         },
         [](const Seen& s, Payload& p) {
             EXPECT_EQ(s.pageItem, &p.pageItem);
             EXPECT_EQ(s.handler, p.handler);
         }},
        {28, L"afterApplyToTemplate",
         [](Hub& h, Payload& p) { h.fireAfterApplyToTemplate(&p.mountItems, p.handler); }, itemsHandler},
        {29, L"beforeTableMount", [](Hub& h, Payload& p) { h.fireBeforeTableMount(p.table); },
         [](const Seen& s, Payload&) { EXPECT_TRUE(s.hasMountedTable); }},
        {30, L"performTableMountPlugin",
         [](Hub& h, Payload& p) { h.firePerformTableMountPlugin(&p.pageItem, &p.mountedTable); },
         [](const Seen& s, Payload& p) {
             EXPECT_EQ(s.pageItem, &p.pageItem);
             EXPECT_TRUE(s.hasMountedTable);
         }},
        {31, L"beforeApplyToTemplate",
         [](Hub& h, Payload& p) { h.fireBeforeApplyToTemplate(&p.placeData, &p.mountItems, p.handler); },
         placeItemsHandler},
        {32, L"myEvent", [](Hub& h, Payload& p) { h.fireCustomEvent(p.document, L"myEvent"); },
         [](const Seen& s, Payload& p) { EXPECT_EQ(s.document, LogicEventPlatformFake::referenceOf(p.document)); }},
        {33, L"startApplyToTemplate",
         [](Hub& h, Payload& p) { h.fireStartApplyToTemplate(&p.placeData, &p.mountItems, p.handler); },
         placeItemsHandler},
        {34, L"afterColumnBalancing",
         [](Hub& h, Payload& p) { h.fireAfterColumnBalancing(p.document, &p.placeData); }, placeAndDoc},
        {35, L"beforeCopyTemplateToDestination",
         [](Hub& h, Payload& p) { h.fireBeforeCopyTemplateToDestination(&p.placeData, p.handler); }, placeHandler},
        {36, L"afterCopyTemplateToDestination",
         [](Hub& h, Payload& p) { h.fireAfterCopyTemplateToDestination(&p.placeData, p.handler); }, placeHandler},
        {37, L"afterSetRowData", [](Hub& h, Payload& p) { h.fireAfterSetRowData(&p.pageItem, 12); },
         [](const Seen& s, Payload& p) {
             EXPECT_EQ(s.pageItem, &p.pageItem);
             EXPECT_EQ(s.rowNumber, 12u);
         }},
    };
}

// Describes the hub between events: kind 0, page index -1, null pointers and empty names. It holds
// only after the outermost event and only if no document reference was set beforehand, since a
// fire call puts the earlier reference back. The pickup and retrigger flags are left out because
// they are meant to outlast an event.
void expectNeutral(Hub& hub) {
    EXPECT_EQ(hub.fEventKind, 0);
    EXPECT_EQ(hub.fPlaceData, nullptr);
    EXPECT_EQ(hub.fMountItems, nullptr);
    EXPECT_EQ(hub.fPageItem, nullptr);
    EXPECT_EQ(hub.fPlaceHandler, nullptr);
    EXPECT_EQ(hub.fObjectWriteDetail, nullptr);
    EXPECT_EQ(hub.fMountedTable, nullptr);
    EXPECT_EQ(hub.fPageIndex, -1);
    EXPECT_TRUE(hub.fParagraphStyleName.empty());
    EXPECT_TRUE(hub.fPlanObject.fObjectRef.isEmpty());
    EXPECT_TRUE(hub.fDocumentRef.isNull());
}

}  // namespace

// Adds nothing to the fixture and only gives the tests below their suite name.
class LogicEventHub : public LogicEventFixture {};

TEST_F(LogicEventHub, EveryEventReachesObserversAndScriptsWithItsPayloadAndLeavesNothingBehind) {
    const auto cases = allEvents();
    // Ties the table to the number of events, so a row that is lost or added without changing this
    // count stops the test here.
    ASSERT_EQ(cases.size(), 37u);
    for (const FireCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "event " << c.kind);
        // Payload and observer are new for each row, so addresses and snapshots of one event
        // cannot pass for those of the next.
        Payload payload;
        RecordingObserver observer;
        observer.observe(&hub());
        // The platform fake lives for the whole test, so its list is emptied to make the later
        // size of 1 mean this event alone.
        fPlatform.fRaised.clear();

        c.fire(hub(), payload);

        // Asserted and not just expected, because the next line reads the first element.
        ASSERT_EQ(observer.fSeen.size(), 1u);
        const Seen& seen = observer.fSeen[0];
        EXPECT_EQ(seen.kind, c.kind);
        EXPECT_EQ(seen.name, c.name);
        c.check(seen, payload);
        // The scripts run after the observers and see the same event.
        ASSERT_EQ(fPlatform.fRaised.size(), 1u);
        EXPECT_EQ(fPlatform.fRaised[0].kind, c.kind);
        EXPECT_EQ(fPlatform.fRaised[0].name, c.name);
        expectNeutral(hub());
        // The name can still be asked for by kind once the event is over. For kind 32 this means
        // that the hub remembers the last custom name.
        EXPECT_EQ(hub().getEventName(c.kind), c.name);
    }
}

TEST_F(LogicEventHub, EventNamesByKind) {
    // The document may be null here, as only the name matters. It becomes the name of kind 32
    // further down.
    hub().fireCustomEvent(nullptr, L"custom1");
    EXPECT_EQ(hub().getEventName(0), L"");
    // One past the last kind. Numbers outside 1 to 37 give an empty name instead of failing.
    EXPECT_EQ(hub().getEventName(38), L"");
    EXPECT_EQ(hub().getEventName(-1), L"");
    EXPECT_EQ(hub().getEventName(32), L"custom1");
    EXPECT_EQ(hub().getEventName(36), L"afterCopyTemplateToDestination");
    EXPECT_EQ(hub().getEventName(37), L"afterSetRowData");
    // One fewer than the 37 kinds, because the custom event takes its name from the call.
    EXPECT_EQ(hub().fEventNames.size(), 36u);
    // With no event running the kind is 0, so the event value is empty as well.
    EXPECT_EQ(hub().getValue(L"event"), L"");
}

// Fires four events from inside afterMount and checks that the outer payload is back afterwards,
// first for the observer and then for the script.
TEST_F(LogicEventHub, NestedEventsGiveTheOuterEventItsPayloadBack) {
    Payload outer;
    Payload inner;
    RecordingObserver observer;
    std::vector<Seen> afterNested;
    observer.fAction = [&] {
        Hub& h = hub();
        // The nested events come back to this same observer. Without the check they would fire
        // further events from here and the recursion would not end.
        if (h.fEventKind != Hub::kAfterMount) return;
        // A script that adds a page, splits an item and mounts a plan inside afterMount.
        h.fireBeforeAddPage(inner.reference);
        h.fireSplitMountedItem(&inner.pageItem);
        h.fireBeforeMountPlan(inner.document, inner.plan);
        // The hardest of the four, because it replaces the place data and the document, which the
        // outer event uses itself.
        h.fireBeforeMount(&inner.placeData, inner.document);
        afterNested.push_back(Seen::of(h));
    };
    observer.observe(&hub());
    fPlatform.fOnRaise = [&](Hub& h) {
        // Scripts run after the observers, so the place data read here shows that the nested
        // events have not spoiled what the outer script sees. The kind check keeps the nested
        // raises out of the list.
        if (h.fEventKind == Hub::kAfterMount) fPlatform.fSeenByScript.push_back(Seen::of(h).placeData);
    };

    hub().fireAfterMount(&outer.placeData, outer.document, outer.handler);

    ASSERT_EQ(afterNested.size(), 1u);
    const Seen& seen = afterNested[0];
    EXPECT_EQ(seen.kind, Hub::kAfterMount);
    EXPECT_EQ(seen.placeData, &outer.placeData);
    EXPECT_EQ(seen.handler, outer.handler);
    // The outer event has no page item or plan, so giving its payload back also means clearing
    // what the nested events put there.
    EXPECT_EQ(seen.pageItem, nullptr);
    EXPECT_TRUE(seen.planObjectID.empty());
    EXPECT_EQ(seen.document, LogicEventPlatformFake::referenceOf(outer.document));
    ASSERT_EQ(fPlatform.fSeenByScript.size(), 1u);
    EXPECT_EQ(fPlatform.fSeenByScript[0], &outer.placeData);
    expectNeutral(hub());
}

TEST_F(LogicEventHub, AddPageRestoresTheDocumentReferenceItReplaced) {
    Payload p;
    // Uses another address and number than p.reference, so the old and the new reference cannot be
    // confused.
    Hub::DocumentRef before{&p.handlerStorage, 5};
    hub().setDocumentRef(before);
    hub().fireAfterAddPage(p.reference);
    EXPECT_EQ(hub().fDocumentRef, before);
    hub().fireSplitMountedItem(&p.pageItem);  // untouched
    EXPECT_EQ(hub().fDocumentRef, before);
    // The reference points into p, which ends with this test, so it is taken out of the hub first.
    hub().setDocumentRef(Hub::DocumentRef());
}

// Lets the observer and the script both throw within one event. The fire call must not pass the
// exceptions on, and it still has to restore the hub and release its lock.
TEST_F(LogicEventHub, FailingObserverOrScriptLeavesTheHubUsable) {
    Payload p;
    RecordingObserver thrower;
    thrower.fAction = [] { throw std::runtime_error("observer broke"); };
    thrower.observe(&hub());
    fPlatform.fOnRaise = [](Hub&) { throw std::runtime_error("script broke"); };

    hub().fireAfterMount(&p.placeData, p.document, p.handler);
    // Both recorders store their entry before they throw, so a count of 1 proves that each was
    // reached.
    EXPECT_EQ(thrower.fSeen.size(), 1u);
    EXPECT_EQ(fPlatform.fRaised.size(), 1u);  // scripts still ran after the observer failed
    expectNeutral(hub());

    // The lock was released: another thread can read values.
    auto other = std::async(std::launch::async, [] { return Hub::instance().getValue(L"pickupItemState"); });
    // If the hub still held its lock, the other thread could not finish its read, and the wait
    // would end in a timeout instead of ready.
    ASSERT_EQ(other.wait_for(std::chrono::seconds(5)), std::future_status::ready);

    // Both failing handlers are removed, so the next event shows that the hub works normally
    // again.
    thrower.stopObserving(&hub());
    fPlatform.fOnRaise = nullptr;
    hub().fireBeforeMount(&p.placeData, p.document);
    expectNeutral(hub());
}

TEST_F(LogicEventHub, DecisionsComeBackToTheCaller) {
    Payload p;
    RecordingObserver observer;
    // One action serves three events and picks its part by kind: it refuses an item, asks for a
    // retrigger, or checks that an earlier request is gone.
    observer.fAction = [&] {
        Hub& h = hub();
        if (h.fEventKind == Hub::kNotifyItemPickup) {
            EXPECT_TRUE(h.setValue(L"pickupItemState", L"0"));
        }
        if (h.fEventKind == Hub::kAfterMountAdjust) {
            EXPECT_TRUE(h.setValue(L"retriggerEvent", L"1"));
        }
        if (h.fEventKind == Hub::kBeforeMountAdjust) {
            // The flag was set by the previous event. Finding it false in here shows that it is
            // cleared before the observers are told, not at the end.
            EXPECT_FALSE(h.fRetriggerEvent);
        }
    };
    observer.observe(&hub());

    // Starts as true, so a false afterwards can only come from the 0 that the observer set.
    bool add = true;
    hub().fireNotifyItemPickup(p.handler, &p.pageItem, add);
    EXPECT_FALSE(add);
    EXPECT_EQ(hub().getValue(L"pickupItemState"), L"0");

    hub().fireAfterMountAdjust(&p.mountItems);
    // Unlike the payload, this flag is still set after the call, because the caller reads it then
    // to learn what the handler asked for.
    EXPECT_TRUE(hub().fRetriggerEvent);
    hub().fireBeforeMountAdjust(&p.mountItems);  // cleared at the start of every event
    EXPECT_FALSE(hub().fRetriggerEvent);
}

TEST_F(LogicEventHub, AScriptTakesATableOverThroughTheFilteredTableText) {
    Payload p;
    fPlatform.fOnRaise = [](Hub& h) {
        if (h.fEventKind != Hub::kBeforeTableMount) return;
        std::wstring xml = h.getValue(L"tablePluginXML");
        // Searching backwards from position 0 can only match at the very start, so this tests the
        // prefix.
        EXPECT_EQ(xml.rfind(L"<FilteredTable", 0), 0u) << xml;
        EXPECT_TRUE(h.setValue(L"tablePluginXML", L"<FilteredTable useScriptMountPlugin=\"1\" />"));
    };
    // False beforehand, so the true after the event is the script's doing.
    EXPECT_FALSE(p.table.fUseScriptMountPlugin);
    hub().fireBeforeTableMount(p.table);
    // The script worked on text alone, yet the caller's own table has changed. What it set has
    // therefore been carried back by the time the fire call returns.
    EXPECT_TRUE(p.table.fUseScriptMountPlugin);
    EXPECT_EQ(hub().fMountedTable, nullptr);
}

// A nested event saves and restores the hub's fields. If the mounted table were made anew inside
// it, or dropped on the way out, the script's later change would go to an object that the outer
// event no longer uses.
TEST_F(LogicEventHub, ATableFirstReadInsideANestedEventStaysTheOneTheScriptChanges) {
    Payload p;
    RecordingObserver observer;
    dtpMountedTable* seenInside = nullptr;
    observer.fAction = [&] { seenInside = hub().fMountedTable; };
    fPlatform.fOnRaise = [&](Hub& h) {
        if (h.fEventKind != Hub::kBeforeTableMount) return;
        // A script that raises its own event, watched from inside the logic,
        // before it changes the table.
        observer.observe(&h);
        // The observer joins only now, while the outer event's scripts are running, so it sees
        // this custom event and nothing else. That gives the single snapshot expected at the end.
        h.fireCustomEvent(p.document, L"myEvent");
        observer.stopObserving(&h);
        ASSERT_NE(seenInside, nullptr);
        // The same object must be seen inside the nested event and after it, not merely an equal
        // one.
        EXPECT_EQ(h.fMountedTable, seenInside);
        EXPECT_TRUE(h.setValue(L"tablePluginXML", L"<FilteredTable useScriptMountPlugin=\"1\" />"));
        // Reading the text again shows that the change is already visible to the script, before
        // the outer event ends.
        EXPECT_NE(h.getValue(L"tablePluginXML").find(L"useScriptMountPlugin=\"1\""), std::wstring::npos);
    };
    hub().fireBeforeTableMount(p.table);
    EXPECT_TRUE(p.table.fUseScriptMountPlugin);
    ASSERT_EQ(observer.fSeen.size(), 1u);
    EXPECT_TRUE(observer.fSeen[0].hasMountedTable);
    expectNeutral(hub());
}
