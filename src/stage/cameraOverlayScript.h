// The validation overlay on the stage camera's object; the stage controller enables it while its
// validation effect is on, and items only read whether it is enabled.
#pragma once

#include "engine/core/core.h"

class cameraOverlayScript : public engine::Component {
    ENGINE_COMPONENT(cameraOverlayScript)
};
