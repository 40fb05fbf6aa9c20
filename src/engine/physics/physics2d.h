// World queries over the 2D colliders of collider.h.
//
// What a query sees: colliders that are enabled, on an object active in the hierarchy, in a live
// scene of the current world (World::current()), on a layer of the query's mask.
//
// Query order: every query that returns several colliders returns them nearest first, that is by
// the collider's depth (world z of its centre, smaller is nearer the viewer), and colliders of equal
// depth in creation order. Callers that take "the first hit" thus take the one in front; callers
// that compare depths themselves keep the earlier one on a tie.
//
// Layers: layer 2 is the "Ignore Raycast" layer; the default mask of ray casts and point queries
// leaves it out, so shapes moved there (valid areas) never catch the pointer.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "engine/physics/collider.h"

namespace engine {

namespace LayerMask {
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr int kAllLayers = -1;
inline constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
// The layer of a built-in name ("Default" 0, "TransparentFX" 1, "Ignore Raycast" 2, "Water" 4,
// "UI" 5), or -1.
int NameToLayer(std::string_view name);
// The mask of the named layers; unknown names add nothing.
int GetMask(std::initializer_list<std::string_view> names);
}  // namespace LayerMask

// Which colliders an overlap query takes. The default takes every layer.
struct ContactFilter2D {
    bool useLayerMask = false;
    int layerMask = LayerMask::kAllLayers;

    static ContactFilter2D NoFilter() { return {}; }
    ContactFilter2D& SetLayerMask(int mask) {
        useLayerMask = true;
        layerMask = mask;
        return *this;
    }
    bool accepts(int layer) const { return !useLayerMask || (layerMask & (1 << (layer & 31))) != 0; }
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vector2 point;       // where the ray met the shape (the origin for a zero-length ray)
    Vector2 normal;      // surface normal there; zero when the ray started inside the shape
    float distance = 0;  // from the origin along the ray
    float fraction = 0;  // distance / ray length (0 for a zero-length ray)

    Transform* transform() const { return collider ? &collider->transform() : nullptr; }
    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
public:
    // Every collider containing the point, in query order.
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask = LayerMask::kDefaultRaycastLayers);
    // The first of them, or null.
    static Collider2D* OverlapPoint(Vector2 point, int layerMask = LayerMask::kDefaultRaycastLayers);

    // Colliders met by the ray from origin along direction for distance units. A zero distance or a
    // zero direction is a test at the origin (the way hover tests use it), in query order. Otherwise
    // hits come by distance along the ray, then in query order; a ray starting inside a shape hits
    // it at distance 0.
    static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance = 0,
                                                int layerMask = LayerMask::kDefaultRaycastLayers);
    // The same into a caller-kept buffer (cleared first), at most maxResults hits; returns the count.
    static int RaycastNonAlloc(Vector2 origin, Vector2 direction, std::vector<RaycastHit2D>& results, int maxResults,
                               float distance = 0, int layerMask = LayerMask::kDefaultRaycastLayers);
    // The nearest hit, or an empty hit.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = 0,
                                int layerMask = LayerMask::kDefaultRaycastLayers);

    // Colliders overlapping the given one (see Collider2D::OverlapCollider).
    static int OverlapCollider(const Collider2D& collider, const ContactFilter2D& filter,
                               std::vector<Collider2D*>& results, int maxResults = -1);

    // Shapes are always read from the current transforms, so there is nothing to synchronise; kept
    // so callers can say where they rely on moved transforms being seen.
    static void SyncTransforms() {}

    // Every registered collider of every world, in creation order (tests, debug views).
    static const std::vector<Collider2D*>& allColliders();
};

}  // namespace engine
