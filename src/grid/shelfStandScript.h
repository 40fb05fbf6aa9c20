// A shelf stand: a row of slots in which standing items are kept side by side.
#pragma once

#include <cstdint>

#include "grid/zoneScript.h"

class itemScript;

class shelfStandScript : public engine::Component {
    ENGINE_COMPONENT(shelfStandScript)
public:
    // Called once by the zone's set-up.
    // LATER: finding the stand's node and span, with the shelf stands; it keeps only the zone, and
    // its index stays -1.
    void Register(zoneScript* zone);
    int32_t index() const { return m_index; }
    // LATER: laying the stand's items out for a held item of that width, with the shelf stands.
    void AdjustAllOffsets(int32_t _value) { (void)_value; }
    // LATER: the stand's hit shape for a held item, with the shelf stands.
    void SetPolyPoints(itemScript* _item) { (void)_item; }
    // LATER: the row of slots comes with the shelf stands; until then no stand owns a node, so the
    // level load never puts an item on one, and these keep nothing.
    int32_t NodeStyle() const { return 5; }  // itemScript::nodeStyle::standing
    void SimpleAddAtIndex(itemScript* _item, int32_t _index) { (void)_item, (void)_index; }
    // LATER: whether a standing item fits the row, and taking it in, come with the shelf stands.
    bool CheckFit(const itemScript* _item, bool _held) const {
        (void)_item, (void)_held;
        return false;
    }
    void AddItem(itemScript* _item) { (void)_item; }
    void RemoveItem(itemScript* _item) { (void)_item; }
    void RemoveGaps() {}
    void SetGrid() {}
    void SetCollision(bool _value) { (void)_value; }
    void SetCollisionIfUnmovable() {}

    engine::Ref<zoneScript> m_zone;
    int32_t m_index = -1;
};
