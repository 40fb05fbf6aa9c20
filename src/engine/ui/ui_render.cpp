#include "engine/ui/ui_render.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>
#include <utility>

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
    // The stack is kept between walks (a walk runs every frame a canvas is drawn or measured); a walk
    // from inside a visit takes one of its own.
    static thread_local std::vector<Item> kept;
    static thread_local bool walking = false;
    std::vector<Item> own;
    std::vector<Item>& stack = walking ? own : kept;
    struct Walking {
        bool& flag;
        bool was;
        ~Walking() { flag = was; }
    } guard{walking, walking};
    walking = true;
    stack.assign(1, {root, canvas.rootRect(), {}, false, 1, true});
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
    uint64_t afterCamera = 0, overlay = 0;  // the digests the last frames drew
    // What the overlays drew when they last changed, graphic by graphic in draw order: what it
    // looked like and the target pixels it covered. Unknown until the first change is measured.
    struct Drawn {
        const Graphic* graphic;
        uint64_t look;
        RectInt pixels;
    };
    std::vector<Drawn> drawn, measured;
    bool drawnKnown = false;
    // The overlays' first graphic when its wash was last taken (left out while the phases say the
    // wash is in the frame already).
    const Graphic* washTaken = nullptr;
};

// A running hash of the values drawing and layout read.
struct Digest {
    uint64_t h = 1469598103934665603ull;
    void add(uint64_t v) { h = (h ^ v) * 1099511628211ull ^ (h >> 29); }
    void add(const void* p) { add(uint64_t(reinterpret_cast<uintptr_t>(p))); }
    void add(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        add(uint64_t(bits));
    }
    void add(Vector2 v) { add(v.x), add(v.y); }
    void add(Color c) { add(c.r), add(c.g), add(c.b), add(c.a); }
    void add(const Rect& r) { add(r.x), add(r.y), add(r.width), add(r.height); }
    void add(std::string_view s) { add(uint64_t(std::hash<std::string_view>{}(s))); }
};

void digestGraphic(Digest& d, const Graphic& g) {
    d.add(&g);
    d.add(g.color()), d.add(g.tint());  // the tint moves while a cross-fade runs
    if (const auto& m = g.material()) d.add(m.get()), d.add(m->drawStamp());
    if (auto* image = dynamic_cast<const Image*>(&g)) {
        d.add(image->sprite().get()), d.add(uint64_t(image->preserveAspect()));
    } else if (auto* raw = dynamic_cast<const RawImage*>(&g)) {
        // A texture's pixels carry no change stamp: a shown one may differ every frame.
        d.add(raw->texture().get()), d.add(raw->uvRect());
        if (raw->texture()) d.add(uint64_t(NextDrawStamp()));
    } else if (auto* text = dynamic_cast<const Text*>(&g)) {
        d.add(std::string_view(text->text())), d.add(text->font().get()), d.add(uint64_t(text->alignment()));
        d.add(uint64_t(text->horizontalOverflow())), d.add(uint64_t(text->characterSpacing()));
        d.add(text->lineSpacing()), d.add(uint64_t(text->supportRichText()));
    }
}

// Everything a canvas's layout and drawing read: the canvas, and every active element under it
// with its rect, groups, mask, layout parts and graphics, in walk order.
void digestCanvas(Digest& d, const Canvas& canvas) {
    d.add(&canvas), d.add(uint64_t(canvas.renderMode())), d.add(canvas.worldCamera());
    d.add(uint64_t(canvas.sortingOrder())), d.add(uint64_t(canvas.scaleFactor()));
    d.add(canvas.referenceResolution()), d.add(canvas.rootRect());
    auto* root = RectTransform::Of(canvas.gameObject());
    if (!root || !canvas.gameObject().activeInHierarchy()) return d.add(uint64_t(0));
    static thread_local std::vector<RectTransform*> stack;
    stack.assign(1, root);
    while (!stack.empty()) {
        RectTransform* rt = stack.back();
        stack.pop_back();
        Object& o = rt->gameObject();
        d.add(&o), d.add(uint64_t(o.activeSelf()));
        if (!o.activeSelf()) continue;
        d.add(rt->anchorMin()), d.add(rt->anchorMax()), d.add(rt->pivot());
        d.add(rt->anchoredPosition()), d.add(rt->sizeDelta());
        const RectTransform::Parts& parts = rt->parts();
        for (CanvasGroup* g : parts.groups)
            d.add(g), d.add(uint64_t(g->enabled())), d.add(g->alpha()), d.add(uint64_t(g->ignoreParentGroups()));
        if (parts.mask) d.add(parts.mask), d.add(uint64_t(parts.mask->enabled()));
        if (VerticalLayoutGroup* l = parts.layout) {
            d.add(l), d.add(uint64_t(l->enabled())), d.add(l->spacing());
            d.add(uint64_t(l->childControlWidth())), d.add(uint64_t(l->childControlHeight()));
            const Padding& p = l->padding();
            d.add(uint64_t(p.left)), d.add(uint64_t(p.right)), d.add(uint64_t(p.top)), d.add(uint64_t(p.bottom));
        }
        if (ContentSizeFitter* f = parts.fitter)
            d.add(f), d.add(uint64_t(f->enabled())), d.add(uint64_t(f->horizontalFit())),
                d.add(uint64_t(f->verticalFit()));
        if (LayoutElement* e = parts.element) {
            d.add(e), d.add(uint64_t(e->enabled())), d.add(e->preferredWidth()), d.add(e->preferredHeight());
            d.add(uint64_t(e->ignoreLayout()));
        }
        for (Graphic* g : parts.graphics) {
            d.add(uint64_t(g->enabled()));
            if (g->enabled()) digestGraphic(d, *g);
        }
        const auto& ch = o.transform().children();
        d.add(uint64_t(ch.size()));
        for (auto c = ch.rbegin(); c != ch.rend(); ++c)
            if (auto* r = RectTransform::Of((*c)->gameObject())) stack.push_back(r);
    }
}

// Whether the canvases of one kind (overlays, or those bound to cameras) may draw otherwise than
// last frame: their digest moved. A frame after a change is drawn too, since layout may have
// moved rects while drawing it.
bool canvasesChanged(World& world, bool overlays, uint64_t& last) {
    Digest d;
    for (Canvas* c : Canvas::RootCanvases(world))
        if (c->bound(nullptr) == overlays) digestCanvas(d, *c);
    return std::exchange(last, d.h) != d.h;
}

// The canvases bound to camera (null: the overlays) in the order they are drawn.
void drawOrder(World& world, const Camera* camera, std::vector<Canvas*>& list) {
    list.clear();
    for (Canvas* c : Canvas::RootCanvases(world))
        if (c->bound(camera)) list.push_back(c);
    std::stable_sort(list.begin(), list.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
}

// A graphic's place, group alpha and clip as the walk met it.
void placeAt(UIDrawContext& ctx, const CanvasNode& n) {
    ctx.rect = n.canvasRect;
    ctx.alpha = n.alpha;
    ctx.clipped = n.clipped;
    ctx.clip = n.clip;
}

// Each overlay graphic as it would be drawn into target now, laid out first as drawing does.
void measureOverlays(World& world, const Framebuffer& target, std::vector<CanvasPhases::Drawn>& out) {
    out.clear();
    static thread_local std::vector<Canvas*> list;
    drawOrder(world, nullptr, list);
    for (Canvas* c : list) {
        if (auto* rt = RectTransform::Of(c->gameObject())) LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
        struct Measuring {
            UIDrawContext ctx;
            std::vector<CanvasPhases::Drawn>& out;
        } m{{}, out};
        m.ctx.target = const_cast<Framebuffer*>(&target);  // measured, never drawn on
        m.ctx.scale = c->scaleFactor();
        // One pointer captured: the visit is held in place, with no allocation.
        WalkCanvas(*c, [at = &m](const CanvasNode& n, Graphic& g) {
            UIDrawContext& ctx = at->ctx;
            Digest d;
            digestGraphic(d, g);
            d.add(n.canvasRect), d.add(n.alpha), d.add(uint64_t(n.clipped)), d.add(n.clip);
            d.add(uint64_t(ctx.scale)), d.add(uint64_t(ctx.target->width())), d.add(uint64_t(ctx.target->height()));
            RectInt pixels{};
            placeAt(ctx, n);
            ctx.measure = &pixels;
            g.Draw(ctx);
            at->out.push_back({&g, d.h, pixels});
        });
    }
}

// The overlays' probe: whether they changed and, when they did, where: each graphic that looks
// otherwise or covers other pixels than when last measured, where it was and where it is (one pixel
// around, for the blitters' rounding). Graphics come, go or change order: everywhere.
bool overlaysChanged(World& world, CanvasPhases& st, std::vector<RectInt>& where, bool& everywhere) {
    if (!canvasesChanged(world, true, st.overlay)) return false;
    const Framebuffer& target = RenderWorld::Of(world).framebuffer;
    measureOverlays(world, target, st.measured);
    // The layout ran: what it left is what the next frame compares against.
    canvasesChanged(world, true, st.overlay);
    const bool same = st.drawnKnown && st.measured.size() == st.drawn.size() &&
                      std::equal(st.measured.begin(), st.measured.end(), st.drawn.begin(),
                                 [](const auto& a, const auto& b) { return a.graphic == b.graphic; });
    std::swap(st.drawn, st.measured);
    st.drawnKnown = true;
    if (!same) return everywhere = true;
    const RectInt frame{0, 0, target.width(), target.height()};
    auto add = [&](RectInt r) {
        if (r.width <= 0 || r.height <= 0) return;
        const int x0 = std::max(frame.x, r.x - 1), y0 = std::max(frame.y, r.y - 1);
        const int x1 = std::min(frame.width, r.x + r.width + 1), y1 = std::min(frame.height, r.y + r.height + 1);
        if (x0 < x1 && y0 < y1) where.push_back({x0, y0, x1 - x0, y1 - y0});
    };
    const size_t before = where.size();
    for (size_t i = 0; i < st.drawn.size(); ++i) {
        const auto &now = st.drawn[i], &then = st.measured[i];
        if (now.look == then.look && now.pixels == then.pixels) continue;
        add(then.pixels);
        add(now.pixels);
    }
    return where.size() > before;
}

// The canvases bound to camera into target, inside each of clips[0, n) (apart), or everywhere when
// there are none: laid out and walked once, each graphic drawn into every clip in turn. The first
// graphic is left out when it is skip (its wash is in the frame already).
void drawCanvases(World& world, Framebuffer& target, const Camera* camera, const RectInt* clips, size_t n,
                  const Graphic* skip) {
    if (target.empty()) return;
    std::vector<Canvas*> list;
    drawOrder(world, camera, list);
    for (Canvas* c : list) {
        if (auto* rt = RectTransform::Of(c->gameObject())) LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
        UIDrawContext ctx;
        ctx.target = &target;
        ctx.scale = c->scaleFactor();
        WalkCanvas(*c, [&](const CanvasNode& node, Graphic& g) {
            if (skip) {
                const bool left = &g == skip;
                skip = nullptr;  // only ever the first
                if (left) return;
            }
            placeAt(ctx, node);
            if (n == 0) return g.Draw(ctx);
            for (size_t i = 0; i < n; ++i) {
                ctx.pixelClip = &clips[i];
                g.Draw(ctx);
            }
        });
    }
}

// The overlays' first graphic, when it washes the whole target: its rows, and it is left out of the
// next draw of the overlays over the whole frame. Laid out first, as drawing does.
bool takeWash(World& world, CanvasPhases& st, const Framebuffer& target, uint32_t* rows) {
    st.washTaken = nullptr;
    static thread_local std::vector<Canvas*> list;
    drawOrder(world, nullptr, list);
    for (Canvas* c : list) {
        if (auto* rt = RectTransform::Of(c->gameObject())) LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
        struct Probe {
            UIDrawContext ctx;
            uint32_t* rows;
            const Graphic* first = nullptr;
            bool wash = false;
        } p{{}, rows};
        p.ctx.target = const_cast<Framebuffer*>(&target);  // read for its size, never drawn on
        p.ctx.scale = c->scaleFactor();
        WalkCanvas(*c, [at = &p](const CanvasNode& n, Graphic& g) {
            if (at->first) return;
            at->first = &g;
            const auto* quad = dynamic_cast<const QuadRenderer*>(&g);
            if (!quad) return;
            placeAt(at->ctx, n);
            at->wash = quad->Wash(at->ctx, at->rows);
        });
        if (!p.first) continue;  // nothing drawn in this canvas: the next one's first is the frame's
        if (p.wash) st.washTaken = p.first;
        return p.wash;
    }
    return false;
}
}  // namespace

void InstallCanvasPhases(World& world) {
    auto& state = world.service<CanvasPhases>();
    if (state.installed) return;
    state.installed = true;
    RenderPhases& phases = RenderWorld::Of(world).phases;
    World* w = &world;
    // Camera-bound canvases right after their camera, overlays over everything once the cameras are done.
    // Each with a change probe, so that a still frame with UI is not drawn again either.
    CanvasPhases* st = &state;
    phases.AddClippedAfterCamera([w](Camera& camera, Framebuffer& target,
                                     const RectInt* clip) { RenderCanvases(*w, target, &camera, clip); },
                                 0, [w, st] { return canvasesChanged(*w, false, st->afterCamera); },
                                 [w](const Camera& camera) {
                                     for (Canvas* c : Canvas::RootCanvases(*w))
                                         if (c->bound(&camera)) return true;
                                     return false;
                                 });
    phases.AddClippedOverlay(
        [w, st](Framebuffer& frame, const RectInt* clip) {
            const bool taken = !clip && RenderWorld::Of(*w).phases.washTaken();
            drawCanvases(*w, frame, nullptr, clip, clip ? 1 : 0, taken ? st->washTaken : nullptr);
        },
        0, RenderPhases::ChangedWhere([w, st](std::vector<RectInt>& where, bool& everywhere) {
            return overlaysChanged(*w, *st, where, everywhere);
        }),
        [w](Framebuffer& frame, const std::vector<RectInt>& clips) { RenderCanvasesIn(*w, frame, nullptr, clips); },
        [w, st](const Framebuffer& frame, uint32_t* rows) { return takeWash(*w, *st, frame, rows); });
}

void RenderCanvases(World& world, Framebuffer& target, const Camera* camera, const RectInt* clip) {
    drawCanvases(world, target, camera, clip, clip ? 1 : 0, nullptr);
}

void RenderCanvasesIn(World& world, Framebuffer& target, const Camera* camera, const std::vector<RectInt>& clips) {
    if (!clips.empty()) drawCanvases(world, target, camera, clips.data(), clips.size(), nullptr);
}

}  // namespace engine::ui
