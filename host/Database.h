// A database of objects: one per document and one for the application
// workspace. Objects are numbered by UIDs that are never handed out twice.
#pragma once

#include "host/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

class IDataBase {
public:
    explicit IDataBase(std::string name);
    ~IDataBase();
    IDataBase(const IDataBase&) = delete;
    IDataBase& operator=(const IDataBase&) = delete;

    const std::string& GetName() const { return fName; }
    // Numbers the databases of the process: never handed out twice, so a
    // holder of a pointer can tell a database that took a closed one's place.
    std::uint64_t GetSerial() const { return fSerial; }
    void SetName(std::string name) { fName = std::move(name); }
    UID GetRootUID() const;
    // The class of an object; kInvalidClass (0) for one that does not exist.
    ClassID GetClass(UID uid) const;
    bool Exists(UID uid) const { return GetClass(uid).isValid(); }
    IPMUnknown* Instantiate(UID uid, PMIID iid) const;
    Boss* GetBoss(UID uid) const;
    std::vector<UID> AllUIDs() const;  // ascending
    std::size_t Count() const;

    // Creating and deleting objects journals them like any other change.
    // kInvalidUID once every UID below the derived ones was handed out.
    UID NewObject(ClassID cls);
    // `root` makes it the database's root object.
    UID NewRootObject(ClassID cls);
    bool DeleteObject(UID uid);
    // Objects derived from others and rebuilt on demand (a table's parts):
    // outside the file and the journal, numbered from kFirstDerivedUID up.
    static constexpr std::uint32_t kFirstDerivedUID = 0x80000000u;
    // The largest next UID a file may state: half the range stays for the
    // objects made after opening (no writer comes near it; a larger one is
    // damage).
    static constexpr std::uint32_t kMaxFileNextUID = 0x40000000u;
    UID NewDerivedObject(ClassID cls);
    void DeleteDerivedObject(UID uid);

    bool IsModified() const { return fModified; }
    // While a database is being built (a new or opened document) its changes
    // are not journaled: there is nothing to go back to.
    bool IsBuilding() const { return fBuilding; }
    void SetBuilding(bool building) { fBuilding = building; }
    void SetModified(bool modified) { fModified = modified; }

    // Whole state of an object (class and persistent implementations), the
    // form used for journals and files; Restore replaces or recreates it.
    std::vector<std::uint8_t> Snapshot(UID uid) const;
    bool Restore(UID uid, const std::vector<std::uint8_t>& state) { return Restore(uid, state.data(), state.size()); }
    bool Restore(UID uid, const std::uint8_t* state, std::size_t size);
    // The database's own counters, journaled like an object.
    std::vector<std::uint8_t> HeaderSnapshot() const;
    void RestoreHeader(const std::vector<std::uint8_t>& state);

    // Whole database to and from a stream (the document file body).
    bool Write(IPMStream& out) const;
    bool Read(IPMStream& in, std::string& error);

private:
    friend class Boss;
    struct Impl;
    std::unique_ptr<Impl> fImpl;
    std::string fName;
    std::uint64_t fSerial;
    bool fModified = false;
    bool fBuilding = false;
};

inline constexpr ClassID kInvalidClass{};

}  // namespace host
