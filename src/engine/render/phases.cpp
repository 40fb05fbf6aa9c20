/*
 * Keeps the UI phases sorted by order and the capture taps in the order added, asks the phases
 * what changed, and runs them. Within a frame uiChanges comes first, then the after-camera and
 * overlay runs, then the taps. TakeWash belongs between uiChanges and the overlay run, since both
 * reset its mark. One counter numbers the handles of all three lists, so Remove can search each of
 * them.
 */
#include "engine/render/phases.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/render/rect_merge.h"

namespace engine {

template <class Fn>
RenderPhases::Handle RenderPhases::insert(std::vector<Entry<Fn>>& list, Fn fn, int order, Changed changed, bool clips,
                                          DrawsFor draws) {
    Handle h = m_next++;
    // upper_bound lands behind equal orders: a new 0 added to 0, 0, 5 becomes the third entry.
    auto at = std::upper_bound(list.begin(), list.end(), order, [](int o, const Entry<Fn>& e) { return o < e.order; });
    list.insert(at, Entry<Fn>{h, order, std::move(fn), std::move(changed), clips, std::move(draws), {}, {}, {}});
    // A new phase has never been drawn, so the next uiChanges must report a change whatever its
    // own probe says.
    m_uiEdited = true;
    return h;
}

// The phases without a clip are called through a shared pointer: small enough for the function
// object to hold in place, so copying the lists for a run allocates nothing.
RenderPhases::Handle RenderPhases::AddAfterCamera(AfterCamera fn, int order, Changed changed) {
    // The wrapper ignores the rectangle and draws everywhere, so it is entered as not clipping;
    // one such phase makes uiClips false.
    return insert(m_after,
                  ClippedAfterCamera([fn = std::make_shared<AfterCamera>(
                                          std::move(fn))](Camera& c, Framebuffer& t, const RectInt*) { (*fn)(c, t); }),
                  order, std::move(changed), false);
}
RenderPhases::Handle RenderPhases::AddOverlay(Overlay fn, int order, Changed changed) {
    return insert(m_overlay,
                  ClippedOverlay(
                      [fn = std::make_shared<Overlay>(std::move(fn))](Framebuffer& f, const RectInt*) { (*fn)(f); }),
                  order, std::move(changed), false);
}
RenderPhases::Handle RenderPhases::AddClippedAfterCamera(ClippedAfterCamera fn, int order, Changed changed,
                                                         DrawsFor draws) {
    return insert(m_after, std::move(fn), order, std::move(changed), true, std::move(draws));
}

bool RenderPhases::drawsAfter(const Camera& camera) const {
    // A phase without a DrawsFor test counts as drawing for every camera.
    return std::any_of(m_after.begin(), m_after.end(), [&](auto& e) { return !e.draws || e.draws(camera); });
}
RenderPhases::Handle RenderPhases::AddClippedOverlay(ClippedOverlay fn, int order, Changed changed) {
    return insert(m_overlay, std::move(fn), order, std::move(changed), true);
}
RenderPhases::Handle RenderPhases::AddClippedOverlay(ClippedOverlay fn, int order, ChangedWhere where,
                                                     ClippedOverlayIn in, Wash wash) {
    // insert moves the entry to its sorted place, so the extra callbacks are attached by finding
    // its handle again. The plain probe stays empty because uiChanges asks where first; if where
    // is empty too, the overlay counts as changed everywhere each frame.
    Handle h = insert(m_overlay, std::move(fn), order, {}, true);
    for (auto& e : m_overlay)
        if (e.handle == h) e.where = std::move(where), e.in = std::move(in), e.wash = std::move(wash);
    return h;
}

const uint32_t* RenderPhases::TakeWash(const Framebuffer& frame) const {
    // Only the first overlay's: whatever an earlier one drew would lie under the wash.
    m_washTaken = false;
    if (m_overlay.empty() || !m_overlay.front().wash || frame.empty()) return nullptr;
    // The returned pointer leads into this buffer, which the next TakeWash overwrites and may
    // reallocate.
    m_washRows.resize(size_t(frame.height()));
    m_washTaken = m_overlay.front().wash(frame, m_washRows.data());
    return m_washTaken ? m_washRows.data() : nullptr;
}

RenderPhases::UiChanges RenderPhases::uiChanges() const {
    m_washTaken = false;  // a frame begins: nothing is taken yet
    // Reading the edit mark also clears it, so a second call in the same frame, uiChanged
    // included, would no longer see the edit.
    const bool edited = std::exchange(m_uiEdited, false);
    auto ask = [](const auto& list) {
        bool any = false;
        // The probe stands left of the || so that an earlier true cannot short-circuit it.
        for (auto& e : list) any = (!e.changed || e.changed()) || any;  // every probe is asked
        return any;
    };
    UiChanges c;
    c.afterCamera = ask(m_after) || edited;
    m_overlayWhere.clear();
    bool everywhere = edited;
    for (auto& e : m_overlay) {  // every probe is asked
        bool anywhere = false;
        const bool changed = e.where ? e.where(m_overlayWhere, anywhere) : (!e.changed || e.changed());
        c.overlay = c.overlay || changed;
        // One changed overlay that cannot say where spoils the rectangles for all: if A reports a
        // rectangle and B has only a plain probe that answers true, the whole frame counts as
        // changed.
        everywhere = everywhere || (changed && (!e.where || anywhere));
    }
    c.overlay = c.overlay || edited;
    c.overlayEverywhere = everywhere;
    if (c.overlay && !everywhere) {
        MergeOverlappingRects(m_overlayWhere);
        // Points at a member that the next uiChanges clears, so it must be used before then.
        c.overlayWhere = &m_overlayWhere;
    }
    return c;
}

bool RenderPhases::uiClips() const {
    auto clips = [](const auto& list) {
        // An empty list passes, so with no UI at all uiClips is true.
        return std::all_of(list.begin(), list.end(), [](auto& e) { return e.clips; });
    };
    return clips(m_after) && clips(m_overlay);
}

RenderPhases::Handle RenderPhases::AddCaptureTap(Tap fn, bool withUI, bool once) {
    Handle h = m_next++;
    m_taps.push_back({h, std::move(fn), withUI, once});
    return h;
}

void RenderPhases::Remove(Handle handle) {
    // Checked before the erasing, while the handle can still be found. Removing a tap sets no
    // mark, as taps only read the frame.
    m_uiEdited = m_uiEdited ||
                 std::any_of(m_after.begin(), m_after.end(), [handle](auto& e) { return e.handle == handle; }) ||
                 std::any_of(m_overlay.begin(), m_overlay.end(), [handle](auto& e) { return e.handle == handle; });
    std::erase_if(m_after, [handle](auto& e) { return e.handle == handle; });
    std::erase_if(m_overlay, [handle](auto& e) { return e.handle == handle; });
    std::erase_if(m_taps, [handle](auto& e) { return e.handle == handle; });
}

bool RenderPhases::hasTapsWithoutUI() const {
    return std::any_of(m_taps.begin(), m_taps.end(), [](const TapEntry& t) { return !t.withUI; });
}

// Callbacks may add or remove phases: each run walks a copy.
// Callbacks may add or remove phases: each run walks a copy, kept between frames so that a run
// allocates nothing (a run from inside a callback takes a copy of its own).
template <class E, class Call>
void RenderPhases::runCopy(const std::vector<E>& list, std::vector<E>& scratch, Call call) const {
    // The outer run is still walking its scratch list, and refilling that would break its loop.
    // The flag covers both phase lists, so an overlay run started inside an after-camera callback
    // copies too.
    if (m_running) {
        const std::vector<E> copy = list;
        for (const E& e : copy) call(e);
        return;
    }
    struct Running {  // the copies go when the run ends (the room stays)
        bool& flag;
        std::vector<E>& copies;
        // Runs even when a callback throws. Clearing releases the copied function objects, so a
        // removed phase's captures do not linger until the next run.
        ~Running() { copies.clear(), flag = false; }
    } running{m_running = true, scratch};
    // A phase removed during the run is still called in it; one added waits for the next run.
    scratch.assign(list.begin(), list.end());
    for (const E& e : scratch) call(e);
}

void RenderPhases::RunAfterCamera(Camera& camera, Framebuffer& target, const RectInt* clip) const {
    runCopy(m_after, m_afterScratch, [&](const auto& e) { e.fn(camera, target, clip); });
}

void RenderPhases::RunOverlay(Framebuffer& frame, const RectInt* clip) const {
    // A clipped run therefore has the first overlay draw its own wash.
    if (clip) m_washTaken = false;  // the wash was taken for the whole frame
    runCopy(m_overlay, m_overlayScratch, [&](const auto& e) { e.fn(frame, clip); });
    m_washTaken = false;
}

void RenderPhases::RunOverlayIn(Framebuffer& frame, const std::vector<RectInt>& clips) const {
    m_washTaken = false;
    runCopy(m_overlay, m_overlayScratch, [&](const auto& e) {
        // Each overlay finishes all clips before the next starts, which keeps the stacking order
        // inside every clip.
        if (e.in) return e.in(frame, clips);
        for (const RectInt& r : clips) e.fn(frame, &r);
    });
}

void RenderPhases::RunTaps(const Framebuffer& frame, bool withUI) {
    // Copied first, because a tap may add or remove taps and so shift m_taps under the loop.
    std::vector<TapEntry> due;
    for (auto& t : m_taps)
        if (t.withUI == withUI) due.push_back(t);
    for (auto& t : due) {
        // Removed before the call, so a tap that leads to another RunTaps cannot fire twice; the
        // function itself lives on in due.
        if (t.once) Remove(t.handle);
        t.fn(frame);
    }
}

}  // namespace engine
