#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/fields.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/render/draw.h"
#include "engine/render/postprocess.h"
#include "engine/render/render_world.h"
#include "engine/render/screen.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sprite_mask.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Camera)

// ---- render targets --------------------------------------------------------------------------

RenderTarget::RenderTarget(int width, int height) : m_image(width, height) {}

std::shared_ptr<RenderTarget> RenderTarget::GetTemporary(int width, int height) {
    auto& p = RenderWorld::Current().pool;
    for (auto it = p.begin(); it != p.end(); ++it)
        if ((*it)->width() == width && (*it)->height() == height) {
            auto t = *it;
            p.erase(it);
            t->image().Clear({0, 0, 0, 0});
            return t;
        }
    return std::make_shared<RenderTarget>(width, height);
}

void RenderTarget::ReleaseTemporary(const std::shared_ptr<RenderTarget>& target) {
    if (!target) return;
    auto& p = RenderWorld::Current().pool;
    if (std::find(p.begin(), p.end(), target) != p.end()) return;
    p.push_back(target);
    if (p.size() > 4) p.erase(p.begin());
}

// ---- cameras ---------------------------------------------------------------------------------

namespace {

bool liveCamera(const Camera* c) {
    const Object& o = c->gameObject();
    return c->enabled() && o.scene() && o.scene()->live() && !o.destroyPending() && o.activeInHierarchy();
}

// Live cameras of a world in render order: ascending depth, equal depths in attachment order.
std::vector<Camera*> renderOrder(World& world) {
    std::vector<Camera*> out;
    for (Camera* c : RenderWorld::Of(world).cameras)
        if (liveCamera(c)) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth() < b->depth(); });
    return out;
}

// Every world renders its frame through the render system.
const bool s_phaseInstalled = (World::SetRenderPhase([](World& w) { RenderSystem::RenderFrame(w); }), true);

}  // namespace

void Camera::OnAttached() {
    World* w = gameObject().world();
    if (!w || m_home) return;
    m_home = &RenderWorld::Of(*w);
    m_home->cameras.push_back(this);
}

void Camera::OnDetached() {
    if (!m_home) return;
    std::erase(m_home->cameras, this);
    m_home = nullptr;
}

Camera::~Camera() { OnDetached(); }

Framebuffer& Camera::targetImage() const {
    if (m_target) return m_target->image();
    World* w = gameObject().world();
    return w ? RenderWorld::Of(*w).framebuffer : Graphics::framebuffer();
}
int Camera::pixelWidth() const { return targetImage().width(); }
int Camera::pixelHeight() const { return targetImage().height(); }
float Camera::aspect() const { return pixelHeight() > 0 ? float(pixelWidth()) / float(pixelHeight()) : 1.0f; }

Matrix4x4 Camera::worldToCameraMatrix() const {
    return Matrix4x4::TRS(transform().position(), transform().rotation(), {1, 1, 1}).inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    if (m_customProjection) {
        Matrix4x4 p = m_projection;
        float size = std::max(1e-6f, m_size), a = aspect();
        if (size != m_projectionSize || a != m_projectionAspect) {
            p.at(0, 0) *= (m_projectionSize * m_projectionAspect) / (size * a);
            p.at(1, 1) *= m_projectionSize / size;
        }
        return p;
    }
    Matrix4x4 p;
    float h = std::max(1e-6f, m_size), w = h * aspect();
    p.at(0, 0) = 1.0f / w;
    p.at(1, 1) = 1.0f / h;
    float range = std::max(1e-6f, m_far - m_near);
    p.at(2, 2) = 2.0f / range;
    p.at(2, 3) = -(m_far + m_near) / range;
    return p;
}

void Camera::set_projectionMatrix(const Matrix4x4& m) {
    m_projection = m;
    m_customProjection = true;
    m_projectionSize = std::max(1e-6f, m_size);
    m_projectionAspect = aspect();
}

void Camera::ResetProjectionMatrix() { m_customProjection = false; }

Matrix4x4 Camera::worldToPixelMatrix() const {
    Matrix4x4 view = worldToCameraMatrix();
    Matrix4x4 clip = projectionMatrix() * view;
    float W = float(pixelWidth()), H = float(pixelHeight());
    Matrix4x4 out;
    for (int c = 0; c < 4; ++c) {
        // x: (clip + 1) / 2 * W; y: (1 - clip) / 2 * H, rows top first; z: the view depth.
        out.at(0, c) = clip.at(0, c) * W * 0.5f + (c == 3 ? W * 0.5f : 0.0f);
        out.at(1, c) = -clip.at(1, c) * H * 0.5f + (c == 3 ? H * 0.5f : 0.0f);
        out.at(2, c) = view.at(2, c);
        out.at(3, c) = c == 3 ? 1.0f : 0.0f;
    }
    return out;
}

float Camera::pixelsPerUnit() const { return std::fabs(projectionMatrix().at(1, 1)) * pixelHeight() * 0.5f; }

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 p = worldToPixelMatrix().MultiplyPoint3x4(world);
    return {p.x, float(pixelHeight()) - p.y, p.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return worldToPixelMatrix().inverse().MultiplyPoint3x4({screen.x, float(pixelHeight()) - screen.y, screen.z});
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 s = WorldToScreenPoint(world);
    float W = std::max(1, pixelWidth()), H = std::max(1, pixelHeight());
    return {s.x / W, s.y / H, s.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    return ScreenToWorldPoint({v.x * pixelWidth(), v.y * pixelHeight(), v.z});
}

void Camera::CopyFrom(const Camera& o) {
    m_size = o.m_size;
    m_background = o.m_background;
    m_clear = o.m_clear;
    m_cullingMask = o.m_cullingMask;
    m_depth = o.m_depth;
    m_near = o.m_near;
    m_far = o.m_far;
    m_target = o.m_target;
    m_customProjection = o.m_customProjection;
    m_projection = o.m_projection;
    m_projectionSize = o.m_projectionSize;
    m_projectionAspect = o.m_projectionAspect;
    transform().set_position(o.transform().position());
    transform().set_rotation(o.transform().rotation());
}

void Camera::Render() {
    World* w = gameObject().world();
    RenderSystem::renderCameraPass(*this, w && RenderWorld::Of(*w).phases.hasUI());
}

Camera* Camera::main() {
    auto all = allCameras();
    for (Camera* c : all)
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return all.empty() ? nullptr : all.front();
}

std::vector<Camera*> Camera::allCameras() {
    World* w = World::current();
    return w ? renderOrder(*w) : std::vector<Camera*>{};
}

void Camera::fields(Fields& f) {
    f("orthographicSize", m_size);
    f("backgroundColor", m_background);
    f("clearFlags", m_clear);
    f("cullingMask", m_cullingMask);
    f("depth", m_depth);
    f("nearClipPlane", m_near);
    f("farClipPlane", m_far);
}

// ---- the render phase ------------------------------------------------------------------------

void RenderSystem::RenderFrame(World& world) {
    RenderWorld& rw = RenderWorld::Of(world);
    RenderPhases& phases = rw.phases;
    const std::vector<Camera*> list = renderOrder(world);
    auto cameras = [&](bool ui) {
        for (Camera* c : list) renderCameraPass(*c, ui);
        if (ui) phases.RunOverlay(rw.framebuffer);
    };
    const bool ui = phases.hasUI();
    if (phases.hasTapsWithoutUI() && ui) {
        // Taps without UI need the frame before any UI went on it: render once without.
        cameras(false);
        phases.RunTaps(rw.framebuffer, false);
        cameras(true);
    } else {
        cameras(ui);
        if (phases.hasTaps()) phases.RunTaps(rw.framebuffer, false);
    }
    if (phases.hasTaps()) phases.RunTaps(rw.framebuffer, true);
}

void RenderSystem::renderCameraPass(Camera& camera, bool ui) {
    Framebuffer& fb = camera.targetImage();
    RenderCamera(camera);
    World* w = camera.gameObject().world();
    if (ui && w) RenderWorld::Of(*w).phases.RunAfterCamera(camera, fb);
    PostProcessing::Apply(camera, fb);
}

namespace {

// One unit of the draw order: a renderer, or a sorting group holding further units.
struct Unit {
    const Renderer* renderer = nullptr;
    const SortingGroup* group = nullptr;
    int order = 0;
    float depth = 0;
    uint64_t tie = 0;
    std::vector<Unit> children;
};

// Depth keys must order strictly: a depth that is not a number sorts as 0.
float depthKey(float z) { return std::isnan(z) ? 0.0f : z; }

void sortUnits(std::vector<Unit>& units) {
    std::sort(units.begin(), units.end(), [](const Unit& a, const Unit& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;  // farther first
        return a.tie < b.tie;
    });
    for (auto& u : units) sortUnits(u.children);
}

// A renderer in draw order with what masks need to know of its place.
struct Entry {
    const Renderer* renderer;
    // Per enclosing scope, outermost first: the group (null for the top level) and the order of
    // the unit that stands for the renderer at that level.
    std::vector<std::pair<const SortingGroup*, int>> scopes;
};

void flatten(const std::vector<Unit>& units, std::vector<std::pair<const SortingGroup*, int>>& path,
             const SortingGroup* scope, std::vector<Entry>& out) {
    for (const Unit& u : units) {
        path.push_back({scope, u.order});
        if (u.renderer) out.push_back({u.renderer, path});
        else flatten(u.children, path, u.group, out);
        path.pop_back();
    }
}

struct Item {
    const Renderer* renderer;
    std::vector<const SortingGroup*> chain;
};

// The units at one nesting level: renderers whose chain ends here, and one unit per group
// at this level holding the renderers below it.
std::vector<Unit> buildUnits(const std::vector<const Item*>& items, size_t level) {
    std::vector<Unit> out;
    std::vector<std::pair<const SortingGroup*, std::vector<const Item*>>> groups;
    for (const Item* it : items) {
        if (it->chain.size() <= level) {
            const Renderer* r = it->renderer;
            out.push_back({r, nullptr, r->sortingOrder(), depthKey(r->sortingDepth()), r->registrationOrder(), {}});
            continue;
        }
        const SortingGroup* g = it->chain[level];
        auto f = std::find_if(groups.begin(), groups.end(), [g](auto& p) { return p.first == g; });
        if (f == groups.end()) groups.push_back({g, {it}});
        else f->second.push_back(it);
    }
    for (auto& [g, members] : groups) {
        Unit u;
        u.group = g;
        u.order = g->sortingOrder();
        u.depth = depthKey(g->transform().position().z);
        u.tie = members.front()->renderer->registrationOrder();
        u.children = buildUnits(members, level + 1);
        out.push_back(std::move(u));
    }
    return out;
}

struct MaskInfo {
    const SpriteMask* mask;
    const SortingGroup* scope;
    Affine2 map;
    RectInt rect;
};

bool overlaps(RectInt a, RectInt b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

void RenderSystem::RenderCamera(Camera& cam) {
    Framebuffer& fb = cam.targetImage();
    if (fb.empty()) return;
    if (cam.clearFlags() == CameraClearFlags::SolidColor) fb.Clear(Color32(cam.backgroundColor()));
    World* world = cam.gameObject().world();

    DrawContext base;
    base.target = &fb;
    base.camera = &cam;
    base.worldToPixel = cam.worldToPixelMatrix();
    base.pixelsPerUnit = cam.pixelsPerUnit();
    const Matrix4x4 view = cam.worldToCameraMatrix();
    auto visibleObject = [&](const Object& o) {
        if (o.world() != world) return false;
        if (!((unsigned(cam.cullingMask()) >> (unsigned(o.layer) & 31)) & 1u)) return false;
        float z = view.MultiplyPoint3x4(o.transform().position()).z;
        return z >= cam.nearClipPlane() && z <= cam.farClipPlane();
    };

    if (!world) return;
    const RenderWorld& rw = RenderWorld::Of(*world);
    // Each renderer with its chain of enclosing groups, outermost first.
    std::vector<Item> items;
    for (const Renderer* r : rw.renderers) {
        if (!r->drawable() || !visibleObject(r->gameObject())) continue;
        Item it{r, {}};
        for (SortingGroup* g = SortingGroup::Enclosing(r->gameObject()); g; g = g->parentGroup())
            if (g->grouping()) it.chain.insert(it.chain.begin(), g);
        items.push_back(std::move(it));
    }
    std::vector<const Item*> all;
    for (auto& it : items) all.push_back(&it);
    std::vector<Unit> top = buildUnits(all, 0);
    sortUnits(top);
    std::vector<Entry> entries;
    std::vector<std::pair<const SortingGroup*, int>> path;
    flatten(top, path, nullptr, entries);

    // Masks that can act in this camera.
    std::vector<MaskInfo> masks;
    for (const SpriteMask* m : rw.masks) {
        if (!m->drawable() || !visibleObject(m->gameObject())) continue;
        MaskInfo info{m, SortingGroup::Enclosing(m->gameObject()), {}, {}};
        if (info.scope && !info.scope->grouping()) info.scope = nullptr;
        info.map = SpriteToPixel(*m->sprite(), m->transform().localToWorldMatrix(), base.worldToPixel, false, false);
        info.rect = MappedRect(info.map, m->sprite()->width(), m->sprite()->height(), fb);
        if (info.rect.width > 0) masks.push_back(info);
    }

    MaskCoverage coverage, stencil;
    for (const Entry& e : entries) {
        DrawContext ctx = base;
        ctx.stencil = &stencil;
        ctx.renderer = e.renderer;
        ctx.material = &e.renderer->drawMaterial();
        ctx.block = e.renderer->HasPropertyBlock() ? &e.renderer->propertyBlock() : nullptr;
        ctx.interaction = e.renderer->maskInteraction();
        if (ctx.interaction != SpriteMaskInteraction::None) {
            RectInt area = e.renderer->ScreenRect(ctx);
            coverage.area = area;
            coverage.inside.assign(size_t(std::max(0, area.width)) * size_t(std::max(0, area.height)), 0);
            bool any = false;
            for (const MaskInfo& m : masks) {
                // The order to compare: the renderer's unit at the mask's scope level.
                int order = 0;
                bool inScope = false;
                for (auto& [scope, o] : e.scopes)
                    if (scope == m.scope) {
                        order = o;
                        inScope = true;
                        break;
                    }
                if (!inScope || !m.mask->InRange(order) || !overlaps(m.rect, area)) continue;
                RasterizeMask(*m.mask->sprite(), m.map, m.mask->alphaCutoff(), coverage);
                any = true;
            }
            ctx.mask = any ? &coverage : nullptr;
        }
        e.renderer->Draw(ctx);
    }
}

}  // namespace engine
