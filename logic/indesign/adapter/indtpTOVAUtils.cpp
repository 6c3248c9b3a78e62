/*
 * Narrows sizes with a range check, flushes the host's scheduled commands and finds a document's
 * data from a page item. The three narrowing functions share one template, which logs a value that
 * does not fit. The other two work on host state and stand alone.
 */
#include "logic/indesign/adapter/indtpTOVAUtils.h"

#include <limits>

#include "host/Commands.h"
#include "host/Database.h"
#include "logic/core/dtpLog.h"
#include "logic/data/dtpTOVADocDataHolder.h"
#include "logic/indesign/data/IinTOVALogicDocPersistData.h"
#include "logic/indesign/adapter/inTOVAStringUtils.h"
#include "logic/indesign/data/inTOVAPageItemID.h"
#include "logic/model/dtpPageItem.h"

namespace {

// The host's code for a cancelled operation: not a failure to report.
constexpr host::ErrorCode kQuietCode = 2;

// With int32_t a size of 3,000,000,000 exceeds 2,147,483,647, so it is logged and becomes 0; a
// caller cannot tell that 0 from a real zero size.
template <class Narrow>
Narrow narrowed(uint64_t size, const char* file, int32_t line, const char* function, const char* typeName)
{
    if (size <= static_cast<uint64_t>(std::numeric_limits<Narrow>::max()))
        return static_cast<Narrow>(size);
    logMessage(file, line, function, kLogError, "size_t too large for %s %lu\n", typeName,
               static_cast<unsigned long>(size));
    return 0;
}

}  // namespace

int32_t asInt32(uint64_t size)
{
    return narrowed<int32_t>(size, DTP_POS, "int32");
}

int asInt(uint64_t size)
{
    return narrowed<int>(size, DTP_POS, "int");
}

int64_t asLong(uint64_t size)
{
    return narrowed<int64_t>(size, DTP_POS, "long");
}

void flushScheduledCommands()
{
    host::CmdUtils::ProcessScheduledCmds(0);
    host::ErrorCode code = host::ErrorUtils::PMGetGlobalErrorCode();
    if (code == host::kSuccess || code == kQuietCode)
        return;
    std::string text = PMStringToString(host::ErrorUtils::PMGetGlobalErrorString());
    // Reset only after code and text have been read, and before the alert, so the alert runs with
    // no error pending.
    host::ErrorUtils::PMSetGlobalErrorCode(host::kSuccess);
    alertError(DTP_POS, "Process Scheduled Commands failed (%d : %s)\n", static_cast<int>(code), text.c_str());
}

const dtpTOVADocDataHolder& getTOVADocDataHolder(const dtpPageItem* item)
{
    // Created on first use and never deleted, so references handed out stay valid until the
    // process ends.
    static const dtpTOVADocDataHolder* fallback = new dtpTOVADocDataHolder();
    if (!item || !item->getPageItemHelper())
        return *fallback;
    dtpPageItemIDData identity = item->getPageItemIDData();
    if (!identity.isSet())
        return *fallback;
    host::IDataBase* db = toUIDRef(identity).GetDataBase();
    if (!db) {
        logSoftwareAssert(DTP_POS, "database");
        return *fallback;
    }
    // The data is an interface on the database's root object, hence the lookup by root UID.
    host::UID root = db->GetRootUID();
    if (root == host::kInvalidUID)
        return *fallback;
    host::InterfacePtr<IinTOVALogicDocPersistData> data(db, root);
    if (!data) {
        logSoftwareAssert(DTP_POS, "logicDocData");
        return *fallback;
    }
    // Lives with the document, beyond the interface pointer.
    return data->getHolder();
}
