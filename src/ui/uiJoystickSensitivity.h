// The stick and cursor sensitivity row: a slider over the input handler's steps.
#pragma once

#include "engine/core/core.h"

namespace engine::ui {
class Slider;
}
class frontendUIScript;

class uiJoystickSensitivity : public engine::Component {
    ENGINE_COMPONENT(uiJoystickSensitivity)
public:
    engine::Ref<engine::ui::Slider> m_slider;
    engine::Ref<frontendUIScript> m_frontend;
    // The in-level interface's object ("Slide" as a message). LATER: typed with the in-level interface.
    engine::Ref<engine::Object> m_gameUi;
    bool m_apply = false;

    void OnValueChanged();
    void Revert();

    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;
    void Start() override;
};
