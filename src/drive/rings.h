// The way a player's pointer hunts about a point: square rings outwards from it, a step apart.
#pragma once

#include <algorithm>
#include <cstdlib>

#include "engine/math/vector.h"

namespace drive {

// Calls probe at each point of rings 0 .. rings around centre, nearest ring first, until it answers
// true; the point it took, or false when none did.
template <class Probe>
bool SearchRings(engine::Vector2 centre, float step, int rings, Probe&& probe, engine::Vector2& found) {
    for (int ring = 0; ring <= rings; ++ring)
        for (int i = -ring; i <= ring; ++i)
            for (int j = -ring; j <= ring; ++j) {
                if (std::max(std::abs(i), std::abs(j)) != ring) continue;
                const engine::Vector2 p{centre.x + static_cast<float>(i) * step,
                                        centre.y + static_cast<float>(j) * step};
                if (probe(p)) {
                    found = p;
                    return true;
                }
            }
    return false;
}

}  // namespace drive
