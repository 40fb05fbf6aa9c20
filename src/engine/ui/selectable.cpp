#include "engine/ui/selectable.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(Selectable)
ENGINE_REGISTER_COMPONENT(Button)
ENGINE_REGISTER_COMPONENT(Toggle)

void ColorBlock::fields(Fields& f) {
    f("normalColor", normalColor);
    f("highlightedColor", highlightedColor);
    f("pressedColor", pressedColor);
    f("selectedColor", selectedColor);
    f("disabledColor", disabledColor);
    f("colorMultiplier", colorMultiplier);
    f("fadeDuration", fadeDuration);
}

void Navigation::fields(Fields& f) {
    f("mode", mode);
    f("wrapAround", wrapAround);
    f("selectOnUp", selectOnUp);
    f("selectOnDown", selectOnDown);
    f("selectOnLeft", selectOnLeft);
    f("selectOnRight", selectOnRight);
}

void Selectable::selectableFields(Fields& f) {
    f("interactable", m_interactable);
    f("transition", m_transition);
    f("colors", m_colors);
    f("targetGraphic", m_targetGraphic);
    f("navigation", m_navigation);
}

void Selectable::fields(Fields& f) { selectableFields(f); }

void Selectable::set_interactable(bool v) {
    if (v == m_interactable) return;
    m_interactable = v;
    if (!v)
        if (auto* es = EventSystem::current(); es && es->currentSelectedGameObject() == &gameObject())
            es->SetSelectedGameObject(nullptr);
    Refresh();
}

void Selectable::set_colors(const ColorBlock& c) {
    m_colors = c;
    Refresh();
}

bool Selectable::IsInteractable() const { return m_interactable && m_groupsAllow; }

void Selectable::OnCanvasGroupChanged() {
    bool allow = CanvasGroup::GroupsAllowInteraction(gameObject());
    if (allow == m_groupsAllow) return;
    m_groupsAllow = allow;
    Refresh();
}

void Selectable::OnEnable() {
    LiveSet<Selectable>::Add(this);
    m_groupsAllow = CanvasGroup::GroupsAllowInteraction(gameObject());
    if (auto* es = EventSystem::current(); es && es->currentSelectedGameObject() == &gameObject())
        m_hasSelection = true;
    Refresh(true);
}

void Selectable::OnDisable() {
    LiveSet<Selectable>::Remove(this);
    m_pointerInside = m_pointerDown = false;
    Refresh(true);
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (m_pointerDown) return SelectionState::Pressed;
    if (m_hasSelection) return SelectionState::Selected;
    if (m_pointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Refresh(bool instant) {
    SelectionState s = currentSelectionState();
    m_shown = s;
    DoStateTransition(s, instant);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    if (m_transition != Transition::ColorTint || !m_targetGraphic) return;
    Color c = m_colors.normalColor;
    switch (state) {
        case SelectionState::Normal: c = m_colors.normalColor; break;
        case SelectionState::Highlighted: c = m_colors.highlightedColor; break;
        case SelectionState::Pressed: c = m_colors.pressedColor; break;
        case SelectionState::Selected: c = m_colors.selectedColor; break;
        case SelectionState::Disabled: c = m_colors.disabledColor; break;
    }
    m_targetGraphic->CrossFadeColor(c * m_colors.colorMultiplier, instant ? 0.0f : m_colors.fadeDuration, true);
}

void Selectable::Select() {
    auto* es = EventSystem::current();
    if (es && !es->alreadySelecting()) es->SetSelectedGameObject(&gameObject());
}

std::vector<Selectable*> Selectable::allSelectables() {
    std::vector<Selectable*> out;
    World* w = World::current();
    if (!w) return out;
    return LiveSet<Selectable>::In(*w);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    m_pointerInside = true;
    Refresh();
}
void Selectable::OnPointerExit(PointerEventData&) {
    m_pointerInside = false;
    Refresh();
}
void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerEventData::Button::Left) return;
    if (IsInteractable() && m_navigation.mode != Navigation::Mode::None) Select();
    m_pointerDown = true;
    Refresh();
}
void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerEventData::Button::Left) return;
    m_pointerDown = false;
    Refresh();
}
void Selectable::OnSelect() {
    m_hasSelection = true;
    Refresh();
}
void Selectable::OnDeselect() {
    m_hasSelection = false;
    Refresh();
}

void Selectable::OnMove(AxisEventData& e) {
    Selectable* next = nullptr;
    switch (e.moveDir) {
        case MoveDirection::Left: next = FindSelectableOnLeft(); break;
        case MoveDirection::Right: next = FindSelectableOnRight(); break;
        case MoveDirection::Up: next = FindSelectableOnUp(); break;
        case MoveDirection::Down: next = FindSelectableOnDown(); break;
        case MoveDirection::None: break;
    }
    if (next && next->isActiveAndEnabled()) {
        e.used = true;
        next->Select();
    }
}

namespace {

using Mode = Navigation::Mode;

Selectable* explicitTarget(const Ref<Component>& r) {
    auto* s = dynamic_cast<Selectable*>(r.get());
    return s && s->isActiveAndEnabled() ? s : nullptr;
}

// The point where a ray from the rect's centre along dir leaves the rect.
Vector2 edgePoint(const Rect& r, Vector2 dir) {
    Vector2 c = r.center();
    float hx = r.width * 0.5f, hy = r.height * 0.5f;
    float tx = dir.x != 0 ? hx / std::fabs(dir.x) : std::numeric_limits<float>::infinity();
    float ty = dir.y != 0 ? hy / std::fabs(dir.y) : std::numeric_limits<float>::infinity();
    float t = std::min(tx, ty);
    if (!std::isfinite(t)) return c;
    return {c.x + dir.x * t, c.y + dir.y * t};
}

}  // namespace

Selectable* Selectable::FindSelectable(Vector2 dir) const {
    float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    if (len <= 0) return nullptr;
    dir = {dir.x / len, dir.y / len};
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return nullptr;
    const Vector2 from = edgePoint(rt->canvasRect(), dir);
    const bool wrap = m_navigation.wrapAround &&
                      (m_navigation.mode == Mode::Horizontal || m_navigation.mode == Mode::Vertical);
    float best = -std::numeric_limits<float>::infinity(), farthest = -std::numeric_limits<float>::infinity();
    Selectable *pick = nullptr, *far = nullptr;
    for (Selectable* s : allSelectables()) {
        if (s == this || !s->IsInteractable() || s->m_navigation.mode == Mode::None) continue;
        auto* srt = s->GetComponent<RectTransform>();
        if (!srt) continue;
        Vector2 c = srt->canvasRect().center();
        Vector2 v{c.x - from.x, c.y - from.y};
        float dot = dir.x * v.x + dir.y * v.y;
        float sq = v.x * v.x + v.y * v.y;
        if (wrap && dot < 0) {
            // Behind: the farthest along the way back is where a wrap lands.
            float score = -dot * sq;
            if (score > farthest) {
                farthest = score;
                far = s;
            }
            continue;
        }
        if (dot <= 0 || sq <= 0) continue;
        float score = dot / sq;
        if (score > best) {
            best = score;
            pick = s;
        }
    }
    return pick ? pick : (wrap ? far : nullptr);
}

Selectable* Selectable::FindSelectableOnLeft() const {
    if (m_navigation.mode == Mode::Explicit) return explicitTarget(m_navigation.selectOnLeft);
    if (m_navigation.mode == Mode::Horizontal || m_navigation.mode == Mode::Automatic) return FindSelectable({-1, 0});
    return nullptr;
}
Selectable* Selectable::FindSelectableOnRight() const {
    if (m_navigation.mode == Mode::Explicit) return explicitTarget(m_navigation.selectOnRight);
    if (m_navigation.mode == Mode::Horizontal || m_navigation.mode == Mode::Automatic) return FindSelectable({1, 0});
    return nullptr;
}
Selectable* Selectable::FindSelectableOnUp() const {
    if (m_navigation.mode == Mode::Explicit) return explicitTarget(m_navigation.selectOnUp);
    if (m_navigation.mode == Mode::Vertical || m_navigation.mode == Mode::Automatic) return FindSelectable({0, 1});
    return nullptr;
}
Selectable* Selectable::FindSelectableOnDown() const {
    if (m_navigation.mode == Mode::Explicit) return explicitTarget(m_navigation.selectOnDown);
    if (m_navigation.mode == Mode::Vertical || m_navigation.mode == Mode::Automatic) return FindSelectable({0, -1});
    return nullptr;
}

// ---- buttons ---------------------------------------------------------------------------------

void Button::fields(Fields& f) {
    selectableFields(f);
    f("onClick", onClick);
}

void Button::press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button == PointerEventData::Button::Left) press();
}

void Button::OnSubmit() {
    press();
    // The pressed look flashes for its fade time, then the state shows again.
    if (isActiveAndEnabled() && IsInteractable()) {
        DoStateTransition(SelectionState::Pressed, false);
        StartRoutine([](Button* self) -> Routine {
            co_await WaitRealtime(self->colors().fadeDuration);
            self->Refresh();
        }(this));
    }
}

// ---- toggles ---------------------------------------------------------------------------------

void Toggle::fields(Fields& f) {
    selectableFields(f);
    f("isOn", m_isOn);
    f("graphic", m_graphic);
    f("onValueChanged", onValueChanged);
}

void Toggle::showGraphic() {
    if (Graphic* g = m_graphic.get()) g->CrossFadeColor({1, 1, 1, m_isOn ? 1.0f : 0.0f}, 0, true);
}

void Toggle::set_isOn(bool v) {
    if (v == m_isOn) return;
    m_isOn = v;
    showGraphic();
    onValueChanged.Invoke(Arg{v});
}

void Toggle::SetIsOnWithoutNotify(bool v) {
    m_isOn = v;
    showGraphic();
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button == PointerEventData::Button::Left && isActiveAndEnabled() && IsInteractable()) set_isOn(!m_isOn);
}

void Toggle::OnSubmit() {
    if (isActiveAndEnabled() && IsInteractable()) set_isOn(!m_isOn);
}

}  // namespace engine::ui
