// The television: set-up, showing a console's game, the screen's flicker and its sound events.
#include "props/televisionDisplayScript.h"

#include <cmath>

#include "engine/core/bindings.h"
#include "engine/render/animator.h"
#include "engine/render/sprite_renderer.h"
#include "grid/zoneScript.h"
#include "props/computerConsoleScript.h"
#include "stage/stageServices.h"

ENGINE_REGISTER_COMPONENT(televisionDisplayScript)

void televisionDisplayScript::Init() {
    m_initialised = true;
    m_animator = GetComponent<engine::Animator>();
    // The animator keeps its state while disabled, so the screen does not start over when the room
    // comes back.
    if (engine::Animator* a = m_animator.get()) a->set_keepAnimatorStateOnDisable(true);
    if (zoneScript* zone = gameObject().GetComponentInParent<zoneScript>(true)) zone->KeepAliveAdd(&transform());
    if (engine::Object* audio = m_audio.get()) {
        engine::Transform& t = audio->transform();
        // The sound object keeps its x and y but moves to depth 0 before it goes under the audio
        // wheel, if the stage has one.
        const engine::Vector3 p = t.position();
        t.set_position({p.x, p.y, 0});
        if (stageServices* game = stageServices::Find())
            if (engine::Transform* wheel = game->audioWheel()) t.SetParent(wheel, true);
    }
}

void televisionDisplayScript::Play(const std::string& _state, bool _atEnd) {
    engine::Animator* a = m_animator.get();
    // The handle is filled by Init, so a call before that, or on an object without an Animator,
    // changes no picture.
    if (!a) return;
    if (_atEnd) a->Play(_state, 0, 1.0f);
    else
        a->Play(_state);
}

void televisionDisplayScript::Display(computerConsoleScript* _activeConsole, bool _fast) {
    if (!_activeConsole) {
        // This branch does not call Off on the console: the call may come from that console's own
        // Off, and the two would call each other without end.
        m_activeConsole = nullptr;
        m_showing = false;
        Play(m_animOff, false);
        return;
    }
    // The console shown before is switched off; it answers with Display(none).
    if (computerConsoleScript* previous = m_activeConsole.get()) previous->Off();
    // Set only after the previous console's Off, because the Display(none) it answers with clears
    // both fields; set earlier, the new console would be lost.
    m_activeConsole = _activeConsole;
    m_showing = true;
    const int32_t id = _activeConsole->m_televisionId;
    // The console's id is the index into m_anim. An id outside the list leaves the picture as it
    // is, yet the console still counts as shown.
    if (id >= 0 && static_cast<size_t>(id) < m_anim.size()) Play(m_anim[static_cast<size_t>(id)], _fast);
    else
        engine::Log::Warning(gameObject().name + " | no screen state for console " + std::to_string(id), this);
    stageServices::AwardSticker(stageServices::stickers::sticker_gaming, false);
}

void televisionDisplayScript::PlaySound(std::string _audio) {
    (void)_audio;
    if (!m_audio) engine::Log::Warning(gameObject().name + " | the television display has no sound object", this);
}

float televisionDisplayScript::FlickerAlpha(float _time) const {
    // The sine is mapped to 0..1 and then to the range from the dip up to 1. With the default dip
    // of 0.97, time 0 gives 0.97 + 0.03 * 0.5 = 0.985.
    return m_displayFlickerDip +
           (1 - m_displayFlickerDip) * (std::sin(_time * m_displayFlickerFrequency) * 0.5f + 0.5f);
}

void televisionDisplayScript::LateUpdate() {
    // Tells a screen that is off from one whose console has vanished; by the empty handle alone,
    // the off state would be played again every frame.
    if (!m_showing) return;
    if (!m_activeConsole) {
        // The console was destroyed without switching off (a reload): nothing is shown any more.
        Display(nullptr, false);
        return;
    }
    if (m_displayFlicker.empty()) return;
    const float alpha = FlickerAlpha(engine::Time::time);
    for (auto& r : m_displayFlicker)
        if (engine::SpriteRenderer* s = r.get()) {
            // Only the alpha is replaced, so the renderer's red, green and blue stay as they are.
            engine::Color c = s->color();
            c.a = alpha;
            s->set_color(c);
        }
}

void televisionDisplayScript::fields(engine::Fields& f) {
    f("m_animOff", m_animOff);
    f("m_anim", m_anim);
    f("m_displayFlicker", m_displayFlicker);
    f("m_displayFlickerFrequency", m_displayFlickerFrequency);
    f("m_displayFlickerDip", m_displayFlickerDip);
    f("m_audio", m_audio);
}

void televisionDisplayScript::bindings(engine::Bindings& b) {
    b.method("PlaySound", &televisionDisplayScript::PlaySound);
}
