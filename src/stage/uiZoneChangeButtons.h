// The HUD element with the two room-change buttons and the floor-plan button. The stage controller
// tells it the neighbouring rooms, when to show, hide, shift and refresh itself; its slide-in, icon
// morph and pulses come with the in-level screens.
//
// It lives beside the stage controller rather than with the screens: the controller calls it, and a
// stage folder may not include a screen's header.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/core.h"
#include "grid/zoneTypes.h"

namespace engine {
class Material;
namespace ui {
class Image;
class Button;
}  // namespace ui
}  // namespace engine

class uiZoneChangeButtons : public engine::Component {
    ENGINE_COMPONENT(uiZoneChangeButtons)
public:
    using zoneType = zoneTypes::zoneType;

    // The rooms the two buttons first lead to.
    void SetInitial(zoneType left, zoneType right);
    // The rooms the buttons lead to after a room change; the previous ones are where the icons morph from.
    void ChangeZone(zoneType left, zoneType right);
    void EndChange();
    // Both buttons stand this many pixels lower (the icon-size layout).
    void Shift(int32_t pixels);
    void Show(bool instant);
    void Hide();
    // Off for the stage (a single room): hidden, and later Show calls do nothing.
    void Disable();
    // The floor-plan button waits to be introduced.
    void FloorplanTutorial();
    // Refreshes the buttons' look after a device change.
    void Fix();
    // Hints from the stage: pulses toward rooms with boxes, marks toward rooms with misplaced items
    // (the room button beside, its arrow, the floor-plan button).
    // LATER: the pulse and invalid looks; until then the flags are kept.
    void SetPulse(bool left, bool leftArrow, bool right, bool rightArrow, bool floorplan);
    void SetPulseOff();
    void SetInvalid(bool left, bool leftArrow, bool right, bool rightArrow, bool floorplan);
    void SetInvalidOff();
    struct hintFlags {
        bool left = false, leftArrow = false, right = false, rightArrow = false, floorplan = false;
        bool operator==(const hintFlags&) const = default;
    };
    hintFlags m_pulse, m_invalid;
    // 0 normal, 1 invalid; null when the scene gives none.
    std::shared_ptr<engine::Material> material(int index) const;

    void fields(engine::Fields& f) override;

    // ---- editor data ----
    std::vector<std::shared_ptr<engine::Material>> m_materials;
    std::vector<engine::Ref<engine::ui::Image>> m_left, m_right;  // [0] the room icon (the button), [1] the arrow
    engine::Ref<engine::ui::Image> m_floorplan;

    // ---- state ----
    zoneType m_changeLeftStart = zoneType::kitchen, m_changeLeftEnd = zoneType::kitchen;
    zoneType m_changeRightStart = zoneType::kitchen, m_changeRightEnd = zoneType::kitchen;
    bool m_change = false;
    float m_changeLerp = 0;
    int32_t m_shift = 0;
    bool m_shown = false;
    bool m_showInstant = false;
    bool m_disabled = false;
    bool m_floorplanTutorial = false;
    int32_t m_fixCount = 0;
};
