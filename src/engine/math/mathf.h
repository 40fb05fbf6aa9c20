// Scalar maths the game's rules are written against: rounding, interpolation, angles, wrapping.
// All single precision; the build keeps it that way (no fast-math, no contraction).
#pragma once

namespace engine {

// Round to the nearest whole number, halves to the even neighbour (0.5 -> 0, 1.5 -> 2,
// -0.5 -> -0). Pixel snapping and step counts depend on this rule, not on std::round.
float Round(float f);
// The int forms saturate at the int range; NaN gives 0.
int RoundToInt(float f);
int FloorToInt(float f);
int CeilToInt(float f);

float Clamp(float value, float min, float max);
int Clamp(int value, int min, int max);
float Clamp01(float value);

// a + (b - a) * t with t clamped to 0..1.
float Lerp(float a, float b, float t);
float LerpUnclamped(float a, float b, float t);
// Where value lies between a and b, clamped to 0..1; 0 when a == b.
float InverseLerp(float a, float b, float value);
// Lerp between angles in degrees, the short way round; the result is not wrapped.
float LerpAngle(float a, float b, float t);
// Shortest signed difference from current to target, in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
// Step current towards target by at most maxDelta, never past it.
float MoveTowards(float current, float target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);
// Hermite ease between from and to with t clamped to 0..1.
float SmoothStep(float from, float to, float t);

// t wrapped into [0, length]; PingPong bounces t between 0 and length.
float Repeat(float t, float length);
float PingPong(float t, float length);
// Modulo whose result takes the sign of |m|: always in [0, |m|). A zero modulus gives 0.
int PositiveMod(int a, int m);
float PositiveMod(float a, float m);

// Equal within a relative tolerance of 1e-6; near zero only (almost) exact zeros match.
bool Approximately(float a, float b);
// 1 for zero and positive values, -1 for negative ones.
float Sign(float f);

}  // namespace engine
