// The steps the authored load and the save restore share when they put one item at its node: the
// carrier it hangs under, the place style and position, and the link to what it rests on.
#pragma once

#include <cstdint>

#include "grid/itemScript.h"

class drawerScript;
class shelfStandScript;
class stageServices;

namespace zonePlacement {

// What an item at a node rests on, found before it is created.
struct Support {
    shelfStandScript* shelf = nullptr;
    itemScript* base = nullptr;
    itemScript* hanger = nullptr;
};

struct Place {
    engine::Transform* parent = nullptr;
    itemScript::nodeStyle style = itemScript::nodeStyle::flat;
    engine::Vector3 position;
};

// Parent (the base's or hanger's art pivot, else the node's carrier), style and position.
Place Frame(const zoneScript& _zone, itemScript* _item, itemScript::itemState _pose, int32_t _node,
            engine::Transform* _carrier, engine::Vector3 _offset, const Support& _support);

// Hooks the item on a hook node's carrier, else combines or stacks it on its base, else hangs it.
void Link(const zoneScript& _zone, itemScript* _item, itemScript::itemState _pose, int32_t _node,
          const Support& _support);

// The drawer a node's carrier is (a carrier tagged "drawer"), else null. A tagged carrier without
// its drawerScript is data gone wrong: warned about in the asker's name, and skipped.
drawerScript* DrawerOf(engine::Transform* _carrier, const engine::Component& _asker);

// Exactly the saved pin art of a record: an index outside its table leaves that pin bare, with a
// warning, and is kept.
void AddSavedPins(const zoneScript& _zone, itemScript* _item, int32_t _node, const saveDataItem& _data);
// The same for an item in no room (the stage's snapshot of the item in hand): the record's own pin
// state picks the table, warnings go out in the asker's name.
void AddSavedPins(const stageServices& _game, itemScript* _item, itemScript::pinState _state, const saveDataItem& _data,
                  const engine::Component* _asker);

}  // namespace zonePlacement
