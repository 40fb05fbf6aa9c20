/*
 * Creates one prompt for each bound element and runs them as a set. Awake keeps the entries that
 * have an element; the first Refresh that can build makes their prompts, and later ones change
 * sprites and start a fade. m_loadedUIBindings and m_instancedIcons are matched by index. Update
 * moves the shared fade, works out which icon may answer for each action, then raises the presses.
 */
#include "input/uiInputActionIcons.h"

#include "engine/render/sprite.h"
#include "input/inputHandler.h"

ENGINE_REGISTER_COMPONENT(uiInputActionIcons)

void uiInputActionIcons::inputActionIconInfo::fields(engine::Fields& f) {
    // Actions are stored by member name.
    std::string action = f.writing() ? std::string(InputActionName(inputAction)) : std::string();
    f("inputAction", action);
    // An empty name is no error and leaves the action as it was.
    if (f.reading() && !action.empty() && !InputActionFromName(action, inputAction))
        f.context().Error("inputAction", "\"" + action + "\" is no input action");
    f("ia", ia);
    f("injectInputIcon", injectInputIcon);
    f("uiElement", uiElement);
    f("offset", offset);
    f("scale", scale);
    f("replaceIcon", replaceIcon);
    f("activeStateListeners", activeStateListeners);
    f("OnInputActionPressed", OnInputActionPressed);
    f("copyEventsFromButton", copyEventsFromButton);
    f("ignoreInputHandledFlag", ignoreInputHandledFlag);
}

void uiInputActionIcons::fields(engine::Fields& f) {
    f("m_iconUIBindings", m_iconUIBindings);
    f("m_fadeDuration", m_fadeDuration);
}

void uiInputActionIcons::bindings(engine::Bindings& b) {
    b.method("ToggleDebugLogging", &uiInputActionIcons::ToggleDebugLogging);
}

void uiInputActionIcons::Awake() {
    m_invFadeDuration = m_fadeDuration > 0 ? 1.0f / m_fadeDuration : 0.0f;
    m_loadedUIBindings.clear();
    for (const auto& entry : m_iconUIBindings) {
        if (!entry.uiElement) continue;
        m_loadedUIBindings.push_back(entry);
        m_pendingInputActions[entry.inputAction] = {};
    }
}

bool uiInputActionIcons::showingNow() const {
    inputHandler* input = inputHandler::Instance();
    const bool forced = input && input->ForceShowInputActionIcons();
    const bool gamepad = inputHandler::CurrentControllerInputType() == inputHandler::ControllerInputType::Gamepad;
    // The comparison works as an exclusive or: with the debug flip set, a gamepad hides the
    // prompts and a keyboard shows them, unless they are forced.
    return (forced || gamepad) != m_debugFlip;
}

void uiInputActionIcons::OnEnable() {
    m_iconsAreShowing = showingNow();
    // Starts at its end value, so enabling the panel plays no fade.
    m_fadeSlider = m_iconsAreShowing ? 1.0f : 0.0f;
    engine::Ref<uiInputActionIcons> self(this);
    // The listener tests its weak handle, so a call that comes after the panel is gone does
    // nothing.
    m_deviceHandle = inputHandler::OnControllerInputTypeChanged.AddListener([self] {
        if (self) self->onDeviceChanged();
    });
    Refresh();
}

void uiInputActionIcons::OnDisable() {
    inputHandler::OnControllerInputTypeChanged.RemoveListener(m_deviceHandle);
    m_deviceHandle = 0;
}

void uiInputActionIcons::onDeviceChanged() {
    m_iconsAreShowing = showingNow();
    Refresh();
}

void uiInputActionIcons::ToggleDebugLogging() {
    m_debugFlip = !m_debugFlip;
    m_iconsAreShowing = showingNow();
    Refresh();
}

void uiInputActionIcons::Refresh() {
    inputHandler* input = inputHandler::Instance();
    // Returning here leaves m_instancedIcons unset, so Update stays idle and a later Refresh can
    // still build the prompts.
    if (inputHandler::CurrentControllerInputType() == inputHandler::ControllerInputType::Unknown || !input ||
        !input->InputActionIconTemplate)
        return;
    auto spritesOf = [input](InputAction a) {
        const controlScheme::SpriteArray icons = input->QueryInputActionIcons(a, 0);
        return icons ? *icons : uiInputActionIcon::Sprites{};
    };
    if (m_instancedIcons) {
        for (auto& icon : *m_instancedIcons)
            if (icon) {
                icon->UpdateIcons(spritesOf(icon->inputAction()), m_iconsAreShowing);
                // Has to follow UpdateIcons, which switches the images off at once when prompts
                // are being hidden; this call turns them on again for the fade out.
                icon->OnTransitionStart(m_iconsAreShowing);
            }
        return;
    }
    m_instancedIcons.emplace();
    for (auto& entry : m_loadedUIBindings) {
        // A name in ia that parses wins over inputAction; one that does not is passed over.
        if (InputAction parsed; !entry.ia.empty() && InputActionFromName(entry.ia, parsed)) entry.inputAction = parsed;
        uiInputActionIcon* icon = engine::Instantiate(input->InputActionIconTemplate.get());
        if (!icon) {
            // An empty handle holds the place, so later prompts keep the index of their binding.
            m_instancedIcons->emplace_back();
            continue;
        }
        icon->gameObject().SetActive(true);
        icon->Setup(entry.inputAction, spritesOf(entry.inputAction), entry.offset, entry.uiElement.get(),
                    entry.replaceIcon.get(), m_iconsAreShowing, entry.injectInputIcon, entry.activeStateListeners);
        icon->m_ignoreInputHandled = entry.ignoreInputHandledFlag;
        if (entry.scale <= 0) entry.scale = 1;
        // A mirrored element must not mirror its prompt.
        const engine::Vector3 world = icon->transform().lossyScale();
        const float s = static_cast<float>(entry.scale);
        const engine::Vector3 local = icon->transform().localScale();
        // Setup left the local scale at 1, so the sign of the world scale is the parent's. Under a
        // parent mirrored in x, a scale of 2 becomes (-2, 2), and the two minus signs cancel.
        icon->transform().set_localScale({world.x < 0 ? -s : s, world.y < 0 ? -s : s, local.z});
        icon->OnInputActionPressed = entry.OnInputActionPressed;
        if (entry.copyEventsFromButton && entry.uiElement)
            icon->OnInputActionPressedCopiedFromButton = engine::Ref<engine::ui::Button>(
                entry.uiElement->gameObject().GetComponent<engine::ui::Button>());
        // Puts a new prompt straight into its final state, without a fade.
        icon->OnTransitionComplete();
        m_instancedIcons->emplace_back(icon);
    }
}

void uiInputActionIcons::Update() {
    if (!m_instancedIcons) return;
    const float target = m_iconsAreShowing ? 1.0f : 0.0f;
    if (m_fadeSlider != target) {
        // A fade of no length switches at once.
        const float step = m_fadeDuration > 0 ? engine::Time::deltaTime / m_fadeDuration : 1.0f;
        // The clamp lands exactly on the target, which the equality test below depends on. With a
        // duration of 0.5 and frames of 0.1 the step is 0.2, so a full fade takes about five
        // frames.
        m_fadeSlider = m_iconsAreShowing ? std::min(1.0f, m_fadeSlider + step) : std::max(0.0f, m_fadeSlider - step);
        if (m_fadeSlider == target)
            for (auto& icon : *m_instancedIcons)
                if (icon) icon->OnTransitionComplete();
    }
    // Emptied every frame, so an icon that has stopped accepting input cannot be pressed from an
    // old entry.
    for (auto& [action, icon] : m_pendingInputActions) icon = {};
    for (size_t i = 0; i < m_loadedUIBindings.size() && i < m_instancedIcons->size(); ++i) {
        uiInputActionIcon* icon = (*m_instancedIcons)[i].get();
        if (!icon) continue;
        icon->set_FadeSlider(m_fadeSlider);
        // There is one slot per action: when two icons accept the same action, the later binding
        // replaces the earlier and alone is pressed.
        if (icon->CanAcceptInput()) m_pendingInputActions[icon->inputAction()] = engine::Ref<uiInputActionIcon>(icon);
    }
    // Presses wait until every icon has been checked, so what a handler changes does not affect
    // which icons were accepted this frame.
    for (auto& [action, icon] : m_pendingInputActions)
        if (icon && icon->IsInputActionPressed()) icon->OnPressed();
}
