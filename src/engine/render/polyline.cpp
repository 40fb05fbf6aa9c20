/*
 * Thins an open polyline or a closed ring with the Douglas-Peucker method. SimplifyPolyline marks
 * the points to keep in an array parallel to the points, then copies those out in their original
 * order, so the result holds only input points. A ring is first cut into two open runs.
 */
#include "engine/render/polyline.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float distanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 ab = b - a;
    float len2 = ab.sqrMagnitude();
    // Both ends coincide, so the division below would be by zero.
    if (len2 <= 0) return (p - a).magnitude();
    // Clamping measures to the nearer end when p lies beyond the segment: from (13, 4) to (0,
    // 0)-(10, 0), t is 1 and the distance 5.
    float t = std::clamp(Vector2::Dot(p - a, ab) / len2, 0.0f, 1.0f);
    return (p - (a + ab * t)).magnitude();
}

// Marks the points of [first, last] to keep; iterative so long outlines cannot exhaust the stack.
void douglasPeucker(const std::vector<Vector2>& pts, size_t first, size_t last, float tol, std::vector<char>& keep) {
    std::vector<std::pair<size_t, size_t>> todo{{first, last}};
    while (!todo.empty()) {
        auto [a, b] = todo.back();
        todo.pop_back();
        if (b <= a + 1) continue;
        float best = -1;
        size_t index = a;
        for (size_t i = a + 1; i < b; ++i) {
            float d = distanceToSegment(pts[i], pts[a], pts[b]);
            if (d > best) {
                best = d;
                index = i;
            }
        }
        // Strictly greater, so tolerance 0 still drops points exactly on the line. For (0, 0), (5,
        // 1), (10, 0) the middle point goes at tolerance 1 and stays at 0.5.
        if (best > tol) {
            keep[index] = 1;
            todo.push_back({a, index});
            todo.push_back({index, b});
        }
    }
}

}  // namespace

std::vector<Vector2> SimplifyPolyline(const std::vector<Vector2>& points, float tolerance, bool closed) {
    if (points.size() <= (closed ? 3u : 2u)) return points;
    tolerance = std::max(0.0f, tolerance);
    std::vector<Vector2> pts = points;
    // A repeated closing point is dropped, and the result does not repeat it either.
    if (closed && pts.front() == pts.back()) pts.pop_back();
    if (pts.size() <= (closed ? 3u : 2u)) return pts;
    std::vector<char> keep(pts.size(), 0);
    if (!closed) {
        keep.front() = keep.back() = 1;
        douglasPeucker(pts, 0, pts.size() - 1, tolerance, keep);
    } else {
        // Split the ring at the point farthest from the first, so both halves are open runs.
        size_t far = 0;
        float best = -1;
        for (size_t i = 1; i < pts.size(); ++i)
            if (float d = (pts[i] - pts[0]).sqrMagnitude(); d > best) best = d, far = i;
        keep[0] = keep[far] = 1;
        douglasPeucker(pts, 0, far, tolerance, keep);
        // The second run must end at the start point again; keep grows along to match, and both
        // shrink back so the start is not output twice.
        pts.push_back(pts[0]);
        keep.push_back(0);
        douglasPeucker(pts, far, pts.size() - 1, tolerance, keep);
        pts.pop_back();
        keep.pop_back();
    }
    std::vector<Vector2> out;
    for (size_t i = 0; i < pts.size(); ++i)
        if (keep[i]) out.push_back(pts[i]);
    if (closed && out.size() < 3) {
        // A ring flattened below a triangle: keep the farthest point from the kept segment too.
        size_t extra = 0;
        float best = -1;
        for (size_t i = 0; i < pts.size(); ++i)
            if (float d = distanceToSegment(pts[i], out[0], out.back()); d > best) best = d, extra = i;
        // Rebuilt by index, so the extra point takes its place in ring order.
        out.clear();
        for (size_t i = 0; i < pts.size(); ++i)
            if (keep[i] || i == extra) out.push_back(pts[i]);
    }
    return out;
}

}  // namespace engine
