// What a camera drew last: its renderers in draw order and what each looked like, so that a frame
// where nothing changed is not drawn again and a changed one redraws only its dirty rectangles.
// The order is sorted again only when renderers come or go, or their order, depth or groups change.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/math/vector.h"
#include "engine/render/draw.h"
#include "engine/render/framebuffer.h"

namespace engine {

class Camera;
class Renderer;
class SortingGroup;
class SpriteMask;

class CameraDrawList {
public:
    // What the camera's target needs this frame.
    enum class Need { Nothing, Rects, All };

    // Brings the list up to date with the world and tells what changed since the last Draw. The list
    // draws into the camera's target, or into `into` (a post-processed camera's scene image).
    Need Prepare(Camera& camera, Framebuffer* into = nullptr);
    // Draws what Prepare found (everything when `all`); the target keeps the rest from before.
    void Draw(Camera& camera, bool all);
    // The rectangles the last Draw redrew (the whole target after a full draw).
    const std::vector<RectInt>& drawnRects() const { return m_drawn; }
    // What Prepare found changed, merged (empty when nothing did; not meaningful after Need::All).
    const std::vector<RectInt>& dirtyRects() const { return m_dirty; }
    // Where its renderers draw, as the last Prepare found them: the box around their rectangles
    // (empty when there are none).
    RectInt drawnBounds() const {
        int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
        for (const Entry& e : m_entries)
            if (e.rect.width > 0 && e.rect.height > 0)
                x0 = std::min(x0, e.rect.x), y0 = std::min(y0, e.rect.y), x1 = std::max(x1, e.rect.x + e.rect.width),
                y1 = std::max(y1, e.rect.y + e.rect.height);
        return x0 < x1 && y0 < y1 ? RectInt{x0, y0, x1 - x0, y1 - y0} : RectInt{};
    }
    // Draws the renderers inside each of rects over what the target holds there, clearing nothing:
    // for a camera drawn over pixels another camera has just put back in those places.
    void DrawOver(const std::vector<RectInt>& rects);
    // How many times Draw ran.
    uint64_t draws() const { return m_draws; }
    // Forgets the target's contents: the next frame draws all.
    void Invalidate() { m_valid = false, m_postValid = false, m_postKept = false, ++m_maskGeneration; }
    // Whether UI or post-processing went over the pixels of the last Draw.
    bool overdrawn() const { return m_overdrawn; }
    void set_overdrawn(bool v) { m_overdrawn = v; }
    // The post-processing signature the last drawn frame was finished with.
    uint64_t postSignature() const { return m_postSignature; }
    void set_postSignature(uint64_t v) { m_blendChanged = v != m_postSignature, m_postSignature = v; }
    // Whether the last signature set differed from the one before.
    bool blendChanged() const { return m_blendChanged; }
    // The scene image of a post-processed camera, the size of its target: the scene is drawn here
    // (only what changed), then copied to the target for the UI and the effects to go over.
    Framebuffer& sceneImage(const Framebuffer& target) {
        if (m_scene.width() != target.width() || m_scene.height() != target.height())
            m_scene.Resize(target.width(), target.height());
        return m_scene;
    }
    // A post-processed camera's finished frame before the overlays (the scene with the camera's own
    // UI and the effects), kept so that the next frames are finished again only where they changed.
    // Valid while set so and its size holds.
    Framebuffer& postImage(const Framebuffer& target) {
        if (m_post.width() != target.width() || m_post.height() != target.height())
            m_post.Resize(target.width(), target.height()), m_postValid = false;
        return m_post;
    }
    bool postValid() const { return m_postValid; }
    void set_postValid(bool v) { m_postValid = v; }
    // Whether the last frame kept its finished frame before the overlays in postImage (needed when
    // the camera's own UI goes between the scene and the effects; otherwise the scene image serves).
    bool postKept() const { return m_postKept; }
    void set_postKept(bool v) { m_postKept = v; }
    // Makes the next Draw draw everything.
    void RedrawAll() { m_all = true; }

    // Threads that draw horizontal bands of a frame side by side (1: the calling thread alone).
    static void SetThreadCount(int threads);
    static int threadCount();
    // Whether regions of kept blits are drawn in tiles of rows (on by default; off draws each
    // region in one pass, for comparisons).
    static void SetRowTiles(bool on);

private:
    struct Member {  // a visible renderer in attachment order, as last sorted
        const Renderer* renderer;
        uint64_t registration;
        int order;
        float depth;
        uint64_t transformVersion;
        uint32_t chainBegin, chainLength;  // enclosing groups, outermost first, in m_chains
        uint32_t entry;                    // its place in m_entries
        uint64_t stamp;                    // its draw stamp as last seen (its entry's, after a frame)
    };
    struct Entry {  // a renderer in draw order
        const Renderer* renderer;
        uint32_t scopeBegin, scopeLength;  // (group, order) per enclosing scope in m_scopes
        uint64_t stamp, transformVersion;
        RectInt rect;  // screen pixels it touched when last drawn
        // Its draw as one sprite blit, worked out with rect and holding while it does (sprite null:
        // the renderer draws itself).
        KeptBlit kept;
    };
    struct GroupState {
        const SortingGroup* group;
        bool enabled, grouping;
        int order;
        uint64_t transformVersion;
        bool operator==(const GroupState&) const = default;
    };
    struct MaskState {
        const SpriteMask* mask;
        const SortingGroup* scope;
        const void* sprite;
        float cutoff;
        bool custom;
        int front, back;
        Affine2 map;
        RectInt rect;
        bool operator==(const MaskState& o) const;
    };
    struct CameraState {
        const Framebuffer* target = nullptr;
        const uint32_t* pixels = nullptr;
        int width = 0, height = 0;
        Matrix4x4 worldToPixel, view;
        float pixelsPerUnit = 0, nearPlane = 0, farPlane = 0;
        int clear = 0, culling = 0;
        Color background;
        uint64_t globals = 0;
        bool operator==(const CameraState& o) const;
    };

    bool visible(const Camera& camera, const Renderer& r) const;
    bool membersChanged(const Camera& camera);
    void rebuild(const Camera& camera);
    void chainOf(const Renderer& r, std::vector<const SortingGroup*>& out) const;
    void addDirty(RectInt r);
    // Coverage a band works with: the renderer being drawn's, and each mask's own over the band's
    // region, rasterised the first time a renderer needs it and then copied for every other one.
    // A mask's coverage is kept across frames while the masks stand as they were (the same
    // generation) and it holds the region's part of the mask.
    struct MaskScratch {
        MaskCoverage coverage;
        std::vector<MaskCoverage> masks;  // by index in m_masks
        std::vector<uint8_t> made;
        uint64_t generation = 0;
        // The entries each row tile of the region draws, in draw order (tileStart[t] to tileStart[t + 1]).
        std::vector<uint32_t> tileEntries, tileStart, tileFill;
    };
    // Draws region: cleared (when asked) and drawn in tiles of rows that stay in the core's cache
    // while their sprites blend over them, when every renderer there draws a kept blit.
    void drawRegion(RectInt region, bool clear, MaskScratch& scratch);
    // One pass over region's rows: the clear, then every entry listed (all when null) clipped to
    // it; masks' coverage is worked out over `keep` (region or the whole it is a tile of).
    void drawPass(RectInt region, RectInt keep, bool clear, MaskScratch& scratch, const uint32_t* list, size_t count);
    bool backdropCovers(RectInt region) const;
    void splitBands(RectInt region, bool clear, int bands);
    void drawRects(bool clear);  // m_drawn, each in bands when threads are set

    bool m_valid = false;
    CameraState m_camera;
    DrawContext m_base;
    std::vector<Member> m_members;
    std::vector<const SortingGroup*> m_chains, m_chainScratch;
    std::vector<Entry> m_entries;
    std::vector<std::pair<const SortingGroup*, int>> m_scopes;
    std::vector<GroupState> m_groups, m_groupsNow;
    std::vector<MaskState> m_masks, m_masksNow;
    uint64_t m_maskGeneration = 1;  // moves on whenever m_masks may differ from before
    std::vector<RectInt> m_dirty, m_drawn;
    // Entries whose renderer's stamp or transform moved, found by the walk over the members (in
    // draw order once sorted): the rest keep their rectangles and kept blits without a second walk.
    std::vector<uint32_t> m_changed;
    // Every entry's rect again, side by side: each band or dirty rectangle looks through all of them.
    std::vector<RectInt> m_rects;
    std::vector<uint8_t> m_keptBlit;  // and whether each entry draws a kept blit
    std::vector<int64_t> m_bandWork;  // row costs' running totals while bands are cut
    std::vector<int> m_bandRows;
    std::vector<MaskScratch> m_maskScratch;  // one per band
    bool m_all = true;
    bool m_overdrawn = false;
    uint64_t m_postSignature = 0;
    Framebuffer m_scene, m_post;
    bool m_postValid = false;
    bool m_postKept = false;
    bool m_blendChanged = false;
    uint64_t m_draws = 0;
};

}  // namespace engine
