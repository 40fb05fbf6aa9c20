// The base of everything a camera draws: sprite, line and text renderers and particle systems.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/member_list.h"
#include "engine/core/object.h"
#include "engine/render/framebuffer.h"
#include "engine/render/material.h"

namespace engine {

enum class SpriteMaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

struct DrawContext;
struct KeptBlit;
class RenderWorld;

namespace detail {
std::string RunTimeAssetPath();  // "<run time>/N", unique
}

// An asset field that also copies assets made at run time: written, such an asset is put into the
// asset cache under a generated path, so a copy (Instantiate) reads back the same instance.
template <class T> void AssetField(Fields& f, std::string_view name, std::shared_ptr<T>& value) {
    if (f.writing() && value && Assets::PathOf(value.get()).empty()) Assets::Put<T>(detail::RunTimeAssetPath(), value);
    f(name, value);
}

class Renderer : public Component {
public:
    // Order within the renderer's sorting group (or among ungrouped renderers); higher draws later.
    int sortingOrder() const { return m_sortingOrder; }
    void set_sortingOrder(int order) {
        if (order != m_sortingOrder) m_sortingOrder = order, touch();
    }

    // Whether sprite masks clip this renderer: not at all, to inside them or to outside them.
    SpriteMaskInteraction maskInteraction() const { return m_maskInteraction; }
    void set_maskInteraction(SpriteMaskInteraction m) {
        if (m != m_maskInteraction) m_maskInteraction = m, touch();
    }

    // The material shared with other renderers; null draws with "Sprites/Default".
    const std::shared_ptr<Material>& sharedMaterial() const { return m_material; }
    void set_sharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own material: on first use a copy of the shared one replaces it, as the
    // engines this game was designed for do, so later changes touch this renderer only.
    Material& material();
    void set_material(std::shared_ptr<Material> m) { set_sharedMaterial(std::move(m)); }
    // The material drawing uses: the shared one, or the default material.
    const Material& drawMaterial() const;

    // Per-renderer properties that override the material's without copying it.
    void SetPropertyBlock(const MaterialPropertyBlock& block) { m_block = block, touch(); }
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = m_block; }
    const MaterialPropertyBlock& propertyBlock() const { return m_block; }
    bool HasPropertyBlock() const { return !m_block.isEmpty(); }

    // ---- used by the cameras ----------------------------------------------------------------
    // Draws into ctx.target; ctx carries the camera mapping, material, block and mask.
    virtual void Draw(DrawContext& ctx) const = 0;
    // The screen pixels the renderer may touch (x from the left, y from the top), for mask
    // building and culling; empty when it draws nothing.
    virtual RectInt ScreenRect(const DrawContext& ctx) const = 0;
    // World z used to order renderers of equal sorting order (farther, larger z, first).
    virtual float sortingDepth() const;
    // Increases with each renderer attached: the tie-break that keeps equal keys stable.
    uint64_t registrationOrder() const { return m_registration; }
    // Changes (NextDrawStamp) whenever what the renderer draws may have changed, its transform and
    // the shader globals aside: renderers that do not track their changes answer a new stamp
    // each time, so that they always count as changed.
    virtual uint64_t drawStamp() const;
    // Builds on the calling thread whatever Draw would build on first use, before bands of a
    // frame draw the renderer on several threads at once.
    virtual void PrepareForThreads() const {}
    // What Draw would draw as one kept sprite blit, for a context clipped to the target alone;
    // false when Draw does anything else (the draw list then calls Draw each frame).
    virtual bool KeepBlit(const DrawContext& ctx, KeptBlit& out) const {
        (void)ctx, (void)out;
        return false;
    }
    // True when the renderer takes part in drawing: enabled, on an active object of a live scene.
    bool drawable() const;

    // Every renderer attached in the current world, in attachment order.
    static const std::vector<Renderer*>& all();

    void OnAttached() override;
    void OnDetached() override;

protected:
    // Marks a change of what the renderer draws.
    void touch() { m_stamp = NextDrawStamp(); }
    // The newest of the renderer's own, its material's and its block's stamps.
    uint64_t trackedStamp() const;
    // Fields shared by all renderers: "enabled" is handled by the loader; these are
    // "sortingOrder", "maskInteraction", "material" and "propertyBlock"
    // ({"floats": [{"name": "_SplitStart", "value": 0}], "colors": [{"name": "_Color", "value": [r, g, b, a]}],
    // "textures": [...]}).
    void rendererFields(Fields& f);

private:
    int m_sortingOrder = 0;
    SpriteMaskInteraction m_maskInteraction = SpriteMaskInteraction::None;
    std::shared_ptr<Material> m_material;
    bool m_ownsMaterial = false;
    MaterialPropertyBlock m_block;
    uint64_t m_registration = 0;
    uint64_t m_stamp = 0;
    Membership<Renderer> m_member;  // in the world's renderers
};

}  // namespace engine

ENGINE_ENUM(engine::SpriteMaskInteraction, None, VisibleInsideMask, VisibleOutsideMask)
