// The controls screen's list of actions and their bindings, with the rebinding flow.
// LATER: the rows, groups, capture lock and scroll-follow; until then the list is empty and never
// captures.
#pragma once

#include "engine/core/core.h"

class uiInputBindings : public engine::Component {
    ENGINE_COMPONENT(uiInputBindings)
public:
    bool m_isBinding = false;
    bool isBinding() const { return m_isBinding; }
    void Refresh(bool /*recreateInstances*/) {}
};
