/*
 * Shows one sprite as a row of slices at stepped depths, each with its own horizontal range for
 * the split shader. Start does all the work: it checks sprite and material, sets the object's own
 * depth, adds a child renderer for each further slice and then hands out the ranges. Slice 0 is
 * the object's own renderer.
 */
#include "props/environmentSplitScript.h"

#include <string>

#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "stage/stageServices.h"

ENGINE_REGISTER_COMPONENT(environmentSplitScript)

void environmentSplitScript::Start() {
    if (m_segments <= 0) return;
    auto* own = GetComponent<engine::SpriteRenderer>();
    stageServices* game = stageServices::Find();
    std::shared_ptr<engine::Material> split = game && game->m_materials.size() > 1 ? game->m_materials[1] : nullptr;
    // Tested before anything is changed, so the early return leaves renderer and position
    // untouched.
    if (!own || !split || !split->shader() || split->shader()->name() != "Sprites/DepthSplit") {
        // Broken data: the scenery keeps its art, whole, at its own depth.
        engine::Log::Warning(gameObject().name + " : split scenery needs its sprite and the depth-split material",
                             this);
        return;
    }
    const float x0 = m_startPosition.x - c_sliceWidth;
    own->set_sharedMaterial(split);
    engine::Vector3 p = transform().localPosition();
    // A start y of 1 and a height of 2 give 1 - 0.12 - 0.001 = 0.879.
    p.z = m_startPosition.y - 0.06f * static_cast<float>(m_height) - 0.001f;
    transform().set_localPosition(p);
    m_renderers.clear();
    m_renderers.emplace_back(own);
    for (int32_t i = 1; i < m_segments; ++i) {
        engine::Object* o = gameObject().world()->CreateObject(gameObject().name + "slice" + std::to_string(i),
                                                               &transform());
        // Measured from the parent, not from the previous slice: slice 3 sits 0.21 away.
        const float dz = static_cast<float>(i) * 0.07f;
        o->transform().set_localPosition({0, 0, m_negative ? dz : -dz});
        auto* r = o->AddComponent<engine::SpriteRenderer>();
        r->set_sharedMaterial(split);
        r->set_sprite(own->sprite());
        m_renderers.emplace_back(r);
    }
    for (int32_t i = 0; i < m_segments; ++i) {
        engine::MaterialPropertyBlock block;
        const float fi = static_cast<float>(i);
        // The outer slices reach 0.5 further, to take in art beyond the counted width. With start
        // x 0 and three segments the ranges are -0.64 to 0, 0 to 0.14 and 0.14 to 0.78. A property
        // block gives each renderer its own values while the material stays shared.
        block.SetFloat("_SplitStart", i == 0 ? x0 - 0.5f : x0 + c_sliceWidth * fi);
        block.SetFloat("_SplitEnd", x0 + c_sliceWidth * (fi + 1) + (i == m_segments - 1 ? 0.5f : 0.0f));
        m_renderers[static_cast<size_t>(i)]->SetPropertyBlock(block);
    }
}

void environmentSplitScript::fields(engine::Fields& f) {
    f("m_startPosition", m_startPosition);
    f("m_segments", m_segments);
    f("m_height", m_height);
    f("m_negative", m_negative);
}
