/*
 * Keeps the replay speed slider and the stored speed in step. Start copies the stored speed to the
 * control, and Slide only moves the control, leaving it to the value-changed callback to reach
 * Set, which stores the speed.
 */
#include "album/uiSliderSpeed.h"

#include <algorithm>
#include <cmath>

#include "engine/core/bindings.h"
#include "engine/ui/slider.h"
#include "state/gameStateScript.h"

ENGINE_REGISTER_COMPONENT(uiSliderSpeed)

engine::ui::Slider* uiSliderSpeed::slider() const { return GetComponentInChildren<engine::ui::Slider>(true); }

void uiSliderSpeed::Start() {
    if (engine::ui::Slider* s = slider()) s->set_value(static_cast<float>(gameStateScript::playbackSpeed()));
}

void uiSliderSpeed::Slide(int _value) {
    if (engine::ui::Slider* s = slider()) s->set_value(s->value() + static_cast<float>(_value));
}

void uiSliderSpeed::Set(float _value) {
    if (!std::isfinite(_value)) return;
    // Limited as a float first, because converting a float beyond the int32_t range is undefined.
    // 2.9 gives 2, and 7 gives 4.
    const int32_t v = std::clamp(static_cast<int32_t>(std::trunc(std::clamp(_value, -1e6f, 1e6f))), 1, 4);
    const int32_t stored = gameStateScript::playbackSpeed();
    if (v != stored)
        if (engine::Object* album = m_albumManager.get()) album->SendMessage("Slide", v > stored);
    gameStateScript::set_playbackSpeed(v);
    gameStateScript::PrefSaveDirty();
}

void uiSliderSpeed::fields(engine::Fields& f) { f("m_albumManager", m_albumManager); }

void uiSliderSpeed::bindings(engine::Bindings& b) {
    b.method("Slide", &uiSliderSpeed::Slide);
    b.method("Set", &uiSliderSpeed::Set);
}
