// The game-state service's frame loop: scene changes behind the load screen, the deferred album
// write, the start-up, the command line, carried flags and the resolution fan-out.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/world.h"
#include "engine/platform/command_line.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "input/inputHandler.h"
#include "input/uiCursor.h"
#include "state/gameStateScript.h"
#include "state/saveData.h"
#include "state/screenScaleScript.h"
#include "state/statsScript.h"

namespace Log = engine::Log;

namespace {

// The size check comes first, since the subtraction would wrap around for a text shorter than the
// ending. "-nopulse" has 8 characters and "nopulse" 7, so the comparison starts at index 1.
bool EndsWith(const std::string& text, std::string_view ending) {
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// Registered from static initialisers, so it is made on first use.
std::vector<std::pair<int, gameStateScript::ResolutionTarget>>& ResolutionTargets() {
    // AddResolutionTarget inserts by rank, so SetResolution can walk this list front to back
    // without sorting it.
    static std::vector<std::pair<int, gameStateScript::ResolutionTarget>> targets;
    return targets;
}

}  // namespace

// ---- start-up --------------------------------------------------------------------------------

void gameStateScript::ReadCommandLine(const std::vector<std::string>& args) {
    // Each argument is copied, lowered and matched by its ending, so "-NoPulse" and "--nopulse"
    // both work. One argument sets at most one option.
    for (std::string arg : args) {
        std::transform(arg.begin(), arg.end(), arg.begin(), [](unsigned char c) { return std::tolower(c); });
        if (EndsWith(arg, "exclusive")) flags().s_fullscreenExclusive = true;
        else if (EndsWith(arg, "nopulse"))
            m_pulseAnimate = false;
        else if (EndsWith(arg, "resetcontrols"))
            m_resetControls = true;
    }
}

// ReadCommandLine has to run before this, because the pending controls reset is consumed here. The
// exchange clears the request as it reads it, so a later call does not wipe the bindings again.
void gameStateScript::Start() {
    SetupLanguage();
    if (inputHandler* handler = inputHandler::Instance()) {
        // The handler read the player's bindings in its own start, which runs before ours; a reset
        // asked for on the command line has to come after that read to stick.
        if (std::exchange(m_resetControls, false)) handler->RevertToDefaultBindings(false);
        handler->RegisterCursor(m_cursor.get());
    }
    // The result goes both to the shared flag and to the cursor, which keeps the two in agreement
    // from the start.
    flags().s_confineInGame = ConstrainCursor();
    if (uiCursor* cursor = m_cursor.get()) cursor->set_confineInGame(flags().s_confineInGame);
    // Added only when the object has none, so an existing statsScript is kept and not doubled.
    if (!gameObject().GetComponent<statsScript>()) gameObject().AddComponent<statsScript>();
    saveData::LoadMain();
}

// Null both before the service exists and when it holds no cursor, so callers must check.
uiCursor* gameStateScript::GetCursor() { return s_instance != nullptr ? s_instance->m_cursor.get() : nullptr; }

// ---- scene loading ---------------------------------------------------------------------------

void gameStateScript::LoadScene(const std::string& name, bool black) {
    // Like the other static entries here, does nothing when there is no service. This one lets the
    // scene activate as soon as it is ready.
    if (s_instance != nullptr) s_instance->SceneLoad(name, true, black);
}

// Begins the load but holds activation; the new scene does not take over until LoadSceneAdvance is
// called.
void gameStateScript::LoadSceneStart(const std::string& name) {
    if (s_instance != nullptr) s_instance->SceneLoad(name, false, true);
}

void gameStateScript::LoadSceneAdvance() {
    if (s_instance != nullptr) s_instance->SceneLoadAdvance();
}

void gameStateScript::LoadSceneFade(const std::string& name, float seconds, bool fadeUp) {
    if (s_instance != nullptr) s_instance->SceneLoadFade(name, seconds, true, fadeUp);
}

void gameStateScript::SceneLoad(const std::string& name, bool instant, bool black) {
    // One load at a time; callers that must change scene ask once.
    if (m_sceneLoad) return;
    // Only the colour is set here; SceneLoadAdvance or SceneLoadFade raises the screen itself.
    if (engine::ui::Image* background = m_loadBackground.get())
        background->set_color(black ? engine::Color(0, 0, 0, 1) : engine::Color(1, 1, 1, 1));
    // From here until completion or failure the non-null handle also serves as the busy mark that
    // turns other loads away.
    m_sceneLoad = gameObject().world()->LoadSceneAsync(name);
    if (instant) SceneLoadAdvance();
    else
        m_sceneLoad->allowSceneActivation = false;
}

void gameStateScript::SceneLoadFade(const std::string& name, float seconds, bool black, bool fadeUp) {
    // Zero is a plain request for a cut, so it passes without a warning and never reaches the
    // division below.
    if (seconds == 0.0f) {
        SceneLoad(name, true, black);
        return;
    }
    // A fade that never reaches full opacity would hold this load, and every later one, forever.
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
        // The negated comparison also catches NaN, which is neither above nor below zero. An
        // infinite time would give a rate of 0, and a negative one would move the alpha downwards.
        Log::Warning("gameStateScript.LoadSceneFade : a fade of " + std::to_string(seconds) + " s cannot run; \"" +
                     name + "\" loads at once");
        SceneLoad(name, true, black);
        return;
    }
    // SceneLoad would return quietly when busy, and the lines below would then restart the fade
    // over somebody else's load.
    if (m_sceneLoad) return;
    SceneLoad(name, false, black);
    // fadeIn carries on through loading to fadeOut; fadeInOnly ends at full opacity, and the
    // screen is then dropped in one step on completion.
    m_fade = fadeUp ? fadeState::fadeIn : fadeState::fadeInOnly;
    m_fadeLerp = 0.0f;
    // Opacity gained per second. A fade of 0.25 s gives 4, so a frame of 0.125 s adds 0.5 and two
    // such frames finish it.
    m_fadeRate = 1.0f / seconds;
    // Set before the screen is shown, so it does not appear at the opacity left by an earlier
    // load.
    SetFade(0.0f);
    ShowLoadScreen(true);
}

void gameStateScript::SceneLoadAdvance() {
    if (!m_sceneLoad) return;
    m_sceneLoad->allowSceneActivation = true;
    // The callback goes through a Ref and checks it, so completion is skipped if the service can
    // no longer be reached.
    engine::Ref<gameStateScript> self(this);
    m_sceneLoad->completed = [self] {
        if (gameStateScript* service = self.get()) service->SceneLoadComplete();
    };
    ShowLoadScreen(true);
}

void gameStateScript::SceneLoadComplete() {
    // Writes while the load screen is still up, before either branch below begins to take it away.
    DiskSaveNow();
    // Update sets loading just before it releases a fadeIn load, with the lerp at 1, so the fade
    // out starts from full opacity at the same rate. Instant loads and fadeInOnly take the other
    // branch.
    if (m_fade == fadeState::loading) m_fade = fadeState::fadeOut;
    else
        ShowLoadScreen(false);
    // Cleared last; from here SceneLoad accepts a new request.
    m_sceneLoad.reset();
}

// A scene that cannot be read or built must not block every later change behind a raised screen.
void gameStateScript::SceneLoadFailed() {
    // The name is read from the handle, so the message must come before the reset.
    Log::Error("gameStateScript.SceneLoad : the scene \"" + m_sceneLoad->sceneName() +
               "\" did not load; the current scene stays");
    m_sceneLoad.reset();
    m_fade = fadeState::none;
    m_fadeLerp = 0.0f;
    SetFade(0.0f);
    ShowLoadScreen(false);
}

// Without a load screen or a CanvasGroup on it this does nothing, and the fade states still
// advance, so the load goes on.
void gameStateScript::SetFade(float alpha) {
    if (engine::Object* screen = m_loadScreen.get())
        if (auto* group = screen->GetComponent<engine::ui::CanvasGroup>()) group->set_alpha(alpha);
}

void gameStateScript::ShowLoadScreen(bool shown) {
    if (engine::Object* screen = m_loadScreen.get()) screen->SetActive(shown);
}

// ---- the frame -------------------------------------------------------------------------------

void gameStateScript::Update() {
    // Handled before the fade step: it sets the fade to none, so a failed load cannot be advanced
    // later in the same frame.
    if (m_sceneLoad && m_sceneLoad->failed()) SceneLoadFailed();
    const float dt = engine::Time::deltaTime;
    if (m_fade == fadeState::fadeInOnly || m_fade == fadeState::fadeIn) {
        m_fadeLerp += dt * m_fadeRate;
        SetFade(m_fadeLerp);
        if (m_fadeLerp >= 1.0f) {
            // The state must be settled before SceneLoadAdvance, because SceneLoadComplete chooses
            // between fading out and hiding the screen by it.
            m_fade = m_fade == fadeState::fadeIn ? fadeState::loading : fadeState::none;
            m_fadeLerp = 1.0f;
            SetFade(m_fadeLerp);
            SceneLoadAdvance();
        }
    } else if (m_fade == fadeState::fadeOut) {
        // The mirror of the fade in: at rate 4 and 0.125 s a frame, 1 falls to 0.5 and then 0,
        // where the screen is switched off.
        m_fadeLerp -= dt * m_fadeRate;
        SetFade(m_fadeLerp);
        if (m_fadeLerp <= 0.0f) {
            m_fade = fadeState::none;
            ShowLoadScreen(false);
        }
    }
    StepSaveTimer(dt);
}

void gameStateScript::StepSaveTimer(float dt) {
    // The timer stands still while nothing waits to be written, so idle time does not count
    // towards the delay.
    if (!flags().s_saveNeeded && !saveData::HasUnwritten()) return;
    flags().s_saveTimer += dt;
    // The write resets the timer and keeps the album dirty when it fails, so a failing disk is
    // tried again one delay later rather than every frame.
    if (flags().s_saveTimer > c_saveDelay) DiskSaveNow();
}

void gameStateScript::GameAction() {
    // Leaves at least c_saveDelayMin before the next timed write. If the delay were 10 s and the
    // minimum 3 s, a timer at 9 would drop to 7, while one at 4 would stay.
    flags().s_saveTimer = std::min(flags().s_saveTimer, c_saveDelay - c_saveDelayMin);
}

// Does not wait for the timer, since no later frame would come to finish the count.
void gameStateScript::OnApplicationQuit() { DiskSaveNow(); }

// ---- carried state ---------------------------------------------------------------------------

bool gameStateScript::tutorialTurn() { return saveData::CheckUnlock(m_tutorialTurnUnlock); }
// These pairs hold nothing in the service: reads and writes go straight to saveData under the
// unlock's id.
void gameStateScript::set_tutorialTurn(bool value) { saveData::SetUnlock(m_tutorialTurnUnlock, value); }
bool gameStateScript::tutorialZoneChange() { return saveData::CheckUnlock(m_tutorialZoneChangeUnlock); }
void gameStateScript::set_tutorialZoneChange(bool value) { saveData::SetUnlock(m_tutorialZoneChangeUnlock, value); }
bool gameStateScript::tutorialFloorplan() { return saveData::CheckUnlock(m_tutorialFloorplanUnlock); }
void gameStateScript::set_tutorialFloorplan(bool value) { saveData::SetUnlock(m_tutorialFloorplanUnlock, value); }
bool gameStateScript::albumFirstClear() { return saveData::CheckUnlock(m_albumFirstClearUnlock); }
void gameStateScript::set_albumFirstClear(bool value) { saveData::SetUnlock(m_albumFirstClearUnlock, value); }
bool gameStateScript::tutorialPlayback() { return saveData::CheckUnlock(m_tutorialPlaybackUnlock); }
void gameStateScript::set_tutorialPlayback(bool value) { saveData::SetUnlock(m_tutorialPlaybackUnlock, value); }

bool gameStateScript::GameClear() { return saveData::CheckMainUnlock(m_stateGameClear); }

// True only for the call that turns the flag from unset to set. The flag is read back rather than
// assumed, so a set that did not take reports false.
bool gameStateScript::SetGameClear() {
    if (GameClear()) return false;
    // A failed write keeps the flag in memory; the next save point writes the main file again.
    saveData::SetMainUnlock(m_stateGameClear);
    return GameClear();
}

// Answers true once after the game is cleared: the notice is marked as shown before returning, so
// asking already uses it up.
bool gameStateScript::ShowGameClearNotify() {
    if (!GameClear() || saveData::CheckMainUnlock(m_stateGameClearNotify)) return false;
    saveData::SetMainUnlock(m_stateGameClearNotify);
    return true;
}

// ---- resolution ------------------------------------------------------------------------------

void gameStateScript::SetResolution(int width, int height) {
    // The order is fixed: scale scripts first, then the registered targets from lowest rank to
    // highest, then the input handler.
    for (screenScaleScript* s : engine::FindObjectsOfType<screenScaleScript>()) s->SetResolution(width, height);
    for (const auto& [rank, target] : ResolutionTargets()) target(width, height);
    inputHandler::SetResolution(width, height);
}

bool gameStateScript::AddResolutionTarget(int rank, ResolutionTarget target) {
    auto& targets = ResolutionTargets();
    // upper_bound places equal ranks in order of registration: a new 2 in the ranks 1, 2, 2, 3
    // goes just before the 3.
    auto at = std::upper_bound(targets.begin(), targets.end(), rank,
                               [](int r, const auto& entry) { return r < entry.first; });
    targets.insert(at, {rank, target});
    // The constant result lets a static variable's initialiser make the call.
    return true;
}
