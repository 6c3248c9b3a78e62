// The journal's index of objects: every operation checked against a plain
// map, with a hash that sends many keys to one slot, so that runs grow long,
// wrap around the end of the array and lose keys from their middle.
#include "host/FlatIndex.h"

#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

namespace {

struct Crowded {
    std::uint64_t operator()(std::uint32_t k) const { return k % 5 == 0 ? 15 : k % 3; }
};
using Index = host::FlatIndex<std::uint32_t, Crowded>;

void expectSame(const Index& index, const std::unordered_map<std::uint32_t, std::size_t>& model, int step) {
    ASSERT_EQ(index.size(), model.size()) << "step " << step;
    for (std::uint32_t k = 0; k < 64; ++k) {
        const std::size_t* found = index.find(k);
        auto it = model.find(k);
        ASSERT_EQ(found != nullptr, it != model.end()) << "key " << k << ", step " << step;
        if (found) {
            ASSERT_EQ(*found, it->second) << "key " << k << ", step " << step;
        }
    }
}

TEST(FlatIndex, AnswersAsAMapThroughSetsErasesAndClears) {
    Index index;
    std::unordered_map<std::uint32_t, std::size_t> model;
    std::mt19937 random(41);
    for (int step = 0; step < 20000; ++step) {
        const std::uint32_t k = random() % 64;
        switch (random() % 16) {
        case 0:  // a clear now and then, the room kept
            if (random() % 8 == 0) {
                index.clear();
                model.clear();
            }
            break;
        case 1:
            index.eraseIf([](std::uint32_t key) { return key % 7 == 0; });
            std::erase_if(model, [](const auto& kv) { return kv.first % 7 == 0; });
            break;
        case 2: case 3: case 4: case 5: case 6:
            index.erase(k);
            model.erase(k);
            break;
        default: {
            const bool added = index.set(k, static_cast<std::size_t>(step));
            EXPECT_EQ(added, !model.count(k)) << "key " << k << ", step " << step;
            model[k] = static_cast<std::size_t>(step);
        }
        }
        expectSame(index, model, step);
    }
}

TEST(FlatIndex, AClearedIndexIsEmptyAndFillsAgain) {
    Index index;
    for (std::uint32_t k = 0; k < 40; ++k) index.set(k, k);
    index.clear();
    EXPECT_EQ(index.size(), 0u);
    for (std::uint32_t k = 0; k < 40; ++k) EXPECT_EQ(index.find(k), nullptr);
    EXPECT_TRUE(index.set(3, 30));
    EXPECT_FALSE(index.set(3, 31));
    ASSERT_NE(index.find(3), nullptr);
    EXPECT_EQ(*index.find(3), 31u);
    index.erase(99);  // not there: nothing changes
    EXPECT_EQ(index.size(), 1u);
}

}  // namespace
