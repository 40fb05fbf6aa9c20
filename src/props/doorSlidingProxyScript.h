// A panel of a sliding door: the player's use of it goes to its door.
// LATER: its door, connected doors and masks, with the sliding doors.
#pragma once

#include <cstdint>

#include "engine/core/core.h"

class doorSlidingProxyScript : public engine::Component {
    ENGINE_COMPONENT(doorSlidingProxyScript)
public:
    // The usable index of the door that moved, or -1. LATER: it forwards to its door; until then
    // nothing moves.
    int32_t Use() { return -1; }
};
