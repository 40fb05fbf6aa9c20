#include "props/televisionDisplayScript.h"

ENGINE_REGISTER_COMPONENT(televisionDisplayScript)
