// Sprites: a rectangle of a sheet with a pivot, a pixel density and optional physics outlines.
//
// Sheets are PNG files with a JSON sidecar of the same stem ("box.png" and "box.json"):
//   {"pixelsPerUnit": 100,
//    "sprites": [{"name": "closed", "rect": [x, y, w, h], "pivot": [0.5, 0],
//                 "outlines": [[[x, y], [x, y], ...], ...]}]}
// rect is in sheet pixels from the top-left corner; pivot is normalised within the rect from its
// bottom-left corner; outline points are in pixels of the rect from its top-left corner, y down,
// as tools/sprite-outlines writes them. A sheet without a sidecar is one sprite, pivot centred.
// Asset paths name a sprite as "sprites/box.png#closed"; without "#name" the first sprite.
#pragma once

#include <atomic>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/vector.h"
#include "engine/render/framebuffer.h"

namespace engine {

class Sprite {
public:
    Sprite() = default;
    // A sprite over a rectangle of a texture (top-left pixel rect), pivot normalised from the
    // rect's bottom-left corner.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<const Texture> texture, RectInt rect,
                                          Vector2 normalizedPivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);

    std::string name;

    // The sheet's pixels (a loaded sheet is decoded at the first read of them).
    const std::shared_ptr<const Texture>& texture() const {
        needPixels();
        return m_texture;
    }
    RectInt rect() const { return m_rect; }
    // The pivot in pixels from the rect's bottom-left corner, y up.
    Vector2 pivot() const { return m_pivot; }
    Vector2 normalizedPivot() const;
    float pixelsPerUnit() const { return m_pixelsPerUnit; }
    int width() const { return m_rect.width; }
    int height() const { return m_rect.height; }
    // The rect in local units around the pivot: min and max corners.
    Vector2 localMin() const;
    Vector2 localMax() const;

    // Texel (u, v) of the rect, u from the left, v from the top; clear outside the rect.
    Color32 GetPixel(int u, int v) const;
    // Row v of the rect (width() texels), v from the top.
    const uint32_t* row(int v) const {
        needPixels();
        return m_texture->row(m_rect.y + v) + m_rect.x;
    }

    // Physics outlines in local units (pivot at the origin, y up).
    int GetPhysicsShapeCount() const { return static_cast<int>(m_shapes.size()); }
    int GetPhysicsShapePointCount(int shape) const;
    // Replaces out with the points of one outline and returns their number (0 when out of range).
    int GetPhysicsShape(int shape, std::vector<Vector2>& out) const;
    const std::vector<std::vector<Vector2>>& physicsShapes() const { return m_shapes; }
    // Outlines given in rect pixels (top-left origin, y down), as in the sidecar.
    void SetPhysicsShapesFromPixels(const std::vector<std::vector<Vector2>>& pixelPaths);
    void SetPhysicsShapes(std::vector<std::vector<Vector2>> localPaths) { m_shapes = std::move(localPaths); }

    // Per row, the runs of texels that are fully opaque or partly transparent (clear texels are in
    // no run), in one flat array built once: the reference blitter copies opaque runs and blends
    // translucent ones.
    struct Run {
        uint16_t start, length;
        uint8_t kind;  // 1 opaque, 2 translucent (2 in spans: blend, clear and opaque texels included)
    };
    std::span<const Run> rowRuns(int v) const {
        buildRuns();
        return {m_runs.data() + m_runStart[size_t(v)], m_runs.data() + m_runStart[size_t(v) + 1]};
    }
    // The same rows as few spans for the SIMD blitters: long opaque runs to copy, and blend spans
    // that take in the translucent texels with the short opaque and clear stretches between them
    // (blending those gives the same pixels as copying or skipping them).
    std::span<const Run> rowSpans(int v) const {
        buildRuns();
        return {m_spans.data() + m_spanStart[size_t(v)], m_spans.data() + m_spanStart[size_t(v) + 1]};
    }

    // A sheet read from its file but not yet decoded (sprite.cpp).
    struct Sheet;
    // A sprite of a loaded sheet; its texture is decoded when one of its sprites is first drawn or read.
    static std::shared_ptr<Sprite> OfSheet(std::shared_ptr<Sheet> sheet, RectInt rect, Vector2 normalizedPivot,
                                           float pixelsPerUnit);

private:
    static void place(Sprite& s, int textureWidth, int textureHeight, RectInt rect, Vector2 normalizedPivot,
                      float pixelsPerUnit);
    // Most of a start's sheets are not drawn in its first frame: each is decoded once, on the
    // first read of its pixels (by whichever thread comes first; the others wait for it).
    void needPixels() const {
        if (!m_decoded.load(std::memory_order_acquire)) [[unlikely]]
            decodeSheet();
    }
    void decodeSheet() const;
    std::shared_ptr<Sheet> m_sheet;
    mutable std::atomic<bool> m_decoded{true};
    std::shared_ptr<const Texture> m_texture;
    RectInt m_rect;
    Vector2 m_pivot;
    float m_pixelsPerUnit = 100.0f;
    std::vector<std::vector<Vector2>> m_shapes;
    void buildRuns() const {
        if (!m_runsBuilt) buildRunsNow();
    }
    void buildRunsNow() const;
    mutable std::vector<Run> m_runs, m_spans;
    mutable std::vector<uint32_t> m_runStart, m_spanStart;  // per row and one past the last
    mutable bool m_runsBuilt = false;
};

// Loads a sprite by asset path ("sprites/box.png#closed"); null with an error line when the
// sheet, the sidecar or the name is missing or broken. Cached through engine::Assets, which
// this loader is registered with.
std::shared_ptr<Sprite> LoadSprite(const std::string& path);
// Every sprite of one sheet (path below the data root, "sprites/box.png"), in sidecar order.
std::vector<std::shared_ptr<Sprite>> LoadSpriteSheet(const std::string& sheetPath);
// Registers the Sprite loader with engine::Assets (done at start-up; safe to call again).
void RegisterSpriteLoader();

// Decodes PNG bytes into an RGBA8 image; false (image emptied) when they are not a PNG, with the
// decoder's reason in *why when given.
bool DecodePngToTexture(const std::vector<uint8_t>& bytes, Texture& out, std::string* why = nullptr);

}  // namespace engine
