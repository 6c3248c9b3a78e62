/*
 * Splits a host reference into an opaque database key and a UID number and puts it together again,
 * with the null reference and the unset identity standing for each other.
 */
#include "logic/indesign/data/inTOVAPageItemID.h"

#include "host/Database.h"
#include "host/Object.h"

dtpPageItemIDData toPageItemID(const host::UIDRef& ref) {
    if (ref == host::UIDRef::gNull)
        return dtpPageItemIDData();
    return dtpPageItemIDData(ref.GetDataBase(), ref.GetUID().Get());
}

namespace {

// Every set identity's key was a host database when it was made here.
host::IDataBase* databaseOf(const dtpPageItemIDData& item) {
    return static_cast<host::IDataBase*>(const_cast<void*>(item.database()));
}

}  // namespace

host::UIDRef toUIDRef(const dtpPageItemIDData& item) {
    return item.isSet() ? host::UIDRef(databaseOf(item), host::UID(item.uid())) : host::UIDRef::gNull;
}

// The order of the tests matters: the database is asked only once the identity is set, the pointer
// is not null and the UID is valid.
bool pageItemExists(const dtpPageItemIDData& item) {
    host::IDataBase* database = databaseOf(item);
    const host::UID uid(item.uid());
    return item.isSet() && database && uid.IsValid() && database->Exists(uid);
}
