/*
 * Works out where UI rectangles lie, tests screen points against them, combines canvas groups and
 * runs the vertical layout. A rect's place is not stored: each query climbs to the top of the
 * parent chain and places every rect inside the one above, so a changed anchor or size counts at
 * the next query. The layout writes its results into those same anchors, sizes and positions, and
 * a group's preferred height is only as fresh as the last rebuild. Canvas groups are also read by
 * walking upwards, while their setters push a notice down to the components below.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/animatable.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_render.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(RectTransform)
ENGINE_REGISTER_COMPONENT(Canvas)
ENGINE_REGISTER_COMPONENT(CanvasGroup)
ENGINE_REGISTER_COMPONENT(RectMask2D)
ENGINE_REGISTER_COMPONENT(LayoutElement)
ENGINE_REGISTER_COMPONENT(VerticalLayoutGroup)
ENGINE_REGISTER_COMPONENT(ContentSizeFitter)

void RectTransform::animatable(Animatable& a) {
    a.numbers("anchoredPosition", "xy", &RectTransform::anchoredPosition, &RectTransform::set_anchoredPosition);
    a.numbers("sizeDelta", "xy", &RectTransform::sizeDelta, &RectTransform::set_sizeDelta);
}
ENGINE_REGISTER_ANIMATABLE(RectTransform)
void CanvasGroup::animatable(Animatable& a) { a.numbers("alpha", "", &CanvasGroup::alpha, &CanvasGroup::set_alpha); }
ENGINE_REGISTER_ANIMATABLE(CanvasGroup)

Rect Rect::Intersect(const Rect& o) const {
    // (0, 0, 10, 10) and (6, 4, 10, 10) give (6, 4, 4, 6): the larger minimum corner and the
    // smaller maximum one.
    float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    float x1 = std::min(xMax(), o.xMax()), y1 = std::min(yMax(), o.yMax());
    // Rects that only share an edge count as not meeting. Without this test the size of separate
    // rects would come out negative.
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

// ---- rect transforms -------------------------------------------------------------------------

void RectTransform::fields(Fields& f) {
    f("anchorMin", m_anchorMin);
    f("anchorMax", m_anchorMax);
    f("pivot", m_pivot);
    f("anchoredPosition", m_anchoredPosition);
    f("sizeDelta", m_sizeDelta);
}

// The inverse of PlaceIn's size formula: the size delta is what remains after the anchors' share
// of the parent. In a 200 wide parent with anchors 0 to 1, a size of 150 stores -50; with both
// anchors equal the span is 0 and the delta is the size itself.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Rect p = parentRect() ? parentRect()->canvasRect() : Rect{};
    // The object of a top-level canvas has no parent rect, so the canvas's own root rect stands in
    // for it.
    if (Canvas* c = GetComponent<Canvas>(); c && !parentRect()) p = c->rootRect();
    float parentSize = axis == 0 ? p.width : p.height;
    float anchorSpan = axis == 0 ? m_anchorMax.x - m_anchorMin.x : m_anchorMax.y - m_anchorMin.y;
    (axis == 0 ? m_sizeDelta.x : m_sizeDelta.y) = size - parentSize * anchorSpan;
}

namespace {
// A component of a final type by its type name: no dynamic casts on the hot paths.
template <class T> T* finalComponent(const Object& o) {
    // Compares exact type names, so a derived type would be missed; T has to be final. The enabled
    // state is not looked at.
    for (auto& c : o.components())
        if (c->typeName() == T::kTypeName) return static_cast<T*>(c.get());
    return nullptr;
}
}  // namespace

RectTransform* RectTransform::Of(const Object& o) { return finalComponent<RectTransform>(o); }

// The cache is refilled when the key changes, that is when components come, go or change order.
// Enabling or disabling one leaves the key alone, so callers must test enabled() themselves.
// Graphics and groups are all kept; of the other kinds the first one counts.
const RectTransform::Parts& RectTransform::parts() const {
    // Keyed on the component set: addresses and type names of every component.
    uint64_t key = 1469598103934665603ull;
    for (auto& c : gameObject().components()) {
        key = (key ^ uint64_t(reinterpret_cast<uintptr_t>(c.get()))) * 1099511628211ull;
        // With the type name in the key, a component of another type at a reused address still
        // changes it.
        key = (key ^ uint64_t(reinterpret_cast<uintptr_t>(c->typeName().data()))) * 1099511628211ull;
    }
    if (key != m_partsKey) {
        m_partsKey = key;
        m_parts = Parts{};
        for (auto& c : gameObject().components()) {
            if (auto* g = dynamic_cast<Graphic*>(c.get())) m_parts.graphics.push_back(g);
            if (auto* g = dynamic_cast<CanvasGroup*>(c.get())) m_parts.groups.push_back(g);
            if (auto* m = dynamic_cast<RectMask2D*>(c.get()); m && !m_parts.mask) m_parts.mask = m;
            if (auto* l = dynamic_cast<VerticalLayoutGroup*>(c.get()); l && !m_parts.layout) m_parts.layout = l;
            if (auto* f = dynamic_cast<ContentSizeFitter*>(c.get()); f && !m_parts.fitter) m_parts.fitter = f;
            if (auto* e = dynamic_cast<LayoutElement*>(c.get()); e && !m_parts.element) m_parts.element = e;
        }
    }
    return m_parts;
}

// Only the size is taken from canvasRect. A 100 by 40 rect with its pivot in the middle gives
// (-50, -20, 100, 40).
Rect RectTransform::rect() const {
    Rect r = canvasRect();
    return {-m_pivot.x * r.width, -m_pivot.y * r.height, r.width, r.height};
}

// Example: parent (0, 0, 200, 100), both anchors and the pivot at (0, 1), position (10, -5), size
// delta (50, 20). The anchor point is (0, 100), the pivot lands at (10, 95), and the result is
// (10, 75, 50, 20). A size delta below minus the anchor span gives a negative size; nothing clamps
// it here.
Rect RectTransform::PlaceIn(const Rect& p) const {
    Vector2 a0{p.x + m_anchorMin.x * p.width, p.y + m_anchorMin.y * p.height};
    Vector2 a1{p.x + m_anchorMax.x * p.width, p.y + m_anchorMax.y * p.height};
    Vector2 size{a1.x - a0.x + m_sizeDelta.x, a1.y - a0.y + m_sizeDelta.y};
    Vector2 pivotAt{a0.x + (a1.x - a0.x) * m_pivot.x + m_anchoredPosition.x,
                    a0.y + (a1.y - a0.y) * m_pivot.y + m_anchoredPosition.y};
    return {pivotAt.x - size.x * m_pivot.x, pivotAt.y - size.y * m_pivot.y, size.x, size.y};
}

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? Of(p->gameObject()) : nullptr;
}

// Unlike parentRect chains, this walk passes through plain objects that have no rect transform.
Canvas* RectTransform::canvas() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* c = finalComponent<Canvas>(t->gameObject())) return c;
    return nullptr;
}

// Nothing is cached, so the cost grows with the depth; callers that need several values should
// keep the result.
Rect RectTransform::canvasRect() const {
    // The chain up to the first rect without a rect-transform parent; no recursion over depth.
    std::vector<const RectTransform*> chain{this};
    while (RectTransform* p = chain.back()->parentRect()) chain.push_back(p);
    const RectTransform* top = chain.back();
    Rect r;
    // A root canvas fills its target whatever its own anchors and size say. It leaves the chain
    // here so that the loop below does not place it a second time.
    if (Canvas* c = finalComponent<Canvas>(top->gameObject()); c && c->isRootCanvas()) {
        r = c->rootRect();
        chain.pop_back();
    } else {
        Canvas* above = top->canvas();
        // The chain can also end below a plain object. The top rect is then placed in the root
        // rect of the nearest canvas above, or in an empty rect at the origin when there is none.
        r = top->PlaceIn(above ? above->rootRect() : Rect{});
        chain.pop_back();
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) r = (*it)->PlaceIn(r);
    return r;
}

// Without a canvas the scale is 1. At scale 2 the rect (10, 20, 30, 40) has its bottom-left at
// (20, 40) and its top-right at (80, 120).
void RectTransform::GetWorldCorners(Vector2 out[4]) const {
    Rect r = canvasRect();
    Canvas* c = canvas();
    float s = c ? float(c->scaleFactor()) : 1.0f;
    out[0] = {r.xMin() * s, r.yMin() * s};
    out[1] = {r.xMin() * s, r.yMax() * s};
    out[2] = {r.xMax() * s, r.yMax() * s};
    out[3] = {r.xMax() * s, r.yMin() * s};
}

bool RectTransform::ScreenPointToLocalPointInRectangle(const RectTransform& rt, Vector2 screen, const Camera*,
                                                       Vector2& local) {
    Canvas* c = rt.canvas();
    // local is left untouched on failure, so callers must check the result before reading it.
    if (!c) return false;
    float s = float(c->scaleFactor());
    Rect r = rt.canvasRect();
    Vector2 pivotAt{r.x + r.width * rt.pivot().x, r.y + r.height * rt.pivot().y};
    // Pixels become canvas units first, then the pivot is subtracted. At scale 2, screen point
    // (300, 200) is (150, 100) in the canvas; with the pivot at (100, 100) the local point is (50,
    // 0).
    local = {screen.x / s - pivotAt.x, screen.y / s - pivotAt.y};
    return true;
}

bool RectTransform::RectangleContainsScreenPoint(const RectTransform& rt, Vector2 screen, const Camera* camera) {
    Vector2 local;
    // The order of the two tests matters, as local is set only when the first succeeds. rect() is
    // measured from the pivot, the same origin local uses.
    return ScreenPointToLocalPointInRectangle(rt, screen, camera, local) && rt.rect().Contains(local);
}

// ---- canvases --------------------------------------------------------------------------------

void Canvas::OnEnable() {
    LiveSet<Canvas>::Add(this);
    // An object without a world still joins the live set but installs no phases.
    if (World* w = gameObject().world()) InstallCanvasPhases(*w);
}

void Canvas::fields(Fields& f) {
    f("renderMode", m_renderMode);
    f("worldCamera", m_worldCamera);
    f("sortingOrder", m_sortingOrder);
    f("scaleFactor", m_scaleFactor);
    f("referenceResolution", m_referenceResolution);
}

Framebuffer& Canvas::targetImage() const {
    if (m_renderMode == RenderMode::ScreenSpaceCamera && m_worldCamera) return m_worldCamera->targetImage();
    return Graphics::framebuffer();
}

// Both fits are cut to whole numbers and the smaller one wins. A 1000 by 400 target with a 320 by
// 180 reference gives 3 and 2, so 2; a target smaller than the reference gives 0, raised to 1.
// Unless both reference sizes are positive the set factor applies, which also keeps the division
// from zero.
int Canvas::scaleFactor() const {
    if (m_referenceResolution.x > 0 && m_referenceResolution.y > 0) {
        const Framebuffer& fb = targetImage();
        int s = std::min(int(float(fb.width()) / m_referenceResolution.x),
                         int(float(fb.height()) / m_referenceResolution.y));
        return std::max(1, s);
    }
    return std::max(1, m_scaleFactor);
}

// Rounded down to whole units: a 1001 pixel wide target at scale 2 is 500 units wide, leaving the
// last pixel column outside.
Rect Canvas::rootRect() const {
    const Framebuffer& fb = targetImage();
    float s = float(scaleFactor());
    return {0, 0, std::floor(float(fb.width()) / s), std::floor(float(fb.height()) / s)};
}

bool Canvas::bound(const Camera* camera) const {
    // A null camera asks for the overlays. It must be handled first, or a camera-bound canvas
    // whose camera is missing would match null in the comparison below.
    if (!camera) return m_renderMode == RenderMode::ScreenSpaceOverlay;
    return m_renderMode == RenderMode::ScreenSpaceCamera && m_worldCamera.get() == camera;
}

// A disabled canvas above still counts, so a nested canvas does not become a root when its parent
// canvas is switched off.
bool Canvas::isRootCanvas() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (finalComponent<Canvas>(t->gameObject())) return false;
    return true;
}

std::vector<Canvas*> Canvas::RootCanvases(World& world) {
    std::vector<Canvas*> out;
    for (Canvas* c : LiveSet<Canvas>::In(world))
        if (c->isRootCanvas()) out.push_back(c);
    return out;
}

void Canvas::ForceUpdateCanvases() {
    World* w = World::current();
    if (!w) return;
    // Root canvases whose object has no rect transform are skipped.
    for (Canvas* c : RootCanvases(*w))
        if (auto* rt = RectTransform::Of(c->gameObject())) LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
}

// ---- canvas groups ---------------------------------------------------------------------------

void CanvasGroup::fields(Fields& f) {
    f("alpha", m_alpha);
    f("interactable", m_interactable);
    f("blocksRaycasts", m_blocksRaycasts);
    f("ignoreParentGroups", m_ignoreParentGroups);
}

// Like the other setters here, it returns early on an equal value to spare the walk over the
// subtree, and stores the new value before notifying so that listeners reading it see the change.
void CanvasGroup::set_alpha(float a) {
    if (a == m_alpha) return;
    m_alpha = a;
    notify();
}
void CanvasGroup::set_interactable(bool v) {
    if (v == m_interactable) return;
    m_interactable = v;
    notify();
}
void CanvasGroup::set_blocksRaycasts(bool v) {
    if (v == m_blocksRaycasts) return;
    m_blocksRaycasts = v;
    notify();
}
void CanvasGroup::set_ignoreParentGroups(bool v) {
    if (v == m_ignoreParentGroups) return;
    m_ignoreParentGroups = v;
    notify();
}

// Also run on enable and disable, since disabled groups do not count. Components below a nested
// group that ignores its parents are told too, even though their result may not change.
void CanvasGroup::notify() {
    for (UIBehaviour* b : gameObject().GetComponentsInChildren<UIBehaviour>(true))
        if (b != this) b->OnCanvasGroupChanged();
}

namespace {
// Walks the enabled groups from o upwards until one ignores its parents; fn returns false to stop.
template <class F> void forGroups(const Object& o, F fn) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
        for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            // The ignoring group is itself applied before the walk stops; only what comes after it
            // is left out.
            if (!fn(*g) || g->ignoreParentGroups()) return;
        }
}
}  // namespace

bool CanvasGroup::GroupsAllowInteraction(const Object& o) {
    bool ok = true;
    // The assignment is also the return value, so the first group that forbids interaction ends
    // the walk. With no groups the answer stays true.
    forGroups(o, [&](const CanvasGroup& g) { return ok = g.interactable(); });
    return ok;
}

bool CanvasGroup::GroupsBlockRaycasts(const Object& o) {
    bool ok = true;
    forGroups(o, [&](const CanvasGroup& g) { return ok = g.blocksRaycasts(); });
    return ok;
}

float CanvasGroup::GroupAlpha(const Object& o) {
    float a = 1;
    // Always continues, so the walk ends only at an ignoring group or the root. Alpha 0.5 inside a
    // group of 0.5 gives 0.25.
    forGroups(o, [&](const CanvasGroup& g) {
        a *= g.alpha();
        return true;
    });
    return a;
}

// ---- layout ----------------------------------------------------------------------------------

void LayoutElement::fields(Fields& f) {
    f("preferredWidth", m_preferredWidth);
    f("preferredHeight", m_preferredHeight);
    f("ignoreLayout", m_ignoreLayout);
}

// m_preferred is not listed: it is a result, 0 until a layout has run.
void VerticalLayoutGroup::fields(Fields& f) {
    f("padding", m_padding);
    f("spacing", m_spacing);
    f("childControlWidth", m_childControlWidth);
    f("childControlHeight", m_childControlHeight);
}

void ContentSizeFitter::fields(Fields& f) {
    f("horizontalFit", m_horizontal);
    f("verticalFit", m_vertical);
}

float LayoutRebuilder::GetPreferredSize(const RectTransform& rt, int axis) {
    float best = -1;
    int priority = -1 << 30;
    for (auto& c : rt.gameObject().components()) {
        auto* e = dynamic_cast<const ILayoutElement*>(c.get());
        if (!e || !c->enabled()) continue;
        float v = axis == 0 ? e->preferredWidth() : e->preferredHeight();
        // Only a real answer raises the priority, and 0 is one. A LayoutElement (priority 1) left
        // at -1 lets a group's 60 through, but set to 40 it wins over that 60. At equal priority
        // the larger value wins, whatever the component order.
        if (v >= 0 && e->layoutPriority() >= priority) {
            if (e->layoutPriority() > priority || v > best) best = v;
            priority = e->layoutPriority();
        }
    }
    if (best >= 0) return best;
    Rect r = rt.canvasRect();
    return axis == 0 ? r.width : r.height;
}

namespace {

bool inLayout(const RectTransform& rt) {
    if (!rt.gameObject().activeInHierarchy()) return false;
    // A disabled LayoutElement cannot take its object out of the layout.
    LayoutElement* le = rt.parts().element;
    return !(le && le->enabled() && le->ignoreLayout());
}

// Direct children only, in sibling order.
std::vector<RectTransform*> layoutChildren(const RectTransform& rt) {
    std::vector<RectTransform*> out;
    for (Transform* c : rt.transform().children())
        if (auto* r = RectTransform::Of(c->gameObject()); r && inLayout(*r)) out.push_back(r);
    return out;
}

// Top-left anchoring keeps a child's place independent of the parent's height.
void placeChild(RectTransform& c, float x, float yFromTop, float w, float h) {
    // With both anchors on one point the anchor span is 0, so the size delta is exactly the size.
    // The child's earlier anchors are overwritten for good.
    c.set_anchorMin({0, 1});
    c.set_anchorMax({0, 1});
    c.set_sizeDelta({w, h});
    // Turns a top-left corner into a pivot position; y is negated because canvas y runs up. With
    // height 20, pivot y 0.5 and 10 from the top, y is -20, which puts the top edge at -10.
    c.set_anchoredPosition({x + w * c.pivot().x, -(yFromTop + h * (1 - c.pivot().y))});
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (!root) return;
    // Pre-order list of the active rects below root.
    std::vector<RectTransform*> order;
    std::vector<RectTransform*> stack{root};
    while (!stack.empty()) {
        RectTransform* r = stack.back();
        stack.pop_back();
        // Skipping here drops the whole subtree, as its children are never pushed.
        if (!r->gameObject().activeInHierarchy()) continue;
        order.push_back(r);
        const auto& ch = r->transform().children();
        // Pushed in reverse so that the first sibling is popped first.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it)
            if (auto* c = RectTransform::Of((*it)->gameObject())) stack.push_back(c);
    }
    // parts() also holds disabled components, so the enabled test is made here, as in fitter
    // below.
    auto group = [](RectTransform* r) {
        VerticalLayoutGroup* g = r->parts().layout;
        return g && g->enabled() ? g : nullptr;
    };
    auto fitter = [](RectTransform* r) {
        ContentSizeFitter* f = r->parts().fitter;
        return f && f->enabled() ? f : nullptr;
    };
    // Widths, parents first: a wrapping text needs its width before it knows its height.
    for (RectTransform* r : order) {
        // The fitter goes before the group so that the children are given the new width. A
        // vertical group offers no preferred width, so a fitter with no other answer keeps the
        // current one.
        if (auto* f = fitter(r); f && f->horizontalFit() == FitMode::PreferredSize)
            r->SetSizeWithCurrentAnchors(0, GetPreferredSize(*r, 0));
        if (auto* g = group(r); g && g->childControlWidth()) {
            float w = r->canvasRect().width - float(g->m_padding.left + g->m_padding.right);
            for (RectTransform* c : layoutChildren(*r)) {
                // The height is read before placeChild replaces the anchors, since a stretched
                // child's size depends on them. The y of 0 is provisional; the last pass sets it.
                Rect cr = c->canvasRect();
                placeChild(*c, float(g->m_padding.left), 0, std::max(0.0f, w), cr.height);
            }
        }
    }
    // Preferred heights, children first; fitters take theirs at once.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        // Reversed pre-order reaches every child before its parent, so nested groups have their
        // new m_preferred when the outer group asks.
        RectTransform* r = *it;
        if (auto* g = group(r)) {
            float h = float(g->m_padding.top + g->m_padding.bottom);
            auto kids = layoutChildren(*r);
            for (size_t i = 0; i < kids.size(); ++i) {
                h += g->childControlHeight() ? GetPreferredSize(*kids[i], 1) : kids[i]->canvasRect().height;
                // Spacing goes between children only. Padding 5 and 5, three children of 20 and
                // spacing 4 make 10 + 60 + 8 = 78; a group without children prefers just its
                // padding.
                if (i + 1 < kids.size()) h += g->spacing();
            }
            g->m_preferred = h;
        }
        // Must follow the group's step, because GetPreferredSize reads the m_preferred just stored
        // on the same object.
        if (auto* f = fitter(r); f && f->verticalFit() == FitMode::PreferredSize)
            r->SetSizeWithCurrentAnchors(1, GetPreferredSize(*r, 1));
    }
    // Positions, parents first.
    for (RectTransform* r : order) {
        auto* g = group(r);
        if (!g) continue;
        float y = float(g->m_padding.top);
        auto kids = layoutChildren(*r);
        for (RectTransform* c : kids) {
            Rect cr = c->canvasRect();
            // The same choice of height as in the pass above, so the stack fills exactly the
            // height computed there.
            float h = g->childControlHeight() ? GetPreferredSize(*c, 1) : cr.height;
            placeChild(*c, float(g->m_padding.left), y, cr.width, h);
            // Continuing that example, with 5 as top padding, the children's tops lie 5, 29 and 53
            // below the parent's top.
            y += h + g->spacing();
        }
    }
}

}  // namespace engine::ui
