/*
 * Replaces the slider's own state tint with one that reaches a whole group of graphics.
 * DoStateTransition picks the state's colour, turns away other transition kinds, collects the
 * graphics on first use and cross-fades each to the same tint.
 */
#include "ui/MultiImageSlider.h"

#include "engine/core/log.h"
#include "engine/core/registry.h"

using engine::ui::Graphic;
using engine::ui::Transition;

ENGINE_REGISTER_COMPONENT(MultiImageSlider)

void MultiImageSlider::DoStateTransition(SelectionState state, bool instant) {
    const engine::ui::ColorBlock& c = colors();
    engine::Color colour = engine::Color::black();  // the selected state is shown dark
    switch (state) {
        case SelectionState::Normal: colour = c.normalColor; break;
        case SelectionState::Highlighted: colour = c.highlightedColor; break;
        case SelectionState::Pressed: colour = c.pressedColor; break;
        case SelectionState::Disabled: colour = c.disabledColor; break;
        case SelectionState::Selected: break;
    }
    if (!gameObject().activeInHierarchy()) return;
    if (transition() != Transition::ColorTint) {
        // Once per slider: a state change happens on every pointer move over it.
        if (!m_refusedWarned) engine::Log::Error("MultiImageSlider: transition not supported", this);
        m_refusedWarned = true;
        return;
    }
    Graphic* target = targetGraphic();
    if (!target) return;
    // Set only once a target exists, so a slider without one tries again at the next state change.
    // Graphics added below the target after gathering are not tinted.
    if (!m_gathered) {
        m_gathered = true;
        for (Graphic* g : target->gameObject().GetComponentsInChildren<Graphic>(true)) m_graphics.emplace_back(g);
    }
    // The multiplier is applied once here, so the whole group fades to an identical colour.
    const engine::Color tint = colour * c.colorMultiplier;
    for (auto& g : m_graphics)
        if (Graphic* graphic = g.get()) graphic->CrossFadeColor(tint, instant ? 0.0f : c.fadeDuration, true);
}
