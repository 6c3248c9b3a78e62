// The key of the object retrieval caches: what is cached of which object, in
// which context, workspace, version and plan.
#pragma once

#include "logic/core/dtpDB_ID.h"
#include "logic/core/dtpTOVAObjectRef.h"
#include "logic/data/dtpAttribID.h"

#include <cstddef>
#include <string>

struct dtpObjectCacheKeyView;

class dtpObjectCacheKey {
public:
    dtpObjectCacheKey() = default;
    dtpObjectCacheKey(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpTOVAObjectRef& object,
                      const dtpAttribID& attribID, const std::wstring& versionObjectID, const std::wstring& planID)
        : contextID(context), workspaceID(workspace), objectRef(object), attribID(attribID),
          versionObjectID(versionObjectID), planID(planID) {}

    // Context, workspace, object, attribute ID, version, plan: the first part
    // that differs decides.
    int compare(const dtpObjectCacheKey& other) const;
    bool operator<(const dtpObjectCacheKey& other) const { return compare(other) < 0; }
    bool operator==(const dtpObjectCacheKey& other) const { return compare(other) == 0; }

    // The same key for another attribute ID.
    dtpObjectCacheKey withAttribID(const dtpAttribID& id) const;
    // The key's parts by reference, or with another attribute ID.
    dtpObjectCacheKeyView view() const;
    dtpObjectCacheKeyView view(const dtpAttribID& id) const;

    // The six parts joined with ";", for the log.
    std::wstring toString() const;

    dtpContextID contextID;
    dtpWorkspaceID workspaceID;
    dtpTOVAObjectRef objectRef;
    dtpAttribID attribID;
    std::wstring versionObjectID;
    std::wstring planID;
};

// The six parts of a key held by reference, so that a lookup builds no key.
struct dtpObjectCacheKeyView {
    const dtpContextID& contextID;
    const dtpWorkspaceID& workspaceID;
    const dtpTOVAObjectRef& objectRef;
    const dtpAttribID& attribID;
    const std::wstring& versionObjectID;
    const std::wstring& planID;
};

int compareCacheKeys(const dtpObjectCacheKeyView& a, const dtpObjectCacheKeyView& b);
std::wstring cacheKeyText(const dtpObjectCacheKeyView& key);
// Agrees with the order: keys that compare equal hash equal.
size_t hashCacheKey(const dtpObjectCacheKeyView& key);
