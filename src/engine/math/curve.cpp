/*
 * Stores keyframes in time order and interpolates between the two that surround a given time. The
 * constructor sorts and AddKey inserts in place, because both binary searches, in AddKey and
 * Evaluate, need that order.
 */
#include "engine/math/curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
bool earlier(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }
}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) { sortKeys(); }

// Stable, so keys sharing a time keep their given order, which decides the value on each side of a
// jump.
void AnimationCurve::sortKeys() { std::stable_sort(keys.begin(), keys.end(), earlier); }

int AnimationCurve::AddKey(Keyframe key) {
    auto index = std::upper_bound(keys.begin(), keys.end(), key, earlier) - keys.begin();
    keys.insert(keys.begin() + index, key);
    return static_cast<int>(index);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0.0f;
    if (!(time > keys.front().time)) return keys.front().value;  // also NaN: the search below needs an order
    if (time >= keys.back().time) return keys.back().value;
    // First key later than time; it has a predecessor since time > front().time.
    auto hi = std::upper_bound(keys.begin(), keys.end(), Keyframe{time, 0, 0, 0}, earlier);
    const Keyframe& k0 = *(hi - 1);
    const Keyframe& k1 = *hi;
    float dt = k1.time - k0.time;  // > 0: k0.time <= time < k1.time
    float m0 = k0.outTangent, m1 = k1.inTangent;
    // Leaving here also keeps infinity out of the sum below, where 0 * infinity would give NaN.
    if (!std::isfinite(m0) || !std::isfinite(m1)) return k0.value;
    float s = (time - k0.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    // Hermite weights: at s = 0.5 they are 0.5, 0.125, 0.5 and -0.125.
    float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    float h10 = s3 - 2.0f * s2 + s;
    float h01 = -2.0f * s3 + 3.0f * s2;
    float h11 = s3 - s2;
    // Tangents are slopes per unit of time, so dt scales them to the segment.
    return h00 * k0.value + h10 * dt * m0 + h01 * k1.value + h11 * dt * m1;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Swapped ends give the same slope, and the constructor then orders the keys.
    float slope = t1 == t0 ? 0.0f : (v1 - v0) / (t1 - t0);
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

}  // namespace engine
