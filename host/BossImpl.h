// The host's private view of objects and of the command journal; not for
// plug-in code.
#pragma once

#include "host/Database.h"
#include "host/Object.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace host {

// Whether any fault is set (FaultsActive), read inline by every query.
// Hidden: read directly, not through the library's address table.
extern bool gFaultsActive __attribute__((visibility("hidden")));

// What every object of one class carries: the implementations that answer
// (those whose plug-in is loaded), in slot order, and an index from
// interface ID to slot. Made once per class and shared by its objects; a
// change of the class table or of the factories makes new layouts for
// objects made afterwards.
struct ClassLayout {
    struct SlotDef {
        PMIID iid;
        ImplementationID impl;
        IPMUnknown* (*create)(Boss*);
        bool persistent;
        // Built at `offset` in the object's own allocation; null: by `create`.
        IPMUnknown* (*place)(void*, Boss*) = nullptr;
        std::uint32_t offset = 0;
    };
    std::vector<SlotDef> slots;
    // The object's allocation: the object, its slots and the implementations
    // placed after them.
    std::size_t blockSize = 0;
    // Open addressing, a power of two at least four times the slots, so a
    // query for an interface the class lacks (a common question) stops
    // early: interface value and slot index + 1 (0 an empty place).
    std::vector<std::pair<std::uint32_t, std::uint32_t>> index;

    static std::shared_ptr<const ClassLayout> Make(ClassID cls);
    // The slot answering `iid` in an index, -1 when none. An empty place
    // holds interface 0 and slot 0, so a match on it still answers -1.
    static int Find(const std::pair<std::uint32_t, std::uint32_t>* index, std::size_t mask, PMIID iid) {
        for (std::size_t i = Hash(iid.value) & mask;; i = (i + 1) & mask) {
            const auto& e = index[i];
            if (e.first == iid.value) return static_cast<int>(e.second) - 1;
            if (e.second == 0) return -1;
        }
    }
    static std::size_t Hash(std::uint32_t v) { return (v * 0x9E3779B1u) >> 7; }
};
// The shared layout of a class, made on first use.
const std::shared_ptr<const ClassLayout>& LayoutOf(ClassID cls);
// The factories changed: layouts made before are not used for new objects.
void ForgetClassLayouts();

class Boss {
public:
    // A new object with its slots in the same allocation.
    static Boss* Make(ClassID cls, IDataBase* db, UID uid);
    ~Boss();
    Boss(const Boss&) = delete;
    Boss& operator=(const Boss&) = delete;
    // Reads the block's size before the object goes, so that its block can
    // serve the next object of that size.
    static void operator delete(Boss* boss, std::destroying_delete_t);

    // With a reference taken. Inline: the common answer (a slot, nothing
    // hidden, no fault set) is a probe and a count.
    IPMUnknown* Query(PMIID iid) const {
        const int found = ClassLayout::Find(fIndex, fIndexMask, iid);
        if (IPMUnknown* quick = QuickAt(found)) {
            ++fRefs;
            return quick;
        }
        return QueryRest(iid, found);
    }
    // What a query answers at once, without taking a count; null where it
    // has more to do.
    IPMUnknown* QuickAnswer(PMIID iid) const { return QuickAt(ClassLayout::Find(fIndex, fIndexMask, iid)); }
    void AddRef() const { ++fRefs; }
    void Release() const;
    // Hides an interface (the session's server marker outside server mode).
    void SetHidden(PMIID iid, bool hidden);

    void WriteState(IPMStream& out) const;
    bool ReadState(IPMStream& in);

    struct Slot {
        PMIID iid;
        ImplementationID impl;
        IPMUnknown* object;
        bool persistent;
        bool placed = false;  // lives in the object's allocation: destroyed, not deleted
    };
    // The slots, which lie right after the object: read like a vector.
    class Slots {
    public:
        Slot* begin() const { return fData; }
        Slot* end() const { return fData + fSize; }
        std::size_t size() const { return fSize; }
        bool empty() const { return fSize == 0; }
        Slot& operator[](std::size_t i) const { return fData[i]; }
        Slot& front() const { return fData[0]; }
        Slot& back() const { return fData[fSize - 1]; }

    private:
        friend class Boss;
        Slot* fData = nullptr;
        std::uint32_t fSize = 0;
    };
    // What a query reads comes first, so that it mostly finds them in one
    // cache line with the class: the index (the layout's, held here), the
    // quick count and the reference count.
    const std::pair<std::uint32_t, std::uint32_t>* fIndex;
    std::uint32_t fIndexMask;
    // The slots a query answers without more checks: all that are made
    // while nothing is hidden, none while the object goes.
    std::uint32_t fQuick = 0;
    mutable int fRefs = 0;
    ClassID fClass;
    Slots fSlots;
    IDataBase* fDataBase;
    UID fUID;
    bool fInDataBase = false;  // false once deleted while still referenced
    // The undo step that made the object and still owes its state after it
    // (taken before the object next changes); 0 when none.
    mutable std::uint64_t fAfterStep = 0;
    std::shared_ptr<const ClassLayout> fLayout;  // fSlots[i] is fLayout->slots[i]
    std::vector<PMIID> fHidden;
    // Stored data of implementations no loaded plug-in provides, kept so
    // that saving writes it back unchanged.
    std::vector<std::pair<ImplementationID, std::vector<std::uint8_t>>> fOrphans;

private:
    // A made slot while nothing is hidden and no fault is set. One compare:
    // none found (-1) is the largest unsigned value.
    IPMUnknown* QuickAt(int found) const {
        return static_cast<std::uint32_t>(found) < fQuick && !gFaultsActive ? fSlots.fData[found].object : nullptr;
    }
    IPMUnknown* QueryRest(PMIID iid, int found) const;
    Boss(ClassID cls, IDataBase* db, UID uid, const std::shared_ptr<const ClassLayout>& layout);
    struct BlockSize {
        std::size_t n;
    };
    static void* operator new(std::size_t size, BlockSize block);
    static void operator delete(void* p, BlockSize block);
};

// Counts changes to the objects of every database: a value that has not
// moved means nothing persistent changed anywhere (a derived result read
// from the model, such as a story's composition, still holds).
// Inline: derived results ask for it on every look.
extern std::atomic<std::uint64_t> gModelGeneration __attribute__((visibility("hidden")));
namespace ModelChanges {
inline void Note() { gModelGeneration.fetch_add(1, std::memory_order_relaxed); }
inline std::uint64_t Generation() { return gModelGeneration.load(std::memory_order_relaxed); }
}  // namespace ModelChanges

// Counts changes to the layout's shapes alone (bounds, transforms, the
// hierarchy): a composition asks on each look whether its frames or inline
// items may have changed, and text edits leave this count as it is.
extern std::atomic<std::uint64_t> gShapeGeneration __attribute__((visibility("hidden")));
namespace ModelChanges {
inline void NoteShape() { gShapeGeneration.fetch_add(1, std::memory_order_relaxed); }
inline std::uint64_t ShapeGeneration() { return gShapeGeneration.load(std::memory_order_relaxed); }
}  // namespace ModelChanges

// Counts changes that may change the number a page shows (sections, the
// order of pages and spreads, master prefixes): lines that hold a page
// number ask for it, and text edits leave it as it is.
extern std::atomic<std::uint64_t> gPageNumberGeneration __attribute__((visibility("hidden")));
namespace ModelChanges {
inline void NotePageNumbers() { gPageNumberGeneration.fetch_add(1, std::memory_order_relaxed); }
inline std::uint64_t PageNumberGeneration() { return gPageNumberGeneration.load(std::memory_order_relaxed); }
}  // namespace ModelChanges

namespace Journal {
// Called before an object (or the database header, uid 0) changes.
void Note(IDataBase* db, UID uid);
// Called before one implementation of an object changes, `slot` its index
// in the object's slots; only that implementation's state is kept. Its
// state must depend on nothing but itself: the edits of an object that
// journals edits are kept beside it, not covered by it.
void NoteImplementation(const Boss* boss, std::size_t slot);
// An object too large to copy before each change (a story) journals its
// changes as edits instead: Undo takes it back over one edit, Redo forward.
class Edit {
public:
    virtual ~Edit() = default;
    virtual void Undo(IDataBase* db, UID uid) = 0;
    virtual void Redo(IDataBase* db, UID uid) = 0;
};
// Memory for edits, kept for the next edit of its size: most live only until
// their command ends, when a state of their object kept before the command
// covers them.
void* TakeEditBlock(std::size_t size);
void PutEditBlock(void* block, std::size_t size) noexcept;
template <class T>
struct EditAllocator {
    using value_type = T;
    EditAllocator() = default;
    template <class U>
    EditAllocator(const EditAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        return static_cast<T*>(TakeEditBlock(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { PutEditBlock(p, n * sizeof(T)); }
    friend bool operator==(const EditAllocator&, const EditAllocator&) { return true; }
};
// An edit, with its count, in one block from the edits' cache.
template <class E, class... Args>
std::shared_ptr<E> MakeEdit(Args&&... args) {
    return std::allocate_shared<E>(EditAllocator<E>{}, std::forward<Args>(args)...);
}
// Records an edit just made; WillChange must come before making it. Nothing
// is kept outside a sequence, while restoring, or when the object's whole
// state is journaled in the open segment already (that state covers the
// edit).
void NoteEdit(IDataBase* db, UID uid, std::shared_ptr<Edit> edit);
// The same for an edit of one implementation, `slot` as for
// NoteImplementation: a state of that implementation or of the whole object
// kept before it covers it.
void NoteImplementationEdit(const Boss* boss, std::size_t slot, std::shared_ptr<Edit> edit);
// Makes the edit of a change only when the journal keeps it: an object made
// in the open command, for one, needs none.
struct EditMaker {
    std::shared_ptr<Edit> (*make)(const void* context) = nullptr;
    const void* context = nullptr;
};
void NoteImplementationEdit(const Boss* boss, std::size_t slot, const EditMaker& maker);
// Called before any change to an object, journaled or not (the PreDirty
// calls, restores and edits do it). An object made by an undo step has its
// state after that step taken only here or when the step is undone: most
// are never changed again, and copying each at the step's end cost more
// than the rest of the step.
void TakeOwedState(const Boss* boss);
inline void WillChange(const Boss* boss) {
    if (boss && boss->fAfterStep) TakeOwedState(boss);
}
void WillChange(IDataBase* db, UID uid);
bool IsRestoring();
}  // namespace Journal

// PreDirtyImplementation for a change that `edit` can take back and make
// again (one that touches a little of a large implementation): the edit is
// journaled instead of the implementation's whole state, which is copied
// only when the implementation shares its ID with another slot.
void PreDirtyImplementation(const Boss* boss, const IPMUnknown* implementation, std::shared_ptr<Journal::Edit> edit);
void PreDirtyImplementation(const Boss* boss, const IPMUnknown* implementation, const Journal::EditMaker& maker);
// The same with the edit made by `make()` only when it is kept.
template <class MakeEdit>
void PreDirtyImplementationWith(const Boss* boss, const IPMUnknown* implementation, const MakeEdit& make) {
    PreDirtyImplementation(boss, implementation,
                           Journal::EditMaker{[](const void* context) -> std::shared_ptr<Journal::Edit> {
                                                  return (*static_cast<const MakeEdit*>(context))();
                                              },
                                              &make});
}

namespace Journal {
// Drops everything recorded for a database that is going away.
void Forget(IDataBase* db);
// The session ends: open sequences are dropped (their work stays), queued
// commands are released and the error code is cleared.
void Reset();
}  // namespace Journal

// Stores a value and journals the object before its first change; an equal
// value changes nothing and journals nothing.
template <class T, class Self>
void change(Self* self, T& field, const T& value) {
    if (field == value) return;
    PreDirtyImplementation(self->GetBoss(), self);
    field = value;
}

// Ordered child lists (the layout hierarchy, XML elements): a position out of
// range appends; removing a child that is not there changes nothing.
template <class Self>
void insertChild(Self* self, std::vector<UID>& children, UID child, int position) {
    PreDirtyImplementation(self->GetBoss(), self);
    if (position < 0 || position > static_cast<int>(children.size())) position = static_cast<int>(children.size());
    children.insert(children.begin() + position, child);
}
template <class Self>
void removeChild(Self* self, std::vector<UID>& children, UID child) {
    if (std::find(children.begin(), children.end(), child) == children.end()) return;
    PreDirtyImplementation(self->GetBoss(), self);
    std::erase(children, child);
}

}  // namespace host
