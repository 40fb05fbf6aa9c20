// A font the labels can be given is the UI text's own font asset: a small JSON in
// data/fonts/<name>.json naming the glyph source (GNU Unifont), the pixel height of a line (a
// multiple of the 16-pixel glyph, so letters stay whole pixels) and whether the glyphs are outlined:
//   {"font": "unifont", "pixelHeight": 32, "outline": false}
// Font sets name fonts by that file name; loads are cached, one instance per name, shared with the
// fonts the scenes give their texts.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/graphic.h"

using fontAsset = engine::ui::FontAsset;

// The font of that name, or null (with an error) when its file is missing or not a font.
std::shared_ptr<fontAsset> FindFont(const std::string& name);
