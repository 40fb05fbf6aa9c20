// How the maths types print in test failures: as their components, not as raw bytes. Included in
// every test file by the build (one definition everywhere gtest's printers are instantiated).
#pragma once

#include <ostream>

#include "engine/math/vector.h"

namespace engine {

inline void PrintTo(const Vector2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const Vector3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
inline void PrintTo(const Vector4& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}
inline void PrintTo(const Vector2Int& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const Quaternion& q, std::ostream* os) {
    *os << "Quaternion(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
inline void PrintTo(const Color& c, std::ostream* os) {
    *os << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
inline void PrintTo(const Color32& c, std::ostream* os) {
    *os << "RGBA32(" << +c.r << ", " << +c.g << ", " << +c.b << ", " << +c.a << ")";
}
inline void PrintTo(const Matrix4x4& m, std::ostream* os) {
    *os << "[";
    for (int row = 0; row < 4; ++row) {
        *os << (row ? "; " : "");
        for (int col = 0; col < 4; ++col) *os << (col ? " " : "") << m.at(row, col);
    }
    *os << "]";
}

}  // namespace engine
