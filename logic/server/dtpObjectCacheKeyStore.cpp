#include "logic/server/dtpObjectCacheKeyStore.h"

namespace {

// One empty attribute ID for all views of object parts: comparing two such
// views skips it by address.
const dtpAttribID& noAttribID()
{
    static const dtpAttribID kNone;
    return kNone;
}

dtpObjectCacheKeyView objectView(const dtpCacheKeyObject& object)
{
    return {object.contextID, object.workspaceID, object.objectRef, noAttribID(), object.versionObjectID,
            object.planID};
}

// The same key without its attribute ID, to compare with a pooled object part.
dtpObjectCacheKeyView withoutAttribID(const dtpObjectCacheKeyView& key)
{
    return {key.contextID, key.workspaceID, key.objectRef, noAttribID(), key.versionObjectID, key.planID};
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
    return compareCacheKeys(objectView(a), withoutAttribID(b)) < 0;
}

bool dtpCacheKeyPool::ObjectLess::operator()(const dtpObjectCacheKeyView& a, const dtpCacheKeyObject& b) const
{
    return compareCacheKeys(withoutAttribID(a), objectView(b)) < 0;
}

dtpStoredCacheKey dtpCacheKeyPool::intern(const dtpObjectCacheKeyView& key)
{
    // A fill files the values of one object one after another.
    if (!fLastObject || compareCacheKeys(objectView(*fLastObject), withoutAttribID(key)) != 0) {
        auto object = fObjects.find(key);
        if (object == fObjects.end())
            object = fObjects.insert(dtpCacheKeyObject{key.contextID, key.workspaceID, key.objectRef,
                                                       key.versionObjectID, key.planID})
                         .first;
        fLastObject = &*object;
    }
    auto attribID = fAttribIDs.find(key.attribID);
    if (attribID == fAttribIDs.end())
        attribID = fAttribIDs.insert(key.attribID).first;
    return dtpStoredCacheKey(*fLastObject, *attribID);
}

void dtpCacheKeyPool::clear()
{
    fLastObject = nullptr;
    fObjects.clear();
    fAttribIDs.clear();
}
