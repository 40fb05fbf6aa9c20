// The floor-plan screen: the home's plan per floor with one button per room, the current room
// highlighted, two floors at most, rooms with boxes pulsing, rooms with invalid items marked while
// the stage is validated. A room's button moves the player there and the plan leaves that way.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/vector.h"

class gameUIScript;
class gameScript;
namespace engine {
class Material;
class Sprite;
namespace ui {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
}  // namespace ui
}  // namespace engine

class floorplanScript : public engine::Component {
    ENGINE_COMPONENT(floorplanScript)
public:
    static constexpr int32_t c_floors = 2;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;

    void SetupFloorplan();
    void ConfigureFloorplan();
    void ChangeZoneTo(int32_t zone);
    void ChangeFloor(int32_t change);
    void ControlsActive(bool value);
    void Lerp(float t);

    // ---- editor data ----
    engine::Ref<gameUIScript> m_uiScript;
    engine::Ref<engine::ui::CanvasGroup> m_base;
    engine::Ref<engine::ui::RectTransform> m_root;
    engine::Ref<engine::Object> m_floorButtonsRoot;
    std::vector<engine::Ref<engine::ui::Button>> m_floorButtons;
    std::vector<engine::Ref<engine::ui::RectTransform>> m_floor;
    std::vector<engine::Ref<engine::ui::Image>> m_floorplan, m_floorplanFill;
    engine::Ref<engine::Object> m_hitboxTemplate;
    std::vector<engine::Ref<engine::ui::RectTransform>> m_highlights;
    engine::Ref<engine::Object> m_zoneButtonTemplate;
    std::vector<std::shared_ptr<engine::Sprite>> m_zoneIcons;
    std::vector<std::shared_ptr<engine::Material>> m_iconMaterials;

    // ---- state ----
    std::vector<engine::Ref<engine::ui::Button>> m_zoneButtons;
    int32_t m_changeDirection = 0;
    bool m_multiFloor = false;
    std::array<bool, 2> m_floorValid{true, true}, m_floorPulse{false, false};
    int32_t m_currentFloor = 0;
    bool m_floorChange = false;
    float m_floorLerp = 0;
    bool m_pulseActive = false;
    float m_pulseValue = 0.5f, m_pulsePhase = 0;
    std::vector<bool> m_zonePulse;
    bool m_pulseAnimate = true;
    bool m_setup = false;

private:
    gameScript* game() const;
    // A room's floor: 0 or 1 (another value draws on floor 0, warned at set-up).
    int32_t FloorOf(int32_t zone) const;
    engine::ui::Button* FloorButton(int32_t i) const;
    engine::ui::RectTransform* FloorRoot(int32_t i) const;
    void ColorFloorButtons();
    void SetFloorInteractable(int32_t floor, bool value) const;
    std::shared_ptr<engine::Material> IconMaterial(int index) const;
};
