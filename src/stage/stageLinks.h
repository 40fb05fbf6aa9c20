// Item links, shelf-stand fits and box states the stage asks about, answered by the items, stands and
// boxes themselves.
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
    static bool HangerCheck(const itemScript& item);
    static bool CombineCheck(const itemScript& base, const itemScript& held);
    // The link and the height the caller marks under the base.
    static int32_t Combine(itemScript& item, itemScript& base);
    static int32_t Uncombine(itemScript& item);
    static bool ShelfCheckFit(const shelfStandScript& stand, const itemScript& held);
    static int32_t ShelfGetIndex(const shelfStandScript& stand, const itemScript& item);
    // The preview: the stand's items laid out as if item went in after slot; where item stands.
    static engine::Vector3 ShelfGetPosition(shelfStandScript& stand, const itemScript& item, int32_t slot);
    static void ShelfAddItem(shelfStandScript& stand, itemScript& item, int32_t slot);
    static void ShelfResetPosition(shelfStandScript& stand);
    static bool BoxEmpty(const boxScript& box);
    static bool BoxClosedOrEmpty(const boxScript& box);
    static bool BoxCanOpen(const boxScript& box, const zoneScript* zone);
};
