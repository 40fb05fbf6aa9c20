// The television of a room, which shows the picture of the console placed in it: one console at a
// time, with a flicker over the screen while a game is on.
#pragma once

#include <string>
#include <vector>

#include "engine/core/core.h"

class computerConsoleScript;
namespace engine {
class Animator;
class SpriteRenderer;
}  // namespace engine

class televisionDisplayScript : public engine::Component {
    ENGINE_COMPONENT(televisionDisplayScript)
public:
    // Called once by its zone's set-up: keeps the screen running while the room is hidden.
    void Init();
    bool initialised() const { return m_initialised; }
    // Shows a console's game (fast: at its end at once), or the switched-off screen for none. A new
    // console switches the one shown before off.
    void Display(computerConsoleScript* _activeConsole, bool _fast);
    // Animation events of the screen ask for sounds, which are not played.
    void PlaySound(std::string _audio);
    computerConsoleScript* activeConsole() const { return m_activeConsole.get(); }
    // The flicker's opacity at a time in seconds.
    float FlickerAlpha(float _time) const;

    void LateUpdate() override;
    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;

    engine::Ref<computerConsoleScript> m_activeConsole;
    engine::Ref<engine::Animator> m_animator;
    std::string m_animOff;
    std::vector<std::string> m_anim;
    std::vector<engine::Ref<engine::SpriteRenderer>> m_displayFlicker;
    float m_displayFlickerFrequency = 1;
    float m_displayFlickerDip = 0.97f;
    engine::Ref<engine::Object> m_audio;

private:
    void Play(const std::string& _state, bool _atEnd);
    bool m_initialised = false;
    // A console is shown; when its handle reads none (the console was destroyed) the screen goes off.
    bool m_showing = false;
};
