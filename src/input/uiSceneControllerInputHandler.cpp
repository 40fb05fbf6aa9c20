/*
 * Keeps the interface selection in step with the input device. RefreshUISelection drops the old
 * selection and hands over to the best navigation group, while LateUpdate does a similar job for
 * the keyboard when an arrow is pressed with nothing selected. Selection and deselection calls
 * shift two references, current and previous, and a gamepad move between elements is passed on to
 * a screen controller found in Start. Update separately works out one flag from the object under
 * the pointer.
 */
#include "input/uiSceneControllerInputHandler.h"

#include <utility>

#include "input/inputHandler.h"
#include "input/inputUiBridge.h"
#include "input/uiEventSystemExtension.h"
#include "input/uiGamepadNavigationElement.h"
#include "input/uiGamepadNavigationGroup.h"
#include "input/uiMenuHooks.h"

using Type = input_types::ControllerInputType;

ENGINE_REGISTER_COMPONENT(uiSceneControllerInputHandler)

void uiSceneControllerInputHandler::fields(engine::Fields& f) {
    f("mouseUpForGamepadSimulationExclusionList", mouseUpForGamepadSimulationExclusionList);
}

void uiSceneControllerInputHandler::findControllers() {
    m_uiFrontend = nullptr;
    m_uiGame = nullptr;
    for (uiMenuHooks* hooks : engine::FindObjectsOfType<uiMenuHooks>()) {
        // The references hold components and uiMenuHooks is not one, so the cast crosses over to
        // the component side of the same object. The first match of each kind is kept.
        auto* c = dynamic_cast<engine::Component*>(hooks);
        if (!c) continue;
        if (hooks->IsTitleScreen()) {
            if (!m_uiFrontend.get()) m_uiFrontend = c;
        } else if (!m_uiGame.get()) {
            m_uiGame = c;
        }
    }
}

void uiSceneControllerInputHandler::Start() { findControllers(); }

void uiSceneControllerInputHandler::Update() {
    // The flag starts true each frame, so the early return below leaves simulation allowed when
    // the pointer is over no interface object.
    canSimulateMouseUpForGamepad = true;
    const engine::PointerEventData* data = inputHandler::CachedPointerEvenData();
    if (!inputUiBridge::IsPointerOverGameObject(-1) || !data || !data->pointerEnter) return;
    for (const auto& excluded : mouseUpForGamepadSimulationExclusionList)
        if (excluded.get() == data->pointerEnter) {
            canSimulateMouseUpForGamepad = false;
            return;
        }
}

void uiSceneControllerInputHandler::RefreshUISelection() {
    inputUiBridge::SetSelectedGameObject(nullptr);
    // The pointer need not have moved, so the entered control is sent its exit by hand, with blank
    // event data, before the reference is dropped.
    if (engine::ui::Selectable* entered = uiEventSystemExtension::enteredSelectable.get()) {
        engine::PointerEventData e;
        engine::ui::ExecuteEvents::Execute<engine::IPointerExitHandler>(&entered->gameObject(),
                                                                        [&](engine::IPointerExitHandler& h) {
                                                                            h.OnPointerExit(e);
                                                                        });
        uiEventSystemExtension::enteredSelectable = nullptr;
    }
    if (uiGamepadNavigationGroup* best = highestPriorityGroup()) best->Refresh();
}

uiGamepadNavigationGroup* uiSceneControllerInputHandler::highestPriorityGroup() {
    // Scene order: roots in order, each tree depth first, so a tie goes to the group met first.
    uiGamepadNavigationGroup* best = nullptr;
    engine::World* world = engine::World::current();
    if (!world) return nullptr;
    for (engine::Scene* scene : {&world->activeScene(), &world->persistentScene()})
        for (engine::Object* root : scene->rootObjects())
            for (uiGamepadNavigationGroup* g : root->GetComponentsInChildren<uiGamepadNavigationGroup>())
                if (g->isActiveAndEnabled() && (!best || g->m_priority > best->m_priority)) best = g;
    return best;
}

void uiSceneControllerInputHandler::LateUpdate() {
    // A press that switches to the keyboard only clears the selection, as every switch does.
    const Type family = inputHandler::CurrentControllerInputType();
    // Must run before the returns below, so that the flag is recorded every frame. On the frame of
    // a switch to the keyboard it yields false, and that press selects nothing.
    const bool wasKeyboard = std::exchange(m_keyboardLastFrame, family == Type::Keyboard);
    if (family != Type::Keyboard || !wasKeyboard || inputUiBridge::currentSelectedGameObject()) return;
    bool walk = false;
    for (InputAction a : {InputAction::Menu_NavigateUp, InputAction::Menu_NavigateDown, InputAction::Menu_NavigateLeft,
                          InputAction::Menu_NavigateRight})
        walk = walk || inputHandler::IsPressed(a, true);
    if (!walk) return;
    engine::ui::Selectable* entered = uiEventSystemExtension::enteredSelectable.get();
    if (entered && entered->isActiveAndEnabled() && entered->IsInteractable()) {
        // An element's own Select is preferred; a control without one is selected directly through
        // the bridge.
        if (auto* element = entered->GetComponent<uiGamepadNavigationElement>()) element->Select();
        else
            inputUiBridge::SetSelectedGameObject(&entered->gameObject());
        return;
    }
    if (uiGamepadNavigationGroup* group = highestPriorityGroup())
        if (uiGamepadNavigationElement* first = group->FirstEligible()) first->Select();
}

void uiSceneControllerInputHandler::OnSelectedUIElement(uiGamepadNavigationElement* element) {
    // The element deselected on the way here is the previous one: the selection moved.
    uiGamepadNavigationElement* prev = prevGamepadSelectedUIElement.get();
    // Takes A deselected, then B selected: the previous reference holds A on entry, so the gamepad
    // move is reported. Selecting A again reports nothing.
    if (inputHandler::CurrentControllerInputType() == Type::Gamepad && prev && prev != element) {
        engine::Component* target = m_uiFrontend.get() ? m_uiFrontend.get() : m_uiGame.get();
        if (auto* hooks = dynamic_cast<uiMenuHooks*>(target)) hooks->MenuSelectionChange();
    }
    // After a deselection the current reference is already empty, so the previous one becomes
    // empty here too. It keeps an element only when the selection moved without a deselection in
    // between.
    prevGamepadSelectedUIElement = currentGamepadSelectedUIElement;
    currentGamepadSelectedUIElement = element;
}

void uiSceneControllerInputHandler::OnDeselectedUIElement(uiGamepadNavigationElement*) {
    prevGamepadSelectedUIElement = currentGamepadSelectedUIElement;
    currentGamepadSelectedUIElement = nullptr;
}

void uiSceneControllerInputHandler::SelectPreviousUIElement() {
    if (uiGamepadNavigationElement* prev = prevGamepadSelectedUIElement.get()) prev->Select();
}
