// One settings row for a small choice: a stepper (back, value, forward buttons) or a toggle. Each
// change is stored at once through the game-state service and pushed into a running stage; the
// window-mode row waits for its apply button instead.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "engine/core/core.h"
#include "engine/platform/backend.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "ui/optionRowColors.h"

class frontendUIScript;
class gameUIScript;
class uiApply;
class uiApplyButton;

class uiStringSelect : public engine::Component {
    ENGINE_COMPONENT(uiStringSelect)
public:
    enum class stringSelectType : int32_t {
        display = 0,
        zoneChange = 1,
        iconSize = 2,
        placementHints = 3,
        itemsAnywhere = 4,
        inputCooldown = 5,
        invalidHighlight = 6,
        musicShuffle = 7,
        constrainCursor = 8
    };

    stringSelectType m_type = stringSelectType::display;
    engine::Ref<engine::ui::Text> m_string;
    int m_selection = 0;
    engine::Ref<engine::ui::Image> m_colorSelect;
    std::vector<engine::Color> m_colorUnapplied;
    optionRowColors::Sets m_colors{};
    std::vector<engine::Ref<engine::ui::Button>> m_buttons;
    std::vector<engine::Ref<engine::ui::Toggle>> m_toggles;
    engine::Ref<uiApply> m_apply;
    engine::Ref<uiApplyButton> m_applyButton;
    bool m_needsApply = false;

    // Wires the row to the title's sound hooks and prompt.
    void SetEvents(frontendUIScript* ui);
    // Wires the row to the in-level interface's sound hook.
    void SetEvents(gameUIScript* gameUI);
    void SetOption(int direction, bool force);
    void Reset();
    void ShowPrompt();
    void OnMove(int direction);
    void MarkApplied();
    void RegisterApply(uiApply* apply) { m_apply = engine::Ref<uiApply>(apply); }
    void RegisterApply(uiApplyButton* apply) { m_applyButton = engine::Ref<uiApplyButton>(apply); }

    bool needsApply() const { return m_needsApply; }
    engine::FullScreenMode fullscreen() const;
    static int FullscreenModeToInt();
    // The highest selection of the row's type.
    int UpperBound() const;
    bool isToggle() const;

    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;
    void Awake() override;
    void OnEnable() override;

private:
    void wire(std::function<void()> change);
    void change();
    void storeAndPush();
    void setColors();
    void recolorAtFrameEnd();
    engine::Routine RecolorLater();
    engine::ui::Toggle* toggle() const { return m_toggles.empty() ? nullptr : m_toggles[0].get(); }
    std::vector<std::pair<engine::Ref<engine::ui::Button>, int>> m_buttonHandles;
    std::vector<std::pair<engine::Ref<engine::ui::Toggle>, int>> m_toggleHandles;
    std::vector<std::function<void()>> m_changeHooks;
    bool m_recolorPending = false;
};

ENGINE_ENUM(uiStringSelect::stringSelectType, display, zoneChange, iconSize, placementHints, itemsAnywhere,
            inputCooldown, invalidHighlight, musicShuffle, constrainCursor)
