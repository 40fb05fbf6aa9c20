/*
 * Picks the first entry listed for the current language and puts its sprite on the UI image, or on
 * the sprite renderer without one.
 */
#include "state/locArtScript.h"

#include <algorithm>

#include "engine/render/sprite_renderer.h"
#include "state/gameStateScript.h"
#include "state/uiTargets.h"

ENGINE_REGISTER_COMPONENT(locArtScript)

void locArtScript::Set() {
    const auto language = gameStateScript::language();
    auto it = std::find_if(m_items.begin(), m_items.end(),
                           [language](const languageItem& i) { return i.m_language == language; });
    const bool matched = it != m_items.end();
    if (matched && it->m_art) {
        if (auto image = uiImageTarget::Of(gameObject())) image->SetSprite(it->m_art);
        else if (auto* renderer = GetComponent<engine::SpriteRenderer>())
            renderer->set_sprite(it->m_art);
    }
    // An entry with an empty sprite still counts as a match, so the object is shown with its
    // previous picture.
    if (m_hideIfNoMatch) gameObject().SetActive(matched);
}

void locArtScript::fields(engine::Fields& f) {
    f("m_items", m_items);
    f("m_hideIfNoMatch", m_hideIfNoMatch);
}
