// 2D colliders: box, circle, capsule and polygon shapes on an object, used by the point, ray and
// overlap queries of physics2d.h.
//
// A collider's shape is given in its object's local space plus an offset and follows the object's
// full world transform: position, rotation about z, scale (negative scale mirrors). Only the x and
// y of the world matrix count for the shape; the world z of the collider's centre is its depth,
// which orders ray-cast hits (see physics2d.h).
//
// bounds() and OverlapPoint() answer from the shape alone, whether or not the collider is enabled
// or its object active. The world queries only see colliders that are enabled, on an object that
// is active in the hierarchy, in a live scene of the current world.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/member_list.h"
#include "engine/core/object.h"
#include "engine/physics/bounds.h"

namespace engine {

struct ContactFilter2D;

namespace physics {
struct WorldShape;  // the cached world-space form of a collider's shape (shape.h)
}

enum class CapsuleDirection2D { Vertical, Horizontal };

class Collider2D : public Component {
public:
    Collider2D();
    ~Collider2D() override;

    Vector2 offset() const { return m_offset; }
    void set_offset(Vector2 offset);

    // World-space box around the shape; its centre z is the collider's depth, extents z 0.
    Bounds bounds() const;
    // Whether the world point lies inside the shape (edges count as inside).
    bool OverlapPoint(Vector2 worldPoint) const;
    // Colliders of the world that overlap this one (never itself), in query order (physics2d.h),
    // at most maxResults of them when maxResults >= 0. A disabled or inactive collider overlaps
    // nothing. Returns the number written to results (which is cleared first).
    int OverlapCollider(const ContactFilter2D& filter, std::vector<Collider2D*>& results, int maxResults = -1) const;
    // Whether the two shapes overlap, whatever either collider's state.
    bool Overlaps(const Collider2D& other) const;

    // The collider's depth: world z of its centre (smaller is nearer the viewer).
    float depth() const;

    // Whether the world queries can see this collider right now.
    bool queryable() const;

    void fields(Fields& f) override;
    void OnAttached() override;
    void OnDetached() override;

    // The world-space shape, rebuilt when the transform or the shape changed.
    const physics::WorldShape& worldShape() const;
    // Creation order among colliders; ties in query order fall back to it.
    uint64_t serial() const { return m_serial; }

protected:
    // Builds the shape in world space from the local-to-world matrix.
    virtual void buildShape(const Matrix4x4& m, physics::WorldShape& out) const = 0;
    // Call after any change of the local shape.
    void shapeChanged() { ++m_shapeVersion; }

    Vector2 m_offset{};

private:
    uint64_t m_serial = 0;
    Membership<Collider2D> m_member;  // in the world's colliders
    uint64_t m_shapeVersion = 1;
    mutable uint64_t m_builtShapeVersion = 0;
    mutable uint64_t m_builtTransformVersion = 0;
    mutable const Transform* m_builtTransform = nullptr;
    std::unique_ptr<physics::WorldShape> m_shape;  // kept out of line to keep the header light
};

class BoxCollider2D final : public Collider2D {
    ENGINE_COMPONENT(BoxCollider2D)
public:
    Vector2 size() const { return m_size; }
    void set_size(Vector2 size);
    void fields(Fields& f) override;

protected:
    void buildShape(const Matrix4x4& m, physics::WorldShape& out) const override;

private:
    Vector2 m_size{1, 1};
};

class CircleCollider2D final : public Collider2D {
    ENGINE_COMPONENT(CircleCollider2D)
public:
    float radius() const { return m_radius; }
    void set_radius(float radius);
    void fields(Fields& f) override;

protected:
    // The radius scales by the larger of the x and y scale, so the circle stays a circle.
    void buildShape(const Matrix4x4& m, physics::WorldShape& out) const override;

private:
    float m_radius = 0.5f;
};

// A rectangle with fully rounded ends: size is its full width and height; the ends are round along
// the direction (Vertical: top and bottom). A size shorter along the direction than across is a circle.
class CapsuleCollider2D final : public Collider2D {
    ENGINE_COMPONENT(CapsuleCollider2D)
public:
    Vector2 size() const { return m_size; }
    void set_size(Vector2 size);
    CapsuleDirection2D direction() const { return m_direction; }
    void set_direction(CapsuleDirection2D d);
    void fields(Fields& f) override;

protected:
    void buildShape(const Matrix4x4& m, physics::WorldShape& out) const override;

private:
    Vector2 m_size{0.5f, 1.0f};
    CapsuleDirection2D m_direction = CapsuleDirection2D::Vertical;
};

// One or more closed paths of local points. A point is inside when it lies inside an odd number of
// paths (a path inside another cuts a hole), as sprite outlines with holes expect.
class PolygonCollider2D final : public Collider2D {
    ENGINE_COMPONENT(PolygonCollider2D)
public:
    int pathCount() const { return static_cast<int>(m_paths.size()); }
    // Grows with empty paths or drops the last ones.
    void set_pathCount(int count);
    // A copy of path i; empty when i is out of range.
    std::vector<Vector2> GetPath(int index) const;
    // Sets path i, growing the path list when i is past its end (negative i does nothing).
    void SetPath(int index, std::vector<Vector2> points);
    // Path 0.
    std::vector<Vector2> points() const { return GetPath(0); }
    // Replaces every path with this one.
    void set_points(std::vector<Vector2> points);
    const std::vector<std::vector<Vector2>>& paths() const { return m_paths; }
    // Total number of points over all paths.
    int GetTotalPointCount() const;
    void fields(Fields& f) override;

protected:
    void buildShape(const Matrix4x4& m, physics::WorldShape& out) const override;

private:
    // A fresh polygon collider is a unit square around its origin.
    std::vector<std::vector<Vector2>> m_paths{{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}};
};

}  // namespace engine
