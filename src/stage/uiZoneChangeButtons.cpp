#include "stage/uiZoneChangeButtons.h"

#include "engine/render/material.h"
#include "engine/ui/graphic.h"

ENGINE_REGISTER_COMPONENT(uiZoneChangeButtons)

void uiZoneChangeButtons::SetInitial(zoneType left, zoneType right) {
    m_changeLeftStart = m_changeLeftEnd = left;
    m_changeRightStart = m_changeRightEnd = right;
    // LATER: the icons show the rooms' resting frames and the pulses rest.
}

void uiZoneChangeButtons::ChangeZone(zoneType left, zoneType right) {
    // A change during a morph starts from where the interrupted one was going.
    m_changeLeftStart = m_changeLeftEnd;
    m_changeRightStart = m_changeRightEnd;
    m_changeLeftEnd = left;
    m_changeRightEnd = right;
    m_change = true;
    m_changeLerp = 0;
    // LATER: the icon morph runs each frame.
}

void uiZoneChangeButtons::EndChange() {
    m_change = false;
    m_changeLerp = 1;
}

void uiZoneChangeButtons::Shift(int32_t pixels) {
    m_shift = pixels;
    // LATER: the buttons' height follows the shift.
}

void uiZoneChangeButtons::Show(bool instant) {
    if (m_disabled) return;
    m_shown = true;
    m_showInstant = instant;
    // LATER: the slide-in, the floor-plan reveal and their sounds.
}

void uiZoneChangeButtons::Hide() { m_shown = false; }

void uiZoneChangeButtons::Disable() {
    m_disabled = true;
    m_shown = false;
    gameObject().SetActive(false);
}

void uiZoneChangeButtons::FloorplanTutorial() {
    m_floorplanTutorial = true;
    // LATER: the floor-plan button hides until its reveal.
}

void uiZoneChangeButtons::Fix() {
    ++m_fixCount;
    // LATER: each room button's interactable state is toggled to refresh its look.
}

std::shared_ptr<engine::Material> uiZoneChangeButtons::material(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_materials.size()) return nullptr;
    return m_materials[static_cast<size_t>(index)];
}

void uiZoneChangeButtons::fields(engine::Fields& f) {
    f("m_materials", m_materials);
    f("m_left", m_left);
    f("m_right", m_right);
    f("m_floorplan", m_floorplan);
}

void uiZoneChangeButtons::SetPulse(bool left, bool leftArrow, bool right, bool rightArrow, bool floorplan) {
    m_pulse = {left, leftArrow, right, rightArrow, floorplan};
}

void uiZoneChangeButtons::SetPulseOff() { m_pulse = {}; }

void uiZoneChangeButtons::SetInvalid(bool left, bool leftArrow, bool right, bool rightArrow, bool floorplan) {
    m_invalid = {left, leftArrow, right, rightArrow, floorplan};
}

void uiZoneChangeButtons::SetInvalidOff() { m_invalid = {}; }
