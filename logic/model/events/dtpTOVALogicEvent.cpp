/*
 * Tells observers and event handler scripts about steps of the placement. A fire takes a
 * FireScope, stores its arguments in the hub's members and calls announce, which runs the
 * observers first and the platform's scripts second. Handlers read the payload from the hub, so it
 * must be stored before announce is called. Members that a fire does not set keep what the
 * surrounding event put there. One recursive mutex covers the fires: other threads wait, while a
 * handler may fire a nested event on its own thread.
 */
#include "logic/model/events/dtpTOVALogicEvent.h"

#include "logic/core/dtpLog.h"
#include "logic/model/events/dtpLogicEventPlatform.h"
#include "logic/place/dtpMountedTable.h"

#include <exception>
#include <mutex>
#include <optional>

namespace {

// Created by static initialisation, before any event can be fired.
std::recursive_mutex gEventMutex;
using Lock = std::lock_guard<std::recursive_mutex>;

// Puts a member back as it was when the guard was made.
template <class T>
class Restore {
public:
    // The value is copied, not moved out, so the member stays readable until the fire overwrites
    // it.
    explicit Restore(T& member) : fMember(member), fSaved(member) {}
    ~Restore() { fMember = std::move(fSaved); }
    // A copied guard would write the saved value back a second time, possibly over a newer one.
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

private:
    T& fMember;
    T fSaved;
};

// Position decides the kind: the name of kind k stands at index k - 1, so a new name has to go in
// at the place of its constant.
const wchar_t* const kEventNames[] = {
    L"afterAddPage", L"afterAutopage", L"afterMount", L"afterMountAdjust", L"afterMountPlan",
    L"afterMountPlanCell", L"beforeAddPage", L"beforeMount", L"beforeMountAdjust", L"beforeMountPlan",
    L"beforeMountPlanCell", L"completedMountItems", L"beforeDocumentWrite", L"beforeRelocateMountItems",
    L"afterRelocateMountItems", L"splitMountedItem", L"splitRemainderItem", L"beforeUnmount",
    L"beforeInsertPages", L"afterInsertPages", L"beforeParagraphStyleCreation", L"afterParagraphStyleCreation",
    L"beforePagePickup", L"afterPagePickup", L"beforeLayoutPickup", L"afterLayoutPickup", L"notifyItemPickup",
    L"afterApplyToTemplate", L"beforeTableMount", L"performTableMountPlugin", L"beforeApplyToTemplate",
    nullptr,  // the custom event is named by its caller
    L"startApplyToTemplate", L"afterColumnBalancing", L"beforeCopyTemplateToDestination",
    L"afterCopyTemplateToDestination", L"afterSetRowData"};
// This catches a missing or surplus name, but not two names in the wrong order.
static_assert(sizeof(kEventNames) / sizeof(kEventNames[0]) == dtpTOVALogicEvent::kLastEventKind);

}  // namespace

// Holds the hub's lock for one fire and gives every payload member back the
// value it had before, so that a nested event leaves the outer event's payload
// in place and nothing points at an argument once the fire has returned, also
// when a handler throws. The lock is declared first so that it is released last.
class dtpTOVALogicEvent::FireScope {
public:
    // The members are initialised in the order of their declaration, so the lock is already held
    // when the hub's values are read.
    explicit FireScope(dtpTOVALogicEvent& hub)
        : fLock(gEventMutex),
          fDocumentRef(hub.fDocumentRef),
          fPlaceData(hub.fPlaceData),
          fMountItems(hub.fMountItems),
          fPageItem(hub.fPageItem),
          fObjectWriteDetail(hub.fObjectWriteDetail),
          fEventKind(hub.fEventKind),
          fPlaceHandler(hub.fPlaceHandler),
          fPageIndex(hub.fPageIndex),
          fParagraphStyleName(hub.fParagraphStyleName),
          fMountedTable(hub.fMountedTable) {}

private:
    Lock fLock;
    Restore<DocumentRef> fDocumentRef;
    Restore<dtpPlaceData*> fPlaceData;
    Restore<MountItems*> fMountItems;
    Restore<dtpPageItem*> fPageItem;
    Restore<dtpObjectWriteDetail*> fObjectWriteDetail;
    // announce ends by setting the kind to kNoEvent. This guard then brings back the kind of the
    // outer event, whose remaining handlers still need it.
    Restore<std::int32_t> fEventKind;
    Restore<dtpPlaceHandler*> fPlaceHandler;
    Restore<std::int32_t> fPageIndex;
    Restore<std::wstring> fParagraphStyleName;
    Restore<MountedTableRef> fMountedTable;
};

// Lives on the stack of fireBeforeTableMount and refers to the caller's table without owning it.
// An empty record means that nobody has read it during this event.
struct dtpTOVALogicEvent::MountedTableRef::Pending {
    const dtpTable& fTable;
    std::optional<dtpMountedTable> fRecord;
};

// Made once, on the first read, from the table the event was fired with (its
// caller leaves it alone until the event returns); a nested fire that puts
// the reference back leaves it pointing at the same record.
dtpMountedTable* dtpTOVALogicEvent::MountedTableRef::made() const {
    // Needs a pending block, which fireBeforeTableMount sets up. The record is stored in that
    // block and not in the reference, so this const method can fill it and copies of the reference
    // share it.
    if (!fPending->fRecord)
        fPending->fRecord.emplace(fPending->fTable);
    return &*fPending->fRecord;
}

// Gives other code the same lock that the fires use. Since it is recursive, a thread holding it
// can still fire events.
std::recursive_mutex& dtpTOVALogicEvent::mutex() { return gEventMutex; }

// The hub is built on first use, under the lock. An installed platform is called from the
// constructor, so its setPlatformDocument must work with the hub it is given and not come back
// here, since re-entering the initialisation of a local static is undefined.
dtpTOVALogicEvent& dtpTOVALogicEvent::instance() {
    Lock lock(gEventMutex);
    static dtpTOVALogicEvent hub;
    return hub;
}

// The document reference is set before the names are filled in, so getEventName still returns an
// empty string during that first platform call.
dtpTOVALogicEvent::dtpTOVALogicEvent() {
    setDocument(nullptr);
    // The null entry of the custom event is skipped and gets no place in the map. getEventName
    // answers for that kind from the name its caller gave.
    for (std::int32_t kind = 1; kind <= kLastEventKind; ++kind)
        if (const wchar_t* name = kEventNames[kind - 1]) fEventNames[kind] = name;
}

dtpTOVALogicEvent::~dtpTOVALogicEvent() = default;

// Takes no lock and saves nothing itself. The fires call it after making their FireScope, which
// puts the former reference back. Without a platform the reference is cleared, so that no earlier
// document stays visible.
void dtpTOVALogicEvent::setDocument(dtpDocument* document) {
    if (dtpLogicEventPlatform* platform = dtpLogicEventPlatform::installed())
        platform->setPlatformDocument(*this, document);
    else
        fDocumentRef = DocumentRef();
}

// Expects the caller to hold a FireScope and to have stored the payload. Exceptions from observers
// and scripts end here, so a fire goes on to its last lines even after a failure, and
// fireNotifyItemPickup and fireBeforeTableMount can still hand their results back.
void dtpTOVALogicEvent::announce(std::int32_t kind) {
    fEventKind = kind;
    fRetriggerEvent = false;
    // A failing handler must not take the placement down with it: it is
    // logged, and the event goes on to its other audience.
    try {
        notify();
    } catch (const std::exception& e) {
        logMessage(DTP_POS, kLogError, "observer of %ls failed: %s", getEventName(kind).c_str(), e.what());
    } catch (...) {
        logMessage(DTP_POS, kLogError, "observer of %ls failed", getEventName(kind).c_str());
    }
    fEventKind = kind;  // a nested event may have changed it
    try {
        // Scripts run after the observers and therefore see whatever the observers changed in the
        // hub. Without an installed platform this step does nothing.
        if (dtpLogicEventPlatform* platform = dtpLogicEventPlatform::installed()) platform->raisePlatformEvent(*this);
    } catch (const std::exception& e) {
        logMessage(DTP_POS, kLogError, "event handler script of %ls failed: %s", getEventName(kind).c_str(),
                   e.what());
    } catch (...) {
        logMessage(DTP_POS, kLogError, "event handler script of %ls failed", getEventName(kind).c_str());
    }
    // Outside an event the hub reports no kind. For a nested fire the outer kind returns as soon
    // as its FireScope ends.
    fEventKind = kNoEvent;
}

void dtpTOVALogicEvent::setScriptEventHandlers(const std::vector<std::wstring>& handlers) {
    Lock lock(gEventMutex);
    fScriptEventHandlers = handlers;
}

// A kind that is not in the map gives an empty string and no error, so the log lines in announce
// can use the result as it is.
std::wstring dtpTOVALogicEvent::getEventName(std::int32_t kind) const {
    if (kind == kCustomEvent) return fCustomEventName;
    auto it = fEventNames.find(kind);
    return it == fEventNames.end() ? std::wstring() : it->second;
}

void dtpTOVALogicEvent::fireWithDocumentRef(std::int32_t kind, const DocumentRef& document) {
    FireScope scope(*this);
    fDocumentRef = document;
    announce(kind);
}

void dtpTOVALogicEvent::fireParagraphStyleEvent(std::int32_t kind, const DocumentRef& document,
                                                const std::wstring& styleName) {
    FireScope scope(*this);
    fDocumentRef = document;
    fParagraphStyleName = styleName;
    announce(kind);
}

// The scope must come before setDocument. Otherwise it would save the new document reference and
// leave it in the hub after the event.
void dtpTOVALogicEvent::fireWithPlaceData(std::int32_t kind, dtpDocument* document, dtpPlaceData* placeData,
                                          dtpPlaceHandler* handler) {
    FireScope scope(*this);
    setDocument(document);
    fPlaceData = placeData;
    fPlaceHandler = handler;
    announce(kind);
}

// Sets no document, so handlers see the reference that the hub already holds, such as that of the
// surrounding event.
void dtpTOVALogicEvent::fireWithMountItems(std::int32_t kind, dtpPlaceData* placeData, MountItems* mountItems,
                                           dtpPlaceHandler* handler) {
    FireScope scope(*this);
    fPlaceData = placeData;
    fMountItems = mountItems;
    fPlaceHandler = handler;
    announce(kind);
}

void dtpTOVALogicEvent::fireWithPageIndex(std::int32_t kind, dtpDocument* document, std::int32_t pageIndex) {
    FireScope scope(*this);
    setDocument(document);
    fPageIndex = pageIndex;
    announce(kind);
}

// Only the page item changes. Place data, mount items and handler remain those of the outer event,
// which lets a handler relate the item to the placement in progress.
void dtpTOVALogicEvent::fireWithPageItem(std::int32_t kind, dtpPageItem* pageItem) {
    FireScope scope(*this);
    fPageItem = pageItem;
    announce(kind);
}

// FireScope does not cover the plan object, so it gets a guard of its own. That guard is declared
// after the scope and therefore ends first, while the lock is still held. The hub holds a copy of
// the plan, so changes made to it there do not reach the caller's object.
void dtpTOVALogicEvent::fireMountPlanEvent(std::int32_t kind, dtpDocument* document, const dtpObjectDetail& plan) {
    FireScope scope(*this);
    Restore<dtpObjectDetail> planObject(fPlanObject);
    setDocument(document);
    fPlanObject = plan;
    announce(kind);
}

void dtpTOVALogicEvent::fireAfterAddPage(const DocumentRef& document) { fireWithDocumentRef(kAfterAddPage, document); }

void dtpTOVALogicEvent::fireAfterAutopage(dtpDocument* document, std::int32_t pageIndex) {
    fireWithPageIndex(kAfterAutopage, document, pageIndex);
}

void dtpTOVALogicEvent::fireAfterMount(dtpPlaceData* placeData, dtpDocument* document, dtpPlaceHandler* handler) {
    fireWithPlaceData(kAfterMount, document, placeData, handler);
}

// Place data and handler are passed on from the hub as they stand. Storing null instead would hide
// the running placement from the handlers.
void dtpTOVALogicEvent::fireAfterMountAdjust(MountItems* mountItems) {
    fireWithMountItems(kAfterMountAdjust, fPlaceData, mountItems, fPlaceHandler);
}

void dtpTOVALogicEvent::fireAfterMountPlan(dtpDocument* document, const dtpObjectDetail& plan) {
    fireMountPlanEvent(kAfterMountPlan, document, plan);
}

void dtpTOVALogicEvent::fireAfterMountPlanCell(dtpDocument* document, const dtpObjectDetail& planCell) {
    fireMountPlanEvent(kAfterMountPlanCell, document, planCell);
}

void dtpTOVALogicEvent::fireBeforeAddPage(const DocumentRef& document) {
    fireWithDocumentRef(kBeforeAddPage, document);
}

// The caller names no handler, so the hub's current one is kept for the event.
void dtpTOVALogicEvent::fireBeforeMount(dtpPlaceData* placeData, dtpDocument* document) {
    fireWithPlaceData(kBeforeMount, document, placeData, fPlaceHandler);
}

void dtpTOVALogicEvent::fireBeforeMountAdjust(MountItems* mountItems) {
    fireWithMountItems(kBeforeMountAdjust, fPlaceData, mountItems, fPlaceHandler);
}

void dtpTOVALogicEvent::fireBeforeMountPlan(dtpDocument* document, const dtpObjectDetail& plan) {
    fireMountPlanEvent(kBeforeMountPlan, document, plan);
}

void dtpTOVALogicEvent::fireBeforeMountPlanCell(dtpDocument* document, const dtpObjectDetail& planCell) {
    fireMountPlanEvent(kBeforeMountPlanCell, document, planCell);
}

void dtpTOVALogicEvent::fireCompletedMountItems(MountItems* mountItems, dtpPlaceHandler* handler) {
    fireWithMountItems(kCompletedMountItems, fPlaceData, mountItems, handler);
}

// Has no shared helper because no other event carries the write detail. The scope takes the
// pointer out of the hub again, so the detail only has to live as long as this call.
void dtpTOVALogicEvent::fireBeforeDocumentWrite(dtpDocument* document, dtpObjectWriteDetail* writeDetail) {
    FireScope scope(*this);
    setDocument(document);
    fObjectWriteDetail = writeDetail;
    announce(kBeforeDocumentWrite);
}

void dtpTOVALogicEvent::fireBeforeRelocateMountItems(MountItems* mountItems, dtpPlaceHandler* handler) {
    fireWithMountItems(kBeforeRelocateMountItems, fPlaceData, mountItems, handler);
}

void dtpTOVALogicEvent::fireAfterRelocateMountItems(MountItems* mountItems, dtpPlaceHandler* handler) {
    fireWithMountItems(kAfterRelocateMountItems, fPlaceData, mountItems, handler);
}

// dtpTemplateItem::split fires this for the mounted part and the next event for the remainder. At
// that moment the template item holds neither of them, so handlers should use the page item given
// here and not look for it in the tree.
void dtpTOVALogicEvent::fireSplitMountedItem(dtpPageItem* pageItem) { fireWithPageItem(kSplitMountedItem, pageItem); }

void dtpTOVALogicEvent::fireSplitRemainderItem(dtpPageItem* pageItem) {
    fireWithPageItem(kSplitRemainderItem, pageItem);
}

void dtpTOVALogicEvent::fireBeforeUnmount(dtpDocument* document, std::int32_t pageIndex) {
    fireWithPageIndex(kBeforeUnmount, document, pageIndex);
}

void dtpTOVALogicEvent::fireBeforeInsertPages(const DocumentRef& document) {
    fireWithDocumentRef(kBeforeInsertPages, document);
}

void dtpTOVALogicEvent::fireAfterInsertPages(const DocumentRef& document) {
    fireWithDocumentRef(kAfterInsertPages, document);
}

void dtpTOVALogicEvent::fireBeforeParagraphStyleCreation(const DocumentRef& document, const std::wstring& styleName) {
    fireParagraphStyleEvent(kBeforeParagraphStyleCreation, document, styleName);
}

void dtpTOVALogicEvent::fireAfterParagraphStyleCreation(const DocumentRef& document, const std::wstring& styleName) {
    fireParagraphStyleEvent(kAfterParagraphStyleCreation, document, styleName);
}

void dtpTOVALogicEvent::fireBeforePagePickup(dtpDocument* document, dtpPlaceData* placeData,
                                             dtpPlaceHandler* handler) {
    fireWithPlaceData(kBeforePagePickup, document, placeData, handler);
}

void dtpTOVALogicEvent::fireAfterPagePickup(dtpDocument* document, dtpPlaceData* placeData) {
    fireWithPlaceData(kAfterPagePickup, document, placeData, fPlaceHandler);
}

void dtpTOVALogicEvent::fireBeforeLayoutPickup(dtpDocument* document, dtpPlaceData* placeData,
                                               dtpPlaceHandler* handler) {
    fireWithPlaceData(kBeforeLayoutPickup, document, placeData, handler);
}

void dtpTOVALogicEvent::fireAfterLayoutPickup(dtpDocument* document, dtpPlaceData* placeData) {
    fireWithPlaceData(kAfterLayoutPickup, document, placeData, fPlaceHandler);
}

// The flag travels both ways: add goes in as the starting value, handlers may change it in the
// hub, and the result is written back. If nobody touches it, add keeps its value.
void dtpTOVALogicEvent::fireNotifyItemPickup(dtpPlaceHandler* handler, dtpPageItem* pageItem, bool& add) {
    FireScope scope(*this);
    fPlaceHandler = handler;
    fPageItem = pageItem;
    fPickupItemState = add;
    announce(kNotifyItemPickup);
    // Read before the scope ends, while the lock still keeps fires on other threads from changing
    // the flag.
    add = fPickupItemState;
}

void dtpTOVALogicEvent::fireAfterApplyToTemplate(MountItems* mountItems, dtpPlaceHandler* handler) {
    fireWithMountItems(kAfterApplyToTemplate, fPlaceData, mountItems, handler);
}

// The table's record is costly only if someone wants it: the event starts with an empty pending
// block, and the first handler to read the reference has the record made.
void dtpTOVALogicEvent::fireBeforeTableMount(dtpTable& table) {
    FireScope scope(*this);
    MountedTableRef::Pending pending{table, std::nullopt};
    // Both members are set, so that no table left over from an outer event is taken for this one.
    fMountedTable.fTable = nullptr;
    // Points at a local. The scope replaces the reference before it releases the lock, so no other
    // thread that takes the lock finds this address after the return.
    fMountedTable.fPending = &pending;
    announce(kBeforeTableMount);
    // A record nobody read still holds the table's own setting.
    if (pending.fRecord)
        table.fUseScriptMountPlugin = pending.fRecord->fFilteredTable.fUseScriptMountPlugin;
}

// Here the caller already has a mounted table, so it is stored directly and nothing is made on
// demand.
void dtpTOVALogicEvent::firePerformTableMountPlugin(dtpPageItem* pageItem, dtpMountedTable* mountedTable) {
    FireScope scope(*this);
    fPageItem = pageItem;
    fMountedTable = mountedTable;
    announce(kPerformTableMountPlugin);
}

void dtpTOVALogicEvent::fireBeforeApplyToTemplate(dtpPlaceData* placeData, MountItems* mountItems,
                                                  dtpPlaceHandler* handler) {
    fireWithMountItems(kBeforeApplyToTemplate, placeData, mountItems, handler);
}

// The name is stored before announce because getEventName reads it from the hub for this kind,
// also when a failing handler is logged.
void dtpTOVALogicEvent::fireCustomEvent(dtpDocument* document, const std::wstring& eventName) {
    FireScope scope(*this);
    setDocument(document);
    fCustomEventName = eventName;
    announce(kCustomEvent);
}

void dtpTOVALogicEvent::fireStartApplyToTemplate(dtpPlaceData* placeData, MountItems* mountItems,
                                                 dtpPlaceHandler* handler) {
    fireWithMountItems(kStartApplyToTemplate, placeData, mountItems, handler);
}

void dtpTOVALogicEvent::fireAfterColumnBalancing(dtpDocument* document, dtpPlaceData* placeData) {
    fireWithPlaceData(kAfterColumnBalancing, document, placeData, fPlaceHandler);
}

// The mount items are passed on from the hub, while place data and handler come from the caller.
// The event after the copy does the same.
void dtpTOVALogicEvent::fireBeforeCopyTemplateToDestination(dtpPlaceData* placeData, dtpPlaceHandler* handler) {
    fireWithMountItems(kBeforeCopyTemplateToDestination, placeData, fMountItems, handler);
}

void dtpTOVALogicEvent::fireAfterCopyTemplateToDestination(dtpPlaceData* placeData, dtpPlaceHandler* handler) {
    fireWithMountItems(kAfterCopyTemplateToDestination, placeData, fMountItems, handler);
}

// The row number goes with the page item of the table, and handlers have to read the two together
// during the event. The page item is put back afterwards.
void dtpTOVALogicEvent::fireAfterSetRowData(dtpPageItem* tablePageItem, std::uint64_t rowNumber) {
    FireScope scope(*this);
    fPageItem = tablePageItem;
    fRowNumber = rowNumber;
    announce(kAfterSetRowData);
}
