/*
 * Geometry tests on world-space shapes, which come in two kinds: a segment a-b thickened by a
 * radius, which covers circles and capsules, and a set of closed paths. Point, overlap and ray
 * tests reduce to segment distances, segment crossings and an odd-even count over the paths.
 * Contains() and Overlap() reject by bounding box first, so computeBox() must have run after the
 * last change to a shape. Distances are compared squared, and touching counts as contact.
 */
#include "engine/physics/shape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::physics {

namespace {
constexpr float kEdgeEps = 1e-6f;

float cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
// Positive when c lies to the left of a-b, zero when the three are in line: (0, 0), (1, 0), (0, 1)
// gives 1.
float orient(Vector2 a, Vector2 b, Vector2 c) { return cross(b - a, c - a); }
// Only a range check, so it means "on the segment" just for a p already known to be in line with a
// and b.
bool onSegment(Vector2 a, Vector2 b, Vector2 p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}
int sign(float v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

bool segmentsIntersect(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    int o1 = sign(orient(a, b, c)), o2 = sign(orient(a, b, d));
    int o3 = sign(orient(c, d, a)), o4 = sign(orient(c, d, b));
    // Each segment's ends lie on different sides of the other, or on its line. Segments in one
    // line give four zeros and fail here; the range checks below settle them, so (0,0)-(2,0) and
    // (1,0)-(3,0) meet because x = 1 lies within 0 to 2.
    if (o1 != o2 && o3 != o4) return true;
    if (o1 == 0 && onSegment(a, b, c)) return true;
    if (o2 == 0 && onSegment(a, b, d)) return true;
    if (o3 == 0 && onSegment(c, d, a)) return true;
    if (o4 == 0 && onSegment(c, d, b)) return true;
    return false;
}

// Includes the closing edge from the last point to the first. fn returns true to stop the walk.
template <class Fn> void forEachEdge(const std::vector<std::vector<Vector2>>& paths, Fn&& fn) {
    for (const auto& path : paths) {
        const size_t n = path.size();
        if (n < 2) continue;
        for (size_t i = 0; i < n; ++i)
            if (fn(path[i], path[(i + 1) % n])) return;
    }
}

// Smallest t >= 0 with |o + t d - c| = r, d normalised.
bool rayCircle(Vector2 o, Vector2 d, Vector2 c, float r, float& t) {
    Vector2 m = o - c;
    float b = Vector2::Dot(m, d);
    float cc = m.sqrMagnitude() - r * r;
    if (cc > 0 && b > 0) return false;
    float disc = b * b - cc;
    if (disc < 0) return false;
    // The smaller root is the entry point. From (-3, 0) along (1, 0) to a unit circle at the
    // origin, b = -3, cc = 8 and disc = 1, so t = 3 - 1 = 2. The formula needs d to have length 1.
    t = std::max(0.0f, -b - std::sqrt(disc));
    return true;
}

// Ray against segment c-d: t along the ray where it crosses.
bool raySegment(Vector2 o, Vector2 dir, Vector2 c, Vector2 d, float& t) {
    Vector2 e = d - c;
    float den = cross(dir, e);
    // A ray parallel to the segment has no single crossing; an outline lying along the ray is met
    // through its neighbouring edges instead.
    if (std::fabs(den) < 1e-12f) return false;
    Vector2 w = c - o;
    float tt = cross(w, e) / den;
    float u = cross(w, dir) / den;
    if (tt < 0 || u < 0 || u > 1) return false;
    t = tt;
    return true;
}
}  // namespace

void WorldShape::computeBox() {
    float inf = std::numeric_limits<float>::infinity();
    // Starts inside out so that the first point sets all four sides.
    box = {{inf, inf}, {-inf, -inf}};
    auto add = [&](Vector2 p, float r) {
        box.lo.x = std::min(box.lo.x, p.x - r);
        box.lo.y = std::min(box.lo.y, p.y - r);
        box.hi.x = std::max(box.hi.x, p.x + r);
        box.hi.y = std::max(box.hi.y, p.y + r);
    };
    if (kind == Kind::Round) {
        add(a, radius);
        add(b, radius);
    } else {
        for (const auto& path : paths)
            for (Vector2 p : path) add(p, 0);
    }
    if (box.lo.x > box.hi.x) box = {center, center};  // no points: an empty box at the centre
}

float SegmentDistanceSq(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 ab = b - a;
    float len = ab.sqrMagnitude();
    // Here len is the squared length, which makes t a fraction of the segment. For p (3, 4) and
    // the segment (0,0)-(2,0), 6 / 4 = 1.5 clamps to 1, the nearest point is (2, 0) and the result
    // is 17. A zero-length segment acts as a point.
    float t = len > 0 ? std::clamp(Vector2::Dot(p - a, ab) / len, 0.0f, 1.0f) : 0.0f;
    return (a + ab * t - p).sqrMagnitude();
}

float SegmentSegmentDistanceSq(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    if (segmentsIntersect(a, b, c, d)) return 0;
    // When segments do not cross, the shortest gap touches an end point of one of them, so four
    // point distances are enough.
    return std::min({SegmentDistanceSq(a, c, d), SegmentDistanceSq(b, c, d), SegmentDistanceSq(c, a, b),
                     SegmentDistanceSq(d, a, b)});
}

bool PointInPaths(const std::vector<std::vector<Vector2>>& paths, Vector2 p) {
    bool inside = false;
    bool onEdge = false;
    for (const auto& path : paths) {
        const size_t n = path.size();
        if (n < 3) continue;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            Vector2 a = path[i], b = path[j];
            if (SegmentDistanceSq(p, a, b) <= kEdgeEps * kEdgeEps) onEdge = true;
            // Counts the edges crossed to the right of p. The uneven comparison counts a vertex at
            // p's height once for an outline passing through it, and skips level edges, so the
            // division below never meets b.y == a.y. A point in a hole crosses both outlines,
            // flips twice and ends outside.
            if ((a.y > p.y) != (b.y > p.y)) {
                float x = (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x;
                if (p.x < x) inside = !inside;
            }
        }
    }
    return inside || onEdge;
}

bool Contains(const WorldShape& s, Vector2 p) {
    if (!s.box.contains(p)) return false;
    if (s.kind == WorldShape::Kind::Round) return SegmentDistanceSq(p, s.a, s.b) <= s.radius * s.radius;
    return PointInPaths(s.paths, p);
}

namespace {
bool polygonPolygon(const WorldShape& p, const WorldShape& q) {
    bool hit = false;
    forEachEdge(p.paths, [&](Vector2 a, Vector2 b) {
        forEachEdge(q.paths, [&](Vector2 c, Vector2 d) { return hit = segmentsIntersect(a, b, c, d); });
        return hit;
    });
    if (hit) return true;
    // No boundaries cross: each path lies wholly inside or outside the other shape.
    for (const auto& path : p.paths)
        if (!path.empty() && PointInPaths(q.paths, path[0])) return true;
    for (const auto& path : q.paths)
        if (!path.empty() && PointInPaths(p.paths, path[0])) return true;
    return false;
}

bool roundPolygon(const WorldShape& r, const WorldShape& p) {
    // Catches a round shape wholly inside the polygon, which may be too far from every edge for
    // the distance test. One end is enough: if the other end lies outside, the segment crosses an
    // edge.
    if (PointInPaths(p.paths, r.a)) return true;
    const float rr = r.radius * r.radius;
    bool hit = false;
    forEachEdge(p.paths, [&](Vector2 c, Vector2 d) { return hit = SegmentSegmentDistanceSq(r.a, r.b, c, d) <= rr; });
    if (hit) return true;
    // A polygon path wholly inside the round shape has its vertices inside it.
    for (const auto& path : p.paths)
        if (!path.empty() && SegmentDistanceSq(path[0], r.a, r.b) <= rr) return true;
    return false;
}
}  // namespace

bool Overlap(const WorldShape& a, const WorldShape& b) {
    if (!a.box.overlaps(b.box)) return false;
    using K = WorldShape::Kind;
    if (a.kind == K::Round && b.kind == K::Round) {
        float r = a.radius + b.radius;
        return SegmentSegmentDistanceSq(a.a, a.b, b.a, b.b) <= r * r;
    }
    if (a.kind == K::Round) return roundPolygon(a, b);
    if (b.kind == K::Round) return roundPolygon(b, a);
    return polygonPolygon(a, b);
}

bool RayHit(const WorldShape& s, Vector2 origin, Vector2 dir, float maxT, float& t, Vector2& normal) {
    if (Contains(s, origin)) {
        t = 0;
        normal = {};
        return true;
    }
    float best = std::numeric_limits<float>::infinity();
    Vector2 bestNormal{};
    auto consider = [&](float tt, Vector2 n) {
        // Strictly nearer, so the first edge or cap considered keeps the normal on a tie.
        if (tt >= 0 && tt <= maxT && tt < best) {
            best = tt;
            bestNormal = n;
        }
    };
    if (s.kind == WorldShape::Kind::Round) {
        float tt;
        // Both ends are tested as full circles. The half hidden inside the capsule cannot win,
        // because a ray from outside meets the outer surface first.
        for (Vector2 c : {s.a, s.b})
            if (rayCircle(origin, dir, c, s.radius, tt)) consider(tt, (origin + dir * tt - c).normalized());
        Vector2 axis = s.b - s.a;
        if (axis.sqrMagnitude() > 0) {
            Vector2 n = Vector2{-axis.y, axis.x}.normalized();
            for (float side : {1.0f, -1.0f}) {
                Vector2 off = n * (s.radius * side);
                if (raySegment(origin, dir, s.a + off, s.b + off, tt)) consider(tt, n * side);
            }
        }
    } else {
        forEachEdge(s.paths, [&](Vector2 c, Vector2 d) {
            float tt;
            if (raySegment(origin, dir, c, d, tt)) {
                Vector2 e = d - c;
                Vector2 n = Vector2{-e.y, e.x}.normalized();
                // Turns the normal against the ray, so the result does not depend on the winding
                // of the path, which a mirroring scale reverses.
                if (Vector2::Dot(n, dir) > 0) n = -n;
                consider(tt, n);
            }
            return false;
        });
    }
    if (best == std::numeric_limits<float>::infinity()) return false;
    t = best;
    normal = bestNormal;
    return true;
}

}  // namespace engine::physics
