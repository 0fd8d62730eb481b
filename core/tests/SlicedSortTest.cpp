#include "core/context/SlicedSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// A key with few values (many equal keys) and the place it came from.
using Keyed = std::pair<int, int>;

struct CountingLess
{
    size_t* compared;
    bool operator()(const Keyed& a, const Keyed& b) const
    {
        ++*compared;
        return a.first < b.first;
    }
};

std::vector<Keyed> Shuffled(size_t count)
{
    std::vector<Keyed> items;
    unsigned seed = 12345;
    for (size_t i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        items.emplace_back(static_cast<int>((seed >> 16) % 97), static_cast<int>(i));
    }
    return items;
}

} // namespace

// Sorted as a stable sort sorts (equal keys in their first order), across
// runs and merges of every shape, each step comparing and moving a bounded
// piece: a slice never sorts a large department whole.
TEST(SlicedSort, SortsStablyInBoundedPieces)
{
    constexpr size_t kPiece = CSlicedSort<Keyed, CountingLess>::kPiece;
    // A stable sort of one run compares fewer than this per item.
    constexpr size_t kComparesPerItem = 16;
    for (size_t count : {size_t(0), size_t(1), kPiece, kPiece + 1, 3 * kPiece + 17, 5 * kPiece}) {
        std::vector<Keyed> expected = Shuffled(count);
        std::stable_sort(expected.begin(), expected.end(),
                         [](const Keyed& a, const Keyed& b) { return a.first < b.first; });
        size_t compared = 0;
        CSlicedSort<Keyed, CountingLess> sort(Shuffled(count), CountingLess{&compared});
        size_t steps = 0;
        while (!sort.Done()) {
            compared = 0;
            const size_t handled = sort.Step();
            ++steps;
            EXPECT_GT(handled, 0u) << count;
            EXPECT_LE(handled, kPiece) << count;
            EXPECT_LE(compared, kPiece * kComparesPerItem) << count;
            ASSERT_LT(steps, 1000u) << count;
        }
        EXPECT_EQ(sort.Step(), 0u) << count;
        EXPECT_EQ(sort.Take(), expected) << count;
    }
}
