/*
 * Turns wide texts into UTF-8 for SOAP requests. The holders' constructors only make adaptors that
 * point at the caller's texts; the conversion waits for getSoapArray, so the vector or set passed
 * in must live, unchanged, until then.
 */
#include "logic/server/dtpSoapDataAdaptor.h"

#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/data/dtpAttribID.h"

void WstringSoapDataAdaptor::convert()
{
    fSoapObject = new std::string(dtpTOVAStringUtils::toUTF8(*fSource));
}

WstringSoapArrayHolder::WstringSoapArrayHolder(const std::vector<std::wstring>& texts)
{
    makeAdaptors<WstringSoapDataAdaptor>(texts);
}

dtpAttribIDSoapArrayHolder::dtpAttribIDSoapArrayHolder(const std::set<dtpAttribID>& ids)
{
    static const std::wstring objectName = dtpAttribID::pseudoObjectNameAttribID().fID;
    static const std::wstring objectID = dtpAttribID::pseudoObjectIDAttribID().fID;
    // An upper bound: of five IDs that include both pseudo attributes, three are appended.
    fAdaptors.reserve(ids.size());
    for (const dtpAttribID& id : ids) {
        if (id.fID == objectName || id.fID == objectID)
            continue;
        append(std::make_unique<WstringSoapDataAdaptor>(&id.fID));
    }
}
