/*
 * Holds a chosen size apart from the screen's real one until it is applied. Button clicks,
 * OnEnable and Reset all end in SetResolution, which settles the size, writes the text, recomputes
 * m_needsApply, recolours the row and notifies the apply buttons. Passing 0 refreshes all of that
 * without stepping.
 */
#include "ui/uiResolutionSelect.h"

#include "engine/platform/screen.h"
#include "ui/frontendUIScript.h"
#include "ui/uiApply.h"

ENGINE_REGISTER_COMPONENT(uiResolutionSelect)

void uiResolutionSelect::fields(engine::Fields& f) {
    f("m_resolution", m_resolution);
    f("m_width", m_width);
    f("m_height", m_height);
    f("m_colorUnapplied", m_colorUnapplied);
    f("m_buttons", m_buttons);
    f("m_apply", m_apply);
    f("m_applyButton", m_applyButton);
}

void uiResolutionSelect::bindings(engine::Bindings& b) {
    b.method("SetResolution", &uiResolutionSelect::SetResolution);
    b.method("Reset", &uiResolutionSelect::Reset);
    b.method("MarkApplied", &uiResolutionSelect::MarkApplied);
    b.method("OnMove", &uiResolutionSelect::OnMove);
}

void uiResolutionSelect::Awake() {
    m_hasColors = !m_buttons.empty();
    if (m_hasColors) m_colors = optionRowColors::Build(m_buttons, m_colorUnapplied, gameObject());
}

void uiResolutionSelect::OnEnable() {
    // Enabling the row starts again from the screen's size, dropping a choice that was never
    // applied.
    m_width = engine::Screen::width();
    m_height = engine::Screen::height();
    SetResolution(0);
}

// Adds listeners on each call, so a second call with the same row would make one click step twice.
// Button 0 steps back and the others forward.
void uiResolutionSelect::SetEvents(frontendUIScript* ui) {
    engine::Ref<frontendUIScript> title(ui);
    engine::Ref<uiResolutionSelect> self(this);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (!m_buttons[i]) continue;
        const int dir = i == 0 ? -1 : 1;
        m_buttons[i]->onClick.AddListener([title, self, dir](const engine::Arg&) {
            if (title) title->Change();
            if (self) self->SetResolution(dir);
        });
    }
}

void uiResolutionSelect::SetResolution(int change) {
    if (change != 0) {
        const std::vector<engine::Resolution> modes = engine::Screen::resolutions();
        const int n = static_cast<int>(modes.size());
        if (n == 0) {
            // Nothing to step through: the row keeps the current size.
            if (!m_warnedNoModes)
                engine::Log::Warning("resolution row: the display lists no modes; keeping the current size", this);
            m_warnedNoModes = true;
        } else {
            int i = -1;
            for (int k = 0; k < n; ++k)
                if (modes[k].width == m_width && modes[k].height == m_height) i = k;
            // A size missing from the list falls to the first mode.
            int choice = 0;
            if (i >= 0) {
                choice = i;
                // Adding n before the second remainder keeps the index from going negative: from 0
                // of 4 modes, a step of -1 gives 3. Modes repeating the current size or below the
                // minimum are skipped, and coming back to i leaves the choice unchanged.
                for (int a = ((i + change) % n + n) % n; a != i; a = ((a + change) % n + n) % n) {
                    const engine::Resolution& m = modes[a];
                    if (m.width >= 640 && m.height >= 360 &&
                        (m.width != modes[i].width || m.height != modes[i].height)) {
                        choice = a;
                        break;
                    }
                }
            }
            m_width = modes[choice].width;
            m_height = modes[choice].height;
        }
    }
    if (m_resolution) m_resolution->set_text(std::to_string(m_width) + "x" + std::to_string(m_height));
    m_needsApply = engine::Screen::width() != m_width || engine::Screen::height() != m_height;
    setColors();
    if (m_apply) m_apply->OptionChange();
    if (m_applyButton) m_applyButton->OptionChange();
}

void uiResolutionSelect::Reset() {
    const engine::Resolution r = engine::Screen::currentResolution();
    m_width = r.width;
    m_height = r.height;
    SetResolution(0);
}

void uiResolutionSelect::MarkApplied() {
    m_needsApply = false;
    setColors();
}

void uiResolutionSelect::OnMove(int direction) {
    // The left button is index 0 and the right one index 2. Invoking the click runs the same
    // listeners as a press, so Change is called here too.
    const size_t i = direction < 0 ? 0 : 2;
    if (direction == 0 || i >= m_buttons.size() || !m_buttons[i]) return;
    m_buttons[i]->onClick.Invoke();
}

void uiResolutionSelect::setColors() {
    if (m_hasColors) optionRowColors::Apply(m_colors, m_buttons, gameObject(), m_needsApply);
}
