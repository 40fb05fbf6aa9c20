/*
 * Answers point, ray and overlap queries by walking the current world's collider list. Each query
 * filters that list by queryable() and its own test, then sorts what is left by depth and creation
 * order, so the single-result calls can simply take the front element. Rays first gather
 * candidates by layer, then test each one's world shape and reorder the hits by distance. There is
 * no spatial index: the cost of a query grows with the number of attached colliders.
 */
#include "engine/physics/physics2d.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/physics/shape.h"

namespace engine {

namespace physics {
const std::vector<Collider2D*>& registry();
}

namespace {
// The range test comes first because shifting by a negative count or by 32 and more is undefined.
// With the default mask, layer 2 gives 0 and is refused while layer 0 passes.
bool layerIn(int mask, int layer) { return layer >= 0 && layer < 32 && (mask & (1 << layer)) != 0; }

// Nearest first, then creation order.
bool queryOrder(const Collider2D* a, const Collider2D* b) {
    float da = a->depth(), db = b->depth();
    if (da != db) return da < db;
    // Serials differ between colliders, so two of them never compare equal and the unstable
    // std::sort still gives one fixed order.
    return a->serial() < b->serial();
}

// The colliders pred accepts, in query order, into out (its room kept: the per-frame queries
// allocate nothing once it has grown).
template <class Pred> void collectInto(std::vector<Collider2D*>& out, Pred&& pred) {
    out.clear();
    for (Collider2D* c : physics::registry())
        if (c->queryable() && pred(*c)) out.push_back(c);
    std::sort(out.begin(), out.end(), queryOrder);
}

template <class Pred> std::vector<Collider2D*> collect(Pred&& pred) {
    std::vector<Collider2D*> out;
    collectInto(out, pred);
    return out;
}

// The candidates of one query on this thread.
std::vector<Collider2D*>& scratch() {
    // Shared by successive ray queries on a thread, so a predicate run while it is being filled
    // must not start another ray cast.
    thread_local std::vector<Collider2D*> s;
    return s;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, int>, 5> kNames{
        {{"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}}};
    for (auto& [n, l] : kNames)
        if (n == name) return l;
    return -1;
}

// Water and UI together give 16 | 32 = 48. The -1 of an unknown name must be skipped before the
// shift.
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (auto n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1 << l;
    return mask;
}

const std::vector<Collider2D*>& Physics2D::allColliders() { return physics::registry(); }

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, int layerMask) {
    return collect(
        [&](const Collider2D& c) { return layerIn(layerMask, c.gameObject().layer) && c.OverlapPoint(point); });
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
    auto all = OverlapPointAll(point, layerMask);
    return all.empty() ? nullptr : all.front();
}

namespace {
// Fills hits (cleared first, capacity kept) with the ray's hits in query order.
void raycastInto(Vector2 origin, Vector2 direction, float distance, int layerMask, std::vector<RaycastHit2D>& hits) {
    hits.clear();
    const Vector2 dir = direction.normalized();
    // Written as a negation so that a NaN distance also falls into the point test, along with zero
    // and negative ones.
    const bool atPoint = !(distance > 0) || dir.sqrMagnitude() == 0;
    std::vector<Collider2D*>& candidates = scratch();
    if (atPoint) {
        collectInto(candidates, [&](const Collider2D& c) {
            return layerIn(layerMask, c.gameObject().layer) && c.OverlapPoint(origin);
        });
        for (Collider2D* c : candidates) hits.push_back({c, origin, {}, 0, 0});
        return;
    }
    // An endless ray gets a large finite limit for the hit test, and its hits report fraction 0
    // since there is no length to divide by.
    const float maxT = std::isfinite(distance) ? distance : 1e30f;
    // Only the layer is tested here. The candidates come back in query order, so hits are pushed
    // in that order and the distance sort below has ties to preserve.
    collectInto(candidates, [&](const Collider2D& c) { return layerIn(layerMask, c.gameObject().layer); });
    for (Collider2D* c : candidates) {
        float t;
        Vector2 n;
        if (physics::RayHit(c->worldShape(), origin, dir, maxT, t, n))
            hits.push_back({c, origin + dir * t, n, t, std::isfinite(distance) ? t / distance : 0});
    }
    // collect() gave query order; a stable sort by distance keeps it among equal distances (in
    // place for the few hits of a pointer ray: std::stable_sort takes a buffer).
    auto nearer = [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.distance < b.distance; };
    if (hits.size() > 32) return std::stable_sort(hits.begin(), hits.end(), nearer);
    // Swaps only when strictly nearer, so equal distances never pass each other: 2, 1, 1 becomes
    // 1, 1, 2 with both 1s in their former order.
    for (size_t i = 1; i < hits.size(); ++i)
        for (size_t j = i; j > 0 && nearer(hits[j], hits[j - 1]); --j) std::swap(hits[j], hits[j - 1]);
}
}  // namespace

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    std::vector<RaycastHit2D> hits;
    raycastInto(origin, direction, distance, layerMask, hits);
    return hits;
}

int Physics2D::RaycastNonAlloc(Vector2 origin, Vector2 direction, std::vector<RaycastHit2D>& results, int maxResults,
                               float distance, int layerMask) {
    raycastInto(origin, direction, distance, layerMask, results);
    // Cut after sorting, so the nearest hits are the ones kept. A negative maxResults means no
    // limit.
    if (maxResults >= 0 && static_cast<int>(results.size()) > maxResults)
        results.resize(static_cast<size_t>(maxResults));
    return static_cast<int>(results.size());
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    auto hits = RaycastAll(origin, direction, distance, layerMask);
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

int Physics2D::OverlapCollider(const Collider2D& collider, const ContactFilter2D& filter,
                               std::vector<Collider2D*>& results, int maxResults) {
    results.clear();
    // The list is cleared before this return, so a disabled or inactive collider leaves no results
    // of an earlier call behind.
    if (!collider.queryable()) return 0;
    collectInto(results, [&](const Collider2D& c) {
        return &c != &collider && filter.accepts(c.gameObject().layer) && collider.Overlaps(c);
    });
    if (maxResults >= 0 && static_cast<int>(results.size()) > maxResults)
        results.resize(static_cast<size_t>(maxResults));
    return static_cast<int>(results.size());
}

}  // namespace engine
