#include "props/doorScript.h"

ENGINE_REGISTER_COMPONENT(doorScript)

void doorScript::Register(zoneScript* zone, int32_t usableIndex) {
    m_zone = zone;
    m_usableIndex = usableIndex;
}
