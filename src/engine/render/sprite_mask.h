// Sprite masks: the opaque texels of a sprite (alpha above the cut-off) form a region that
// renderers with a mask interaction are clipped to (inside) or away from (outside).
//
// Which renderers a mask acts on: with a custom range, those whose sorting order o satisfies
// back < o <= front; without one, all. A mask on an object under an enabled sorting group acts on
// that group's members only (orders compared inside the group); any other mask acts on renderers
// outside groups by their order and on grouped renderers by their outermost group's order.
// Mirroring comes from the transform's scale; the mask draws nothing itself.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/member_list.h"
#include "engine/core/object.h"
#include "engine/render/sprite.h"

namespace engine {

class SortingGroup;

class SpriteMask final : public Component {
    ENGINE_COMPONENT(SpriteMask)
public:
    const std::shared_ptr<Sprite>& sprite() const { return m_sprite; }
    void set_sprite(std::shared_ptr<Sprite> s) { m_sprite = std::move(s); }

    // Texels with alpha above this (0..1) belong to the mask.
    float alphaCutoff() const { return m_alphaCutoff; }
    void set_alphaCutoff(float v) { m_alphaCutoff = v; }

    bool isCustomRangeActive() const { return m_customRange; }
    void set_isCustomRangeActive(bool v) { m_customRange = v; }
    int frontSortingOrder() const { return m_front; }
    void set_frontSortingOrder(int v) { m_front = v; }
    int backSortingOrder() const { return m_back; }
    void set_backSortingOrder(int v) { m_back = v; }

    // Whether the range takes in a renderer of that order.
    bool InRange(int sortingOrder) const;
    bool drawable() const;

    void fields(
        Fields& f) override;  // "sprite", "alphaCutoff", "isCustomRangeActive", "frontSortingOrder", "backSortingOrder"

    static const std::vector<SpriteMask*>& all();
    uint64_t registrationOrder() const { return m_registration; }
    void OnAttached() override;
    void OnDetached() override;

private:
    std::shared_ptr<Sprite> m_sprite;
    float m_alphaCutoff = 0.2f;
    bool m_customRange = false;
    int m_front = 0;
    int m_back = 0;
    uint64_t m_registration = 0;
    Membership<SpriteMask> m_member;  // in the world's masks
};

}  // namespace engine
