// What a shader gets to draw with: the draw context of one renderer and the blitters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vector.h"
#include "engine/render/framebuffer.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

class Camera;

// A 2D affine map (u, v) -> (a u + b v + tx, c u + d v + ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vector2 Apply(Vector2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
    // False when the map is degenerate.
    bool Invert(Affine2& out) const;
};

// Where the masks acting on one renderer cover the target, over that renderer's screen rectangle.
struct MaskCoverage {
    RectInt area;                 // target pixels, top-left origin
    std::vector<uint8_t> inside;  // 1 where some mask covers the pixel, row by row over area
    bool At(int x, int y) const {
        x -= area.x;
        y -= area.y;
        return x >= 0 && y >= 0 && x < area.width && y < area.height && inside[size_t(y) * area.width + x];
    }
};

struct DrawContext {
    Framebuffer* target = nullptr;
    const Camera* camera = nullptr;
    Matrix4x4 worldToPixel;     // world to target pixels, x from the left, y from the top
    float pixelsPerUnit = 100;  // target pixels per world unit vertically
    const Renderer* renderer = nullptr;
    const Material* material = nullptr;
    const MaterialPropertyBlock* block = nullptr;
    SpriteMaskInteraction interaction = SpriteMaskInteraction::None;
    const MaskCoverage* mask = nullptr;  // set when interaction is not None
    // The camera's stencil over the whole target, for the stencil shaders; `inside` is empty until
    // a shader first writes it, and it lasts for one camera render.
    MaskCoverage* stencil = nullptr;
    // Target pixels outside [clipX0, clipX1) x [clipY0, clipY1) are left alone: bands and dirty
    // rectangles draw every renderer clipped, and the pixels inside come out as a whole draw's.
    int clipX0 = 0, clipY0 = 0, clipX1 = 1 << 30, clipY1 = 1 << 30;
    int clipLeft() const { return clipX0 > 0 ? clipX0 : 0; }  // a clip past the edge is the edge
    int clipTop() const { return clipY0 > 0 ? clipY0 : 0; }
    int clipRight() const;   // min(clipX1, target width)
    int clipBottom() const;  // min(clipY1, target height)

    // Property lookups: the renderer's block, then the material, then the globals.
    float GetFloat(int id, float fallback) const;
    Color GetColor(int id, Color fallback) const;
    bool HasProperty(int id) const;
    std::string GetTag(std::string_view tag) const;

    // Whether the mask interaction lets pixel (x, y) be drawn.
    bool Visible(int x, int y) const {
        if (interaction == SpriteMaskInteraction::None) return true;
        bool in = mask && mask->At(x, y);
        return interaction == SpriteMaskInteraction::VisibleInsideMask ? in : !in;
    }
};

// Solid: a rim of outlineColor alone; Rim: the rim plus edgeColor on the sprite's own edge texels.
enum class OutlineStyle { None, Solid, Rim };

struct SpriteDrawOptions {
    Color tint = Color::white();
    // Draw only target columns whose centre lies in [bandStart, bandEnd), world units from the
    // renderer's object origin along the world x axis.
    bool band = false;
    float bandStart = 0, bandEnd = 0;
    OutlineStyle outline = OutlineStyle::None;
    Color outlineColor = Color::white();  // the rim around the sprite
    Color edgeColor = Color::white();     // multiplied into the sprite's own edge texels
    int outlineWidth = 1;                 // target pixels
};

// Texel (u from the left, v from the top of the sprite rect) to target pixel mapping of a sprite
// drawn by an object with that local-to-world matrix, mirrored as asked.
Affine2 SpriteToPixel(const Sprite& sprite, const Matrix4x4& localToWorld, const Matrix4x4& worldToPixel, bool flipX,
                      bool flipY);
// The target pixels a mapped w x h rect can touch, clipped to the target, grown by margin.
RectInt MappedRect(const Affine2& map, int w, int h, const Framebuffer& target, int margin = 0);

// Which materials draw their sprites outlined, and how, is the game's choice: a chooser, when one
// is set, fills the outline fields of the standard options from the draw context. Answers the
// chooser it replaces; null sets none (no outlines).
using OutlineChooser = void (*)(const DrawContext& ctx, SpriteDrawOptions& options);
OutlineChooser SetOutlineChooser(OutlineChooser chooser);

// The options the standard sprite shaders use: tint = renderer colour x "_Color", the split band
// when asked, and the outline the chooser picks.
SpriteDrawOptions StandardSpriteOptions(const DrawContext& ctx, Color rendererColor, bool splitBand);
// Whether two tints draw the same pixels (the blitters use them in 8.8 fixed point).
bool SameDrawnTint(Color a, Color b);
// Draws a sprite through the map with nearest sampling and alpha blending. Unrotated sprites at
// whole-number scales take integer pixel steps; anything else is sampled per pixel.
void DrawSprite(DrawContext& ctx, const Sprite& sprite, const Affine2& map, const SpriteDrawOptions& options);

// A sprite blit kept from frame to frame: what DrawSprite draws through its unrotated whole-scale
// path (the map in integers, the tint in 8.8, the split band's columns), worked out once and
// clipped to the target alone, so that a draw list redrawing a sprite that has not changed skips
// the renderer's material, shader, map and options. `sprite` null: nothing is kept, the renderer
// draws itself.
struct KeptBlit {
    const Sprite* sprite = nullptr;
    int kx = 1, ky = 1, Dx = 0, Dy = 0;  // target column i shows texel column floor((i + Dx) / kx), rows alike
    bool flipX = false, flipY = false;
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;       // the target pixels it may draw (none when x0 == x1)
    uint32_t tint[4] = {256, 256, 256, 256};  // red, green, blue, alpha in 8.8
    SpriteMaskInteraction interaction = SpriteMaskInteraction::None;
};
// Fills out with what DrawSprite(ctx, sprite, map, options) draws, for a context clipped to the
// target alone; false (out.sprite null) when that draw takes another path (an outline, a rotated
// or fractionally scaled map), which is drawn as it stands.
bool KeepSpriteBlit(const DrawContext& ctx, const Sprite& sprite, const Affine2& map, const SpriteDrawOptions& options,
                    KeptBlit& out);
// Draws a kept blit inside ctx's clip, through ctx's mask coverage: the pixels DrawSprite gives.
void DrawKeptBlit(DrawContext& ctx, const KeptBlit& blit);

// True when DrawSprite with these options would cover every pixel of `region` with opaque texels
// (an unrotated whole-scale map, a sprite without clear or translucent texels, no outline, band,
// mask or alpha tint): what was under the region does not show, so it need not be cleared.
bool CoversOpaque(const DrawContext& ctx, const Sprite& sprite, const Affine2& map, const SpriteDrawOptions& options,
                  RectInt region);

// The code path of unrotated whole-scale sprite blits: Scalar is the plain reference loop, the
// SIMD paths blend whole spans and give the same pixels bit for bit. The best path the CPU has is
// chosen at start; SetBlendPath answers false (and changes nothing) when the CPU lacks the path.
enum class BlendPath { Scalar, Sse2, Avx2 };
bool SetBlendPath(BlendPath path);
BlendPath GetBlendPath();
const char* BlendPathName(BlendPath path);

// A blit of the axis-mapped path flattened: the texel each target pixel of `rect` took, tinted,
// masked and split as drawn (0 where nothing was drawn), so that benchmarks can draw the same
// pixels through a plain "over" (a floor or another library) and compare.
struct FlatBlit {
    RectInt rect;
    std::vector<uint32_t> texels;  // rect.width per row, rows top first
};
struct BlitRecording {
    std::vector<FlatBlit> blits;
    int others = 0;  // sprite draws another path took (not flattened)
};
// While set, every DrawSprite on this thread is also recorded there; null stops it.
void RecordBlits(BlitRecording* sink);

// Blends one colour over a target pixel (straight alpha), honouring the mask interaction.
void BlendPixel(DrawContext& ctx, int x, int y, Color32 c);
// Blends a colour over a rectangle of target pixels (top-left origin), clipped.
void FillRect(DrawContext& ctx, RectInt rect, Color c);

// Sets coverage to value where the mask sprite, mapped by map, has alpha above cutoff.
void RasterizeMask(const Sprite& sprite, const Affine2& map, float alphaCutoff, MaskCoverage& coverage,
                   uint8_t value = 1);

}  // namespace engine
