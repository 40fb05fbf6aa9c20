/*
 * Runs the interface inside a stage, where requests only write m_pendingScreen and Update carries
 * them out. Each change is a fade: the screens' components receive "Lerp" values from 0 to 1 and
 * "ControlsActive" to turn their controls off and on. Opening a menu pauses the game through
 * m_game before the screen is requested, and the resume methods start it again. Leaving for the
 * album or title first checks for unsaved changes, and m_nextDest carries the destination across
 * the save prompt to Leave.
 */
#include "ui/gameUIScript.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/platform/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "input/inputHandler.h"
#include "stage/gameScript.h"
#include "stage/uiZoneChangeButtons.h"
#include "state/gameStateScript.h"
#include "state/saveData.h"
#include "ui/uiGameMenuScript.h"

ENGINE_REGISTER_COMPONENT(gameUIScript)

using Screen = gameUIScript::ScreenIndex;

gameUIScript* gameUIScript::Find() { return engine::FindObjectOfType<gameUIScript>(true); }

// Lets stage code reach this object through the stageScreenHost interface without knowing the
// concrete class.
stageScreenHost* stageScreenHost::Find() { return gameUIScript::Find(); }

void gameUIScript::Awake() {
    // A game set in the scene data is kept; the search is only a fallback. If it finds nothing,
    // m_game stays empty, which is why the methods below test it.
    if (!m_game) m_game = gameScript::Find();
}

engine::Object* gameUIScript::screenObject(ScreenIndex screen) const {
    // The unsigned cast turns a negative value into a huge one, so the single comparison rejects
    // both ends of the range.
    const auto i = static_cast<size_t>(screen);
    return i < m_screens.size() ? m_screens[i].get() : nullptr;
}

// Every component of the screen's object hears it, shown or not; its children do not.
void gameUIScript::Send(ScreenIndex screen, std::string_view message, const engine::Arg& arg) const {
    if (engine::Object* o = screenObject(screen)) o->SendMessageIncludingInactive(message, arg);
}

void gameUIScript::SetScreenActive(ScreenIndex screen, bool active) const {
    if (engine::Object* o = screenObject(screen)) o->SetActive(active);
}

// Makes the canvas ignore the pointer before a scene change, so a second press cannot start
// another action on the way out.
void gameUIScript::StopBlocking() const {
    if (engine::ui::CanvasGroup* group = m_canvasGroup.get()) group->set_blocksRaycasts(false);
}

// ---- the frame ----------------------------------------------------------------------------------------

void gameUIScript::Update() {
    // While the intro runs, a request is not lost: it waits in m_pendingScreen and starts on the
    // first frame after.
    gameScript* game = m_game.get();
    // The stage intro holds every switch.
    if (game && game->m_dateNodeActive) return;
    // The empty press is handled before the pending check, so a switch it asks for begins in the
    // same frame.
    if (m_screenSwitch == ScreenSwitch::none) {
        BackOutOnEmptyPress();
        if (m_pendingScreen != m_screen) SwitchToPendingScreen();
        return;
    }
    // At 4 per second one fade takes a quarter of a second.
    m_screenSwitchLerp += 4.0f * engine::Time::deltaTime;
    const float p = m_screenSwitchLerp;
    // The incoming fade starts after the delay, so the end is at delay + 1. With a delay of 0.5
    // that is p = 1.5, or 0.375 seconds. Controls come on only here, once the screen is fully
    // shown.
    if (p >= m_screenSwitchDelay + 1.0f) {
        if (m_screenSwitch == ScreenSwitch::full) SetScreenActive(m_screenPrevious, false);
        Send(m_screen, "Lerp", 1.0f);
        Send(m_screen, "ControlsActive", true);
        m_screenSwitch = ScreenSwitch::none;
    } else if (m_screenSwitch == ScreenSwitch::full && p >= 1.0f) {
        SetScreenActive(m_screenPrevious, false);
        m_screenSwitch = ScreenSwitch::delay;
    } else {
        // With a delay of 0.5, p = 0.75 sends 0.25 to both screens. With no delay they cross over
        // directly, 0.25 out and 0.75 in.
        if (m_screenSwitch == ScreenSwitch::full) Send(m_screenPrevious, "Lerp", 1.0f - p);
        Send(m_screen, "Lerp", std::max(0.0f, p - m_screenSwitchDelay));
    }
    // A request made during a fade is taken up at once and restarts the fade from the screen that
    // was coming in.
    if (m_pendingScreen != m_screen) SwitchToPendingScreen();
}

void gameUIScript::SwitchToPendingScreen() {
    // A switch cut short leaves its leaving screen behind half faded; it goes now, unless it is
    // where this switch leads.
    if (m_screenSwitch == ScreenSwitch::full && m_screenPrevious != m_pendingScreen && m_screenPrevious != m_screen)
        SetScreenActive(m_screenPrevious, false);
    // A restart after an interrupted fade also begins at 0, so the half-shown screen is first
    // treated as fully shown.
    m_screenSwitch = ScreenSwitch::full;
    m_screenSwitchLerp = 0;
    // Takes the delay and resets it to 0 in one step, so it applies to this switch alone.
    m_screenSwitchDelay = std::exchange(m_screenSwitchDelayNext, 0.0f);
    m_screenPrevious = m_screen;
    m_screen = m_pendingScreen;
    // Both screens lose their controls for the length of the fade; the incoming one gets them back
    // at the end.
    Send(m_screen, "ControlsActive", false);
    Send(m_screenPrevious, "ControlsActive", false);
    SetScreenActive(m_screen, true);
    // Sent after activation and in the same call, so the screen starts invisible instead of
    // appearing at its last fade value.
    Send(m_screen, "Lerp", 0.0f);
}

// Whether the pointer is over the interface now. The event system's own answer is from its last
// pass, so a pointer that jumped this frame (a tap, a quick flick) is also cast for where it is.
bool gameUIScript::PointerOverUI() const {
    if (inputHandler::IsPointerOverObject()) return true;
    engine::ui::EventSystem* events = engine::ui::EventSystem::current();
    if (!events) return false;
    engine::PointerEventData probe;
    if (inputHandler::CurrentControllerInputType() == inputHandler::ControllerInputType::Touch) {
        // Without a finger on the screen there is no position to test, so the answer is no.
        if (inputHandler::TouchCount() == 0) return false;
        probe.position = inputHandler::GetTouchAtIdx(0).position;
    } else {
        probe.position = engine::Input::mousePosition();
    }
    std::vector<engine::ui::RaycastResult> hits;
    events->RaycastAll(probe, hits);
    return !hits.empty();
}

// A press beside the interface steps back one level. Screens not listed, such as the save prompt,
// ignore it and must be answered with their own buttons.
void gameUIScript::BackOutOnEmptyPress() {
    if (inputHandler::CurrentControllerInputType() == inputHandler::ControllerInputType::Gamepad) return;
    if (!inputHandler::IsPointerPressed()) return;
    engine::ui::CanvasGroup* group = m_canvasGroup.get();
    // After StopBlocking or DisableInterface the canvas no longer blocks rays, and this check
    // keeps a stray press from reopening a screen.
    if (!group || !group->blocksRaycasts()) return;
    if (PointerOverUI()) return;
    switch (m_screen) {
        case Screen::Flooplan: ResumeFloorplan(); break;
        case Screen::MenuConfirm: SwitchScreen(Screen::MenuOptions); break;
        case Screen::MenuOptions:
            // The options menu has levels of its own, so the menu decides what stepping back
            // means.
            if (engine::Object* o = screenObject(Screen::MenuOptions))
                if (auto* menu = o->GetComponent<uiGameMenuScript>()) menu->BackOut();
            break;
        default: break;
    }
}

// ---- requests -------------------------------------------------------------------------------------------

void gameUIScript::SwitchScreen(ScreenIndex screen) {
    // Nothing is shown yet; the last request before Update wins. Asking for the current screen
    // cancels a request that has not started.
    if (m_pendingScreen != screen) m_pendingScreen = screen;
}

// Also answers no when there is no game, so callers that passed this test may use m_game directly.
bool gameUIScript::Gates() const {
    const gameScript* game = m_game.get();
    return game && game->m_interfaceActive && !game->m_dateNodeActive;
}

void gameUIScript::ShowOptions() {
    if (!Gates()) return;
    // The game is stopped and input handed to the interface before the screen is requested, so the
    // room does not act while the menu fades in.
    m_game->GameActive(false);
    m_game->InputUI();
    SwitchScreen(Screen::MenuOptions);
}

void gameUIScript::ShowPhotoMode() {
    if (!m_game || !m_game->photomodeActive() || !Gates()) return;
    m_game->GameActive(false);
    m_game->InputUI();
    SwitchScreen(Screen::PhotoMode);
}

void gameUIScript::ShowFloorplan() {
    // The feature test comes before the gate and needs m_game, hence the separate null check.
    if (!m_game || !m_game->floorplanActive() || !Gates()) return;
    m_game->GameActive(false, true);
    // Opening the floorplan is what the tutorial waits for, so it is marked complete here and not
    // on closing.
    if (uiZoneChangeButtons* buttons = m_game->m_zoneChangeButton.get()) buttons->FloorplanTutorialComplete();
    m_game->InputUI();
    SwitchScreen(Screen::Flooplan);
}

void gameUIScript::StartOverYes() {
    StopBlocking();
    if (m_game) m_game->ReloadLevel();
}

void gameUIScript::Resume() {
    // The routine wakes the game after the wait while the screen change starts on its own; neither
    // waits for the other.
    StartRoutine(ResumeNextFrame());
    SwitchScreen(Screen::Gameplay);
}

void gameUIScript::ResumeFloorplan(float delay) {
    // Stored before Resume so the switch it requests picks it up. With 0.5 the gameplay screen
    // starts to return halfway through the floorplan's fade.
    m_screenSwitchDelayNext = delay;
    Resume();
}

void gameUIScript::ResumePhotomode() {
    // Photo mode restarts the game immediately, without the wait used by Resume.
    if (m_game) m_game->GameActive(true);
    SwitchScreen(Screen::Gameplay);
}

// The stage goes on one fixed step later, so the press that resumed it does not act in the room.
engine::Routine gameUIScript::ResumeNextFrame() {
    co_await engine::NextFixedStep();
    // m_game is read again after the wait, as the stage may have changed in between.
    if (gameScript* game = m_game.get()) game->GameActive(true);
}

// ---- leaving ------------------------------------------------------------------------------------------

void gameUIScript::Leave(nextDest dest) const {
    StopBlocking();
    if (gameScript* game = m_game.get()) {
        if (dest == nextDest::album) game->LoadAlbum();
        else
            game->LoadTitle();
    }
}

void gameUIScript::Album() {
    // With unsaved changes nothing is cleared yet. The destination is noted and the prompt shown,
    // so cancelling leaves the save data as it was.
    if (m_game && m_game->CheckUnsavedChanges()) {
        m_nextDest = nextDest::album;
        SwitchScreen(Screen::MenuSaveConfirm);
        return;
    }
    // Going to the album ends the visit, so the resume point is dropped, unlike in MainMenu.
    saveData::ClearResume();
    const bool discarded = saveData::DiscardTemp();
    engine::Log::Info(std::string("DiscardTemp result : ") + (discarded ? "True" : "False"), this);
    Leave(nextDest::album);
}

void gameUIScript::MainMenu() {
    if (m_game && m_game->CheckUnsavedChanges()) {
        m_nextDest = nextDest::mainMenu;
        SwitchScreen(Screen::MenuSaveConfirm);
        return;
    }
    // The resume point stays: the title offers to come back here.
    saveData::DiscardTemp();
    Leave(nextDest::mainMenu);
}

void gameUIScript::SaveReplace() {
    // The save has to be written before DiscardTemp removes the temporary data.
    if (m_game) m_game->FileSaveReplace();
    // The resume point is cleared for the album but kept for the title, the same split as when
    // there was nothing to save.
    if (m_nextDest == nextDest::album) saveData::ClearResume();
    saveData::DiscardTemp();
    Leave(m_nextDest);
}

void gameUIScript::SaveAbandon() {
    // Abandoned work must not be offered again, so the resume point goes for both destinations.
    saveData::ClearResume();
    saveData::DiscardTemp();
    Leave(m_nextDest);
}

void gameUIScript::DisableInterface() {
    if (engine::ui::CanvasGroup* group = m_canvasGroup.get()) {
        group->set_interactable(false);
        group->set_blocksRaycasts(false);
    }
    // Hides the gameplay screen at once, without a fade; m_screen is not changed.
    SetScreenActive(Screen::Gameplay, false);
}

// ---- forwarding -----------------------------------------------------------------------------------------

void gameUIScript::ZoomIn() {
    if (m_game) m_game->ZoomIn();
}
void gameUIScript::ZoomOut() {
    if (m_game) m_game->ZoomOut();
}
void gameUIScript::ValidateToggle() {
    if (m_game) m_game->ValidateToggle();
}

void gameUIScript::MotionControl() { inputHandler::SetMotionControl(); }

void gameUIScript::PlaybackEncode(bool start) {
    (void)(start ? m_audioPlaybackEncodeStart : m_audioPlaybackEncodeEnd).empty();
}
void gameUIScript::PlaybackDialogShow() { (void)m_audioPlaybackDialogShow.empty(); }
void gameUIScript::PlaybackAccept() {
    (void)m_audioPlaybackAccept.empty();
    // Returning from playback is the game's work; this only passes the accept on.
    if (m_game) m_game->PlaybackReturn();
}
void gameUIScript::ResetToDefault() { (void)m_audioResetToDefault.empty(); }
void gameUIScript::MenuSelectionChange() {
    // Skips exactly one selection change, the one a screen change causes by itself.
    if (m_ignoreNextMenuChange) {
        m_ignoreNextMenuChange = false;
        return;
    }
    (void)m_audioGamepadMenuMove.empty();
}

// ---- data -----------------------------------------------------------------------------------------------

void gameUIScript::fields(engine::Fields& f) {
    f("m_game", m_game);
    f("m_canvasGroup", m_canvasGroup);
    f("m_screens", m_screens);
// The list macro expands this once per name. #name turns the member's name into its key, so the
// two cannot drift apart, and the default value in the list is not used here.
#define GAMEUI_AUDIO_READ(name, value) f(#name, name);
    GAMEUI_AUDIO_NAMES(GAMEUI_AUDIO_READ)
#undef GAMEUI_AUDIO_READ
    f("m_audioRoomIconsAppear", m_audioRoomIconsAppear);
    // These members stand outside the macro list, so a new one of this kind needs its own line.
    f("m_audioFloorplanIconAppear", m_audioFloorplanIconAppear);
    f("m_audioValidateAppear", m_audioValidateAppear);
    f("m_audioValidateOn", m_audioValidateOn);
    f("m_audioValidateOff", m_audioValidateOff);
}

void gameUIScript::bindings(engine::Bindings& b) {
    // SwitchScreen is overloaded, and the cast picks the version taking an integer, which is what
    // a bound call can pass.
    b.method("SwitchScreen", static_cast<void (gameUIScript::*)(int32_t)>(&gameUIScript::SwitchScreen));
    b.method("ShowOptions", &gameUIScript::ShowOptions);
    b.method("ShowPhotoMode", &gameUIScript::ShowPhotoMode);
    b.method("ShowFloorplan", &gameUIScript::ShowFloorplan);
    b.method("ShowStartOverPrompt", &gameUIScript::ShowStartOverPrompt);
    b.method("StartOverNo", &gameUIScript::StartOverNo);
    b.method("StartOverYes", &gameUIScript::StartOverYes);
    b.method("SaveCancel", &gameUIScript::SaveCancel);
    b.method("Return", &gameUIScript::Return);
    b.method("Resume", &gameUIScript::Resume);
    // The cast picks the overload without a parameter; a default argument is not part of a member
    // pointer's type.
    b.method("ResumeFloorplan", static_cast<void (gameUIScript::*)()>(&gameUIScript::ResumeFloorplan));
    b.method("ResumePhotomode", &gameUIScript::ResumePhotomode);
    b.method("Album", &gameUIScript::Album);
    b.method("MainMenu", &gameUIScript::MainMenu);
    b.method("SaveReplace", &gameUIScript::SaveReplace);
    b.method("SaveAbandon", &gameUIScript::SaveAbandon);
    b.method("DisableInterface", &gameUIScript::DisableInterface);
    b.method("ZoomIn", &gameUIScript::ZoomIn);
    b.method("ZoomOut", &gameUIScript::ZoomOut);
    b.method("ValidateToggle", &gameUIScript::ValidateToggle);
    b.method("MotionControl", &gameUIScript::MotionControl);
    b.method("IgnoreNextMenuChange", &gameUIScript::IgnoreNextMenuChange);
    b.method("PlaybackEncode", &gameUIScript::PlaybackEncode);
    b.method("PlaybackDialogShow", &gameUIScript::PlaybackDialogShow);
    b.method("PlaybackAccept", &gameUIScript::PlaybackAccept);
    b.method("ResetToDefault", &gameUIScript::ResetToDefault);
    b.method("MenuSelectionChange", &gameUIScript::MenuSelectionChange);
    b.method("Change", &gameUIScript::Change);
    b.method("Slide", &gameUIScript::Slide);
    b.method("RotateTutorialAudio", &gameUIScript::RotateTutorialAudio);
    b.method("Screenshot", &gameUIScript::Screenshot);
}
