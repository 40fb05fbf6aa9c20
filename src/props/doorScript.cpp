#include "props/doorScript.h"

ENGINE_REGISTER_COMPONENT(doorScript)
