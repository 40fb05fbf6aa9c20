// Draws one sprite: tinted, mirrored, sorted, optionally clipped by sprite masks.
#pragma once

#include <memory>

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

class SpriteRenderer final : public Renderer {
    ENGINE_COMPONENT(SpriteRenderer)
public:
    // Animations key the colour and the sprite.
    static void animatable(Animatable& a);

    // No sprite draws nothing.
    const std::shared_ptr<Sprite>& sprite() const { return m_sprite; }
    void set_sprite(std::shared_ptr<Sprite> s) {
        if (s != m_sprite) m_sprite = std::move(s), touch();  // animations set it every frame
    }

    // Multiplied into every texel (float channels, alpha included).
    Color color() const { return m_color; }
    // A colour that draws as the last one did (the blitters take tints in 8.8 fixed point) draws
    // nothing again: a colour flickering by small steps every frame leaves most frames still.
    void set_color(Color c);

    // Mirroring around the pivot, like a negative scale on that axis.
    bool flipX() const { return m_flipX; }
    void set_flipX(bool v) {
        if (v != m_flipX) m_flipX = v, touch();
    }
    bool flipY() const { return m_flipY; }
    void set_flipY(bool v) {
        if (v != m_flipY) m_flipY = v, touch();
    }

    // The sprite's rectangle in world space (min and max corners in x and y); false without sprite.
    bool GetWorldRect(Vector2& min, Vector2& max) const;

    void fields(Fields& f) override;  // "sprite", "color", "flipX", "flipY" and the renderer fields

    void Draw(DrawContext& ctx) const override;
    RectInt ScreenRect(const DrawContext& ctx) const override;
    // Tracked: the sprite's pixels are taken as fixed once drawn.
    uint64_t drawStamp() const override { return trackedStamp(); }
    // Whether the renderer, drawn first, hides every pixel of region (the frame's clear can go).
    bool CoversOpaque(const DrawContext& ctx, RectInt region) const;
    bool KeepBlit(const DrawContext& ctx, KeptBlit& out) const override;
    void PrepareForThreads() const override {
        if (m_sprite && m_sprite->height() > 0) m_sprite->rowSpans(0);
    }

private:
    std::shared_ptr<Sprite> m_sprite;
    Color m_color = Color::white();
    bool m_flipX = false;
    bool m_flipY = false;
};

}  // namespace engine
