/*
 * Ties one control to the shared entered control and to the scene's UI input handler. Pointer
 * enter and selection both write enteredSelectable; exit, deselect and disable clear it only while
 * it still names this control, so a neighbour that has already taken over is not erased. Work that
 * has to wait is held in flags: a selection asked for while inactive goes through in Update, an
 * automatic press in LateUpdate.
 */
#include "input/uiGamepadNavigationElement.h"

#include "engine/ui/event_system.h"
#include "input/inputHandler.h"
#include "input/inputUiBridge.h"
#include "input/uiEventSystemExtension.h"
#include "input/uiSceneControllerInputHandler.h"

namespace Log = engine::Log;
using Type = input_types::ControllerInputType;

ENGINE_REGISTER_COMPONENT(uiGamepadNavigationElement)

void uiGamepadNavigationElement::fields(engine::Fields& f) {
    f("autoPressOnSelect", autoPressOnSelect);
    f("denyAutoSelect", denyAutoSelect);
}

void uiGamepadNavigationElement::Awake() {
    uiSceneControllerInputHandlerInstance = engine::FindObjectOfType<uiSceneControllerInputHandler>(true);
}

engine::ui::Selectable* uiGamepadNavigationElement::Selectable() {
    // The flag decides, not the handle, so an object without a control is searched once. The
    // button is filled here too and stays null until the first call.
    if (!m_fetched) {
        m_fetched = true;
        selectable = GetComponent<engine::ui::Selectable>();
        button = GetComponent<engine::ui::Button>();
    }
    return selectable.get();
}

void uiGamepadNavigationElement::Select() {
    engine::ui::Selectable* s = Selectable();
    if (!s) {
        Log::Error("No inputHandler instance!", this);
        return;
    }
    if (!gameObject().activeInHierarchy()) {
        pendingSelection = true;
        return;
    }
    // Empties the selection first, so Select() starts from none even when this control already
    // held it.
    inputUiBridge::SetSelectedGameObject(nullptr);
    s->Select();
}

bool uiGamepadNavigationElement::EligibleForAutoSelect() {
    engine::ui::Selectable* s = Selectable();
    // Mode None rules a control out, so one that uiForceUINavigationLinking left out of its chain
    // is not picked.
    return s && !denyAutoSelect && s->interactable() && s->navigation().mode != engine::ui::Navigation::Mode::None;
}

bool uiGamepadNavigationElement::EligibleForWrap() {
    engine::ui::Selectable* s = Selectable();
    return s && s->IsInteractable() && s->navigation().mode != engine::ui::Navigation::Mode::None;
}

void uiGamepadNavigationElement::Update() {
    if (pendingSelection) {
        pendingSelection = false;
        if (engine::ui::Selectable* s = Selectable()) {
            inputUiBridge::SetSelectedGameObject(nullptr);
            s->Select();
        }
    }
    engine::ui::Selectable* s = Selectable();
    // Sampled once per update for OnSubmit and OnPointerClick, so a control switched off by its
    // own click still counts as pressed.
    interactibleThisFrame = s && s->IsInteractable();
}

void uiGamepadNavigationElement::LateUpdate() {
    if (pendingAutoPress && button.get())
        engine::ui::ExecuteEvents::Execute<engine::ISubmitHandler>(&button->gameObject(),
                                                                   [](engine::ISubmitHandler& h) { h.OnSubmit(); });
    // Dropped even when there is no button, so a press cannot linger into a later frame.
    pendingAutoPress = false;
}

void uiGamepadNavigationElement::OnDisable() {
    // Reads the cached handle without a lookup: this element writes enteredSelectable through
    // Selectable(), which fills it.
    if (selectable.get() && uiEventSystemExtension::enteredSelectable.get() == selectable.get())
        uiEventSystemExtension::enteredSelectable = nullptr;
}

void uiGamepadNavigationElement::OnPointerEnter(engine::PointerEventData&) {
    uiEventSystemExtension::enteredSelectable = Selectable();
}

void uiGamepadNavigationElement::OnPointerExit(engine::PointerEventData&) {
    engine::ui::Selectable* s = Selectable();
    if (!s || uiEventSystemExtension::enteredSelectable.get() != s) return;
    // With the gamepad the selection stays where the stick put it, whatever the pointer does.
    if (inputHandler::Instance() && inputHandler::CurrentControllerInputType() != Type::Keyboard) return;
    // Skipped while a selection change is already under way, so that no second change is started
    // inside the first.
    if (inputUiBridge::currentSelectedGameObject() == &s->gameObject() && !inputUiBridge::alreadySelecting())
        inputUiBridge::SetSelectedGameObject(nullptr);
    uiEventSystemExtension::enteredSelectable = nullptr;
}

void uiGamepadNavigationElement::OnSelect() {
    uiSceneControllerInputHandler* handler = uiSceneControllerInputHandlerInstance.get();
    if (!handler) {
        // Made before the scene's handler existed: look once more.
        uiSceneControllerInputHandlerInstance = engine::FindObjectOfType<uiSceneControllerInputHandler>(true);
        handler = uiSceneControllerInputHandlerInstance.get();
    }
    if (!handler) {
        Log::Error("Missing uiSceneControllerInputHandler!", this);
        return;
    }
    // Told before enteredSelectable is written, so during this call the shared handle still holds
    // its former value.
    handler->OnSelectedUIElement(this);
    uiEventSystemExtension::enteredSelectable = Selectable();
    if (autoPressOnSelect) pendingAutoPress = true;
}

void uiGamepadNavigationElement::OnDeselect() {
    engine::ui::Selectable* s = Selectable();
    if (!s || uiEventSystemExtension::enteredSelectable.get() != s) return;
    if (inputUiBridge::currentSelectedGameObject() == &s->gameObject() && !inputUiBridge::alreadySelecting())
        inputUiBridge::SetSelectedGameObject(nullptr);
    if (uiSceneControllerInputHandler* handler = uiSceneControllerInputHandlerInstance.get())
        handler->OnDeselectedUIElement(this);
    uiEventSystemExtension::enteredSelectable = nullptr;
}

void uiGamepadNavigationElement::OnSubmit() {
    if (interactibleThisFrame) inputHandler::OnUIElementPressed(this);
}

void uiGamepadNavigationElement::OnPointerClick(engine::PointerEventData& e) {
    if (e.button == engine::PointerEventData::Button::Left && interactibleThisFrame)
        inputHandler::OnUIElementPressed(this);
}
