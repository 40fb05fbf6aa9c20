// Registration of the small input components declared for later work.
#include "input/uiInputActionIcon.h"
#include "input/uiSceneControllerInputHandler.h"
#include "input/vibrationScript.h"

ENGINE_REGISTER_COMPONENT(vibrationScript)
ENGINE_REGISTER_COMPONENT(uiInputActionIcon)
