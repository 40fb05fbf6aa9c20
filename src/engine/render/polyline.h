// Polyline simplification for physics outlines.
#pragma once

#include <vector>

#include "engine/math/vector.h"

namespace engine {

// Drops points that lie within tolerance of the line through their kept neighbours
// (Douglas-Peucker). A closed path keeps at least three points, an open one its two ends.
std::vector<Vector2> SimplifyPolyline(const std::vector<Vector2>& points, float tolerance, bool closed = true);

}  // namespace engine
