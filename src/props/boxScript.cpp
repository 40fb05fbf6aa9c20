#include "props/boxScript.h"

ENGINE_REGISTER_COMPONENT(boxScript)
