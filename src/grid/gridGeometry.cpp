/*
 * Pure functions on coordinates that keep no state: pixel rounding, an even-odd polygon test,
 * distance and text.
 */
#include "grid/gridGeometry.h"

#include <cmath>
#include <cstdio>

#include "engine/math/mathf.h"

namespace gridGeometry {

std::pair<int32_t, int32_t> PixelOf(engine::Vector2 p) {
    // For x 0.05 and y 0.045 this rounds 5 - 1 and 4.5 - 0.5, which gives pixel (4, 4).
    return {engine::RoundToInt(p.x / 0.01f - 1.0f), engine::RoundToInt(p.y / 0.01f - 0.5f)};
}

namespace {
bool OnSegment(engine::Vector2 a, engine::Vector2 b, engine::Vector2 p) {
    const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    // The cross product is zero on the line through a and b; the tolerance absorbs float error.
    if (std::fabs(cross) > 1e-7f) return false;
    return p.x >= std::fmin(a.x, b.x) && p.x <= std::fmax(a.x, b.x) && p.y >= std::fmin(a.y, b.y) &&
           p.y <= std::fmax(a.y, b.y);
}
}  // namespace

bool PathsContain(const std::vector<std::vector<engine::Vector2>>& paths, engine::Vector2 p) {
    bool inside = false;
    for (const auto& path : paths) {
        const size_t n = path.size();
        if (n < 3) continue;
        bool in = false;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const engine::Vector2 a = path[i], b = path[j];
            if (OnSegment(a, b, p)) return true;
            // An end counts as above only when its y is strictly greater, which keeps the parity
            // right where the ray meets a vertex and skips level edges, so the divisor is never
            // zero.
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
        }
        if (in) inside = !inside;
    }
    return inside;
}

float Distance(engine::Vector2 a, engine::Vector2 b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

std::string ToText(engine::Vector3 v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    return buf;
}

}  // namespace gridGeometry
