/*
 * Draws from the static random generator and the noise function, checking repeatability, ranges
 * and spread. The generator's state is shared by the whole process, so each Random test seeds it
 * first and its draws then depend on nothing that ran before. PerlinNoise takes only its
 * coordinates and needs no seed.
 */
#include "engine/math/random.h"
#include "engine/math/noise.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <vector>

using namespace engine;

namespace {

TEST(Random, SameSeedSameSequence) {
    auto draw = [](uint32_t seed) {
        Random::Seed(seed);
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) {
            // Mixing the three kinds of draw shows that the sequence repeats across all of them,
            // not just for one.
            out.push_back(static_cast<float>(Random::Range(0, 1000)));
            out.push_back(Random::value());
            out.push_back(Random::Range(-5.0f, 5.0f));
        }
        return out;
    };
    EXPECT_EQ(draw(42), draw(42));
    EXPECT_NE(draw(42), draw(43));
    // Pinned: the generator is plain integer arithmetic, so these hold on every platform.
    Random::Seed(1);
    // Braced initialisers are evaluated left to right, so the three draws land in order.
    uint32_t first[3] = {Random::next(), Random::next(), Random::next()};
    Random::Seed(1);
    EXPECT_EQ(Random::next(), first[0]);
    const uint32_t pinned[3] = {2442144158u, 3238099751u, 3819917871u};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(first[i], pinned[i]) << i;
}

TEST(Random, EmptyIntRangesGiveTheLowerEnd) {
    Random::Seed(7);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // A reversed int range counts as empty and gives the first argument; the float form further
    // down accepts either order.
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::Range(-3, -4), -3);
    EXPECT_EQ(Random::Range(4, 5), 4);
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

TEST(Random, IntRangeExcludesTheUpperEndAndReachesEveryValue) {
    Random::Seed(11);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        seen.insert(v);
    }
    // -3 to 3 is seven values, as 4 is excluded.
    EXPECT_EQ(seen.size(), 7u);
    for (int i = 0; i < 1000; ++i) {
        // The span is 2^32 - 1, which does not fit in a signed int.
        int v = Random::Range(INT_MIN, INT_MAX);  // the widest span does not overflow
        ASSERT_LT(v, INT_MAX);
    }
}

TEST(Random, FloatRangesStayWithinBothEndsInEitherOrder) {
    Random::Seed(3);
    // The extremes start at the opposite ends so that the first draw replaces them.
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        float r = Random::Range(0.1f, 0.7f);
        ASSERT_GE(r, 0.1f);
        ASSERT_LE(r, 0.7f);
        float b = Random::Range(3.0f, -2.0f);
        ASSERT_GE(b, -2.0f);
        ASSERT_LE(b, 3.0f);
    }
    // About 20 of 20000 uniform draws fall below 0.001, so missing them all is very unlikely; the
    // seed is fixed, so the outcome does not vary between runs.
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
}

TEST(Random, InsideUnitCircle) {
    Random::Seed(5);
    int outerHalf = 0;
    for (int i = 0; i < 4000; ++i) {
        Vector2 p = Random::insideUnitCircle();
        ASSERT_LE(p.sqrMagnitude(), 1.0f);
        if (p.sqrMagnitude() > 0.5f) ++outerHalf;  // uniform over area: about half lie there
    }
    // The standard deviation is about 32 for 4000 even chances, so 200 is a wide margin. Choosing
    // the radius uniformly would give only about 1170.
    EXPECT_NEAR(outerHalf, 2000, 200);
}

TEST(PerlinNoise, HalfAtLatticePointsWithinRangeAndSmooth) {
    for (int x = -3; x <= 3; ++x)
        for (int y = -3; y <= 3; ++y) EXPECT_EQ(PerlinNoise(static_cast<float>(x), static_cast<float>(y)), 0.5f);
    // Coordinates far beyond the int range, and not-a-number, must still give the midpoint.
    EXPECT_EQ(PerlinNoise(1e20f, -1e20f), 0.5f);
    EXPECT_EQ(PerlinNoise(NAN, 0), 0.5f);

    float lo = 1, hi = 0;
    for (int i = 0; i < 300; ++i)
        for (int j = 0; j < 300; ++j) {
            // Uneven steps sample many different positions inside the cells, on both sides of zero
            // in x.
            float x = i * 0.173f - 20, y = j * 0.219f + 3;
            float n = PerlinNoise(x, y);
            ASSERT_GE(n, 0.0f);
            ASSERT_LE(n, 1.0f);
            ASSERT_EQ(n, PerlinNoise(x, y));
            ASSERT_LT(std::fabs(PerlinNoise(x + 0.001f, y) - n), 0.01f);  // continuous
            lo = std::min(lo, n);
            hi = std::max(hi, n);
        }
    EXPECT_LT(lo, 0.1f);  // spread over most of the range
    EXPECT_GT(hi, 0.9f);
    // Pinned values: the noise is arithmetic only, so saved ambience replays identically.
    EXPECT_FLOAT_EQ(PerlinNoise(0.5f, 0.5f), 0.58125001f);
    EXPECT_FLOAT_EQ(PerlinNoise(3.7f, -1.2f), 0.49141184f);
}

}  // namespace
