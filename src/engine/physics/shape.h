// World-space shape geometry behind the colliders: polygons (even-odd over their paths) and
// rounded segments (a circle is a segment of length zero; a capsule a segment with a radius).
#pragma once

#include <vector>

#include "engine/math/vector.h"

namespace engine::physics {

struct Aabb {
    Vector2 lo{}, hi{};
    bool overlaps(const Aabb& o) const { return lo.x <= o.hi.x && o.lo.x <= hi.x && lo.y <= o.hi.y && o.lo.y <= hi.y; }
    bool contains(Vector2 p) const { return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y; }
};

struct WorldShape {
    enum class Kind { Polygon, Round };
    Kind kind = Kind::Polygon;
    std::vector<std::vector<Vector2>> paths;  // Polygon
    Vector2 a{}, b{};                         // Round: the core segment
    float radius = 0;                         // Round
    Aabb box;
    float depth = 0;   // world z of the collider's centre
    Vector2 center{};  // world xy of the collider's centre (offset point)

    void computeBox();
};

bool Contains(const WorldShape& s, Vector2 p);
bool Overlap(const WorldShape& a, const WorldShape& b);
// Distance along the ray (origin + t * dir, dir normalised, 0 <= t <= maxT) at which it first
// meets the shape; false when it misses. Starting inside gives t = 0 and a zero normal.
bool RayHit(const WorldShape& s, Vector2 origin, Vector2 dir, float maxT, float& t, Vector2& normal);

// Helpers shared with tests.
bool PointInPaths(const std::vector<std::vector<Vector2>>& paths, Vector2 p);
float SegmentDistanceSq(Vector2 p, Vector2 a, Vector2 b);
float SegmentSegmentDistanceSq(Vector2 a, Vector2 b, Vector2 c, Vector2 d);

}  // namespace engine::physics
