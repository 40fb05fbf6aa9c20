/*
 * Presses a button when the pointer rests on it while an item is held, with no click needed.
 * Entering the button starts a countdown, which Step lowers each frame. When it runs out the
 * button is submitted and, if repeating is on, a pause follows before the next countdown. The
 * state lives in two timers, each idle at 0 or below. Leaving the button or dropping the item ends
 * a running countdown.
 */
#include "ui/uiItemDragHoldButtonInvoker.h"

#include "input/inputHandler.h"
#include "input/uiTouchWidgets.h"
#include "stage/gameScript.h"

ENGINE_REGISTER_COMPONENT(uiItemDragHoldButtonInvoker)

void uiItemDragHoldButtonInvoker::fields(engine::Fields& f) {
    f("m_holdDuration", m_holdDuration);
    f("m_repeatable", m_repeatable);
    f("m_repeatDelay", m_repeatDelay);
    f("m_touchOnly", m_touchOnly);
}

void uiItemDragHoldButtonInvoker::bindings(engine::Bindings& b) {
    b.method("OnBeginHold", &uiItemDragHoldButtonInvoker::OnBeginHold);
    b.method("OnCancel", &uiItemDragHoldButtonInvoker::OnCancel);
}

void uiItemDragHoldButtonInvoker::Start() {
    m_button = GetComponent<engine::ui::Button>();
    m_gameScript = gameScript::Find();
}

void uiItemDragHoldButtonInvoker::OnBeginHold() { m_holdTimer = m_holdDuration; }

void uiItemDragHoldButtonInvoker::OnCancel() {
    m_holdTimer = 0;
    m_repeatDelayTimer = 0;
}

void uiItemDragHoldButtonInvoker::OnFinishHold() {
    uiSubmitButton(m_button.get());
    m_holdTimer = 0;
    // The pause is followed by a full new hold, so with the default 1 and 0.5 presses come about
    // 1.5 seconds apart.
    if (m_repeatable) m_repeatDelayTimer = m_repeatDelay;
}

void uiItemDragHoldButtonInvoker::Update() { Step(engine::Time::deltaTime); }

void uiItemDragHoldButtonInvoker::Step(float dt) {
    gameScript* game = m_gameScript.get();
    if (!game) return;
    const bool held = game->IsItemHeld();
    if (held != m_isItemHeld) {
        m_isItemHeld = held;
        if (!held) {
            if (m_isOverUI && m_holdTimer > 0) OnCancel();
            return;
        }
    } else if (!held) {
        return;
    }
    if (!m_isOverUI) return;
    // The pause returns early, so the hold it starts is first counted down on the next frame.
    if (m_repeatable && m_repeatDelayTimer > 0) {
        m_repeatDelayTimer -= dt;
        if (m_repeatDelayTimer <= 0) OnBeginHold();
        return;
    }
    if (m_holdTimer > 0) {
        m_holdTimer -= dt;
        if (m_holdTimer <= 0) OnFinishHold();
    }
}

void uiItemDragHoldButtonInvoker::OnPointerEnter(engine::PointerEventData&) {
    m_isOverUI = true;
    gameScript* game = m_gameScript.get();
    // The item must already be held on entry; Step starts no first hold for one picked up later.
    if (game && game->IsItemHeld() &&
        (!m_touchOnly || inputHandler::CurrentControllerInputType() == input_types::ControllerInputType::Touch))
        OnBeginHold();
}

void uiItemDragHoldButtonInvoker::OnPointerExit(engine::PointerEventData&) {
    m_isOverUI = false;
    gameScript* game = m_gameScript.get();
    if (game && game->IsItemHeld() && (m_holdTimer > 0 || m_repeatDelayTimer > 0)) OnCancel();
}
