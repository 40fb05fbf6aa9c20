/*
 * Supplies touches in two ways: the base answers with an empty touch and logs it, while the native
 * source reads the device through engine::Input on each call and caches nothing.
 */
#include "input/touchScheme.h"

#include "engine/core/log.h"

engine::Touch touchScheme::GetTouch() {
    engine::Log::Info("fingerId = -1");
    engine::Touch t;
    t.fingerId = -1;
    return t;
}

engine::Touch touchScheme::GetTouch(int) {
    engine::Log::Info("default(Touch).fingerId = -1");
    engine::Touch t;
    t.fingerId = -1;
    return t;
}

int touchScheme_native::TouchCount() { return engine::Input::touchCount(); }

std::vector<engine::Touch> touchScheme_native::Touches() {
    std::vector<engine::Touch> out;
    const int n = TouchCount();
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) out.push_back(engine::Input::GetTouch(i));
    return out;
}

engine::Touch touchScheme_native::GetTouch(int i) {
    // An index outside the current count falls through to a touch whose fingerId of -1 marks it as
    // none.
    if (i >= 0 && i < TouchCount()) return engine::Input::GetTouch(i);
    engine::Touch t;
    t.fingerId = -1;
    return t;
}
