// Item links, shelf-stand fits and box states the stage asks about. Stacks and boxes answer through
// their own code; hangers, combine slots and shelf stands answer neutrally until the code that owns
// them lands: no such link is offered, and placing onto one keeps the grid as it is.
#pragma once

#include <cstdint>

#include "engine/math/vector.h"

class boxScript;
class itemScript;
class shelfStandScript;
class zoneScript;

struct stageLinks {
    static bool StackCheckIncludeTurned(const itemScript& base, const itemScript& held, bool turned);
    static bool StackValid(const itemScript& base, int32_t gridSize, const itemScript& held);
    static bool StackCheck(const itemScript& base, const itemScript& held, bool turned);
    // LATER: hanging and combining checks of the item links.
    static bool HangerCheck(const itemScript& item) {
        (void)item;
        return false;
    }
    static bool CombineCheck(const itemScript& base, const itemScript& held) {
        (void)base, (void)held;
        return false;
    }
    // LATER: the combine link; until then the item joins nothing and the base's used size stays.
    static int32_t Combine(itemScript& item, itemScript& base);
    static int32_t Uncombine(itemScript& item);
    // LATER: shelf stands' fit, slot lookup, slot position and taking an item into a slot.
    static bool ShelfCheckFit(const shelfStandScript& stand, const itemScript& held) {
        (void)stand, (void)held;
        return false;
    }
    static int32_t ShelfGetIndex(const shelfStandScript& stand, const itemScript& item) {
        (void)stand, (void)item;
        return -1;
    }
    // Until slots exist an item offered a stand would stand at the stand's own position.
    static engine::Vector3 ShelfGetPosition(const shelfStandScript& stand, const itemScript& item, int32_t slot);
    static void ShelfAddItem(shelfStandScript& stand, itemScript& item, int32_t slot) {
        (void)stand, (void)item, (void)slot;
    }
    static void ShelfResetPosition(shelfStandScript& stand) { (void)stand; }
    static bool BoxEmpty(const boxScript& box);
    static bool BoxClosedOrEmpty(const boxScript& box);
    static bool BoxCanOpen(const boxScript& box, const zoneScript* zone);
};
