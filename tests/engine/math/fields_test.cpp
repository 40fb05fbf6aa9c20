/*
 * Reads an animation curve and a colour gradient from JSON through the same fields() call that
 * later writes the gradient back. The Fields mode sets the direction, and one FieldContext
 * collects errors across all three passes.
 */
#include "engine/math/curve.h"
#include "engine/math/gradient.h"
#include "engine/core/fields.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;

namespace {

template <class T> void readInto(T& value, Json j, FieldContext& ctx) {
    Fields f(Fields::Mode::Read, j, ctx);
    value.fields(f);
}

TEST(MathFields, CurveAndGradientReadFromDataAndSortTheirKeys) {
    FieldContext ctx;
    AnimationCurve curve;
    readInto(curve, Json::parse(R"({"keys": [{"time": 1, "value": 10}, {"time": 0, "value": 0, "outTangent": 10}]})"),
             ctx);
    ASSERT_EQ(curve.length(), 2);
    EXPECT_EQ(curve.keys[0].time, 0);
    EXPECT_EQ(curve.keys[0].outTangent, 10);
    EXPECT_NEAR(curve.Evaluate(0.5f), 6.25f, 1e-5f);  // 5 on the line, plus the tangent's 1.25

    Gradient g;
    readInto(g, Json::parse(R"({"colorKeys": [{"color": [0, 0, 1, 1], "time": 1}, {"color": [1, 0, 0, 1], "time": 0}],
                               "alphaKeys": [{"alpha": 0.5, "time": 0}], "mode": "Fixed"})"),
             ctx);
    EXPECT_TRUE(ctx.errors.empty());
    EXPECT_EQ(g.mode, GradientMode::Fixed);
    // Fixed mode blends nothing: 0.5 lies past the red key at 0, so the blue key at 1 supplies the
    // colour. The lone alpha key holds its 0.5 at any time.
    EXPECT_EQ(g.Evaluate(0.5f), Color(0, 0, 1, 0.5f));

    Json out = Json::object();
    Fields w(Fields::Mode::Write, out, ctx);
    g.fields(w);
    EXPECT_EQ(out["mode"], "Fixed");
    EXPECT_EQ(out["colorKeys"].size(), 2u);
}

}  // namespace
