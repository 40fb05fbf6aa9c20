// The vibration row and the reverse-sticks row: toggles over the input handler's settings that
// report a player's change to the sound hooks.
#pragma once

#include "engine/core/core.h"

namespace engine::ui {
class Toggle;
}
class frontendUIScript;
class gameUIScript;

class uiGamepadVibrationToggle : public engine::Component {
    ENGINE_COMPONENT(uiGamepadVibrationToggle)
public:
    engine::Ref<engine::ui::Toggle> m_toggle;
    engine::Ref<frontendUIScript> m_frontend;
    engine::Ref<gameUIScript> m_gameUi;
    bool m_sound = true;

    void OnValueChanged();
    void Revert();
    void TestVibrate();

    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;
    void Start() override;
};

class uiAnalogSticksReverseToggle : public engine::Component {
    ENGINE_COMPONENT(uiAnalogSticksReverseToggle)
public:
    engine::Ref<engine::ui::Toggle> m_toggle;
    engine::Ref<frontendUIScript> m_frontend;
    engine::Ref<gameUIScript> m_gameUi;
    bool m_sound = true;

    void OnValueChanged();
    void Revert();

    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;
    void Start() override;
};
