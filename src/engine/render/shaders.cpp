// The built-in shaders. Sprite shaders share one body; what differs is whether the split band
// applies. Other renderers (lines, text, particles) draw themselves and read only "_Color".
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
    Affine2 map = SpriteToPixel(*sprite, sr->transform().localToWorldMatrix(), ctx.worldToPixel, sr->flipX(), sr->flipY());
    DrawSprite(ctx, *sprite, map, StandardSpriteOptions(ctx, sr->color(), split));
}

}  // namespace

void RegisterBuiltinShaders() {
    Shader::Register("Sprites/Default", [](DrawContext& ctx) { spriteShader(ctx, false); });
    Shader::Register("Sprites/Outline", [](DrawContext& ctx) { spriteShader(ctx, false); });
    Shader::Register("Sprites/DepthSplit", [](DrawContext& ctx) { spriteShader(ctx, true); });
    Shader::Register("Custom/ShaderForTest2", [](DrawContext& ctx) { spriteShader(ctx, false); });
}

}  // namespace engine::detail
