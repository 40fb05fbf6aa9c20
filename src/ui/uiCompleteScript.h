// The completion star: a HUD button drawn as a frame animation that grows in, idles and shrinks
// away when withdrawn; clickable only once grown. Its click is bound in the scene to the stage.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/core.h"
#include "stage/stageScreens.h"

class gameScript;
class uiSmallStarSpawner;
namespace engine {
class Sprite;
namespace ui {
class Image;
class Selectable;
}  // namespace ui
}  // namespace engine

class uiCompleteScript : public stageCompleteStar {
    ENGINE_COMPONENT(uiCompleteScript)
public:
    enum class uiCompleteState : int32_t { appear = 0, disappear = 1, hold = 2 };
    using Sprites = std::vector<std::shared_ptr<engine::Sprite>>;
    static constexpr float c_frameTime = 0.075f;

    void Awake() override;
    void Update() override;
    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;

    void Active(gameTypes::gameEndMode mode) override;
    void Active(int32_t mode) { Active(static_cast<gameTypes::gameEndMode>(mode)); }
    void set_silent(bool value) override { m_silent = value; }
    stageStarSpawner* starSpawner() const override;
    // What the stage last asked for: 0 hidden (or on its way out), 1 the star, 2 the dark star.
    int32_t mode() const {
        if (!gameObject().activeSelf() || m_state == uiCompleteState::disappear) return 0;
        return m_darkMode ? 2 : 1;
    }
    bool shown() const { return mode() != 0; }

    // ---- editor data ----
    engine::Ref<gameScript> m_game;
    Sprites m_starAppear, m_starIdle, m_darkStarAppear, m_darkStarIdle;
    engine::Ref<uiSmallStarSpawner> m_starSpawner;

    // ---- state ----
    bool m_darkMode = false;
    uiCompleteState m_state = uiCompleteState::appear;
    int32_t m_frame = 0;
    float m_frameTime = 0;
    engine::Ref<engine::ui::Image> m_renderer;
    engine::Ref<engine::ui::Selectable> m_ui;
    bool m_silent = false;
    bool m_simple = false;
    bool m_init = false;

private:
    void Init();
    void Show(const Sprites& gold, const Sprites& dark, int32_t frame);
    void SetInteractable(bool value);
    void Spawn(bool value);
};
