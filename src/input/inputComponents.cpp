// Registration of the small input components declared for later work.
#include "input/uiInputActionIcon.h"

ENGINE_REGISTER_COMPONENT(uiInputActionIcon)
