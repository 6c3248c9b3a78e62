// How the retrieval caches hold their keys. A cache key is six parts of which
// five name the object, its version and its plan: thousands of entries share
// them, so each distinct object part and attribute ID is held once in a pool
// and the caches' keys point into it. Beside each ordered cache a hash index
// answers lookups without walking the tree.
#pragma once

#include "logic/server/dtpObjectCacheKey.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>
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
    dtpStoredCacheKey() = default;
    dtpStoredCacheKey(const dtpCacheKeyObject& object, const dtpAttribID& attribID)
        : fObject(&object), fAttribID(&attribID) {}

    dtpObjectCacheKeyView view() const
    {
        return {fObject->contextID, fObject->workspaceID, fObject->objectRef,
                *fAttribID,         fObject->versionObjectID, fObject->planID};
    }
    dtpObjectCacheKey key() const;
    std::wstring toString() const { return cacheKeyText(view()); }

    const dtpCacheKeyObject* fObject = nullptr;
    const dtpAttribID* fAttribID = nullptr;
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
    const dtpCacheKeyObject* fLastObject = nullptr;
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

    Value* find(const dtpObjectCacheKeyView& key) { return find(key, hashCacheKey(key)); }
    const Value* find(const dtpObjectCacheKeyView& key) const
    {
        return const_cast<dtpObjectKeyedCache*>(this)->find(key);
    }
    // The entry of the key, made from the arguments when there is none; true
    // when it was made.
    template <class... Args>
    std::pair<Value&, bool> tryEmplace(const dtpObjectCacheKeyView& key, Args&&... args)
    {
        const size_t hash = hashCacheKey(key);
        if (Value* found = find(key, hash))
            return {*found, false};
        const dtpStoredCacheKey held = fPool.intern(key);
        Value& value = fMap.try_emplace(held, std::forward<Args>(args)...).first->second;
        if ((fMap.size() + 1) * 4 > fSlots.size() * 3)
            grow();
        place(Slot{hash, held, &value});
        return {value, true};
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
        std::vector<Slot>().swap(fSlots);
        fMap.clear();
    }

private:
    // The index: open addressing with linear probing, at most three quarters
    // full. A slot holds its key and the key's hash, so that a probe compares
    // hashes, then keys, in one place; entries of the map never move, so the
    // value's address stays good.
    struct Slot {
        size_t fHash = 0;
        dtpStoredCacheKey fKey;
        Value* fValue = nullptr;
    };

    Value* find(const dtpObjectCacheKeyView& key, size_t hash)
    {
        if (fSlots.empty())
            return nullptr;
        const size_t mask = fSlots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = fSlots[i];
            if (!slot.fValue)
                return nullptr;
            if (slot.fHash == hash && compareCacheKeys(slot.fKey.view(), key) == 0)
                return slot.fValue;
        }
    }
    void place(const Slot& slot)
    {
        const size_t mask = fSlots.size() - 1;
        size_t i = slot.fHash & mask;
        while (fSlots[i].fValue)
            i = (i + 1) & mask;
        fSlots[i] = slot;
    }
    void grow()
    {
        std::vector<Slot> old(std::max<size_t>(16, fSlots.size() * 2));
        old.swap(fSlots);
        for (const Slot& slot : old) {
            if (slot.fValue)
                place(slot);
        }
    }

    dtpCacheKeyPool& fPool;
    Map fMap;
    std::vector<Slot> fSlots;
};
