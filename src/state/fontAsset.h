// A font the labels can be given: a small JSON in data/fonts/<name>.json naming the glyph source
// (GNU Unifont), the pixel height of a line (a multiple of the 16-pixel glyph, so letters stay
// whole pixels) and whether the glyphs are drawn with an outline:
//   {"font": "unifont", "pixelHeight": 32, "outline": false}
// Font sets name fonts by that file name; loads are cached, one instance per name.
#pragma once

#include <memory>
#include <string>

struct fontAsset {
    std::string name;          // the file name without ".json"
    std::string font = "unifont";
    int pixelHeight = 16;
    bool outline = false;

    // The font of that name, or null (with an error) when its file is missing or not a font.
    static std::shared_ptr<const fontAsset> Find(const std::string& name);
};
