// Sliders, scrollbars and scroll views.
#pragma once

#include "engine/ui/selectable.h"

namespace engine::ui {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
inline bool IsHorizontal(SliderDirection d) {
    return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft;
}
inline bool IsReversed(SliderDirection d) {
    return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}

// A value between min and max shown by a fill and a handle rect, set by pointer and by moves.
// Game controls may derive from it to show the selection states their own way.
class Slider : public Selectable, public IDragHandler {
    ENGINE_COMPONENT(Slider)
public:
    float minValue() const { return m_min; }
    void set_minValue(float v);
    float maxValue() const { return m_max; }
    void set_maxValue(float v);
    bool wholeNumbers() const { return m_wholeNumbers; }
    void set_wholeNumbers(bool v);
    float value() const { return m_value; }
    // Clamps (and rounds with whole numbers); calls onValueChanged when the value changed,
    // whoever set it.
    void set_value(float v) { set(v, true); }
    void SetValueWithoutNotify(float v) { set(v, false); }
    float normalizedValue() const;
    void set_normalizedValue(float v);
    SliderDirection direction() const { return m_direction; }
    void set_direction(SliderDirection d) { m_direction = d; }
    RectTransform* fillRect() const { return m_fillRect.get(); }
    void set_fillRect(RectTransform* r) { m_fillRect = Ref<RectTransform>(r); }
    RectTransform* handleRect() const { return m_handleRect.get(); }
    void set_handleRect(RectTransform* r) { m_handleRect = Ref<RectTransform>(r); }
    Event onValueChanged;  // argument: the new value

    void OnPointerDown(PointerEventData&) override;
    void OnDrag(PointerEventData&) override;
    void OnMove(AxisEventData&) override;
    void Start() override { updateVisuals(); }
    void fields(Fields& f) override;  // selectable fields, "minValue", "maxValue", "wholeNumbers", "value",
                                      // "direction", "fillRect", "handleRect", "onValueChanged"

private:
    void set(float v, bool notify);
    void fromPointer(const PointerEventData& e);
    void updateVisuals();
    bool horizontal() const { return IsHorizontal(m_direction); }
    bool reversed() const { return IsReversed(m_direction); }
    float m_min = 0, m_max = 1, m_value = 0;
    bool m_wholeNumbers = false;
    SliderDirection m_direction = SliderDirection::LeftToRight;
    Ref<RectTransform> m_fillRect, m_handleRect;
};

// A handle of relative size `size` moving along a track; value 0..1.
class Scrollbar final : public Selectable, public IDragHandler {
    ENGINE_COMPONENT(Scrollbar)
public:
    float value() const { return m_value; }
    void set_value(float v) { set(v, true); }
    void SetValueWithoutNotify(float v) { set(v, false); }
    float size() const { return m_size; }
    void set_size(float s);
    SliderDirection direction() const { return m_direction; }
    void set_direction(SliderDirection d) { m_direction = d; }
    RectTransform* handleRect() const { return m_handleRect.get(); }
    void set_handleRect(RectTransform* r) { m_handleRect = Ref<RectTransform>(r); }
    Event onValueChanged;  // argument: the new value

    void OnPointerDown(PointerEventData&) override;
    void OnDrag(PointerEventData&) override;
    void OnMove(AxisEventData&) override;
    void Start() override { updateVisuals(); }
    void fields(Fields& f) override;  // selectable fields, "value", "size", "direction", "handleRect", "onValueChanged"

private:
    void set(float v, bool notify);
    void fromPointer(const PointerEventData& e);
    void updateVisuals();
    float m_value = 0, m_size = 0.2f;
    SliderDirection m_direction = SliderDirection::BottomToTop;
    Ref<RectTransform> m_handleRect;
};

// Shows a content rect through a viewport rect, moved by drag, wheel and scrollbars. Movement is
// clamped: the content never leaves a gap inside the viewport. Normalised positions run 0..1,
// (0, 0) the bottom-left of the content showing, (0, 1) its top.
class ScrollRect final : public UIBehaviour,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public IScrollHandler {
    ENGINE_COMPONENT(ScrollRect)
public:
    RectTransform* content() const { return m_content.get(); }
    void set_content(RectTransform* r) { m_content = Ref<RectTransform>(r); }
    // The rect the content shows through; the scroll view's own rect when unset.
    RectTransform* viewport() const;
    void set_viewport(RectTransform* r) { m_viewport = Ref<RectTransform>(r); }
    bool horizontal() const { return m_horizontal; }
    void set_horizontal(bool v) { m_horizontal = v; }
    bool vertical() const { return m_vertical; }
    void set_vertical(bool v) { m_vertical = v; }
    Scrollbar* horizontalScrollbar() const { return m_hBar.get(); }
    void set_horizontalScrollbar(Scrollbar* s) { m_hBar = Ref<Scrollbar>(s); }
    Scrollbar* verticalScrollbar() const { return m_vBar.get(); }
    void set_verticalScrollbar(Scrollbar* s) { m_vBar = Ref<Scrollbar>(s); }
    // Canvas units moved per wheel step.
    float scrollSensitivity() const { return m_sensitivity; }
    void set_scrollSensitivity(float s) { m_sensitivity = s; }

    Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void set_normalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const { return normalized(0); }
    void set_horizontalNormalizedPosition(float v) { setNormalized(0, v); }
    float verticalNormalizedPosition() const { return normalized(1); }
    void set_verticalNormalizedPosition(float v) { setNormalized(1, v); }
    Event onValueChanged;  // argument: none; read normalizedPosition

    void OnBeginDrag(PointerEventData&) override;
    void OnDrag(PointerEventData&) override;
    void OnEndDrag(PointerEventData&) override {}
    void OnScroll(PointerEventData&) override;
    void Start() override;
    void LateUpdate() override;
    void fields(Fields& f) override;  // "content", "viewport", "horizontal", "vertical", "horizontalScrollbar",
                                      // "verticalScrollbar", "scrollSensitivity", "onValueChanged"

private:
    float normalized(int axis) const;
    void setNormalized(int axis, float v);
    // Moves the content by a canvas-unit offset, then clamps.
    void moveContent(Vector2 delta);
    void clamp();
    void updateBars();
    Ref<RectTransform> m_content, m_viewport;
    bool m_horizontal = false, m_vertical = true;
    Ref<Scrollbar> m_hBar, m_vBar;
    float m_sensitivity = 16;
    Vector2 m_dragStartContent, m_dragStartPointer;
    bool m_listening = false;
    bool m_updatingBars = false;
};

}  // namespace engine::ui

ENGINE_ENUM(engine::ui::SliderDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)
