// An index from keys to positions for hot lookups that are cleared often
// (the command journal's objects). Private to the host.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

// Open addressing with linear probing over one array: no allocation per
// key, and a clear is one step (a slot is used when it carries the current
// generation). `Hash` answers 64 bits; the low bits pick the slot.
template <class K, class Hash>
class FlatIndex {
public:
    std::size_t size() const { return fCount; }
    const std::size_t* find(const K& k) const {
        if (fCount == 0) return nullptr;
        for (std::size_t i = home(k);; i = (i + 1) & mask()) {
            const Slot& slot = fSlots[i];
            if (slot.gen != fGen) return nullptr;
            if (slot.key == k) return &slot.value;
        }
    }
    // True when `k` was not there before.
    bool set(const K& k, std::size_t value) {
        if ((fCount + 1) * 2 > fSlots.size()) grow();
        for (std::size_t i = home(k);; i = (i + 1) & mask()) {
            Slot& slot = fSlots[i];
            if (slot.gen != fGen) {
                slot = {k, value, fGen};
                ++fCount;
                return true;
            }
            if (slot.key == k) {
                slot.value = value;
                return false;
            }
        }
    }
    void erase(const K& k) {
        if (fCount == 0) return;
        std::size_t hole = home(k);
        for (;; hole = (hole + 1) & mask()) {
            if (fSlots[hole].gen != fGen) return;
            if (fSlots[hole].key == k) break;
        }
        // Later keys of the run move back into the hole where their home
        // allows, so a lookup never stops short of them.
        for (std::size_t j = (hole + 1) & mask(); fSlots[j].gen == fGen; j = (j + 1) & mask()) {
            if (((j - home(fSlots[j].key)) & mask()) >= ((j - hole) & mask())) {
                fSlots[hole] = fSlots[j];
                hole = j;
            }
        }
        fSlots[hole].gen = 0;
        --fCount;
    }
    // Keeps the room.
    void clear() {
        if (fCount == 0) return;
        fCount = 0;
        if (++fGen == 0) {
            for (auto& slot : fSlots) slot.gen = 0;
            fGen = 1;
        }
    }
    template <class Pred>
    void eraseIf(Pred pred) {
        std::vector<K> gone;
        for (const auto& slot : fSlots)
            if (slot.gen == fGen && pred(slot.key)) gone.push_back(slot.key);
        for (const K& k : gone) erase(k);
    }

private:
    struct Slot {
        K key;
        std::size_t value;
        std::uint32_t gen;
    };
    std::size_t mask() const { return fSlots.size() - 1; }
    std::size_t home(const K& k) const { return static_cast<std::size_t>(Hash{}(k)) & mask(); }
    void grow() {
        std::vector<Slot> old = std::move(fSlots);
        fSlots.assign(std::max<std::size_t>(16, old.size() * 2), Slot{K{}, 0, 0});
        const std::uint32_t gen = fGen;
        fCount = 0;
        fGen = 1;
        for (const auto& slot : old)
            if (slot.gen == gen) set(slot.key, slot.value);
    }
    std::vector<Slot> fSlots;
    std::size_t fCount = 0;
    std::uint32_t fGen = 1;
};

}  // namespace host
