#include "props/doorSlidingScript.h"

ENGINE_REGISTER_COMPONENT(doorSlidingScript)
