/*
 * Puts the size and window mode chosen in option rows onto the display when an apply button is
 * clicked. Rows registered with a button have it call OptionChange, which enables the button while
 * a row still needs applying; Apply then sets the display, marks the rows applied and turns the
 * button off. The reset path goes to windowed mode first, waits for the display to report it,
 * resets the rows and ends in the same Apply. The second component does the same work with toggle
 * rows and also rescales the scene.
 */
#include "ui/uiApply.h"

#include "engine/platform/screen.h"
#include "input/uiGamepadNavigationGroup.h"
#include "input/uiSceneControllerInputHandler.h"
#include "state/gameStateScript.h"
#include "state/screenScaleScript.h"
#include "state/titleBackgroundPan.h"
#include "ui/uiResolutionSelect.h"
#include "ui/uiStringSelect.h"
#include "ui/uiToggle.h"

ENGINE_REGISTER_COMPONENT(uiApply)
ENGINE_REGISTER_COMPONENT(uiApplyButton)

engine::Routine WaitForWindowed(const engine::Object& who) {
    // Unscaled: a paused game (time scale 0) must not hold the reset for ever; nor may a display
    // that never reports the change.
    const float until = engine::Time::unscaledTime + uiApply::c_windowedWait;
    // The mode is tested before the first wait, so a display that is already windowed costs no
    // frame.
    while (engine::Screen::fullScreen()) {
        if (engine::Time::unscaledTime >= until) {
            engine::Log::Warning("DefaultResolution: the display did not report the windowed mode within 2 s; going on",
                                 &who);
            co_return;
        }
        co_await engine::NextFrame();
    }
}

void uiApply::fields(engine::Fields& f) {
    f("m_colorUnapplied", m_colorUnapplied);
    f("m_resolutions", m_resolutions);
    f("m_stringSelects", m_stringSelects);
}

void uiApply::bindings(engine::Bindings& b) {
    b.method("OptionChange", &uiApply::OptionChange);
    b.method("Apply", &uiApply::Apply);
    b.method("Reset", &uiApply::Reset);
    // Reset starts the routine by this name, so the two strings must stay the same.
    b.routine("DefaultResolution", &uiApply::DefaultResolution);
}

void uiApply::Start() {
    if (engine::ui::Button* b = button()) {
        // The listener holds a Ref and tests it before the call instead of keeping a bare this.
        engine::Ref<uiApply> self(this);
        m_clickHandle = b->onClick.AddListener([self](const engine::Arg&) {
            if (self) self->Apply();
        });
    }
}

void uiApply::SetOptions(const std::vector<engine::Ref<uiResolutionSelect>>& resolutions,
                         const std::vector<engine::Ref<uiStringSelect>>& stringSelects) {
    m_resolutions = resolutions;
    m_stringSelects = stringSelects;
    for (auto& r : m_resolutions)
        if (r) r->RegisterApply(this);
    for (auto& s : m_stringSelects)
        if (s) s->RegisterApply(this);
    // The rows showed their values before they knew this button: judge them now, so the button is
    // not offered with nothing to apply.
    OptionChange();
}

void uiApply::OptionChange() {
    engine::Log::Info("OptionChange activated", this);
    bool any = false;
    // Once one row needs applying, the short circuit skips the question for the rest.
    for (auto& r : m_resolutions) any = any || (r && r->needsApply());
    for (auto& s : m_stringSelects) any = any || (s && s->needsApply());
    if (engine::ui::Button* b = button()) b->set_interactable(any);
}

void uiApply::Apply() {
    engine::Log::Info("Apply activated", this);
    // The display's present size and mode are the fallback, so an empty or all-null row list
    // leaves that part as it is.
    int w = engine::Screen::width(), h = engine::Screen::height();
    engine::FullScreenMode mode = engine::Screen::fullScreenMode();
    // The last non-null row decides the size: with rows A, B and null, B's width and height are
    // used.
    for (auto it = m_resolutions.rbegin(); it != m_resolutions.rend(); ++it)
        if (*it) {
            w = (*it)->width();
            h = (*it)->height();
            break;
        }
    // No break here, yet the rule is the same as for the size: each row overwrites the mode, so
    // the last non-null one wins.
    for (auto& s : m_stringSelects)
        if (s) mode = s->fullscreen();
    engine::Screen::SetResolution(w, h, mode);
    gameStateScript::SetResolution(w, h);
    // Rows are marked only after their values have been read and handed to the display.
    for (auto& r : m_resolutions)
        if (r) r->MarkApplied();
    for (auto& s : m_stringSelects)
        if (s) s->MarkApplied();
    if (engine::ui::Button* b = button()) {
        b->set_interactable(false);
        // Off and on again: the group rebuilds its selection without the button that just went dark.
        if (auto* group = b->GetComponentInParent<uiGamepadNavigationGroup>()) {
            group->set_enabled(false);
            group->set_enabled(true);
        }
    }
}

void uiApply::Reset() { StartRoutine("DefaultResolution"); }

engine::Routine uiApply::DefaultResolution() {
    // The order matters: the rows are reset only once the wait has ended, and Apply then reads the
    // values that the reset left in them.
    engine::Screen::set_fullScreenMode(engine::FullScreenMode::Windowed);
    co_await WaitForWindowed(gameObject());
    for (auto& r : m_resolutions)
        if (r) r->Reset();
    for (auto& s : m_stringSelects)
        if (s) s->Reset();
    Apply();
}

void uiApplyButton::fields(engine::Fields& f) {
    f("m_resolutions", m_resolutions);
    f("m_toggles", m_toggles);
}

void uiApplyButton::bindings(engine::Bindings& b) {
    b.method("OptionChange", &uiApplyButton::OptionChange);
    b.method("Apply", &uiApplyButton::Apply);
}

void uiApplyButton::Start() {
    auto* b = GetComponent<engine::ui::Button>();
    if (b) {
        engine::Ref<uiApplyButton> self(this);
        b->onClick.AddListener([self](const engine::Arg&) {
            if (self) self->Apply();
        });
    }
    for (auto& r : m_resolutions)
        if (r) r->RegisterApply(this);
    for (auto& t : m_toggles)
        if (t) t->RegisterApply(this);
    // The button starts dark without asking the rows; a later OptionChange lights it when one of
    // them needs applying.
    if (b) b->set_interactable(false);
}

void uiApplyButton::OptionChange() {
    engine::Log::Info("OptionChange activated", this);
    bool any = false;
    for (auto& r : m_resolutions) any = any || (r && r->needsApply());
    for (auto& t : m_toggles) any = any || (t && t->needsApply());
    if (auto* b = GetComponent<engine::ui::Button>()) b->set_interactable(any);
}

void uiApplyButton::Apply() {
    engine::Log::Info("Apply activated", this);
    int w = engine::Screen::width(), h = engine::Screen::height();
    // This button handles the window mode as a plain on or off flag, where the other one passes a
    // FullScreenMode.
    bool full = engine::Screen::fullScreen();
    for (auto it = m_resolutions.rbegin(); it != m_resolutions.rend(); ++it)
        if (*it) {
            w = (*it)->width();
            h = (*it)->height();
            break;
        }
    for (auto it = m_toggles.rbegin(); it != m_toggles.rend(); ++it)
        if (*it) {
            full = (*it)->toggle();
            break;
        }
    engine::Screen::SetResolution(w, h, full);
    for (screenScaleScript* s : engine::FindObjectsOfType<screenScaleScript>()) s->SetResolution(w, h);
    if (auto* pan = engine::FindObjectOfType<titleBackgroundPan>()) {
        // The scale is the largest whole number of 850 by 480 blocks that fits both ways, and at
        // least 1. At 2560 by 1080 the divisions give 3 and 2, so it is 2; at 800 by 450 both give
        // 0, so it is raised to 1.
        pan->m_pixelScale = static_cast<float>(std::max(1, std::min(w / 850, h / 480)));
        // Follows the height alone: 1080 gives 5.4.
        pan->m_orthoSize = static_cast<float>(h) / 200.0f;
    }
    for (auto& r : m_resolutions)
        if (r) r->MarkApplied();
    for (auto& t : m_toggles)
        if (t) t->MarkApplied();
    if (auto* b = GetComponent<engine::ui::Button>()) b->set_interactable(false);
    // Comes after the button has gone dark, so the selection is moved when this button can no
    // longer be used.
    if (auto* handler = engine::FindObjectOfType<uiSceneControllerInputHandler>()) handler->SelectPreviousUIElement();
}
