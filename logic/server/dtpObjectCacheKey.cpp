/*
 * Orders, hashes and prints the keys of the object cache. All three work on a view of the key, so
 * that a lookup can swap in another attribute without copying the whole key. Keys that compare as
 * equal must also hash alike, so a change to the comparison has to be checked against the hash.
 */
#include "logic/server/dtpObjectCacheKey.h"

#include <functional>
#include <string_view>

namespace {

// Most keys of a cache share their context and workspace: equal texts are
// told apart by a block compare before the ordering one runs.
int compareTexts(const std::wstring& a, const std::wstring& b)
{
    return a == b ? 0 : dtpDB_ID::compareText(a, b);
}

void mix(size_t& seed, const std::wstring& text)
{
    // The shifted old seed makes the order of the parts count, so swapping two texts normally
    // gives another hash.
    seed ^= std::hash<std::wstring_view>()(text) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

} // namespace

// The first part that differs decides, and the later ones are not looked at.
int compareCacheKeys(const dtpObjectCacheKeyView& a, const dtpObjectCacheKeyView& b)
{
    if (int c = compareTexts(a.contextID.fID, b.contextID.fID))
        return c;
    if (int c = compareTexts(a.workspaceID.fID, b.workspaceID.fID))
        return c;
    if (int c = compareTexts(a.objectRef.fObjectID, b.objectRef.fObjectID))
        return c;
    if (int c = compareTexts(a.objectRef.fObjectType, b.objectRef.fObjectType))
        return c;
    // Two views on the same attribute object need no comparison of it.
    if (&a.attribID != &b.attribID) {
        if (int c = a.attribID.compareAttribID(b.attribID))
            return c;
    }
    if (int c = compareTexts(a.versionObjectID, b.versionObjectID))
        return c;
    return compareTexts(a.planID, b.planID);
}

// An empty part still leaves its semicolon, so the seven positions stay recognisable.
std::wstring cacheKeyText(const dtpObjectCacheKeyView& key)
{
    return key.contextID.fID + L";" + key.workspaceID.fID + L";" + key.objectRef.fObjectID + L";" +
           key.objectRef.fObjectType + L";" + key.attribID.toDebugString() + L";" + key.versionObjectID + L";" +
           key.planID;
}

size_t hashCacheKey(const dtpObjectCacheKeyView& key)
{
    // Only parts whose comparison is plain text equality take part.
    size_t seed = 0;
    mix(seed, key.contextID.fID);
    mix(seed, key.workspaceID.fID);
    mix(seed, key.objectRef.fObjectID);
    mix(seed, key.objectRef.fObjectType);
    // Attributes that differ only outside these three texts share a hash; compareCacheKeys tells
    // them apart.
    mix(seed, key.attribID.fID);
    mix(seed, key.attribID.fSourceRef.fID);
    mix(seed, key.attribID.fAttributeRef.fTarget.fObjectID);
    mix(seed, key.versionObjectID);
    mix(seed, key.planID);
    // The index takes the low bits: spread every bit over them.
    seed ^= seed >> 33;
    // The multiplication carries low bits upwards, and the shift after it brings high bits back
    // down.
    seed *= 0xff51afd7ed558ccdULL;
    seed ^= seed >> 33;
    return seed;
}

int dtpObjectCacheKey::compare(const dtpObjectCacheKey& other) const
{
    return compareCacheKeys(view(), other.view());
}

dtpObjectCacheKeyView dtpObjectCacheKey::view() const
{
    return view(attribID);
}

dtpObjectCacheKeyView dtpObjectCacheKey::view(const dtpAttribID& id) const
{
    return dtpObjectCacheKeyView{contextID, workspaceID, objectRef, id, versionObjectID, planID};
}

dtpObjectCacheKey dtpObjectCacheKey::withAttribID(const dtpAttribID& id) const
{
    // A full copy; this key stays unchanged.
    dtpObjectCacheKey key(*this);
    key.attribID = id;
    return key;
}

std::wstring dtpObjectCacheKey::toString() const
{
    return cacheKeyText(view());
}
