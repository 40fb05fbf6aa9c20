// The credits screen's controller. So far it only answers the game-state service's resolution change.
#pragma once

#include "engine/core/core.h"

class creditsScript : public engine::Component {
    ENGINE_COMPONENT(creditsScript)
public:
    // LATER: the credits layout follows the screen size; until then a resolution change does nothing.
    void SetResolution(int width, int height);
};
