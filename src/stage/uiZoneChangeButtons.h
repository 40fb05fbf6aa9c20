// The HUD element with the two room-change buttons and the floor-plan button: it slides the buttons
// in, morphs the room icons on a room change, pulses the buttons the tutorial or the validation
// wants noticed, marks buttons that lead to rooms with invalid items and reveals the floor-plan
// button the first time. The stage controller tells it the rooms and flags; it decides nothing.
//
// It lives beside the stage controller rather than with the screens: the controller calls it, and a
// stage folder may not include a screen's header.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/curve.h"
#include "grid/zoneTypes.h"

class stageScreenHost;
namespace engine {
class Material;
class Sprite;
namespace ui {
class Image;
class Button;
}  // namespace ui
}  // namespace engine

class uiZoneChangeButtons : public engine::Component {
    ENGINE_COMPONENT(uiZoneChangeButtons)
public:
    using zoneType = zoneTypes::zoneType;
    using Sprites = std::vector<std::shared_ptr<engine::Sprite>>;
    // Frames a morph uses: 0..5 of each room's icon.
    static constexpr size_t c_morphFrames = 6;

    void Awake() override;
    void Update() override;

    // The rooms the two buttons first lead to; all pulses rest.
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
    // The floor plan was opened: the introduction is over for the album.
    void FloorplanTutorialComplete();
    void SetPulse(bool left, bool leftArrow, bool right, bool rightArrow, bool floorplan);
    void SetPulseOff() { SetPulse(false, false, false, false, false); }
    void SetInvalid(bool left, bool leftArrow, bool right, bool rightArrow, bool floorplan);
    void SetInvalidOff() { SetInvalid(false, false, false, false, false); }
    // The hints as the stage last gave them: the room button beside, its arrow, the floor-plan button.
    struct hintFlags {
        bool left = false, leftArrow = false, right = false, rightArrow = false, floorplan = false;
        bool operator==(const hintFlags&) const = default;
    };
    hintFlags pulse() const {
        return {m_pulseLeft, m_pulseLeftArrow, m_pulseRight, m_pulseRightArrow, m_pulseFloorplan};
    }
    hintFlags m_invalid;
    // Refreshes the buttons' look after a device change.
    void Fix();
    // 0 normal, 1 invalid; null when the scene gives none.
    std::shared_ptr<engine::Material> material(int index) const;
    // A room's icon frame; null (with an error) past the living room's frames or the room's own.
    std::shared_ptr<engine::Sprite> GetSprite(zoneType zone, int32_t frame) const;
    const Sprites& IconsOf(zoneType zone) const;

    void fields(engine::Fields& f) override;

    // ---- editor data ----
    engine::Ref<stageScreenHost> m_ui;
    std::vector<std::shared_ptr<engine::Material>> m_materials;
    std::vector<engine::Ref<engine::ui::Image>> m_left, m_right;  // [0] the room icon (the button), [1] the arrow
    engine::Ref<engine::ui::Image> m_floorplan;
    Sprites m_bedroomIcon, m_KitchenIcon, m_livingroomIcon, m_DiningroomIcon, m_bathroomIcon, m_officeIcon,
        m_nurseryIcon, m_toiletIcon, m_foyerIcon, m_closetIcon;
    std::shared_ptr<engine::Sprite> m_dotIcon;
    float m_showSpeed = 1;
    engine::AnimationCurve m_showCurve;

    // ---- state ----
    bool m_pulseLeft = false, m_pulseLeftArrow = false, m_pulseRight = false, m_pulseRightArrow = false,
         m_pulseFloorplan = false;
    float m_pulsePhase = 0;
    std::array<float, 5> m_pulseValues{};
    bool m_floorplanTutorial = false;
    bool m_floorplanTutorialShow = false;
    float m_floorplanTutorialLerp = 0;
    zoneType m_changeLeftStart = zoneType::kitchen, m_changeLeftEnd = zoneType::kitchen;
    zoneType m_changeRightStart = zoneType::kitchen, m_changeRightEnd = zoneType::kitchen;
    bool m_change = false;
    float m_changeLerp = 0;
    bool m_show = false;
    float m_showLerp = 0;
    bool m_disabled = false;
    bool m_pulseAnimate = true;
    // The last shift asked for, in pixels.
    int32_t m_shift = 0;
    // How often the look was refreshed for a device change.
    int32_t m_fixCount = 0;

private:
    engine::ui::Image* Part(const std::vector<engine::Ref<engine::ui::Image>>& side, size_t i) const;
    void SetX(const std::vector<engine::Ref<engine::ui::Image>>& side, float x) const;
    void SetIcons(std::shared_ptr<engine::Sprite> left, std::shared_ptr<engine::Sprite> right) const;
    void StartReveal();
    void MorphStep(float dt);
};
