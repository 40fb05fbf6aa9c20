// The one shared random generator of the game.
#pragma once

#include <cstdint>

#include "engine/math/vector.h"

namespace engine {

// xoshiro128** seeded through splitmix32: integer arithmetic only, so a seed gives the same
// sequence on every platform and standard library. Seeded from the system at start-up; tests
// call Seed. Not thread-safe: draw from the game thread only.
class Random {
public:
    static void Seed(uint32_t seed);
    // A whole number in [a, b); when b <= a the range is empty and the answer is a.
    static int Range(int a, int b);
    // A float between a and b, both ends included, in either order.
    static float Range(float a, float b);
    // A float in [0, 1], both ends included.
    static float value();
    // A point in or on the unit circle, uniform over its area.
    static Vector2 insideUnitCircle();
    // The next raw 32 bits.
    static uint32_t next();
};

}  // namespace engine
