/*
 * Adds a strip of nodes to the zone's grid and replaces the furniture's single sprite by
 * depth-stepped slices. Register stores the zone, adds the nodes, then calls MakeSlices, which
 * takes the sprite and sorting order from the parent's renderer. The slices become children of
 * that parent, next to this strip, and m_renderers refers to them in order along the strip.
 */
#include "grid/rackBarScript.h"

#include <string>

#include "engine/render/sprite_renderer.h"
#include "grid/itemScript.h"

ENGINE_REGISTER_COMPONENT(rackBarScript)

using engine::Vector3;
using direction = zoneScript::direction;

void rackBarScript::Register(zoneScript* zone) {
    m_zone = zone;
    if (m_segments <= 0 || !zone) return;
    // m_groundPosition is an offset from this start, in the zone's local space.
    const Vector3 start = zone->transform().InverseTransformPoint(transform().position());
    zone->ExpandGridRackBar(m_rackBar == rackBar::rack, start, m_direction, m_segments, m_height, m_size, m_type,
                            start + m_groundPosition, m_groundDepth);
    MakeSlices();
}

void rackBarScript::MakeSlices() {
    // Data may lack what the slices need: the nodes stay, the furniture then draws whole.
    const std::string& name = gameObject().name;
    engine::Transform* parent = transform().parent();
    engine::SpriteRenderer* whole = parent ? parent->gameObject().GetComponent<engine::SpriteRenderer>() : nullptr;
    if (!whole) {
        engine::Log::Warning("strip " + name + " has no parent sprite renderer to slice", this);
        return;
    }
    const auto& materials = itemScript::s_materials;
    const std::shared_ptr<engine::Material> split = materials.size() > 1 ? materials[1] : nullptr;
    if (!split) {
        engine::Log::Warning("strip " + name + " | no depth-split material on the stage controller", this);
        return;
    }
    // Hidden only after both checks have passed, since from here on the slices draw in its place.
    whole->set_enabled(false);

    const bool negative = m_direction == direction::xAxisNeg || m_direction == direction::yAxisNeg;
    const bool rising = m_direction == direction::xAxis || m_direction == direction::yAxisNeg;
    // Consecutive slices step by e in depth; a rack starts one step further back than a bar.
    const float e = negative ? -0.07f : 0.07f;
    const int32_t f0 = (m_rackBar == rackBar::rack ? 1 : 0) - (negative ? 1 : 0);
    // Slice bands along world x from the furniture's origin, one node wide; the outer two reach
    // five nodes further so that together they cover the whole sprite.
    const float a = rising ? 0.14f : -0.14f;
    const float base = (transform().position().x - parent->position().x) + 0.01f * (a > 0 ? 1.0f : -1.0f);

    m_renderers.clear();
    for (int32_t i = 0; i <= m_segments; ++i) {
        engine::Object* slice = gameObject().world()->CreateObject(name + "slice" + std::to_string(i), parent);
        // At i = 0 a rack gets depth 0.08 and a bar 0.01 along a positive direction; along a
        // negative one they get 0.01 and 0.08.
        slice->transform().set_localPosition({0, 0, 0.01f + e * static_cast<float>(i + f0)});
        auto* r = slice->AddComponent<engine::SpriteRenderer>();
        r->set_sharedMaterial(split);
        r->set_sprite(whole->sprite());
        r->set_sortingOrder(whole->sortingOrder());  // slices draw where the furniture drew

        // With base 0.01, two segments and a rising strip, the bands are -0.83 to 0.01, 0.01 to
        // 0.15 and 0.15 to 0.99. Otherwise a is negative, and end is start - a so that start stays
        // the smaller value.
        float start = 0, end = 0;
        if (rising) {
            start = base + a * static_cast<float>(i - 1);
            end = start + a;
            if (i == 0) start -= 5 * a;
            if (i == m_segments) end += 5 * a;
        } else {
            start = base + a * static_cast<float>(i);
            end = start - a;
            if (i == 0) end -= 5 * a;
            if (i == m_segments) start += 5 * a;
        }
        // All slices share one material, so each band goes into its renderer's own property block;
        // set on the material, it would be the same for every slice.
        engine::MaterialPropertyBlock block;
        r->GetPropertyBlock(block);
        block.SetFloat("_SplitStart", start);
        block.SetFloat("_SplitEnd", end);
        r->SetPropertyBlock(block);
        m_renderers.emplace_back(r);
    }
}

void rackBarScript::fields(engine::Fields& f) {
    f("m_rackBar", m_rackBar);
    f("m_direction", m_direction);
    f("m_type", m_type);
    f("m_segments", m_segments);
    f("m_height", m_height);
    f("m_size", m_size);
    f("m_groundPosition", m_groundPosition);
    f("m_groundDepth", m_groundDepth);
    f("m_parent", m_parent);
}
