#include "props/radioToggleScript.h"

ENGINE_REGISTER_COMPONENT(radioToggleScript)
