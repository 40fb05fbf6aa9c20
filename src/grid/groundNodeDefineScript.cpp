#include "grid/groundNodeDefineScript.h"

ENGINE_REGISTER_COMPONENT(groundNodeDefineScript)
