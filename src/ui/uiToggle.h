// The older two-state settings row (window mode or room-change transition): a button that flips
// the value and a label "name: value ".
#pragma once

#include <array>
#include <vector>

#include "engine/core/core.h"
#include "engine/ui/selectable.h"

class uiApply;
class uiApplyButton;

class uiToggle : public engine::Component {
    ENGINE_COMPONENT(uiToggle)
public:
    enum class toggleType : int32_t { none = 0, fullscreen = 1, zoneChange = 2 };

    std::string m_stringID;
    toggleType m_type = toggleType::none;
    // For fullscreen, true means full screen; for zoneChange, true means fade and false slide.
    // Start overwrites it for both types.
    bool m_toggle = true;
    // Becomes the normal colour while a fullscreen choice waits; the other button colours stay.
    engine::Color m_colorUnapplied = engine::Color::white();
    // Index 0 holds the first button's own colours, index 1 the waiting set; both are filled in
    // Start.
    std::array<engine::ui::ColorBlock, 2> m_colors{};
    std::vector<engine::Ref<engine::ui::Button>> m_buttons;
    engine::Ref<uiApply> m_apply;
    engine::Ref<uiApplyButton> m_applyButton;
    // Only a fullscreen row sets it.
    bool m_needsApply = false;

    void Toggle();
    void MarkApplied();
    void RegisterApply(uiApply* apply) { m_apply = engine::Ref<uiApply>(apply); }
    void RegisterApply(uiApplyButton* apply) { m_applyButton = engine::Ref<uiApplyButton>(apply); }
    bool needsApply() const { return m_needsApply; }
    // The chosen value, which for fullscreen can differ from the screen's until applied.
    bool toggle() const { return m_toggle; }

    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;
    void Start() override;

private:
    void refresh();
    void colorButtons(int set);
};

ENGINE_ENUM(uiToggle::toggleType, none, fullscreen, zoneChange)
