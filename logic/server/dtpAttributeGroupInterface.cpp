/*
 * Asks the attribute group web service about attributes, groups, paths, transformations and
 * reference attributes, and converts the replies into plain values. A request first checks that
 * sending is possible and that its call frame is ready, then makes the SOAP call and converts the
 * reply while the call object is still in scope; failures come back as empty results. Display
 * names and transformation sets are cached per context and workspace. The object observes the
 * database interface, whose notification empties both caches, so code that holds a reference to a
 * cached name must let go of it by then.
 */
#include "logic/server/dtpAttributeGroupInterface.h"

#include "logic/core/dtpLog.h"
#include "logic/core/dtpPlatformServices.h"
#include "logic/core/dtpTOVAStringUtils.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpReferenceTypeInterface.h"
#include "logic/server/dtpSoapDataAdaptor.h"
#include "logic/server/dtpServiceCall.h"
#include "logic/soap/AttributeGroupWS.h"

namespace {

std::wstring fromUTF8(const std::string& text)
{
    return dtpTOVAStringUtils::fromUTF8(text);
}

std::string toUTF8(const std::wstring& text)
{
    return dtpTOVAStringUtils::toUTF8(text);
}

// Ties the service name to the call, so that each request below names just its operation, and
// supplies the fFrame and fUser that the SOAP functions take.
struct AttributeCall : dtpServiceCall<attrib__UserDetail> {
    explicit AttributeCall(const char* operation) : dtpServiceCall("AttributeGroupWS", operation) {}
};

// A null reply gives an empty list. A null entry still gives an empty record, so the result has as
// many elements as the reply.
std::vector<dtpAttributeDetail> convertAttributeList(const attrib__AttributeList* reply)
{
    std::vector<dtpAttributeDetail> list;
    if (!reply)
        return list;
    list.reserve(reply->attributeDetails.size());
    for (const attrib__AttributeDetail* entry : reply->attributeDetails)
        list.push_back(convertAttributeDetail(entry));
    return list;
}

} // namespace

// Orders by context, then workspace, then attribute ID; a later field counts only when the earlier
// ones are equal. fNames relies on this being a strict ordering: two keys of which neither is less
// are the same entry.
bool dtpAttributeGroupInterface::NameKey::operator<(const NameKey& other) const
{
    if (int c = fContext.compare(other.fContext))
        return c < 0;
    if (int c = fWorkspace.compare(other.fWorkspace))
        return c < 0;
    return fID.compareAttribID(other.fID) < 0;
}

// Created on first use and never deleted, so references to it stay valid until the process ends.
dtpAttributeGroupInterface& dtpAttributeGroupInterface::instance()
{
    static dtpAttributeGroupInterface* service = new dtpAttributeGroupInterface();
    return *service;
}

dtpAttributeGroupInterface::dtpAttributeGroupInterface()
{
    observe(&dtpDBInterface::instance());
    // If a connection is already usable, its notification may have passed before this object began
    // to observe. Running the update by hand fills the pseudo names, which would otherwise stay
    // empty until the next change.
    if (dtpCanSend())
        update(&dtpDBInterface::instance());
}

// Drops what was learned over the former connection. Notifications from other subjects are
// ignored.
void dtpAttributeGroupInterface::update(Subject* subject)
{
    if (subject != &dtpDBInterface::instance())
        return;
    fNames.clear();
    dtpPlatformServices& host = dtpPlatformServices::current();
    // Pseudo attributes get their names from the host's translations instead of the server. They
    // are overwritten here rather than cleared, and a server session adds none, so there these IDs
    // take the ordinary way through getAttributeName.
    if (!host.isServerSession()) {
        fPseudoNames[dtpAttribID::pseudoObjectIDAttribID().fID] =
            host.getTranslatedString("0xa7a00kinTOVAObjIDPseudoAttrKey");
        fPseudoNames[dtpAttribID::pseudoObjectNameAttribID().fID] =
            host.getTranslatedString("0xa7a00kinTOVAObjNamePseudoAttrKey");
        fPseudoNames[dtpAttribID::pseudoKeyletterAttribID().fID] =
            host.getTranslatedString("0xa7a00kTOVAKeyletterPseudoAttrKey");
        fPseudoNames[dtpAttribID::pseudoExportDataAttribID().fID] =
            host.getTranslatedString("0xa7a00kTOVAExportDataPseudoAttrKey");
    }
    // Validity sets belong to the old connection too; isTransformValid fetches them again on the
    // next question for a context and workspace.
    fTransformations.clear();
}

std::vector<dtpAttributeDetail> dtpAttributeGroupInterface::getAttributeList(const dtpContextID& context,
                                                                             const dtpWorkspaceID& workspace,
                                                                             const std::set<dtpAttribID>& ids)
{
    if (!dtpCanSend())
        return {};
    AttributeCall call("getAttributeList");
    if (!call.fFrame.ready())
        return {};
    // The array sent takes its value from the holder, so the holder has to stay in scope until the
    // SOAP call has returned.
    dtpAttribIDSoapArrayHolder holder(ids);
    attrib__StringArray array;
    array.value = holder.getSoapArray();
    attrib__AttributeList* reply = nullptr;
    const int result = soap_call_attrib__getAttributeDetails(call.fFrame.context(), call.fFrame.endpoint(), nullptr,
                                                             &call.fUser, toUTF8(context.fID), toUTF8(workspace.fID),
                                                             &array, reply);
    // An empty result can mean a failed call as well as a server that knows none of the IDs;
    // callers cannot tell the two apart.
    if (!call.fFrame.succeeded(result))
        return {};
    return convertAttributeList(reply);
}

// Looks in the cache, then among the pseudo names, and asks the server last. The returned
// reference points into one of the two maps; std::map keeps it valid while other names are added,
// but not when the cache is cleared.
const std::wstring& dtpAttributeGroupInterface::getAttributeName(const dtpContextID& context,
                                                                 const dtpWorkspaceID& workspace,
                                                                 const dtpAttribID& id)
{
    const NameKey key{context, workspace, id};
    auto cached = fNames.find(key);
    if (cached != fNames.end())
        return cached->second;
    auto pseudo = fPseudoNames.find(id.fID);
    if (pseudo != fPseudoNames.end())
        return pseudo->second;

    const std::vector<dtpAttributeDetail> list = getAttributeList(context, workspace, {id});
    // The entry is made after the request has returned. With no answer the ID's own text becomes
    // the name and is cached like a real one, so a failed lookup is not repeated for each display.
    std::wstring& name = fNames[key];
    name = list.empty() ? id.fID : list.front().fName;
    return name;
}

// Loads many names ahead so that getAttributeName finds them without a request of its own. For A,
// B and C with A cached, only B and C are sent; if the server names B alone, C is looked for among
// the reference types and, failing that, stored under its own ID.
void dtpAttributeGroupInterface::cacheAttributeNames(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                     const std::set<dtpAttribID>& ids)
{
    std::set<dtpAttribID> missing;
    for (const dtpAttribID& id : ids) {
        if (!fNames.count(NameKey{context, workspace, id}) && !fPseudoNames.count(id.fID))
            missing.insert(id);
    }
    // Leaving here saves both the attribute request and the question for the reference types.
    if (missing.empty())
        return;

    for (const dtpAttributeDetail& detail : getAttributeList(context, workspace, missing)) {
        fNames[NameKey{context, workspace, detail.fID}] = detail.fName;
        missing.erase(detail.fID);
    }
    // All reference types of the context are stored, including those not asked for, and a type
    // replaces a name stored above for the same ID. Erasing an ID that is not in the set does no
    // harm.
    for (const dtpAttributeDetail& type : dtpReferenceTypeInterface::instance().getAssetReferenceTypeList(context)) {
        fNames[NameKey{context, workspace, type.fID}] = type.fName;
        missing.erase(type.fID);
    }
    // What is left has no known name. Storing the ID as its name keeps later calls from asking for
    // it again.
    for (const dtpAttribID& id : missing)
        fNames[NameKey{context, workspace, id}] = id.fID;
}

// The recurse flag is passed to the server; the conversion itself copies as many levels as the
// reply holds. Results are not cached, so each call costs a request.
dtpAttributeGroupDetail dtpAttributeGroupInterface::getAttributeGroupDetail(const dtpDB_ID& group,
                                                                            const dtpContextID& context,
                                                                            const dtpWorkspaceID& workspace,
                                                                            bool recurse)
{
    if (!dtpCanSend())
        return dtpAttributeGroupDetail();
    AttributeCall call("getAttributeGroupDetail");
    if (!call.fFrame.ready())
        return dtpAttributeGroupDetail();
    attrib__AttributeGroupDetail* reply = nullptr;
    // The group ID comes before context and workspace here, while the path operations take their
    // ID last. All three are strings, so the compiler would not notice a swap.
    const int result = soap_call_attrib__getAttributeGroup(call.fFrame.context(), call.fFrame.endpoint(), nullptr,
                                                           &call.fUser, toUTF8(group.fID), toUTF8(context.fID),
                                                           toUTF8(workspace.fID), recurse, reply);
    if (!call.fFrame.succeeded(result) || !reply)
        return dtpAttributeGroupDetail();
    return convertAttributeGroupDetail(reply);
}

dtpAttributeGroupDetail dtpAttributeGroupInterface::getPath(const std::wstring& searchID, bool isGroup,
                                                            const dtpContextID& context,
                                                            const dtpWorkspaceID& workspace)
{
    if (!dtpCanSend())
        return dtpAttributeGroupDetail();
    AttributeCall call("getPath");
    if (!call.fFrame.ready())
        return dtpAttributeGroupDetail();
    attrib__AttributeGroupDetail* reply = nullptr;
    // Both path operations share one signature, so a single call below serves either; isGroup
    // tells which kind of ID searchID is.
    auto operation = isGroup ? soap_call_attrib__getPathToAttributeGroup : soap_call_attrib__getPathToAttribute;
    const int result = operation(call.fFrame.context(), call.fFrame.endpoint(), nullptr, &call.fUser,
                                 toUTF8(context.fID), toUTF8(workspace.fID), toUTF8(searchID), reply);
    if (!call.fFrame.succeeded(result) || !reply)
        return dtpAttributeGroupDetail();
    return convertAttributeGroupDetail(reply);
}

std::vector<dtpTransformation> dtpAttributeGroupInterface::getTransformations(const dtpContextID& context,
                                                                              const dtpWorkspaceID& workspace,
                                                                              const std::wstring& typeID,
                                                                              bool typeIsAttribute)
{
    std::vector<dtpTransformation> list;
    if (!dtpCanSend())
        return list;
    AttributeCall call("getTransformations");
    if (!call.fFrame.ready())
        return list;
    attrib__TransformList* reply = nullptr;
    const int result = soap_call_attrib__getTransformations(call.fFrame.context(), call.fFrame.endpoint(), nullptr,
                                                            &call.fUser, toUTF8(context.fID), toUTF8(workspace.fID),
                                                            toUTF8(typeID), typeIsAttribute, reply);
    // Unlike the attribute lists, this reply also has its own status checked: a call that went
    // through but reports another status gives an empty list.
    if (!call.fFrame.succeeded(result) || !reply || fromUTF8(reply->status) != dtpDBInterface::getStatusOK())
        return list;
    list.reserve(reply->Transforms.size());
    for (const attrib__Transformation* entry : reply->Transforms)
        list.push_back(convertTransformation(entry));
    return list;
}

// Collects all transformations of one context and workspace in a single request. False means the
// call failed and nothing may be cached; true with empty sets means the server named none.
bool dtpAttributeGroupInterface::fillTransformations(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                     TransformationSets& sets)
{
    AttributeCall call("isTransformValid");
    if (!call.fFrame.ready())
        return false;
    attrib__AllTransformList* reply = nullptr;
    const int result = soap_call_attrib__getAllTransformations(call.fFrame.context(), call.fFrame.endpoint(),
                                                               nullptr, &call.fUser, toUTF8(context.fID),
                                                               toUTF8(workspace.fID), reply);
    if (!call.fFrame.succeeded(result))
        return false;
    if (!reply)
        return true;
    for (const attrib__TransformationInfo* entry : reply->transforms) {
        if (!entry)
            continue;
        const std::wstring transformation = fromUTF8(entry->transID);
        // An entry without targets applies to every type and is filed under the key of empty type
        // ID and false, which isTransformValid looks up first.
        if (entry->appliesTo.empty()) {
            sets[{std::wstring(), false}].insert(transformation);
            continue;
        }
        // A target without the typeIsAttr flag counts as an attribute: transformation T with type
        // 42 and no flag is filed under (42, true). Null targets are skipped, and an entry with
        // only null targets is not taken as applying to everything.
        for (const attrib__TransformationAppliesTo* target : entry->appliesTo) {
            if (target)
                sets[{fromUTF8(target->typeID), target->typeIsAttr ? *target->typeIsAttr : true}].insert(
                    transformation);
        }
    }
    return true;
}

bool dtpAttributeGroupInterface::isTransformValid(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                  const dtpAttribID& id)
{
    // This test comes before the connection check, so an attribute without a transformation is
    // valid even when nothing can be sent.
    const std::wstring& transformation = id.fTransformationID.fID;
    if (transformation.empty())
        return true;
    if (!dtpCanSend())
        return false;

    const std::pair<std::wstring, std::wstring> scope{context.fID, workspace.fID};
    auto filled = fTransformations.find(scope);
    // The sets are stored only after a successful request. After a failure the answer is false for
    // now, and the next question asks the server again.
    if (filled == fTransformations.end()) {
        TransformationSets sets;
        if (!fillTransformations(context, workspace, sets))
            return false;
        filled = fTransformations.emplace(scope, std::move(sets)).first;
    }
    TransformationSets& sets = filled->second;
    // Keys the reply did not name are remembered as empty sets.
    if (sets[{std::wstring(), false}].count(transformation))
        return true;
    // A term item of 0 looks for the ID as an attribute, another value as a non-attribute type: ID
    // 42 with item 0 reads (42, true), with item 3 it reads (42, false).
    return sets[{id.fID, id.fTermItem == 0}].count(transformation) > 0;
}

// The answer is not cached, and a failed call gives the same empty list as a reference type
// without attributes.
std::vector<dtpAttributeDetail> dtpAttributeGroupInterface::getReferenceAttributes(const dtpContextID& context,
                                                                                   const dtpWorkspaceID& workspace,
                                                                                   const dtpDB_ID& referenceType)
{
    if (!dtpCanSend())
        return {};
    AttributeCall call("getReferenceAttributes");
    if (!call.fFrame.ready())
        return {};
    attrib__AttributeList* reply = nullptr;
    const int result = soap_call_attrib__getRefAttributes(call.fFrame.context(), call.fFrame.endpoint(), nullptr,
                                                          &call.fUser, toUTF8(context.fID), toUTF8(workspace.fID),
                                                          toUTF8(referenceType.fID), reply);
    if (!call.fFrame.succeeded(result))
        return {};
    return convertAttributeList(reply);
}
