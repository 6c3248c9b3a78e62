#include "logic/server/dtpObjectCacheKeyStore.h"

namespace {

dtpObjectCacheKeyView objectView(const dtpCacheKeyObject& object)
{
    static const dtpAttribID kNone;
    return {object.contextID, object.workspaceID, object.objectRef, kNone, object.versionObjectID, object.planID};
}

} // namespace

dtpObjectCacheKey dtpStoredCacheKey::key() const
{
    return dtpObjectCacheKey(fObject->contextID, fObject->workspaceID, fObject->objectRef, *fAttribID,
                             fObject->versionObjectID, fObject->planID);
}

int dtpStoredCacheKeyLess::compare(const dtpStoredCacheKey& a, const dtpStoredCacheKey& b)
{
    // Pooled parts are equal exactly when they are the same object.
    if (a.fObject == b.fObject)
        return a.fAttribID == b.fAttribID ? 0 : a.fAttribID->compareAttribID(*b.fAttribID);
    if (a.fAttribID == b.fAttribID)
        return compareCacheKeys(objectView(*a.fObject), objectView(*b.fObject));
    return compareCacheKeys(a.view(), b.view());
}

bool dtpCacheKeyPool::ObjectLess::operator()(const dtpCacheKeyObject& a, const dtpCacheKeyObject& b) const
{
    return compareCacheKeys(objectView(a), objectView(b)) < 0;
}

bool dtpCacheKeyPool::ObjectLess::operator()(const dtpCacheKeyObject& a, const dtpObjectCacheKeyView& b) const
{
    const dtpObjectCacheKeyView left = objectView(a);
    const dtpObjectCacheKeyView right{b.contextID,    b.workspaceID,     b.objectRef,
                                      left.attribID,  b.versionObjectID, b.planID};
    return compareCacheKeys(left, right) < 0;
}

bool dtpCacheKeyPool::ObjectLess::operator()(const dtpObjectCacheKeyView& a, const dtpCacheKeyObject& b) const
{
    const dtpObjectCacheKeyView right = objectView(b);
    const dtpObjectCacheKeyView left{a.contextID,       a.workspaceID, a.objectRef,
                                     right.attribID,    a.versionObjectID, a.planID};
    return compareCacheKeys(left, right) < 0;
}

dtpStoredCacheKey dtpCacheKeyPool::intern(const dtpObjectCacheKeyView& key)
{
    auto object = fObjects.find(key);
    if (object == fObjects.end())
        object = fObjects.insert(dtpCacheKeyObject{key.contextID, key.workspaceID, key.objectRef,
                                                   key.versionObjectID, key.planID})
                     .first;
    auto attribID = fAttribIDs.find(key.attribID);
    if (attribID == fAttribIDs.end())
        attribID = fAttribIDs.insert(key.attribID).first;
    return dtpStoredCacheKey(*object, *attribID);
}

void dtpCacheKeyPool::clear()
{
    fObjects.clear();
    fAttribIDs.clear();
}
