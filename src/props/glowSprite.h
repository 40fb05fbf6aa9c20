// The glow of a lamp, room fixture or item alike: shown only above level 0, coloured and scaled by
// the lamp's gradient and curve at its level.
#pragma once

#include "engine/math/curve.h"
#include "engine/math/gradient.h"
#include "engine/render/sprite_renderer.h"

inline void ApplyGlow(engine::SpriteRenderer* _glow, const engine::Gradient& _color,
                      const engine::AnimationCurve& _size, float _level) {
    if (!_glow) return;
    _glow->set_enabled(_level > 0);
    _glow->set_color(_color.Evaluate(_level));
    const float s = _size.Evaluate(_level);
    _glow->transform().set_localScale({s, s, s});
}
