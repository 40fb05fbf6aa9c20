/*
 * Runs one settings row, either a stepper that cycles through numbered values or a toggle.
 * OnEnable loads the stored value, clicks go through the listeners made by wire, and both end in
 * SetOption, which wraps the selection, updates the label or swatch and hands on to storeAndPush.
 * The display type stops before that: it only marks itself as needing apply and recolours its
 * buttons at the end of the frame. The change hooks run before a listener changes the value.
 */
#include "ui/uiStringSelect.h"

#include "engine/platform/screen.h"
#include "stage/gameScript.h"
#include "state/gameStateScript.h"
#include "ui/frontendUIScript.h"
#include "ui/gameUIScript.h"
#include "ui/uiApply.h"
#include "ui/uiGameMenuScript.h"

ENGINE_REGISTER_COMPONENT(uiStringSelect)

using Type = uiStringSelect::stringSelectType;
using Access = gameStateScript::accessSetting;

namespace {

// The access setting a stepper or the items-anywhere row stores into.
bool AccessOf(Type t, Access& out) {
    // The display, musicShuffle and constrainCursor types have no access setting: they return
    // false and leave out untouched.
    switch (t) {
        case Type::zoneChange: out = Access::zonefade; return true;
        case Type::iconSize: out = Access::iconsize; return true;
        case Type::placementHints: out = Access::placementhints; return true;
        case Type::itemsAnywhere: out = Access::itemsanywhere; return true;
        case Type::inputCooldown: out = Access::inputcooldown; return true;
        case Type::invalidHighlight: out = Access::invalidhighlight; return true;
        default: return false;
    }
}

// The label key of a stepper's value.
const char* LabelKey(Type t, int selection) {
    if (t == Type::iconSize) {
        static const char* const keys[] = {"menu_toggle_default", "menu_toggle_2x", "menu_toggle_3x"};
        // A stored value outside 0 to 2 shows the default label instead of reading past the table.
        return keys[selection < 0 || selection > 2 ? 0 : selection];
    }
    if (t == Type::zoneChange) return selection == 1 ? "menu_toggle_fade" : "menu_toggle_default";
    return selection == 1 ? "menu_toggle_on" : "menu_toggle_default";
}

}  // namespace

void uiStringSelect::fields(engine::Fields& f) {
    f("m_type", m_type);
    f("m_string", m_string);
    f("m_selection", m_selection);
    f("m_colorSelect", m_colorSelect);
    f("m_colorUnapplied", m_colorUnapplied);
    f("m_buttons", m_buttons);
    f("m_toggles", m_toggles);
    f("m_apply", m_apply);
    f("m_applyButton", m_applyButton);
}

void uiStringSelect::bindings(engine::Bindings& b) {
    b.method("Reset", &uiStringSelect::Reset);
    b.method("ShowPrompt", &uiStringSelect::ShowPrompt);
    b.method("OnMove", &uiStringSelect::OnMove);
    b.method("MarkApplied", &uiStringSelect::MarkApplied);
}

bool uiStringSelect::isToggle() const {
    return m_type == Type::itemsAnywhere || m_type == Type::musicShuffle || m_type == Type::constrainCursor;
}

int uiStringSelect::UpperBound() const {
    if (m_type == Type::iconSize) return 2;
    // With no colours the count gives -1; the floor of 0 keeps SetOption from selecting index -1.
    if (m_type == Type::invalidHighlight) return std::max(0, gameStateScript::GetValidationColorCount() - 1);
    return 1;
}

int uiStringSelect::FullscreenModeToInt() { return engine::Screen::fullScreen() ? 0 : 1; }

// The mode the row has chosen, which may differ from the screen's until it is applied.
engine::FullScreenMode uiStringSelect::fullscreen() const {
    if (m_selection == 1) return engine::FullScreenMode::Windowed;
    return gameStateScript::flags().s_fullscreenExclusive ? engine::FullScreenMode::ExclusiveFullScreen
                                                          : engine::FullScreenMode::FullScreenWindow;
}

void uiStringSelect::Awake() {
    if (m_type == Type::display) m_colors = optionRowColors::Build(m_buttons, m_colorUnapplied, gameObject());
}

void uiStringSelect::wire(std::function<void()> change) {
    // One set of listeners whatever the number of interfaces: a row wired to both the title and the
    // pause menu steps once per click and tells both.
    const bool first = m_buttonHandles.empty() && m_toggleHandles.empty();
    // The hook is kept on every call, even when the listeners already exist.
    m_changeHooks.push_back(std::move(change));
    if (!first) return;
    engine::Ref<uiStringSelect> self(this);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (!m_buttons[i]) continue;
        // The first button steps back and each later one forward.
        const int dir = i == 0 ? -1 : 1;
        const int h = m_buttons[i]->onClick.AddListener([self, dir](const engine::Arg&) {
            if (uiStringSelect* row = self.get()) {
                row->change();
                // A hook could destroy the row, so the reference is tested again before row is
                // used.
                if (self) row->SetOption(dir, false);
            }
        });
        m_buttonHandles.emplace_back(m_buttons[i], h);
    }
    for (auto& t : m_toggles) {
        if (!t) continue;
        const int h = t->onValueChanged.AddListener([self](const engine::Arg&) {
            uiStringSelect* row = self.get();
            if (!row) return;
            row->change();
            // Direction 0, since SetOption reads the new value from the toggle itself.
            row->SetOption(0, false);
            if (row->m_type == Type::itemsAnywhere) row->ShowPrompt();
        });
        m_toggleHandles.emplace_back(t, h);
    }
}

void uiStringSelect::change() {
    for (auto& hook : m_changeHooks) hook();
}

void uiStringSelect::SetEvents(frontendUIScript* ui) {
    engine::Ref<frontendUIScript> ref(ui);
    wire([ref] {
        if (ref) ref->Change();
    });
}

void uiStringSelect::SetEvents(gameUIScript* gameUI) {
    engine::Ref<gameUIScript> ref(gameUI);
    wire([ref] {
        if (ref) ref->Change();
    });
}

void uiStringSelect::OnEnable() {
    // A recolour still waiting when the row was disabled may never have cleared the flag; left
    // true, it would block each later one.
    m_recolorPending = false;
    if (m_type == Type::display) {
        m_selection = FullscreenModeToInt();
    } else if (Access a; AccessOf(m_type, a) && !isToggle()) {
        m_selection = gameStateScript::GetAccessSetting(a);
    } else if (engine::ui::Toggle* t = toggle()) {
        // Set from code without telling the listeners: only a player's change asks the items-anywhere
        // question. SetOption below stores the state again.
        bool on = false;
        if (m_type == Type::itemsAnywhere) on = gameStateScript::GetAccessSetting(Access::itemsanywhere) == 1;
        if (m_type == Type::musicShuffle) on = gameStateScript::AudioShuffle();
        if (m_type == Type::constrainCursor) on = gameStateScript::ConstrainCursor();
        t->SetIsOnWithoutNotify(on);
    }
    if (m_string) {
        if (auto font = gameStateScript::GetFont(stringIdScript::fontStyle::small)) m_string->set_font(font);
    }
    // Shows the loaded value without storing it for steppers. On the display row this also drops a
    // choice that was never applied, as the selection now equals the screen mode.
    SetOption(0, false);
}

void uiStringSelect::SetOption(int direction, bool force) {
    m_selection += direction;
    const int upper = UpperBound();
    // Steps wrap round: on iconSize, 0 back gives 2, and 2 forward gives 3, then 0.
    if (m_selection < 0) m_selection = upper;
    if (m_selection > upper) m_selection = 0;
    switch (m_type) {
        case Type::display:
            if (m_string)
                m_string->set_text(
                    gameStateScript::GetString(m_selection != 0 ? "menu_toggle_windowed" : "menu_toggle_fullscreen"));
            // Stepping back to the current mode clears the mark again.
            m_needsApply = m_selection != FullscreenModeToInt();
            recolorAtFrameEnd();
            if (m_apply) m_apply->OptionChange();
            if (m_applyButton) m_applyButton->OptionChange();
            return;
        case Type::invalidHighlight:
            if (m_colorSelect) m_colorSelect->set_color(gameStateScript::GetValidationColor(m_selection));
            if (direction != 0 || force) storeAndPush();
            return;
        case Type::itemsAnywhere:
        case Type::musicShuffle:
        case Type::constrainCursor:
            // The toggle decides the value here, so the stepped and wrapped selection is replaced.
            if (engine::ui::Toggle* t = toggle()) m_selection = t->isOn() ? 1 : 0;
            storeAndPush();
            return;
        default:
            if (m_string) m_string->set_text(gameStateScript::GetString(LabelKey(m_type, m_selection)));
            if (direction != 0 || force) storeAndPush();
            return;
    }
}

void uiStringSelect::storeAndPush() {
    // Null when no stage is found; the value is then only stored.
    gameScript* stage = gameScript::Find();
    const bool on = m_selection == 1;
    // Stored before the stage is told, because SetIconSize, SetItemsValidAnywhere and
    // SetInvalidHighlight are given no value.
    if (Access a; AccessOf(m_type, a)) gameStateScript::SetAccessSetting(a, m_selection);
    switch (m_type) {
        case Type::zoneChange:
            if (stage) stage->set_zoneChangeFade(on);
            break;
        case Type::iconSize:
            if (stage) stage->SetIconSize();
            break;
        case Type::itemsAnywhere:
            if (stage) stage->SetItemsValidAnywhere();
            break;
        case Type::invalidHighlight:
            if (stage) stage->SetInvalidHighlight();
            break;
        case Type::musicShuffle:
            gameStateScript::set_AudioShuffle(on);
            if (stage) stage->MusicShuffle(on);
            break;
        case Type::constrainCursor: gameStateScript::set_ConstrainCursor(on); break;
        // placementHints and inputCooldown end here: they are stored above and not pushed.
        default: break;
    }
}

void uiStringSelect::Reset() {
    Access a;
    switch (m_type) {
        // Selects full screen, but only as a choice still to be applied.
        case Type::display: m_selection = 0; break;
        case Type::itemsAnywhere:
        case Type::musicShuffle:
            // Silent, so the listener neither runs the hooks nor asks the question; SetOption
            // below reads the state back and stores it.
            if (engine::ui::Toggle* t = toggle()) t->SetIsOnWithoutNotify(false);
            break;
        case Type::constrainCursor:
            if (engine::ui::Toggle* t = toggle()) t->SetIsOnWithoutNotify(true);
            break;
        default:
            if (AccessOf(m_type, a)) gameStateScript::ResetAccessSetting(a);
            m_selection = 0;
            break;
    }
    // Force is needed: with direction 0 a stepper would otherwise show the value without storing
    // it.
    SetOption(0, true);
}

// Asks only when the toggle is on; whichever of the title and the pause menu is found shows its
// own question.
void uiStringSelect::ShowPrompt() {
    engine::ui::Toggle* t = toggle();
    if (!t || !t->isOn()) return;
    if (auto* title = engine::FindObjectOfType<frontendUIScript>()) title->ShowPlaceAnywherePrompt();
    if (auto* pause = engine::FindObjectOfType<uiGameMenuScript>()) pause->ShowConfirm();
}

void uiStringSelect::OnMove(int direction) {
    // Back is button 0 and forward button 2. Invoking onClick runs the hooks as a real click does;
    // a direction of 0 is dropped below.
    const size_t i = direction < 0 ? 0 : 2;
    if (direction == 0 || i >= m_buttons.size() || !m_buttons[i]) return;
    m_buttons[i]->onClick.Invoke();
}

void uiStringSelect::MarkApplied() {
    m_needsApply = false;
    recolorAtFrameEnd();
}

void uiStringSelect::setColors() {
    if (m_type == Type::display) optionRowColors::Apply(m_colors, m_buttons, gameObject(), m_needsApply);
}

void uiStringSelect::recolorAtFrameEnd() {
    if (m_type != Type::display) return;
    // An inactive row can't wait for the frame to end, so it is coloured at once.
    if (!isActiveAndEnabled()) {
        setColors();
        return;
    }
    // Several changes in one frame share one routine, which reads m_needsApply when it runs and so
    // shows the last state.
    if (m_recolorPending) return;
    m_recolorPending = true;
    StartRoutine(RecolorLater());
}

engine::Routine uiStringSelect::RecolorLater() {
    co_await engine::EndOfFrame();
    m_recolorPending = false;
    setColors();
}
