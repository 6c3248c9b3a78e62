/*
 * Keeps a database's objects in two tables, one for those that go into the file and one for
 * derived ones, and turns the first into bytes and back. A table entry holds one reference on its
 * Boss, taken when the object is entered and released when it is deleted or the database goes
 * away; fInDataBase is set in between. Creating or deleting a saved object notes it in the Journal
 * before the table changes. Snapshot and Restore work on one object, Write and Read on the whole
 * database, and Read puts each record in place through Restore.
 */
#include "host/Database.h"

#include "host/BossImpl.h"
#include "host/Stream.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

namespace host {

// Objects by UID in pages of a fixed size: a lookup is two loads and
// walking goes in UID order. UIDs are handed out from 1 up, so the pages
// cover them densely; a file naming a UID far beyond (64 Mi and up) keeps
// that one in an ordered side table instead of a page table up to it.
class UIDTable {
public:
    static constexpr std::uint32_t kPageBits = 10;
    static constexpr std::uint32_t kPageSize = 1u << kPageBits;
    // 65,536 pages of 1,024 slots cover offsets below 67,108,864. Larger ones go to fFar, so
    // fPages never grows past 65,536 pointers.
    static constexpr std::uint32_t kDensePages = 1u << 16;

    explicit UIDTable(std::uint32_t base) : fBase(base) {}
    // A UID below the base wraps to a place past any the table holds.
    Boss* get(UID uid) const {
        const std::uint32_t i = uid.Get() - fBase;
        // With base 0, UID 5000 lies in page 4 (5000 >> 10), slot 904 (5000 - 4096).
        const std::uint32_t page = i >> kPageBits;
        if (page < fPageCount) return fPages[page] ? (*fPages[page])[i & (kPageSize - 1)] : nullptr;
        // A dense page past fPageCount was never made, so nothing is there; fFar can only hold
        // offsets from kDensePages pages up.
        if (page < kDensePages || fFar.empty()) return nullptr;
        auto it = fFar.find(i);
        return it == fFar.end() ? nullptr : it->second;
    }
    // Answers the object that was there.
    Boss* set(UID uid, Boss* boss) {
        const std::uint32_t i = uid.Get() - fBase;
        const std::uint32_t page = i >> kPageBits;
        Boss* old = nullptr;
        if (page >= kDensePages) {
            auto it = fFar.find(i);
            if (it != fFar.end()) old = it->second;
            if (boss)
                fFar[i] = boss;
            else if (it != fFar.end())
                fFar.erase(it);
        } else {
            if (page >= fPages.size()) {
                // Clearing a place that was never filled must not allocate a page for it.
                if (!boss) return nullptr;
                fPages.resize(page + 1);
                // Must follow each resize: get tests this copy, and a stale one would hide the
                // objects in the new pages.
                fPageCount = static_cast<std::uint32_t>(fPages.size());
            }
            auto& slots = fPages[page];
            if (!slots) {
                if (!boss) return nullptr;
                slots = std::make_unique<Page>();
                slots->fill(nullptr);
            }
            old = std::exchange((*slots)[i & (kPageSize - 1)], boss);
        }
        // A new entry adds 1, a removal takes 1 away, and replacing an object or clearing an empty
        // place changes nothing.
        fCount += (boss ? 1 : 0) - (old ? 1 : 0);
        return old;
    }
    std::size_t size() const { return fCount; }
    // In ascending UID order.
    template <class F>
    void forEach(F&& f) const {
        // Dense pages come first and fFar after them, which keeps the order ascending because each
        // far offset is larger than any dense one. The callback must not remove entries: erasing
        // the current one from fFar would break the second loop.
        for (std::size_t page = 0; page < fPages.size(); ++page) {
            if (!fPages[page]) continue;
            for (std::uint32_t j = 0; j < kPageSize; ++j)
                if (Boss* boss = (*fPages[page])[j])
                    f(UID(fBase + static_cast<std::uint32_t>(page << kPageBits) + j), boss);
        }
        for (const auto& [i, boss] : fFar) f(UID(fBase + i), boss);
    }

private:
    using Page = std::array<Boss*, kPageSize>;
    std::uint32_t fBase;
    std::vector<std::unique_ptr<Page>> fPages;
    std::uint32_t fPageCount = 0;  // fPages.size(), read by every lookup
    // Keyed by the offset from fBase, not by the UID itself.
    std::map<std::uint32_t, Boss*> fFar;
    std::size_t fCount = 0;
};

struct IDataBase::Impl {
    UIDTable objects{0};
    // The counter that the file and HeaderSnapshot carry. RestoreHeader may lower it, so NewObject
    // also looks at highWater.
    std::uint32_t nextUID = 1;
    // Never lowered, not even by undo, so a UID is never handed out twice
    // during a session; the file keeps nextUID.
    std::uint32_t highWater = 1;
    UID root;
    UIDTable derived{IDataBase::kFirstDerivedUID};
    std::uint32_t nextDerived = IDataBase::kFirstDerivedUID;
    // GetBoss and GetClass choose their table here, so they, and Snapshot through them, find
    // derived objects too.
    UIDTable& tableOf(UID uid) { return uid.Get() >= IDataBase::kFirstDerivedUID ? derived : objects; }
};

namespace {
std::uint64_t nextDataBaseSerial() {
    static std::uint64_t serial = 0;
    // Counts from 1, so no database gets serial 0.
    return ++serial;
}
}  // namespace

IDataBase::IDataBase(std::string name) : fImpl(new Impl), fName(std::move(name)), fSerial(nextDataBaseSerial()) {}

IDataBase::~IDataBase() {
    Journal::Forget(this);
    for (auto* table : {&fImpl->objects, &fImpl->derived})
        table->forEach([](UID, Boss* boss) {
            // Cleared before Release, which may free the boss; one still referenced elsewhere
            // lives on but no longer counts as held by a database.
            boss->fInDataBase = false;
            boss->Release();
        });
}

UID IDataBase::GetRootUID() const { return fImpl->root; }

ClassID IDataBase::GetClass(UID uid) const {
    const Boss* boss = fImpl->tableOf(uid).get(uid);
    return boss ? boss->fClass : kInvalidClass;
}

Boss* IDataBase::GetBoss(UID uid) const { return fImpl->tableOf(uid).get(uid); }

// Unlike NewObject this leaves fModified alone, since Write passes over the derived table. An
// undefined class is refused before the counter moves, so it uses up no UID.
UID IDataBase::NewDerivedObject(ClassID cls) {
    if (!BossTable::instance().isDefined(cls)) return kInvalidUID;
    ModelChanges::Note();
    UID uid(fImpl->nextDerived++);
    Boss* boss = Boss::Make(cls, this, uid);
    boss->fInDataBase = true;
    boss->AddRef();
    fImpl->derived.set(uid, boss);
    return uid;
}

void IDataBase::DeleteDerivedObject(UID uid) {
    // Saved objects are left to DeleteObject, which journals the removal.
    if (uid.Get() < kFirstDerivedUID) return;
    Boss* boss = fImpl->derived.set(uid, nullptr);
    if (!boss) return;
    ModelChanges::Note();
    boss->fInDataBase = false;
    boss->Release();
}

IPMUnknown* IDataBase::Instantiate(UID uid, PMIID iid) const {
    Boss* boss = GetBoss(uid);
    return boss ? boss->Query(iid) : nullptr;
}

// Here, beside the database's table, so the lookup and the query are
// inlined into the one call plug-ins make.
IPMUnknown* Instantiate(const UIDRef& ref, PMIID iid) {
    const IDataBase* db = ref.GetDataBase();
    Boss* boss = db ? db->GetBoss(ref.GetUID()) : nullptr;
    return boss ? boss->Query(iid) : nullptr;
}

// The list is a copy, so a caller may create or delete objects while walking it. Derived objects
// are left out.
std::vector<UID> IDataBase::AllUIDs() const {
    std::vector<UID> out;
    out.reserve(fImpl->objects.size());
    fImpl->objects.forEach([&out](UID uid, Boss*) { out.push_back(uid); });
    return out;
}

std::size_t IDataBase::Count() const { return fImpl->objects.size(); }

UID IDataBase::NewObject(ClassID cls) {
    if (!BossTable::instance().isDefined(cls)) return kInvalidUID;
    ModelChanges::Note();
    Journal::Note(this, kInvalidUID);  // the header's counter changes
    // If undo puts nextUID back to 12 while highWater is 15, the next object gets 15 and both
    // counters go to 16.
    const std::uint32_t value = std::max(fImpl->nextUID, fImpl->highWater);
    if (value >= kFirstDerivedUID) return kInvalidUID;  // none left
    fImpl->nextUID = fImpl->highWater = value + 1;
    UID uid(value);
    Journal::Note(this, uid);  // did not exist before
    Boss* boss = Boss::Make(cls, this, uid);
    boss->fInDataBase = true;
    boss->AddRef();
    fImpl->objects.set(uid, boss);
    fModified = true;
    return uid;
}

UID IDataBase::NewRootObject(ClassID cls) {
    UID uid = NewObject(cls);
    // NewObject has already noted the header, which holds the root along with the counter, so the
    // root needs no note of its own. If creation fails, the earlier root stays.
    if (uid.IsValid()) fImpl->root = uid;
    return uid;
}

bool IDataBase::DeleteObject(UID uid) {
    if (uid.Get() >= kFirstDerivedUID) return false;
    if (!fImpl->objects.get(uid)) return false;
    ModelChanges::Note();
    // Has to come before the removal: once the entry is gone, Snapshot finds no object and answers
    // an empty state.
    Journal::Note(this, uid);
    Boss* boss = fImpl->objects.set(uid, nullptr);
    boss->fInDataBase = false;
    boss->Release();
    fModified = true;
    return true;
}

std::vector<std::uint8_t> IDataBase::Snapshot(UID uid) const {
    Boss* boss = GetBoss(uid);
    if (!boss) return {};
    ScratchWriter out;
    boss->WriteState(out.Stream());
    return out.Copy();
}

// An object of the same class is refilled in place, so pointers to it stay good; one of another
// class is deleted and made anew under the same UID. A state too short to hold a class ID answers
// false and leaves the object as it was.
bool IDataBase::Restore(UID uid, const std::uint8_t* state, std::size_t size) {
    Journal::WillChange(this, uid);
    MemoryStream in(state, size);
    ClassID cls;
    in.XferID(cls);
    if (!in.IsGood() || !cls.isValid()) return false;
    Boss* boss = GetBoss(uid);
    if (boss && boss->fClass != cls) {
        DeleteObject(uid);
        boss = nullptr;
    }
    if (!boss) {
        boss = Boss::Make(cls, this, uid);
        boss->fInDataBase = true;
        boss->AddRef();
        fImpl->tableOf(uid).set(uid, boss);
        // Restoring UID 40 while highWater is 30 lifts it to 41, so NewObject cannot hand out 40
        // again.
        if (uid.Get() < kFirstDerivedUID) fImpl->highWater = std::max(fImpl->highWater, uid.Get() + 1);
    }
    // ReadState takes the record from its start, class ID included, so the peek at the class is
    // undone.
    in.Seek(0);
    return boss->ReadState(in);
}

std::vector<std::uint8_t> IDataBase::HeaderSnapshot() const {
    ScratchWriter out;
    // The Xfer calls take their values by reference for both directions, so a const method passes
    // them local copies.
    std::uint32_t next = fImpl->nextUID;
    UID root = fImpl->root;
    out.Stream().XferInt32(next);
    out.Stream().XferID(root);
    return out.Copy();
}

void IDataBase::RestoreHeader(const std::vector<std::uint8_t>& state) {
    ModelChanges::Note();
    MemoryStream in(state);
    std::uint32_t next = 0;
    UID root;
    in.XferInt32(next);
    in.XferID(root);
    // Both values are read before either is stored, so a short state changes neither counter nor
    // root. highWater is left alone on purpose.
    if (!in.IsGood()) return;
    fImpl->nextUID = next;
    fImpl->root = root;
}

bool IDataBase::Write(IPMStream& out) const {
    std::uint32_t next = fImpl->nextUID;
    UID root = fImpl->root;
    std::uint32_t count = static_cast<std::uint32_t>(fImpl->objects.size());
    out.XferInt32(next);
    out.XferID(root);
    out.XferInt32(count);
    // Into memory each record goes in place and its length is filled in
    // after: a document's bytes are not written twice.
    auto* memory = out.IsMemory() && !out.IsReading() ? static_cast<MemoryStream*>(&out) : nullptr;
    if (memory) {
        fImpl->objects.forEach([memory](UID uid, Boss* boss) {
            UID id = uid;
            std::uint32_t size = 0;
            memory->XferID(id);
            // Remembers where the zero length stands, so that FillLength can replace it once the
            // state is written.
            const std::size_t at = memory->size();
            memory->XferInt32(size);
            boss->WriteState(*memory);
            memory->FillLength(at);
        });
        return out.IsGood();
    }
    // For other streams each state is built here first, because its length goes out ahead of it.
    // Both branches must keep to the same layout (UID, length, state), since Read knows only one.
    MemoryStream state;
    fImpl->objects.forEach([&out, &state](UID uid, Boss* boss) {
        state.Clear();
        boss->WriteState(state);
        UID id = uid;
        std::uint32_t size = static_cast<std::uint32_t>(state.size());
        out.XferID(id);
        out.XferInt32(size);
        out.XferBytes(const_cast<std::uint8_t*>(state.data()), size);
    });
    return out.IsGood();
}

bool IDataBase::Read(IPMStream& in, std::string& error) {
    ModelChanges::Note();
    std::uint32_t next = 0, count = 0;
    UID root;
    in.XferInt32(next);
    in.XferID(root);
    in.XferCount(count, 8);  // each record: its UID and its length
    if (!in.IsGood()) {
        error = "truncated database header";
        return false;
    }
    // New objects take their UIDs from here: past the last one a file may
    // name, they would run into the derived objects' UIDs.
    if (next > kMaxFileNextUID) {
        error = "next object UID " + std::to_string(next) + " out of range";
        return false;
    }
    std::vector<std::uint8_t> state;  // one buffer for every record
    for (std::uint32_t i = 0; i < count; ++i) {
        UID uid;
        std::uint32_t size = 0;
        in.XferID(uid);
        in.XferCount(size, 1);
        // As next is at most kMaxFileNextUID, a UID below it is also below the derived range.
        // GetBoss refuses a UID named twice, and one already in use, so Read expects an empty
        // database.
        if (!in.IsGood() || !uid.IsValid() || uid.Get() >= next || GetBoss(uid)) {
            error = "bad object record " + std::to_string(i);
            return false;
        }
        state.resize(size);
        in.XferBytes(state.data(), size);
        // Looks at the class ahead of Restore, which only tests that the ID is valid, not that the
        // class is defined.
        MemoryStream probe(state.data(), state.size());
        ClassID cls;
        probe.XferID(cls);
        if (!in.IsGood() || !BossTable::instance().isDefined(cls)) {
            error = "unknown object class in record " + std::to_string(i);
            return false;
        }
        if (!Restore(uid, state)) {
            error = "unreadable object " + std::to_string(uid.Get());
            return false;
        }
    }
    // A file with no records fails here too.
    if (!GetBoss(root)) {
        error = "missing root object";
        return false;
    }
    // Set only after all records were accepted. A failure above leaves the objects read so far in
    // the table, so that database cannot simply be read into again: their UIDs would count as
    // taken.
    fImpl->nextUID = next;
    fImpl->highWater = std::max(fImpl->highWater, next);
    fImpl->root = root;
    fModified = false;
    return true;
}

}  // namespace host
