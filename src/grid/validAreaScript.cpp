#include "grid/validAreaScript.h"

ENGINE_REGISTER_COMPONENT(validAreaScript)

void validAreaScript::Register(zoneScript* zone) { m_zone = zone; }
