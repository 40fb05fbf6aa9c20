// The sticker collection screen's controller. So far it only answers the game-state service's resolution change.
#pragma once

#include "engine/core/core.h"

class stickerSceneScript : public engine::Component {
    ENGINE_COMPONENT(stickerSceneScript)
public:
    // LATER: the sticker pages' layout follows the screen size; until then a resolution change does nothing.
    void SetResolution(int width, int height);
};
