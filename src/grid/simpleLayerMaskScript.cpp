#include "grid/simpleLayerMaskScript.h"

ENGINE_REGISTER_COMPONENT(simpleLayerMaskScript)

void simpleLayerMaskScript::Init(zoneScript* zone) { m_zone = zone; }
