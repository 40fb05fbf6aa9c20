// The pause menu drawn as a notepad: its menus lie on pages that turn with a six-frame flip, and
// a pencil beside the page follows the selected entry and taps it when it is chosen.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/curve.h"
#include "engine/math/vector.h"

class gameUIScript;
namespace engine::ui {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

class uiGameMenuScript : public engine::Component {
    ENGINE_COMPONENT(uiGameMenuScript)
public:
    static constexpr int32_t c_flipFrames = 6;
    static constexpr int32_t c_menuCount = 6;
    // One page-flip frame: the objects shown only while it is current.
    struct frames {
        std::vector<engine::Ref<engine::Object>> parts;
        void fields(engine::Fields& f);
    };

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;

    void ShowMain() { ChangePageIfStill(0, 0); }
    void ShowSettings() { ChangePageIfStill(1, 1); }
    void ShowSettingsAudio() { ChangePageIfStill(2, 2); }
    void ShowSettingsVideo() { ChangePageIfStill(2, 3); }
    void ShowSettingsAccess() { ChangePageIfStill(2, 4); }
    void ShowSettingsControls() { ChangePageIfStill(2, 5); }
    void BackOut();
    // The items-anywhere option was switched on: its confirmation box.
    void ShowConfirm();
    void ConfirmYes();
    void ConfirmNo();
    void ShowControllerApplet();

    void ChangePage(int32_t page, int32_t nextMenu);
    bool flipping() const;
    bool confirmShown() const;

    // ---- editor data ----
    engine::Ref<gameUIScript> m_ui;
    std::vector<engine::Ref<engine::Object>> m_pages;
    engine::Ref<engine::ui::Image> m_pageShadow;
    std::vector<frames> m_frames;
    std::vector<engine::Ref<engine::Object>> m_menus;
    std::vector<engine::Ref<engine::ui::Text>> m_menusOverlapText;
    std::vector<engine::Ref<engine::ui::Image>> m_menusMouse;
    engine::Ref<engine::ui::RectTransform> m_notepad;
    engine::Ref<engine::ui::RectTransform> m_root;
    engine::AnimationCurve m_flipForward, m_flipBackward;
    engine::Ref<engine::ui::RectTransform> m_pencil, m_pencilShadow;
    engine::Ref<engine::Object> m_confirmBox;

    // ---- state ----
    float m_pageLerp = 0, m_pageLerpTarget = 0;
    int32_t m_lastFrame = 0;
    int32_t m_depth = 0;
    int32_t m_nextMenu = 0, m_currentMenu = 0;
    bool m_changeMenu = false, m_changePage = false;
    bool m_pencilReactive = true;
    engine::Vector2 m_pencilPosition{0, 0}, m_pencilGoal{0, 0};
    float m_pencilHeight = 10, m_pencilHeightGoal = 10;
    float m_pencilHold = 0;
    bool m_backout = false;

private:
    void ChangePageIfStill(int32_t page, int32_t nextMenu);
    void ShowPage(int32_t page);
    void ShowMenu(int32_t menu);
    void ShowFrame(int32_t frame);
    void MouseCheck();
    void PlacePencil();
    void PencilStep(float dt);
    void SetBlocking(bool value);
    void RestoreFromConfirm();
    engine::ui::CanvasGroup* group() const;
};
