/*
 * Runs the star button that appears when a stage can be ended: it grows in, loops an idle
 * animation while it can be pressed, and shrinks away again. Active is the request from outside
 * and only changes the state; Update then steps the frames and makes the changes from growing to
 * idle and from shrinking to hidden. Both share m_frame, which counts grow-in frames while
 * appearing or disappearing and idle frames while holding. Whether the object is active tells
 * Active if a star is already on screen.
 */
#include "ui/uiCompleteScript.h"

#include "engine/core/registry.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "stage/gameScript.h"
#include "ui/uiSmallStarSpawner.h"

ENGINE_REGISTER_COMPONENT(uiCompleteScript)

using Mode = gameTypes::gameEndMode;

void uiCompleteScript::Awake() {
    // The dark star is read at the gold star's frame numbers.
    if (m_darkStarAppear.size() < m_starAppear.size() || m_darkStarIdle.size() < m_starIdle.size())
        engine::Log::Warning("uiCompleteScript : the dark star has fewer frames than the gold one (" +
                                 std::to_string(m_darkStarAppear.size()) + "/" + std::to_string(m_starAppear.size()) +
                                 " grow-in, " + std::to_string(m_darkStarIdle.size()) + "/" +
                                 std::to_string(m_starIdle.size()) + " idle); the missing frames show nothing",
                             this);
}

void uiCompleteScript::Init() {
    // Active and Update both call this, so whichever runs first does the lookups. The flag is set
    // before them, so a lookup that finds nothing is not tried again.
    if (m_init) return;
    m_init = true;
    if (!m_game) {
        engine::Camera* cam = engine::Camera::main();
        // A game set in the scene is kept. Find is used only when there is no main camera, and
        // m_game may stay null, which Active allows for.
        m_game = cam ? cam->GetComponent<gameScript>() : gameScript::Find();
    }
    m_renderer = GetComponent<engine::ui::Image>();
    m_ui = GetComponent<engine::ui::Selectable>();
}

stageStarSpawner* uiCompleteScript::starSpawner() const { return m_starSpawner.get(); }

void uiCompleteScript::Show(const Sprites& gold, const Sprites& dark, int32_t frame) {
    const Sprites& list = m_darkMode ? dark : gold;
    engine::ui::Image* image = m_renderer.get();
    if (!image) return;
    // A frame the list lacks (warned at load) draws nothing rather than reading past it.
    const bool inside = frame >= 0 && static_cast<size_t>(frame) < list.size();
    image->set_sprite(inside ? list[static_cast<size_t>(frame)] : nullptr);
}

void uiCompleteScript::SetInteractable(bool value) {
    if (engine::ui::Selectable* s = m_ui.get()) s->set_interactable(value);
}

void uiCompleteScript::Spawn(bool value) {
    if (uiSmallStarSpawner* spawner = m_starSpawner.get()) spawner->set_spawn(value);
}

void uiCompleteScript::Active(Mode mode) {
    Init();
    gameScript* game = m_game.get();
    if (mode != Mode::unfinished) {
        // Set even when the star is already showing, so a change of mode swaps the gold and dark
        // frames at the next step without restarting the animation.
        m_darkMode = mode == Mode::noItemsValid;
        if (uiSmallStarSpawner* spawner = m_starSpawner.get()) spawner->set_darkstar(m_darkMode);
        if (!gameObject().activeSelf()) {
            gameObject().SetActive(true);
            SetInteractable(false);
            m_frame = 0;
            m_frameTime = 0;
            Show(m_starAppear, m_darkStarAppear, 0);
            m_state = uiCompleteState::appear;
        } else if (m_state == uiCompleteState::disappear) {
            // A star caught while shrinking grows back from the frame it had reached.
            m_frameTime = 0;
            m_state = uiCompleteState::appear;
            // Update starts the spawner on reaching frame 4 exactly. A star turned round at frame
            // 6 goes on to 7 and would miss that, so it is started here; one turned round at 3
            // still passes 4.
            if (m_frame > 3) Spawn(true);
        }
        if (m_silent) return;
        // Until the star has first been hidden in this stage it arrives with its full sound and a rumble.
        if (!game || game->CompleteButtonSound()) {
            const std::string& name = game ? (m_darkMode ? game->m_audioDCompleteAppear : game->m_audioCompleteAppear)
                                           : std::string();
            stageServices::Vibrate(stageServices::vibrationMoment::stageClear, 0.5f);
            // Remembered for the cancel sound, so that it matches the way the star arrived. An
            // empty name, as when there is no game, leaves the earlier value.
            if (!name.empty()) m_simple = false;
        } else {
            const std::string& name = m_darkMode ? game->m_audioDCompleteAppearSimple
                                                 : game->m_audioCompleteAppearSimple;
            if (!name.empty()) m_simple = true;
        }
        return;
    }
    // Returning here also skips SetCompleteTriggered, so hiding a star that is not on screen does
    // not count as its first hiding.
    if (!gameObject().activeSelf()) return;
    SetInteractable(false);
    // While holding, m_frame is an idle index, so it is moved to the end of the grow-in list
    // before shrinking. With 12 frames gold starts from 11 and dark from 10, and the first step
    // shows 10 or 9. A star still growing keeps its frame.
    if (m_state == uiCompleteState::hold) m_frame = static_cast<int32_t>(m_starAppear.size()) - (m_darkMode ? 2 : 1);
    m_state = uiCompleteState::disappear;
    Spawn(false);
    if (game) {
        const std::string& name = m_silent || m_simple
                                      ? (m_darkMode ? game->m_audioDCompleteCancelSimple
                                                    : game->m_audioCompleteCancelSimple)
                                      : (m_darkMode ? game->m_audioDCompleteCancel : game->m_audioCompleteCancel);
        (void)name.empty();
        // Later appearances are simple ones.
        game->SetCompleteTriggered();
    }
}

void uiCompleteScript::Update() {
    Init();
    // Shrinking gathers time a quarter faster, so each of its frames lasts 0.8 of c_frameTime.
    m_frameTime += engine::Time::deltaTime * (m_state == uiCompleteState::disappear ? 1.25f : 1.0f);
    // One step a frame at most: at a low frame rate the star slows rather than skipping frames.
    if (m_frameTime <= c_frameTime) return;
    // Subtracting keeps the remainder for the next step, where setting zero would lose a little
    // time on each one.
    m_frameTime -= c_frameTime;
    const auto grown = static_cast<int32_t>(m_starAppear.size());
    switch (m_state) {
        case uiCompleteState::appear:
            ++m_frame;
            if (m_frame == 4) Spawn(true);
            // With 12 grow-in frames, 0 to 11 are shown here and the step to 12 begins the idle
            // loop. Only then can the button be pressed.
            if (m_frame >= grown) {
                m_state = uiCompleteState::hold;
                m_frame = 0;
                Show(m_starIdle, m_darkStarIdle, 0);
                SetInteractable(true);
            } else {
                Show(m_starAppear, m_darkStarAppear, m_frame);
            }
            break;
        case uiCompleteState::hold:
            ++m_frame;
            if (m_frame >= static_cast<int32_t>(m_starIdle.size())) m_frame = 0;
            Show(m_starIdle, m_darkStarIdle, m_frame);
            break;
        case uiCompleteState::disappear:
            --m_frame;
            // Frame 0 is still shown for one step; the next one hides the object, which lets
            // Active begin a fresh appearance.
            if (m_frame < 0) {
                m_frame = 0;
                gameObject().SetActive(false);
            } else {
                Show(m_starAppear, m_darkStarAppear, m_frame);
            }
            break;
    }
}

void uiCompleteScript::fields(engine::Fields& f) {
    f("m_game", m_game);
    f("m_starAppear", m_starAppear);
    f("m_starIdle", m_starIdle);
    f("m_darkStarAppear", m_darkStarAppear);
    f("m_darkStarIdle", m_darkStarIdle);
    f("m_starSpawner", m_starSpawner);
}

void uiCompleteScript::bindings(engine::Bindings& b) {
    // Active is overloaded, so the cast picks the int32_t form for calls by name.
    b.method("Active", static_cast<void (uiCompleteScript::*)(int32_t)>(&uiCompleteScript::Active));
    b.method("silent", &uiCompleteScript::set_silent);
}
