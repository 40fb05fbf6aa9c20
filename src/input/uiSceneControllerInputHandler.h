// The scene's UI controller input handler: decides each frame whether a gamepad hold acts as a
// click over the object under the pointer, moves the selection to the right group after every
// device switch, and tells the screen controller when the gamepad selection moves.
#pragma once

#include <vector>

#include "engine/core/core.h"

class uiGamepadNavigationElement;
class uiGamepadNavigationGroup;
class uiMenuHooks;

class uiSceneControllerInputHandler : public engine::Component {
    ENGINE_COMPONENT(uiSceneControllerInputHandler)
public:
    // The title screen controller and the in-level one, found at start (components deriving from
    // uiMenuHooks).
    engine::Ref<engine::Component> m_uiFrontend, m_uiGame;
    // UI objects over which a gamepad button acts as a held mouse button.
    std::vector<engine::Ref<engine::Object>> mouseUpForGamepadSimulationExclusionList;
    engine::Ref<uiGamepadNavigationElement> currentGamepadSelectedUIElement, prevGamepadSelectedUIElement;
    bool canSimulateMouseUpForGamepad = true;

    // After a device switch: clears the selection and what the pointer entered, then refreshes the
    // enabled group of the highest priority (the first in scene order on a tie).
    void RefreshUISelection();
    void OnSelectedUIElement(uiGamepadNavigationElement* _element);
    void OnDeselectedUIElement(uiGamepadNavigationElement* _element);
    void SelectPreviousUIElement();

    void fields(engine::Fields& f) override;
    void Start() override;
    void Update() override;
    // The keyboard walks the rows too: with nothing selected, an arrow press selects the control
    // under the pointer, else the first of the group a device switch would refresh. Late, after
    // the event system's move of this frame, so the first press only selects.
    void LateUpdate() override;

private:
    bool m_keyboardLastFrame = false;
    void findControllers();
    // The enabled group of the highest priority, the first in scene order on a tie.
    static uiGamepadNavigationGroup* highestPriorityGroup();
};
