/*
 * Runs photo mode's screen: camera zoom and pan, the sliding tab with its sticker, border and
 * filter panels, the exit question and the cursor. Buttons mostly record wishes (m_stateNext,
 * m_zoomTarget, the pan directions), and FrameStep, called from Update, moves the current values
 * toward them. A change between tabs goes through TabRetract, TabStep and SetState, so the old
 * panel slides in before the next comes out. OnEnable takes the camera over from the game and
 * OnDisable hands it back.
 */
#include "album/photoModeScript.h"

#include <algorithm>
#include <cmath>

#include "album/photoModeData.h"
#include "album/uiSliderGeneric.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/render/material.h"
#include "engine/platform/input.h"
#include "engine/render/postprocess.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "input/GameState.h"
#include "input/inputHandler.h"
#include "input/uiCursor.h"
#include "input/uiGamepadNavigationGroup.h"
#include "stage/gameScript.h"
#include "state/gameStateScript.h"
#include "state/stickerData.h"
#include "ui/gameUIScript.h"

ENGINE_REGISTER_COMPONENT(photoModeScript)

using engine::Vector2;
using Device = photoModeInput::Device;

// ---- the input handler's answers ----------------------------------------------------------------------

Device photoModeInput::device() const { return inputHandler::CurrentControllerInputType(); }
bool photoModeInput::IsPressed(InputAction a, bool ignoreHandled) const {
    return inputHandler::IsPressed(a, ignoreHandled);
}
bool photoModeInput::IsDown(InputAction a) const { return inputHandler::IsDown(a); }
Vector2 photoModeInput::GetAxis2DRaw(InputAction a) const { return inputHandler::GetAxis2DRaw(a); }
bool photoModeInput::IsAnyKeyOrButtonPressed() const { return inputHandler::IsAnyKeyOrButtonPressed(); }
int photoModeInput::TouchCount() const { return inputHandler::TouchCount(); }
bool photoModeInput::IsPointerPressed() const { return inputHandler::IsPointerPressed(); }
bool photoModeInput::IsPointerDown() const { return inputHandler::IsPointerDown(); }
bool photoModeInput::IsPointerReleased() const { return inputHandler::IsPointerReleased(); }
bool photoModeInput::IsPointerOverObject() const { return inputHandler::IsPointerOverObject(); }
// Null when no pointer event is cached.
engine::Object* photoModeInput::PointerEntered() const {
    engine::PointerEventData* e = inputHandler::CachedPointerEvenData();
    return e ? e->pointerEnter : nullptr;
}
Vector2 photoModeInput::CursorPosition() const { return inputHandler::CursorPosition(); }
Vector2 photoModeInput::CursorDelta() const { return inputHandler::CursorDelta(); }
// The scroll comes straight from the engine's input, unlike the other answers, which go through
// inputHandler.
Vector2 photoModeInput::ScrollDelta() const { return engine::Input::mouseScrollDelta(); }

// ---- helpers --------------------------------------------------------------------------------------------

namespace {

float Toward(float value, float target, float step) { return engine::MoveTowards(value, target, step); }

void SetBlocks(engine::ui::CanvasGroup* g, bool v) {
    if (g) g->set_blocksRaycasts(v);
}

engine::ui::CanvasGroup* GroupOf(const engine::ui::RectTransform* r) {
    return r ? r->GetComponent<engine::ui::CanvasGroup>() : nullptr;
}

}  // namespace

// The names go to the log and to GameState under "photoMode"; a value outside the enum reads as
// normal.
std::string photoModeScript::StateName(state s) {
    switch (s) {
        case state::normal: return "normal";
        case state::hiddenHud: return "hiddenHud";
        case state::borderMode: return "borderMode";
        case state::filterMode: return "filterMode";
        case state::stickerMode: return "stickerMode";
        case state::stickerPlace: return "stickerPlace";
    }
    return "normal";
}

// Null without a UI script or while that script holds no game, so callers check the answer and
// fall back to defaults such as a minimum zoom of 0.5.
gameScript* photoModeScript::game() const {
    if (gameUIScript* ui = m_uiScript.get()) return ui->m_game.get();
    return nullptr;
}

// ---- lifecycle -------------------------------------------------------------------------------------------

photoModeScript::photoModeScript() {
    // Fields of this component refer to such assets, so the loaders are registered as soon as it
    // is built, before its fields can be read.
    photoModeData::RegisterLoader();
    stickerData::RegisterLoader();
    engine::RegisterMaterialLoader();
}

void photoModeScript::Awake() {}

void photoModeScript::Start() { BuildOptionGrids(); }

// Counterpart of OnDisable: the panning, zoom, cursor and device listener taken here are handed
// back there.
void photoModeScript::OnEnable() {
    gameScript* g = game();
    // 1. The start zoom: the controller's minimum below 1, else the whole zoom nearest.
    float zoom = g ? g->GetZoom() : 1.0f;
    // A game zoom of 2.4 starts photo mode at 2, one of 0.7 at the controller's minimum. Without a
    // game the zoom is 1 and stays 1.
    const float start = zoom < 1 ? (g ? g->zoomTargetMin() : 0.5f) : engine::Round(zoom);
    m_zoom = m_zoomTarget = start;
    if (g) g->PhotoZoom(start);
    // A zero step leaves the target alone and only sets which zoom buttons can be pressed.
    Zoom(0);
    // 2. The sheet opens on the page of the sticker unlocked last in this stage.
    const int32_t page = g ? g->GetLastStickerUnlock() : -1;
    EvaluateStickerPages();
    // A negative page prepares the first one instead, and the page >= 0 test in step 5 then leaves
    // the sheet closed.
    PrepareStickerPage(std::max(0, page));
    RefreshStickerUINavigation(false);
    // 3. Camera panning belongs to photo mode now.
    if (g) g->set_gamePan(false);
    if (uiCursor* cursor = stageServices::GetCursor()) cursor->set_Behaviour(uiCursor::CursorBehaviour::Default);
    RefreshCursor();
    // 4. A device change refreshes the cursor and the sheet's navigation.
    if (m_deviceListener < 0)
        m_deviceListener = inputHandler::OnControllerInputTypeChanged.AddListener([this] {
            // The listener captures this, so it must be removed before the component goes;
            // OnDisable and OnDestroy both see to it.
            RefreshCursor();
            RefreshStickerUINavigation(false);
            if (in().device() == Device::Touch && m_currentSticker) m_stickerWaitingForTouch = true;
        });
    // 5.
    SetState(state::normal);
    // SetState has just made normal both the current and the wished state. ChangeState only
    // records the new wish, and the next FrameStep brings the tab out.
    if (page >= 0) ChangeState(state::stickerMode);
    // 6. The note of the last screenshot is gone.
    if (engine::ui::RectTransform* holder = m_screenshotTextHolder.get()) holder->gameObject().SetActive(false);
    m_screenshotTextTimer = 0;
    // 7. The tab's reach shrinks with the icon size (kept in 0..2: an edited preference could divide by 0).
    const float s = g ? std::max(1.0f, g->GetPixelSize()) : 1.0f;
    const int32_t i = std::clamp(gameStateScript::GetAccessSetting(gameStateScript::accessSetting::iconsize), 0, 2);
    // With pixel size 2 and icon size 1 the reach is 187 / ((2 + 1) / 2), about 124.7; icon size 0
    // keeps the full 187.
    m_tabTarget = 187.0f / ((s + static_cast<float>(i)) / s);
}

void photoModeScript::OnDisable() {
    gameScript* g = game();
    if (g) {
        // m_pan takes the game's answer to a zero pan, so this session's offset is not carried
        // into the next one.
        m_pan = g->PanCamera(0, 0);
        g->PhotoZoom(0);
    }
    DestroySticker();
    DestroyAllStickers();
    ResetEffects();
    // Lerp may have left both groups faded, so they get their full alpha back for the next
    // opening.
    if (engine::ui::CanvasGroup* b = m_border.get()) b->set_alpha(1);
    if (engine::ui::CanvasGroup* st = m_stickers.get()) st->set_alpha(1);
    m_exitConfirmActive = false;
    m_exitConfirmLerp = 0;
    if (engine::Object* dialog = m_exitConfirm.get()) dialog->SetActive(false);
    // ExitMode locks the HUD, and a confirmed exit does not unlock it, so it has to happen here.
    if (engine::ui::CanvasGroup* hud = m_hud.get()) hud->set_interactable(true);
    // The sheet's buttons are objects of their own: clearing the list alone would leave them in
    // the scene.
    for (auto& b : m_stickerSheet)
        if (b) engine::Destroy(&b->gameObject());
    m_stickerSheet.clear();
    m_stickerSheetIDs.clear();
    if (g) g->set_gamePan(true);
    if (uiCursor* cursor = stageServices::GetCursor()) cursor->ShowCursor(in().device() != Device::Touch);
    if (m_deviceListener >= 0) inputHandler::OnControllerInputTypeChanged.RemoveListener(m_deviceListener);
    m_deviceListener = -1;
    GameState::Set("photoMode", std::string("disabled"));
}

// Covers an object that goes while its listener is still registered. The index -1 stands for no
// listener and prevents a second removal after OnDisable.
void photoModeScript::OnDestroy() {
    if (m_deviceListener >= 0) inputHandler::OnControllerInputTypeChanged.RemoveListener(m_deviceListener);
    m_deviceListener = -1;
}

void photoModeScript::Update() { FrameStep(engine::Time::deltaTime); }

// ---- states and tabs ------------------------------------------------------------------------------------

void photoModeScript::ClickSticker() {
    // The test uses the current state, not the wished one: pressing the button of the open tab
    // closes it.
    ChangeState(m_state == state::stickerMode ? state::normal : state::stickerMode);
}
void photoModeScript::ClickBorder() { ChangeState(m_state == state::borderMode ? state::normal : state::borderMode); }
void photoModeScript::ClickFilter() { ChangeState(m_state == state::filterMode ? state::normal : state::filterMode); }

// Records a wish and leaves m_state alone. FrameStep acts on it once the tab is at rest, so a
// request made during a slide waits for its end, and of several requests the last one wins.
void photoModeScript::ChangeState(state newState) {
    engine::Log::Info("CHANGE STATE : currently " + StateName(m_state) + " changing to " + StateName(newState));
    m_stateNext = newState;
    if (newState == state::normal) {
        // Without this the selection could stay on an option of the panel that is closing.
        if (engine::ui::EventSystem* es = engine::ui::EventSystem::current()) es->SetSelectedGameObject(nullptr);
        ShowControlBack(true);
    } else if (newState == state::borderMode || newState == state::filterMode || newState == state::stickerMode) {
        // For the states not named here, the back control changes when SetState runs.
        ShowControlBack(false);
    }
}

// Makes n the current state at once and drops a pending wish, since m_stateNext is overwritten
// too. The order matters: step 1 still needs the old m_state, both for its own test and for
// TabRetract, so step 3 must come after it.
void photoModeScript::SetState(state n) {
    // 1.
    if (n == state::stickerMode) {
        if (engine::ui::CanvasGroup* g = m_tabStickersMode.get()) {
            g->set_interactable(true);
            g->set_blocksRaycasts(true);
        }
        m_tabHideTarget = 0;
    } else if (n == state::stickerPlace) {
        // From an open border or filter tab the panel has to slide in first, and TabStep switches
        // to the sticker panel when the slide ends. From normal or sticker mode the switch can be
        // made right away.
        if (m_state != state::normal && m_state != state::stickerMode) {
            TabRetract();
        } else {
            SetTab(0);
            m_tabHideTarget = 1;
        }
    } else {
        m_tabHideTarget = 0;
    }
    // 2.
    const bool placing = n == state::stickerPlace;
    // While a sticker is being placed, the usual controls and the placed stickers let the pointer
    // through and the placement controls take it. The crossfade target makes ControlsStep slide
    // one set out and the other in.
    SetBlocks(GroupOf(m_controls.get()), !placing);
    SetBlocks(GroupOf(m_tabStickersPlace.get()), placing);
    m_controlsCrossfadeTarget = placing ? 1.0f : 0.0f;
    for (size_t i = 0; i < 2 && i < m_controlsZoom.size(); ++i)
        if (engine::ui::Button* b = m_controlsZoom[i].get()) b->set_interactable(!placing);
    ShowControlBack(n == state::normal);
    SetBlocks(m_stickers.get(), !placing);
    // 3.
    m_state = m_stateNext = n;
    // 4.
    if (n == state::stickerMode || n == state::stickerPlace) {
        RefreshStickers();
        // Navigation runs while choosing on the sheet and is off while placing.
        SetNavigationGroup(m_tabStickers.get(), n == state::stickerMode);
    }
    // 5.
    RefreshCursor();
    GameState::Set("photoMode", StateName(n));
}

// Index 0 is stickers, 1 borders and 2 filters. The chosen tab is parented to m_tabOver and the
// others to m_tabUnder, then just the chosen panel is activated. An index outside 0..2 changes
// nothing but the log.
void photoModeScript::SetTab(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= 3) {
        engine::Log::Warning("photoModeScript : no tab " + std::to_string(index), this);
        return;
    }
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        engine::ui::RectTransform* t = m_tabs[i].get();
        if (!t) continue;
        engine::ui::RectTransform* parent = static_cast<int32_t>(i) == index ? m_tabOver.get() : m_tabUnder.get();
        if (parent) t->transform().SetParent(&parent->transform(), false);
        t->set_anchoredPosition({0, 0});
    }
    engine::Object* panels[3] = {m_tabStickers.get(), m_tabBorders.get(), m_tabFilters.get()};
    for (int32_t i = 0; i < 3; ++i)
        if (panels[i]) panels[i]->SetActive(i == index);
    if (engine::ui::RectTransform* marker = m_tabSelect.get()) {
        // The sticker panel has no current option to mark. For the other two, SetSelect gets the
        // current index before the marker is shown.
        if (index == 0) {
            marker->gameObject().SetActive(false);
        } else {
            SetSelect(index == 1 ? m_currentBorder : m_currentFilter);
            marker->gameObject().SetActive(true);
        }
    }
}

// Goes by m_state, so TabRetract must be called before the state changes, or the wrong panel would
// lose its navigation. States without a panel answer null, which SetNavigationGroup skips.
engine::Object* photoModeScript::PanelOfState() const {
    switch (m_state) {
        case state::stickerMode:
        case state::stickerPlace: return m_tabStickers.get();
        case state::borderMode: return m_tabBorders.get();
        case state::filterMode: return m_tabFilters.get();
        default: return nullptr;
    }
}

void photoModeScript::SetNavigationGroup(engine::Object* panel, bool enabled) const {
    // A panel without a navigation group is skipped.
    if (!panel) return;
    if (auto* group = panel->GetComponent<uiGamepadNavigationGroup>()) group->set_enabled(enabled);
}

// Only starts the slide: TabStep moves the tab and settles what follows. Navigation goes off at
// once, so no option can be reached by gamepad navigation on a moving panel.
void photoModeScript::TabRetract() {
    m_tabState = tabState::retracting;
    SetNavigationGroup(PanelOfState(), false);
}

// The fade value is inverted: 0 has the back control in place, 1 has it pushed outside the screen
// by ControlsStep.
void photoModeScript::ShowControlBack(bool show) {
    m_controlsBackFadeTarget = show ? 0.0f : 1.0f;
    if (engine::ui::CanvasGroup* g = GroupOf(m_controlsBack.get())) g->set_interactable(show);
}

// The answer depends on the device and on m_exitConfirmActive, so code that changes either calls
// RefreshCursor afterwards, as ExitMode, ExitConfirm and the device listener do.
bool photoModeScript::IsCursorVisible() const {
    switch (in().device()) {
        case Device::Gamepad: return !m_exitConfirmActive;
        case Device::Touch: return false;
        default: return true;
    }
}

void photoModeScript::RefreshCursor() const {
    if (uiCursor* cursor = stageServices::GetCursor()) cursor->ShowCursor(IsCursorVisible());
}

// ---- controls -------------------------------------------------------------------------------------------

void photoModeScript::ToggleMenuVisibility() {
    m_menuVisible = !m_menuVisible;
    // The HUD stays active at alpha 0, so its raycasts must go off too, or unseen buttons would
    // still take clicks.
    if (engine::ui::CanvasGroup* hud = m_hud.get()) {
        hud->set_alpha(m_menuVisible ? 1.0f : 0.0f);
        hud->set_blocksRaycasts(m_menuVisible);
    }
    SetBlocks(m_stickers.get(), m_menuVisible);
    RefreshCursor();
}

// Steps the target through the whole zooms 1 to 4, with the game's minimum as one more step below
// 1. With a minimum of 0.5, zooming in goes 0.5, 1, 2, 3, 4 and zooming out takes the same steps
// back. FrameStep then moves m_zoom toward the target.
void photoModeScript::Zoom(int32_t zoom) {
    if (zoom > 0) {
        m_zoomTarget = m_zoomTarget < 1 ? 1.0f : engine::Round(std::min(m_zoomTarget + 1, 4.0f));
    } else if (zoom < 0) {
        gameScript* g = game();
        const float min = g ? g->zoomTargetMin() : 0.5f;
        if (min >= m_zoomTarget || engine::Approximately(m_zoomTarget, 1)) m_zoomTarget = min;
        else
            m_zoomTarget = engine::Round(std::max(m_zoomTarget - 1, 1.0f));
    }
    // Element 0 zooms in and is off at 4; element 1 zooms out and is off below 1.
    if (m_controlsZoom.size() > 0 && m_controlsZoom[0]) m_controlsZoom[0]->set_interactable(m_zoomTarget < 4);
    if (m_controlsZoom.size() > 1 && m_controlsZoom[1]) m_controlsZoom[1]->set_interactable(m_zoomTarget >= 1);
}

// The direction holds until the next call, so a button has to send 0 on release; PanStep applies
// it on each frame. The sound hook runs for a new non-zero direction and not for a repeated one.
void photoModeScript::PanHorizontal(int32_t direction) {
    if (direction != 0 && direction != m_panHorizontal)
        if (gameUIScript* ui = m_uiScript.get()) ui->Change();  // the pan click's sound hook
    m_panHorizontal = std::clamp(direction, -1, 1);
}

void photoModeScript::PanVertical(int32_t direction) {
    if (direction != 0 && direction != m_panVertical)
        if (gameUIScript* ui = m_uiScript.get()) ui->Change();
    m_panVertical = std::clamp(direction, -1, 1);
}

void photoModeScript::ExitMode() {
    // With no sticker placed and both choices at entry 0 nothing would be lost, so no question is
    // asked.
    if (m_currentStickers.empty() && m_currentFilter == 0 && m_currentBorder == 0) {
        if (gameUIScript* ui = m_uiScript.get()) ui->ResumePhotomode();
        return;
    }
    m_exitConfirmActive = true;
    if (engine::Object* dialog = m_exitConfirm.get()) {
        dialog->SetActive(true);
        // The dialog takes no input until it is fully in: ExitConfirmStep sends true when the lerp
        // reaches 1. The lerp is not reset here, so a question reopened while fading out goes on
        // from where it is.
        dialog->SendMessage("ControlsActive", false);
        dialog->SendMessage("Lerp", m_exitConfirmLerp);
    }
    RefreshCursor();
    if (engine::ui::CanvasGroup* hud = m_hud.get()) hud->set_interactable(false);
}

// After a no, the dialog stays active so that ExitConfirmStep can fade it out, and is deactivated
// there at 0. After a yes, closing the screen does the rest through OnDisable.
void photoModeScript::ExitConfirm(bool value) {
    if (value) {
        if (gameUIScript* ui = m_uiScript.get()) ui->ResumePhotomode();
        return;
    }
    m_exitConfirmActive = false;
    if (engine::Object* dialog = m_exitConfirm.get()) dialog->SendMessage("ControlsActive", false);
    RefreshCursor();
    if (engine::ui::CanvasGroup* hud = m_hud.get()) hud->set_interactable(true);
}

// ---- screen host messages -------------------------------------------------------------------------------

void photoModeScript::Lerp(float t) {
    m_lerp = t;
    // 1. The edge-anchored controls slide in from 60 pixels outside.
    if (auto* rect = GetComponent<engine::ui::RectTransform>()) {
        // Twice k, one k for each side, with the square slowing the end of the slide: at t 0.5, k
        // is 0.25 * 60 = 15 and the rect is 30 units larger.
        const float k = engine::Round((1 - t) * (1 - t) * 60);
        rect->set_sizeDelta({2 * k, 2 * k});
    }
    // 2.
    if (m_currentBorder > 0)
        if (engine::ui::CanvasGroup* b = m_border.get()) b->set_alpha(t);
    if (m_currentFilter > 0) ApplyFilterLerp(t);
    // 3.
    if (engine::ui::CanvasGroup* st = m_stickers.get()) st->set_alpha(t);
    if (engine::Object* dialog = m_exitConfirm.get())
        if (dialog->activeSelf()) dialog->SendMessage("Lerp", t);
    // 4. Photo zoom and pan blend in and out with the screen.
    if (gameScript* g = game()) {
        // The square makes the blend start slowly: at t 0.5 it is a quarter of the way, so a game
        // zoom of 1 and a photo zoom of 3 give 1.5.
        g->PhotoZoom(engine::Lerp(g->GetZoom(), m_zoom, t * t));
        const float k = engine::Clamp01(t * t);
        // The answer is not stored: m_pan must keep the full offset, or each call would shrink it
        // further.
        g->PanCamera(m_pan.x * k, m_pan.y * k);
    }
}

void photoModeScript::ControlsActive(bool value) {
    if (auto* group = GetComponent<engine::ui::CanvasGroup>()) group->set_blocksRaycasts(value);
    // An open tab thus retracts as the screen closes. FrameStep still moves the tab without active
    // controls, but skips panning, zooming and the game action.
    if (!value) m_stateNext = state::normal;
    m_controlsActive = value;
}

// ---- the frame step -------------------------------------------------------------------------------------

void photoModeScript::FrameStep(float dt) {
    // 1.
    NoteStep(dt);
    QueuedStickersStep();
    // 2.
    if (m_controlsActive) {
        if (m_menuVisible != m_menuWasVisible) {
            // The press that hid the controls cannot show them again in the same frame.
            m_menuWasVisible = m_menuVisible;
        } else if (!m_menuVisible && (in().IsAnyKeyOrButtonPressed() || in().TouchCount() > 0)) {
            ToggleMenuVisibility();
        }
        // The dialog is still active while it fades out, so the camera rests until it is gone.
        const bool confirmUp = m_exitConfirm && m_exitConfirm->activeSelf();
        if (!Placing() && !confirmUp && m_menuVisible) PanStep(dt);
        if (!engine::Approximately(m_zoom, m_zoomTarget)) {
            // The speed halves at zoom 1 and below: going from 4 to 1 takes half a second, from 1
            // to 0.5 a sixth of a second.
            m_zoom = Toward(m_zoom, m_zoomTarget, dt * (m_zoom > 1 ? 6.0f : 3.0f));
            if (gameScript* g = game()) g->PhotoZoom(m_zoom);
        }
        gameStateScript::GameAction();
    }
    // 3.
    StickerPageSlideStep(dt);
    // 4.
    if (m_state != m_stateNext && (m_tabState == tabState::none || m_tabState == tabState::showing)) {
        // An open tab first has to retract; TabStep then sets m_state to normal, and the normal
        // case below brings out the next tab on a later frame. From stickerPlace the next state is
        // set directly.
        switch (m_state) {
            case state::borderMode:
            case state::filterMode:
            case state::stickerMode: TabRetract(); break;
            case state::stickerPlace:
                m_tabState = tabState::expanding;
                SetState(m_stateNext);
                break;
            case state::normal: {
                const state wish = m_stateNext;
                m_tabState = tabState::expanding;
                SetState(wish);
                // SetState has made the wish the current state, so testing either one gives the
                // same answer. A wish for stickerPlace needs no branch, because SetState picks the
                // sticker panel itself.
                if (m_state == state::stickerMode) SetTab(0);
                else if (wish == state::borderMode)
                    SetTab(1);
                else if (m_state == state::filterMode)
                    SetTab(2);
                break;
            }
            case state::hiddenHud: break;
        }
        if ((m_state == state::borderMode || m_state == state::filterMode || m_state == state::stickerMode) &&
            m_stateNext == state::normal) {
            // Closing to normal does not wait for the slide: the state changes now and the tab
            // slides in afterwards. TabRetract comes first because it looks up the panel by the
            // old state.
            TabRetract();
            SetState(state::normal);
        }
    }
    // 5.
    const float hideBefore = m_tabHide;
    // The comparison with hideBefore lets TabStep move the lower tab row on frames when the tab
    // itself rests.
    m_tabHide = Toward(m_tabHide, m_tabHideTarget, dt * 6);
    // 6.
    TabStep(dt, m_tabHide != hideBefore);
    // 7. Is the pointer over the controls?
    bool over = m_currentFrame ? false : in().IsPointerOverObject();
    // On touch, the frame in which the finger lifts may no longer report an object under it. The
    // answer of the frame before is used then, so letting go of a button still counts as over the
    // controls.
    if (in().device() == Device::Touch) {
        if (in().IsPointerReleased() && m_wasTouchOverUI) {
            m_wasTouchOverUI = false;
            over = true;
        } else {
            m_wasTouchOverUI = over;
        }
    } else {
        m_wasTouchOverUI = false;
    }
    // The flag forces over to false for one step only.
    m_currentFrame = false;
    // 8.
    if (m_state == state::stickerPlace) {
        StickerFollowStep(dt, over);
    } else if (m_state == state::borderMode || m_state == state::filterMode || m_state == state::stickerMode) {
        // A press beside the controls closes the tab. A gamepad is left out, and Menu_Back in
        // TabStep serves it instead.
        if (in().device() != Device::Gamepad && in().IsPointerPressed() && !over) ChangeState(state::normal);
    }
    // 9.
    if (m_exitConfirm && m_exitConfirm->activeSelf()) {
        // While the question is open or fading, the steps for deleting stickers and for the filter
        // keys rest.
        ExitConfirmStep(dt);
    } else {
        StickerDeleteStep();
        if (m_state == state::filterMode) FilterKeysStep();
    }
    // 10.
    ControlsStep(dt);
    // 11.
    m_ignoreCursorPress = false;
    m_ignoreStickerDestroyThisFrame = false;
}

// Adds this frame's movement to m_pan from the stick or pointer axis, the pan buttons and the
// drag, and passes it on through PanCamera. The drag is added on top of the others.
void photoModeScript::PanStep(float dt) {
    const Device device = in().device();
    gameScript* g = game();
    // Used as a divisor below, hence at least 1.
    const float pixel = g ? std::max(1.0f, g->GetPixelSize()) : 1.0f;
    const bool buttons = m_panHorizontal != 0 || m_panVertical != 0;
    auto buttonPan = [&] {
        m_pan.x += m_panSpeed * static_cast<float>(m_panHorizontal) * dt;
        m_pan.y += m_panSpeed * static_cast<float>(m_panVertical) * dt;
        PanCamera();
    };
    if (device == Device::Gamepad) {
        const Vector2 v = in().GetAxis2DRaw(InputAction::Gameplay_ScreenPanMove);
        const float len2 = v.x * v.x + v.y * v.y;
        if (len2 > 0) {
            // Scaling the vector by its own length squares the response. At 60 frames a second
            // full tilt moves 0.05 a frame and half tilt 0.0125, for fine control near the centre.
            const float scale = std::sqrt(len2) * dt * 60 * 0.05f;
            m_pan = m_pan + v * scale;
            PanCamera();
        } else if (buttons) {
            buttonPan();
        }
    } else if (buttons) {
        buttonPan();
    } else {
        Vector2 d = in().GetAxis2DRaw(InputAction::Gameplay_ScreenPanMove) * (dt * 60 * 0.25f);
        // Dividing by pixel size and zoom keeps the step alike on the screen: at pixel size 2 a
        // scroll of 1 moves 1/4 at zoom 1 and 1/8 at zoom 2. The scroll is already an amount per
        // frame, so dt is not applied to it.
        if (device == Device::Keyboard) d = d + in().ScrollDelta() * (1.0f / (pixel * m_zoom * 2));
        m_pan = m_pan + d;
        PanCamera();
    }
    // The drag.
    if (in().IsDown(InputAction::Gameplay_ScreenPan)) {
        // Subtracting moves the pan against the pointer, so the picture follows the hand.
        if (device == Device::Keyboard)
            m_pan = m_pan - in().GetAxis2DRaw(InputAction::Gameplay_CursorMove) * (1.0f / (pixel * m_zoom));
        else
            m_pan = m_pan - in().CursorDelta() * (1.0f / (pixel * m_zoom * 100));
        PanCamera();
    }
}

// m_pan takes the pan the game answers. If the game limits it, movement past the limit does not
// pile up, and the view turns back at once when the player does.
void photoModeScript::PanCamera() {
    if (gameScript* g = game()) m_pan = g->PanCamera(m_pan.x, m_pan.y);
}

// Moves the tab according to m_tabState and, at the end of a retraction, settles what comes next.
// The value a is the shift of the lower tab row: 0 with the tab in, -20 with it out; m_tabHide
// blends it toward -38.
void photoModeScript::TabStep(float dt, bool hideMoved) {
    float a = 0;
    bool moving = false;
    switch (m_tabState) {
        case tabState::showing:
            // With a sticker in hand, Menu_Back does not close the tab here.
            if (!m_currentSticker && in().IsPressed(InputAction::Menu_Back, false)) ChangeState(state::normal);
            a = -20;
            break;
        case tabState::expanding: {
            moving = true;
            // Coming out takes a third of a second, going in a quarter. Both directions share
            // m_tabLerp, so a turn in mid-slide goes on from the same value.
            m_tabLerp = Toward(m_tabLerp, 1, dt * 3);
            const float curve = m_tabAnimOut.Evaluate(m_tabLerp);
            if (engine::ui::RectTransform* tab = m_tab.get())
                tab->set_anchoredPosition({std::ceil(curve * m_tabTarget), tab->anchoredPosition().y});
            a = std::ceil(curve * -20);
            if (m_tabLerp >= 1) {
                m_tabState = tabState::showing;
                // Counterpart of TabRetract: navigation comes on only when the panel is fully out.
                SetNavigationGroup(PanelOfState(), true);
            }
            break;
        }
        case tabState::retracting: {
            moving = true;
            m_tabLerp = Toward(m_tabLerp, 0, dt * 4);
            const float curve = m_tabAnimIn.Evaluate(m_tabLerp);
            if (engine::ui::RectTransform* tab = m_tab.get())
                tab->set_anchoredPosition({std::floor(curve * m_tabTarget), tab->anchoredPosition().y});
            a = std::floor(curve * -20);
            if (m_tabLerp <= 0) {
                m_tabState = tabState::none;
                if (m_stateNext == state::borderMode || m_stateNext == state::filterMode) {
                    m_state = state::normal;  // the next frame expands the new tab
                } else if (m_state == state::stickerMode) {
                } else if (m_stateNext == state::stickerMode) {
                    m_state = state::normal;
                } else if (m_state == state::stickerPlace) {
                    // Placing began from a border or filter tab, and SetState put off the panel
                    // switch until now, when the tab is in.
                    SetTab(0);
                    m_tabHideTarget = 1;
                    RefreshStickers();
                }
            }
            break;
        }
        case tabState::none: a = 0; break;
    }
    if (moving || hideMoved)
        if (engine::ui::RectTransform* under = m_tabUnder.get())
            under->set_anchoredPosition({engine::Round(engine::Lerp(a, -38, m_tabHide)), under->anchoredPosition().y});
}

// Requires a dialog: FrameStep calls this only while it exists and is active. The fade takes a
// quarter of a second each way, and ControlsActive is sent again on each frame at full lerp.
void photoModeScript::ExitConfirmStep(float dt) {
    engine::Object* dialog = m_exitConfirm.get();
    if (m_exitConfirmActive) {
        m_exitConfirmLerp = std::min(1.0f, m_exitConfirmLerp + dt * 4);
        dialog->SendMessage("Lerp", m_exitConfirmLerp);
        if (m_exitConfirmLerp >= 1) dialog->SendMessage("ControlsActive", true);
    } else {
        m_exitConfirmLerp = std::max(0.0f, m_exitConfirmLerp - dt * 4);
        if (m_exitConfirmLerp <= 0) dialog->SetActive(false);
        else
            dialog->SendMessage("Lerp", m_exitConfirmLerp);
    }
}

void photoModeScript::ControlsStep(float dt) {
    auto size = [](engine::ui::RectTransform* r, float v) {
        if (!r) return;
        // At v 0 the controls are in place; at v 1 the rect is 160 units larger, 80 on each side,
        // which carries edge-anchored controls outside. At v 0.5, k is 20.
        const float k = engine::Round(80 * v * v);
        r->set_sizeDelta({2 * k, 2 * k});
    };
    // The two sets get opposite values, so one leaves as the other enters. Once the value reaches
    // its target, the rects are no longer written.
    if (!engine::Approximately(m_controlsCrossfade, m_controlsCrossfadeTarget)) {
        m_controlsCrossfade = Toward(m_controlsCrossfade, m_controlsCrossfadeTarget, dt * 6);
        size(m_controls.get(), m_controlsCrossfade);
        size(m_tabStickersPlace.get(), 1 - m_controlsCrossfade);
    }
    if (!engine::Approximately(m_controlsBackFade, m_controlsBackFadeTarget)) {
        m_controlsBackFade = Toward(m_controlsBackFade, m_controlsBackFadeTarget, dt * 6);
        size(m_controlsBack.get(), m_controlsBackFade);
    }
}

// ---- data -----------------------------------------------------------------------------------------------

void photoModeScript::fields(engine::Fields& f) {
    // The strings are the keys of the stored data, so renaming one cuts off its saved value.
    // Running state such as m_state, m_zoom and m_pan is not listed and is set up in code.
    f("m_uiScript", m_uiScript);
    f("m_hud", m_hud);
    f("m_controls", m_controls);
    f("m_tabStickersPlace", m_tabStickersPlace);
    f("m_controlsBack", m_controlsBack);
    f("m_controlsZoom", m_controlsZoom);
    f("m_tab", m_tab);
    f("m_tabs", m_tabs);
    f("m_tabOver", m_tabOver);
    f("m_tabUnder", m_tabUnder);
    f("m_tabStickers", m_tabStickers);
    f("m_tabBorders", m_tabBorders);
    f("m_tabFilters", m_tabFilters);
    f("m_tabSelect", m_tabSelect);
    f("m_tabAnimOut", m_tabAnimOut);
    f("m_tabAnimIn", m_tabAnimIn);
    f("m_panSpeed", m_panSpeed);
    f("m_exitConfirm", m_exitConfirm);
    f("m_stickerData", m_stickerData);
    f("m_stickerMats", m_stickerMats);
    f("m_tabStickerTemplate", m_tabStickerTemplate);
    f("m_stickerTemplate", m_stickerTemplate);
    f("m_tabStickersMode", m_tabStickersMode);
    f("m_tabStickersSheet", m_tabStickersSheet);
    f("m_tabStickersSheetShadow", m_tabStickersSheetShadow);
    f("m_tabStickersSheetAnim", m_tabStickersSheetAnim);
    f("m_tabStickersPageChange", m_tabStickersPageChange);
    f("m_tabStickerLayer", m_tabStickerLayer);
    f("m_stickers", m_stickers);
    f("m_touchStickerHoldDuration", m_touchStickerHoldDuration);
    f("m_touchStickerHoldRadius", m_touchStickerHoldRadius);
    f("m_data", m_data);
    f("m_tabOptionTemplate", m_tabOptionTemplate);
    f("m_border", m_border);
    f("m_filter", m_filter);
    f("m_pixelMesh", m_pixelMesh);
    f("m_sliderFilter", m_sliderFilter);
    f("m_screenshotTextHolder", m_screenshotTextHolder);
    f("m_screenshotText", m_screenshotText);
    f("m_flash", m_flash);
}

// Makes these methods callable by name, as with SendMessage. The compiler does not check the
// strings against the callers, so a renamed one has to be changed in the scene data and the
// senders as well.
void photoModeScript::bindings(engine::Bindings& b) {
    b.method("Lerp", &photoModeScript::Lerp);
    b.method("ControlsActive", &photoModeScript::ControlsActive);
    b.method("ClickSticker", &photoModeScript::ClickSticker);
    b.method("ClickBorder", &photoModeScript::ClickBorder);
    b.method("ClickFilter", &photoModeScript::ClickFilter);
    b.method("TabExpand", &photoModeScript::TabExpand);
    b.method("ToggleMenuVisibility", &photoModeScript::ToggleMenuVisibility);
    b.method("Zoom", &photoModeScript::Zoom);
    b.method("PanHorizontal", &photoModeScript::PanHorizontal);
    b.method("PanVertical", &photoModeScript::PanVertical);
    b.method("ExitMode", &photoModeScript::ExitMode);
    b.method("ExitConfirm", &photoModeScript::ExitConfirm);
    b.method("TakeScreenshot", &photoModeScript::TakeScreenshot);
    b.method("AdvanceStickerPage", &photoModeScript::AdvanceStickerPage);
    b.method("StickerScale", &photoModeScript::StickerScale);
    b.method("StickerRotate", &photoModeScript::StickerRotate);
    b.method("StickerFlip", &photoModeScript::StickerFlip);
    b.method("StickerActionHover", &photoModeScript::StickerActionHover);
    b.method("DestroySticker", &photoModeScript::DestroySticker);
    b.method("SelectBorder", &photoModeScript::SelectBorder);
    b.method("SelectFilter", &photoModeScript::SelectFilter);
    b.method("PickPlacedSticker", &photoModeScript::PickPlacedSticker);
}
