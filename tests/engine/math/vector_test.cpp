/*
 * Checks the rotation, matrix, vector and colour types against hand-worked results and against
 * each other. Euler angles and HSV are taken there and back, and a TRS matrix must agree with
 * scaling, rotating and translating a point step by step. Rotations are compared by what they do,
 * not by components, since one rotation has two quaternions and many angle triples. No state
 * passes between the tests.
 */
#include "engine/math/vector.h"
#include "expect_near.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Same rotation: q and -q both count.
void expectSameRotation(Quaternion a, Quaternion b) {
    // For unit quaternions the dot product is the cosine of half the angle between the rotations,
    // so a magnitude of 1 means they are the same.
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-5f);
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
    Quaternion q = Quaternion::Euler(90, 90, 0);
    // x 90 takes forward to down, then y 90 leaves down alone; right goes to back under y 90.
    expectNear(q * Vector3(0, 0, 1), {0, -1, 0});
    expectNear(q * Vector3(1, 0, 0), {0, 0, -1});
    // z first: z 90 takes right to up, x 90 takes up to forward, y 90 takes forward to right.
    expectNear(Quaternion::Euler(90, 90, 90) * Vector3(1, 0, 0), {1, 0, 0});
    expectNear(Quaternion::Euler(0, 0, 90) * Vector3(1, 0, 0), {0, 1, 0});
    expectNear(Quaternion::AngleAxis(90, {0, 1, 0}) * Vector3(1, 0, 0), {0, 0, -1});
}

TEST(Quaternion, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {
        {0, 0, 0},    {10, 20, 30},  {0, 0, 180}, {0, 180, 0}, {45, 0, 0},   {350, 10, 270},
        {80, 45, 12}, {300, 200, 5}, {0, 90, 0},  {0, 0, 359}, {30, 330, 1},
    };
    for (Vector3 e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        Vector3 back = Quaternion::Euler(e).eulerAngles();
        // The rotation is compared first because it must survive even where the angles could come
        // back as another triple.
        expectSameRotation(Quaternion::Euler(back), Quaternion::Euler(e));
        for (float c : {back.x, back.y, back.z}) {
            EXPECT_GE(c, 0.0f);
            EXPECT_LT(c, 360.0f);
        }
        // Outside that range the same rotation has another spelling: (120, 0, 0) equals (60, 180,
        // 180), so the angles could not be compared directly.
        if (e.x < 90 || e.x > 270) expectNear(back, e, 2e-3f);  // the canonical form: x in [-90, 90]
    }
}

TEST(Quaternion, EulerAnglesAtGimbalLockKeepTheRotation) {
    // With x at 90 or 270 the y and z turns share one axis, so only one combined angle remains. It
    // goes into y and z becomes 0: (90, 30, 40) is the same rotation as (90, 350, 0), and (270, 0,
    // 40) the same as (270, 40, 0).
    const Vector3 cases[] = {{90, 30, 0}, {90, 0, 40}, {90, 30, 40}, {270, 30, 0}, {270, 0, 40}, {-90, 50, 20}};
    for (Vector3 e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        Quaternion q = Quaternion::Euler(e);
        Vector3 back = q.eulerAngles();
        EXPECT_EQ(back.z, 0.0f);
        expectSameRotation(Quaternion::Euler(back), q);
    }
}

TEST(Quaternion, ProductComposesAndInverseUndoes) {
    Quaternion a = Quaternion::Euler(10, 50, 70), b = Quaternion::Euler(-30, 5, 120);
    Vector3 v{0.3f, -2, 5};
    // In a product the right-hand rotation acts first.
    expectNear((a * b) * v, a * (b * v));
    expectNear(a.Inverse() * (a * v), v);
    expectSameRotation(Quaternion(1, 2, 3, 4).normalized(),
                       Quaternion(0.18257418f, 0.36514837f, 0.5477226f, 0.73029673f));
}

TEST(Matrix4x4, TrsMatchesScaleRotateTranslateAndInverts) {
    Vector3 t{1, 2, 3}, s{2, 3, 0.5f};
    Quaternion r = Quaternion::Euler(20, 40, 60);
    Matrix4x4 m = Matrix4x4::TRS(t, r, s);
    Vector3 p{0.5f, -1, 4};
    expectNear(m.MultiplyPoint3x4(p), t + r * Vector3::Scale(s, p));
    expectNear(m.MultiplyPoint(p), t + r * Vector3::Scale(s, p));
    // Directions are scaled and rotated but not moved.
    expectNear(m.MultiplyVector(p), r * Vector3::Scale(s, p));
    expectNear(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p);
    Matrix4x4 id = m * m.inverse();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(id.m[i], Matrix4x4::identity().m[i], 1e-5f) << i;

    // A zero scale on y flattens space, so no inverse exists and the answer is the all-zero
    // matrix, exactly.
    Matrix4x4 singular = Matrix4x4::TRS(t, r, {1, 0, 1});
    for (float f : singular.inverse().m) EXPECT_EQ(f, 0.0f);
}

TEST(Matrix4x4, OrthoMapsTheBoxToClipSpace) {
    Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -3, 3, 0.3f, 1000);
    // The view looks down negative z: the near plane at z = -0.3 maps to -1 and the far plane at
    // -1000 to +1.
    expectNear(o.MultiplyPoint({-4, -3, -0.3f}), {-1, -1, -1});
    expectNear(o.MultiplyPoint({4, 3, -1000}), {1, 1, 1});
}

TEST(Vector, MoveTowardsAndLerp) {
    EXPECT_EQ(Vector2::MoveTowards({0, 0}, {3, 4}, 10), Vector2(3, 4));
    // The distance is 5, so a step of 2.5 goes half way.
    Vector2 step = Vector2::MoveTowards({0, 0}, {3, 4}, 2.5f);
    EXPECT_FLOAT_EQ(step.x, 1.5f);
    EXPECT_FLOAT_EQ(step.y, 2.0f);
    // Zero distance with a zero step must not divide by the distance.
    EXPECT_EQ(Vector3::MoveTowards({1, 1, 1}, {1, 1, 1}, 0), Vector3(1, 1, 1));
    expectNear(Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, 4), {0, 0, 4});
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 2), Vector3(2, 4, 6));
    EXPECT_EQ(Vector2::Lerp({0, 0}, {2, 4}, 0.5f), Vector2(1, 2));
    EXPECT_EQ(Vector2(0, 0).normalized(), Vector2(0, 0));
}

TEST(Color, IsUnclampedAndColor32RoundsHalvesToEven) {
    Color bright = Color(0.8f, 0.5f, 0.5f) * 2.0f;
    EXPECT_EQ(bright.r, 1.6f);  // tints may over-brighten
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 3), Color::white());
    Color32 c(Color(2.0f, -1.0f, 0.5f, 0.2f));
    // Channels are clamped before scaling, so 2 becomes 255 and -1 becomes 0.
    EXPECT_EQ(c, Color32(255, 0, 128, 51));           // 0.5 * 255 = 127.5 -> 128 (even)
    Color32 half(Color(0.5f / 255.0f * 5.0f, 0, 0));  // 2.5 -> 2
    EXPECT_EQ(half.r, 2);
    Color back = Color32(255, 0, 51, 255);
    EXPECT_FLOAT_EQ(back.b, 0.2f);
}

struct HsvCase {
    Color rgb;
    float h, s, v;
};

TEST(Color, HsvConversionRoundTrips) {
    // Hue is a fraction of a full turn, and greys report hue 0 and saturation 0. For (0.2, 0.4,
    // 0.8) the spread is 0.6, so s = 0.6 / 0.8 = 0.75 and h = (4 - 0.2 / 0.6) / 6 = 0.6111.
    const HsvCase cases[] = {
        {{1, 0, 0}, 0, 1, 1},        {{0, 1, 0}, 1.0f / 3, 1, 1},
        {{0, 0, 1}, 2.0f / 3, 1, 1}, {{1, 1, 0}, 1.0f / 6, 1, 1},
        {{1, 0, 1}, 5.0f / 6, 1, 1}, {{0.5f, 0.5f, 0.5f}, 0, 0, 0.5f},
        {{0, 0, 0}, 0, 0, 0},        {{0.2f, 0.4f, 0.8f}, 0.6111111f, 0.75f, 0.8f},
        {{2, 1, 1}, 0, 0.5f, 2},  // HDR keeps its value above 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rgb.r << "," << c.rgb.g << "," << c.rgb.b);
        float h, s, v;
        Color::RGBToHSV(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-6f);
        EXPECT_NEAR(s, c.s, 1e-6f);
        EXPECT_NEAR(v, c.v, 1e-6f);
        Color back = Color::HSVToRGB(h, s, v);
        EXPECT_NEAR(back.r, c.rgb.r, 1e-6f);
        EXPECT_NEAR(back.g, c.rgb.g, 1e-6f);
        EXPECT_NEAR(back.b, c.rgb.b, 1e-6f);
        EXPECT_EQ(back.a, 1.0f);
    }
    // Passing false clamps the channels: (2, 1, 1) becomes white.
    EXPECT_EQ(Color::HSVToRGB(0, 0.5f, 2, false), Color(1, 1, 1));
    EXPECT_EQ(Color::HSVToRGB(1, 1, 1), Color(1, 0, 0));  // hue wraps
    // In float, 1 - 1e-9 rounds to exactly 1, so a wrapped hue can land on 1 itself and must still
    // give red.
    Color justBelowOne = Color::HSVToRGB(-1e-9f, 1, 1);
    EXPECT_NEAR(justBelowOne.r, 1, 1e-6f);
    EXPECT_NEAR(justBelowOne.b, 0, 1e-6f);
}

}  // namespace
