#include "props/doorSlidingScript.h"

ENGINE_REGISTER_COMPONENT(doorSlidingScript)

void doorSlidingScript::Register(zoneScript* zone, int32_t usableIndex) {
    m_zone = zone;
    m_usableIndex = usableIndex;
}
