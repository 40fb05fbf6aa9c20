// The scene's UI controller input handler. LATER: selection refresh on device changes and the
// exclusion list; until then it refreshes nothing and always lets a gamepad hold act as a click.
#pragma once

#include "engine/core/core.h"

class uiSceneControllerInputHandler : public engine::Component {
    ENGINE_COMPONENT(uiSceneControllerInputHandler)
public:
    bool canSimulateMouseUpForGamepad = true;
    void RefreshUISelection() {}
};
