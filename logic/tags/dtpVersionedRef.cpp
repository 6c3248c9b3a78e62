/*
 * Keeps a tag's server context, workspace and version in the element's own attributes: the getters
 * read the keys on every call, so no member can fall out of step with the element. The setters
 * share one rule, that true means the key was written. On reading, the effective context falls
 * back from "C" to "VC", and an absent workspace becomes the default one while "VO" is set. That
 * last fallback makes the order of the setter calls matter in the constructors.
 */
#include "logic/tags/dtpVersionedRef.h"

#include "logic/data/dtpTOVAPageItemDataHolder.h"
#include "logic/place/dtpPlaceData.h"
#include "logic/server/dtpDBInterface.h"
#include "logic/server/dtpVersionInterface.h"
#include "logic/tags/dtpRefKeys.h"

using namespace dtpRefKeys;

dtpVersionedRef::dtpVersionedRef(dtpRef* refContext) : dtpRef(refContext) {}

dtpVersionedRef::dtpVersionedRef(const dtpXMLElement& element, dtpRef* refContext) : dtpRef(element, refContext) {}

dtpVersionedRef::dtpVersionedRef(const dtpPlaceData& placeData, dtpRef* refContext) : dtpRef(placeData, refContext)
{
    if (!placeData.fContextID.isEmpty())
        setContextID(placeData.fContextID);
    if (!placeData.fVersion.fVersionID.empty()) {
        setVersionObject(placeData.fVersion.fVersionID);
        // "VO" is set by now, so a workspace equal to the default one counts as unchanged and "W"
        // stays unwritten; set before "VO", it would be stored.
        setWorkspaceID(placeData.fVersion.fWorkspaceID);
        setVersionContextID(placeData.fVersion.fContextID);
    }
}

dtpVersionedRef::dtpVersionedRef(const dtpTOVAPageItemDataHolder& data) : dtpRef(nullptr)
{
    // "VO" goes before "W" here too, for the same reason. Empty values in the data leave their
    // keys as they are.
    setVersionObject(data.getVersionID());
    setWorkspaceID(data.getWorkspaceID());
    setContextID(data.fContextID);
    setVersionContextID(data.fMountContextID);
}

dtpVersionedRef::~dtpVersionedRef() = default;

std::wstring dtpVersionedRef::getOpeningText() const { return std::wstring(); }
std::wstring dtpVersionedRef::getClosingText() const { return std::wstring(); }

dtpPlaceData dtpVersionedRef::getPlaceData() const
{
    dtpPlaceData data = dtpRef::getPlaceData();
    // Takes "C" alone, without the fallback to "VC" that getEffectiveContextID makes.
    data.resetForContext(getContextID());
    data.setVersion(dtpVersionInterface::instance().getVersionDetail(getVersionObject()));
    return data;
}

dtpContextID dtpVersionedRef::getEffectiveContextID() const
{
    dtpContextID context = getContextID();
    return context.isEmpty() ? getVersionContextID() : context;
}

dtpContextID dtpVersionedRef::getVersionContextID() const
{
    return dtpContextID(getAttributeRef(hasAttribute(kVersionContext) ? kVersionContext : kContext));
}

bool dtpVersionedRef::setContextID(const dtpContextID& context)
{
    if (context.isEmpty() || context.fID == getAttributeRef(kContext))
        return false;
    setAttribute(kContext, context.fID);
    return true;
}

bool dtpVersionedRef::setVersionContextID(const dtpContextID& context)
{
    // Compares with the stored key, not with what getVersionContextID answers: with "C" as EN and
    // no "VC", setting EN still writes "VC" and answers true.
    if (context.isEmpty() || context.fID == getAttributeRef(kVersionContext))
        return false;
    setAttribute(kVersionContext, context.fID);
    return true;
}

dtpWorkspaceID dtpVersionedRef::getWorkspaceID() const
{
    dtpWorkspaceID workspace;
    workspace.fID = workspaceText();
    return workspace;
}

// A tag of a version object without its own workspace is in the default one.
std::wstring_view dtpVersionedRef::workspaceText() const
{
    const dtpXMLText& workspace = getAttributeRef(kWorkspace);
    if (workspace.empty() && !getAttributeRef(kVersionObject).empty())
        return dtpDBInterface::getDefaultWorkspaceID().fID;
    return workspace;
}

bool dtpVersionedRef::setWorkspaceID(const dtpWorkspaceID& workspace)
{
    if (workspace.isEmpty() || workspace.fID == workspaceText())
        return false;
    setAttribute(kWorkspace, workspace.fID);
    return true;
}

std::wstring dtpVersionedRef::getVersionObject() const { return getAttributeRef(kVersionObject); }

bool dtpVersionedRef::setVersionObject(const std::wstring& versionObject)
{
    if (versionObject.empty() || versionObject == getAttributeRef(kVersionObject))
        return false;
    setAttribute(kVersionObject, versionObject);
    return true;
}

bool dtpVersionedRef::hasCompleteVersion() const
{
    // A set version object brings in the default workspace, so the workspace test fails only when
    // that default is empty as well.
    return !getVersionObject().empty() && !getWorkspaceID().isEmpty() && !getEffectiveContextID().isEmpty();
}

dtpContextID dtpVersionedRef::getContextID() const { return dtpContextID(getAttributeRef(kContext)); }

void dtpVersionedRef::copyVersionAttributes(const dtpXMLElement& other)
{
    // Calls setAttribute directly, since the setters would ignore an empty value and leave an old
    // key in place.
    for (const std::wstring* key : {&kContext, &kWorkspace, &kVersionObject, &kVersionContext})
        setAttribute(*key, other.getAttributeRef(*key));
}
