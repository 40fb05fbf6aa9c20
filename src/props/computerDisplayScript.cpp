#include "props/computerDisplayScript.h"

ENGINE_REGISTER_COMPONENT(computerDisplayScript)
