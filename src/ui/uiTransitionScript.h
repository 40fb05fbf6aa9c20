// The plain receiver of the screen host's messages on a simple screen: its border shrinks in as
// it arrives, an optional group fades and an optional child slides.
#pragma once

#include "engine/core/core.h"

namespace engine::ui {
class CanvasGroup;
class RectTransform;
}  // namespace engine::ui

class uiTransitionScript : public engine::Component {
    ENGINE_COMPONENT(uiTransitionScript)
public:
    void ControlsActive(bool value);
    void Lerp(float t);
    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;

    engine::Ref<engine::ui::CanvasGroup> m_fade;
    engine::Ref<engine::ui::RectTransform> m_slide;
    bool m_slideReverse = false;
};
