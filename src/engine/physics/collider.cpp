/*
 * Turns a collider's local size, radius or paths into a cached world-space shape and keeps the
 * per-world list that the queries walk. Setters and field reads only bump a version; worldShape()
 * compares it and the transform's version with those of the last build and rebuilds on demand
 * through the derived buildShape(). Bounds, depth, point and overlap tests read that one cached
 * shape. Attaching joins the list of the object's world, detaching leaves it, and queryable()
 * decides at query time whether a collider counts.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/fields.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/shape.h"

ENGINE_ENUM(engine::CapsuleDirection2D, Vertical, Horizontal)

namespace engine {

ENGINE_REGISTER_COMPONENT(BoxCollider2D)
ENGINE_REGISTER_COMPONENT(CircleCollider2D)
ENGINE_REGISTER_COMPONENT(CapsuleCollider2D)
ENGINE_REGISTER_COMPONENT(PolygonCollider2D)

namespace physics {
// A world's attached colliders, in attachment order.
struct ColliderRegistry final : WorldService {
    MemberList<Collider2D> all;
};
// The current world's, or an empty list while no world exists.
const std::vector<Collider2D*>& registry() {
    static const std::vector<Collider2D*> none;
    World* w = World::current();
    return w ? w->service<ColliderRegistry>().all.items() : none;
}
}  // namespace physics

namespace {
// Taken at construction, not at attachment, so a collider keeps its place in depth ties when it is
// detached and attached again.
uint64_t s_nextSerial = 1;

Vector2 xy(Vector3 v) { return {v.x, v.y}; }
Vector2 apply(const Matrix4x4& m, Vector2 p) { return xy(m.MultiplyPoint3x4({p.x, p.y, 0})); }
// The world images of the local x and y unit vectors.
Vector2 axisX(const Matrix4x4& m) { return {m.m[0], m.m[1]}; }
// The lengths of these two vectors serve as the x and y scale: a quarter turn with scale 2 gives
// axisX (0, 2), length 2.
Vector2 axisY(const Matrix4x4& m) { return {m.m[4], m.m[5]}; }
}  // namespace

Collider2D::Collider2D() : m_serial(s_nextSerial++), m_shape(std::make_unique<physics::WorldShape>()) {}

// Defined here because deleting the WorldShape needs its complete type, which the header only
// forward declares.
Collider2D::~Collider2D() = default;  // the world shape goes with the collider

void Collider2D::OnAttached() {
    if (World* w = gameObject().world()) m_member.Join(*this, w->service<physics::ColliderRegistry>().all);
}

void Collider2D::OnDetached() { m_member.Leave(); }

void Collider2D::set_offset(Vector2 offset) {
    m_offset = offset;
    shapeChanged();
}

void Collider2D::fields(Fields& f) {
    f("offset", m_offset);
    // Derived overrides call this first and read their own values afterwards. That works because
    // the bump only marks the cache stale: the rebuild waits for the next worldShape() call, which
    // must not come before those reads.
    if (f.reading()) shapeChanged();
}

const physics::WorldShape& Collider2D::worldShape() const {
    const Transform& t = transform();
    const uint64_t tv = t.version();
    // A different transform could happen to carry the same version number, so its address is part
    // of the key too.
    if (m_builtShapeVersion != m_shapeVersion || m_builtTransformVersion != tv || m_builtTransform != &t) {
        const Matrix4x4& m = t.localToWorldMatrix();
        // Built again on every move of a held item: the paths keep their room.
        std::vector<std::vector<Vector2>> paths = std::move(m_shape->paths);
        *m_shape = physics::WorldShape{};
        m_shape->paths = std::move(paths);
        // Centre and depth come before buildShape() because round shapes are placed around
        // out.center, and computeBox() falls back to it when there are no points.
        Vector3 c = m.MultiplyPoint3x4({m_offset.x, m_offset.y, 0});
        m_shape->center = xy(c);
        m_shape->depth = c.z;
        buildShape(m, *m_shape);
        m_shape->computeBox();
        m_builtShapeVersion = m_shapeVersion;
        m_builtTransformVersion = tv;
        m_builtTransform = &t;
    }
    return *m_shape;
}

Bounds Collider2D::bounds() const {
    const auto& s = worldShape();
    Bounds b;
    b.center = {(s.box.lo.x + s.box.hi.x) * 0.5f, (s.box.lo.y + s.box.hi.y) * 0.5f, s.depth};
    // Half sizes, unlike the full size Bounds' constructor takes: a box from (1, 2) to (5, 4)
    // gives extents (2, 1, 0).
    b.extents = {(s.box.hi.x - s.box.lo.x) * 0.5f, (s.box.hi.y - s.box.lo.y) * 0.5f, 0};
    return b;
}

float Collider2D::depth() const { return worldShape().depth; }

bool Collider2D::OverlapPoint(Vector2 p) const { return physics::Contains(worldShape(), p); }

bool Collider2D::Overlaps(const Collider2D& other) const { return physics::Overlap(worldShape(), other.worldShape()); }

bool Collider2D::queryable() const {
    if (!enabled()) return false;
    const Object& o = gameObject();
    const Scene* s = o.scene();
    // The world test matters for a collider handed straight to OverlapCollider(), which need not
    // come from the current world's list.
    if (!s || !s->live() || &s->world() != World::current()) return false;
    return o.activeInHierarchy();
}

int Collider2D::OverlapCollider(const ContactFilter2D& filter, std::vector<Collider2D*>& results,
                                int maxResults) const {
    return Physics2D::OverlapCollider(*this, filter, results, maxResults);
}

// ---- shapes ------------------------------------------------------------------------------------

void BoxCollider2D::set_size(Vector2 size) {
    m_size = size;
    shapeChanged();
}

void BoxCollider2D::fields(Fields& f) {
    Collider2D::fields(f);
    f("size", m_size);
}

// The offset is added before the matrix, so it turns and scales with the object. Size (2, 1) with
// offset (1, 0) gives local corners spanning x 0 to 2 and y -0.5 to 0.5.
void BoxCollider2D::buildShape(const Matrix4x4& m, physics::WorldShape& out) const {
    const Vector2 h = m_size * 0.5f;
    const Vector2 o = m_offset;
    out.kind = physics::WorldShape::Kind::Polygon;
    out.paths.resize(1);
    out.paths[0].assign({apply(m, o + Vector2{-h.x, -h.y}), apply(m, o + Vector2{h.x, -h.y}),
                         apply(m, o + Vector2{h.x, h.y}), apply(m, o + Vector2{-h.x, h.y})});
}

void CircleCollider2D::set_radius(float radius) {
    m_radius = radius;
    shapeChanged();
}

void CircleCollider2D::fields(Fields& f) {
    Collider2D::fields(f);
    f("radius", m_radius);
}

void CircleCollider2D::buildShape(const Matrix4x4& m, physics::WorldShape& out) const {
    out.kind = physics::WorldShape::Kind::Round;
    // A circle is a round shape whose segment a-b has zero length. Radius 0.5 under scale (2, 3)
    // becomes 1.5.
    out.a = out.b = out.center;
    out.radius = std::fabs(m_radius) * std::max(axisX(m).magnitude(), axisY(m).magnitude());
}

void CapsuleCollider2D::set_size(Vector2 size) {
    m_size = size;
    shapeChanged();
}

void CapsuleCollider2D::set_direction(CapsuleDirection2D d) {
    m_direction = d;
    shapeChanged();
}

void CapsuleCollider2D::fields(Fields& f) {
    Collider2D::fields(f);
    f("size", m_size);
    f("direction", m_direction);
}

void CapsuleCollider2D::buildShape(const Matrix4x4& m, physics::WorldShape& out) const {
    const Vector2 ux = axisX(m), uy = axisY(m);
    const float w = std::fabs(m_size.x) * ux.magnitude();
    const float h = std::fabs(m_size.y) * uy.magnitude();
    const bool vertical = m_direction == CapsuleDirection2D::Vertical;
    const float along = vertical ? h : w, across = vertical ? w : h;
    Vector2 axis = (vertical ? uy : ux).normalized();
    if (axis.sqrMagnitude() == 0) axis = vertical ? Vector2{0, 1} : Vector2{1, 0};
    // Distance from the centre to the centre of each rounded end. The default size (0.5, 1),
    // unscaled, gives radius 0.25 and half 0.25, so the full height is 2 * (0.25 + 0.25) = 1.
    const float half = std::max(0.0f, along * 0.5f - across * 0.5f);
    out.kind = physics::WorldShape::Kind::Round;
    out.radius = across * 0.5f;
    out.a = out.center - axis * half;
    out.b = out.center + axis * half;
}

void PolygonCollider2D::set_pathCount(int count) {
    m_paths.resize(static_cast<size_t>(std::max(0, count)));
    shapeChanged();
}

std::vector<Vector2> PolygonCollider2D::GetPath(int index) const {
    if (index < 0 || index >= pathCount()) return {};
    return m_paths[static_cast<size_t>(index)];
}

void PolygonCollider2D::SetPath(int index, std::vector<Vector2> points) {
    if (index < 0) return;
    // Paths in the gap stay empty: SetPath(3, ...) on a single path leaves paths 1 and 2 without
    // points.
    if (index >= pathCount()) m_paths.resize(static_cast<size_t>(index) + 1);
    m_paths[static_cast<size_t>(index)] = std::move(points);
    shapeChanged();
}

void PolygonCollider2D::set_points(std::vector<Vector2> points) {
    m_paths.assign(1, std::move(points));
    shapeChanged();
}

int PolygonCollider2D::GetTotalPointCount() const {
    size_t n = 0;
    for (const auto& p : m_paths) n += p.size();
    return static_cast<int>(n);
}

void PolygonCollider2D::fields(Fields& f) {
    Collider2D::fields(f);
    f("paths", m_paths);
}

void PolygonCollider2D::buildShape(const Matrix4x4& m, physics::WorldShape& out) const {
    out.kind = physics::WorldShape::Kind::Polygon;
    // The storage kept from the last build may hold more paths than there are now; this drops the
    // surplus, and clear() below empties the rest without giving up their room.
    out.paths.resize(m_paths.size());
    for (size_t i = 0; i < m_paths.size(); ++i) {
        std::vector<Vector2>& world = out.paths[i];
        world.clear();
        for (Vector2 p : m_paths[i]) world.push_back(apply(m, p + m_offset));
    }
}

}  // namespace engine
