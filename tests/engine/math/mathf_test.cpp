/*
 * Pins the edge behaviour of the scalar maths helpers: rounding, interpolation, angles, stepping,
 * wrapping and comparison. Most expected values are compared exactly, because the inputs were
 * picked so that the float result is representable; EXPECT_FLOAT_EQ is kept for cases where
 * rounding may creep in. The tests share no state and can run in any order.
 */
#include "engine/math/mathf.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

using namespace engine;

namespace {

struct RoundCase {
    float in;
    float out;
};

TEST(Round, HalvesGoToTheEvenNeighbour) {
    // 0.49999997 is the largest float below a half: adding 0.5 in single precision gives 1, so a
    // floor(x + 0.5) rounding would fail here. 8388607.5 is the largest float that still has a
    // fraction.
    const RoundCase cases[] = {
        {0.5f, 0.0f},
        {1.5f, 2.0f},
        {2.5f, 2.0f},
        {3.5f, 4.0f},
        {-0.5f, -0.0f},
        {-1.5f, -2.0f},
        {-2.5f, -2.0f},
        {0.49999997f, 0.0f},
        {0.50000006f, 1.0f},
        {2.4f, 2.0f},
        {2.6f, 3.0f},
        {-2.6f, -3.0f},
        {0.0f, 0.0f},
        {8388607.5f, 8388608.0f},
        {16777216.0f, 16777216.0f},
        {-1e30f, -1e30f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        float r = Round(c.in);
        EXPECT_EQ(r, c.out);
        // 0 and -0 compare equal, so the sign bit needs its own comparison.
        EXPECT_EQ(std::signbit(r), std::signbit(c.out));
        // Casting -1e30 to int is undefined behaviour, so huge inputs skip the integer form.
        if (std::fabs(c.in) < 1e9f) {
            EXPECT_EQ(RoundToInt(c.in), static_cast<int>(c.out));
        }
    }
    EXPECT_TRUE(std::signbit(Round(-0.4f)));  // -0, as rint gives
    EXPECT_TRUE(std::isnan(Round(std::numeric_limits<float>::quiet_NaN())));
}

TEST(Round, IntFormsSaturateInsteadOfOverflowing) {
    EXPECT_EQ(RoundToInt(3e9f), INT_MAX);
    EXPECT_EQ(FloorToInt(-3e9f), INT_MIN);
    EXPECT_EQ(CeilToInt(std::numeric_limits<float>::infinity()), INT_MAX);
    EXPECT_EQ(RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(FloorToInt(-0.5f), -1);
    EXPECT_EQ(CeilToInt(-0.5f), 0);
    EXPECT_EQ(CeilToInt(1.0001f), 2);
}

// The game's step counts are computed in single precision; in double the same sum lands just
// above 7 and the ceiling gives 8.
TEST(SinglePrecision, CeilingOfAFloatProductStaysSeven) {
    // volatile forces run-time loads, so the compiler cannot fold the whole sum at another
    // precision. In float, 0.07f * 100 is about 7.00000003 and rounds to exactly 7.
    volatile float half = 0.5f, one = 1.0f, step = 0.07f, hundred = 100.0f;
    float sum = half * one + half * one;
    float scaled = sum * step;
    float pixels = scaled * hundred;
    EXPECT_EQ(CeilToInt(pixels), 7);
    volatile double dstep = 0.07;
    EXPECT_EQ(std::ceil((0.5 * 1 + 0.5 * 1) * dstep * 100), 8.0);
}

TEST(Lerp, ClampsAndInverseLerpTreatsEqualEndsAsZero) {
    EXPECT_EQ(Lerp(2, 4, 0.5f), 3);
    EXPECT_EQ(Lerp(2, 4, -1), 2);
    EXPECT_EQ(Lerp(2, 4, 2), 4);
    EXPECT_EQ(Lerp(4, 2, 0.25f), 3.5f);
    EXPECT_EQ(LerpUnclamped(2, 4, 2), 6);
    EXPECT_EQ(LerpUnclamped(2, 4, -1), 0);

    EXPECT_EQ(InverseLerp(2, 4, 3), 0.5f);
    EXPECT_EQ(InverseLerp(2, 4, 10), 1);
    EXPECT_EQ(InverseLerp(2, 4, -10), 0);
    EXPECT_EQ(InverseLerp(10, 1, 7.75f), 0.25f);  // reversed ends
    EXPECT_EQ(InverseLerp(3, 3, 3), 0);
    EXPECT_EQ(InverseLerp(3, 3, 100), 0);
}

struct AngleCase {
    float a, b, t, lerp, delta;
};

TEST(Angles, TakeTheShortWayRound) {
    // The lerp result is not wrapped: 350 to 10 is a delta of +20, so halfway is 360, not 0. From
    // 0 to 190 the short way is -170, halfway -85. A half turn stays +180, and t = 2 is clamped to
    // 1.
    const AngleCase cases[] = {
        {350, 10, 0.5f, 360, 20}, {10, 350, 0.5f, 0, -20},    {0, 180, 0.5f, 90, 180}, {0, 190, 0.5f, -85, -170},
        {720, 30, 1, 750, 30},    {-90, 90, 0.25f, -45, 180}, {0, 90, 2, 90, 90},      {0, -450, 0.5f, -45, -90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " -> " << c.b);
        EXPECT_FLOAT_EQ(LerpAngle(c.a, c.b, c.t), c.lerp);
        EXPECT_FLOAT_EQ(DeltaAngle(c.a, c.b), c.delta);
    }
}

TEST(MoveTowards, StopsAtTheTarget) {
    EXPECT_EQ(MoveTowards(0, 10, 3), 3);
    EXPECT_EQ(MoveTowards(0, -10, 3), -3);
    EXPECT_EQ(MoveTowards(9, 10, 3), 10);
    EXPECT_EQ(MoveTowards(10, 10, 0), 10);
    EXPECT_EQ(MoveTowards(5, 10, -1), 4);  // a negative step moves away
    EXPECT_FLOAT_EQ(MoveTowardsAngle(350, 10, 5), 355);
    // The 20 degrees left are less than the step, so the target itself comes back as 10, not as
    // 370.
    EXPECT_FLOAT_EQ(MoveTowardsAngle(350, 10, 50), 10);
}

TEST(Wrapping, RepeatPingPongAndPositiveMod) {
    EXPECT_FLOAT_EQ(Repeat(7, 3), 1);
    EXPECT_FLOAT_EQ(Repeat(-1, 3), 2);
    EXPECT_FLOAT_EQ(PingPong(4, 3), 2);
    // The period is twice the length: -1 wraps to 5 within 6, and 5 folds back to 1.
    EXPECT_FLOAT_EQ(PingPong(-1, 3), 1);
    EXPECT_FLOAT_EQ(PingPong(6.5f, 3), 0.5f);

    // Each row is value, modulus, result. The sign of the modulus is ignored, so -7 mod -3 is 2,
    // and a zero modulus gives 0. INT_MIN as modulus has no positive int counterpart, so plain
    // negation would overflow.
    const int intCases[][3] = {{7, 3, 1}, {-1, 3, 2},      {-3, 3, 0},     {-7, -3, 2},
                               {5, 0, 0}, {INT_MIN, 7, 5}, {3, INT_MIN, 3}};
    for (const auto& c : intCases) EXPECT_EQ(PositiveMod(c[0], c[1]), c[2]) << c[0] << " mod " << c[1];
    EXPECT_FLOAT_EQ(PositiveMod(-0.25f, 1.0f), 0.75f);
    EXPECT_FLOAT_EQ(PositiveMod(5.5f, 2.0f), 1.5f);
    EXPECT_EQ(PositiveMod(-1e-9f, 1.0f), 0);  // would round up to exactly 1
    EXPECT_EQ(PositiveMod(1.0f, 0.0f), 0);
}

TEST(Small, ClampSignSmoothStepApproximately) {
    EXPECT_EQ(Clamp(5, 0, 3), 3);
    EXPECT_EQ(Clamp(-5, 0, 3), 0);
    EXPECT_EQ(Clamp(1.5f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(Clamp01(-0.1f), 0);
    EXPECT_EQ(Sign(0), 1);
    EXPECT_EQ(Sign(-0.0f), 1);
    EXPECT_EQ(Sign(-2), -1);
    EXPECT_EQ(SmoothStep(0, 10, 0.5f), 5);
    EXPECT_EQ(SmoothStep(0, 10, 2), 10);
    EXPECT_FLOAT_EQ(SmoothStep(0, 1, 0.25f), 0.15625f);
    EXPECT_TRUE(Approximately(0.1f + 0.2f, 0.3f));
    // The tolerance grows with the values: 0.5 apart passes at a million, while 1e-7 away from
    // zero does not.
    EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Approximately(1.0f, 1.001f));
    EXPECT_FALSE(Approximately(0.0f, 1e-5f));
    EXPECT_FALSE(Approximately(0.0f, 1e-7f));
    EXPECT_TRUE(Approximately(0.0f, -0.0f));
}

}  // namespace
