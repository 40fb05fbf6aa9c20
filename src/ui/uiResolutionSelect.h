// The screen-size row of the video settings: steps through the display's modes (one entry per
// size, at least 640 x 360) and waits for its apply button.
#pragma once

#include <vector>

#include "engine/core/core.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "ui/optionRowColors.h"

class frontendUIScript;
class uiApply;
class uiApplyButton;

class uiResolutionSelect : public engine::Component {
    ENGINE_COMPONENT(uiResolutionSelect)
public:
    engine::Ref<engine::ui::Text> m_resolution;
    // The size on offer, which can differ from the screen's; zero until OnEnable reads the screen.
    int m_width = 0, m_height = 0;
    std::vector<engine::Color> m_colorUnapplied;
    optionRowColors::Sets m_colors{};
    std::vector<engine::Ref<engine::ui::Button>> m_buttons;
    engine::Ref<uiApply> m_apply;
    engine::Ref<uiApplyButton> m_applyButton;
    // Set by SetResolution when the chosen size differs from the screen's, and cleared by
    // MarkApplied.
    bool m_needsApply = false;

    void SetEvents(frontendUIScript* ui);
    // Steps by the sign of change, -1 or 1; 0 keeps the size and only refreshes the row.
    void SetResolution(int change);
    void Reset();
    void MarkApplied();
    void OnMove(int direction);
    // The overloads fill separate references, so a row can notify both kinds of apply button.
    void RegisterApply(uiApply* apply) { m_apply = engine::Ref<uiApply>(apply); }
    void RegisterApply(uiApplyButton* apply) { m_applyButton = engine::Ref<uiApplyButton>(apply); }
    bool needsApply() const { return m_needsApply; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;
    void Awake() override;
    void OnEnable() override;

private:
    void setColors();
    bool m_hasColors = false;
    // Limits the empty mode list warning to one per row.
    bool m_warnedNoModes = false;
};
