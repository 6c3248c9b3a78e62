#include "logic/server/dtpObjectCacheKey.h"

int dtpObjectCacheKey::compare(const dtpObjectCacheKey& other) const
{
    if (int c = dtpDB_ID::compareText(contextID.fID, other.contextID.fID))
        return c;
    if (int c = dtpDB_ID::compareText(workspaceID.fID, other.workspaceID.fID))
        return c;
    if (int c = objectRef.compare(other.objectRef))
        return c;
    if (int c = attribID.compareAttribID(other.attribID))
        return c;
    if (int c = dtpDB_ID::compareText(versionObjectID, other.versionObjectID))
        return c;
    return dtpDB_ID::compareText(planID, other.planID);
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
