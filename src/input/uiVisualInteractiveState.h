// Tints a graphic by whether its control is interactable, blending when an enclosing canvas group
// changes.
#pragma once

#include "engine/core/core.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

// Tints multiply rather than replace: a red of 0.8 under the default non-interactive 0.5 shows as
// 0.4, and a white tint leaves the graphic as it was.
class uiVisualInteractiveState : public engine::ui::UIBehaviour {
    ENGINE_COMPONENT(uiVisualInteractiveState)
public:
    engine::Ref<engine::ui::Graphic> m_targetGraphic;
    engine::Ref<engine::ui::Selectable> m_targetSelectable;
    engine::Color m_interactiveColor = engine::Color::white();
    engine::Color m_nonInteractiveColor{0.5f, 0.5f, 0.5f, 1};
    // The base of each tint; taken once in Start, so repeated transitions do not darken the
    // graphic further.
    engine::Color m_originalColor = engine::Color::white();
    engine::Color m_preTransitionColor = engine::Color::white();
    engine::Color m_targetColor = engine::Color::white();
    float m_transitionDuration = 0.1f;
    // Seconds left in the blend; zero or less means Update has nothing to do.
    float m_transitionTimer = 0;

    void Transition(float _duration);
    void fields(engine::Fields& f) override;
    void Start() override;
    void Update() override;
    void OnCanvasGroupChanged() override { Transition(m_transitionDuration); }
};
