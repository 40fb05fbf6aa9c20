#include "engine/render/sprite_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/animatable.h"
#include "engine/core/registry.h"
#include "engine/render/draw.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(SpriteRenderer)

void SpriteRenderer::animatable(Animatable& a) {
    a.numbers("color", "rgba", &SpriteRenderer::color, &SpriteRenderer::set_color);
    a.sprite("sprite", &SpriteRenderer::set_sprite);
}
ENGINE_REGISTER_ANIMATABLE(SpriteRenderer)

void SpriteRenderer::fields(Fields& f) {
    RegisterSpriteLoader();
    AssetField(f, "sprite", m_sprite);
    f("color", m_color);
    f("flipX", m_flipX);
    f("flipY", m_flipY);
    rendererFields(f);
}

bool SpriteRenderer::GetWorldRect(Vector2& min, Vector2& max) const {
    if (!m_sprite) return false;
    Vector2 lo = m_sprite->localMin(), hi = m_sprite->localMax();
    if (m_flipX) std::swap(lo.x, hi.x), lo.x = -lo.x, hi.x = -hi.x;
    if (m_flipY) std::swap(lo.y, hi.y), lo.y = -lo.y, hi.y = -hi.y;
    const Matrix4x4& m = transform().localToWorldMatrix();
    Vector3 c[4] = {m.MultiplyPoint3x4({lo.x, lo.y, 0}), m.MultiplyPoint3x4({hi.x, lo.y, 0}),
                    m.MultiplyPoint3x4({lo.x, hi.y, 0}), m.MultiplyPoint3x4({hi.x, hi.y, 0})};
    min = max = c[0].xy();
    for (auto& p : c) {
        min.x = std::min(min.x, p.x), min.y = std::min(min.y, p.y);
        max.x = std::max(max.x, p.x), max.y = std::max(max.y, p.y);
    }
    return true;
}

void SpriteRenderer::Draw(DrawContext& ctx) const {
    const Shader* s = drawMaterial().shader();
    if (!s) s = Shader::Default();
    if (s) s->Draw(ctx);
}

bool SpriteRenderer::KeepBlit(const DrawContext& ctx, KeptBlit& out) const {
    // The sprite shaders' own draw (see Draw), when the shader says it is nothing more.
    out = KeptBlit{};
    const Shader* s = drawMaterial().shader();
    if (!s) s = Shader::Default();
    if (!s || !m_sprite || s->spriteDraw() == SpriteDraw::None) return false;
    Affine2 map = SpriteToPixel(*m_sprite, transform().localToWorldMatrix(), ctx.worldToPixel, m_flipX, m_flipY);
    return KeepSpriteBlit(ctx, *m_sprite, map,
                          StandardSpriteOptions(ctx, m_color, s->spriteDraw() == SpriteDraw::Split), out);
}

void SpriteRenderer::set_color(Color c) {
    if (c == m_color) return;
    static const int kColor = Shader::PropertyToID("_Color");
    DrawContext ctx;
    ctx.material = &drawMaterial();
    ctx.block = HasPropertyBlock() ? &propertyBlock() : nullptr;
    const Color k = ctx.GetColor(kColor, Color::white());
    const bool same = SameDrawnTint(m_color * k, c * k);
    m_color = c;
    if (!same) touch();
}

bool SpriteRenderer::CoversOpaque(const DrawContext& ctx, RectInt region) const {
    if (!m_sprite || drawMaterial().shader() != Shader::Default()) return false;
    Affine2 map = SpriteToPixel(*m_sprite, transform().localToWorldMatrix(), ctx.worldToPixel, m_flipX, m_flipY);
    return engine::CoversOpaque(ctx, *m_sprite, map, StandardSpriteOptions(ctx, m_color, false), region);
}

RectInt SpriteRenderer::ScreenRect(const DrawContext& ctx) const {
    if (!m_sprite || !ctx.target) return {};
    Affine2 map = SpriteToPixel(*m_sprite, transform().localToWorldMatrix(), ctx.worldToPixel, m_flipX, m_flipY);
    // A sprite drawn without a rim keeps to its mapped pixels; two more cover maps that sample between
    // pixels (a stencil's marks). The rim is chosen from what the draw reads (the material, its tags,
    // the globals), each of which moves the renderer's stamp or the camera's when it changes.
    int margin = 2;
    if (ctx.material && StandardSpriteOptions(ctx, m_color, false).outline != OutlineStyle::None) {
        // Room for an outline rim: the global outline size, at least five art pixels.
        static const int kOutlineSize = Shader::PropertyToID("_OutlineSize");
        auto* size = Shader::globals().Find(kOutlineSize);
        float rim = std::max(0.05f, size && std::holds_alternative<float>(*size) ? std::get<float>(*size) : 0.0f);
        margin = static_cast<int>(std::ceil(rim * ctx.pixelsPerUnit)) + 1;
    } else if (!ctx.material) {
        margin = static_cast<int>(std::ceil(0.05f * ctx.pixelsPerUnit)) + 1;  // not told: room for any rim
    }
    return MappedRect(map, m_sprite->width(), m_sprite->height(), *ctx.target, margin);
}

}  // namespace engine
