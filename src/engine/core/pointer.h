// Pointer events, delivered to components by the renderer's hit tests and the UI's event system.
// A component receives an event by deriving from the matching handler interface.
#pragma once

#include "engine/math/vector.h"

namespace engine {

class Object;

struct PointerEventData {
    enum class Button { Left, Right, Middle };
    Vector2 position;  // screen pixels
    Vector2 delta;
    Vector2 pressPosition;
    Button button = Button::Left;
    int pointerId = -1;  // -1 mouse, 0.. touches
    int clickCount = 0;
    Object* pointerPress = nullptr;
    Object* pointerEnter = nullptr;
    Object* rawPointerPress = nullptr;  // what the press hit, whether or not it took the press
    Object* pointerDrag = nullptr;      // what takes the drag of this press
    Vector2 scrollDelta;                // wheel movement this frame
    bool dragging = false;
    bool eligibleForClick = false;  // the press can still end in a click
    bool used = false;
    void Use() { used = true; }
};

struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData&) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData&) = 0;
};
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData&) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData&) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData&) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData&) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData&) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData&) = 0;
};
struct IScrollHandler {
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData&) = 0;
};
struct ISelectHandler {
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
struct IDeselectHandler {
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};
struct ISubmitHandler {
    virtual ~ISubmitHandler() = default;
    virtual void OnSubmit() = 0;
};
struct ICancelHandler {
    virtual ~ICancelHandler() = default;
    virtual void OnCancel() = 0;
};

}  // namespace engine
