// The controls screen's small rows: sensitivity, vibration and reverse sticks.
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "input/inputHandler.h"
#include "input/vibrationScript.h"
#include "ui/frontendUIScript.h"
#include "ui/gameUIScript.h"
#include "ui/uiGamepadVibrationToggle.h"
#include "ui/uiJoystickSensitivity.h"

// All three rows follow one scheme. Start copies the stored setting onto the control with a flag
// lowered, and OnValueChanged reads that flag to tell the row's own changes from the player's. The
// sensitivity row's m_apply stops the whole handler, while m_sound in the toggle rows only
// silences the report: the value is stored either way.
ENGINE_REGISTER_COMPONENT(uiJoystickSensitivity)
ENGINE_REGISTER_COMPONENT(uiGamepadVibrationToggle)
ENGINE_REGISTER_COMPONENT(uiAnalogSticksReverseToggle)

namespace {
// Tells the owning screens that a row changed.
void Changed(const engine::Ref<frontendUIScript>& frontend, const engine::Ref<gameUIScript>& gameUi) {
    // Each reference is tested by itself, so a row wired to one screen reports to that one alone.
    if (frontend) frontend->Change();
    if (gameUi) gameUi->Change();
}
}  // namespace

void uiJoystickSensitivity::fields(engine::Fields& f) {
    f("m_slider", m_slider);
    f("m_frontend", m_frontend);
    f("m_gameUi", m_gameUi);
}

void uiJoystickSensitivity::bindings(engine::Bindings& b) {
    b.method("OnValueChanged", &uiJoystickSensitivity::OnValueChanged);
    b.method("Revert", &uiJoystickSensitivity::Revert);
}

void uiJoystickSensitivity::Start() {
    engine::Log::Info("setting value to " + std::to_string(inputHandler::CurrentJoystickSensitivity()), this);
    // The row sets its own slider: nothing is written back and no sound hook runs.
    m_apply = false;
    if (m_slider) {
        // Ticks count from zero, so 5 ticks give a maximum of 4. The range is set before the value
        // so the value lands in the range it belongs to.
        m_slider->set_maxValue(static_cast<float>(inputHandler::JoystickSensitivityTickLength() - 1));
        m_slider->set_value(static_cast<float>(inputHandler::CurrentJoystickSensitivity()));
    }
    m_apply = true;
}

void uiJoystickSensitivity::OnValueChanged() {
    if (!m_apply || !m_slider) return;
    // The old tick has to be read before the new one is stored: it decides both whether there was
    // a change and its direction. Going from 2 to 3 passes true to Slide, going from 3 to 2 passes
    // false.
    const int old = inputHandler::CurrentJoystickSensitivity();
    const int now = static_cast<int>(m_slider->value());
    inputHandler::set_CurrentJoystickSensitivity(now);
    if (now == old) return;
    if (m_frontend) m_frontend->Slide(old < now);
    if (m_gameUi) m_gameUi->Slide(old < now);
}

void uiJoystickSensitivity::Revert() {
    m_apply = false;
    // The setting is written here directly because OnValueChanged returns at once while m_apply is
    // false.
    inputHandler::set_CurrentJoystickSensitivity(inputHandler::DefaultJoystickSensitivity());
    if (m_slider) m_slider->set_value(static_cast<float>(inputHandler::DefaultJoystickSensitivity()));
    m_apply = true;
}

void uiGamepadVibrationToggle::fields(engine::Fields& f) {
    f("m_toggle", m_toggle);
    f("m_frontend", m_frontend);
    f("m_gameUi", m_gameUi);
}

void uiGamepadVibrationToggle::bindings(engine::Bindings& b) {
    b.method("OnValueChanged", &uiGamepadVibrationToggle::OnValueChanged);
    b.method("Revert", &uiGamepadVibrationToggle::Revert);
    b.method("TestVibrate", &uiGamepadVibrationToggle::TestVibrate);
}

void uiGamepadVibrationToggle::Start() {
    m_sound = false;
    if (m_toggle) m_toggle->set_isOn(inputHandler::IsVibrationEnabled());
    m_sound = true;
}

void uiGamepadVibrationToggle::OnValueChanged() {
    if (!m_toggle) return;
    // Stored before the m_sound test, so a change made by Start or Revert is kept too, and before
    // TestVibrate, so the sample rumble runs under the new setting.
    inputHandler::set_IsVibrationEnabled(m_toggle->isOn());
    if (!m_sound) return;
    if (m_toggle->isOn()) TestVibrate();
    Changed(m_frontend, m_gameUi);
}

void uiGamepadVibrationToggle::Revert() {
    m_sound = false;
    // No setting is written here: it becomes true only through the toggle's change reaching
    // OnValueChanged.
    if (m_toggle) m_toggle->set_isOn(true);
    m_sound = true;
}

void uiGamepadVibrationToggle::TestVibrate() { vibrationScript::Trigger(vibrationScript::moment::testRumble, 0.5f); }

void uiAnalogSticksReverseToggle::fields(engine::Fields& f) {
    f("m_toggle", m_toggle);
    f("m_frontend", m_frontend);
    f("m_gameUi", m_gameUi);
}

void uiAnalogSticksReverseToggle::bindings(engine::Bindings& b) {
    b.method("OnValueChanged", &uiAnalogSticksReverseToggle::OnValueChanged);
    b.method("Revert", &uiAnalogSticksReverseToggle::Revert);
}

void uiAnalogSticksReverseToggle::Start() {
    m_sound = false;
    if (m_toggle) m_toggle->set_isOn(inputHandler::AreAnalogSticksReversed());
    m_sound = true;
}

void uiAnalogSticksReverseToggle::OnValueChanged() {
    if (!m_toggle) return;
    inputHandler::set_AreAnalogSticksReversed(m_toggle->isOn());
    if (m_sound) Changed(m_frontend, m_gameUi);
}

void uiAnalogSticksReverseToggle::Revert() {
    m_sound = false;
    if (m_toggle) m_toggle->set_isOn(false);
    m_sound = true;
}
