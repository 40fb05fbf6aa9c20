// A prompt icon of an action. LATER: the prompt panels; for now an empty component, so the
// handler's icon template loads.
#pragma once

#include "engine/core/core.h"

class uiInputActionIcon : public engine::Component {
    ENGINE_COMPONENT(uiInputActionIcon)
};
