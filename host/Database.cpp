#include "host/Database.h"

#include "host/BossImpl.h"
#include "host/Stream.h"

#include <algorithm>
#include <map>

namespace host {

struct IDataBase::Impl {
    std::map<UID, Boss*> objects;
    std::uint32_t nextUID = 1;
    // Never lowered, not even by undo, so a UID is never handed out twice
    // during a session; the file keeps nextUID.
    std::uint32_t highWater = 1;
    UID root;
    std::map<UID, Boss*> derived;
    std::uint32_t nextDerived = IDataBase::kFirstDerivedUID;
    std::map<UID, Boss*>& mapOf(UID uid) { return uid.Get() >= IDataBase::kFirstDerivedUID ? derived : objects; }
};

namespace {
std::uint64_t nextDataBaseSerial() {
    static std::uint64_t serial = 0;
    return ++serial;
}
}  // namespace

IDataBase::IDataBase(std::string name) : fImpl(new Impl), fName(std::move(name)), fSerial(nextDataBaseSerial()) {}

IDataBase::~IDataBase() {
    Journal::Forget(this);
    for (auto* map : {&fImpl->objects, &fImpl->derived})
        for (auto& [uid, boss] : *map) {
            boss->fInDataBase = false;
            boss->Release();
        }
}

UID IDataBase::GetRootUID() const { return fImpl->root; }

ClassID IDataBase::GetClass(UID uid) const {
    const auto& map = fImpl->mapOf(uid);
    auto it = map.find(uid);
    return it == map.end() ? kInvalidClass : it->second->fClass;
}

Boss* IDataBase::GetBoss(UID uid) const {
    const auto& map = fImpl->mapOf(uid);
    auto it = map.find(uid);
    return it == map.end() ? nullptr : it->second;
}

UID IDataBase::NewDerivedObject(ClassID cls) {
    if (!BossTable::instance().isDefined(cls)) return kInvalidUID;
    UID uid(fImpl->nextDerived++);
    Boss* boss = new Boss(cls, this, uid);
    boss->fInDataBase = true;
    boss->AddRef();
    fImpl->derived[uid] = boss;
    return uid;
}

void IDataBase::DeleteDerivedObject(UID uid) {
    auto it = fImpl->derived.find(uid);
    if (it == fImpl->derived.end()) return;
    Boss* boss = it->second;
    fImpl->derived.erase(it);
    boss->fInDataBase = false;
    boss->Release();
}

IPMUnknown* IDataBase::Instantiate(UID uid, PMIID iid) const {
    Boss* boss = GetBoss(uid);
    return boss ? boss->Query(iid) : nullptr;
}

std::vector<UID> IDataBase::AllUIDs() const {
    std::vector<UID> out;
    out.reserve(fImpl->objects.size());
    for (const auto& [uid, boss] : fImpl->objects) out.push_back(uid);
    return out;
}

std::size_t IDataBase::Count() const { return fImpl->objects.size(); }

UID IDataBase::NewObject(ClassID cls) {
    if (!BossTable::instance().isDefined(cls)) return kInvalidUID;
    Journal::Note(this, kInvalidUID);  // the header's counter changes
    const std::uint32_t value = std::max(fImpl->nextUID, fImpl->highWater);
    fImpl->nextUID = fImpl->highWater = value + 1;
    UID uid(value);
    Journal::Note(this, uid);  // did not exist before
    Boss* boss = new Boss(cls, this, uid);
    boss->fInDataBase = true;
    boss->AddRef();
    fImpl->objects[uid] = boss;
    fModified = true;
    return uid;
}

UID IDataBase::NewRootObject(ClassID cls) {
    UID uid = NewObject(cls);
    if (uid.IsValid()) fImpl->root = uid;
    return uid;
}

bool IDataBase::DeleteObject(UID uid) {
    if (uid.Get() >= kFirstDerivedUID) return false;
    auto it = fImpl->objects.find(uid);
    if (it == fImpl->objects.end()) return false;
    Journal::Note(this, uid);
    Boss* boss = it->second;
    fImpl->objects.erase(it);
    boss->fInDataBase = false;
    boss->Release();
    fModified = true;
    return true;
}

std::vector<std::uint8_t> IDataBase::Snapshot(UID uid) const {
    Boss* boss = GetBoss(uid);
    if (!boss) return {};
    MemoryStream out;
    boss->WriteState(out);
    return out.TakeBytes();
}

bool IDataBase::Restore(UID uid, const std::vector<std::uint8_t>& state) {
    MemoryStream in(state);
    ClassID cls;
    in.XferID(cls);
    if (!in.IsGood() || !cls.isValid()) return false;
    Boss* boss = GetBoss(uid);
    if (boss && boss->fClass != cls) {
        DeleteObject(uid);
        boss = nullptr;
    }
    if (!boss) {
        boss = new Boss(cls, this, uid);
        boss->fInDataBase = true;
        boss->AddRef();
        fImpl->objects[uid] = boss;
        fImpl->highWater = std::max(fImpl->highWater, uid.Get() + 1);
    }
    MemoryStream whole(state);
    return boss->ReadState(whole);
}

std::vector<std::uint8_t> IDataBase::HeaderSnapshot() const {
    MemoryStream out;
    std::uint32_t next = fImpl->nextUID;
    UID root = fImpl->root;
    out.XferInt32(next);
    out.XferID(root);
    return out.TakeBytes();
}

void IDataBase::RestoreHeader(const std::vector<std::uint8_t>& state) {
    MemoryStream in(state);
    std::uint32_t next = 0;
    UID root;
    in.XferInt32(next);
    in.XferID(root);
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
    for (const auto& [uid, boss] : fImpl->objects) {
        MemoryStream state;
        boss->WriteState(state);
        UID id = uid;
        std::uint32_t size = static_cast<std::uint32_t>(state.Bytes().size());
        out.XferID(id);
        out.XferInt32(size);
        out.XferBytes(const_cast<std::uint8_t*>(state.Bytes().data()), size);
    }
    return out.IsGood();
}

bool IDataBase::Read(IPMStream& in, std::string& error) {
    std::uint32_t next = 0, count = 0;
    UID root;
    in.XferInt32(next);
    in.XferID(root);
    in.XferInt32(count);
    if (!in.IsGood()) {
        error = "truncated database header";
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        UID uid;
        std::uint32_t size = 0;
        in.XferID(uid);
        in.XferInt32(size);
        if (!in.IsGood() || !uid.IsValid() || uid.Get() >= next || uid.Get() >= kFirstDerivedUID || size > (1u << 30) ||
            GetBoss(uid)) {
            error = "bad object record " + std::to_string(i);
            return false;
        }
        std::vector<std::uint8_t> state(size);
        in.XferBytes(state.data(), size);
        MemoryStream probe(state);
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
    if (!GetBoss(root)) {
        error = "missing root object";
        return false;
    }
    fImpl->nextUID = next;
    fImpl->highWater = std::max(fImpl->highWater, next);
    fImpl->root = root;
    fModified = false;
    return true;
}

}  // namespace host
