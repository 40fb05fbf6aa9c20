// A prompt panel: lists which action belongs to which element of an interface panel, puts a prompt
// icon on each element, shows the current binding's icons while the gamepad is the active family
// (fading them in and out), and turns a press of the action into the element's click and an event,
// with any device family.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/vector.h"
#include "input/inputTypes.h"
#include "input/uiInputActionIcon.h"

class uiInputActionIcons : public engine::Component {
    ENGINE_COMPONENT(uiInputActionIcons)
public:
    struct inputActionIconInfo {
        InputAction inputAction = InputAction::Menu_Navigate;
        std::string ia;
        bool injectInputIcon = true;
        engine::Ref<engine::ui::RectTransform> uiElement;
        engine::Vector2 offset{0, 0};
        int scale = 1;
        engine::Ref<engine::ui::Image> replaceIcon;
        std::vector<uiInputActionIcon::ActiveStatePair> activeStateListeners;
        engine::Event OnInputActionPressed;
        bool copyEventsFromButton = true;
        bool ignoreInputHandledFlag = false;
        void fields(engine::Fields& f);
    };

    std::vector<inputActionIconInfo> m_iconUIBindings;
    std::vector<inputActionIconInfo> m_loadedUIBindings;
    std::map<InputAction, engine::Ref<uiInputActionIcon>> m_pendingInputActions;
    float m_fadeDuration = 0.5f;
    float m_invFadeDuration = 2.0f;
    float m_fadeSlider = 0;
    bool m_iconsAreShowing = false;
    std::optional<std::vector<engine::Ref<uiInputActionIcon>>> m_instancedIcons;

    void Refresh();
    void ToggleDebugLogging();

    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void onDeviceChanged();
    bool showingNow() const;
    int m_deviceHandle = 0;
    bool m_debugFlip = false;
};
