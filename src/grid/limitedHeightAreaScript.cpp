#include "grid/limitedHeightAreaScript.h"

ENGINE_REGISTER_COMPONENT(limitedHeightAreaScript)

void limitedHeightAreaScript::Register(zoneScript* zone) { m_zone = zone; }
