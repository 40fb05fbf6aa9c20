/*
 * Drives the label and buttons of a two-way setting. Start reads the current value, refresh writes
 * the label from m_toggle, and Toggle flips the value and refreshes. A zoneChange flip goes
 * straight to the store and a running stage; a fullscreen flip only marks the row as waiting and
 * tells the apply controls.
 */
#include "ui/uiToggle.h"

#include "engine/io/prefs.h"
#include "engine/platform/screen.h"
#include "engine/ui/graphic.h"
#include "stage/gameScript.h"
#include "state/gameStateScript.h"
#include "ui/uiApply.h"

ENGINE_REGISTER_COMPONENT(uiToggle)

void uiToggle::fields(engine::Fields& f) {
    f("m_stringID", m_stringID);
    f("m_type", m_type);
    f("m_toggle", m_toggle);
    f("m_colorUnapplied", m_colorUnapplied);
    f("m_buttons", m_buttons);
    f("m_apply", m_apply);
    f("m_applyButton", m_applyButton);
}

void uiToggle::bindings(engine::Bindings& b) {
    b.method("Toggle", &uiToggle::Toggle);
    b.method("MarkApplied", &uiToggle::MarkApplied);
}

void uiToggle::Start() {
    // Both colour sets must be filled before the refresh below, which paints the buttons of a
    // fullscreen row.
    if (!m_buttons.empty() && m_buttons[0]) {
        m_colors[0] = m_buttons[0]->colors();
        m_colors[1] = m_colors[0];
        m_colors[1].normalColor = m_colorUnapplied;
    }
    if (m_type == toggleType::zoneChange) m_toggle = engine::PlayerPrefs::GetInt("access_zonefade", 0) == 1;
    if (m_type == toggleType::fullscreen) m_toggle = engine::Screen::fullScreen();
    refresh();
    if (auto* button = GetComponent<engine::ui::Button>()) {
        // The listener tests this reference, so a click after the row is gone does nothing.
        engine::Ref<uiToggle> self(this);
        button->onClick.AddListener([self](const engine::Arg&) {
            if (self) self->Toggle();
        });
    }
}

void uiToggle::colorButtons(int set) {
    for (auto& b : m_buttons)
        if (b) b->set_colors(m_colors[set]);
}

void uiToggle::refresh() {
    const char* value = nullptr;
    if (m_type == toggleType::zoneChange) value = m_toggle ? "menu_toggle_fade" : "menu_toggle_slide";
    if (m_type == toggleType::fullscreen) value = m_toggle ? "menu_toggle_fullscreen" : "menu_toggle_windowed";
    // A row of type none keeps whatever label it has.
    if (!value) return;
    if (auto* text = GetComponent<engine::ui::Text>())
        text->set_text(gameStateScript::GetString(m_stringID) + ": " + gameStateScript::GetString(value) + " ");
    if (m_type != toggleType::fullscreen) return;
    // Flipping twice returns to the real mode, which clears the mark and the waiting colour.
    m_needsApply = m_toggle != engine::Screen::fullScreen();
    colorButtons(m_needsApply ? 1 : 0);
    if (m_apply) m_apply->OptionChange();
    if (m_applyButton) m_applyButton->OptionChange();
}

void uiToggle::Toggle() {
    engine::Log::Info("toggle activated", this);
    m_toggle = !m_toggle;
    if (m_type == toggleType::zoneChange) {
        // Straight into the store, as the older row always did: the store is not marked changed.
        if (m_toggle) engine::PlayerPrefs::SetInt("access_zonefade", 1);
        else
            engine::PlayerPrefs::DeleteKey("access_zonefade");
        if (gameScript* stage = gameScript::Find()) stage->set_zoneChangeFade(m_toggle);
    }
    refresh();
}

void uiToggle::MarkApplied() {
    // The apply controls are not told here, unlike in refresh.
    m_needsApply = false;
    colorButtons(0);
}
