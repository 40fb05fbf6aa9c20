/*
 * Multiplies a graphic's starting colour by one of two tints, chosen by whether the control is
 * interactable. Start stores that colour and applies the tint at once; later Transition calls fix
 * the two ends of a blend and load a timer, which Update counts down while it writes the mix to
 * the graphic.
 */
#include "input/uiVisualInteractiveState.h"

#include <algorithm>

ENGINE_REGISTER_COMPONENT(uiVisualInteractiveState)

void uiVisualInteractiveState::fields(engine::Fields& f) {
    f("m_targetGraphic", m_targetGraphic);
    f("m_targetSelectable", m_targetSelectable);
    f("m_interactiveColor", m_interactiveColor);
    f("m_nonInteractiveColor", m_nonInteractiveColor);
    f("m_transitionDuration", m_transitionDuration);
}

void uiVisualInteractiveState::Start() {
    // Must come before Transition, which overwrites the graphic's colour; read later, the tint
    // would be multiplied in twice.
    if (auto* g = m_targetGraphic.get()) m_originalColor = g->color();
    Transition(0);
}

void uiVisualInteractiveState::Transition(float duration) {
    engine::ui::Graphic* g = m_targetGraphic.get();
    const engine::ui::Selectable* s = m_targetSelectable.get();
    // A missing selectable counts as not interactable.
    const engine::Color tint = s && s->IsInteractable() ? m_interactiveColor : m_nonInteractiveColor;
    m_targetColor = {tint.r * m_originalColor.r, tint.g * m_originalColor.g, tint.b * m_originalColor.b,
                     tint.a * m_originalColor.a};
    // Starting from the colour on screen lets a blend that interrupts another continue without a
    // jump.
    m_preTransitionColor = g ? g->color() : m_targetColor;
    m_transitionTimer = duration;
    if (duration <= 0 && g) g->set_color(m_targetColor);
}

void uiVisualInteractiveState::Update() {
    if (m_transitionTimer <= 0) return;
    m_transitionTimer -= engine::Time::deltaTime;
    engine::ui::Graphic* g = m_targetGraphic.get();
    if (!g) return;
    // A zero duration set in the editor jumps to the end instead of dividing by zero.
    const float k = m_transitionDuration > 0 ? std::min(1.0f, 1.0f - m_transitionTimer / m_transitionDuration) : 1.0f;
    g->set_color(engine::Color::Lerp(m_preTransitionColor, m_targetColor, k));
}
