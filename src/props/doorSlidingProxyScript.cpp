#include "props/doorSlidingProxyScript.h"

ENGINE_REGISTER_COMPONENT(doorSlidingProxyScript)
