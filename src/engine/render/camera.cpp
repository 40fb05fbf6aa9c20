#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/fields.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/render/draw.h"
#include "engine/render/draw_list.h"
#include "engine/render/postprocess.h"
#include "engine/render/rect_merge.h"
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
void renderOrder(World& world, std::vector<Camera*>& out) {
    out.clear();
    for (Camera* c : RenderWorld::Of(world).cameras)
        if (liveCamera(c)) out.push_back(c);
    // Insertion sort: stable, in place, and the few cameras are nearly always in order.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && out[j]->depth() < out[j - 1]->depth(); --j) std::swap(out[j], out[j - 1]);
}
std::vector<Camera*> renderOrder(World& world) {
    std::vector<Camera*> out;
    renderOrder(world, out);
    return out;
}

// Every world renders its frame through the render system.
const bool s_phaseInstalled = (World::SetRenderPhase([](World& w) { RenderSystem::RenderFrame(w); }), true);

}  // namespace

void Camera::OnAttached() {
    if (World* w = gameObject().world()) m_member.Join(*this, RenderWorld::Of(*w).cameras);
}

void Camera::OnDetached() { m_member.Leave(); }

Camera::~Camera() = default;  // the draw list goes with the camera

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
    // Asked every frame by the game: the order is made in a kept list of the world's.
    World* w = World::current();
    if (!w) return nullptr;
    std::vector<Camera*>& all = RenderWorld::Of(*w).mainScratch;
    renderOrder(*w, all);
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

void RenderSystem::SetThreadCount(int threads) { CameraDrawList::SetThreadCount(threads); }
int RenderSystem::threadCount() { return CameraDrawList::threadCount(); }

namespace {

bool postProcessed(const Camera& c) {
    auto* layer = c.gameObject().GetComponent<PostProcessLayer>();
    return layer && layer->enabled();
}

// Where a frame finished in places is worked this time: what the first camera drew again, and what
// changed for each camera over it, with overlapping places merged so none is worked twice (a camera
// drawn over a place twice would blend there twice).
// The overlays' changed places join them when the overlays tell where they changed.
const std::vector<RectInt>& placesOf(const std::vector<Camera*>& list, const std::vector<RectInt>* overlays,
                                     std::vector<RectInt>& places) {
    places = list.front()->drawList().drawnRects();
    for (size_t i = 1; i < list.size(); ++i) {
        const auto& more = list[i]->drawList().dirtyRects();
        places.insert(places.end(), more.begin(), more.end());
    }
    MergeOverlappingRects(places);
    if (overlays && !overlays->empty()) {
        // Every place walks the overlays again: near ones merge as the draw lists merge theirs.
        constexpr size_t kMostPlaces = 8, kManyPlaces = 48;
        constexpr int64_t kPlacePixels = 1024;
        places.insert(places.end(), overlays->begin(), overlays->end());
        MergeOverlappingRects(places);
        MergeNearRects(places, kMostPlaces, kPlacePixels, kManyPlaces);
    }
    return places;
}

// Whether places cover more than half the frame, which is then cheaper worked whole.
bool mostOf(const std::vector<RectInt>& places, const Framebuffer& frame) {
    int64_t area = 0;
    for (const RectInt& r : places) area += int64_t(r.width) * r.height;
    return area * 2 > int64_t(frame.width()) * frame.height();
}

// Whether the cameras after list[i] leave the frame as it is but for what they draw over it (none
// clears it or has effects of its own), so that a wash over the whole frame can go on before them
// and be mended where they draw (list[i]'s effects finishing a place alone, as they do pixel by pixel).
bool onlyDrawnOver(const std::vector<Camera*>& list, size_t i, const Framebuffer& frame) {
    bool over = false;
    for (size_t j = i + 1; j < list.size(); ++j) {
        const Camera& c = *list[j];
        if (&c.targetImage() != &frame) continue;
        if (postProcessed(c) || c.clearFlags() == CameraClearFlags::SolidColor) return false;
        over = true;
    }
    return !over || PostProcessing::PerPixel(*list[i]);
}

// The cameras after the washed one drew over the wash: where they draw, the washed camera's frame is
// finished again from its scene, they draw over it again, and the wash goes on over them, so those
// pixels are as if the wash had been drawn after every camera.
void mendWashUnder(Camera& washed, const std::vector<Camera*>& list, const uint32_t* wash, Framebuffer& frame) {
    const auto at = std::find(list.begin(), list.end(), &washed);
    int x0 = frame.width(), y0 = frame.height(), x1 = 0, y1 = 0;
    for (auto it = at + 1; it != list.end(); ++it) {
        if (&(*it)->targetImage() != &frame) continue;
        const RectInt b = (*it)->drawList().drawnBounds();
        if (b.width <= 0 || b.height <= 0) continue;
        x0 = std::min(x0, std::max(0, b.x)), y0 = std::min(y0, std::max(0, b.y));
        x1 = std::max(x1, std::min(frame.width(), b.x + b.width));
        y1 = std::max(y1, std::min(frame.height(), b.y + b.height));
    }
    if (x0 >= x1 || y0 >= y1) return;
    const RectInt place{x0, y0, x1 - x0, y1 - y0};
    const std::vector<RectInt> places{place};
    PostProcessing::Signature(washed);  // the frame's blend again, which finishing in a place reads
    PostProcessing::ApplyIn(washed, frame, place, &washed.drawList().sceneImage(frame));
    for (auto it = at + 1; it != list.end(); ++it)
        if (&(*it)->targetImage() == &frame) (*it)->drawList().DrawOver(places);
    PostProcessing::WashIn(frame, place, wash);
}

}  // namespace

void RenderSystem::RenderFrame(World& world) {
    RenderWorld& rw = RenderWorld::Of(world);
    RenderPhases& phases = rw.phases;
    std::vector<Camera*>& list = rw.cameraScratch;
    renderOrder(world, list);
    const bool ui = phases.hasUI();
    auto markAll = [&rw] { rw.MarkRowsChanged(0, rw.framebuffer.height()); };
    if (phases.hasTapsWithoutUI() && ui) {
        // Taps without UI need the frame before any UI went on it: render once without.
        for (Camera* c : list) renderCameraPass(*c, false);
        phases.RunTaps(rw.framebuffer, false);
        for (Camera* c : list) renderCameraPass(*c, true);
        phases.RunOverlay(rw.framebuffer);
        markAll();
        phases.RunTaps(rw.framebuffer, true);
        return;
    }

    // What changed since the last frame. UI and post-processing go over the cameras' pixels, so
    // with them, and with cameras drawing over one another, a change redraws everything, except for
    // a post-processed camera alone (below).
    // Asked with no UI too: phases that went away leave their pixels behind.
    const RenderPhases::UiChanges uiNow = phases.uiChanges();
    bool changed = uiNow.any();
    bool partial = !ui && list.size() == 1;  // a post-processed camera's scene image is drawn partly too
    bool listChanged = false;
    if (list != rw.lastCameras) {
        // A camera came or went: what it drew (or left) is everywhere.
        changed = true, partial = false, listChanged = true;
        rw.lastCameras = list;
    }
    // A post-processed camera whose blend holds and whose effects work pixel by pixel is finished
    // again only where its scene changed (the UI drawn inside those places alone), from the frame it
    // kept before the overlays. Cameras after it that draw over it into the frame, clearing nothing
    // and with no effects of their own, are drawn again in the same places (and add theirs).
    bool inPlaces = !list.empty() && !listChanged && !uiNow.afterCamera && (!ui || phases.uiClips());
    for (Camera* c : list) {
        CameraDrawList& dl = c->drawList();
        // A post-processed camera draws its scene into a clean image of its own, so only what changed
        // is drawn there; the target gets a copy, then the UI and the effects.
        const bool pp = postProcessed(*c);
        CameraDrawList::Need n = dl.Prepare(*c, pp ? &dl.sceneImage(c->targetImage()) : nullptr);
        // The effects run again when the scene or the blend changed; with neither, last frame's
        // pixels stand.
        const uint64_t signature = pp ? PostProcessing::Signature(*c) : 0;
        const bool blendChanged = signature != dl.postSignature();
        dl.set_postSignature(signature);
        // Pixels with UI on them, or about to get it, are drawn whole.
        if (!pp && dl.overdrawn() != ui) n = CameraDrawList::Need::All, dl.RedrawAll();
        changed = changed || n != CameraDrawList::Need::Nothing || blendChanged;
        if (c == list.front())
            inPlaces = inPlaces && pp && !blendChanged && n != CameraDrawList::Need::All && dl.postValid() &&
                       &c->targetImage() == &rw.framebuffer && PostProcessing::PerPixel(*c) &&
                       (!ui || !phases.drawsAfter(*c) || dl.postKept());
        else
            inPlaces = inPlaces && !pp && n != CameraDrawList::Need::All && &c->targetImage() == &rw.framebuffer &&
                       c->clearFlags() != CameraClearFlags::SolidColor;
    }
    if (changed && inPlaces) {
        Camera& c = *list.front();
        Framebuffer& fb = c.targetImage();
        CameraDrawList& dl = c.drawList();
        dl.Draw(c, false);
        const Framebuffer& scene = dl.sceneImage(fb);
        // The finished frame before the overlays, where it is kept (always with UI of the camera's
        // own between its scene and its effects); where it is not, the effects finish the scene
        // straight into the frame.
        const bool uiBefore = ui && phases.drawsAfter(c);
        const bool kept = ui && dl.postKept();
        Framebuffer& post = kept ? dl.postImage(fb) : fb;
        // Overlays that moved where they do not tell, or over most of the frame, take the whole
        // frame again.
        const bool overlaysWhere = ui && uiNow.overlay && !uiNow.overlayEverywhere;
        const std::vector<RectInt>& places = placesOf(list, overlaysWhere ? uiNow.overlayWhere : nullptr,
                                                      rw.placeScratch);
        const bool overlaysMoved = ui && uiNow.overlay && (!overlaysWhere || mostOf(places, fb));
        if (overlaysMoved && overlaysWhere) placesOf(list, nullptr, rw.placeScratch);  // the scene's alone
        for (const RectInt& r : places) {
            if (uiBefore) {
                post.CopyRect(scene, r);
                phases.RunAfterCamera(c, post, &r);
                PostProcessing::ApplyIn(c, post, r);
            } else if (kept || !overlaysMoved) {
                PostProcessing::ApplyIn(c, post, r, &scene);  // the effects read the scene straight
            }
        }
        if (overlaysMoved) {
            // The overlays moved and do not tell where (or moved over most of the frame), so the
            // whole frame takes them again,
            // from the kept frame; without one, the frame is finished whole and kept from now on
            // (overlays that move once tend to move again).
            const std::vector<RectInt> whole{{0, 0, fb.width(), fb.height()}};
            if (kept) {
                fb.CopyRect(post, whole.front());
            } else {
                PostProcessing::ApplyIn(c, dl.postImage(fb), whole.front(), &scene, &fb);
                dl.set_postKept(true);
            }
            for (size_t i = 1; i < list.size(); ++i) {
                Camera& over = *list[i];
                over.drawList().DrawOver(whole);
                over.drawList().set_overdrawn(ui);
                phases.RunAfterCamera(over, fb);
            }
            phases.RunOverlay(fb);
            markAll();
        } else {
            if (kept)
                for (const RectInt& r : places) fb.CopyRect(post, r);
            // The places are apart, so each later camera draws over each of them once.
            for (size_t i = 1; i < list.size(); ++i) {
                Camera& over = *list[i];
                over.drawList().DrawOver(places);
                over.drawList().set_overdrawn(ui);
                if (ui)
                    for (const RectInt& r : places) phases.RunAfterCamera(over, fb, &r);
            }
            if (ui) phases.RunOverlayIn(fb, places);
            for (const RectInt& r : places) rw.MarkRowsChanged(r.y, r.y + r.height);
        }
    } else if (changed) {
        const uint32_t* wash = nullptr;  // the overlays' wash, when it went into a camera's effects
        Camera* washed = nullptr;
        for (size_t i = 0; i < list.size(); ++i) {
            Camera& c = *list[i];
            Framebuffer& fb = c.targetImage();
            CameraDrawList& dl = c.drawList();
            if (postProcessed(c)) {
                // The scene image has nothing else on it: only what changed in it is drawn.
                dl.Draw(c, listChanged);
                const Framebuffer& scene = dl.sceneImage(fb);
                dl.set_overdrawn(false);  // the scene image never has UI or effects on it
                // With overlays to come, the frame before them is kept for finishing in places,
                // finished into the target too, row by row, instead of copied after. A frame drawn
                // whole because the blend moved is not kept when nothing goes between the scene
                // and the effects: the blend tends to move again next frame, and the places can be
                // finished from the scene image instead.
                const bool uiBefore = ui && phases.drawsAfter(c);
                const bool keep = ui && &fb == &rw.framebuffer && (uiBefore || !dl.blendChanged());
                Framebuffer& post = keep ? dl.postImage(fb) : fb;
                Framebuffer* also = keep ? &fb : nullptr;
                if (uiBefore) {
                    post.CopyRect(scene, {0, 0, fb.width(), fb.height()});
                    phases.RunAfterCamera(c, post);
                    PostProcessing::Apply(c, post, nullptr, also);
                } else {
                    // Nothing goes between the scene and the effects: they read it straight. When
                    // the overlays come next over the whole frame (this camera finished straight
                    // into the frame, later cameras only drawing over it), the overlays' leading
                    // wash goes over each pixel as the effects write it, instead of in a pass of its
                    // own; where later cameras draw, it is mended once they have.
                    const bool before = ui && !keep && &fb == &rw.framebuffer && onlyDrawnOver(list, i, fb);
                    wash = before ? phases.TakeWash(fb) : nullptr;
                    washed = wash ? &c : nullptr;
                    PostProcessing::Apply(c, post, &scene, also, wash);
                }
                dl.set_postKept(keep);
                dl.set_postValid(&fb == &rw.framebuffer);
                if (&fb == &rw.framebuffer) markAll();
            } else {
                dl.Draw(c, !partial);
                dl.set_overdrawn(ui);
                if (&fb == &rw.framebuffer)
                    for (RectInt r : dl.drawnRects()) rw.MarkRowsChanged(r.y, r.y + r.height);
                if (ui) phases.RunAfterCamera(c, fb);
                PostProcessing::Apply(c, fb);
            }
        }
        if (washed) mendWashUnder(*washed, list, wash, rw.framebuffer);
        if (ui) {
            phases.RunOverlay(rw.framebuffer);
            markAll();
        }
    }
    // Taps see the frame as it stands, drawn again or not.
    if (phases.hasTaps()) phases.RunTaps(rw.framebuffer, false);
    if (phases.hasTaps()) phases.RunTaps(rw.framebuffer, true);
}

void RenderSystem::renderCameraPass(Camera& camera, bool ui) {
    Framebuffer& fb = camera.targetImage();
    RenderCamera(camera);
    World* w = camera.gameObject().world();
    if (ui && w) RenderWorld::Of(*w).phases.RunAfterCamera(camera, fb);
    PostProcessing::Apply(camera, fb);
    // UI or post-processing went over the scene: the next frame cannot build on these pixels.
    camera.drawList().Invalidate();
}

CameraDrawList& Camera::drawList() const {
    if (!m_drawList) m_drawList = std::make_unique<CameraDrawList>();
    return *m_drawList;
}

void RenderSystem::RenderCamera(Camera& cam) {
    CameraDrawList& list = cam.drawList();
    list.Prepare(cam);
    list.Draw(cam, true);
}

}  // namespace engine
