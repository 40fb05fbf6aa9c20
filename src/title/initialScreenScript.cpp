/*
 * Runs the boot sequence as a per-frame state machine beside a load coroutine. Awake applies the
 * start-up words, Start hides the logo and starts LoadRoutine, and Update does nothing until that
 * routine has raised m_platformInitialised. After that a frame goes to videoStep while the video
 * lasts and to logoStep afterwards; both count in m_timer, so it is reset at the handover. The two
 * sides meet at m_advance: logoStep raises it once the logo has faded, and LoadRoutine waits for
 * it before the title scene may activate.
 */
#include "title/initialScreenScript.h"

#include <algorithm>
#include <cctype>

#include "engine/math/mathf.h"
#include "engine/media/video_player.h"
#include "engine/platform/command_line.h"
#include "engine/platform/input.h"
#include "engine/platform/screen.h"
#include "engine/render/sprite_renderer.h"
#include "input/inputHandler.h"
#include "state/gameStateScript.h"
#include "title/SoundbankLoadScript.h"

ENGINE_REGISTER_COMPONENT(initialScreenScript)

void initialScreenScript::fields(engine::Fields& f) {
    f("m_video", m_video);
    f("m_logo", m_logo);
    f("m_colorFade", m_colorFade);
    f("m_mainSoundbank", m_mainSoundbank);
    f("m_loading", m_loading);
}

initialScreenScript::startWords initialScreenScript::ReadWords(const std::vector<std::string>& args) {
    startWords w;
    auto ends = [](const std::string& s, std::string_view e) {
        return s.size() >= e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0;
    };
    // Taken by value because the copy is lower-cased in place. Only the ending is compared, so
    // "-safe" and "--SAFE" both count.
    for (std::string a : args) {
        std::transform(a.begin(), a.end(), a.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (ends(a, "safe")) w.safe = true;
        else if (ends(a, "exclusive"))
            w.exclusive = true;
        else if (ends(a, "uncapped"))
            w.uncapped = true;
    }
    return w;
}

void initialScreenScript::Apply(const startWords& w) {
    if (w.safe) engine::Screen::SetResolution(1280, 720, engine::FullScreenMode::Windowed);
    // In a window the word exclusive changes nothing, as the mode is only chosen when the screen
    // is already full.
    if (engine::Screen::fullScreen())
        engine::Screen::set_fullScreenMode(w.exclusive ? engine::FullScreenMode::ExclusiveFullScreen
                                                       : engine::FullScreenMode::FullScreenWindow);
    engine::Time::targetFrameRate = w.uncapped ? -1 : 150;
}

void initialScreenScript::Awake() { Apply(ReadWords(engine::CommandLine::args())); }

engine::Color initialScreenScript::fadeColor(int i) const {
    // A colour list that is too short gives white for the missing entries, so the fades can ask
    // for 0 to 2 without checking.
    return i < static_cast<int>(m_colorFade.size()) ? m_colorFade[i] : engine::Color::white();
}

void initialScreenScript::Start() {
    if (!m_video) m_video = engine::Ref<engine::VideoPlayer>(GetComponent<engine::VideoPlayer>());
    if (m_logo) {
        // Hidden until videoStep ends, but already in its start colour, so its first visible frame
        // does not flash.
        m_logo->gameObject().SetActive(false);
        m_logo->set_color(fadeColor(0));
    }
    engine::Cursor::set_visible(false);
    StartRoutine(LoadRoutine());
}

engine::Routine initialScreenScript::LoadRoutine() {
    co_await engine::NextFrame();
    co_await engine::Wait(0.1f);
    // Opens the gate in Update. The waits above therefore do not count towards the video or logo
    // timing.
    m_platformInitialised = true;
    if (engine::World* w = gameObject().world()) {
        m_load = w->LoadSceneAsync("title");
        // logoStep has not run yet at this point, so m_advance holds the loaded scene back.
        m_load->allowSceneActivation = m_advance;
    }
    // Both the logo and the bank: a bank that never reports keeps the boot scene.
    while (!(m_advance && (!m_mainSoundbank || m_mainSoundbank->loaded()))) co_await engine::NextFrame();
    if (m_load) m_load->allowSceneActivation = true;
}

void initialScreenScript::Update() {
    if (!m_platformInitialised) return;
    const bool key = inputHandler::IsAnyKeyOrButtonPressed();
    if (m_videoPlaying) {
        videoStep(key);
        return;
    }
    logoStep(key);
}

void initialScreenScript::videoStep(bool key) {
    engine::VideoPlayer* video = m_video.get();
    // Once the ending has begun these tests are skipped, so a further key cannot restart the
    // timer. A stopped video or a key sets the timer to 0 and ends it this frame; running into the
    // last frames sets -0.5 and leaves half a second to fade.
    if (!m_videoEnding) {
        const bool playing = video && video->isActiveAndEnabled() && video->isPlaying();
        const int64_t count = playing ? video->frameCount() : -1;
        if (!playing) {
            m_videoEnding = true;
            m_timer = 0;
        } else if (count > 0 && video->frame() >= count - c_endFrames) {
            m_videoEnding = true;
            m_timer = -0.5f;
        } else if (key) {
            m_videoEnding = true;
            m_timer = 0;
        }
        if (!m_videoEnding) return;
    }
    m_timer += engine::Time::deltaTime;
    // Full at -0.5, half at -0.275 and gone at -0.05, just before the video is stopped at 0.
    if (video) video->targetCameraAlpha = engine::InverseLerp(-0.05f, -0.5f, m_timer);
    if (m_timer < 0) return;
    if (video) {
        video->Stop();
        video->set_enabled(false);
    }
    m_videoPlaying = false;
    m_timer = 0;
    if (m_logo) m_logo->gameObject().SetActive(true);
}

void initialScreenScript::logoStep(bool key) {
    // The logo's sound hook: a flag, no sound (only the put-down knock sounds).
    m_audioTrigger = true;
    // A key jumps to the end of the fade-out: with the timer at 1, case 2 finishes in this same
    // frame. Once m_advance is set, keys no longer send the sequence back.
    if (!m_advance && key) {
        m_timer = 1;
        m_sequence = 2;
    }
    const float dt = engine::Time::deltaTime;
    switch (m_sequence) {
        case 0:
            // At 1.25 per second the fade-in takes 0.8 seconds.
            m_timer += 1.25f * dt;
            if (m_logo) m_logo->set_color(engine::Color::Lerp(fadeColor(0), fadeColor(1), m_timer));
            if (m_timer >= 1) {
                m_sequence = 1;
                m_timer = 0;
            }
            break;
        case 1:
            m_timer += dt;
            if (m_timer >= 2.5f) {
                m_sequence = 2;
                m_timer = 0;
            }
            break;
        case 2:
            m_timer += dt;
            if (m_logo) m_logo->set_color(engine::Color::Lerp(fadeColor(1), fadeColor(2), m_timer));
            if (m_timer >= 1) {
                if (m_logo) m_logo->gameObject().SetActive(false);
                m_advance = true;
                m_sequence = 3;
            }
            break;
        case 3:
            // Comes one frame after the logo has gone, shows the loading object once, and then
            // rests in state 4.
            m_sequence = 4;
            if (m_loading) m_loading->SetActive(true);
            break;
        default: break;
    }
}
