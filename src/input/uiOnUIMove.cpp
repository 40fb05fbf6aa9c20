/*
 * Picks one of four events by the direction of the move it is handed and invokes it at once; None
 * raises nothing. It keeps no state between moves.
 */
#include "input/uiOnUIMove.h"

ENGINE_REGISTER_COMPONENT(uiOnUIMove)

void uiOnUIMove::fields(engine::Fields& f) {
    f("m_onMoveLeft", m_onMoveLeft);
    f("m_onMoveRight", m_onMoveRight);
    f("m_onMoveUp", m_onMoveUp);
    f("m_onMoveDown", m_onMoveDown);
}

void uiOnUIMove::OnMove(engine::ui::AxisEventData& e) {
    using engine::ui::MoveDirection;
    switch (e.moveDir) {
        case MoveDirection::Left: m_onMoveLeft.Invoke(); break;
        case MoveDirection::Up: m_onMoveUp.Invoke(); break;
        case MoveDirection::Right: m_onMoveRight.Invoke(); break;
        case MoveDirection::Down: m_onMoveDown.Invoke(); break;
        case MoveDirection::None: break;
    }
}
