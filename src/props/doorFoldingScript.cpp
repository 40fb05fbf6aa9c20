#include "props/doorFoldingScript.h"

ENGINE_REGISTER_COMPONENT(doorFoldingScript)

void doorFoldingScript::Register(zoneScript* zone, int32_t usableIndex) {
    m_zone = zone;
    m_usableIndex = usableIndex;
}
