/*
 * Converts pointer positions, directional moves and wheel turns into values, and values back into
 * the anchors or position of the rects that show them. Slider and Scrollbar each send changes
 * through their own set, which limits the value, updates the visuals and then notifies listeners
 * if it changed. ScrollRect stores no scroll value: it derives one from the content and viewport
 * rects whenever it is needed. It pushes that value to its scrollbars, whose listeners push
 * changes back, and m_updatingBars keeps the two from calling each other in a loop.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/registry.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(Slider)
ENGINE_REGISTER_COMPONENT(Scrollbar)
ENGINE_REGISTER_COMPONENT(ScrollRect)

namespace {

// The pointer in canvas units of the canvas the rect is on.
Vector2 canvasPoint(const RectTransform& rt, Vector2 screen) {
    // Rects are measured in canvas units while the pointer comes in screen units: at a scale
    // factor of 2, a pointer at x 300 is at 150 on the canvas. Without a canvas the scale counts
    // as 1.
    Canvas* c = rt.canvas();
    float s = c ? float(c->scaleFactor()) : 1.0f;
    return {screen.x / s, screen.y / s};
}

// Where along a rect a point lies, 0..1 (0 at the left or bottom).
float along(const Rect& r, Vector2 p, bool horizontal) {
    // For a rect from x 100 with width 200, a point at 150 gives 0.25 and one at 50 is clamped to
    // 0. An empty rect gives 0 instead of dividing by zero.
    float size = horizontal ? r.width : r.height;
    if (size <= 0) return 0;
    return std::clamp(((horizontal ? p.x - r.x : p.y - r.y)) / size, 0.0f, 1.0f);
}

}  // namespace

// ---- sliders ---------------------------------------------------------------------------------

void Slider::fields(Fields& f) {
    selectableFields(f);
    f("minValue", m_min);
    f("maxValue", m_max);
    f("wholeNumbers", m_wholeNumbers);
    f("value", m_value);
    f("direction", m_direction);
    f("fillRect", m_fillRect);
    f("handleRect", m_handleRect);
    f("onValueChanged", onValueChanged);
}

// Applying the current value again pulls it into the new range and tells listeners if that moved
// it. With a maximum of 10 and a value of 2, a new minimum of 5 makes the value 5.
void Slider::set_minValue(float v) {
    m_min = v;
    set(m_value, true);
}
void Slider::set_maxValue(float v) {
    m_max = v;
    set(m_value, true);
}
void Slider::set_wholeNumbers(bool v) {
    m_wholeNumbers = v;
    set(m_value, true);
}

void Slider::set(float v, bool notify) {
    // The limits may be given in descending order, but std::clamp requires the lower one first.
    float lo = std::min(m_min, m_max), hi = std::max(m_min, m_max);
    v = std::clamp(v, lo, hi);
    if (m_wholeNumbers) v = std::round(v);
    // NaN passes through the clamp, since comparisons with it are false. It also differs from
    // itself, so if stored it would count as a change on each call.
    if (std::isnan(v)) v = lo;
    bool changed = v != m_value;
    m_value = v;
    // Done even when the value is the same, since a new limit moves the handle without changing
    // the value, and done before the listeners run, so they see matching visuals.
    updateVisuals();
    if (changed && notify) onValueChanged.Invoke(Arg{v});
}

// Works for descending limits too: from 10 to 0, a value of 7.5 gives -2.5 / -10 = 0.25. Equal
// limits leave nothing to divide by and give 0.
float Slider::normalizedValue() const {
    if (m_max == m_min) return 0;
    return std::clamp((m_value - m_min) / (m_max - m_min), 0.0f, 1.0f);
}

void Slider::set_normalizedValue(float n) { set_value(m_min + (m_max - m_min) * std::clamp(n, 0.0f, 1.0f)); }

void Slider::updateVisuals() {
    // From here n is a place along the axis, measured from the left or bottom. At a quarter of the
    // range the fill spans 0 to 0.25; when reversed, n becomes 0.75 and the fill spans 0.75 to 1.
    float n = normalizedValue();
    if (reversed()) n = 1 - n;
    const bool h = horizontal();
    if (RectTransform* f = m_fillRect.get()) {
        Vector2 a0{0, 0}, a1{1, 1};
        if (reversed()) (h ? a0.x : a0.y) = n;
        else
            (h ? a1.x : a1.y) = n;
        f->set_anchorMin(a0);
        f->set_anchorMax(a1);
    }
    if (RectTransform* r = m_handleRect.get()) {
        // Both anchors meet at n on the slider's axis and span the whole parent across it, so the
        // handle follows the value on one axis only.
        Vector2 a0{0, 0}, a1{1, 1};
        (h ? a0.x : a0.y) = n;
        (h ? a1.x : a1.y) = n;
        r->set_anchorMin(a0);
        r->set_anchorMax(a1);
    }
}

void Slider::fromPointer(const PointerEventData& e) {
    // The pointer is measured against the parent of the handle or fill, the same rect their
    // anchors refer to, so the handle lands under the pointer. The slider's own rect is the last
    // resort.
    RectTransform* area = m_handleRect ? m_handleRect->parentRect() : m_fillRect ? m_fillRect->parentRect() : nullptr;
    if (!area) area = GetComponent<RectTransform>();
    if (!area) return;
    float n = along(area->canvasRect(), canvasPoint(*area, e.position), horizontal());
    set_normalizedValue(reversed() ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    // The base class handles selection and the pressed state first; the value then jumps to the
    // pointer without waiting for a drag.
    Selectable::OnPointerDown(e);
    if (e.button == PointerEventData::Button::Left && isActiveAndEnabled() && IsInteractable()) fromPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (e.button == PointerEventData::Button::Left && isActiveAndEnabled() && IsInteractable()) fromPointer(e);
}

void Slider::OnMove(AxisEventData& e) {
    if (!isActiveAndEnabled() || !IsInteractable()) {
        Selectable::OnMove(e);
        return;
    }
    const bool h = horizontal();
    // A tenth of the range, so 5 for a slider from 0 to 50. Whole-number sliders step by 1,
    // because a smaller step could be rounded away.
    const float step = m_wholeNumbers ? 1.0f : (m_max - m_min) * 0.1f;
    float sign = 0;
    // With automatic navigation the slider's own axis changes its value; other modes navigate first.
    auto own = [&](Selectable* next) { return navigation().mode == Navigation::Mode::Automatic || !next; };
    switch (e.moveDir) {
        case MoveDirection::Left:
            if (h && own(FindSelectableOnLeft())) sign = -1;
            break;
        case MoveDirection::Right:
            if (h && own(FindSelectableOnRight())) sign = 1;
            break;
        case MoveDirection::Down:
            if (!h && own(FindSelectableOnDown())) sign = -1;
            break;
        case MoveDirection::Up:
            if (!h && own(FindSelectableOnUp())) sign = 1;
            break;
        case MoveDirection::None: break;
    }
    // Reached for moves across the slider's axis and, outside automatic navigation, for moves
    // along it that have another element to go to.
    if (sign == 0) {
        Selectable::OnMove(e);
        return;
    }
    e.used = true;
    // The sign follows the direction on screen, so on a reversed slider a move to the right lowers
    // the value. At a limit the move is still used up, though set clamps the value back.
    set_value(m_value + (reversed() ? -sign : sign) * step);
}

// ---- scrollbars ------------------------------------------------------------------------------

void Scrollbar::fields(Fields& f) {
    selectableFields(f);
    f("value", m_value);
    f("size", m_size);
    f("direction", m_direction);
    f("handleRect", m_handleRect);
    f("onValueChanged", onValueChanged);
}

void Scrollbar::set_size(float s) {
    // The size is the share of the track the handle covers, from 0 to 1. Changing it redraws the
    // handle but tells no listener, as the value stays.
    m_size = std::clamp(s, 0.0f, 1.0f);
    updateVisuals();
}

void Scrollbar::set(float v, bool notify) {
    // NaN becomes 0 before the clamp, which would let it through.
    v = std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f);
    bool changed = v != m_value;
    m_value = v;
    updateVisuals();
    if (changed && notify) onValueChanged.Invoke(Arg{v});
}

void Scrollbar::updateVisuals() {
    RectTransform* r = m_handleRect.get();
    if (!r) return;
    const bool h = IsHorizontal(m_direction), rev = IsReversed(m_direction);
    // The handle's start can travel only over the part of the track it does not cover. With size
    // 0.2, a value of 0.5 gives 0.5 * 0.8 = 0.4, so the handle spans 0.4 to 0.6, and a value of 1
    // spans 0.8 to 1.
    float start = (rev ? 1 - m_value : m_value) * (1 - m_size);
    Vector2 a0{0, 0}, a1{1, 1};
    (h ? a0.x : a0.y) = start;
    (h ? a1.x : a1.y) = start + m_size;
    r->set_anchorMin(a0);
    r->set_anchorMax(a1);
}

void Scrollbar::fromPointer(const PointerEventData& e) {
    RectTransform* area = m_handleRect ? m_handleRect->parentRect() : GetComponent<RectTransform>();
    if (!area) return;
    const bool h = IsHorizontal(m_direction), rev = IsReversed(m_direction);
    Rect r = area->canvasRect();
    Vector2 p = canvasPoint(*area, e.position);
    float size = h ? r.width : r.height;
    float free = size * (1 - m_size);
    // A handle that fills the track has nowhere to go, and the division below would have no range.
    if (free <= 0) return;
    // Puts the middle of the handle under the pointer. On a track of 200 with size 0.2, the handle
    // is 40 long and 160 is free; a pointer 100 along gives 100 - 20 = 80, so a value of 0.5.
    float pos = (h ? p.x - r.x : p.y - r.y) - size * m_size * 0.5f;
    float v = std::clamp(pos / free, 0.0f, 1.0f);
    set_value(rev ? 1 - v : v);
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (e.button == PointerEventData::Button::Left && isActiveAndEnabled() && IsInteractable()) fromPointer(e);
}

void Scrollbar::OnDrag(PointerEventData& e) {
    if (e.button == PointerEventData::Button::Left && isActiveAndEnabled() && IsInteractable()) fromPointer(e);
}

void Scrollbar::OnMove(AxisEventData& e) {
    const bool h = IsHorizontal(m_direction);
    float sign = 0;
    if (h && e.moveDir == MoveDirection::Left) sign = -1;
    if (h && e.moveDir == MoveDirection::Right) sign = 1;
    if (!h && e.moveDir == MoveDirection::Down) sign = -1;
    if (!h && e.moveDir == MoveDirection::Up) sign = 1;
    // Only automatic navigation lets a move change the value. In the other modes the move is
    // passed on for navigation even when there is no element to go to.
    if (sign == 0 || !IsInteractable() || navigation().mode != Navigation::Mode::Automatic) {
        Selectable::OnMove(e);
        return;
    }
    e.used = true;
    const bool rev = IsReversed(m_direction);
    set_value(m_value + (rev ? -sign : sign) * 0.1f);
}

// ---- scroll views ----------------------------------------------------------------------------

void ScrollRect::fields(Fields& f) {
    f("content", m_content);
    f("viewport", m_viewport);
    f("horizontal", m_horizontal);
    f("vertical", m_vertical);
    f("horizontalScrollbar", m_hBar);
    f("verticalScrollbar", m_vBar);
    f("scrollSensitivity", m_sensitivity);
    f("onValueChanged", onValueChanged);
}

// Without a viewport of its own the scroll view's rect is the window onto the content.
RectTransform* ScrollRect::viewport() const { return m_viewport ? m_viewport.get() : GetComponent<RectTransform>(); }

// 0 means the left or bottom edges of content and viewport meet, 1 the right or top ones. For
// content 500 tall starting at -100 and a viewport 200 tall starting at 0, the result is 100 / 300
// = 0.33.
float ScrollRect::normalized(int axis) const {
    RectTransform *c = m_content.get(), *v = viewport();
    if (!c || !v) return 0;
    Rect cr = c->canvasRect(), vr = v->canvasRect();
    float cs = axis == 0 ? cr.width : cr.height, vs = axis == 0 ? vr.width : vr.height;
    float cmin = axis == 0 ? cr.x : cr.y, vmin = axis == 0 ? vr.x : vr.y;
    // Content that fits has no range to divide by, so the answer is one of the two ends, depending
    // on whether its low edge lies clearly below the viewport's.
    if (cs - vs <= 0.0001f) return vmin > cmin + 0.01f ? 1.0f : 0.0f;
    return (vmin - cmin) / (cs - vs);
}

void ScrollRect::setNormalized(int axis, float value) {
    RectTransform *c = m_content.get(), *v = viewport();
    if (!c || !v) return;
    Rect cr = c->canvasRect(), vr = v->canvasRect();
    float cs = axis == 0 ? cr.width : cr.height, vs = axis == 0 ? vr.width : vr.height;
    if (cs - vs <= 0) return;
    float cmin = axis == 0 ? cr.x : cr.y, vmin = axis == 0 ? vr.x : vr.y;
    // The inverse of normalized: for content of 500, a viewport of 200 at 0 and a value of 1, the
    // content must start at -300. The difference from where it is now is added to the anchored
    // position, since the two are measured from different origins.
    float want = vmin - std::clamp(value, 0.0f, 1.0f) * (cs - vs);
    Vector2 p = c->anchoredPosition();
    (axis == 0 ? p.x : p.y) += want - cmin;
    c->set_anchoredPosition(p);
    updateBars();
    onValueChanged.Invoke();
}

// Each axis is set and notified separately, so one call can invoke onValueChanged twice, the first
// time with only x moved.
void ScrollRect::set_normalizedPosition(Vector2 p) {
    setNormalized(0, p.x);
    setNormalized(1, p.y);
}

void ScrollRect::clamp() {
    RectTransform *c = m_content.get(), *v = viewport();
    if (!c || !v) return;
    // Content larger than the viewport may not leave a gap at either end. If it spans 20 to 520
    // and the viewport 0 to 200, it moves by -20; if it ends at 150, it moves by 50.
    Rect cr = c->canvasRect(), vr = v->canvasRect();
    Vector2 p = c->anchoredPosition();
    // x: a short content sits at the left; y: at the top.
    if (cr.width <= vr.width) p.x += vr.x - cr.x;
    else if (cr.x > vr.x)
        p.x += vr.x - cr.x;
    else if (cr.xMax() < vr.xMax())
        p.x += vr.xMax() - cr.xMax();
    if (cr.height <= vr.height) p.y += vr.yMax() - cr.yMax();
    else if (cr.y > vr.y)
        p.y += vr.y - cr.y;
    else if (cr.yMax() < vr.yMax())
        p.y += vr.yMax() - cr.yMax();
    // LateUpdate repeats this, so the position is written only when it really has to change.
    if (!(p == c->anchoredPosition())) c->set_anchoredPosition(p);
}

void ScrollRect::moveContent(Vector2 d) {
    RectTransform* c = m_content.get();
    if (!c) return;
    if (!m_horizontal) d.x = 0;
    if (!m_vertical) d.y = 0;
    // Compared with the position after clamping, so pushing against an end that is already reached
    // notifies nobody.
    Vector2 before = normalizedPosition();
    Vector2 p = c->anchoredPosition();
    c->set_anchoredPosition({p.x + d.x, p.y + d.y});
    clamp();
    updateBars();
    if (!(normalizedPosition() == before)) onValueChanged.Invoke();
}

void ScrollRect::updateBars() {
    RectTransform *c = m_content.get(), *v = viewport();
    if (!c || !v) return;
    // Setting a bar's value can invoke the listener added in Start, which would move the content
    // and come back here. While the flag is up that listener does nothing.
    m_updatingBars = true;
    Rect cr = c->canvasRect(), vr = v->canvasRect();
    if (Scrollbar* b = m_hBar.get()) {
        // The handle covers the visible share of the content: a viewport of 200 over content of
        // 500 gives 0.4. Content without width counts as fully visible.
        b->set_size(cr.width > 0 ? std::clamp(vr.width / cr.width, 0.0f, 1.0f) : 1.0f);
        b->set_value(horizontalNormalizedPosition());
    }
    if (Scrollbar* b = m_vBar.get()) {
        b->set_size(cr.height > 0 ? std::clamp(vr.height / cr.height, 0.0f, 1.0f) : 1.0f);
        b->set_value(verticalNormalizedPosition());
    }
    m_updatingBars = false;
}

void ScrollRect::Start() {
    // The flag keeps a second Start from adding the listeners twice, which would apply each bar
    // change twice.
    if (!m_listening) {
        m_listening = true;
        // The listeners stay with the bars, which may outlive this scroll view, so they hold a
        // reference and test it before use.
        Ref<ScrollRect> self(this);
        if (Scrollbar* b = m_hBar.get())
            b->onValueChanged.AddListener([self](const Arg& a) {
                if (self && !self->m_updatingBars && std::holds_alternative<float>(a))
                    self->setNormalized(0, std::get<float>(a));
            });
        if (Scrollbar* b = m_vBar.get())
            b->onValueChanged.AddListener([self](const Arg& a) {
                if (self && !self->m_updatingBars && std::holds_alternative<float>(a))
                    self->setNormalized(1, std::get<float>(a));
            });
    }
    // Clamped first, so the bars show the position the content ends up in.
    clamp();
    updateBars();
}

// Catches changes of size or position made elsewhere since the last update. Neither step invokes
// this view's onValueChanged.
void ScrollRect::LateUpdate() {
    clamp();
    updateBars();
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerEventData::Button::Left || !m_content) return;
    // Both starting points are kept so that OnDrag can work from the whole distance dragged.
    m_dragStartContent = m_content->anchoredPosition();
    m_dragStartPointer = canvasPoint(*m_content, e.position);
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (e.button != PointerEventData::Button::Left || !m_content) return;
    Vector2 p = canvasPoint(*m_content, e.position);
    // Counted from the start of the drag, not from the last event. A pointer that went from 100 to
    // 160 wants the content 60 from its start, so after being dragged past an end, the content
    // moves again only once the pointer is back within range.
    Vector2 want{m_dragStartContent.x + p.x - m_dragStartPointer.x, m_dragStartContent.y + p.y - m_dragStartPointer.y};
    Vector2 now = m_content->anchoredPosition();
    moveContent({want.x - now.x, want.y - now.y});
}

void ScrollRect::OnScroll(PointerEventData& e) {
    Vector2 d = e.scrollDelta;
    d.y = -d.y;  // the wheel turned up shows what is above
    // A view that scrolls on one axis takes whichever wheel axis turned more, so a sideways wheel
    // also scrolls a vertical list: after the flip above, (3, -1) becomes (0, 3).
    if (m_vertical && !m_horizontal) {
        if (std::fabs(d.x) > std::fabs(d.y)) d.y = d.x;
        d.x = 0;
    }
    if (m_horizontal && !m_vertical) {
        if (std::fabs(d.y) > std::fabs(d.x)) d.x = d.y;
        d.y = 0;
    }
    moveContent({d.x * m_sensitivity, d.y * m_sensitivity});
}

}  // namespace engine::ui
