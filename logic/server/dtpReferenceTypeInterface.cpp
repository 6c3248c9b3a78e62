/*
 * Caches the reference type lists of four families, each for one context at a time. The public
 * getters lead to getReferenceTypeList, which answers from the cache or asks the server through
 * the family's own SOAP function. A notice from dtpDBInterface empties all four caches. The
 * returned references point at the cached lists themselves, so a later call for another context or
 * a reset changes what the caller holds.
 */
#include "logic/server/dtpReferenceTypeInterface.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpServiceCall.h"
#include "logic/soap/ReferenceTypeWS.h"

// One family: its cached list, the context it belongs to and the operation
// that reads it.
class ReferenceInterface {
public:
    using Call = int (*)(struct soap*, const char*, const char*, refType__UserDetail*, const std::string&,
                         refType__ReferenceTypeDetailList*&);

    // The name pointer is kept, not the text, so it must outlive the object, as the string
    // literals below do.
    ReferenceInterface(const char* name, Call call) : fName(name), fCall(call) {}

    void resetList()
    {
        fList.clear();
        // The flag is needed beside the cleared list: an empty list can also be a valid answer,
        // and would not by itself cause a new read.
        fReset = true;
        fContext = dtpContextID();
    }
    const char* getName() const { return fName; }

    std::vector<dtpAttributeDetail> fList;
    bool fReset = true;
    dtpContextID fContext;

private:
    friend class dtpReferenceTypeInterface;
    const char* fName;
    Call fCall;
};

namespace {

ReferenceInterface gAssets("getAssetReferenceTypeList: ", soap_call_refType__getAssetReferenceTypeDetailList);
ReferenceInterface gProducts("getProductReferenceTypeList: ", soap_call_refType__getProductReferenceTypeDetailList);
ReferenceInterface gClassifications("getClassificationReferenceTypeList: ",
                                    soap_call_refType__getClassificationReferenceTypeDetailList);
ReferenceInterface gEntities("getEntityReferenceTypeList: ", soap_call_refType__getEntityReferenceTypeDetailList);

// Replaces whatever the target held. Null entries are skipped, so the list can be shorter than the
// reply.
void convertReferenceTypeDetailList(const refType__ReferenceTypeDetailList& reply,
                                    std::vector<dtpAttributeDetail>& target)
{
    target.clear();
    target.reserve(reply.referenceTypeDetails.size());
    for (const refType__ReferenceTypeDetail* entry : reply.referenceTypeDetails) {
        if (entry)
            target.emplace_back(dtpAttribID(dtpTOVAStringUtils::fromUTF8(entry->id)),
                                dtpTOVAStringUtils::fromUTF8(entry->name));
    }
}

} // namespace

dtpReferenceTypeInterface& dtpReferenceTypeInterface::instance()
{
    static dtpReferenceTypeInterface* service = new dtpReferenceTypeInterface();
    return *service;
}

dtpReferenceTypeInterface::dtpReferenceTypeInterface()
{
    observe(&dtpDBInterface::instance());
}

void dtpReferenceTypeInterface::update(Subject* subject)
{
    if (subject != &dtpDBInterface::instance())
        return;
    for (ReferenceInterface* family : {&gAssets, &gProducts, &gClassifications, &gEntities})
        family->resetList();
}

const std::vector<dtpAttributeDetail>&
dtpReferenceTypeInterface::getAssetReferenceTypeList(const dtpContextID& context)
{
    return getReferenceTypeList(gAssets, context);
}

const std::vector<dtpAttributeDetail>&
dtpReferenceTypeInterface::getProductReferenceTypeList(const dtpContextID& context)
{
    return getReferenceTypeList(gProducts, context);
}

const std::vector<dtpAttributeDetail>&
dtpReferenceTypeInterface::getClassificationReferenceTypeList(const dtpContextID& context)
{
    return getReferenceTypeList(gClassifications, context);
}

const std::vector<dtpAttributeDetail>&
dtpReferenceTypeInterface::getEntityReferenceTypeList(const dtpContextID& context)
{
    return getReferenceTypeList(gEntities, context);
}

// The cached list counts only while fReset is false and the context IDs match. After a successful
// read for context A, a second call for A returns at once; a call for B drops A's list and records
// B, so going back to A asks the server again.
const std::vector<dtpAttributeDetail>& dtpReferenceTypeInterface::getReferenceTypeList(ReferenceInterface& family,
                                                                                       const dtpContextID& context)
{
    if (!family.fReset && family.fContext.fID == context.fID)
        return family.fList;
    // Another context's list never answers for this one.
    if (family.fContext.fID != context.fID)
        family.fList.clear();
    family.fReset = false;
    family.fContext = context;

    if (!dtpCanSend())
        return family.fList;

    dtpServiceCall<refType__UserDetail> call("ReferenceTypeWS", "getReferenceTypeList");
    if (!call.fFrame.ready())
        return family.fList;
    refType__ReferenceTypeDetailList* reply = nullptr;
    // The family's function pointer picks the operation; the rest of the call is the same for all
    // four families.
    const int result = family.fCall(call.fFrame.context(), call.fFrame.endpoint(), nullptr, &call.fUser,
                                    dtpTOVAStringUtils::toUTF8(context.fID), reply);
    if (!call.fFrame.succeeded(result)) {
        // Nothing known for this context: ask again next time.
        family.fList.clear();
        family.fReset = true;
        return family.fList;
    }
    // A successful call without a reply object leaves the list empty: a change of context, a reset
    // or an earlier failure has already cleared it.
    if (reply)
        convertReferenceTypeDetailList(*reply, family.fList);
    return family.fList;
}
