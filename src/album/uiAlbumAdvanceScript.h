// The open album's animated start button: advance (the next stage), star or dark star (the last
// stage page). It grows in frame by frame, idles in a loop and shrinks away when withdrawn; it is
// clickable only once fully grown, and the star looks let sparkles rise around it.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/core.h"

class uiSmallStarSpawner;
class albumManagerScript;
namespace engine {
class Sprite;
namespace ui {
class Image;
class Selectable;
}  // namespace ui
}  // namespace engine

class uiAlbumAdvanceScript : public engine::Component {
    ENGINE_COMPONENT(uiAlbumAdvanceScript)
public:
    enum class type : int32_t { none = 0, advance = 1, star = 2, darkstar = 3 };
    enum class uiState : int32_t { appear = 0, disappear = 1, hold = 2 };
    static constexpr float c_frameTime = 0.075f;

    std::vector<std::shared_ptr<engine::Sprite>> m_animAppear, m_animIdle, m_starAppear, m_starIdle, m_darkStarAppear,
        m_darkStarIdle;
    engine::Ref<uiSmallStarSpawner> m_starSpawner;
    engine::Ref<albumManagerScript> m_manager;
    type m_type = type::advance;
    uiState m_state = uiState::appear;
    int m_frame = 0;
    float m_frameTime = 0;
    bool m_soundQueued = false, m_soundQueuedStop = false;
    engine::Ref<engine::ui::Image> m_renderer;
    engine::Ref<engine::ui::Selectable> m_ui;

    const std::vector<std::shared_ptr<engine::Sprite>>& appear() const;
    const std::vector<std::shared_ptr<engine::Sprite>>& idle() const;
    bool shown() const { return gameObject().activeSelf(); }
    bool pressable() const;
    float delay() const;

    void Active(type _value, bool _silent);

    void Awake() override;
    void Update() override;
    void fields(engine::Fields& f) override;

private:
    void ShowFrame(const std::vector<std::shared_ptr<engine::Sprite>>& _set, int _frame);
    void SetInteractable(bool _on);
    void PlayQueued();
    void Spawn(bool _on);
};

ENGINE_ENUM(uiAlbumAdvanceScript::type, none, advance, star, darkstar)
ENGINE_ENUM(uiAlbumAdvanceScript::uiState, appear, disappear, hold)
