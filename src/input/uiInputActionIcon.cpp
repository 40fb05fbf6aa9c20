/*
 * Shows up to two icons, joined by a plus, for one action and tells whether that action may be
 * taken now. Setup attaches the object to its element, listens to the named states, then places
 * and fills the images; after that the owning panel drives it through UpdateIcons, the two
 * transition calls and the fade value. Enabling and opacity are decided apart: present switches
 * the images, Update writes their alpha. CanAcceptInput does not ask whether the icons are
 * showing.
 */
#include "input/uiInputActionIcon.h"

#include "engine/render/sprite.h"
#include "input/GameState.h"
#include "input/inputHandler.h"

ENGINE_REGISTER_COMPONENT(uiInputActionIcon)

void uiInputActionIcon::ActiveStatePair::fields(engine::Fields& f) {
    f("name", name);
    f("value", value);
}

void uiInputActionIcon::fields(engine::Fields& f) {
    f("m_icon1", m_icon1);
    f("m_plus", m_plus);
    f("m_icon2", m_icon2);
}

void uiInputActionIcon::Setup(InputAction inputAction, const Sprites& icons, engine::Vector2 offset,
                              engine::ui::RectTransform* uiElement, engine::ui::Image* replaceIcon,
                              bool iconsAreShowing, bool injectInputIcons, const std::vector<ActiveStatePair>& states) {
    m_inputAction = inputAction;
    m_uiElement = engine::Ref<engine::ui::RectTransform>(uiElement);
    m_injectInputIcons = injectInputIcons;
    m_offset = offset;
    m_cachedSelectable = engine::Ref<engine::ui::Selectable>(
        uiElement ? uiElement->gameObject().GetComponent<engine::ui::Selectable>() : nullptr);
    m_wasInteractable = elementInteractable();
    if (uiElement) {
        transform().SetParent(&uiElement->transform(), true);
        // Set after the reparenting, which may alter the local scale; uiInputActionIcons::Refresh
        // puts the entry's own scale on top.
        transform().set_localScale({1, 1, 1});
    }
    m_replaceIcon = engine::Ref<engine::ui::Image>(replaceIcon);
    m_iconsAreShowing = iconsAreShowing;
    if (m_replaceIcon) m_replaceIcon->set_enabled(!iconsAreShowing);
    activeStates = states;
    engine::Ref<uiInputActionIcon> self(this);
    for (const auto& pair : activeStates)
        GameState::AddListener(pair.name, GameState::OnStateChanged(this, &uiInputActionIcon::onStateChanged));
    m_listening = true;
    // Reads the present values once, so the icon starts out right without waiting for a state to
    // change.
    evaluateStates();
    place();
    UpdateIcons(icons, iconsAreShowing);
    m_chainDirty = true;
}

void uiInputActionIcon::OnDestroy() {
    if (!m_listening) return;
    // Relies on activeStates still holding the names Setup registered, so the list must not be
    // edited in between.
    for (const auto& pair : activeStates)
        GameState::RemoveListener(pair.name, GameState::OnStateChanged(this, &uiInputActionIcon::onStateChanged));
    m_listening = false;
}

void uiInputActionIcon::onStateChanged(const std::string&) { evaluateStates(); }

void uiInputActionIcon::evaluateStates() {
    if (activeStates.empty()) {
        m_isActive = true;
        return;
    }
    // The pairs are alternatives: one match is enough, so two values listed for the same state
    // make the icon active in either. A state without a value does not match.
    m_isActive = false;
    for (const auto& pair : activeStates) {
        const auto value = GameState::Get(pair.name);
        if (value && *value == pair.value) m_isActive = true;
    }
}

void uiInputActionIcon::set_Offset(engine::Vector2 v) {
    m_offset = v;
    place();
}

void uiInputActionIcon::place() {
    auto* rt = GetComponent<engine::ui::RectTransform>();
    if (!rt) return;
    rt->set_anchorMin({1, 0});
    rt->set_anchorMax({1, 0});
    rt->set_pivot({1, 0});
    const engine::Vector2 size = rt->rect().size();
    // The offset counts in icon sizes, positive being left and up. A 40 by 40 icon with offset (0,
    // 0) lands at (20, -20), centred on the element's corner; with (0.5, 0.5) it lands at (0, 0),
    // just inside it.
    rt->set_anchoredPosition({size.x / 2 - m_offset.x * size.x, -size.y / 2 + m_offset.y * size.y});
}

bool uiInputActionIcon::elementInteractable() const {
    // An element without a Selectable counts as interactable.
    return !m_cachedSelectable || m_cachedSelectable->IsInteractable();
}

void uiInputActionIcon::UpdateIcons(const Sprites& icons, bool iconsAreShowing) {
    m_sprites = icons;
    m_iconsAreShowing = iconsAreShowing;
    m_iconCount = static_cast<int>(icons.size());
    if (m_icon1) m_icon1->set_sprite(m_iconCount > 0 ? icons[0] : nullptr);
    if (m_icon2) m_icon2->set_sprite(m_iconCount > 1 ? icons[1] : nullptr);
    applyVisibility();
}

void uiInputActionIcon::present(bool icons) {
    const bool first = icons && m_iconCount > 0 && m_sprites[0];
    const bool second = icons && m_iconCount > 1 && m_sprites[1];
    if (m_icon1) m_icon1->set_enabled(first);
    // The plus and the second icon depend on the first, so a second sprite is not shown alone.
    if (m_plus) m_plus->set_enabled(first && second);
    if (m_icon2) m_icon2->set_enabled(first && second);
}

void uiInputActionIcon::applyVisibility() { present(m_iconsAreShowing && m_injectInputIcons && elementInteractable()); }

void uiInputActionIcon::OnTransitionStart(bool iconsAreShowing) {
    m_iconsAreShowing = iconsAreShowing;
    m_fadeSlider = iconsAreShowing ? 0.0f : 1.0f;
    // Both ways the icons stay for the fade; they go at its end when prompts are hidden.
    present(m_injectInputIcons && elementInteractable());
    if (m_replaceIcon) m_replaceIcon->set_enabled(!iconsAreShowing);
}

void uiInputActionIcon::OnTransitionComplete() {
    m_fadeSlider = m_iconsAreShowing ? 1.0f : 0.0f;
    applyVisibility();
    if (m_replaceIcon) m_replaceIcon->set_enabled(!m_iconsAreShowing);
}

void uiInputActionIcon::collectChain() {
    m_cachedCanvasGroupChain.clear();
    // Gathered from this object up to the root. CanAcceptInput needs that order to stop at the
    // nearest group that ignores its parents.
    for (engine::Transform* t = &transform(); t; t = t->parent())
        for (auto* g : t->gameObject().GetComponents<engine::ui::CanvasGroup>())
            m_cachedCanvasGroupChain.emplace_back(g);
    m_chainDirty = false;
}

bool uiInputActionIcon::CanAcceptInput() {
    if (!m_uiElement || !m_uiElement->gameObject().activeInHierarchy()) return false;
    if (m_cachedSelectable && !m_cachedSelectable->IsInteractable()) return false;
    if (m_chainDirty) collectChain();
    for (auto& g : m_cachedCanvasGroupChain) {
        if (!g || !g->enabled()) continue;
        // Tested before ignoreParentGroups, so a group that shuts out its parents can still refuse
        // input itself.
        if (!g->blocksRaycasts()) return false;
        if (g->ignoreParentGroups()) break;
    }
    return m_isActive;
}

bool uiInputActionIcon::IsInputActionPressed() const {
    return inputHandler::IsPressed(m_inputAction, m_ignoreInputHandled);
}

void uiInputActionIcon::OnPressed() {
    // The button's own handlers run before those of the prompt.
    if (OnInputActionPressedCopiedFromButton) OnInputActionPressedCopiedFromButton->onClick.Invoke();
    OnInputActionPressed.Invoke();
}

void uiInputActionIcon::Start() { m_chainDirty = true; }

void uiInputActionIcon::Update() {
    const bool interactable = elementInteractable();
    if (interactable != m_wasInteractable) {
        m_wasInteractable = interactable;
        applyVisibility();
    }
    // An inactive icon is drawn at alpha 0 with its images left enabled, so a change of state
    // needs no visibility pass.
    const float alpha = m_isActive ? m_fadeSlider : 0.0f;
    for (engine::ui::Image* img : {m_icon1.get(), m_plus.get(), m_icon2.get()}) {
        if (!img) continue;
        engine::Color c = img->color();
        c.a = alpha;
        img->set_color(c);
    }
}
