#include "grid/extraNodesScript.h"

ENGINE_REGISTER_COMPONENT(extraNodesScript)
