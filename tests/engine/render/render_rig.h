// Small scenes rendered into tiny targets, compared as character pictures: one letter per pixel.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/png.h"

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"

namespace render_test {

using namespace engine;

// Inverse of PaletteChar for the eight named letters. Every other character, not just a space,
// gives alpha 0, so a mistyped letter in a pattern leaves a hole instead of failing.
inline Color32 PaletteColor(char c) {
    switch (c) {
        case 'R': return {255, 0, 0, 255};
        case 'G': return {0, 255, 0, 255};
        case 'B': return {0, 0, 255, 255};
        case 'W': return {255, 255, 255, 255};
        case 'Y': return {255, 255, 0, 255};
        case 'M': return {255, 0, 255, 255};
        case 'C': return {0, 255, 255, 255};
        case '.': return {0, 0, 0, 255};
        default: return {0, 0, 0, 0};  // ' ' transparent in sprite patterns
    }
}

// Matches all four channels exactly, so a blended pixel such as (128, 0, 0, 255) reads as '?' and
// has to be checked through GetPixel. A new colour needs its letter in this string as well as a
// case in PaletteColor.
inline char PaletteChar(Color32 c) {
    for (char k : std::string("RGBWYMC."))
        if (PaletteColor(k) == c) return k;
    return '?';
}

inline std::vector<std::string> Picture(const Framebuffer& fb) {
    std::vector<std::string> rows;
    for (int y = 0; y < fb.height(); ++y) {
        std::string r;
        for (int x = 0; x < fb.width(); ++x) r += PaletteChar(fb.GetPixel(x, y));
        rows.push_back(r);
    }
    return rows;
}

// A sprite drawn from a pattern (rows top first; ' ' is transparent), pivot at its top-left corner
// unless told otherwise.
inline std::shared_ptr<Sprite> PatternSprite(const std::vector<std::string>& rows, Vector2 pivot = {0, 1}) {
    // The first row sets the width: rows must not be empty, and later rows need at least as many
    // characters as the first.
    auto tex = std::make_shared<Texture>(int(rows[0].size()), int(rows.size()));
    for (int y = 0; y < tex->height(); ++y)
        for (int x = 0; x < tex->width(); ++x) tex->SetPixel(x, y, PaletteColor(rows[size_t(y)][size_t(x)]));
    // The pivot is in fractions of the sprite with y upwards, so {0.5, 1} is the middle of the top
    // edge.
    return Sprite::Create(tex, {0, 0, tex->width(), tex->height()}, pivot);
}

inline std::shared_ptr<Sprite> SolidSprite(int w, int h, char c, Vector2 pivot = {0, 1}) {
    return PatternSprite(std::vector<std::string>(size_t(h), std::string(size_t(w), c)), pivot);
}

// A world with one camera at 100 pixels per unit rendering into a w x h target, black background.
struct Rig {
    World world;
    std::shared_ptr<RenderTarget> target;
    Camera* camera;

    explicit Rig(int w = 8, int h = 8) : target(std::make_shared<RenderTarget>(w, h)) {
        Object* o = world.CreateObject("Camera");
        o->transform().set_position({0, 0, -10});
        camera = o->AddComponent<Camera>();
        // The orthographic size is half the visible height in units: a target 8 pixels high gets
        // 0.04, so 0.08 units span 8 pixels. Px relies on this scale.
        camera->set_orthographicSize(float(h) / 200.0f);
        camera->set_backgroundColor(Color::black());
        camera->set_targetTexture(target);
    }

    // World position of the top-left corner of target pixel (x, y).
    Vector3 Px(float x, float y, float z = 0) const {
        // The camera looks at the world origin, so offsets count from the target's centre, and y
        // flips because pixel rows run downwards. In an 8 x 8 target, Px(0, 0) is (-0.04, 0.04)
        // and Px(4, 4) the origin. Dividing by 2.0f keeps the half pixel of odd sizes.
        return {(x - target->width() / 2.0f) / 100.0f, (target->height() / 2.0f - y) / 100.0f, z};
    }

    SpriteRenderer* Add(const std::string& name, std::shared_ptr<Sprite> sprite, Vector3 pos, int order = 0,
                        Transform* parent = nullptr) {
        Object* o = world.CreateObject(name, parent);
        o->transform().set_position(pos);
        auto* r = o->AddComponent<SpriteRenderer>();
        r->set_sprite(std::move(sprite));
        r->set_sortingOrder(order);
        return r;
    }

    // The step also renders the camera, so changes made to objects after one call show up in the
    // next.
    std::vector<std::string> Frame() {
        world.Step(1.0f / 60.0f);
        return Picture(target->image());
    }
};

// Compares an image with tests/data/render/<name>.png pixel for pixel (TARROWICK_UPDATE_GOLDEN=1
// writes it instead).
inline void ExpectGolden(const Framebuffer& image, const std::string& name) {
    const std::string golden = std::string(TARROWICK_TEST_DATA) + "/render/" + name + ".png";
    RgbaImage actual(image.width(), image.height());
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x) actual.set(x, y, image.GetPixel(x, y));
    // Any value counts, even 0, since only presence is tested. The comparison below still runs,
    // against the file just written.
    if (std::getenv("TARROWICK_UPDATE_GOLDEN")) {
        std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
        Png::EncodeFile(golden, actual);
    }
    ASSERT_TRUE(std::filesystem::exists(golden)) << "run with TARROWICK_UPDATE_GOLDEN=1 to write " << golden;
    const RgbaImage expected = Png::DecodeFile(golden);
    // Sizes must agree before the loop, which indexes both images with the expected bounds.
    ASSERT_EQ(expected.width, actual.width) << name;
    ASSERT_EQ(expected.height, actual.height) << name;
    int differing = 0;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            if (!(expected.at(x, y) == actual.at(x, y))) ++differing;
    EXPECT_EQ(differing, 0) << name;
}

}  // namespace render_test
