// Turns sideways and vertical navigation moves on its selected control into events bound in the
// scene (the option and resolution rows).
#pragma once

#include "engine/core/core.h"
#include "engine/ui/event_system.h"

class uiOnUIMove : public engine::Component, public engine::ui::IMoveHandler {
    ENGINE_COMPONENT(uiOnUIMove)
public:
    engine::Event m_onMoveLeft, m_onMoveRight, m_onMoveUp, m_onMoveDown;
    void OnMove(engine::ui::AxisEventData& _eventData) override;
    void fields(engine::Fields& f) override;
};
