/*
 * Turns raw touches and stick input into button submits, swipe events and scrolling. The swipe
 * listener is a small state machine stepped by Update: a single touch inside its rectangle starts
 * a swipe, enough distance completes it and OnSwipe picks the direction. The two button components
 * both end in uiSubmitButton and differ in their conditions. The credits view shares one position
 * between manual and automatic scrolling, with an idle timer deciding which applies and a second
 * timer deciding when to leave.
 */
#include "input/uiTouchWidgets.h"

#include <cmath>

#include "engine/platform/screen.h"
#include "engine/ui/event_system.h"
#include "input/inputHandler.h"
#include "input/uiDebug.h"
#include "input/uiMenuHooks.h"

using engine::Vector2;
using Type = input_types::ControllerInputType;

ENGINE_REGISTER_COMPONENT(uiSwipeListener)
ENGINE_REGISTER_COMPONENT(uiOnTouchDownButton)
ENGINE_REGISTER_COMPONENT(uiPressButton)
ENGINE_REGISTER_COMPONENT(scrollViewInputScript)

bool uiSubmitButton(engine::ui::Button* b) {
    if (!b) return false;
    engine::ui::ExecuteEvents::Execute<engine::ISubmitHandler>(&b->gameObject(),
                                                               [](engine::ISubmitHandler& h) { h.OnSubmit(); });
    return true;
}

// ---- swipes -------------------------------------------------------------------------------------------

void uiSwipeListener::fields(engine::Fields& f) {
    f("m_radius", m_radius);
    f("m_angleVariance", m_angleVariance);
    f("m_cancelDuration", m_cancelDuration);
    f("m_onSwipeUp", m_onSwipeUp);
    f("m_onSwipeDown", m_onSwipeDown);
    f("m_onSwipeLeft", m_onSwipeLeft);
    f("m_onSwipeRight", m_onSwipeRight);
}

void uiSwipeListener::Awake() {
    m_rectTransform = GetComponent<engine::ui::RectTransform>();
    m_parentCanvas = GetComponentInParent<engine::ui::Canvas>();
}

void uiSwipeListener::OnEnable() {
    m_listener = inputHandler::OnControllerInputTypeChanged.AddListener([this] {
        // A device switch spoils a swipe under way; from Cancelled the listener becomes ready
        // again once the touch count is no longer one.
        if (m_phase != Phase::Ready) m_phase = Phase::Cancelled;
    });
}

void uiSwipeListener::OnDisable() {
    // The value -1 marks that no listener is held, so a repeated disable removes nothing.
    if (m_listener >= 0) inputHandler::OnControllerInputTypeChanged.RemoveListener(m_listener);
    m_listener = -1;
}

int uiSwipeListener::GetTouchCount() const { return inputHandler::TouchCount(); }

Vector2 uiSwipeListener::GetTouchPos() const {
    if (GetTouchCount() <= 0) return {};
    return inputHandler::GetTouchAtIdx(0).position;
}

void uiSwipeListener::Update() {
    engine::ui::RectTransform* rect = m_rectTransform.get();
    if (!rect) return;
    const int n = GetTouchCount();
    const float dt = engine::Time::deltaTime;
    switch (m_phase) {
        case Phase::Ready:
            if (n == 1) {
                const Vector2 p = GetTouchPos();
                const engine::ui::Canvas* canvas = m_parentCanvas.get();
                // An overlay canvas is laid out in screen pixels and needs no camera for the hit
                // test; the other modes use the canvas's own.
                const engine::Camera* camera = canvas && canvas->renderMode() !=
                                                             engine::ui::RenderMode::ScreenSpaceOverlay
                                                   ? canvas->worldCamera()
                                                   : nullptr;
                if (engine::ui::RectTransform::RectangleContainsScreenPoint(*rect, p, camera)) {
                    m_swipeBegin = m_swipeEnd = p;
                    m_phase = Phase::Swiping;
                } else {
                    // A finger that lands outside cannot slide in and start a swipe later.
                    m_phase = Phase::Cancelled;
                }
                m_cancelTimer = m_cancelDuration;
            } else if (n >= 2) {
                m_phase = Phase::Cancelled;
            }
            break;
        case Phase::Swiping: {
            const float dx = m_swipeEnd.x - m_swipeBegin.x, dy = m_swipeEnd.y - m_swipeBegin.y;
            // The length is tested before this frame's touch is read, so a swipe that got far
            // enough last frame still counts if the finger has just lifted. At a width of 1920 and
            // a radius of 0.1, it needs 192 pixels.
            if (std::sqrt(dx * dx + dy * dy) >= m_radius * static_cast<float>(engine::Screen::width())) {
                OnSwipe(m_swipeBegin, m_swipeEnd);
                m_phase = Phase::Completed;
                break;
            }
            if (n == 1) m_swipeEnd = GetTouchPos();
            else
                m_phase = Phase::Cancelled;
            if (m_cancelDuration > 0) {
                m_cancelTimer -= dt;
                if (m_cancelTimer <= 0) m_phase = Phase::Cancelled;
            }
            break;
        }
        case Phase::Completed:
        case Phase::Cancelled:
            // A finger still held after a swipe cannot begin another one.
            if (n != 1) m_phase = Phase::Ready;
            break;
    }
}

void uiSwipeListener::OnSwipe(Vector2 start, Vector2 end) {
    const float vx = end.x - start.x, vy = end.y - start.y;
    const float len = std::sqrt(vx * vx + vy * vy);
    if (len <= 0) return;
    // The angle from straight up, clockwise: right 90, down 180, left 270.
    float a = std::acos(std::clamp(vy / len, -1.0f, 1.0f)) * 180.0f / 3.14159265f;
    if (vx < 0) a = 360 - a;
    const float w = m_angleVariance;
    engine::Event* e = nullptr;
    // With a variance of 10, right covers 80 up to but not including 100, and a diagonal at 45
    // raises nothing. Up needs two tests because its sector straddles zero. Above 45 the sectors
    // overlap and the earlier test wins.
    if (a >= 90 - w && a < 90 + w) e = &m_onSwipeRight;
    else if (a >= 180 - w && a < 180 + w)
        e = &m_onSwipeDown;
    else if (a >= 270 - w && a < 270 + w)
        e = &m_onSwipeLeft;
    else if (a >= 360 - w || a < w)
        e = &m_onSwipeUp;
    if (e) e->Invoke();
}

// ---- buttons ----------------------------------------------------------------------------------------------

void uiOnTouchDownButton::Start() { button = GetComponent<engine::ui::Button>(); }

// Acts on the press without waiting for the release; Trigger drops presses made while the family
// is not touch.
void uiOnTouchDownButton::OnPointerDown(engine::PointerEventData&) {
    uiDebug::Log(this, "OnPointerDown");
    Trigger();
}

void uiOnTouchDownButton::Trigger() {
    if (gameObject().activeInHierarchy() && button.get() && inputHandler::CurrentControllerInputType() == Type::Touch)
        uiSubmitButton(button.get());
}

void uiOnTouchDownButton::bindings(engine::Bindings& b) { b.method("Trigger", &uiOnTouchDownButton::Trigger); }

void uiPressButton::Start() { button = GetComponent<engine::ui::Button>(); }

void uiPressButton::Trigger() {
    if (gameObject().activeInHierarchy() && button.get()) uiSubmitButton(button.get());
}

void uiPressButton::bindings(engine::Bindings& b) { b.method("Trigger", &uiPressButton::Trigger); }

// ---- the credits scroller ------------------------------------------------------------------------------------

void scrollViewInputScript::fields(engine::Fields& f) {
    f("m_autoScrollRate", m_autoScrollRate);
    f("m_autoScrollDelay", m_autoScrollDelay);
    f("m_timeoutReturn", m_timeoutReturn);
}

void scrollViewInputScript::Awake() { m_scrollView = GetComponent<engine::ui::ScrollRect>(); }

void scrollViewInputScript::OnEnable() {
    // Starts half way through the idle time, so the first automatic scroll comes after 2.5 seconds
    // with a delay of 5. Later pauses take the full delay.
    m_autoScrollCooldown = m_autoScrollDelay * 0.5f;
    m_timeoutTimer = 0;
    if (auto* view = m_scrollView.get()) view->set_verticalNormalizedPosition(1);
}

void scrollViewInputScript::Update() { Step(engine::Time::deltaTime); }

void scrollViewInputScript::Step(float dt) {
    engine::ui::ScrollRect* view = m_scrollView.get();
    if (!view) return;
    float position = view->verticalNormalizedPosition();
    auto manual = [&](float a, float speed) {
        if (std::fabs(a) <= 0.1f) return;
        // Multiplying by the magnitude squares the input but keeps its sign, giving finer control
        // near the centre: 0.5 at speed 0.25 moves 0.0625 a second. Position 1 is the top and 0
        // the bottom.
        position += a * std::fabs(a) * speed * dt;
        m_autoScrollCooldown = 0;
        m_timeoutTimer = 0;
    };
    if (inputHandler::CurrentControllerInputType() == Type::Gamepad) {
        manual(inputHandler::GetAxis2DRaw(InputAction::Gameplay_CursorMove).y +
                   inputHandler::GetAxis2DRaw(InputAction::Gameplay_ScreenPanMove).y,
               0.25f);
    } else {
        // A held pointer counts as activity even when it does not move, so automatic scrolling
        // waits until it is released.
        if (inputHandler::IsPointerDown()) {
            m_autoScrollCooldown = 0;
            m_timeoutTimer = 0;
        }
        manual(inputHandler::GetAxis2DRaw(InputAction::Gameplay_ScreenPanMove).y, 1.25f);
    }
    if (m_autoScrollCooldown < m_autoScrollDelay) {
        // Capping at the delay makes the test above fail on the next frame, which is when
        // automatic scrolling takes over.
        m_autoScrollCooldown = std::min(m_autoScrollDelay, m_autoScrollCooldown + dt);
        m_autoScrollCurrent = position;
        view->set_verticalNormalizedPosition(position);
        return;
    }
    position -= m_autoScrollRate * dt;
    view->set_verticalNormalizedPosition(position);
    if (position > 0) return;
    // This timer runs only in the automatic phase, so reaching the bottom by hand still costs the
    // idle delay first: 5 seconds, then 4 more by default.
    m_timeoutTimer += dt;
    if (m_timeoutTimer < m_timeoutReturn) return;
    if (auto* title = GetComponentInParent<uiMenuHooks>()) title->ReturnFromCredits();
    // Without this reset, a view that stays enabled would ask to leave again on the next frame.
    m_autoScrollCooldown = 0;
    m_timeoutTimer = 0;
}
