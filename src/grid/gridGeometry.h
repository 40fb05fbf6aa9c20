// Small geometry helpers of the node grid that need no zone: the pixel of a world position and
// point-in-polygon over collider-like paths.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/vector.h"

namespace gridGeometry {

// The pixel a world position falls on: the inverse of the node position formula
// (x = (px + 1) * 0.01, y = (py + 0.5) * 0.01), rounded with halves to the even neighbour.
std::pair<int32_t, int32_t> PixelOf(engine::Vector2 position);

// Whether the point lies inside an odd number of the closed paths (a path inside another cuts a
// hole); points on an edge count as inside.
bool PathsContain(const std::vector<std::vector<engine::Vector2>>& paths, engine::Vector2 point);

// Euclidean distance in single precision, as the picks compare it.
float Distance(engine::Vector2 a, engine::Vector2 b);

// "(x, y, z)" with two decimals, for warnings.
std::string ToText(engine::Vector3 v);

}  // namespace gridGeometry
