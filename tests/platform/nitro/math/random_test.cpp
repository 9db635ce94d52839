/*
 * Tests the seeded generator and the two bounded draws built on it. The generator's state is
 * shared by the calls and moves on with each draw, so the tests seed, record what the raw draws
 * give, seed again and compare. That also reveals how many draws a bounded call consumes.
 */
#include "platform/nitro/math/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

TEST(Random, DrawsAreFifteenBitAndRepeatForASeed)
{
    RandomSeed(1234);
    u16 first[64];
    std::set<u16> distinct;
    for (u16& v : first) {
        v = RandomDraw15();
        EXPECT_LT(v, 32768);
        distinct.insert(v);
    }
    EXPECT_GT(distinct.size(), 60u);
    RandomSeed(1234);
    for (u16 v : first) EXPECT_EQ(RandomDraw15(), v);
}

TEST(Random, ZeroMaxGivesZeroWithoutDrawing)
{
    RandomSeed(77);
    const u16 expected = RandomDraw15();
    RandomSeed(77);
    // Had either call drawn a number, the raw draw below would no longer match the first one after
    // the seed.
    EXPECT_EQ(RandomBelow(nullptr, 0), 0);
    EXPECT_EQ(RandomBelowScaled(nullptr, 0), 0u);
    EXPECT_EQ(RandomDraw15(), expected);
}

TEST(Random, BelowIsTheDrawModuloMaxAndConsumesOneDraw)
{
    int handle = 0;
    for (u16 max : {1, 2, 3, 7, 100, 1000, 32767, 40000, 65535}) {
        RandomSeed(max);
        const u16 r = RandomDraw15();
        const u16 next = RandomDraw15();
        RandomSeed(max);
        // For 40000 and 65535 the remainder is the draw itself, as a draw stays below 32768.
        EXPECT_EQ(RandomBelow(&handle, max), r % max);  // the handle is ignored
        EXPECT_EQ(RandomDraw15(), next);
    }
}

TEST(Random, ScaledStaysBelowMaxAndFollowsTheScale)
{
    const u32 maxima[] = {1, 2, 3, 10, 255, 1000, 32768, 65535, 1u << 20, (1u << 24) - 1, 1u << 24};
    for (u32 max : maxima) {
        for (u32 seed = 0; seed < 400; ++seed) {
            RandomSeed(seed * 7919 + max);
            const u16 r = RandomDraw15();
            RandomSeed(seed * 7919 + max);
            // The result follows r * max / 32768: for max 3, the largest draw 32767 gives 2.9999
            // and so 2.
            const u32 got = RandomBelowScaled(nullptr, max);
            ASSERT_LT(got, max) << "max " << max << " r " << r;
            const long double exact = std::floor(static_cast<long double>(r) * max / 32768.0L);
            // Single precision may round the product to the next integer, never further.
            ASSERT_LE(std::fabs(static_cast<long double>(got) - exact), 1.0L) << "max " << max << " r " << r;
        }
    }
    // For maxima this large just the strict upper bound is checked, not closeness to the exact
    // value.
    for (u32 max : {1u, 0xFFFFFFFFu, 0x80000001u}) {
        for (u32 seed = 0; seed < 200; ++seed) {
            RandomSeed(seed);
            EXPECT_LT(RandomBelowScaled(nullptr, max), max);
        }
    }
}

TEST(Random, DrawsSpreadOverTheRange)
{
    RandomSeed(42);
    int buckets[8] = {};
    for (int i = 0; i < 8000; ++i) ++buckets[RandomBelow(nullptr, 8)];
    for (int b : buckets) {
        // 8000 draws over 8 buckets average 1000; the fixed seed makes the outcome repeatable.
        EXPECT_GT(b, 850);
        EXPECT_LT(b, 1150);
    }
}

}  // namespace
