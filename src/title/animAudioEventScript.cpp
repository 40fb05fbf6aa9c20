/*
 * Runs the title's fades frame by frame from flags that the Trigger methods set. m_fader is shared
 * by the fade up and the fade down: 0 is dark, 1 is the normal picture, and Update turns it into
 * the canvas alpha and the brightness pass's settings. The menu's alpha and the title text's alpha
 * run beside it on their own flags. Skipping the intro goes through the same menu trigger as the
 * animation does.
 */
#include "title/animAudioEventScript.h"

#include "engine/core/animatable.h"
#include "engine/math/mathf.h"
#include "engine/render/animator.h"
#include "engine/render/postprocess.h"
#include "engine/ui/rect_transform.h"
#include "input/inputHandler.h"
#include "state/gameStateScript.h"
#include "state/titleBackgroundPan.h"
#include "title/brightnessGamma.h"

ENGINE_REGISTER_COMPONENT(animAudioEventScript)

void animAudioEventScript::animatable(engine::Animatable& a) {
    // Lets an animation drive m_textFade through its setter. The value reaches the text group
    // while m_textFadeActive is set, or once when TextFadeActive(0) is called.
    a.numbers("m_textFade", "x", &animAudioEventScript::textFade, &animAudioEventScript::set_textFade);
}
ENGINE_REGISTER_ANIMATABLE(animAudioEventScript)

void animAudioEventScript::SimpleAudioEvent::fields(engine::Fields& f) {
    f("m_description", m_description);
    f("m_audioEvent", m_audioEvent);
    f("m_audioID", m_audioID);
}

void animAudioEventScript::fields(engine::Fields& f) {
    f("m_canvasGroup", m_canvasGroup);
    f("m_brightness", m_brightness);
    f("m_mainMenuCanvas", m_mainMenuCanvas);
    f("m_textGroup", m_textGroup);
    f("m_textFade", m_textFade);
    f("m_background", m_background);
    f("m_events", m_events);
}

void animAudioEventScript::bindings(engine::Bindings& b) {
    b.method("TriggerMenuFadeUp", &animAudioEventScript::TriggerMenuFadeUp);
    b.method("TriggerBackgroundScroll", &animAudioEventScript::TriggerBackgroundScroll);
    b.method("TriggerStartActive", &animAudioEventScript::TriggerStartActive);
    b.method("TriggerFadeDown", &animAudioEventScript::TriggerFadeDown);
    b.method("TextFadeActive", &animAudioEventScript::TextFadeActive);
    b.method("AudioEvent", &animAudioEventScript::AudioEvent);
}

// Jumps to the intro's end state: the pulse animation, the pan at its end and the menu fading in.
// The background has to be enabled as well as finished, because its own Update does the placing.
void animAudioEventScript::skipIntro() {
    if (auto* animator = GetComponent<engine::Animator>()) animator->Play("start_pulse");
    if (m_background) {
        m_background->set_enabled(true);
        m_background->Finish();
    }
    TriggerMenuFadeUp();
}

void animAudioEventScript::Start() {
    if (gameStateScript::IsQuickTitleReturn()) skipIntro();
}

void animAudioEventScript::setBrightness(float brightness, float gamma) {
    if (!m_brightness) return;
    engine::PostProcessProfile* profile = m_brightness->profile();
    if (!profile) return;
    // The pass's settings are added to the profile the first time they are needed, so the profile
    // need not list them.
    brightnessGamma* s = profile->GetSetting<brightnessGamma>();
    if (!s) s = &profile->AddSettings<brightnessGamma>();
    s->brightness.Override(brightness);
    s->gamma.Override(gamma);
}

void animAudioEventScript::Update() {
    const float dt = engine::Time::deltaTime;
    // skipIntro sets m_menuFadeUp, so the skip runs once and later presses of the menu action are
    // not taken here.
    if (!m_menuFadeUp && inputHandler::IsPressed(InputAction::Gameplay_Menu, true)) {
        skipIntro();
        // Set before TextFadeActive(0), which writes this value to the text group and stops
        // following it; the text is left fully visible wherever its fade had got to.
        m_textFade = 1;
        TextFadeActive(0);
    }
    if (m_fadeUp || m_fadeDownAndLoad) {
        if (m_fadeUp) {
            // The fade up takes half a second from 0 to 1, the fade down below a quarter of a
            // second from 1 to 0.
            m_fader = std::min(1.0f, m_fader + 2 * dt);
            if (m_fader >= 1) {
                if (m_brightness) m_brightness->set_enabled(false);
                m_fadeUp = false;
            }
        } else {
            m_fader = std::max(0.0f, m_fader - 4 * dt);
            if (m_fader <= 0) {
                // Cleared before the load is let in, and the advance flag is taken with exchange,
                // so one fade lets in one load.
                m_fadeDownAndLoad = false;
                // The load the fade hid is let in now; nothing else would complete it.
                if (std::exchange(m_advanceAtZero, false)) gameStateScript::LoadSceneAdvance();
            }
        }
        // The canvas appears in the upper half of the fade. At a fader of 0.75 its alpha is 0.5,
        // the brightness -7.5 and the gamma 0.775; at 0 the pass gets -30 and 0.1, which turns a
        // white 255 into about 7.
        if (m_canvasGroup) m_canvasGroup->set_alpha(engine::InverseLerp(0.5f, 1, m_fader));
        setBrightness(engine::Lerp(-30, 0, m_fader), engine::Lerp(0.1f, 1, m_fader));
    }
    if (m_menuFadeUp && m_mainMenuCanvas && m_mainMenuCanvas->alpha() < 1)
        m_mainMenuCanvas->set_alpha(std::min(1.0f, m_mainMenuCanvas->alpha() + dt));
    if (m_textFadeActive && m_textGroup) m_textGroup->set_alpha(m_textFade);
}

// The menu accepts input at once, while Update is still raising its alpha over up to a second.
void animAudioEventScript::TriggerMenuFadeUp() {
    m_menuFadeUp = true;
    if (m_mainMenuCanvas) {
        m_mainMenuCanvas->set_interactable(true);
        m_mainMenuCanvas->set_blocksRaycasts(true);
    }
}

void animAudioEventScript::TriggerBackgroundScroll() {
    if (m_background) m_background->set_enabled(true);
}

void animAudioEventScript::TriggerFadeDown() {
    if (m_canvasGroup) m_canvasGroup->set_interactable(false);
    if (m_brightness) m_brightness->set_enabled(true);
    // Update looks at m_fadeUp first, so it must be cleared or the fade down would wait for the
    // fade up to end. m_fader is kept, so the picture darkens from wherever it was.
    m_fadeUp = false;
    m_fadeDownAndLoad = true;
}

void animAudioEventScript::TriggerFadeDownAndAdvance() {
    TriggerFadeDown();
    m_advanceAtZero = true;
}

// 1 makes Update copy m_textFade each frame. 0 stops that and writes the value a last time, so a
// change since the last Update is not lost; other values just stop it.
void animAudioEventScript::TextFadeActive(int value) {
    m_textFadeActive = value == 1;
    if (value == 0 && m_textGroup) m_textGroup->set_alpha(m_textFade);
}

void animAudioEventScript::AudioEvent(int index) {
    // A sound hook keeps the name of its event and plays nothing: only the put-down knock sounds.
    if (index >= 0 && index < static_cast<int>(m_events.size())) m_lastSound = m_events[index].m_audioEvent;
}
