// A moving box holding packed items. Its contents, opening and fold-up come with the box's own
// behaviour; the stage controller's catalogue and the zone's box list name it now.
#pragma once

#include "engine/core/core.h"

class boxScript : public engine::Component {
    ENGINE_COMPONENT(boxScript)
};
