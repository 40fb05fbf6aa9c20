#include "engine/ui/ui_render.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_world.h"

namespace engine::ui {

void WalkCanvas(const Canvas& canvas, const std::function<void(const CanvasNode&, Graphic&)>& visit) {
    auto* root = RectTransform::Of(canvas.gameObject());
    if (!root || !canvas.gameObject().activeInHierarchy()) return;
    struct Item {
        RectTransform* rt;
        Rect parent;
        Rect clip;
        bool clipped;
        float alpha;
        bool blocks;
    };
    std::vector<Item> stack{{root, canvas.rootRect(), {}, false, 1, true}};
    bool first = true;
    while (!stack.empty()) {
        Item it = stack.back();
        stack.pop_back();
        Object& o = it.rt->gameObject();
        if (!o.activeSelf()) continue;
        CanvasNode n;
        n.object = &o;
        n.rect = it.rt;
        n.canvasRect = first ? it.parent : it.rt->PlaceIn(it.parent);
        first = false;
        n.clip = it.clip;
        n.clipped = it.clipped;
        n.alpha = it.alpha;
        n.blocksRaycasts = it.blocks;
        const RectTransform::Parts& parts = it.rt->parts();
        for (CanvasGroup* g : parts.groups) {
            if (!g->enabled()) continue;
            if (g->ignoreParentGroups()) {
                n.alpha = g->alpha();
                n.blocksRaycasts = g->blocksRaycasts();
            } else {
                n.alpha *= g->alpha();
                n.blocksRaycasts = n.blocksRaycasts && g->blocksRaycasts();
            }
        }
        for (Graphic* g : parts.graphics)
            if (g->enabled()) visit(n, *g);
        Rect clip = n.clip;
        bool clipped = n.clipped;
        if (RectMask2D* m = parts.mask; m && m->enabled()) {
            clip = clipped ? clip.Intersect(n.canvasRect) : n.canvasRect;
            clipped = true;
        }
        const auto& ch = o.transform().children();
        for (auto c = ch.rbegin(); c != ch.rend(); ++c)
            if (auto* r = RectTransform::Of((*c)->gameObject()))
                stack.push_back({r, n.canvasRect, clip, clipped, n.alpha, n.blocksRaycasts});
    }
}

namespace {
// Marks a world whose render phases already draw its canvases.
struct CanvasPhases final : WorldService {
    bool installed = false;
};
}  // namespace

void InstallCanvasPhases(World& world) {
    auto& state = world.service<CanvasPhases>();
    if (state.installed) return;
    state.installed = true;
    RenderPhases& phases = RenderWorld::Of(world).phases;
    World* w = &world;
    // Camera-bound canvases right after their camera, overlays over everything once the cameras are done.
    phases.AddAfterCamera([w](Camera& camera, Framebuffer& target) { RenderCanvases(*w, target, &camera); });
    phases.AddOverlay([w](Framebuffer& frame) { RenderCanvases(*w, frame, nullptr); });
}

void RenderCanvases(World& world, Framebuffer& target, const Camera* camera) {
    if (target.empty()) return;
    std::vector<Canvas*> list;
    for (Canvas* c : Canvas::RootCanvases(world))
        if (c->bound(camera)) list.push_back(c);
    if (list.empty()) return;
    std::stable_sort(list.begin(), list.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    for (Canvas* c : list) {
        if (auto* rt = RectTransform::Of(c->gameObject())) LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
        UIDrawContext ctx;
        ctx.target = &target;
        ctx.scale = c->scaleFactor();
        WalkCanvas(*c, [&](const CanvasNode& n, Graphic& g) {
            ctx.rect = n.canvasRect;
            ctx.alpha = n.alpha;
            ctx.clipped = n.clipped;
            ctx.clip = n.clip;
            g.Draw(ctx);
        });
    }
}

}  // namespace engine::ui
