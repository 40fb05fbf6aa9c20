// A sliding door of a room: an operable fixture that switches the nodes behind it. Its node sets, art and
// motion come with the door's own behaviour.
#pragma once

#include "props/usableFixture.h"

class doorSlidingScript : public usableFixture {
    ENGINE_COMPONENT(doorSlidingScript)
};
