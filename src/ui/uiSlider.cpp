/*
 * Keeps a slider and its stored volume in step: Start loads the value, Set stores it and Reset
 * goes back to the default. All three do nothing while m_type is empty.
 */
#include "ui/uiSlider.h"

#include "engine/io/prefs.h"
#include "engine/ui/slider.h"
#include "state/gameStateScript.h"

ENGINE_REGISTER_COMPONENT(uiSlider)

void uiSlider::fields(engine::Fields& f) {
    f("m_type", m_type);
    f("m_uiScript", m_uiScript);
}

void uiSlider::bindings(engine::Bindings& b) {
    b.method("Set", &uiSlider::Set);
    b.method("Reset", &uiSlider::Reset);
}

engine::ui::Slider* uiSlider::slider() const { return GetComponentInChildren<engine::ui::Slider>(true); }

void uiSlider::Start() {
    if (m_type.empty()) return;
    if (engine::ui::Slider* s = slider()) s->set_value(engine::PlayerPrefs::GetFloat(m_type, c_default) * 10.0f);
}

void uiSlider::Set(float value) {
    if (m_type.empty()) return;
    const float v = value / 10.0f;
    const float stored = engine::PlayerPrefs::GetFloat(m_type, c_default);
    // Compared before the new value is stored, or no change would ever show. Moving to 7 from a
    // stored 1.0 sends false.
    if (m_uiScript && v != stored) m_uiScript->SendMessage("Slide", v > stored);
    engine::PlayerPrefs::SetFloat(m_type, v);
    gameStateScript::PrefSaveDirty();
}

void uiSlider::Reset() {
    if (m_type.empty()) return;
    engine::PlayerPrefs::DeleteKey(m_type);
    gameStateScript::PrefSaveDirty();
    // This is c_default on the slider's scale, matching what Start would show with the key gone.
    if (engine::ui::Slider* s = slider()) s->set_value(10.0f);
}
