/*
 * Plays a screen's animation on command and keeps it going when the room is hidden.
 * ComputerDisplay is the switch: on, it starts the animation, joins the room's keep-alive list and
 * hangs the sound under the audio wheel; off, it undoes each of these. DestroyItem undoes the same
 * ties, and LateUpdate adds the flicker while the screen is on.
 */
#include "props/computerDisplayScript.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/render/animator.h"
#include "engine/render/sprite_renderer.h"
#include "grid/zoneScript.h"
#include "props/itemAnimAudioScript.h"
#include "stage/stageServices.h"

ENGINE_REGISTER_COMPONENT(computerDisplayScript)

void computerDisplayScript::Init() {
    if (m_init) return;
    m_init = true;
    if (engine::Animator* a = m_animator.get()) m_audio = a->GetComponent<itemAnimAudioScript>();
    m_gameScript = stageServices::Find();
    if (stageServices* game = m_gameScript.get()) m_audioWheel = game->audioWheel();
}

void computerDisplayScript::ChangeState(itemScript::itemState _state) {
    // Only noted here: a running animation stays as it is until the next ComputerDisplay picks by
    // this flag.
    m_flipped = _state == itemScript::itemState::flipped || _state == itemScript::itemState::reverseFlipped;
}

void computerDisplayScript::ComputerDisplay(int32_t _function, float _time) {
    Init();
    engine::Animator* a = m_animator.get();
    if (!a) {
        engine::Log::Warning(gameObject().name + " : the screen has no animator", this);
        return;
    }
    itemAnimAudioScript* audio = m_audio.get();
    if (audio) audio->Init();
    engine::Transform* sound = audio ? audio->audioTransform() : nullptr;
    stageServices* game = m_gameScript.get();
    // The stage makes its wheel when it starts, which may come after this screen was set up.
    if (game && game->audioWheel()) m_audioWheel = game->audioWheel();
    if (_function < 0) {
        m_active = false;
        a->Play(m_animOff);
        // Leaves the list of the room it joined, since the current room may be another by now.
        if (zoneScript* zone = m_keepZone.get()) zone->KeepAliveRemove(&a->transform());
        m_keepZone = nullptr;
        if (sound) sound->SetParent(&a->transform(), true);
        return;
    }
    m_active = true;
    a->set_keepAnimatorStateOnDisable(true);
    // The start is a fraction of the animation. A boot with m_timeCap 0.8 and time 0.95 starts at
    // 0.8; switching on at once starts at 1, the end, whatever the cap.
    a->Play(m_flipped ? m_animFlipped : m_anim, 0, _function != 0 ? 1.0f : std::min(m_timeCap, _time));
    // A second switch-on finds m_keepZone set and does not join a list again.
    if (!m_keepZone && game)
        if (zoneScript* zone = game->currentZone()) {
            zone->KeepAliveAdd(&a->transform());
            m_keepZone = zone;
        }
    if (audio && game) audio->SetReverb(game->stageReverbID());
    if (sound && m_audioWheel) sound->SetParent(m_audioWheel.get(), true);
}

float computerDisplayScript::GetAnimTime() {
    const engine::Animator* a = m_animator.get();
    // A screen without time sync reports 1, as if its animation had finished.
    if (!m_timeSync || !a) return 1.0f;
    return a->GetCurrentAnimatorStateInfo(0).normalizedTime;
}

float computerDisplayScript::FlickerAlpha(float _time) const {
    // The sine is moved from -1..1 to 0..1, so opacity stays between 0.97 and 1, and a sine of 0
    // gives 0.985. Frequency 1 makes a cycle of about 6.28 seconds.
    return engine::Lerp(0.97f, 1.0f, std::sin(_time * m_displayFlickerFrequency) * 0.5f + 0.5f);
}

void computerDisplayScript::LateUpdate() {
    if (!m_active || m_displayFlicker.empty()) return;
    const float alpha = FlickerAlpha(engine::Time::time);
    for (auto& r : m_displayFlicker)
        if (engine::SpriteRenderer* s = r.get()) {
            engine::Color c = s->color();
            c.a = alpha;
            s->set_color(c);
        }
}

void computerDisplayScript::DestroyItem() {
    engine::Animator* a = m_animator.get();
    if (!a) return;
    if (zoneScript* zone = m_keepZone.get()) zone->KeepAliveRemove(&a->transform());
    m_keepZone = nullptr;
    // The sound anchor may hang under the audio wheel: it goes back to its screen to go with it.
    if (itemAnimAudioScript* audio = m_audio.get())
        if (engine::Transform* sound = audio->audioTransform()) sound->SetParent(&a->transform(), true);
    // Brings the animator's object back under this one, so that it is destroyed along with it.
    a->transform().SetParent(&transform(), false);
}

void computerDisplayScript::fields(engine::Fields& f) {
    f("m_animator", m_animator);
    f("m_anim", m_anim);
    f("m_animFlipped", m_animFlipped);
    f("m_animOff", m_animOff);
    f("m_displayFlicker", m_displayFlicker);
    f("m_displayFlickerFrequency", m_displayFlickerFrequency);
    f("m_timeCap", m_timeCap);
    f("m_timeSync", m_timeSync);
}
