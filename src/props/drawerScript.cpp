#include "props/drawerScript.h"

#include "props/drawerManagerScript.h"

ENGINE_REGISTER_COMPONENT(drawerScript)

engine::Object* drawerScript::Register(drawerManagerScript* manager, zoneScript::direction direction,
                                       int32_t usableIndex) {
    (void)direction;
    m_manager = manager;
    m_usableIndex = usableIndex;
    return nullptr;
}
