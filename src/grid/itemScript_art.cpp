// Art variants and the art renderers of an item.
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "grid/itemScript.h"

// Passes the sprites of an art variant and the item's own art renderers, each under a text key, to
// an engine::Fields visitor, and swaps the sprites shown at run time. The SetArt overloads write
// to the renderers in m_renderers and leave their mirror flags alone, so they build on the pose
// and flip that SetState applied before. The overload without arguments picks from the current
// variant by m_state. Start shows the grid and records the main renderer's shared material in
// itemMat.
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
    f("combineMaskFlipped", combineMaskFlipped);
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

// The first front renderer speaks for the item; without one the answer is white, which leaves a
// sprite untinted when multiplied in.
engine::Color itemScript::GetSpriteColor() const {
    if (m_renderers.empty() || !m_renderers[0]) return engine::Color::white();
    return m_renderers[0]->color();
}

// ---- art swaps of item plug-ins -------------------------------------------------------------------

void itemScript::SetArt(const SpriteRef& _sprite) {
    // An empty reference keeps the present art instead of blanking the item.
    if (!_sprite) return;
    for (auto& r : m_renderers)
        if (r) r->set_sprite(_sprite);
}

void itemScript::SetArt(const SpriteRef& _spriteLeft, const SpriteRef& _spriteRight) {
    // Only wallLeft takes the first sprite; every other pose, floor poses included, takes the
    // second.
    const SpriteRef& s = m_state == itemState::wallLeft ? _spriteLeft : _spriteRight;
    for (auto& r : m_renderers)
        if (r) r->set_sprite(s);
}

// A flipped item without a flipped sprite gets the main one, and the flipX that SetState set for
// that same fallback still mirrors it. The right wall falls back from wallFlipped to wall in the
// same way.
void itemScript::SetArt() {
    const artVariant& v = art();
    const SpriteRef* s = &v.main;
    if (m_state == itemState::flipped && v.flipped) s = &v.flipped;
    else if (m_state == itemState::wallLeft)
        s = &v.wall;
    else if (m_state == itemState::wallRight)
        s = v.wallFlipped ? &v.wallFlipped : &v.wall;
    for (auto& r : m_renderers)
        if (r) r->set_sprite(*s);
}

void itemScript::Start() {
    ShowGrid();
    // The main renderer's material as it is: set-up gives the renderer a copy of its own, and a
    // second copy here would cut the art off from the outline tags set on that one.
    if (const engine::SpriteRenderer* main = m_renderer.get()) itemMat = main->sharedMaterial();
}
