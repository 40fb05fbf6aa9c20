#include "props/environmentLampScript.h"

ENGINE_REGISTER_COMPONENT(environmentLampScript)

void environmentLampScript::Register(zoneScript* zone, int32_t usableIndex) {
    (void)zone;
    m_usableIndex = usableIndex;
}
