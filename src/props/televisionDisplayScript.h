// The television of a room, which shows the picture of the console placed in it.
#pragma once

#include "engine/core/core.h"

class televisionDisplayScript : public engine::Component {
    ENGINE_COMPONENT(televisionDisplayScript)
public:
    // Called once by its zone's set-up.
    // LATER: the screen set-up, with the television's own behaviour; it only records that it was
    // set up until then.
    void Init() { m_initialised = true; }
    bool initialised() const { return m_initialised; }

private:
    bool m_initialised = false;
};
