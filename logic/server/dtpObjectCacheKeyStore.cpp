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
    // A part not yet held goes where the search for it ended: one walk of
    // the tree, not a second one to insert.
    if (!fLastObject || compareCacheKeys(objectView(*fLastObject), withoutAttribID(key)) != 0) {
        auto object = fObjects.lower_bound(key);
        if (object == fObjects.end() || ObjectLess()(key, *object))
            object = fObjects.emplace_hint(object, dtpCacheKeyObject{key.contextID, key.workspaceID, key.objectRef,
                                                                     key.versionObjectID, key.planID});
        fLastObject = &*object;
    }
    auto attribID = fAttribIDs.lower_bound(key.attribID);
    if (attribID == fAttribIDs.end() || AttribLess()(key.attribID, *attribID))
        attribID = fAttribIDs.emplace_hint(attribID, key.attribID);
    return dtpStoredCacheKey(*fLastObject, *attribID);
}

void dtpCacheKeyPool::clear()
{
    fLastObject = nullptr;
    fObjects.clear();
    fAttribIDs.clear();
}
