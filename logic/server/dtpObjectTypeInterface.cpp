/*
 * Asks the ObjectTypeWS service for object user type icons and for the detail of one user type,
 * and turns the replies into wide-string records. Both reads pass the same gates in order: sending
 * must be allowed, the call frame must be ready, and the call must succeed with a reply; otherwise
 * the caller gets an empty list or a default record. Details are kept in a map that holds for one
 * context and workspace, and the singleton observes the database interface to empty it.
 */
#include "logic/server/dtpObjectTypeInterface.h"

#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/server/dtpBase64.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpSoapDataAdaptor.h"
#include "logic/server/dtpServiceCall.h"
#include "logic/soap/ObjectTypeWS.h"

#include <cwchar>

// Allocated once and never deleted, so references stay valid during static destruction at exit.
// The language makes the first initialization of a local static thread-safe.
dtpObjectTypeInterface& dtpObjectTypeInterface::instance()
{
    static dtpObjectTypeInterface* service = new dtpObjectTypeInterface();
    return *service;
}

dtpObjectTypeInterface::dtpObjectTypeInterface()
{
    observe(&dtpDBInterface::instance());
    if (dtpDBInterface::instance().getCurrentConnection().isComplete())
        update(&dtpDBInterface::instance());
}

// Compares addresses, so notices from other subjects change nothing. The remembered context and
// workspace stay; the emptied map alone forces the next detail to be read again.
void dtpObjectTypeInterface::update(Subject* subject)
{
    if (subject == &dtpDBInterface::instance())
        fUserTypes.clear();
}

std::vector<dtpObjectTypeDetail> dtpObjectTypeInterface::getObjectTypeList(const std::vector<std::wstring>& userTypeIDs,
                                                                           bool getStandardIcons)
{
    std::vector<dtpObjectTypeDetail> list;
    if (!dtpCanSend())
        return list;
    dtpServiceCall<objt__UserDetail> call("ObjectTypeWS", "getObjectTypeList");
    if (!call.fFrame.ready())
        return list;
    WstringSoapArrayHolder holder(userTypeIDs);
    objt__StringList types;
    types.value = holder.getSoapArray();
    objt__ObjectUserTypeIconArray* reply = nullptr;
    const int result = soap_call_objt__getObjectUserTypeIcon(call.fFrame.context(), call.fFrame.endpoint(), nullptr,
                                                             &call.fUser, &types, getStandardIcons, reply);
    if (!call.fFrame.succeeded(result) || !reply)
        return list;
    list.reserve(reply->value.size());
    // Absent entries are skipped, so the list can be shorter than the reply: three entries with
    // the second null give two records. Match records by fObjectUserTypeID, not by position.
    for (const objt__ObjectUserTypeIcon* entry : reply->value) {
        // An absent entry carries nothing to show.
        if (!entry)
            continue;
        dtpObjectTypeDetail detail;
        detail.fStatus = dtpTOVAStringUtils::fromUTF8(entry->status);
        detail.fObjectUserTypeID = dtpTOVAStringUtils::fromUTF8OrEmpty(entry->objectUserTypeID);
        detail.fIconName = dtpTOVAStringUtils::fromUTF8OrEmpty(entry->iconName);
        // The icon travels as base64 text; when it is absent or empty, fIcon stays empty and the
        // record is still listed.
        if (entry->icon && !entry->icon->empty()) {
            std::vector<unsigned char> icon = base64DecodeString(*entry->icon);
            detail.fIcon.assign(icon.begin(), icon.end());
        }
        list.push_back(std::move(detail));
    }
    return list;
}

dtpUserTypeDetail dtpObjectTypeInterface::getUserTypeDetail(const dtpContextID& context,
                                                            const dtpWorkspaceID& workspace,
                                                            const dtpUserTypeDetail::ID& userType)
{
    // The map's key is the user type alone, so entries from another context or workspace would be
    // taken for this one's unless they are dropped here. Asking for the same type in A, then B,
    // then A makes three reads.
    if (context.compare(fContext) != 0 || workspace.compare(fWorkspace) != 0)
        fUserTypes.clear();
    fContext = context;
    fWorkspace = workspace;

    auto cached = fUserTypes.find(userType);
    if (cached != fUserTypes.end())
        return cached->second;

    // Returned as it is on each early exit below and not stored, so a failed read is tried again
    // on the next call.
    dtpUserTypeDetail detail;
    if (!dtpCanSend())
        return detail;
    dtpServiceCall<objt__UserDetail> call("ObjectTypeWS", "getUserTypeDetail");
    if (!call.fFrame.ready())
        return detail;
    objt__UserTypeDetail* reply = nullptr;
    const int result = soap_call_objt__getUserTypeDetail(
        call.fFrame.context(), call.fFrame.endpoint(), nullptr, &call.fUser, dtpTOVAStringUtils::toUTF8(context.fID),
        dtpTOVAStringUtils::toUTF8(workspace.fID), dtpTOVAStringUtils::toUTF8(userType.fID), reply);
    if (!call.fFrame.succeeded(result) || !reply)
        return detail;

    // Both returns must have the same pair type for the lambda's return type to be deduced. A null
    // info gives a blank pair, so an absent child still takes its place in fChildren.
    auto infoOf = [](const objt__UserTypeInfo* info) {
        if (!info)
            return std::make_pair(dtpUserTypeDetail::ID(), std::wstring());
        return std::make_pair(dtpUserTypeDetail::ID(dtpTOVAStringUtils::fromUTF8OrEmpty(info->userTypeID)),
                              dtpTOVAStringUtils::fromUTF8(info->name));
    };
    detail.fStatus = dtpTOVAStringUtils::fromUTF8(reply->status);
    std::tie(detail.fID, detail.fName) = infoOf(reply->info);
    detail.fChildren.reserve(reply->children.size());
    for (const objt__UserTypeInfo* child : reply->children)
        detail.fChildren.push_back(infoOf(child));
    for (const std::string& attribute : reply->validAttr) {
        if (!attribute.empty())
            detail.fValidAttributes.emplace_back(dtpTOVAStringUtils::fromUTF8(attribute));
    }
    // Stored under the ID that was asked for, not the one in the reply, so the next lookup finds
    // it even if the two differ. The reply's status is not checked before storing.
    fUserTypes[userType] = detail;
    return detail;
}
