// Tolerant comparisons of maths values for tests.
#pragma once

#include <gtest/gtest.h>

#include "engine/math/vector.h"

namespace engine {

inline void expectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace engine
