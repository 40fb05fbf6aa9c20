/*
 * Translates between a slider control counted in tenths and the value kept here. A caller first
 * hands over a value and its owner, which also hooks the control's change event to Set unless
 * something is bound already. From then on dragging and the step methods meet in Set, which
 * divides by 10, tells the owner if the value differs and stores it.
 */
#include "album/uiSliderGeneric.h"

#include "album/photoModeScript.h"
#include "engine/core/registry.h"
#include "engine/ui/slider.h"

ENGINE_REGISTER_COMPONENT(uiSliderGeneric)

engine::ui::Slider* uiSliderGeneric::slider() {
    if (!m_slider) m_slider = GetComponentInChildren<engine::ui::Slider>(true);
    return m_slider.get();
}

void uiSliderGeneric::SetSlide(float value, photoModeScript* script) {
    m_script = script;
    engine::ui::Slider* s = slider();
    // The control reports through Set; bound here unless the scene bound it already.
    if (s && m_listener == 0 && s->onValueChanged.persistentCount() == 0)
        m_listener = s->onValueChanged.AddListener([this](const engine::Arg& a) {
            if (const float* v = std::get_if<float>(&a)) Set(*v);
        });
    SetSlide(value);
}

void uiSliderGeneric::SetSlide(float value) {
    m_value = value;
    if (engine::ui::Slider* s = slider()) s->SetValueWithoutNotify(value * 10);
}

void uiSliderGeneric::Set(float value) {
    const float v = value / 10;
    if (photoModeScript* owner = m_script.get())
        if (v != m_value) owner->SetSlide(v, v > m_value);
    // Stored after the owner is told, so value() still returns the previous value during that
    // call.
    m_value = v;
}

void uiSliderGeneric::Enable(bool value) {
    if (engine::ui::Slider* s = slider()) s->set_interactable(value);
    for (auto& o : m_iconNodes)
        if (o) o->SetActive(value);
}

void uiSliderGeneric::Increase() {
    engine::ui::Slider* s = slider();
    if (!s || !s->interactable() || s->value() >= s->maxValue()) return;
    const float next = s->value() + 1;
    // Written without notifying because Set is called directly below; a notifying write would also
    // reach Set through the listener.
    s->SetValueWithoutNotify(next);
    Set(next);
}

void uiSliderGeneric::Decrease() {
    engine::ui::Slider* s = slider();
    if (!s || !s->interactable() || s->value() <= s->minValue()) return;
    const float next = s->value() - 1;
    s->SetValueWithoutNotify(next);
    Set(next);
}

void uiSliderGeneric::fields(engine::Fields& f) {
    f("m_value", m_value);
    f("m_script", m_script);
    f("m_slider", m_slider);
    f("m_iconNodes", m_iconNodes);
}

void uiSliderGeneric::bindings(engine::Bindings& b) {
    b.method("Set", &uiSliderGeneric::Set);
    b.method("Increase", &uiSliderGeneric::Increase);
    b.method("Decrease", &uiSliderGeneric::Decrease);
}
