// Art variants and the art renderers of an item.
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "grid/itemScript.h"

void itemScript::artVariant::fields(engine::Fields& f) {
    f("name", name);
    f("oldNames", oldNames);
    f("main", main);
    f("mainShadow", mainShadow);
    f("flipped", flipped);
    f("flippedShadow", flippedShadow);
    f("reverse", reverse);
    f("reverseShadow", reverseShadow);
    f("reverseFlipped", reverseFlipped);
    f("reverseFlippedShadow", reverseFlippedShadow);
    f("stacked", stacked);
    f("stackedOn", stackedOn);
    f("stackedOnShadow", stackedOnShadow);
    f("combined", combined);
    f("combineMask", combineMask);
    f("combineMaskOffsets", combineMaskOffsets);
    f("combineDepth", combineDepth);
    f("wall", wall);
    f("wallShadow", wallShadow);
    f("wallFlipped", wallFlipped);
    f("wallFlippedShadow", wallFlippedShadow);
    f("hook", hook);
    f("hookBack", hookBack);
    f("hookFlipped", hookFlipped);
    f("hookFlippedBack", hookFlippedBack);
    f("hanger", hanger);
    f("hangerBack", hangerBack);
    f("hangerFlipped", hangerFlipped);
    f("hangerFlippedBack", hangerFlippedBack);
    f("standing", standing);
    f("standingShadow", standingShadow);
    f("standingFlipped", standingFlipped);
    f("standingFlippedShadow", standingFlippedShadow);
    f("bar", bar);
    f("barBack", barBack);
    f("barFlipped", barFlipped);
    f("barFlippedBack", barFlippedBack);
    f("rack", rack);
    f("rackFlipped", rackFlipped);
    f("holder", holder);
    f("holderFlipped", holderFlipped);
    f("m_stackPixelSize", m_stackPixelSize);
    f("m_standPixelSize", m_standPixelSize);
    f("m_sweetener", m_sweetener);
}

void itemScript::fieldsArt(engine::Fields& f) {
    f("m_renderer", m_renderer);
    f("m_rendererShadow", m_rendererShadow);
    f("m_shadowDepth", m_shadowDepth);
    f("m_showShadow", m_showShadow);
}

engine::Color itemScript::GetSpriteColor() const {
    if (m_renderers.empty() || !m_renderers[0]) return engine::Color::white();
    return m_renderers[0]->color();
}
