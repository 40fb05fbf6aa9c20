// A control the gamepad selection can rest on: keeps `enteredSelectable` up to date from pointer
// and selection events, reports selections to the scene's UI controller input handler, and marks
// the frame's input as handled when it is submitted or clicked.
#pragma once

#include "engine/core/core.h"
#include "engine/core/pointer.h"
#include "engine/ui/selectable.h"

class uiSceneControllerInputHandler;

// Final: a group gathers its elements by type name, which a derived type would not carry.
class uiGamepadNavigationElement final : public engine::Component,
                                         public engine::IPointerEnterHandler,
                                         public engine::IPointerExitHandler,
                                         public engine::ISelectHandler,
                                         public engine::IDeselectHandler,
                                         public engine::ISubmitHandler,
                                         public engine::IPointerClickHandler {
    ENGINE_COMPONENT(uiGamepadNavigationElement)
public:
    bool autoPressOnSelect = false;
    bool denyAutoSelect = false;
    engine::Ref<engine::ui::Selectable> selectable;
    engine::Ref<engine::ui::Button> button;
    engine::Ref<uiSceneControllerInputHandler> uiSceneControllerInputHandlerInstance;
    bool pendingSelection = false;
    bool pendingAutoPress = false;
    bool interactibleThisFrame = false;

    // The control on the same object, fetched on first use.
    engine::ui::Selectable* Selectable();
    // Selects the control now, or at the next update when the object is not active.
    void Select();
    // A group's automatic selection may pick it.
    bool EligibleForAutoSelect();
    // A group's wrapping may link it.
    bool EligibleForWrap();

    void fields(engine::Fields& f) override;
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnPointerEnter(engine::PointerEventData&) override;
    void OnPointerExit(engine::PointerEventData&) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnSubmit() override;
    void OnPointerClick(engine::PointerEventData&) override;

private:
    bool m_fetched = false;
};
