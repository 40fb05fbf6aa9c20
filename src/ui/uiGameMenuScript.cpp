#include "ui/uiGameMenuScript.h"

ENGINE_REGISTER_COMPONENT(uiGameMenuScript)
