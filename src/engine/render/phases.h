// The render phases a world runs each frame, after every OnRenderObject:
//
//   1. cameras by depth (equal depths in attachment order), each into its target or the main
//      framebuffer: the scene, then the "after camera" phase (canvases bound to that camera), then
//      the camera's post-processing;
//   2. the "overlay" phase over the finished frame (screen-space canvases by sorting order);
//   3. capture taps: with UI they see the frame as presented; without UI they see the frame as the
//      cameras and their post-processing left it, before any phase-1 or phase-2 UI. When both
//      kinds of tap and some UI are present, the cameras render twice that frame.
//
// A frame where nothing the cameras draw changed is not drawn again, when every UI phase says
// through its `changed` probe that it would draw the same as last frame; a phase without a probe
// counts as changed every frame.
//
// Phases within one kind run by ascending order, equal orders in the order they were added. The
// UI module (or the app) hooks in here; the renderer knows nothing of canvases.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/render/framebuffer.h"

namespace engine {

class Camera;

class RenderPhases {
public:
    using Handle = int;
    using AfterCamera = std::function<void(Camera& camera, Framebuffer& target)>;
    using Overlay = std::function<void(Framebuffer& frame)>;
    // Phases that can draw only inside a pixel rectangle (top-left origin) when given one, so that a
    // frame whose scene changed in a few places is finished there alone; null draws everything.
    using ClippedAfterCamera = std::function<void(Camera& camera, Framebuffer& target, const RectInt* clip)>;
    using ClippedOverlay = std::function<void(Framebuffer& frame, const RectInt* clip)>;
    using Tap = std::function<void(const Framebuffer& frame)>;
    // True when what the phase draws may differ from what it drew last frame.
    using Changed = std::function<bool()>;
    // False when an after-camera phase draws nothing for this camera (its image then needs no copy
    // of the scene to draw on).
    using DrawsFor = std::function<bool(const Camera& camera)>;
    // Changed, for an overlay that can also tell where: appends the pixel rectangles (top-left origin)
    // whose pixels may differ from last frame's to where, or sets everywhere when it cannot tell.
    using ChangedWhere = std::function<bool(std::vector<RectInt>& where, bool& everywhere)>;
    // A clipped overlay drawing inside several apart clips in one go.
    using ClippedOverlayIn = std::function<void(Framebuffer& frame, const std::vector<RectInt>& clips)>;
    // For an overlay whose drawing starts with a wash over every pixel of the frame, one colour a row
    // blended "over" (straight alpha): fills rows (one packed colour for each of the frame's rows)
    // and leaves the wash out of its next run over the whole frame. False, leaving nothing out, when
    // its drawing does not start so.
    using Wash = std::function<bool(const Framebuffer& frame, uint32_t* rows)>;

    Handle AddAfterCamera(AfterCamera fn, int order = 0, Changed changed = {});
    Handle AddOverlay(Overlay fn, int order = 0, Changed changed = {});
    Handle AddClippedAfterCamera(ClippedAfterCamera fn, int order = 0, Changed changed = {}, DrawsFor draws = {});
    Handle AddClippedOverlay(ClippedOverlay fn, int order = 0, Changed changed = {});
    Handle AddClippedOverlay(ClippedOverlay fn, int order, ChangedWhere where, ClippedOverlayIn in = {},
                             Wash wash = {});
    // once: the tap removes itself after the first frame it sees.
    Handle AddCaptureTap(Tap fn, bool withUI = true, bool once = false);
    void Remove(Handle handle);

    bool hasUI() const { return !m_after.empty() || !m_overlay.empty(); }
    // Whether any after-camera phase may draw for the camera.
    bool drawsAfter(const Camera& camera) const;
    bool hasTaps() const { return !m_taps.empty(); }
    bool hasTapsWithoutUI() const;
    // Asks every UI phase's probe (each once a frame): which kinds of phase may draw otherwise.
    // With the overlays' changes known to lie inside overlayWhere (merged where they overlap), not
    // overlayEverywhere.
    struct UiChanges {
        bool afterCamera = false, overlay = false;
        bool overlayEverywhere = false;
        const std::vector<RectInt>* overlayWhere = nullptr;
        bool any() const { return afterCamera || overlay; }
    };
    UiChanges uiChanges() const;
    bool uiChanged() const { return uiChanges().any(); }
    // Whether every UI phase can draw inside a clip.
    bool uiClips() const;

    // Used by the render system. A clip is only given when uiClips().
    void RunAfterCamera(Camera& camera, Framebuffer& target, const RectInt* clip = nullptr) const;
    void RunOverlay(Framebuffer& frame, const RectInt* clip = nullptr) const;
    // The overlays inside each of the apart clips (all clipping), as RunOverlay clip by clip would.
    void RunOverlayIn(Framebuffer& frame, const std::vector<RectInt>& clips) const;
    void RunTaps(const Framebuffer& frame, bool withUI);
    // The wash the overlays start with, when the first of them can tell it (one colour per row of the
    // frame; null when there is none): a pass that writes every pixel of the finished frame just
    // before the overlays draws it, and the next RunOverlay over the whole frame leaves it out.
    const uint32_t* TakeWash(const Framebuffer& frame) const;
    // Whether the overlays' leading wash is in the frame already (TakeWash gave it since the frame
    // began): the first overlay leaves it out of the run over the whole frame under way. Only the
    // next overlay run honours a take.
    bool washTaken() const { return m_washTaken; }

private:
    template <class Fn> struct Entry {
        Handle handle;
        int order;
        Fn fn;
        Changed changed;
        bool clips;
        DrawsFor draws;
        ChangedWhere where;
        ClippedOverlayIn in;
        Wash wash;
    };
    struct TapEntry {
        Handle handle;
        Tap fn;
        bool withUI;
        bool once;
    };
    template <class Fn>
    Handle insert(std::vector<Entry<Fn>>& list, Fn fn, int order, Changed changed, bool clips, DrawsFor draws = {});
    template <class E, class Call> void runCopy(const std::vector<E>& list, std::vector<E>& scratch, Call call) const;
    std::vector<Entry<ClippedAfterCamera>> m_after;
    std::vector<Entry<ClippedOverlay>> m_overlay;
    mutable std::vector<Entry<ClippedAfterCamera>> m_afterScratch;
    mutable std::vector<Entry<ClippedOverlay>> m_overlayScratch;
    mutable bool m_running = false;
    std::vector<TapEntry> m_taps;
    Handle m_next = 1;
    mutable bool m_uiEdited = false;  // a UI phase came or went since uiChanged last answered
    mutable std::vector<RectInt> m_overlayWhere;
    mutable std::vector<uint32_t> m_washRows;
    mutable bool m_washTaken = false;
};

}  // namespace engine
