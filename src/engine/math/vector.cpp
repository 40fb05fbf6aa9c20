/*
 * Implements the heavier operations of the vector, colour, quaternion and matrix types.
 * Quaternions and matrices both act on a vector to their right, so in a product the right-hand
 * factor applies first; Euler, eulerAngles and TRS all depend on that order. Colour conversions
 * pass through hue sectors, and the conversion to bytes clamps and rounds with the shared scalar
 * helpers.
 */
#include "engine/math/vector.h"

#include <algorithm>
#include <iterator>

#include "engine/math/mathf.h"

namespace engine {

namespace {
// Wraps into [0, 360): -30 becomes 330.
float wrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    // A tiny negative angle plus 360 rounds to exactly 360, which must become 0.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
}  // namespace

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
Vector2 Vector2::MoveTowards(Vector2 cur, Vector2 target, float maxDelta) {
    Vector2 d = target - cur;
    float dist = d.magnitude();
    // The zero test still matters when maxDelta is negative: equal points would then fail the
    // first test and divide by zero.
    if (dist <= maxDelta || dist == 0.0f) return target;
    // From (0, 0) towards (3, 4) with maxDelta 2, the distance is 5 and the result (1.2, 1.6).
    return cur + d / dist * maxDelta;
}
Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
Vector3 Vector3::MoveTowards(Vector3 cur, Vector3 target, float maxDelta) {
    Vector3 d = target - cur;
    float dist = d.magnitude();
    if (dist <= maxDelta || dist == 0.0f) return target;
    return cur + d / dist * maxDelta;
}
Color Color::Lerp(Color a, Color b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

// Clamping comes first so that bright channels saturate at 255 instead of wrapping in the byte
// cast. Halves round to even: 0.5 scales to 127.5 and becomes 128. A NaN channel passes the clamp
// and becomes 0 in RoundToInt.
Color32::Color32(const Color& c)
    : r(static_cast<uint8_t>(RoundToInt(Clamp01(c.r) * 255.0f))),
      g(static_cast<uint8_t>(RoundToInt(Clamp01(c.g) * 255.0f))),
      b(static_cast<uint8_t>(RoundToInt(Clamp01(c.b) * 255.0f))),
      a(static_cast<uint8_t>(RoundToInt(Clamp01(c.a) * 255.0f))) {}

void Color::RGBToHSV(Color c, float& h, float& s, float& v) {
    float max = std::max({c.r, c.g, c.b});
    float min = std::min({c.r, c.g, c.b});
    float delta = max - min;
    v = max;
    s = max > 0 ? delta / max : 0.0f;
    // Greys have no hue; returning 0 also avoids dividing by a zero delta.
    if (delta <= 0) {
        h = 0;
        return;
    }
    float sector;  // 0..6 around the colour circle
    // Between magenta and red this is negative: (1, 0, 0.5) gives -0.5, so h is -0.083 and wraps
    // to 0.917 below.
    if (max == c.r) sector = (c.g - c.b) / delta;
    else if (max == c.g)
        sector = 2.0f + (c.b - c.r) / delta;
    else
        sector = 4.0f + (c.r - c.g) / delta;
    h = sector / 6.0f;
    if (h < 0) h += 1.0f;
    // Adding 1 to a tiny negative hue can round to exactly 1, which has to read as 0.
    if (h >= 1.0f) h -= 1.0f;
}

// The inverse of RGBToHSV, with alpha always 1. Any finite hue is accepted, as only its fractional
// part counts: -0.25 acts as 0.75.
Color Color::HSVToRGB(float h, float s, float v, bool hdr) {
    Color out{v, v, v, 1};
    if (s > 0) {
        float h6 = (h - std::floor(h)) * 6.0f;
        if (h6 >= 6.0f) h6 = 0.0f;  // a hue a hair below a whole number wraps to exactly 1
        int sector = static_cast<int>(h6);
        float f = h6 - static_cast<float>(sector);
        // p is the lowest channel, q falls across the sector and t rises. Hue 0.25 with s = v = 1
        // gives sector 1 and f = 0.5, so the colour is (0.5, 1, 0).
        float p = v * (1.0f - s);
        float q = v * (1.0f - s * f);
        float t = v * (1.0f - s * (1.0f - f));
        switch (sector) {
            case 0: out = {v, t, p, 1}; break;
            case 1: out = {q, v, p, 1}; break;
            case 2: out = {p, v, t, 1}; break;
            case 3: out = {p, q, v, 1}; break;
            case 4: out = {t, p, v, 1}; break;
            default: out = {v, p, q, 1}; break;  // 5
        }
    }
    // With hdr set, a v above 1 survives in the channels.
    if (!hdr) {
        out.r = Clamp01(out.r);
        out.g = Clamp01(out.g);
        out.b = Clamp01(out.b);
    }
    return out;
}

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
    Vector3 n = axis.normalized();
    // A quaternion holds half the angle, since rotating a vector applies it twice: 90 degrees
    // about y is (0, 0.7071, 0, 0.7071).
    float h = deg * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    Quaternion qx = AngleAxis(xDeg, {1, 0, 0});
    Quaternion qy = AngleAxis(yDeg, {0, 1, 0});
    Quaternion qz = AngleAxis(zDeg, {0, 0, 1});
    // Turns about z first, then x, then y. eulerAngles undoes exactly this order, so the two must
    // change together.
    return qy * qx * qz;
}

Vector3 Quaternion::eulerAngles() const {
    // Inverse of Euler(): q = qy * qx * qz.
    float sx = 2.0f * (w * x - y * z);
    float ex, ey, ez;
    // sx is the sine of the x angle. Within about 0.26 degrees of +-90 the y and z turns share an
    // axis and cannot be told apart; the cut-off also keeps asin inside its domain.
    if (sx >= 0.99999f || sx <= -0.99999f) {
        // Gimbal lock: fold the z rotation into y.
        ex = (sx > 0 ? 90.0f : -90.0f);
        // Yields y - z at +90 and y + z at -90: Euler(90, 30, 10) reads back as (90, 20, 0).
        ey = std::atan2(2.0f * (w * y - x * z), 1.0f - 2.0f * (y * y + z * z)) * kRad2Deg;
        ez = 0;
    } else {
        ex = std::asin(sx) * kRad2Deg;
        ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y)) * kRad2Deg;
        ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z)) * kRad2Deg;
    }
    return {wrapDegrees(ex), wrapDegrees(ey), wrapDegrees(ez)};
}

// Not commutative: (a * b) * v equals a * (b * v), so b turns the vector first.
Quaternion Quaternion::operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v)
    Vector3 q{x, y, z};
    // Holding 2(q x v) in t lets both remaining terms reuse it. The formula is a pure rotation
    // only for a unit quaternion.
    Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
}

Quaternion Quaternion::normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    // Too short to carry a direction, so it becomes no rotation instead of a division by almost
    // zero.
    if (m < 1e-8f) return identity();
    return {x / m, y / m, z / m, w / m};
}

// Each column of the rotation is multiplied by one scale factor, so a point is scaled, then
// rotated, then moved. The bottom row keeps the values a default Matrix4x4 has. q must be a unit
// quaternion for the rotation part to be free of scaling.
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    Matrix4x4 r;
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    r.at(0, 0) = (1 - 2 * (yy + zz)) * s.x;
    r.at(1, 0) = (2 * (xy + wz)) * s.x;
    r.at(2, 0) = (2 * (xz - wy)) * s.x;
    r.at(0, 1) = (2 * (xy - wz)) * s.y;
    r.at(1, 1) = (1 - 2 * (xx + zz)) * s.y;
    r.at(2, 1) = (2 * (yz + wx)) * s.y;
    r.at(0, 2) = (2 * (xz + wy)) * s.z;
    r.at(1, 2) = (2 * (yz - wx)) * s.z;
    r.at(2, 2) = (1 - 2 * (xx + yy)) * s.z;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

// Maps the box to -1..1 on each axis: with l = 0 and r = 800, x = 400 lands on 0. The z sign is
// flipped, so z = -n gives -1 and z = -f gives 1. Opposite limits must differ, because their
// differences are divisors.
Matrix4x4 Matrix4x4::Ortho(float l, float r, float b, float t, float n, float f) {
    Matrix4x4 m;
    m.at(0, 0) = 2.0f / (r - l);
    m.at(1, 1) = 2.0f / (t - b);
    m.at(2, 2) = -2.0f / (f - n);
    m.at(0, 3) = -(r + l) / (r - l);
    m.at(1, 3) = -(t + b) / (t - b);
    m.at(2, 3) = -(f + n) / (f - n);
    return m;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    // A separate result keeps both operands intact while they are read, even when they are the
    // same matrix.
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, col);
            r.at(row, col) = s;
        }
    return r;
}

// Skips the bottom row, which is enough for affine matrices such as those from TRS; MultiplyPoint
// handles projections.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector3 r = MultiplyPoint3x4(p);
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    // A w of 0 has no finite point to divide out, so the undivided result is returned.
    if (w != 0 && w != 1) r = r / w;
    return r;
}

// Leaves out the translation column, so directions turn and scale but do not move.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z, at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

Matrix4x4 Matrix4x4::inverse() const {
    // General 4x4 inverse by cofactors; a singular matrix gives the zero matrix.
    const float* a = m;
    // The formula works on the flat array whether it is stored by rows or columns, since
    // transposing a matrix transposes its inverse.
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
              a[8] * a[2] * a[5];
    // Expands along a[0] to a[3], reusing four cofactors already computed above.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4x4 r;
    // The test is exact because small determinants can be legitimate: a diagonal of 0.001, 0.001,
    // 0.001, 1 has about 1e-9 and still inverts.
    if (det == 0) {
        std::fill(std::begin(r.m), std::end(r.m), 0.0f);
        return r;
    }
    float id = 1.0f / det;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * id;
    return r;
}

}  // namespace engine
