#include "props/drawerScript.h"

#include <algorithm>

#include "grid/itemScript.h"
#include "props/drawerManagerScript.h"

ENGINE_REGISTER_COMPONENT(drawerScript)

engine::Object* drawerScript::Register(drawerManagerScript* manager, zoneScript::direction direction,
                                       int32_t usableIndex) {
    (void)direction;
    m_manager = manager;
    m_usableIndex = usableIndex;
    return nullptr;
}

void drawerScript::AddItem(itemScript* _item) {
    if (!_item) return;
    for (const auto& r : m_items)
        if (r.get() == _item) return;
    m_items.emplace_back(_item);
}

void drawerScript::RemoveItem(itemScript* _item) {
    std::erase_if(m_items, [&](const engine::Ref<itemScript>& r) { return r.get() == _item || !r; });
}
