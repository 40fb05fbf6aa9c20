// The built-in shaders. Sprite shaders share one body; what differs is whether the split band
// applies, or whether they work the stencil. Other renderers (lines, text, particles) draw themselves and read only "_Color".
#include "engine/render/draw.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"

namespace engine::detail {

namespace {

void spriteShader(DrawContext& ctx, bool split) {
    auto* sr = dynamic_cast<const SpriteRenderer*>(ctx.renderer);
    if (!sr) return;  // other renderers draw themselves
    const Sprite* sprite = sr->sprite().get();
    if (!sprite) return;
    Affine2 map = SpriteToPixel(*sprite, sr->transform().localToWorldMatrix(), ctx.worldToPixel, sr->flipX(),
                                sr->flipY());
    DrawSprite(ctx, *sprite, map, StandardSpriteOptions(ctx, sr->color(), split));
}

// Stencil shaders: one renderer marks (or unmarks) its sprite's shape in the camera's stencil and
// draws nothing; a stencil-masked renderer draws only where it is marked. Placed in one sorting
// group at orders -1 (mark), 0 (art) and 1 (unmark) they cut art to another sprite's shape.
void stencilShader(DrawContext& ctx, uint8_t value) {
    auto* sr = dynamic_cast<const SpriteRenderer*>(ctx.renderer);
    if (!sr || !sr->sprite() || !ctx.stencil || !ctx.target) return;
    MaskCoverage& st = *ctx.stencil;
    if (st.inside.empty()) {
        if (value == 0) return;
        st.area = {0, 0, ctx.target->width(), ctx.target->height()};
        st.inside.assign(size_t(st.area.width) * size_t(st.area.height), 0);
    }
    static const int kCutoff = Shader::PropertyToID("_Cutoff");
    Affine2 map = SpriteToPixel(*sr->sprite(), sr->transform().localToWorldMatrix(), ctx.worldToPixel, sr->flipX(),
                                sr->flipY());
    RasterizeMask(*sr->sprite(), map, ctx.GetFloat(kCutoff, 0.5f), st, value);
}

void stencilMaskedShader(DrawContext& ctx) {
    if (!ctx.stencil || ctx.stencil->inside.empty()) return;  // nothing marked: nothing shows
    ctx.interaction = SpriteMaskInteraction::VisibleInsideMask;
    ctx.mask = ctx.stencil;
    spriteShader(ctx, false);
}

}  // namespace

void RegisterBuiltinShaders() {
    Shader::Register("Sprites/StencilWrite", [](DrawContext& ctx) { stencilShader(ctx, 1); });
    Shader::Register("Sprites/StencilClear", [](DrawContext& ctx) { stencilShader(ctx, 0); });
    Shader::Register("Sprites/StencilMasked", stencilMaskedShader);
    // The sprite shaders' own draw, which the draw list may keep between frames.
    const auto plain = [](DrawContext& ctx) { spriteShader(ctx, false); };
    Shader::Register("Sprites/Default", plain, SpriteDraw::Plain);
    Shader::Register("Sprites/Outline", plain, SpriteDraw::Plain);
    const auto split = [](DrawContext& ctx) { spriteShader(ctx, true); };
    Shader::Register("Sprites/DepthSplit", split, SpriteDraw::Split);
    Shader::Register("Custom/ShaderForTest2", plain, SpriteDraw::Plain);
}

}  // namespace engine::detail
