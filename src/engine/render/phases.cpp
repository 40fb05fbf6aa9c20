#include "engine/render/phases.h"

#include <algorithm>

namespace engine {

template <class Fn> RenderPhases::Handle RenderPhases::insert(std::vector<Entry<Fn>>& list, Fn fn, int order) {
    Handle h = m_next++;
    auto at = std::upper_bound(list.begin(), list.end(), order, [](int o, const Entry<Fn>& e) { return o < e.order; });
    list.insert(at, Entry<Fn>{h, order, std::move(fn)});
    return h;
}

RenderPhases::Handle RenderPhases::AddAfterCamera(AfterCamera fn, int order) { return insert(m_after, std::move(fn), order); }
RenderPhases::Handle RenderPhases::AddOverlay(Overlay fn, int order) { return insert(m_overlay, std::move(fn), order); }

RenderPhases::Handle RenderPhases::AddCaptureTap(Tap fn, bool withUI, bool once) {
    Handle h = m_next++;
    m_taps.push_back({h, std::move(fn), withUI, once});
    return h;
}

void RenderPhases::Remove(Handle handle) {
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
