/*
 * Checks keyframe curves and colour gradients at sample times whose results can be worked out by
 * hand. Both kinds of object are built from keys at given times, then evaluated between the keys,
 * exactly on them and outside their range, where the nearest end key's value holds. Curves blend
 * with cubic Hermite weights and per-key tangents, while gradients blend colour and alpha from two
 * separate key lists. The tests share no state.
 */
#include "engine/math/curve.h"
#include "engine/math/gradient.h"

#include <gtest/gtest.h>

#include <limits>

using namespace engine;

namespace {

TEST(AnimationCurve, EmptyOneKeyAndOutsideTheKeys) {
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
    AnimationCurve one({{2, 7, 5, 5}});
    EXPECT_EQ(one.Evaluate(-10), 7);
    EXPECT_EQ(one.Evaluate(2), 7);
    EXPECT_EQ(one.Evaluate(10), 7);

    // The time 0 lies one unit before the first key, so following its slope of 10 would give -7
    // instead of 3.
    AnimationCurve c({{1, 3, 10, 10}, {2, 5, 10, 10}});  // steep tangents must not leak outside
    EXPECT_EQ(c.Evaluate(0), 3);
    EXPECT_EQ(c.Evaluate(1), 3);
    EXPECT_EQ(c.Evaluate(2), 5);
    EXPECT_EQ(c.Evaluate(100), 5);
    EXPECT_EQ(c.Evaluate(std::numeric_limits<float>::quiet_NaN()), 3);  // no read past the keys
}

TEST(AnimationCurve, HermiteBetweenKeys) {
    // Value 0 -> 1 over 0..1 with tangents m0, m1: h(s) = (2s^3 - 3s^2 + 1)*0 + (s^3 - 2s^2 + s)*m0
    // + (-2s^3 + 3s^2)*1 + (s^3 - s^2)*m1.
    struct Case {
        float m0, m1, s, expected;
    };
    // For the last row, s = 0.5 weighs the tangents by 1/8 and -1/8: 4/8 + 4/8 + 0.5 = 1.5, above
    // both keys.
    const Case cases[] = {
        {0, 0, 0.5f, 0.5f},  {0, 0, 0.25f, 0.15625f}, {1, 1, 0.25f, 0.25f},  // linear tangents: a line
        {2, 0, 0.5f, 0.75f}, {0, 2, 0.5f, 0.25f},     {4, -4, 0.5f, 1.5f},   // overshoot is kept
    };
    for (const auto& c : cases) {
        AnimationCurve curve({{0, 0, 0, c.m0}, {1, 1, c.m1, 0}});
        EXPECT_NEAR(curve.Evaluate(c.s), c.expected, 1e-6f) << c.m0 << " " << c.m1 << " at " << c.s;
    }
    // Tangents are slopes per unit of time: a key span of 2 doubles their reach.
    AnimationCurve wide({{0, 0, 0, 1}, {2, 2, 1, 0}});
    // Here s = 0.5 / 2 = 0.25 and each tangent counts as 1 * 2, so the sum is 0.28125 + 0.3125 -
    // 0.09375 = 0.5.
    EXPECT_NEAR(wide.Evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(wide.Evaluate(1.5f), 1.5f, 1e-6f);
}

TEST(AnimationCurve, PicksTheRightSegmentAndHoldsOnAStep) {
    AnimationCurve c;
    // AddKey returns the index where the key lands in time order, so adding time 0 after time 2
    // gives 0 again.
    EXPECT_EQ(c.AddKey(2, 20), 0);
    EXPECT_EQ(c.AddKey(0, 0), 0);
    EXPECT_EQ(c.AddKey(1, 10), 1);
    EXPECT_EQ(c.length(), 3);
    EXPECT_EQ(c.Evaluate(1), 10);
    EXPECT_NEAR(c.Evaluate(1.5f), 15, 1e-5f);
    EXPECT_NEAR(c.Evaluate(0.5f), 5, 1e-5f);

    const float inf = std::numeric_limits<float>::infinity();
    // An infinite tangent holds the left key's value right up to the next key's time.
    AnimationCurve step({{0, 1, 0, inf}, {1, 4, inf, 0}});
    EXPECT_EQ(step.Evaluate(0.99f), 1);
    EXPECT_EQ(step.Evaluate(1), 4);
}

TEST(AnimationCurve, Helpers) {
    AnimationCurve line = AnimationCurve::Linear(1, 2, 3, 6);
    EXPECT_NEAR(line.Evaluate(1.5f), 3, 1e-6f);
    EXPECT_NEAR(line.Evaluate(2.5f), 5, 1e-6f);
    EXPECT_EQ(AnimationCurve::Linear(1, 2, 1, 6).keys[0].outTangent, 0);  // no division by zero
    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6f);
    EXPECT_LT(ease.Evaluate(0.05f), 0.05f);  // slow start
    AnimationCurve flat = AnimationCurve::Constant(0, 1, 3);
    EXPECT_EQ(flat.Evaluate(0.5f), 3);
}

void expectColor(Color c, Color e) {
    EXPECT_NEAR(c.r, e.r, 1e-6f);
    EXPECT_NEAR(c.g, e.g, 1e-6f);
    EXPECT_NEAR(c.b, e.b, 1e-6f);
    EXPECT_NEAR(c.a, e.a, 1e-6f);
}

TEST(Gradient, BlendsColourAndAlphaKeysApart) {
    Gradient g({{Color::red(), 0.25f}, {Color::blue(), 0.75f}}, {{1, 0}, {0, 0.5f}, {0.5f, 1}});
    expectColor(g.Evaluate(0), {1, 0, 0, 1});
    expectColor(g.Evaluate(0.25f), {1, 0, 0, 0.5f});
    expectColor(g.Evaluate(0.5f), {0.5f, 0, 0.5f, 0});
    // Colour is (0.625 - 0.25) / 0.5 = 0.75 of the way to blue; alpha is a quarter of the way from
    // 0 to 0.5.
    expectColor(g.Evaluate(0.625f), {0.25f, 0, 0.75f, 0.125f});
    expectColor(g.Evaluate(1), {0, 0, 1, 0.5f});
    expectColor(g.Evaluate(5), {0, 0, 1, 0.5f});
    expectColor(g.Evaluate(-5), {1, 0, 0, 1});
}

TEST(Gradient, FixedModeTakesTheNextKey) {
    Gradient g({{Color::red(), 0}, {Color::green(), 0.5f}, {Color::blue(), 1}}, {{1, 0}, {0.25f, 0.6f}},
               GradientMode::Fixed);
    expectColor(g.Evaluate(0), {1, 0, 0, 1});
    expectColor(g.Evaluate(0.1f), {0, 1, 0, 0.25f});
    // A key's own time still belongs to that key; blue starts just after 0.5.
    expectColor(g.Evaluate(0.5f), {0, 1, 0, 0.25f});
    expectColor(g.Evaluate(0.51f), {0, 0, 1, 0.25f});
    expectColor(g.Evaluate(2), {0, 0, 1, 0.25f});
}

TEST(Gradient, DefaultsAndUnsortedKeys) {
    expectColor(Gradient().Evaluate(0.3f), Color::white());
    // The key's own alpha is ignored; keys given out of order are sorted.
    Gradient g({{Color(0, 1, 0, 0), 1}, {Color(1, 0, 0, 0), 0}}, {});
    // With no alpha keys the result is opaque.
    expectColor(g.Evaluate(0.5f), {0.5f, 0.5f, 0, 1});
}

}  // namespace
