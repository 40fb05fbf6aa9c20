// An item built in code as templates lay it out: an art pivot holding the main and shadow renderers.
#pragma once

#include <string>

#include "engine/core/core.h"
#include "engine/physics/collider.h"
#include "engine/render/sprite_renderer.h"
#include "grid/itemScript.h"

namespace gridtest {

inline itemScript* BuildItem(engine::World& world, const std::string& name, bool polygon = false) {
    engine::Object* o = world.CreateObject(name);
    if (polygon) o->AddComponent<engine::PolygonCollider2D>();
    auto* item = o->AddComponent<itemScript>();
    engine::Object* pivot = world.CreateObject("art", &o->transform());
    item->m_artPivot = &pivot->transform();
    item->m_renderer = world.CreateObject("main", &pivot->transform())->AddComponent<engine::SpriteRenderer>();
    item->m_rendererShadow = world.CreateObject("shadow", &pivot->transform())->AddComponent<engine::SpriteRenderer>();
    item->m_variants = {itemScript::artVariant("")};
    return item;
}

}  // namespace gridtest
