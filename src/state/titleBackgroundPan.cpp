#include "state/titleBackgroundPan.h"

ENGINE_REGISTER_COMPONENT(titleBackgroundPan)
