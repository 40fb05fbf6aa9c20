#include "ui/uiInputBindings.h"

ENGINE_REGISTER_COMPONENT(uiInputBindings)
