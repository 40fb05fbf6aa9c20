/*
 * Answers whether a mask can be drawn and which sorting orders it reaches, and keeps the component
 * enrolled in its world's mask list from attach to detach.
 */
#include "engine/render/sprite_mask.h"

#include <algorithm>

#include "engine/core/fields.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/render/render_world.h"
#include "engine/render/renderer.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(SpriteMask)

uint64_t NextRenderRegistration();  // renderer.cpp


// With back 2 and front 5, orders 3, 4 and 5 pass and 2 doesn't; equal bounds take in nothing.
bool SpriteMask::InRange(int order) const { return !m_customRange || (order > m_back && order <= m_front); }

bool SpriteMask::drawable() const {
    const Object& o = gameObject();
    return enabled() && m_sprite && o.scene() && o.scene()->live() && !o.destroyPending() && o.activeInHierarchy();
}

void SpriteMask::fields(Fields& f) {
    RegisterSpriteLoader();
    AssetField(f, "sprite", m_sprite);
    f("alphaCutoff", m_alphaCutoff);
    f("isCustomRangeActive", m_customRange);
    f("frontSortingOrder", m_front);
    f("backSortingOrder", m_back);
}

const std::vector<SpriteMask*>& SpriteMask::all() { return RenderWorld::Current().masks.items(); }

void SpriteMask::OnAttached() {
    m_registration = NextRenderRegistration();
    // Without a world the mask joins no list, though it has already drawn a registration number.
    if (World* w = gameObject().world()) m_member.Join(*this, RenderWorld::Of(*w).masks);
}

void SpriteMask::OnDetached() { m_member.Leave(); }

}  // namespace engine
