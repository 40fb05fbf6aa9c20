// The room test: whether an item belongs in a room kind on nodes of given type bits.
#include "grid/itemScript.h"

// An unmovable item passes in any room. Otherwise every bit of the node type must be in the room
// mask: with mask 6, type 2 passes but type 10 fails on its 8, and a type without bits fails too.
bool itemScript::EvaulateValid(zoneScript::zoneType _zoneType, zoneScript::itemNode::nodeType _type) const {
    if (m_unmovable) return true;
    const int32_t bits = static_cast<int32_t>(_type);
    const int32_t mask = zoneScript::RoomMask(_zoneType, m_zonesKitchen, m_zonesBedroom, m_zonesBathroom,
                                              m_zonesLivingRoom, m_zonesDiningRoom, m_zonesOffice, m_zonesNursery,
                                              m_zonesWall);
    return bits != 0 && (bits & ~mask) == 0;
}

// Looser than EvaulateValid: one mask bit is enough, and m_unmovable is not consulted.
bool itemScript::ZoneCheck(zoneScript::zoneType _zoneType) const {
    if (_zoneType == zoneScript::zoneType::wall) return false;
    return zoneScript::RoomMask(_zoneType, m_zonesKitchen, m_zonesBedroom, m_zonesBathroom, m_zonesLivingRoom,
                                m_zonesDiningRoom, m_zonesOffice, m_zonesNursery, m_zonesWall) != 0;
}
