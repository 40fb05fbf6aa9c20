// The television of a room, which shows the picture of the console placed in it.
#pragma once

#include "engine/core/core.h"

class televisionDisplayScript : public engine::Component {
    ENGINE_COMPONENT(televisionDisplayScript)
public:
    // Called once by its zone's set-up. The screen set-up comes with the television's own
    // behaviour; until then it only records that it was set up.
    void Init() { m_initialised = true; }
    bool initialised() const { return m_initialised; }

private:
    bool m_initialised = false;
};
