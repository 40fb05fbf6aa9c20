#include "engine/math/mathf.h"

#include <cfloat>
#include <climits>
#include <cmath>

namespace engine {

namespace {
// A float cast to int outside the int range is undefined; saturate instead.
int toIntSaturated(float f) {
    if (std::isnan(f)) return 0;
    if (f >= 2147483648.0f) return INT_MAX;
    if (f < -2147483648.0f) return INT_MIN;
    return static_cast<int>(f);
}
}  // namespace

float Round(float f) {
    // Written out rather than std::rint so the current FP rounding mode cannot change it.
    if (!std::isfinite(f) || std::fabs(f) >= 8388608.0f) return f;  // already whole
    float lower = std::floor(f);
    float frac = f - lower;  // exact: the fractional part of a float is representable
    float r;
    if (frac < 0.5f) r = lower;
    else if (frac > 0.5f)
        r = lower + 1.0f;
    else
        r = std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
    return std::copysign(r, f);  // -0.4 and -0.5 round to -0
}

int RoundToInt(float f) { return toIntSaturated(Round(f)); }
int FloorToInt(float f) { return toIntSaturated(std::floor(f)); }
int CeilToInt(float f) { return toIntSaturated(std::ceil(f)); }

float Clamp(float value, float min, float max) { return value < min ? min : (value > max ? max : value); }
int Clamp(int value, int min, int max) { return value < min ? min : (value > max ? max : value); }
float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float InverseLerp(float a, float b, float value) {
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}

float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

int PositiveMod(int a, int m) {
    if (m == 0) return 0;
    long long mm = m < 0 ? -static_cast<long long>(m) : m;  // |INT_MIN| does not fit an int
    long long r = a % mm;
    return static_cast<int>(r < 0 ? r + mm : r);
}

float PositiveMod(float a, float m) {
    if (m == 0.0f) return 0.0f;
    float mm = std::fabs(m);
    float r = std::fmod(a, mm);
    if (r < 0.0f) r += mm;
    return r >= mm ? 0.0f : r;  // a tiny negative a rounds up to mm; keep the half-open range
}

bool Approximately(float a, float b) {
    float scale = std::fmax(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::fmax(1e-6f * scale, FLT_TRUE_MIN * 8.0f);
}

float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

}  // namespace engine
