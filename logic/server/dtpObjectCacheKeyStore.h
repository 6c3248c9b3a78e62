// How the retrieval caches hold their keys. A cache key is six parts of which
// five name the object, its version and its plan: thousands of entries share
// them, so each distinct object part and attribute ID is held once in a pool
// and the caches' keys point into it. Beside each ordered cache a hash index
// answers lookups without walking the tree.
#pragma once

#include "logic/server/dtpObjectCacheKey.h"

#include <map>
#include <set>
#include <stdexcept>
#include <unordered_set>
#include <utility>

// The parts of a key besides its attribute ID.
struct dtpCacheKeyObject {
    dtpContextID contextID;
    dtpWorkspaceID workspaceID;
    dtpTOVAObjectRef objectRef;
    std::wstring versionObjectID;
    std::wstring planID;
};

// A key as a cache holds it: both halves live in the pool.
class dtpStoredCacheKey {
public:
    dtpStoredCacheKey(const dtpCacheKeyObject& object, const dtpAttribID& attribID)
        : fObject(&object), fAttribID(&attribID) {}

    dtpObjectCacheKeyView view() const
    {
        return {fObject->contextID, fObject->workspaceID, fObject->objectRef,
                *fAttribID,         fObject->versionObjectID, fObject->planID};
    }
    dtpObjectCacheKey key() const;
    std::wstring toString() const { return cacheKeyText(view()); }

    const dtpCacheKeyObject* fObject;
    const dtpAttribID* fAttribID;
};

// The caches' order over held keys, views and whole keys.
struct dtpStoredCacheKeyLess {
    using is_transparent = void;
    bool operator()(const dtpStoredCacheKey& a, const dtpStoredCacheKey& b) const { return compare(a, b) < 0; }
    bool operator()(const dtpStoredCacheKey& a, const dtpObjectCacheKeyView& b) const
    {
        return compareCacheKeys(a.view(), b) < 0;
    }
    bool operator()(const dtpObjectCacheKeyView& a, const dtpStoredCacheKey& b) const
    {
        return compareCacheKeys(a, b.view()) < 0;
    }
    static int compare(const dtpStoredCacheKey& a, const dtpStoredCacheKey& b);
};

// The distinct object parts and attribute IDs of the caches' keys. Entries
// stay until clear, which only runs once no cache refers to them.
class dtpCacheKeyPool {
public:
    dtpStoredCacheKey intern(const dtpObjectCacheKeyView& key);
    void clear();

private:
    struct ObjectLess {
        using is_transparent = void;
        bool operator()(const dtpCacheKeyObject& a, const dtpCacheKeyObject& b) const;
        bool operator()(const dtpCacheKeyObject& a, const dtpObjectCacheKeyView& b) const;
        bool operator()(const dtpObjectCacheKeyView& a, const dtpCacheKeyObject& b) const;
    };
    struct AttribLess {
        bool operator()(const dtpAttribID& a, const dtpAttribID& b) const { return a.compareAttribID(b) < 0; }
    };
    std::set<dtpCacheKeyObject, ObjectLess> fObjects;
    std::set<dtpAttribID, AttribLess> fAttribIDs;
};

// One cache: an ordered map over pooled keys with a hash index beside it.
// Reads take views or whole keys; the order of iteration is the keys' order.
template <class Value>
class dtpObjectKeyedCache {
public:
    using Map = std::map<dtpStoredCacheKey, Value, dtpStoredCacheKeyLess>;
    using const_iterator = typename Map::const_iterator;

    explicit dtpObjectKeyedCache(dtpCacheKeyPool& pool) : fPool(pool) {}
    dtpObjectKeyedCache(const dtpObjectKeyedCache&) = delete;
    dtpObjectKeyedCache& operator=(const dtpObjectKeyedCache&) = delete;

    Value* find(const dtpObjectCacheKeyView& key) { return find(Probe{key, hashCacheKey(key)}); }
    const Value* find(const dtpObjectCacheKeyView& key) const
    {
        return const_cast<dtpObjectKeyedCache*>(this)->find(key);
    }
    // The entry of the key, made from the arguments when there is none; true
    // when it was made.
    template <class... Args>
    std::pair<Value&, bool> tryEmplace(const dtpObjectCacheKeyView& key, Args&&... args)
    {
        const Probe probe{key, hashCacheKey(key)};
        if (Value* found = find(probe))
            return {*found, false};
        const dtpStoredCacheKey held = fPool.intern(key);
        auto entry = fMap.try_emplace(held, std::forward<Args>(args)...).first;
        fIndex.insert(Indexed{probe.fHash, held, entry});
        return {entry->second, true};
    }
    Value& operator[](const dtpObjectCacheKeyView& key) { return tryEmplace(key).first; }
    Value& operator[](const dtpObjectCacheKey& key) { return tryEmplace(key.view()).first; }

    size_t count(const dtpObjectCacheKey& key) const { return find(key.view()) ? 1 : 0; }
    const Value& at(const dtpObjectCacheKey& key) const
    {
        if (const Value* found = find(key.view()))
            return *found;
        throw std::out_of_range("no cache entry for the key");
    }
    size_t size() const { return fMap.size(); }
    bool empty() const { return fMap.empty(); }
    const_iterator begin() const { return fMap.begin(); }
    const_iterator end() const { return fMap.end(); }
    void clear()
    {
        fIndex.clear();
        fMap.clear();
    }

private:
    // Index entries carry their key and its hash: a bucket walk compares
    // hashes, then keys, without hashing a held key again or visiting the
    // map's node.
    struct Indexed {
        size_t fHash;
        dtpStoredCacheKey fKey;
        typename Map::iterator fEntry;
    };
    struct Probe {
        const dtpObjectCacheKeyView& fKey;
        size_t fHash;
    };
    struct Hash {
        using is_transparent = void;
        size_t operator()(const Indexed& entry) const { return entry.fHash; }
        size_t operator()(const Probe& probe) const { return probe.fHash; }
    };
    struct Equal {
        using is_transparent = void;
        bool operator()(const Indexed& a, const Indexed& b) const { return a.fEntry == b.fEntry; }
        bool operator()(const Indexed& a, const Probe& b) const { return same(a, b); }
        bool operator()(const Probe& a, const Indexed& b) const { return same(b, a); }
        static bool same(const Indexed& a, const Probe& b)
        {
            return a.fHash == b.fHash && compareCacheKeys(a.fKey.view(), b.fKey) == 0;
        }
    };

    Value* find(const Probe& probe)
    {
        auto hit = fIndex.find(probe);
        return hit == fIndex.end() ? nullptr : &hit->fEntry->second;
    }

    dtpCacheKeyPool& fPool;
    Map fMap;
    std::unordered_set<Indexed, Hash, Equal> fIndex;
};
