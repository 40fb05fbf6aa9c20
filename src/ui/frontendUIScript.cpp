/*
 * Drives the title screen: a request to show a screen starts a slide, Update moves it along frame
 * by frame, and finishSwitch settles which objects stay active and which take input. While the
 * slide runs, m_screen already holds the destination and m_screenPrevious the screen being left,
 * so the two are read as a pair until isScreenSwitching drops. A prompt shuts off input to the
 * current screen until ConfirmYes or ConfirmNo answers it. Scene changes go through loadScene,
 * which locks the whole canvas, and Update unlocks it again if the load comes to nothing.
 */
#include "ui/frontendUIScript.h"

#include <cmath>

#include "engine/math/mathf.h"
#include "engine/platform/screen.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "input/inputHandler.h"
#include "input/uiCursor.h"
#include "input/uiGamepadNavigationGroup.h"
#include "engine/io/prefs.h"
#include "state/gameStateScript.h"
#include "state/saveData.h"
#include "state/stringIdScript.h"
#include "ui/uiApply.h"
#include "ui/uiInputBindings.h"
#include "ui/uiMenuBuilder.h"
#include "ui/uiStringSelect.h"

ENGINE_REGISTER_COMPONENT(frontendUIScript)

namespace {
// The bool exists to run the registration while this unit's statics are initialised; nothing reads
// its value.
const bool s_resolutionTarget =
    gameStateScript::AddResolutionTarget(2, &gameStateScript::ResolutionToFirst<frontendUIScript>);

// Rounds to a whole number but stays a float, so slides move in whole units instead of landing
// between them.
float R(float x) { return static_cast<float>(engine::RoundToInt(x)); }
}  // namespace

// The index is the number saveData::GetResume returns, so the order matters: 2 loads
// "3_shareHouse". The array's size is also the upper limit Resume checks against.
const std::array<const char*, 8> frontendUIScript::c_stageScenes = {"1_childRoom",    "2_studioApt",   "3_shareHouse",
                                                                    "4_boyfriendApt", "5_parentHouse", "6_soloApt",
                                                                    "7_partnerApt",   "8_house"};

// Running state such as m_screen, m_confirmActive and m_pendingLoad is left out on purpose of this
// list: it starts from the header's defaults and is changed by code. m_canvasGroup is also absent
// because Start finds it on this object.
void frontendUIScript::fields(engine::Fields& f) {
    f("m_logoRoot", m_logoRoot);
    f("m_menuRoot", m_menuRoot);
    f("m_dim", m_dim);
    f("m_versionText", m_versionText);
    f("m_settingsBaseImage", m_settingsBaseImage);
    f("m_settingsBaseImageTint", m_settingsBaseImageTint);
    f("m_logoSprites", m_logoSprites);
    f("m_screens", m_screens);
    f("m_creditsUI", m_creditsUI);
    f("m_mainMenu", m_mainMenu);
    f("m_confirm", m_confirm);
    f("m_confirmText", m_confirmText);
    f("m_uiInputBindings", m_uiInputBindings);
    f("m_audioPlay", m_audioPlay);
    f("m_audioResume", m_audioResume);
    f("m_audioNewGame", m_audioNewGame);
    f("m_audioSettings", m_audioSettings);
    f("m_audioQuit", m_audioQuit);
    f("m_audioYes", m_audioYes);
    f("m_audioNo", m_audioNo);
    f("m_audioSliderDown", m_audioSliderDown);
    f("m_audioSliderUp", m_audioSliderUp);
    f("m_audioChangeSetting", m_audioChangeSetting);
    f("m_audioApply", m_audioApply);
    f("m_audioSettingsClose", m_audioSettingsClose);
    f("m_audioResetToDefault", m_audioResetToDefault);
    f("m_audioGamepadMenuMove", m_audioGamepadMenuMove);
    f("m_audioPanelSlideIn", m_audioPanelSlideIn);
    f("m_audioPanelSlideOut", m_audioPanelSlideOut);
    f("m_audioDialogShow", m_audioDialogShow);
}

// The strings are the names a row or button calls by, so renaming a method here means keeping its
// string or changing the callers too. DefaultResolution suspends with co_await and is therefore
// registered as a routine, not as a plain method.
void frontendUIScript::bindings(engine::Bindings& b) {
    b.method("ShowMainMenu", &frontendUIScript::ShowMainMenu);
    b.method("ShowSettings", &frontendUIScript::ShowSettings);
    b.method("ShowSettingsLanguage", &frontendUIScript::ShowSettingsLanguage);
    b.method("ShowSettingsAudio", &frontendUIScript::ShowSettingsAudio);
    b.method("ShowSettingsVideo", &frontendUIScript::ShowSettingsVideo);
    b.method("ShowSettingsControls", &frontendUIScript::ShowSettingsControls);
    b.method("ShowSettingsA11y", &frontendUIScript::ShowSettingsA11y);
    b.method("ShowSettingsControlsRebind", &frontendUIScript::ShowSettingsControlsRebind);
    b.method("ShowCredits", &frontendUIScript::ShowCredits);
    b.method("ReturnFromCredits", &frontendUIScript::ReturnFromCredits);
    b.method("Play", &frontendUIScript::Play);
    b.method("Resume", &frontendUIScript::Resume);
    b.method("Stickers", &frontendUIScript::Stickers);
    b.method("Quit", &frontendUIScript::Quit);
    b.method("ShowStartOverPrompt", &frontendUIScript::ShowStartOverPrompt);
    b.method("ShowDeleteAllPrompt", &frontendUIScript::ShowDeleteAllPrompt);
    b.method("ShowPlaceAnywherePrompt", &frontendUIScript::ShowPlaceAnywherePrompt);
    b.method("ConfirmYes", &frontendUIScript::ConfirmYes);
    b.method("ConfirmNo", &frontendUIScript::ConfirmNo);
    b.method("ShowControllerApplet", &frontendUIScript::ShowControllerApplet);
    b.method("SwitchXboxUser", &frontendUIScript::SwitchXboxUser);
    b.method("Change", &frontendUIScript::Change);
    b.method("Slide", &frontendUIScript::Slide);
    b.method("Apply", &frontendUIScript::Apply);
    b.method("ResetToDefault", &frontendUIScript::ResetToDefault);
    b.method("MenuSelectionChange", &frontendUIScript::MenuSelectionChange);
    b.routine("DefaultResolution", &frontendUIScript::DefaultResolution);
}

// ---- helpers --------------------------------------------------------------------------------

engine::Object* frontendUIScript::screenObject(int i) const {
    // An index outside the list and an empty slot both give nullptr. The helpers below build on
    // this, so they do nothing for a screen that is not there.
    return i >= 0 && i < static_cast<int>(m_screens.size()) ? m_screens[i].get() : nullptr;
}
engine::ui::RectTransform* frontendUIScript::screenRect(int i) const {
    engine::Object* o = screenObject(i);
    return o ? o->GetComponent<engine::ui::RectTransform>() : nullptr;
}
engine::ui::CanvasGroup* frontendUIScript::screenGroup(int i) const {
    engine::Object* o = screenObject(i);
    return o ? o->GetComponent<engine::ui::CanvasGroup>() : nullptr;
}
void frontendUIScript::setScreenX(int i, float x) {
    if (auto* r = screenRect(i)) r->set_anchoredPosition({x, 0});
}
void frontendUIScript::logoFollow() {
    auto* main = screenRect(c_main);
    if (!m_logoRoot || !main) return;
    // The logo moves at a fiftieth of the main screen's offset, because the two are in different
    // units. With the main screen at -400 the logo is shifted by -8, the same -8 that
    // SetResolution applies. It reads the rect's present position, so call it after
    // setScreenX(c_main, ...).
    m_logoRoot->set_localPosition({m_logoRootPosition.x + 0.02f * main->anchoredPosition().x, m_logoRootPosition.y, 0});
}
// An empty name leaves the previous one in place, so lastSound() can still report an earlier event
// after a hook whose name was never filled in.
void frontendUIScript::sound(const std::string& name) {
    // The hook keeps the name of its event and plays nothing: only the put-down knock sounds.
    if (!name.empty()) m_lastSound = name;
}
// Only a group that is active and enabled is touched, so the screen's object must be switched on
// before this is called for it. With clearOnly the selection is dropped; otherwise the group is
// rebuilt for a screen that has just become usable.
void frontendUIScript::refreshNavigation(int i, bool clearOnly) {
    engine::Object* o = screenObject(i);
    auto* group = o ? o->GetComponentInChildren<uiGamepadNavigationGroup>() : nullptr;
    if (!group || !group->isActiveAndEnabled()) return;
    if (clearOnly) group->ClearSelectionState();
    else
        group->Refresh();
}
// Used on both ends of a switch, so neither screen reacts to presses while it is moving.
// finishSwitch turns the arriving one back on.
void frontendUIScript::deactivateForInput(int i) {
    refreshNavigation(i, true);
    if (auto* g = screenGroup(i)) {
        g->set_interactable(false);
        g->set_blocksRaycasts(false);
    }
}
// Acts on m_screen alone, which during a slide is the destination. Prompts use it to silence the
// screen they were opened from and to wake it again.
void frontendUIScript::setScreenInput(bool on) {
    if (auto* g = screenGroup(m_screen)) {
        g->set_interactable(on);
        g->set_blocksRaycasts(on);
    }
}

// ---- start and layout -----------------------------------------------------------------------

void frontendUIScript::Start() {
    m_canvasGroup = engine::Ref<engine::ui::CanvasGroup>(GetComponent<engine::ui::CanvasGroup>());
    // SetResolution also works out m_logoRootPosition, which the slides add their offsets to, so
    // it has to run once before the first switch.
    SetResolution(engine::Screen::width(), engine::Screen::height());
    if (uiCursor* cursor = gameStateScript::GetCursor()) cursor->set_Behaviour(uiCursor::CursorBehaviour::Default);
    if (m_uiInputBindings) m_uiInputBindings->Refresh(true);
}

void frontendUIScript::SetResolution(int width, int height) {
    // A whole-number scale of at least 1; the divisions drop their remainders. 1920 by 1080 gives
    // min(2, 2) = 2, while 1600 by 700 gives min(2, 1) = 1.
    int s = std::max(1, std::min(width / 800, height / 400));
    // At 1280 by 720 both divisions give 1, so without this line that size would be laid out as a
    // wide screen at scale 1.
    if (s == 1 && width >= 1280 && height >= 720) s = 2;
    // t is 0 at a scaled width of 640 or less and 1 from 850 upwards. 1280 at scale 2 is 640, so t
    // = 0; 1920 at scale 2 is 960, so t = 1.
    const float t = engine::Clamp01((static_cast<float>(width / s) - 640.0f) / (850.0f - 640.0f));
    // At t = 0 the logo rests at (1.18, -0.295), at t = 1 at (0, 0.005). Multiplying by 100 before
    // rounding keeps the moving part on whole hundredths.
    m_logoRootPosition = {R(100.0f * 1.18f * (1 - t)) / 100.0f, R(100.0f * -0.3f * (1 - t)) / 100.0f + 0.005f};
    // A resize can arrive while another screen is showing. The logo is then parked 8 to the left,
    // where the main screen's slide left it, and does not pop back into view.
    if (m_logoRoot)
        m_logoRoot->set_localPosition(
            {m_logoRootPosition.x + (m_screen != c_main ? -8.0f : 0.0f), m_logoRootPosition.y, 0});
    if (m_menuRoot) {
        // Narrow layouts push the menu right by up to 120; at t = 1 it is back at 0. Only x
        // changes, so the height set in the scene is kept.
        const float x = R(120.0f * (1 - t));
        engine::Vector3 p = m_menuRoot->localPosition();
        m_menuRoot->set_localPosition({x, p.y, p.z});
        // A column on a canvas is placed by its rect.
        if (auto* rt = m_menuRoot->gameObject().GetComponent<engine::ui::RectTransform>())
            rt->set_anchoredPosition({x, rt->anchoredPosition().y});
    }
    // The menu is given the scaled height: 1080 at scale 2 arrives as 540.
    if (m_mainMenu) m_mainMenu->ResolutionAlign(height / s);
}

// ---- switching screens ----------------------------------------------------------------------

void frontendUIScript::SwitchScreen(int screen) {
    // A switch during a switch starts again from the interrupted switch's target.
    const int o = m_screen, n = screen;
    // The previous screen has to be stored before m_screen is overwritten, as the rest of the
    // switch is decided by the pair.
    m_screenPrevious = o;
    m_screen = n;
    m_screenSwitchLerp = 0;
    isScreenSwitching = true;
    // Moving to another screen changes the menu selection by itself. The flag swallows that one
    // change so it does not count as a move by the player.
    m_ignoreNextMenuChange = true;
    // Blocks pointer input across the whole canvas until finishSwitch. It also stops
    // backNavigation from taking a press on empty space as a step back.
    if (m_canvasGroup) m_canvasGroup->set_blocksRaycasts(false);
    if (engine::Object* s = screenObject(n)) {
        s->SetActive(true);
        // Settings stays in place beneath its sub-screens, so coming back to it needs no slide.
        // Only an arrival from the main menu starts it at -400. The screen returned to from
        // rebinding is likewise still in place.
        const bool settingsStays = n == c_settings && o != c_main;
        if (!settingsStays && o != c_rebind) setScreenX(n, -400);
    }
    if (o == c_main && (n == c_settings || n == c_credits) && m_dim) {
        // Alpha goes to 0 before the object is activated, so the dim layer does not flash at its
        // old strength for a frame.
        m_dim->set_alpha(0);
        m_dim->gameObject().SetActive(true);
    }
    if (n == c_main) {
        if ((o == c_settings || o == c_credits) && m_versionText) {
            m_versionText->set_alpha(0);
            m_versionText->gameObject().SetActive(true);
        }
        for (auto& sprite : m_logoSprites)
            if (sprite) sprite->SetActive(false);
    }
    // The credits panel is a separate object from the credits screen, with its own group, so it is
    // shown here and kept from input until the slide ends.
    if (n == c_credits && m_creditsUI) {
        m_creditsUI->gameObject().SetActive(true);
        if (auto* g = m_creditsUI->GetComponent<engine::ui::CanvasGroup>()) g->set_interactable(false);
    }
    // This comes after SetActive(true) above, since the navigation group of the arriving screen
    // can only be cleared while it is active.
    deactivateForInput(o);
    deactivateForInput(n);
    // Each switch writes the preferences out, so leaving a settings screen is enough to keep what
    // was changed there.
    gameStateScript::PrefSaveNow();
}

void frontendUIScript::Update() {
    // A load this title asked for that failed leaves the title as it was: take input again.
    if (!m_pendingLoad.empty() &&
        (gameStateScript::s_instance == nullptr || !gameStateScript::s_instance->m_sceneLoad)) {
        m_pendingLoad.clear();
        if (m_canvasGroup) {
            m_canvasGroup->set_interactable(true);
            m_canvasGroup->set_blocksRaycasts(true);
        }
    }
    // Back presses are not looked at during a slide; they are heard again from the frame after it
    // finishes.
    if (isScreenSwitching) {
        switchFrame();
        return;
    }
    backNavigation();
}

void frontendUIScript::switchFrame() {
    const int n = m_screen, o = m_screenPrevious;
    // At 3 per second the value reaches 1 after a third of a second, whatever the frame rate.
    m_screenSwitchLerp += 3.0f * engine::Time::deltaTime;
    const float t = m_screenSwitchLerp;
    const float d = n == c_credits ? 0.8f : 0.5f;
    if (t >= 1.0f) {
        finishSwitch();
        return;
    }
    // t-powers start slowly and suit the leaving screen; u-powers start fast and settle gently,
    // which suits the arriving one. Halfway, t = 0.5, both cubes are 0.125, so a 400-unit slide
    // stands at -50.
    const float t2 = t * t, t3 = t2 * t, u = 1 - t, u2 = u * u, u3 = u2 * u;
    // Rebinding slides over the controls screen, which does not move, so only c_rebind is placed
    // whichever way the switch goes.
    if (n == c_rebind || o == c_rebind) {
        setScreenX(c_rebind, R(n == c_rebind ? u3 * -600.0f : t3 * -600.0f));
    } else if (n == c_credits) {
        // The main screen leaves to the left while the credits come in from the right. At t = 0.5
        // they stand at -50 and 240, and the panel is still 30 larger each way than its final
        // size.
        setScreenX(c_main, R(t3 * -400.0f));
        logoFollow();
        setScreenX(c_credits, R(u2 * 960.0f));
        const float k = R(u2 * 60.0f);
        if (m_creditsUI) m_creditsUI->set_sizeDelta({2 * k, 2 * k});
    } else if (o == c_credits) {
        setScreenX(c_main, R(u3 * -400.0f));
        logoFollow();
        setScreenX(c_credits, R(t2 * 1920.0f));
        const float k = R(t2 * 60.0f);
        if (m_creditsUI) m_creditsUI->set_sizeDelta({2 * k, 2 * k});
    } else {
        // Two exceptions keep settings still: it does not leave when a sub-screen opens over it,
        // and it does not enter when one closes. At t = 0.5 only the sub-screen would be at -50.
        if (!(o == c_settings && n != c_main)) setScreenX(o, R(t3 * -400.0f));
        if (!(n == c_settings && o != c_main)) setScreenX(n, R(u3 * -400.0f));
        if (n == c_main || o == c_main) logoFollow();
    }
    const bool toMain = n == c_main && (o == c_settings || o == c_credits);
    const bool fromMain = (n == c_settings || n == c_credits) && o == c_main;
    if (toMain) {
        if (m_dim) m_dim->set_alpha(d * (1 - t));
        if (m_versionText) m_versionText->set_alpha(t);
    } else if (fromMain) {
        if (m_dim) m_dim->set_alpha(d * t);
        if (m_versionText) m_versionText->set_alpha(1 - t);
    }
    // The settings backdrop fades to its tint while a sub-screen covers it and back to white on
    // return.
    if (m_settingsBaseImage) {
        const engine::Color white = engine::Color::white();
        if (n >= 2 && o == c_settings)
            m_settingsBaseImage->set_color(engine::Color::Lerp(white, m_settingsBaseImageTint, t));
        else if (n == c_settings && o >= 2)
            m_settingsBaseImage->set_color(engine::Color::Lerp(m_settingsBaseImageTint, white, t));
    }
}

// Puts every value at its exact end, because the last frame of a slide rarely lands on t = 1.
void frontendUIScript::finishSwitch() {
    const int n = m_screen, o = m_screenPrevious;
    const float d = n == c_credits ? 0.8f : 0.5f;
    // Without the o != n test, switching to the screen already shown would deactivate it.
    if (engine::Object* old = screenObject(o); old && o != n) {
        if ((o == c_settings && n >= 2) || n == c_rebind) {
            // A screen that stays visible under the new one is kept active and only stops catching
            // the pointer. Deactivating it would make it vanish from behind its sub-screen.
            if (auto* g = screenGroup(o)) g->set_blocksRaycasts(false);
        } else {
            old->SetActive(false);
        }
    }
    if (engine::Object* s = screenObject(n)) {
        if (n == c_main) {
            // Turning the main screen off and on gives its components a fresh activation, so they
            // can pick up what changed while another screen was up.
            s->SetActive(false);
            s->SetActive(true);
        }
        if (auto* g = screenGroup(n)) {
            g->set_interactable(true);
            g->set_blocksRaycasts(true);
        }
        // Follows the activation and the input change, so the group is refreshed for a screen that
        // can already be used.
        refreshNavigation(n, false);
    }
    if (o == c_credits) {
        if (m_creditsUI) m_creditsUI->gameObject().SetActive(false);
    } else if (o == c_main) {
        for (auto& sprite : m_logoSprites)
            if (sprite) sprite->SetActive(false);
    }
    setScreenX(n, 0);
    if (m_canvasGroup) m_canvasGroup->set_blocksRaycasts(true);
    if (n == c_credits && m_creditsUI)
        if (auto* g = m_creditsUI->GetComponent<engine::ui::CanvasGroup>()) g->set_interactable(true);
    if (n == c_main && m_logoRoot) m_logoRoot->set_localPosition({m_logoRootPosition.x, m_logoRootPosition.y, 0});
    if (n == c_main && m_dim) m_dim->gameObject().SetActive(false);
    if (n == c_settings || n == c_credits) {
        if (m_dim) m_dim->set_alpha(d);
        if (m_versionText) m_versionText->gameObject().SetActive(false);
    }
    if (m_settingsBaseImage) {
        if (n >= 2 && o == c_settings) m_settingsBaseImage->set_color(m_settingsBaseImageTint);
        else if (n == c_settings && o >= 2)
            m_settingsBaseImage->set_color(engine::Color::white());
    }
    // Cleared last: from here Update goes back to listening for back presses.
    isScreenSwitching = false;
}

void frontendUIScript::backNavigation() {
    using Family = inputHandler::ControllerInputType;
    const Family family = inputHandler::CurrentControllerInputType();
    // Only the keyboard and touch families are handled here; with any other family current, this
    // method does nothing.
    if (family != Family::Keyboard && family != Family::Touch) return;
    // A press that hits no interface object counts as going back. On the main screen there is
    // nowhere to go, and while the canvas is locked for a slide or a load the press is ignored.
    const bool pointerBack = m_screen != c_main && inputHandler::IsPointerPressed() && m_canvasGroup &&
                             m_canvasGroup->blocksRaycasts() && !inputHandler::IsPointerOverObject();
    if (!pointerBack && !inputHandler::IsPressed(InputAction::Menu_Back, false)) return;
    // An open prompt takes the back press first, as a "no", so the screen under it does not change
    // at the same time.
    if (m_confirmActive != confirmType::none) {
        ConfirmNo();
        return;
    }
    switch (m_screen) {
        case c_credits: SwitchScreen(c_main); break;
        case c_rebind:
            // While a key is being captured, the back press may be the very input being bound, so
            // the screen stays.
            if (!m_uiInputBindings || !m_uiInputBindings->isBinding()) SwitchScreen(c_controls);
            break;
        case c_settings: SwitchScreen(c_main); break;
        case c_main: break;
        default: SwitchScreen(c_settings); break;
    }
}

// ---- prompts --------------------------------------------------------------------------------

void frontendUIScript::showPrompt(confirmType type, const char* key) {
    // The type is stored before the prompt is shown, because both answers decide what to do from
    // m_confirmActive alone. A later prompt replaces an earlier one.
    m_confirmActive = type;
    if (m_confirmText) m_confirmText->SetString(key);
    if (m_confirm) m_confirm->SetActive(true);
    sound(m_audioDialogShow);
    setScreenInput(false);
}

void frontendUIScript::ShowDeleteAllPrompt() { showPrompt(confirmType::deleteAll, "menu_clearall_prompt"); }
void frontendUIScript::ShowStartOverPrompt() { showPrompt(confirmType::startOver, "menu_startover_prompt"); }
void frontendUIScript::ShowPlaceAnywherePrompt() {
    showPrompt(confirmType::allowAnywhere, "menu_allowanywhere_prompt");
}

void frontendUIScript::closePrompt() {
    m_confirmActive = confirmType::none;
    if (m_confirm) m_confirm->SetActive(false);
}

void frontendUIScript::ConfirmYes() {
    switch (m_confirmActive) {
        // Preferences are wiped after the saves and bindings, so anything those steps write there
        // goes as well. The title is then loaded afresh to drop what it still holds in memory.
        case confirmType::deleteAll:
            sound(m_audioYes);
            saveData::DeleteAllData();
            if (inputHandler* input = inputHandler::Instance()) input->RevertToDefaultBindings(false);
            engine::PlayerPrefs::DeleteAll();
            loadScene("title", 0.125f, false);
            break;
        // Like deleteAll, this leaves the prompt up while the scene loads; if the load fails, the
        // player is back at the same question.
        case confirmType::startOver:
            sound(m_audioYes);
            loadScene("album", 0.25f, true);
            break;
        case confirmType::allowAnywhere:
            // Saying yes needs no further work on the setting: the row keeps its chosen value and
            // the screen takes input again.
            sound(m_audioYes);
            closePrompt();
            setScreenInput(true);
            break;
        case confirmType::none: break;
    }
}

void frontendUIScript::ConfirmNo() {
    sound(m_audioNo);
    // The type has to be tested before closePrompt, which resets it to none. Refusing this prompt
    // puts the matching rows back.
    if (m_confirmActive == confirmType::allowAnywhere) {
        for (uiStringSelect* row : engine::FindObjectsOfType<uiStringSelect>(true))
            if (row->m_type == uiStringSelect::stringSelectType::itemsAnywhere) row->Reset();
        closePrompt();
    } else {
        closePrompt();
        if (engine::Object* s = screenObject(m_screen)) {
            // The other prompts changed nothing, so the screen is just activated anew to return
            // its rows to their starting state.
            s->SetActive(false);
            s->SetActive(true);
        }
    }
    setScreenInput(true);
}

// ---- scene changes --------------------------------------------------------------------------

void frontendUIScript::loadScene(const std::string& name, float seconds, bool fadeUp) {
    gameStateScript::LoadSceneFade(name, seconds, fadeUp);
    if (m_canvasGroup) {
        m_canvasGroup->set_interactable(false);
        m_canvasGroup->set_blocksRaycasts(false);
    }
    m_pendingLoad = name;
}

void frontendUIScript::Play() {
    sound(m_audioPlay);
    loadScene("album", 0.25f, true);
}

void frontendUIScript::Stickers() { loadScene("stickers", 0.25f, true); }

void frontendUIScript::Quit() {
    sound(m_audioQuit);
    engine::Application::Quit();
}

// Tries the most direct way back first. A playable stage whose checksums agree is entered at once;
// otherwise the album opens at a suitable page. The page and load flags are set before loadScene
// because the next scene depends on them.
void frontendUIScript::Resume() {
    sound(m_audioResume);
    if (!saveData::LoadFirstSave()) {
        // Nothing to continue: say so once and stop offering the row.
        engine::Log::Warning("frontendUIScript.Resume : the first album cannot be loaded; nothing is continued", this);
        if (m_mainMenu) m_mainMenu->DisableResumeRows();
        return;
    }
    const int r = saveData::GetResume();
    const bool inRange = r >= 0 && r < static_cast<int>(c_stageScenes.size());
    // The range test comes first, so GetStage is never asked for an index such as -1 here.
    if (!inRange || saveData::GetStage(r).state <= 0) {
        const auto& data = saveData::store().m_data;
        const int complete = data ? data->stagesComplete : 0;
        // Up to 8 completed stages, or with no data at all (counted as 0), the album opens at the
        // last stage. Above 8 it opens at the first unfinished one, and if there is none the page
        // is left as it was.
        if (complete <= 8) {
            gameStateScript::set_albumPage(saveData::GetLastStage());
            gameStateScript::SetAlbumLoadGame();
        } else if (const int first = saveData::GetFirstUnfinishedStage(); first >= 0) {
            gameStateScript::set_albumPage(first);
            gameStateScript::SetAlbumLoadGame();
        }
        loadScene("album", 0.25f, true);
        return;
    }
    // A match loads the stage's own scene, so r = 0 opens "1_childRoom". A mismatch falls through
    // to the album at page r.
    if (gameStateScript::CompareChecksums(r, false)) {
        gameStateScript::SetLoadStage();
        loadScene(c_stageScenes[r], 0.25f, false);
        return;
    }
    gameStateScript::set_albumPage(r);
    gameStateScript::SetAlbumLoadGame();
    loadScene("album", 0.25f, true);
}

void frontendUIScript::ShowControllerApplet(bool) {
    // The controller applet is a console facility; this platform has none.
}

// ---- sound hooks ----------------------------------------------------------------------------

void frontendUIScript::Change() { sound(m_audioChangeSetting); }
void frontendUIScript::Slide(bool increased) { sound(increased ? m_audioSliderUp : m_audioSliderDown); }
void frontendUIScript::Apply() { sound(m_audioApply); }
void frontendUIScript::ResetToDefault() { sound(m_audioResetToDefault); }
void frontendUIScript::MenuSelectionChange() {
    // The flag is used up by the first change after a switch; the next one names its sound as
    // usual.
    if (m_ignoreNextMenuChange) {
        m_ignoreNextMenuChange = false;
        return;
    }
    sound(m_audioGamepadMenuMove);
}

engine::Routine frontendUIScript::DefaultResolution() {
    engine::Screen::set_fullScreenMode(engine::FullScreenMode::Windowed);
    // The display's size is read only after the window has really left full screen, so the wait
    // must stay between the two steps.
    co_await WaitForWindowed(gameObject());
    const engine::Resolution r = engine::Screen::currentResolution();
    engine::Screen::SetResolution(r.width, r.height,
                                  gameStateScript::flags().s_fullscreenExclusive
                                      ? engine::FullScreenMode::ExclusiveFullScreen
                                      : engine::FullScreenMode::FullScreenWindow);
    gameStateScript::SetResolution(r.width, r.height);
}
