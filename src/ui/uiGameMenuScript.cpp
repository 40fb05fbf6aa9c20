/*
 * Runs a notepad menu: a flip animation between pages, the menus on them, a pencil that follows
 * the selected entry, and a confirm box. ChangePage only records the next menu and sets m_pageLerp
 * against m_pageLerpTarget; Update moves it along, shows the flip frames and swaps menu and page
 * part-way through by ShowMenu and ShowPage. Raycasts stay off from ChangePage until ShowMenu, so
 * the entries take no pointer input while a page turns. The pencil steps each frame, flip or no
 * flip.
 */
#include "ui/uiGameMenuScript.h"

#include <cmath>

#include "engine/core/registry.h"
#include "engine/math/mathf.h"
#include "engine/platform/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "input/inputHandler.h"
#include "input/uiEventSystemExtension.h"
#include "input/uiOnUIMove.h"
#include "state/gameStateScript.h"
#include "ui/gameUIScript.h"
#include "ui/uiApply.h"
#include "ui/uiStringSelect.h"

ENGINE_REGISTER_COMPONENT(uiGameMenuScript)

using Action = InputAction;

namespace {
constexpr float kPencilX = -145, kPencilAsideX = -175;

// The element the pointer or the selection is on.
engine::Object* EnteredElement() {
    engine::ui::Selectable* entered = uiEventSystemExtension::enteredSelectable.get();
    return entered ? &entered->gameObject() : nullptr;
}

// Whether the element answers sideways input (a slider or a row with a move handler).
bool MovesSideways(const engine::Object& element) {
    return element.GetComponent<engine::ui::Slider>() != nullptr || element.GetComponent<uiOnUIMove>() != nullptr;
}

engine::Vector2 Snap(engine::Vector2 v) { return {engine::Round(v.x), engine::Round(v.y)}; }
}  // namespace

void uiGameMenuScript::frames::fields(engine::Fields& f) { f("parts", parts); }

engine::ui::CanvasGroup* uiGameMenuScript::group() const { return GetComponent<engine::ui::CanvasGroup>(); }

void uiGameMenuScript::Awake() {
    // Frame numbers run 0..6: a shorter list leaves those frames with nothing to show.
    if (m_frames.size() < static_cast<size_t>(c_flipFrames))
        engine::Log::Warning("uiGameMenuScript : " + std::to_string(m_frames.size()) + " page-flip frames of " +
                                 std::to_string(c_flipFrames) + "; the missing frames show nothing",
                             this);
}

void uiGameMenuScript::OnEnable() {
    m_pencilReactive = true;
    m_pencilPosition = {kPencilX, -200};
    m_pencilGoal = {kPencilX, 115};
    MouseCheck();
}

bool uiGameMenuScript::flipping() const { return !engine::Approximately(m_pageLerp, m_pageLerpTarget); }

bool uiGameMenuScript::confirmShown() const { return m_confirmBox && m_confirmBox->activeSelf(); }

void uiGameMenuScript::SetBlocking(bool value) {
    if (engine::ui::CanvasGroup* g = group()) g->set_blocksRaycasts(value);
}

void uiGameMenuScript::ChangePageIfStill(int32_t page, int32_t nextMenu) {
    if (flipping()) return;
    ChangePage(page, nextMenu);
}

void uiGameMenuScript::ChangePage(int32_t page, int32_t nextMenu) {
    // A back press counts as backing out even when the caller is not BackOut, and the pencil tap
    // below is then left out. m_backout serves one call and is cleared there.
    if (inputHandler::IsDown(Action::Menu_Back)) m_backout = true;
    gameUIScript* ui = m_ui.get();
    // Going deeper runs the progress from 0 to 1 and going back runs it from 1 to 0. m_depth is
    // left alone: ShowPage moves it once the new page is on screen.
    if (page > m_depth) {
        m_pageLerp = 0;
        m_pageLerpTarget = 1;
        if (ui) (void)ui->m_audioNotepadPageForward.empty();
    } else if (page < m_depth) {
        m_pageLerp = 1;
        m_pageLerpTarget = 0;
        if (ui) (void)ui->m_audioNotepadPageBack.empty();
    }
    m_nextMenu = nextMenu;
    m_changeMenu = true;
    m_changePage = page != m_depth;
    if (nextMenu == 0 && ui) ui->m_ignoreNextMenuChange = true;
    SetBlocking(false);
    if (m_backout) {
        m_backout = false;
    } else {
        // The pencil taps the entry that was chosen.
        m_pencilPosition = m_pencilGoal;
        m_pencilHeight = 0;
        // Placed here because PencilStep returns before placing it while the 0.1 s hold lasts.
        PlacePencil();
        m_pencilHold = 0.1f;
    }
    gameStateScript::PrefSaveNow();
}

void uiGameMenuScript::Update() {
    const float dt = engine::Time::deltaTime;
    PencilStep(dt);
    if (!flipping()) return;
    // Has to be read before the progress moves: on the last step it equals the target and the
    // direction could no longer be told.
    const bool forward = m_pageLerpTarget > m_pageLerp;
    m_pageLerp = engine::MoveTowards(m_pageLerp, m_pageLerpTarget, 1.8f * dt);
    if (engine::ui::RectTransform* root = m_root.get()) {
        // The backward curve is read from 1 minus the progress, so both curves are played from 0
        // to 1.
        const float bob = forward ? m_flipForward.Evaluate(m_pageLerp) : m_flipBackward.Evaluate(1.0f - m_pageLerp);
        root->set_anchoredPosition({root->anchoredPosition().x, engine::Round(bob * 10.0f)});
    }
    // Rounding follows the direction, so the end frame appears only when the flip is over.
    // Forward, 0.2 gives 1.2 and frame 1, and 6 needs a progress of 1; backward, 0.8 gives 4.8 and
    // frame 5, and 0 needs a progress of 0.
    const int32_t frame = forward ? static_cast<int32_t>(std::floor(m_pageLerp * 6.0f))
                                  : static_cast<int32_t>(std::ceil(m_pageLerp * 6.0f));
    if (engine::ui::Image* shadow = m_pageShadow.get()) {
        const bool shown = frame >= 1 && m_pageLerp < 0.6f;
        shadow->set_enabled(shown);
        if (shown) {
            engine::Color c = shadow->color();
            // Opacity falls evenly from 0.25 at progress 0 to nothing at 0.6; at 0.3 it is 0.125.
            c.a = 0.25f * (0.6f - m_pageLerp) / 0.6f;
            shadow->set_color(c);
        }
    }
    if (frame == m_lastFrame) return;
    ShowFrame(frame);
    // Turning forward, the menu changes as the sheet starts to lift and the page at the last
    // frame. Turning back, the page changes early and the menu at frame 0. m_changeMenu and
    // m_changePage are cleared by ShowMenu and ShowPage, so the in-between frames do not repeat a
    // swap.
    if (forward) {
        if (frame >= 1 && m_changeMenu) ShowMenu(m_nextMenu);
        else if (frame == c_flipFrames)
            ShowPage(m_depth + 1);
    } else {
        if (frame == 0) ShowMenu(m_nextMenu);
        else if (frame < c_flipFrames && m_changePage)
            ShowPage(m_depth - 1);
    }
    m_lastFrame = frame;
}

void uiGameMenuScript::PencilStep(float dt) {
    if (m_pencilReactive) {
        // The pencil stays at its resting column near the end of a flip and moves aside while more
        // than a quarter of it remains.
        m_pencilGoal.x = std::fabs(m_pageLerp - m_pageLerpTarget) <= 0.25f ? kPencilX : kPencilAsideX;
        engine::Object* entered = EnteredElement();
        if (entered)
            if (auto* rect = entered->GetComponent<engine::ui::RectTransform>())
                if (engine::ui::RectTransform* root = m_root.get()) {
                    engine::Vector2 c[4];
                    rect->GetWorldCorners(c);
                    const engine::Vector2 p = rect->pivot();
                    // Opposite corners weighted by the pivot give the element's pivot on screen:
                    // corners at x 100 and 300 with a pivot of 0.25 give 150. Only the height of
                    // the converted point is used.
                    const engine::Vector2 screen{c[0].x + (c[2].x - c[0].x) * p.x, c[0].y + (c[2].y - c[0].y) * p.y};
                    engine::Vector2 local;
                    if (engine::ui::RectTransform::ScreenPointToLocalPointInRectangle(*root, screen, nullptr, local))
                        m_pencilGoal.y = local.y;
                }
        bool tap = false;
        if (entered) {
            // With keyboard type input a tap is a pointer press on an entry that can be used.
            // Otherwise it is the accept action, or a sideways move on an entry that answers one.
            if (inputHandler::CurrentControllerInputType() == inputHandler::ControllerInputType::Keyboard) {
                auto* selectable = entered->GetComponent<engine::ui::Selectable>();
                tap = inputHandler::IsPointerPressed() && selectable && selectable->IsInteractable();
            } else {
                const bool sideways = inputHandler::IsDown(Action::Menu_NavigateLeft) ||
                                      inputHandler::IsDown(Action::Menu_NavigateRight) ||
                                      std::fabs(engine::Input::GetAxis("Horizontal")) > 0.6f;
                tap = inputHandler::IsDown(Action::Menu_Accept) || (MovesSideways(*entered) && sideways);
            }
        }
        // Dropping the height to 0 puts the tip down; the last line of this method lifts it back
        // to m_pencilHeightGoal.
        if (tap) m_pencilHeight = 0;
    }
    if (m_pencilHold > 0) {
        m_pencilHold -= dt;
        return;
    }
    m_pencilPosition = m_pencilPosition + (m_pencilGoal - m_pencilPosition) * engine::Clamp01(8.0f * dt);
    PlacePencil();
    m_pencilHeight = engine::Lerp(m_pencilHeight, m_pencilHeightGoal, 8.0f * dt);
}

// A lifted pencil is drawn up and to the left of its shadow.
void uiGameMenuScript::PlacePencil() {
    // Position and lift are rounded apart, so both pictures sit on whole units. At (-145, 115)
    // with a height of 4 the pencil is drawn at (-149, 119) and the shadow at (-151, 105).
    const engine::Vector2 at = Snap(m_pencilPosition);
    if (engine::ui::RectTransform* pencil = m_pencil.get())
        pencil->set_anchoredPosition(at + Snap({-m_pencilHeight, m_pencilHeight}));
    if (engine::ui::RectTransform* shadow = m_pencilShadow.get())
        shadow->set_anchoredPosition(at + engine::Vector2{-6, -10});
}

void uiGameMenuScript::ShowFrame(int32_t frame) {
    // Frame 1 is m_frames[0], so frame 0 matches no entry and hides them all.
    for (size_t i = 0; i < m_frames.size(); ++i)
        for (auto& part : m_frames[i].parts)
            if (engine::Object* o = part.get()) o->SetActive(static_cast<int32_t>(i) + 1 == frame);
}

void uiGameMenuScript::ShowPage(int32_t page) {
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (engine::Object* o = m_pages[i].get()) o->SetActive(static_cast<int32_t>(i) == page);
    m_depth = page;
    m_changePage = false;
}

void uiGameMenuScript::ShowMenu(int32_t menu) {
    for (size_t i = 0; i < m_menus.size(); ++i)
        if (engine::Object* o = m_menus[i].get()) o->SetActive(static_cast<int32_t>(i) == menu);
    SetBlocking(true);
    m_currentMenu = menu;
    m_changeMenu = false;
    MouseCheck();
}

// The mouse picture shows where the notepad is tall enough or the menu's text narrow enough.
void uiGameMenuScript::MouseCheck() {
    const auto i = static_cast<size_t>(m_currentMenu);
    if (m_currentMenu < 0 || i >= m_menusOverlapText.size() || i >= m_menusMouse.size()) return;
    engine::ui::Text* text = m_menusOverlapText[i].get();
    engine::ui::Image* mouse = m_menusMouse[i].get();
    if (!text || !mouse) return;
    const bool tall = m_notepad && m_notepad->rect().height > 460.0f;
    mouse->gameObject().SetActive(tall || text->preferredWidth() < 175.0f);
}

void uiGameMenuScript::BackOut() {
    if (flipping()) return;
    // A back with the box open answers it and does nothing more.
    if (confirmShown()) {
        ConfirmNo();
        return;
    }
    // The way back depends on the depth shown: page 2 returns to page 1 and menu 1, page 1 to page
    // 0 and menu 0, and from anywhere else the game resumes.
    if (m_depth == 1) {
        m_backout = true;
        ChangePage(0, 0);
    } else if (m_depth == 2) {
        m_backout = true;
        ChangePage(1, 1);
    } else {
        if (gameUIScript* ui = m_ui.get()) ui->Resume();
        // PencilStep goes on easing the pencil to this goal but no longer follows the selection;
        // OnEnable makes it react again.
        m_pencilReactive = false;
        m_pencilGoal = {kPencilX, 200};
    }
}

void uiGameMenuScript::ShowConfirm() {
    m_pencilReactive = false;
    // The menu behind the box takes no input until RestoreFromConfirm, which both answers end in.
    if (engine::ui::CanvasGroup* g = group()) {
        g->set_interactable(false);
        g->set_blocksRaycasts(false);
    }
    if (engine::Object* box = m_confirmBox.get()) box->SetActive(true);
}

void uiGameMenuScript::RestoreFromConfirm() {
    if (engine::Object* box = m_confirmBox.get()) box->SetActive(false);
    if (engine::ui::CanvasGroup* g = group()) {
        g->set_blocksRaycasts(true);
        g->set_interactable(true);
    }
    m_pencilReactive = true;
}

// Yes leaves the option as it stands and just closes the box.
void uiGameMenuScript::ConfirmYes() { RestoreFromConfirm(); }

void uiGameMenuScript::ConfirmNo() {
    // Every items-anywhere row resets, which stores the option off again; without a row the option
    // itself goes back to off.
    bool reset = false;
    for (uiStringSelect* row : engine::FindObjectsOfType<uiStringSelect>(true))
        if (row->m_type == uiStringSelect::stringSelectType::itemsAnywhere) {
            row->Reset();
            reset = true;
        }
    if (!reset) gameStateScript::SetAccessSetting(gameStateScript::accessSetting::itemsanywhere, 0);
    RestoreFromConfirm();
}

void uiGameMenuScript::ShowControllerApplet() { inputHandler::ShowControllerApplet(false); }

void uiGameMenuScript::fields(engine::Fields& f) {
    f("m_ui", m_ui);
    f("m_pages", m_pages);
    f("m_pageShadow", m_pageShadow);
    f("m_frames", m_frames);
    f("m_menus", m_menus);
    f("m_menusOverlapText", m_menusOverlapText);
    f("m_menusMouse", m_menusMouse);
    f("m_notepad", m_notepad);
    f("m_root", m_root);
    f("m_flipForward", m_flipForward);
    f("m_flipBackward", m_flipBackward);
    f("m_pencil", m_pencil);
    f("m_pencilShadow", m_pencilShadow);
    f("m_pencilHold", m_pencilHold);
    f("m_confirmBox", m_confirmBox);
}

void uiGameMenuScript::bindings(engine::Bindings& b) {
    b.method("ShowMain", &uiGameMenuScript::ShowMain);
    b.method("ShowSettings", &uiGameMenuScript::ShowSettings);
    b.method("ShowSettingsAudio", &uiGameMenuScript::ShowSettingsAudio);
    b.method("ShowSettingsVideo", &uiGameMenuScript::ShowSettingsVideo);
    b.method("ShowSettingsAccess", &uiGameMenuScript::ShowSettingsAccess);
    b.method("ShowSettingsControls", &uiGameMenuScript::ShowSettingsControls);
    b.method("BackOut", &uiGameMenuScript::BackOut);
    b.method("ShowConfirm", &uiGameMenuScript::ShowConfirm);
    b.method("ConfirmYes", &uiGameMenuScript::ConfirmYes);
    b.method("ConfirmNo", &uiGameMenuScript::ConfirmNo);
    b.method("ShowControllerApplet", &uiGameMenuScript::ShowControllerApplet);
}
