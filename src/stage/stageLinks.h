// Item links, shelf-stand fits and box states the hover test asks about, answered neutrally until
// the code that owns them lands: no link is offered (the held item goes to the grid), and a box
// counts as closed with contents while it is active.
#pragma once

#include <cstdint>

class boxScript;
class itemScript;
class shelfStandScript;
class zoneScript;

struct stageLinks {
    // LATER: stacking, hanging and combining checks of the item links.
    static bool StackCheckIncludeTurned(const itemScript& base, const itemScript& held, bool turned) {
        (void)base, (void)held, (void)turned;
        return false;
    }
    static bool StackValid(const itemScript& base, int32_t gridSize, const itemScript& held) {
        (void)base, (void)gridSize, (void)held;
        return false;
    }
    static bool StackCheck(const itemScript& base, const itemScript& held, bool turned) {
        (void)base, (void)held, (void)turned;
        return false;
    }
    static bool HangerCheck(const itemScript& item) { (void)item; return false; }
    static bool CombineCheck(const itemScript& base, const itemScript& held) {
        (void)base, (void)held;
        return false;
    }
    // LATER: shelf stands' fit and slot lookup.
    static bool ShelfCheckFit(const shelfStandScript& stand, const itemScript& held) {
        (void)stand, (void)held;
        return false;
    }
    static int32_t ShelfGetIndex(const shelfStandScript& stand, const itemScript& item) {
        (void)stand, (void)item;
        return -1;
    }
    // LATER: the boxes' own answers (open, emptied, animating, top nodes).
    static bool BoxEmpty(const boxScript& box);
    static bool BoxClosedOrEmpty(const boxScript& box);
    static bool BoxCanOpen(const boxScript& box, const zoneScript* zone);
};
