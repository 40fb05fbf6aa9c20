// Small UI components that make touch and the virtual pointer usable in the screens: a swipe
// detector, a button firing on touch-down, a button trigger for editor events, and the
// auto-scrolling credits view. Firing a button sends it the UI submit event, which it answers
// like a click.
#pragma once

#include <cstdint>

#include "engine/core/core.h"
#include "engine/core/pointer.h"
#include "engine/math/vector.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"

// Sends the UI submit event to a button's object; false when there is no button.
bool uiSubmitButton(engine::ui::Button* _button);

class uiSwipeListener : public engine::Component {
    ENGINE_COMPONENT(uiSwipeListener)
public:
    enum class Phase : std::int32_t { Ready = 0, Swiping = 1, Completed = 2, Cancelled = 3 };
    float m_radius = 0.1f;          // swipe length needed, a fraction of the screen width
    float m_angleVariance = 10;     // half width of each direction sector, degrees
    float m_cancelDuration = 0.5f;  // seconds allowed; 0 or less: no limit
    float m_cancelTimer = 0;
    engine::Event m_onSwipeUp, m_onSwipeDown, m_onSwipeLeft, m_onSwipeRight;
    Phase m_phase = Phase::Ready;
    engine::Vector2 m_swipeBegin, m_swipeEnd;
    engine::Ref<engine::ui::RectTransform> m_rectTransform;
    engine::Ref<engine::ui::Canvas> m_parentCanvas;

    // Classifies a finished swipe and raises one direction event.
    void OnSwipe(engine::Vector2 _start, engine::Vector2 _end);
    int GetTouchCount() const;
    engine::Vector2 GetTouchPos() const;

    void fields(engine::Fields& f) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    int m_listener = -1;
};

class uiOnTouchDownButton : public engine::Component, public engine::IPointerDownHandler {
    ENGINE_COMPONENT(uiOnTouchDownButton)
public:
    engine::Ref<engine::ui::Button> button;
    void Start() override;
    void OnPointerDown(engine::PointerEventData&) override;
    // Fires the button while the family is touch.
    void Trigger();
    void bindings(engine::Bindings& b) override;
};

class uiPressButton : public engine::Component {
    ENGINE_COMPONENT(uiPressButton)
public:
    engine::Ref<engine::ui::Button> button;
    void Start() override;
    // Fires the button whatever the family (editor-bound events).
    void Trigger();
    void bindings(engine::Bindings& b) override;
};

// The title's credits: scrolled by hand (stick or drag), by itself after a pause, and left once
// they have rested at the bottom for a while.
class scrollViewInputScript : public engine::Component {
    ENGINE_COMPONENT(scrollViewInputScript)
public:
    float m_autoScrollRate = 0.01f;  // normalised position per second
    float m_autoScrollDelay = 5;     // idle seconds before it scrolls by itself
    float m_autoScrollCooldown = 0;  // idle so far
    float m_autoScrollCurrent = 0;   // not read
    float m_timeoutReturn = 4;       // seconds at the bottom before leaving
    float m_timeoutTimer = 0;
    engine::Ref<engine::ui::ScrollRect> m_scrollView;
    bool m_valueChanged = false;  // not used

    void fields(engine::Fields& f) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    // One frame of dt seconds (Update uses the frame time).
    void Step(float _dt);
};

ENGINE_ENUM(uiSwipeListener::Phase, Ready, Swiping, Completed, Cancelled)
