// One drawer of a drawer stack: an operable fixture with node blocks inside it.
#pragma once

#include <cstdint>
#include <vector>

#include "grid/zoneTypes.h"

class zoneScript;

class drawerManagerScript;
class itemScript;

class drawerScript : public engine::Component {
    ENGINE_COMPONENT(drawerScript)
public:
    // Called by its stack's registration.
    // LATER: the sound holder, node blocks and motion, with the drawer's own behaviour; it keeps its
    // stack and index and returns no sound holder until then.
    engine::Object* Register(drawerManagerScript* manager, zoneTypes::direction direction, int32_t usableIndex);
    int32_t usableIndex() const { return m_usableIndex; }
    // The items lying in the drawer (bottom items of their stacks). LATER: hiding them with the
    // drawer's state comes with the drawer stacks.
    void AddItem(itemScript* _item);
    void RemoveItem(itemScript* _item);
    void ClearItems() { m_items.clear(); }
    // LATER: the drawer's open offset and its open state come with the drawer stacks; until then
    // items lie at the node itself and the drawer counts as closed.
    engine::Vector3 GetOffset() const { return {0, 0, 0}; }
    bool isActive() const { return false; }
    // The player's use: its usable index, or -1, with every drawer or door that started to move added
    // to the list. LATER: the drawer's motion, with the drawer stacks; until then it never moves.
    int32_t Use(std::vector<int32_t>& _useList) {
        (void)_useList;
        return -1;
    }

    std::vector<engine::Ref<itemScript>> m_items;

    engine::Ref<drawerManagerScript> m_manager;
    int32_t m_usableIndex = -1;
};
