// The host's object model: bosses (objects of a class) that carry
// implementations, each answering one interface ID; reference-counted
// interface pointers; object references into databases.
#pragma once

#include "host/IDs.h"
#include "host/Types.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

class Boss;
class IDataBase;
class IPMStream;

// Every interface starts with these operations; an implementation forwards
// them to its boss, so all interfaces of one object share one count.
class IPMUnknown {
public:
    virtual ~IPMUnknown() = default;
    // Another interface of the same object, with a reference taken; null
    // when the object has none (or a test made the query fail).
    virtual IPMUnknown* QueryInterface(PMIID iid) const = 0;
    virtual void AddRef() const = 0;
    virtual void Release() const = 0;
    virtual Boss* GetBoss() const = 0;
    // Persistent implementations stream their whole state in both
    // directions; the host calls this to save, open, journal and undo.
    virtual void ReadWrite(IPMStream& /*stream*/, ImplementationID /*self*/) {}
};

// Forwards of the boss's operations, for CPMUnknown and free helpers.
IPMUnknown* QueryBossInterface(const Boss* boss, PMIID iid);
void AddRefBoss(const Boss* boss);
void ReleaseBoss(const Boss* boss);
// Records the object's state before its first change in the open command
// (for abort and undo) and marks its database changed.
void PreDirtyBoss(const Boss* boss);
// The same for a change confined to one implementation of the object: only
// that implementation's state is recorded.
void PreDirtyImplementation(const Boss* boss, const IPMUnknown* implementation);
ClassID GetClass(const Boss* boss);
IDataBase* GetDataBase(const Boss* boss);
UID GetUID(const Boss* boss);

// Base of every implementation: `class Foo : public CPMUnknown<IFoo>`.
template <class I>
class CPMUnknown : public I {
public:
    explicit CPMUnknown(Boss* boss) : fBoss(boss) {}
    IPMUnknown* QueryInterface(PMIID iid) const override { return QueryBossInterface(fBoss, iid); }
    void AddRef() const override { AddRefBoss(fBoss); }
    void Release() const override { ReleaseBoss(fBoss); }
    Boss* GetBoss() const override { return fBoss; }

protected:
    void PreDirty() { PreDirtyImplementation(fBoss, this); }
    Boss* fBoss;
};

struct UIDRef {
    IDataBase* fDataBase = nullptr;
    UID fUID;

    UIDRef() = default;
    UIDRef(IDataBase* db, UID uid) : fDataBase(db), fUID(uid) {}
    IDataBase* GetDataBase() const { return fDataBase; }
    UID GetUID() const { return fUID; }
    bool IsNull() const { return fDataBase == nullptr || !fUID.IsValid(); }
    // The object still exists in its database.
    bool ExistsInDB() const;
    friend bool operator==(const UIDRef&, const UIDRef&) = default;
    friend bool operator<(const UIDRef& a, const UIDRef& b) {
        return a.fDataBase != b.fDataBase ? std::less<IDataBase*>{}(a.fDataBase, b.fDataBase) : a.fUID < b.fUID;
    }
    static const UIDRef gNull;
};

// UIDs of one database, in order.
class UIDList {
public:
    UIDList() = default;
    explicit UIDList(IDataBase* db) : fDataBase(db) {}
    explicit UIDList(const UIDRef& ref) : fDataBase(ref.GetDataBase()) { fUIDs.push_back(ref.GetUID()); }
    UIDList(IDataBase* db, std::vector<UID> uids) : fDataBase(db), fUIDs(std::move(uids)) {}

    IDataBase* GetDataBase() const { return fDataBase; }
    int Length() const { return static_cast<int>(fUIDs.size()); }
    bool IsEmpty() const { return fUIDs.empty(); }
    UID At(int i) const { return fUIDs.at(static_cast<std::size_t>(i)); }
    UID operator[](int i) const { return At(i); }
    UIDRef GetRef(int i) const { return {fDataBase, At(i)}; }
    void Append(UID uid) { fUIDs.push_back(uid); }
    void Insert(UID uid, int at) { fUIDs.insert(fUIDs.begin() + at, uid); }
    void Remove(int i) { fUIDs.erase(fUIDs.begin() + i); }
    void Clear() { fUIDs.clear(); }
    int Location(UID uid) const;  // -1 when absent
    bool Contains(UID uid) const { return Location(uid) >= 0; }
    const std::vector<UID>& UIDs() const { return fUIDs; }
    friend bool operator==(const UIDList&, const UIDList&) = default;

private:
    IDataBase* fDataBase = nullptr;
    std::vector<UID> fUIDs;
};

// The object of an interface, a reference or a UID in a database.
UIDRef GetUIDRef(const IPMUnknown* iface);
IDataBase* GetDataBase(const IPMUnknown* iface);
UID GetUID(const IPMUnknown* iface);
ClassID GetClass(const IPMUnknown* iface);
// The interface of an object in a database, with a reference taken.
IPMUnknown* Instantiate(const UIDRef& ref, PMIID iid);
// A new object outside any database (commands, transient data).
IPMUnknown* CreateObject(ClassID cls, PMIID iid);

// Holds one reference to an interface. Constructed from a raw pointer it
// adopts a reference already taken; constructed from an object it queries.
template <class I>
class InterfacePtr {
public:
    InterfacePtr() = default;
    explicit InterfacePtr(I* adopted) : fIface(adopted) {}
    explicit InterfacePtr(const IPMUnknown* object, PMIID iid = I::kDefaultIID)
        : fIface(object ? static_cast<I*>(object->QueryInterface(iid)) : nullptr) {}
    template <class J>
    explicit InterfacePtr(const InterfacePtr<J>& object, PMIID iid = I::kDefaultIID) : InterfacePtr(object.get(), iid) {}
    explicit InterfacePtr(const UIDRef& ref, PMIID iid = I::kDefaultIID)
        : fIface(static_cast<I*>(Instantiate(ref, iid))) {}
    InterfacePtr(IDataBase* db, UID uid, PMIID iid = I::kDefaultIID) : InterfacePtr(UIDRef(db, uid), iid) {}
    InterfacePtr(const InterfacePtr& o) : fIface(o.fIface) {
        if (fIface) fIface->AddRef();
    }
    InterfacePtr(InterfacePtr&& o) noexcept : fIface(std::exchange(o.fIface, nullptr)) {}
    InterfacePtr& operator=(InterfacePtr o) noexcept {
        std::swap(fIface, o.fIface);
        return *this;
    }
    ~InterfacePtr() { reset(); }

    I* get() const { return fIface; }
    I* operator->() const { return fIface; }
    I& operator*() const { return *fIface; }
    explicit operator bool() const { return fIface != nullptr; }
    // Hands the reference to the caller.
    I* forget() { return std::exchange(fIface, nullptr); }
    void reset(I* adopted = nullptr) {
        if (fIface) fIface->Release();
        fIface = adopted;
    }

private:
    I* fIface = nullptr;
};

// Boss classes: which implementation answers which interface. The host
// defines its own classes; plug-ins define theirs and add interfaces to the
// host's classes from static initialisers. A class inherits the interfaces
// of its parent class.
struct InterfaceEntry {
    PMIID iid;
    ImplementationID impl;
};

class BossTable {
public:
    static BossTable& instance();
    void define(ClassID cls, const char* name, ClassID parent, std::initializer_list<InterfaceEntry> interfaces);
    // Adds an interface to an existing class and every class derived from it.
    void addIn(ClassID cls, PMIID iid, ImplementationID impl);
    void removeAddIn(ClassID cls, PMIID iid);
    bool isDefined(ClassID cls) const;
    bool isA(ClassID cls, ClassID base) const;
    ClassID parent(ClassID cls) const;
    std::string className(ClassID cls) const;
    // The interfaces of a class, inherited ones first; a later entry for an
    // interface replaces an earlier one.
    const std::vector<InterfaceEntry>& interfaces(ClassID cls) const;

    void nameInterface(PMIID iid, const char* name);
    std::string interfaceName(PMIID iid) const;
    // Service providers: classes whose objects the host creates to run a
    // service (start-up, responders).
    void addService(std::uint32_t serviceID, ClassID cls);
    std::vector<ClassID> services(std::uint32_t serviceID) const;

private:
    BossTable();
    struct Impl;
    Impl* fImpl;
};

struct BossRegistration {
    BossRegistration(ClassID cls, const char* name, ClassID parent, std::initializer_list<InterfaceEntry> interfaces) {
        BossTable::instance().define(cls, name, parent, interfaces);
    }
};
struct AddInRegistration {
    AddInRegistration(ClassID cls, PMIID iid, ImplementationID impl) { BossTable::instance().addIn(cls, iid, impl); }
};
struct ServiceRegistration {
    ServiceRegistration(std::uint32_t serviceID, ClassID cls) { BossTable::instance().addService(serviceID, cls); }
};

// Fallible queries, object creations and operations can be made to fail by
// name in tests: interface names ("ISpreadList", or "0xa7a05" for an
// interface nobody named), class names ("kNewPageCmdBoss"), a class name with
// ":Do" for processing, or operation names ("OpenDocument").
class ScopedFault {
public:
    // `times` < 0: every time while the fault is in scope.
    explicit ScopedFault(std::string name, ErrorCode code = kFailure, int times = -1);
    ~ScopedFault();
    ScopedFault(const ScopedFault&) = delete;
    ScopedFault& operator=(const ScopedFault&) = delete;

private:
    std::string fName;
};
// The code of a fault set for `name` (consuming one use), kSuccess when none.
ErrorCode FaultFor(std::string_view name);
// Whether any fault is set: callers skip making fault names when none is.
bool FaultsActive();

}  // namespace host
