// A hinged door of a room: an operable fixture that switches the nodes behind it. Its node sets, art and
// motion come with the door's own behaviour.
#pragma once

#include "props/usableFixture.h"

class doorScript : public usableFixture {
    ENGINE_COMPONENT(doorScript)
};
