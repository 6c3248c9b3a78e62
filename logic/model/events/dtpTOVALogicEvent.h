// The process-wide hub that announces the named moments of placement work to
// observers inside the logic and to the user's event handler scripts. While
// an event is announced it holds the event's payload, which handlers read and
// change by name (getValue, setValue).
#pragma once

#include "logic/data/dtpObjectDetail.h"
#include "logic/core/Observer.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class dtpDocument;
class dtpMountedTable;
class dtpObjectWriteDetail;
class dtpPageItem;
class dtpPlaceData;
class dtpPlaceHandler;
class dtpTable;
class dtpTemplateItem;

// The payload lives in plain members that getValue reads and setValue writes, so a handler's
// change takes effect on shared state. The pointer members refer to objects owned elsewhere and
// are useful only while the placement work behind them is running. Code that keeps a value past
// the event should copy it.
class dtpTOVALogicEvent : public Subject {
public:
    // Numbering runs on from kAfterAddPage = 1, so a kind inserted in the middle shifts those
    // after it; kCustomEvent, for example, comes out as 32, the number getEventName relies on. Add
    // new kinds at the end.
    enum EventKind : std::int32_t {
        kNoEvent = 0,
        kAfterAddPage = 1,
        kAfterAutopage,
        kAfterMount,
        kAfterMountAdjust,
        kAfterMountPlan,
        kAfterMountPlanCell,
        kBeforeAddPage,
        kBeforeMount,
        kBeforeMountAdjust,
        kBeforeMountPlan,
        kBeforeMountPlanCell,
        kCompletedMountItems,
        kBeforeDocumentWrite,
        kBeforeRelocateMountItems,
        kAfterRelocateMountItems,
        kSplitMountedItem,
        kSplitRemainderItem,
        kBeforeUnmount,
        kBeforeInsertPages,
        kAfterInsertPages,
        kBeforeParagraphStyleCreation,
        kAfterParagraphStyleCreation,
        kBeforePagePickup,
        kAfterPagePickup,
        kBeforeLayoutPickup,
        kAfterLayoutPickup,
        kNotifyItemPickup,
        kAfterApplyToTemplate,
        kBeforeTableMount,
        kPerformTableMountPlugin,
        kBeforeApplyToTemplate,
        kCustomEvent,
        kStartApplyToTemplate,
        kAfterColumnBalancing,
        kBeforeCopyTemplateToDestination,
        kAfterCopyTemplateToDestination,
        kAfterSetRowData,
        // An alias for the last real kind, currently 37. It must move along when a kind is
        // appended, and a switch cannot list both names because they have the same value.
        kLastEventKind = kAfterSetRowData
    };

    // The host's reference to a document (database and UID), opaque here.
    struct DocumentRef {
        // Compared by address and not followed here; whoever needs the database behind it has to
        // cast it back.
        const void* fDataBase = nullptr;
        std::uint32_t fUID = 0;

        // Both parts must be unset. A reference with a database and UID 0 does not count as null.
        bool isNull() const { return fDataBase == nullptr && fUID == 0; }
        bool operator==(const DocumentRef& other) const {
            return fDataBase == other.fDataBase && fUID == other.fUID;
        }
    };

    using MountItems = std::vector<dtpTemplateItem*>;

    // Components that answer names of their own; asked before the built-in names.
    class ValueHandler {
    public:
        // found false: the handler does not know the name.
        virtual std::pair<bool, std::wstring> getValue(const std::wstring& name) = 0;
        // The hub tests for kAccepted and kRefused by value. With kNotHandled, or a number outside
        // the enum, the search moves on to the next handler and then to the built-in names.
        enum SetResult : std::int32_t { kNotHandled = 0, kAccepted = 1, kRefused = 2 };
        virtual std::int32_t setValue(const std::wstring& name, const std::wstring& value) = 0;

    protected:
        // Protected and not virtual, so a handler cannot be deleted through this interface. The
        // hub keeps bare pointers, which means the owner must call removeValueHandler before the
        // handler is destroyed.
        ~ValueHandler() = default;
    };

    // The way to reach the hub: the constructor is private and copying is deleted, so payload and
    // registered handlers exist once per process.
    static dtpTOVALogicEvent& instance();

    void fireAfterAddPage(const DocumentRef& document);
    void fireAfterAutopage(dtpDocument* document, std::int32_t pageIndex);
    void fireAfterMount(dtpPlaceData* placeData, dtpDocument* document, dtpPlaceHandler* handler);
    void fireAfterMountAdjust(MountItems* mountItems);
    void fireAfterMountPlan(dtpDocument* document, const dtpObjectDetail& plan);
    void fireAfterMountPlanCell(dtpDocument* document, const dtpObjectDetail& planCell);
    void fireBeforeAddPage(const DocumentRef& document);
    void fireBeforeMount(dtpPlaceData* placeData, dtpDocument* document);
    void fireBeforeMountAdjust(MountItems* mountItems);
    void fireBeforeMountPlan(dtpDocument* document, const dtpObjectDetail& plan);
    void fireBeforeMountPlanCell(dtpDocument* document, const dtpObjectDetail& planCell);
    void fireCompletedMountItems(MountItems* mountItems, dtpPlaceHandler* handler);
    void fireBeforeDocumentWrite(dtpDocument* document, dtpObjectWriteDetail* writeDetail);
    void fireBeforeRelocateMountItems(MountItems* mountItems, dtpPlaceHandler* handler);
    void fireAfterRelocateMountItems(MountItems* mountItems, dtpPlaceHandler* handler);
    void fireSplitMountedItem(dtpPageItem* pageItem);
    void fireSplitRemainderItem(dtpPageItem* pageItem);
    void fireBeforeUnmount(dtpDocument* document, std::int32_t pageIndex);
    void fireBeforeInsertPages(const DocumentRef& document);
    void fireAfterInsertPages(const DocumentRef& document);
    void fireBeforeParagraphStyleCreation(const DocumentRef& document, const std::wstring& styleName);
    void fireAfterParagraphStyleCreation(const DocumentRef& document, const std::wstring& styleName);
    void fireBeforePagePickup(dtpDocument* document, dtpPlaceData* placeData, dtpPlaceHandler* handler);
    void fireAfterPagePickup(dtpDocument* document, dtpPlaceData* placeData);
    void fireBeforeLayoutPickup(dtpDocument* document, dtpPlaceData* placeData, dtpPlaceHandler* handler);
    void fireAfterLayoutPickup(dtpDocument* document, dtpPlaceData* placeData);
    // `add` goes in as the collector's decision and comes back as the handlers'.
    void fireNotifyItemPickup(dtpPlaceHandler* handler, dtpPageItem* pageItem, bool& add);
    void fireAfterApplyToTemplate(MountItems* mountItems, dtpPlaceHandler* handler);
    // A handler that takes the table over sets its use-script-mount-plug-in flag.
    void fireBeforeTableMount(dtpTable& table);
    void firePerformTableMountPlugin(dtpPageItem* pageItem, dtpMountedTable* mountedTable);
    void fireBeforeApplyToTemplate(dtpPlaceData* placeData, MountItems* mountItems, dtpPlaceHandler* handler);
    void fireCustomEvent(dtpDocument* document, const std::wstring& eventName);
    void fireStartApplyToTemplate(dtpPlaceData* placeData, MountItems* mountItems, dtpPlaceHandler* handler);
    void fireAfterColumnBalancing(dtpDocument* document, dtpPlaceData* placeData);
    void fireBeforeCopyTemplateToDestination(dtpPlaceData* placeData, dtpPlaceHandler* handler);
    void fireAfterCopyTemplateToDestination(dtpPlaceData* placeData, dtpPlaceHandler* handler);
    void fireAfterSetRowData(dtpPageItem* tablePageItem, std::uint64_t rowNumber);

    void setScriptEventHandlers(const std::vector<std::wstring>& handlers);
    // Refers to the live list, which a handler can replace by setting the value "handler". Copy
    // the list before walking it if scripts may run meanwhile.
    const std::vector<std::wstring>& getScriptEventHandlers() const { return fScriptEventHandlers; }
    // The custom event's name for kind 32; empty for unknown kinds.
    std::wstring getEventName(std::int32_t kind) const;

    dtpPageItem* getPageItem() const { return fPageItem; }
    dtpPlaceData* getPlaceData() const { return fPlaceData; }
    MountItems* getMountItems() const { return fMountItems; }
    // The mount items of the running placement; fires nothing.
    void setMountItems(MountItems* mountItems);
    // The same pointer as getMountItems under a second name; changes made to the list through one
    // are seen through the other.
    MountItems* getPageItemList() const { return fMountItems; }
    dtpPlaceHandler* getPlaceHandler() const { return fPlaceHandler; }
    const DocumentRef& getDocumentRef() const { return fDocumentRef; }
    void setDocumentRef(const DocumentRef& document) { fDocumentRef = document; }

    // The named values of the current event.
    std::wstring getValue(const std::wstring& name);
    // False means the change was refused, as for "event" or when a ValueHandler returns kRefused.
    // True does not prove that the name is known, since an unknown name can also end in true.
    bool setValue(const std::wstring& name, const std::wstring& value);
    // Handlers are asked in the order they were added, so an earlier one wins when two answer the
    // same name. Null and repeated registrations are reported and ignored.
    void addValueHandler(ValueHandler* handler);
    void removeValueHandler(ValueHandler* handler);

    // The value "handler" reads the first entry, while setting it replaces the whole list with one
    // entry.
    std::vector<std::wstring> fScriptEventHandlers;
    DocumentRef fDocumentRef;
    // While this is set, setValue sends the names it has not settled by then to the placement and
    // does not reach the write detail.
    dtpPlaceData* fPlaceData = nullptr;
    MountItems* fMountItems = nullptr;
    dtpPageItem* fPageItem = nullptr;
    // Held by value, unlike the pointers around it. An empty fObjectRef marks that there is no
    // plan object, and getValue tests that before using the rest.
    dtpObjectDetail fPlanObject;
    // Handlers' attribute changes go straight into this object, so its owner sees them without
    // copying anything back.
    dtpObjectWriteDetail* fObjectWriteDetail = nullptr;
    std::int32_t fEventKind = kNoEvent;
    dtpPlaceHandler* fPlaceHandler = nullptr;
    // Negative means no page was given, and pageIDValue then looks at the items. Index 0 is a real
    // page.
    std::int32_t fPageIndex = -1;
    std::wstring fParagraphStyleName;
    // Not owned. Holds no null and no duplicates, because addValueHandler rejects both.
    std::vector<ValueHandler*> fValueHandlers;
    // Read and set by name as text: "1" is true, and anything else that is set becomes false.
    bool fPickupItemState = false;
    std::map<std::int32_t, std::wstring> fEventNames;
    // Set through the value "retriggerEvent"; getValue has no built-in name that reads it back.
    bool fRetriggerEvent = false;
    // The table of a table-mount event. It reads as a pointer; for
    // beforeTableMount the record is made on its first read, since most
    // mounts have no reader and it costs two copies of the table.
    class MountedTableRef {
    public:
        // Drops the unmade record as well, because get() would otherwise prefer it to the table
        // just assigned. Assigning null therefore clears the reference completely.
        MountedTableRef& operator=(dtpMountedTable* table) {
            fTable = table;
            fPending = nullptr;
            return *this;
        }
        // A pending record takes precedence over fTable, so a read while one is pending goes
        // through made().
        dtpMountedTable* get() const { return fPending ? made() : fTable; }
        // This conversion also serves plain tests such as "if (fMountedTable)", so even asking
        // whether there is a table can make the record. Test cheaper conditions first, as getValue
        // does with the name.
        operator dtpMountedTable*() const { return get(); }
        dtpMountedTable* operator->() const { return get(); }
        // The caller must know that get() is not null; nothing is checked here.
        dtpMountedTable& operator*() const { return *get(); }
        friend bool operator==(const MountedTableRef& ref, const dtpMountedTable* table) { return ref.get() == table; }
        friend bool operator!=(const MountedTableRef& ref, const dtpMountedTable* table) { return ref.get() != table; }
        // Comparing with nullptr also goes through get() and so makes a pending record.
        friend bool operator==(const MountedTableRef& ref, std::nullptr_t) { return ref.get() == nullptr; }
        friend bool operator!=(const MountedTableRef& ref, std::nullptr_t) { return ref.get() != nullptr; }

    private:
        // Lets the hub set fPending, which outside code can clear by assignment but not set.
        friend class dtpTOVALogicEvent;
        struct Pending;
        // Const because get() is. The record can still be filled in, since constness covers the
        // pointer fPending and not the object it points to.
        dtpMountedTable* made() const;

        dtpMountedTable* fTable = nullptr;
        Pending* fPending = nullptr;  // the unmade record of a running beforeTableMount
    };
    MountedTableRef fMountedTable;
    std::wstring fCustomEventName;
    std::uint64_t fRowNumber = 0;

    dtpTOVALogicEvent(const dtpTOVALogicEvent&) = delete;
    dtpTOVALogicEvent& operator=(const dtpTOVALogicEvent&) = delete;

private:
    class FireScope;

    // Guards re-entry from handlers, not parallel use.
    static std::recursive_mutex& mutex();

    dtpTOVALogicEvent();
    ~dtpTOVALogicEvent() override;

    void setDocument(dtpDocument* document);
    // Stages shared by every fire: observers, then the scripts.
    void announce(std::int32_t kind);
    void fireMountPlanEvent(std::int32_t kind, dtpDocument* document, const dtpObjectDetail& plan);
    void fireWithPlaceData(std::int32_t kind, dtpDocument* document, dtpPlaceData* placeData,
                           dtpPlaceHandler* handler);
    void fireWithMountItems(std::int32_t kind, dtpPlaceData* placeData, MountItems* mountItems,
                            dtpPlaceHandler* handler);
    void fireWithDocumentRef(std::int32_t kind, const DocumentRef& document);
    void fireWithPageIndex(std::int32_t kind, dtpDocument* document, std::int32_t pageIndex);
    void fireWithPageItem(std::int32_t kind, dtpPageItem* pageItem);
    void fireParagraphStyleEvent(std::int32_t kind, const DocumentRef& document, const std::wstring& styleName);

    // Must hold before placeItemValue is called, which indexes the place items without a check of
    // its own.
    bool hasCurrentPlaceItem() const;
    std::wstring pageIDValue() const;
    std::wstring restValue(const std::wstring& path) const;
    // answered separates a known name with an empty value from a name that is not known.
    std::wstring placeItemValue(const std::wstring& name, bool& answered) const;
    std::wstring planObjectAttribute(const std::wstring& attribute) const;
    std::wstring writeDetailAttribute(const std::wstring& attribute) const;
    bool setWriteDetailValue(const std::wstring& name, const std::wstring& value);
};
