#include "logic/server/dtpObjectCacheKey.h"

namespace {

// Most keys of a cache share their context and workspace: equal texts are
// told apart by a block compare before the ordering one runs.
int compareTexts(const std::wstring& a, const std::wstring& b)
{
    return a == b ? 0 : dtpDB_ID::compareText(a, b);
}

} // namespace

int compareCacheKeys(const dtpObjectCacheKey& a, const dtpObjectCacheKeyView& b)
{
    if (int c = compareTexts(a.contextID.fID, b.contextID.fID))
        return c;
    if (int c = compareTexts(a.workspaceID.fID, b.workspaceID.fID))
        return c;
    if (int c = compareTexts(a.objectRef.fObjectID, b.objectRef.fObjectID))
        return c;
    if (int c = compareTexts(a.objectRef.fObjectType, b.objectRef.fObjectType))
        return c;
    if (int c = a.attribID.compareAttribID(b.attribID))
        return c;
    if (int c = compareTexts(a.versionObjectID, b.versionObjectID))
        return c;
    return compareTexts(a.planID, b.planID);
}

int dtpObjectCacheKey::compare(const dtpObjectCacheKey& other) const
{
    return compareCacheKeys(*this, dtpObjectCacheKeyView{other.contextID, other.workspaceID, other.objectRef,
                                                         other.attribID, other.versionObjectID, other.planID});
}

dtpObjectCacheKey dtpObjectCacheKey::withAttribID(const dtpAttribID& id) const
{
    dtpObjectCacheKey key(*this);
    key.attribID = id;
    return key;
}

std::wstring dtpObjectCacheKey::toString() const
{
    return contextID.fID + L";" + workspaceID.fID + L";" + objectRef.fObjectID + L";" + objectRef.fObjectType + L";" +
           attribID.toDebugString() + L";" + versionObjectID + L";" + planID;
}
