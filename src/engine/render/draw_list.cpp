#include "engine/render/draw_list.h"
#include "engine/render/rect_merge.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <unordered_map>

#include "engine/core/world.h"
#include "engine/render/band_pool.h"
#include "engine/render/camera.h"
#include "engine/render/render_world.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

namespace {

// ---- sorting ---------------------------------------------------------------------------------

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

struct Item {
    const Renderer* renderer;
    const SortingGroup* const* chain;  // outermost first
    size_t length;
};

// The units at one nesting level: renderers whose chain ends here, and one unit per group
// at this level holding the renderers below it.
std::vector<Unit> buildUnits(const std::vector<const Item*>& items, size_t level) {
    std::vector<Unit> out;
    std::vector<std::pair<const SortingGroup*, std::vector<const Item*>>> groups;
    for (const Item* it : items) {
        if (it->length <= level) {
            const Renderer* r = it->renderer;
            out.push_back({r, nullptr, r->sortingOrder(), depthKey(r->sortingDepth()), r->registrationOrder(), {}});
            continue;
        }
        const SortingGroup* g = it->chain[level];
        auto f = std::find_if(groups.begin(), groups.end(), [g](auto& p) { return p.first == g; });
        if (f == groups.end()) groups.push_back({g, {it}});
        else
            f->second.push_back(it);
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

bool overlaps(RectInt a, RectInt b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

RectInt intersect(RectInt a, RectInt b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return x1 > x0 && y1 > y0 ? RectInt{x0, y0, x1 - x0, y1 - y0} : RectInt{};
}

// Whether a holds all of b (an empty b is held by anything).
bool contains(RectInt a, RectInt b) {
    if (b.width <= 0 || b.height <= 0) return true;
    return b.x >= a.x && b.y >= a.y && b.x + b.width <= a.x + a.width && b.y + b.height <= a.y + a.height;
}

bool sameFloats(const float* a, const float* b, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!(a[i] == b[i])) return false;  // a value that is not a number never matches
    return true;
}

bool sameMatrix(const Matrix4x4& a, const Matrix4x4& b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!(a.at(r, c) == b.at(r, c))) return false;
    return true;
}

int initialThreads() {
    // The switch for machines and runs that want the frame drawn on more cores.
    if (const char* v = std::getenv("TARROWICK_RENDER_THREADS")) return std::clamp(std::atoi(v), 1, 16);
    return 1;
}

int& threadSetting() {
    static int n = initialThreads();
    return n;
}

// Renderers the walk over them fetches ahead, per step.
constexpr size_t kWalkAhead = 6;

// Asks for the first cache lines of an object.
void fetchObject(const void* p, int lines) {
    for (int i = 0; i < lines; ++i) __builtin_prefetch(static_cast<const char*>(p) + 64 * i);
}

// Bands shorter than this cost more to hand out than they save.
constexpr int kMinBandRows = 32;
// Rows a tile of a drawn region holds: a 1600-pixel row is 6.4 kB, so a tile stays within a
// core's second-level cache with the sprites' texels beside it.
constexpr int kTileRows = 32;
// Dirty rectangles a frame keeps apart at most, the pixels a pass over one more costs, and how many
// make one union straight away (the pairwise merge is cubic in them).
constexpr size_t kMostRects = 8, kManyRects = 48;
constexpr int64_t kPassPixels = 1024;

}  // namespace

BandPool* RenderBandPool() {
    static std::unique_ptr<BandPool> p;
    const int want = threadSetting();
    // A pool stays when one thread is asked for a while: starting threads again costs more than a
    // frame, and callers that switch between one thread and bands would pay it every switch.
    if (want <= 1) return nullptr;
    if (!p || p->size() != want) {
        p.reset();
        p = std::make_unique<BandPool>(want);
    }
    return p.get();
}

void CameraDrawList::SetThreadCount(int threads) { threadSetting() = std::clamp(threads, 1, 16); }

namespace {
std::atomic<bool> g_rowTiles{true};
}
void CameraDrawList::SetRowTiles(bool on) { g_rowTiles = on; }
int CameraDrawList::threadCount() { return threadSetting(); }

// ---- change tracking -------------------------------------------------------------------------

bool CameraDrawList::MaskState::operator==(const MaskState& o) const {
    return mask == o.mask && scope == o.scope && sprite == o.sprite && cutoff == o.cutoff && custom == o.custom &&
           front == o.front && back == o.back && rect == o.rect && sameFloats(&map.a, &o.map.a, 6);
}

bool CameraDrawList::CameraState::operator==(const CameraState& o) const {
    return target == o.target && pixels == o.pixels && width == o.width && height == o.height &&
           sameMatrix(worldToPixel, o.worldToPixel) && sameMatrix(view, o.view) && pixelsPerUnit == o.pixelsPerUnit &&
           nearPlane == o.nearPlane && farPlane == o.farPlane && clear == o.clear && culling == o.culling &&
           background == o.background && globals == o.globals;
}

bool CameraDrawList::visible(const Camera& cam, const Renderer& r) const {
    if (!r.drawable()) return false;
    const Object& o = r.gameObject();
    if (o.world() != cam.gameObject().world()) return false;
    if (!((unsigned(cam.cullingMask()) >> (unsigned(o.layer) & 31)) & 1u)) return false;
    float z = m_camera.view.MultiplyPoint3x4(o.transform().position()).z;
    return z >= cam.nearClipPlane() && z <= cam.farClipPlane();
}

void CameraDrawList::chainOf(const Renderer& r, std::vector<const SortingGroup*>& out) const {
    out.clear();
    for (SortingGroup* g = SortingGroup::Enclosing(r.gameObject()); g; g = g->parentGroup())
        if (g->grouping()) out.push_back(g);
    std::reverse(out.begin(), out.end());
}

// Whether the sorted order may have changed: renderers came or went, or one's order, depth or
// enclosing groups moved. Walks the renderers once without allocating, and notes in m_changed the
// entries whose stamp or transform moved (meaningful when it answers false).
bool CameraDrawList::membersChanged(const Camera& cam) {
    m_changed.clear();
    World* world = cam.gameObject().world();
    const RenderWorld& rw = RenderWorld::Of(*world);
    m_groupsNow.clear();
    for (const SortingGroup* g : rw.groups)
        m_groupsNow.push_back({g, g->enabled(), g->grouping(), g->sortingOrder(), g->transform().version()});
    if (m_groupsNow != m_groups) return true;
    size_t k = 0;
    const std::vector<Renderer*>& all = rw.renderers.items();
    const size_t n = all.size();
    for (size_t i = 0; i < n; ++i) {
        // The walk waits on memory: each renderer, its object and its transform lie apart, and
        // few are in the caches between frames. They are fetched ahead in steps, each once the
        // pointer to it has come in.
        if (i + 3 * kWalkAhead < n) fetchObject(all[i + 3 * kWalkAhead], 3);
        if (i + 2 * kWalkAhead < n) fetchObject(&all[i + 2 * kWalkAhead]->gameObject(), 3);
        if (i + kWalkAhead < n) fetchObject(&all[i + kWalkAhead]->gameObject().transform(), 3);
        const Renderer* r = all[i];
        if (!visible(cam, *r)) continue;
        if (k >= m_members.size()) return true;
        Member& m = m_members[k++];
        if (m.renderer != r || m.registration != r->registrationOrder() || m.order != r->sortingOrder()) return true;
        // The depth may move without the transform (a text's z offset).
        if (!(depthKey(r->sortingDepth()) == m.depth)) return true;
        // Seen here and not in the entries, which are in another order: the walk stays in this array.
        const uint64_t tv = r->transform().version(), stamp = r->drawStamp();
        if (stamp != m.stamp || tv != m.transformVersion) m_changed.push_back(m.entry);
        m.stamp = stamp;
        if (tv == m.transformVersion) continue;
        // Moved (or re-parented): the same groups keep the order.
        chainOf(*r, m_chainScratch);
        if (m_chainScratch.size() != m.chainLength ||
            !std::equal(m_chainScratch.begin(), m_chainScratch.end(), m_chains.begin() + m.chainBegin))
            return true;
        m.transformVersion = tv;
    }
    return k != m_members.size();
}

void CameraDrawList::rebuild(const Camera& cam) {
    World* world = cam.gameObject().world();
    const RenderWorld& rw = RenderWorld::Of(*world);
    m_groups = m_groupsNow;
    m_members.clear();
    m_chains.clear();
    for (const Renderer* r : rw.renderers) {
        if (!visible(cam, *r)) continue;
        chainOf(*r, m_chainScratch);
        m_members.push_back({r, r->registrationOrder(), r->sortingOrder(), depthKey(r->sortingDepth()),
                             r->transform().version(), uint32_t(m_chains.size()), uint32_t(m_chainScratch.size()), 0,
                             r->drawStamp()});
        m_chains.insert(m_chains.end(), m_chainScratch.begin(), m_chainScratch.end());
    }
    std::vector<Item> items;
    items.reserve(m_members.size());
    for (const Member& m : m_members) items.push_back({m.renderer, m_chains.data() + m.chainBegin, m.chainLength});
    std::vector<const Item*> all;
    all.reserve(items.size());
    for (auto& it : items) all.push_back(&it);
    std::vector<Unit> top = buildUnits(all, 0);
    sortUnits(top);

    // What each renderer looked like, carried over; renderers that left are dirty where they were.
    std::unordered_map<const Renderer*, size_t> memberOf;
    memberOf.reserve(m_members.size());
    for (size_t i = 0; i < m_members.size(); ++i) memberOf.emplace(m_members[i].renderer, i);
    std::unordered_map<const Renderer*, size_t> before;
    before.reserve(m_entries.size());
    for (size_t i = 0; i < m_entries.size(); ++i) before.emplace(m_entries[i].renderer, i);
    std::vector<Entry> old = std::move(m_entries);
    std::vector<uint8_t> kept(old.size(), 0);
    m_entries.clear();
    m_scopes.clear();
    std::vector<std::pair<const SortingGroup*, int>> path;
    size_t lastOld = 0;
    bool first = true;
    std::function<void(const std::vector<Unit>&, const SortingGroup*)> flatten = [&](const std::vector<Unit>& units,
                                                                                     const SortingGroup* scope) {
        for (const Unit& u : units) {
            path.push_back({scope, u.order});
            if (u.renderer) {
                Entry e{u.renderer, uint32_t(m_scopes.size()), uint32_t(path.size()), 0, 0, {}, {}};
                m_scopes.insert(m_scopes.end(), path.begin(), path.end());
                if (auto f = before.find(u.renderer); f != before.end()) {
                    const Entry& o = old[f->second];
                    e.stamp = o.stamp, e.transformVersion = o.transformVersion, e.rect = o.rect, e.kept = o.kept;
                    kept[f->second] = 1;
                    // Renderers kept in another order than before: their overlaps may change.
                    if (!first && f->second < lastOld) m_all = true;
                    lastOld = f->second, first = false;
                } else {
                    e.stamp = ~uint64_t{0};  // new: dirty where it draws
                }
                m_members[memberOf.at(u.renderer)].entry = uint32_t(m_entries.size());
                m_entries.push_back(e);
            } else {
                flatten(u.children, u.group);
            }
            path.pop_back();
        }
    };
    flatten(top, nullptr);
    for (size_t i = 0; i < old.size(); ++i)
        if (!kept[i]) addDirty(old[i].rect);
}

namespace {
RectInt unionOf(RectInt a, RectInt b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}
int64_t areaOf(RectInt r) { return int64_t(r.width) * r.height; }
}  // namespace

void MergeOverlappingRects(std::vector<RectInt>& rects) {
    for (size_t i = 0; i < rects.size(); ++i) {
        for (size_t j = i + 1; j < rects.size(); ++j) {
            if (intersect(rects[i], rects[j]).width <= 0) continue;
            rects[i] = unionOf(rects[i], rects[j]);
            rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
            j = i;  // check the grown rectangle against the rest again
        }
    }
}

void MergeNearRects(std::vector<RectInt>& rects, size_t most, int64_t slack, size_t many) {
    if (rects.size() > many) {
        RectInt u = rects.front();
        for (RectInt r : rects) u = unionOf(u, r);
        rects.assign(1, u);
        return;
    }
    while (rects.size() > 1) {
        size_t bi = 0, bj = 1;
        int64_t best = INT64_MAX;
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const int64_t extra = areaOf(unionOf(rects[i], rects[j])) - areaOf(rects[i]) - areaOf(rects[j]);
                if (extra < best) best = extra, bi = i, bj = j;
            }
        if (rects.size() <= most && best > slack) return;
        rects[bi] = unionOf(rects[bi], rects[bj]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
        MergeOverlappingRects(rects);  // the union may reach over others
    }
}

void CameraDrawList::addDirty(RectInt r) {
    r = intersect(r, {0, 0, m_camera.width, m_camera.height});
    if (r.width > 0) m_dirty.push_back(r);
}

CameraDrawList::Need CameraDrawList::Prepare(Camera& cam, Framebuffer* into) {
    Framebuffer& fb = into ? *into : cam.targetImage();
    World* world = cam.gameObject().world();
    m_dirty.clear();
    if (fb.empty() || !world) {
        m_all = true;
        return Need::All;
    }
    CameraState now;
    now.target = &fb, now.pixels = fb.data(), now.width = fb.width(), now.height = fb.height();
    now.worldToPixel = cam.worldToPixelMatrix(), now.view = cam.worldToCameraMatrix();
    now.pixelsPerUnit = cam.pixelsPerUnit(), now.nearPlane = cam.nearClipPlane(), now.farPlane = cam.farClipPlane();
    now.clear = int(cam.clearFlags()), now.culling = cam.cullingMask(), now.background = cam.backgroundColor();
    now.globals = Shader::globalsStamp();
    const bool cameraChanged = !(now == m_camera);
    if (cameraChanged || !m_valid) m_all = true;
    m_camera = now;

    m_base = DrawContext{};
    m_base.target = &fb;
    m_base.camera = &cam;
    m_base.worldToPixel = now.worldToPixel;
    m_base.pixelsPerUnit = now.pixelsPerUnit;

    // After a rebuild or a camera change every entry is looked at; otherwise the members' walk
    // found the entries that changed.
    const bool everyEntry = cameraChanged || membersChanged(cam);
    if (everyEntry) rebuild(cam);

    // Masks that can act in this camera: any change redraws all.
    const RenderWorld& rw = RenderWorld::Of(*world);
    m_masksNow.clear();
    for (const SpriteMask* m : rw.masks) {
        if (!m->drawable() || !m->sprite()) continue;
        const Object& o = m->gameObject();
        if (o.world() != world || !((unsigned(cam.cullingMask()) >> (unsigned(o.layer) & 31)) & 1u)) continue;
        float z = now.view.MultiplyPoint3x4(o.transform().position()).z;
        if (z < cam.nearClipPlane() || z > cam.farClipPlane()) continue;
        MaskState s{m,
                    SortingGroup::Enclosing(o),
                    m->sprite().get(),
                    m->alphaCutoff(),
                    m->isCustomRangeActive(),
                    m->frontSortingOrder(),
                    m->backSortingOrder(),
                    {},
                    {}};
        if (s.scope && !s.scope->grouping()) s.scope = nullptr;
        s.map = SpriteToPixel(*m->sprite(), m->transform().localToWorldMatrix(), now.worldToPixel, false, false);
        s.rect = MappedRect(s.map, m->sprite()->width(), m->sprite()->height(), fb);
        if (s.rect.width > 0) m_masksNow.push_back(s);
    }
    if (m_masksNow != m_masks) m_all = true, ++m_maskGeneration;
    m_masks.swap(m_masksNow);

    if (everyEntry) {
        m_changed.resize(m_entries.size());
        for (size_t i = 0; i < m_entries.size(); ++i) m_changed[i] = uint32_t(i);
    } else {
        std::sort(m_changed.begin(), m_changed.end());  // draw order, as the dirty rectangles were always listed
    }
    for (uint32_t i : m_changed) {
        Entry& e = m_entries[i];
        const uint64_t stamp = e.renderer->drawStamp(), tv = e.renderer->transform().version();
        // Rects hold while the renderer and the camera do.
        if (!cameraChanged && stamp == e.stamp && tv == e.transformVersion) continue;
        if (e.stamp != ~uint64_t{0}) addDirty(e.rect);
        e.stamp = stamp, e.transformVersion = tv;
        // What the draw will read, so that the rectangle holds what it draws and no more.
        DrawContext ctx = m_base;
        ctx.renderer = e.renderer;
        ctx.material = &e.renderer->drawMaterial();
        ctx.block = e.renderer->HasPropertyBlock() ? &e.renderer->propertyBlock() : nullptr;
        ctx.interaction = e.renderer->maskInteraction();
        e.rect = e.renderer->ScreenRect(ctx);
        e.renderer->KeepBlit(ctx, e.kept);
        addDirty(e.rect);
    }
    m_rects.resize(m_entries.size());
    m_keptBlit.resize(m_entries.size());
    for (uint32_t i : m_changed) m_rects[i] = m_entries[i].rect, m_keptBlit[i] = m_entries[i].kept.sprite != nullptr;
    if (m_all) return Need::All;
    if (m_dirty.empty()) return Need::Nothing;
    // A renderer that changed in place lists the same rectangle twice, and a moved one its old and new
    // places, mostly one over the other: overlapping rectangles merge into their union, so no pixel is
    // drawn twice over.
    MergeOverlappingRects(m_dirty);
    // Many small rectangles cost more in passes over the list (and the effects and UI after) than
    // their union does in pixels; near ones merge, the fewest added pixels first.
    MergeNearRects(m_dirty, kMostRects, kPassPixels, kManyRects);
    int64_t area = 0;
    for (RectInt r : m_dirty) area += areaOf(r);
    if (area * 2 > int64_t(now.width) * now.height) return m_all = true, Need::All;
    return Need::Rects;
}

// ---- drawing ---------------------------------------------------------------------------------

// Whether the first renderer drawn is an opaque backdrop over all of region.
bool CameraDrawList::backdropCovers(RectInt region) const {
    if (m_entries.empty()) return false;
    const Entry& e = m_entries.front();
    auto* sr = dynamic_cast<const SpriteRenderer*>(e.renderer);
    if (!sr) return false;
    DrawContext ctx = m_base;
    ctx.renderer = sr;
    ctx.material = &sr->drawMaterial();
    ctx.block = sr->HasPropertyBlock() ? &sr->propertyBlock() : nullptr;
    ctx.interaction = sr->maskInteraction();
    return sr->CoversOpaque(ctx, region);
}

namespace {

// Marks into `into` every pixel `own` covers, over the rectangle both hold.
void addCoverage(const MaskCoverage& own, MaskCoverage& into) {
    const RectInt r = intersect(own.area, into.area);
    if (r.width <= 0) return;
    for (int y = r.y; y < r.y + r.height; ++y) {
        const uint8_t* src = own.inside.data() + size_t(y - own.area.y) * size_t(own.area.width) + (r.x - own.area.x);
        uint8_t* dst = into.inside.data() + size_t(y - into.area.y) * size_t(into.area.width) + (r.x - into.area.x);
        for (int i = 0; i < r.width; ++i) dst[i] |= src[i];
    }
}

// Maps that sample between pixels may mark a pixel or two past the mapped rectangle's rounding.
constexpr int kMaskMargin = 2;

}  // namespace

void CameraDrawList::drawRegion(RectInt region, bool clear, MaskScratch& scratch) {
    const int tiles = (region.height + kTileRows - 1) / kTileRows;
    if (tiles <= 1 || !g_rowTiles || (clear && backdropCovers(region)))
        return drawPass(region, region, clear, scratch, nullptr, 0);
    // Cleared whole, the region's rows would have left the cache before the sprites blend over
    // them: each tile is cleared and drawn in turn instead. Renderers that draw themselves (their
    // stencil marks span the target) keep the one pass.
    std::vector<uint32_t>& start = scratch.tileStart;
    start.assign(size_t(tiles) + 1, 0);
    const size_t n = m_entries.size();
    for (size_t i = 0; i < n; ++i) {
        const RectInt r = intersect(m_rects[i], region);
        if (r.width <= 0 || r.height <= 0) continue;
        if (!m_keptBlit[i]) return drawPass(region, region, clear, scratch, nullptr, 0);
        const int t0 = (r.y - region.y) / kTileRows, t1 = (r.y + r.height - 1 - region.y) / kTileRows;
        for (int t = t0; t <= t1; ++t) ++start[size_t(t) + 1];
    }
    for (int t = 0; t < tiles; ++t) start[size_t(t) + 1] += start[size_t(t)];
    std::vector<uint32_t>& list = scratch.tileEntries;
    list.resize(start.back());
    std::vector<uint32_t>& fill = scratch.tileFill;
    fill.assign(start.begin(), start.end() - 1);
    for (size_t i = 0; i < n; ++i) {
        const RectInt r = intersect(m_rects[i], region);
        if (r.width <= 0 || r.height <= 0) continue;
        const int t0 = (r.y - region.y) / kTileRows, t1 = (r.y + r.height - 1 - region.y) / kTileRows;
        for (int t = t0; t <= t1; ++t) list[fill[size_t(t)]++] = uint32_t(i);
    }
    for (int t = 0; t < tiles; ++t) {
        const int y0 = region.y + t * kTileRows, y1 = std::min(region.y + region.height, y0 + kTileRows);
        drawPass({region.x, y0, region.width, y1 - y0}, region, clear, scratch, list.data() + start[size_t(t)],
                 start[size_t(t) + 1] - start[size_t(t)]);
    }
}

void CameraDrawList::drawPass(RectInt region, RectInt keep, bool clear, MaskScratch& scratch, const uint32_t* list,
                              size_t count) {
    Framebuffer& fb = *m_base.target;
    if (clear && !backdropCovers(region)) {
        fb.FillRect(region, PackColor(Color32(m_camera.background)));
    }
    if (scratch.generation != m_maskGeneration) {
        scratch.made.assign(m_masks.size(), 0);
        scratch.generation = m_maskGeneration;
    }
    if (scratch.masks.size() < m_masks.size()) scratch.masks.resize(m_masks.size());
    MaskCoverage& coverage = scratch.coverage;
    MaskCoverage stencil;
    DrawContext base = m_base;
    base.clipX0 = region.x, base.clipY0 = region.y;
    base.clipX1 = region.x + region.width, base.clipY1 = region.y + region.height;
    base.stencil = &stencil;
    // A kept blit reads the target, the clip and the mask alone: one context serves them all.
    DrawContext keptCtx = base, own;
    const size_t passes = list ? count : m_entries.size();
    for (size_t p = 0; p < passes; ++p) {
        const size_t i = list ? list[p] : p;
        // A renderer touches only its screen rectangle (stencil marks included).
        if (!overlaps(m_rects[i], region)) continue;
        const Entry& e = m_entries[i];
        const bool kept = e.kept.sprite != nullptr;
        DrawContext& ctx = kept ? keptCtx : (own = base);
        ctx.renderer = e.renderer;
        if (kept) {
            // What the renderer would look up again is in the kept blit (its renderer untouched).
            ctx.interaction = e.kept.interaction;
            ctx.mask = nullptr;
        } else {
            ctx.material = &e.renderer->drawMaterial();
            ctx.block = e.renderer->HasPropertyBlock() ? &e.renderer->propertyBlock() : nullptr;
            ctx.interaction = e.renderer->maskInteraction();
        }
        if (ctx.interaction != SpriteMaskInteraction::None) {
            // Coverage only where this pass draws: each pixel's coverage stands on its own.
            RectInt area = intersect(e.rect, region);
            coverage.area = area;
            coverage.inside.assign(size_t(std::max(0, area.width)) * size_t(std::max(0, area.height)), 0);
            bool any = false;
            for (size_t k = 0; k < m_masks.size(); ++k) {
                const MaskState& m = m_masks[k];
                // The order to compare: the renderer's unit at the mask's scope level.
                int order = 0;
                bool inScope = false;
                for (uint32_t j = 0; j < e.scopeLength; ++j) {
                    const auto& [scope, o] = m_scopes[e.scopeBegin + j];
                    if (scope == m.scope) {
                        order = o;
                        inScope = true;
                        break;
                    }
                }
                if (!inScope || area.width <= 0 || !m.mask->InRange(order) || !overlaps(m.rect, area)) continue;
                MaskCoverage& mine = scratch.masks[k];
                // Each pixel's coverage depends on the pixel alone, so one pass over the mask's
                // part of the region serves every renderer it acts on, and later frames while the
                // masks stand and the kept part holds this region's.
                const RectInt want = intersect({m.rect.x - kMaskMargin, m.rect.y - kMaskMargin,
                                                m.rect.width + 2 * kMaskMargin, m.rect.height + 2 * kMaskMargin},
                                               keep);
                if (!scratch.made[k] || !contains(mine.area, want)) {
                    mine.area = want;
                    mine.inside.assign(size_t(std::max(0, mine.area.width)) * size_t(std::max(0, mine.area.height)), 0);
                    if (mine.area.width > 0) RasterizeMask(*m.mask->sprite(), m.map, m.cutoff, mine);
                    scratch.made[k] = 1;
                }
                addCoverage(mine, coverage);
                any = true;
            }
            ctx.mask = any ? &coverage : nullptr;
        }
        if (kept) DrawKeptBlit(ctx, e.kept);
        else
            e.renderer->Draw(ctx);
    }
}

// Cuts region's rows into bands of about equal work: each row costs its width when cleared, plus
// the width of every renderer rectangle crossing it (what the blits touch), so rows crowded with
// sprites go into shorter bands. m_bandRows gets bands + 1 row bounds.
void CameraDrawList::splitBands(RectInt region, bool clear, int bands) {
    const size_t h = size_t(region.height);
    m_bandWork.assign(h + 1, 0);
    const int64_t base = clear ? region.width : 0;
    for (const RectInt& rect : m_rects) {
        const RectInt r = intersect(rect, region);
        if (r.width <= 0 || r.height <= 0) continue;
        m_bandWork[size_t(r.y - region.y)] += r.width;
        m_bandWork[size_t(r.y - region.y + r.height)] -= r.width;
    }
    // Row costs, then their running total.
    int64_t width = 0, total = 0;
    for (size_t y = 0; y < h; ++y) {
        width += m_bandWork[y];
        total += width + base + 1;  // + 1: rows of nothing still cost a pass
        m_bandWork[y] = total;
    }
    m_bandRows.assign(size_t(bands) + 1, region.y + region.height);
    m_bandRows[0] = region.y;
    size_t y = 0;
    for (int b = 1; b < bands; ++b) {
        const int64_t goal = total * b / bands;
        while (y < h && m_bandWork[y] < goal) ++y;
        m_bandRows[size_t(b)] = region.y + int(y);
    }
}

void CameraDrawList::Draw(Camera& cam, bool all) {
    (void)cam;
    ++m_draws;
    m_drawn.clear();
    if (!m_base.target || m_base.target->empty()) return;
    const bool clear = m_camera.clear == int(CameraClearFlags::SolidColor);
    if (all || m_all) {
        m_drawn.push_back({0, 0, m_camera.width, m_camera.height});
    } else {
        m_drawn = m_dirty;
        if (!clear) m_drawn.assign(1, {0, 0, m_camera.width, m_camera.height});  // nothing to restore from
    }
    drawRects(clear);
}

void CameraDrawList::DrawOver(const std::vector<RectInt>& rects) {
    ++m_draws;
    m_drawn.clear();
    if (!m_base.target || m_base.target->empty()) return;
    for (RectInt r : rects)
        if ((r = intersect(r, {0, 0, m_camera.width, m_camera.height})).width > 0 && r.height > 0) m_drawn.push_back(r);
    drawRects(false);
}

void CameraDrawList::drawRects(bool clear) {
    BandPool* workers = RenderBandPool();
    const size_t scratches = workers ? size_t(workers->size()) : 1;
    if (m_maskScratch.size() < scratches) m_maskScratch.resize(scratches);
    bool prepared = false;
    for (RectInt region : m_drawn) {
        const int bands = workers ? std::min(workers->size(), region.height / kMinBandRows) : 1;
        if (bands <= 1) {
            drawRegion(region, clear, m_maskScratch.front());
            continue;
        }
        if (!prepared) {
            // Lazily built sprite data is built here, before the bands read it side by side (kept
            // blits had their sprites' run tables built when they were kept).
            for (const Entry& e : m_entries)
                if (!e.kept.sprite) e.renderer->PrepareForThreads();
            prepared = true;
        }
        splitBands(region, clear, bands);
        // One band a thread: the bands hold equal work, so a static split needs no counter.
        auto job = [&](int band) {
            if (band >= bands) return;
            const int y0 = m_bandRows[size_t(band)], y1 = m_bandRows[size_t(band) + 1];
            // Each band clears its own rows.
            if (y1 > y0) drawRegion({region.x, y0, region.width, y1 - y0}, clear, m_maskScratch[size_t(band)]);
        };
        workers->Run(job);
    }
    m_all = false;
    m_valid = true;
}

}  // namespace engine
