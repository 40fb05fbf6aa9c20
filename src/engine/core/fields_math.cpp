// The editor-data field lists of the maths types, kept out of the maths headers so that maths
// depends on nothing above it.
#include "engine/core/fields.h"
#include "engine/math/curve.h"
#include "engine/math/gradient.h"

ENGINE_ENUM(engine::GradientMode, Blend, Fixed)

namespace engine {

void Keyframe::fields(Fields& f) {
    f("time", time);
    f("value", value);
    f("inTangent", inTangent);
    f("outTangent", outTangent);
}

void AnimationCurve::fields(Fields& f) {
    f("keys", keys);
    if (f.reading()) sortKeys();  // evaluation searches the keys by time
}

void GradientColorKey::fields(Fields& f) {
    f("color", color);
    f("time", time);
}

void GradientAlphaKey::fields(Fields& f) {
    f("alpha", alpha);
    f("time", time);
}

void Gradient::fields(Fields& f) {
    f("colorKeys", colorKeys);
    f("alphaKeys", alphaKeys);
    f("mode", mode);
    if (f.reading()) sortKeys();  // evaluation searches the keys by time
}

}  // namespace engine
