// The apply button of the display settings: applies the governed rows' size and window mode
// together, is enabled only while a governed row shows an unapplied value, and resets to full
// screen at the display's own size ("DefaultResolution", started by name).
#pragma once

#include <vector>

#include "engine/core/core.h"
#include "engine/ui/selectable.h"

class uiResolutionSelect;
class uiStringSelect;

class uiApply : public engine::Component {
    ENGINE_COMPONENT(uiApply)
public:
    // How long the reset waits for the display to report the windowed mode before it goes on.
    static constexpr float c_windowedWait = 2.0f;

    engine::Color m_colorUnapplied = engine::Color::white();
    std::vector<engine::Ref<uiResolutionSelect>> m_resolutions;
    std::vector<engine::Ref<uiStringSelect>> m_stringSelects;

    void SetOptions(const std::vector<engine::Ref<uiResolutionSelect>>& resolutions,
                    const std::vector<engine::Ref<uiStringSelect>>& stringSelects);
    void OptionChange();
    void Apply();
    void Reset();
    engine::Routine DefaultResolution();

    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;
    void Start() override;

private:
    engine::ui::Button* button() const { return GetComponent<engine::ui::Button>(); }
    int m_clickHandle = 0;
};

class uiToggle;

// The older apply button, over resolution rows and toggle rows.
class uiApplyButton : public engine::Component {
    ENGINE_COMPONENT(uiApplyButton)
public:
    std::vector<engine::Ref<uiResolutionSelect>> m_resolutions;
    std::vector<engine::Ref<uiToggle>> m_toggles;

    void OptionChange();
    void Apply();

    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;
    void Start() override;
};

// Waits (unscaled) until the display reports the windowed mode, at most c_windowedWait seconds;
// warns when it never does. Shared by the apply button's reset and the title's own routine.
engine::Routine WaitForWindowed(const engine::Object& who);
