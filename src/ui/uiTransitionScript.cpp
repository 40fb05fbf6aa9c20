/*
 * Turns a progress t into a screen's size delta, opacity and slide offset, and switches pointer
 * input on and off.
 */
#include "ui/uiTransitionScript.h"

#include "engine/core/registry.h"
#include "engine/math/mathf.h"
#include "engine/ui/rect_transform.h"

ENGINE_REGISTER_COMPONENT(uiTransitionScript)

void uiTransitionScript::ControlsActive(bool value) {
    if (auto* group = GetComponent<engine::ui::CanvasGroup>()) group->set_blocksRaycasts(value);
}

void uiTransitionScript::Lerp(float t) {
    // 1 at t = 0, 0.25 half way and 0 at the end, so the motion slows as it lands.
    const float q = (1.0f - t) * (1.0f - t);
    if (auto* rect = GetComponent<engine::ui::RectTransform>()) {
        // Doubling after rounding keeps the size even: 120 at t = 0, 30 at 0.5.
        const float s = 2.0f * engine::Round(q * 60.0f);
        rect->set_sizeDelta({s, s});
    }
    if (engine::ui::CanvasGroup* fade = m_fade.get()) fade->set_alpha(t);
    // Starts at y = 800 when reversed, otherwise at -600, and rests at 0.
    if (engine::ui::RectTransform* slide = m_slide.get())
        slide->set_anchoredPosition({0, engine::Round(q * (m_slideReverse ? 800.0f : -600.0f))});
}

void uiTransitionScript::fields(engine::Fields& f) {
    f("m_fade", m_fade);
    f("m_slide", m_slide);
    f("m_slideReverse", m_slideReverse);
}

void uiTransitionScript::bindings(engine::Bindings& b) {
    b.method("ControlsActive", &uiTransitionScript::ControlsActive);
    b.method("Lerp", &uiTransitionScript::Lerp);
}
