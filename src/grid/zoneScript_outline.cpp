// The outline tint of a room.
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "grid/zoneScript.h"

void zoneScript::SetOutlineColor(engine::Color color) {
    if (m_outline.empty()) return;
    float h = 0, s = 0, v = 0;
    engine::Color::RGBToHSV(color, h, s, v);
    // Outlines read as a deeper, darker shade of the room colour.
    engine::Color tint = engine::Color::HSVToRGB(h, s * 1.35f, v * 0.7f);
    tint.a = 1;
    for (auto& r : m_outline) {
        if (!r) continue;
        r->set_sortingOrder(-1);
        r->set_color(tint);
    }
}

void zoneScript::SetOutlineColor() {
    for (auto& r : m_outline) {
        if (!r) continue;
        r->set_sortingOrder(0);
        r->set_color(engine::Color::white());
    }
}

void zoneScript::boxMask::fields(engine::Fields& f) {
    f("height", height);
    f("mask", mask);
}
