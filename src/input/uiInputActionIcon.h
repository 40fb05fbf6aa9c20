// One on-screen prompt: the icons of an action's current binding at an element's lower right
// corner. Made from the input handler's prompt template by a prompt panel (uiInputActionIcons),
// it fades with the panel, hides while its element is not interactable, and can be tied to named
// states so it is active only in some modes of a screen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/vector.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "input/inputTypes.h"

namespace engine {
class Sprite;
}

class uiInputActionIcon : public engine::ui::UIBehaviour {
    ENGINE_COMPONENT(uiInputActionIcon)
public:
    struct ActiveStatePair {
        std::string name;
        std::string value;
        void fields(engine::Fields& f);
    };
    using Sprites = std::vector<std::shared_ptr<engine::Sprite>>;

    engine::Ref<engine::ui::Image> m_icon1, m_plus, m_icon2;

    void Setup(InputAction inputAction, const Sprites& icons, engine::Vector2 offset,
               engine::ui::RectTransform* uiElement, engine::ui::Image* replaceIcon, bool iconsAreShowing,
               bool injectInputIcons, const std::vector<ActiveStatePair>& states);
    void UpdateIcons(const Sprites& icons, bool iconsAreShowing);
    void OnTransitionStart(bool iconsAreShowing);
    void OnTransitionComplete();
    bool CanAcceptInput();
    bool IsInputActionPressed() const;
    void OnPressed();

    InputAction inputAction() const { return m_inputAction; }
    engine::ui::RectTransform* UIElement() const { return m_uiElement.get(); }
    float FadeSlider() const { return m_fadeSlider; }
    void set_FadeSlider(float v) { m_fadeSlider = v; }
    engine::Vector2 Offset() const { return m_offset; }
    void set_Offset(engine::Vector2 v);
    bool isActive() const { return m_isActive; }
    int iconCount() const { return m_iconCount; }

    engine::Event OnInputActionPressed;
    engine::Ref<engine::ui::Button> OnInputActionPressedCopiedFromButton;
    bool m_ignoreInputHandled = false;
    std::vector<ActiveStatePair> activeStates;

    void fields(engine::Fields& f) override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnCanvasGroupChanged() override { m_chainDirty = true; }

private:
    void place();
    void applyVisibility();
    void evaluateStates();
    void onStateChanged(const std::string& name);
    void collectChain();
    bool elementInteractable() const;
    void present(bool icons);

    InputAction m_inputAction = InputAction::Menu_Navigate;
    engine::Vector2 m_offset{0, 0};
    engine::Ref<engine::ui::RectTransform> m_uiElement;
    engine::Ref<engine::ui::Selectable> m_cachedSelectable;
    bool m_wasInteractable = false;
    engine::Ref<engine::ui::Image> m_replaceIcon;
    float m_fadeSlider = 0;
    bool m_iconsAreShowing = false;
    bool m_isActive = true;
    bool m_injectInputIcons = true;
    int m_iconCount = 0;
    Sprites m_sprites;
    std::vector<engine::Ref<engine::ui::CanvasGroup>> m_cachedCanvasGroupChain;
    bool m_chainDirty = true;
    bool m_listening = false;
};
