#include "grid/shelfStandScript.h"

ENGINE_REGISTER_COMPONENT(shelfStandScript)

void shelfStandScript::Register(zoneScript* zone) { m_zone = zone; }
