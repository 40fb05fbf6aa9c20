// The stick and cursor sensitivity row: a slider over the input handler's steps.
#pragma once

#include "engine/core/core.h"

namespace engine::ui {
class Slider;
}
class frontendUIScript;
class gameUIScript;

class uiJoystickSensitivity : public engine::Component {
    ENGINE_COMPONENT(uiJoystickSensitivity)
public:
    engine::Ref<engine::ui::Slider> m_slider;
    engine::Ref<frontendUIScript> m_frontend;
    engine::Ref<gameUIScript> m_gameUi;
    bool m_apply = false;

    void OnValueChanged();
    void Revert();

    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;
    void Start() override;
};
