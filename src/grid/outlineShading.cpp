// Outlined materials. The "Outline" override tag picks the rim the sprite shaders draw: "Hover"
// (or "SplitHover") a one-art-pixel white rim around a hovered item, "Outline", "SplitOutline" and
// "GridOutline" a rim of "_OutlineColor1" with the sprite's edge texels tinted by "_OutlineColor2",
// both under the global "_OutlineColor", "_OutlineSize" world units wide (0.01 is one art pixel).
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/draw.h"

namespace {

void chooseOutline(const engine::DrawContext& ctx, engine::SpriteDrawOptions& o) {
    using engine::Color;
    using engine::Shader;
    static const int kOutline1 = Shader::PropertyToID("_OutlineColor1");
    static const int kOutline2 = Shader::PropertyToID("_OutlineColor2");
    std::string tag = ctx.GetTag("Outline");
    if (tag.empty()) return;
    if (tag.rfind("Split", 0) == 0) tag = tag.substr(5);  // split slices outline like whole sprites
    if (tag == "Hover") {
        o.outline = engine::OutlineStyle::Solid;
        o.outlineColor = Color::white();
        o.outlineWidth = std::max(1, static_cast<int>(std::lround(ctx.pixelsPerUnit * 0.01f)));
    } else if (tag == "Outline" || tag == "GridOutline") {
        float size = Shader::GetGlobalFloat("_OutlineSize", 0.01f);
        if (size <= 0) return;
        Color global = Shader::GetGlobalColor("_OutlineColor", Color::white());
        o.outline = engine::OutlineStyle::Rim;
        o.outlineColor = ctx.GetColor(kOutline1, Color::white()) * global;
        o.edgeColor = ctx.GetColor(kOutline2, Color::white());
        o.edgeColor.a = 1.0f;
        o.outlineWidth = std::max(1, static_cast<int>(std::lround(size * ctx.pixelsPerUnit)));
    }
}

// Set before any frame is drawn; the engine holds the chooser in a constant-initialised pointer.
[[maybe_unused]] const engine::OutlineChooser s_previous = engine::SetOutlineChooser(chooseOutline);

}  // namespace
