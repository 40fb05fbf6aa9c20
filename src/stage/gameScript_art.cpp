// The stage's shared art: materials, grid overlay sprites and pin art.
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "stage/gameScript.h"

void gameScript::pinType::fields(engine::Fields& f) {
    f("sprite", sprite);
    f("tint", tint);
}

void gameScript::fieldsArt(engine::Fields& f) {
    // A stage may name its materials before any renderer has been read.
    engine::RegisterMaterialLoader();
    engine::RegisterSpriteLoader();
    f("m_materials", m_materials);
    f("m_grid", m_grid);
    f("m_gridVertical", m_gridVertical);
    f("m_join", m_join);
}
