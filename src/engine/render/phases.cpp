#include "engine/render/phases.h"

#include <algorithm>
#include <utility>

namespace engine {

template <class Fn>
RenderPhases::Handle RenderPhases::insert(std::vector<Entry<Fn>>& list, Fn fn, int order, Changed changed) {
    Handle h = m_next++;
    auto at = std::upper_bound(list.begin(), list.end(), order, [](int o, const Entry<Fn>& e) { return o < e.order; });
    list.insert(at, Entry<Fn>{h, order, std::move(fn), std::move(changed)});
    m_uiEdited = true;
    return h;
}

RenderPhases::Handle RenderPhases::AddAfterCamera(AfterCamera fn, int order, Changed changed) {
    return insert(m_after, std::move(fn), order, std::move(changed));
}
RenderPhases::Handle RenderPhases::AddOverlay(Overlay fn, int order, Changed changed) {
    return insert(m_overlay, std::move(fn), order, std::move(changed));
}

bool RenderPhases::uiChanged() const {
    bool any = std::exchange(m_uiEdited, false);
    auto ask = [&any](const auto& list) {
        for (auto& e : list) any = (!e.changed || e.changed()) || any;  // every probe is asked
    };
    ask(m_after);
    ask(m_overlay);
    return any;
}

RenderPhases::Handle RenderPhases::AddCaptureTap(Tap fn, bool withUI, bool once) {
    Handle h = m_next++;
    m_taps.push_back({h, std::move(fn), withUI, once});
    return h;
}

void RenderPhases::Remove(Handle handle) {
    m_uiEdited = m_uiEdited || std::any_of(m_after.begin(), m_after.end(), [handle](auto& e) { return e.handle == handle; }) ||
                 std::any_of(m_overlay.begin(), m_overlay.end(), [handle](auto& e) { return e.handle == handle; });
    std::erase_if(m_after, [handle](auto& e) { return e.handle == handle; });
    std::erase_if(m_overlay, [handle](auto& e) { return e.handle == handle; });
    std::erase_if(m_taps, [handle](auto& e) { return e.handle == handle; });
}

bool RenderPhases::hasTapsWithoutUI() const {
    return std::any_of(m_taps.begin(), m_taps.end(), [](const TapEntry& t) { return !t.withUI; });
}

// Callbacks may add or remove phases: each run walks a copy.
void RenderPhases::RunAfterCamera(Camera& camera, Framebuffer& target) const {
    auto list = m_after;
    for (auto& e : list) e.fn(camera, target);
}

void RenderPhases::RunOverlay(Framebuffer& frame) const {
    auto list = m_overlay;
    for (auto& e : list) e.fn(frame);
}

void RenderPhases::RunTaps(const Framebuffer& frame, bool withUI) {
    std::vector<TapEntry> due;
    for (auto& t : m_taps)
        if (t.withUI == withUI) due.push_back(t);
    for (auto& t : due) {
        if (t.once) Remove(t.handle);
        t.fn(frame);
    }
}

}  // namespace engine
