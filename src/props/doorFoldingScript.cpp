#include "props/doorFoldingScript.h"

ENGINE_REGISTER_COMPONENT(doorFoldingScript)
