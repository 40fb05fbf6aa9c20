// The controls screen: the game's actions in groups, one row per action with its gamepad icon and
// its key, and the rebinding flow against the input handler: the conflict list, the capture, the
// screen locked while it runs, the cancel hint, and input back two frames after it ends.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "input/inputTypes.h"

namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
class ScrollRect;
class Scrollbar;
class Selectable;
class Text;
}  // namespace engine::ui
class stringIdScript;
class uiGamepadNavigationGroup;
class uiInputBindings;

// A row of the list.
class uiInputBinding : public engine::Component {
public:
    InputAction m_inputAction = InputAction::Menu_Navigate;
    virtual engine::ui::Selectable* Selectable() const = 0;
    virtual void OnRebindStarted() = 0;
    virtual void OnRebindOver() = 0;
    virtual void OnBindingsRefresh() = 0;
};

class uiInputBinding_Simple : public uiInputBinding {
    ENGINE_COMPONENT(uiInputBinding_Simple)
public:
    engine::Ref<engine::ui::Text> m_inputActionTextUI;
    engine::Ref<stringIdScript> m_inputActionStringId;
    engine::Ref<engine::ui::Image> m_gamepadIcon, m_gamepadIconAlt;
    engine::Ref<engine::ui::Text> m_kbmString;
    engine::Ref<engine::ui::Button> m_rebindButton;
    std::vector<engine::Ref<engine::Object>> m_showOnRebind, m_hideOnRebind;
    bool m_isCapturingRebind = false;
    bool m_pendingRefresh = false;
    engine::Ref<uiInputBindings> m_bindingsParent;

    engine::ui::Selectable* Selectable() const override;
    void OnRebindStarted() override;
    void OnRebindOver() override;
    void OnBindingsRefresh() override { m_pendingRefresh = true; }
    void RefreshNow();

    void fields(engine::Fields& f) override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void listenCapture(bool on);
    int m_click = 0, m_device = 0, m_captured = 0, m_complete = 0;
};

class uiInputBindingGroup : public engine::Component {
    ENGINE_COMPONENT(uiInputBindingGroup)
public:
    engine::Ref<engine::ui::Text> m_label;
    engine::Ref<stringIdScript> m_labelStringId;
    std::string m_groupName = "~unknown~";
    engine::Ref<engine::ui::Image> m_gamepadIcon, m_kbmIcon;
    bool m_pendingRefresh = true;

    void fields(engine::Fields& f) override;
    void Awake() override;
    void Update() override;
};

// The hint shown while a capture runs: its format text filled with a placeholder and the Back key,
// the gamepad Back icon moved over the placeholder.
class uiRebindCancelInstruction : public engine::Component {
    ENGINE_COMPONENT(uiRebindCancelInstruction)
public:
    std::string m_stringGamepadAndKBM, m_stringGamepadOnly;
    engine::Ref<engine::ui::Text> m_text;
    engine::Ref<engine::ui::Image> m_buttonIcon;
    float m_buttonIconBuffer = 3;
    char32_t m_characterSubstitute = U'\u00B7';
    std::string m_stringSubstitute = "  \u00B7   ";

    // "{0}" and "{1}" replaced; a format with any other brace is shown as it stands (ok false).
    static std::string Format(const std::string& format, const std::string& arg0, const std::string& arg1, bool& ok);
    void Refresh();

    void fields(engine::Fields& f) override;
    void Start() override { Refresh(); }
    void OnEnable() override {
        if (started()) Refresh();
    }
};

class uiInputBindings : public engine::Component {
    ENGINE_COMPONENT(uiInputBindings)
public:
    struct InputActionGroup {
        std::string groupName = "<Group>";
        std::vector<InputAction> inputActions;
        void fields(engine::Fields& f);
    };

    std::vector<InputActionGroup> m_inputActionGroups, m_inputActionGroupsDemo;
    std::map<std::string, std::vector<InputAction>> m_inputActionMap;
    engine::Ref<uiInputBindingGroup> m_uiInputActionGroupTemplate;
    engine::Ref<uiInputBinding_Simple> m_uiSimpleBindingTemplate;
    std::vector<engine::Ref<uiInputBindingGroup>> m_groupInstances;
    std::vector<engine::Ref<uiInputBinding>> m_bindingInstances;
    engine::Ref<engine::ui::RectTransform> m_root;
    // The control linked above the first row and locked while a capture runs: the screen's back
    // button, or on a page whose back lies below the list the control above it (any selectable).
    engine::Ref<engine::ui::Selectable> m_backButton;
    engine::Ref<engine::ui::Button> m_defaultsButton;
    engine::Ref<engine::Object> m_cancelRebindInstruction;
    engine::Ref<engine::ui::CanvasGroup> m_canvasGroup;
    engine::Ref<uiGamepadNavigationGroup> m_navGroup;  // the screen's own, looked up when created
    engine::Ref<engine::ui::ScrollRect> m_scrollRect;
    engine::Ref<engine::ui::Scrollbar> m_scrollbar;
    engine::Ref<engine::ui::Selectable> m_cachedEnteredSelectable;
    bool m_instantiateOnceOnly = false, m_instantiatedOnce = false;
    bool m_bindingFinished = false, m_isBinding = false, m_pendingRebindStart = false;
    int m_disabledInteractivityFrames = 0;
    bool m_pendingScrollViewReset = false;

    bool isBinding() const { return m_isBinding; }
    void OnRebindButtonPressed();
    void OnRebindButtonPressed(InputAction action, int slot);
    void OnDefaultsButtonPressed();
    void Refresh(bool recreateInstances);
    // The other actions of the first group holding the action, in group order.
    std::vector<InputAction> ConflictList(InputAction action) const;
    void ScrollTo(engine::ui::Selectable* selected);

    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void onRebindComplete();
    void setDefaultsShown(bool shown);
    int m_device = 0, m_captured = 0, m_complete = 0, m_defaults = 0;
};

// A test helper for rebinding: the operating system's pointer is locked while the gamepad is used.
class rebindTestingScript : public engine::Component {
    ENGINE_COMPONENT(rebindTestingScript)
public:
    void Start() override;
    void OnDestroy() override;

private:
    int m_device = 0;
};
