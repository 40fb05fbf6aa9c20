// Answers the stage controller gets from neighbours that are still being written. Each entry is the
// neutral answer its caller expects until the real operation lands; swap the call for it then.
#pragma once

#include <cstdint>

class boxScript;
class gameScript;
class itemScript;
class zoneScript;

struct stagePending {
    // LATER: the sticker unlock sequence among the controller's children.
    static void StickerUnlockInit(gameScript& game) { (void)game; }
    // LATER: the floor-plan tutorial flag of the main save.
    static bool FloorplanTutorialSeen() { return true; }
    // ---- authoring (pack state) ----
    // LATER: a box in hand shows its hover look.
    static void BoxHover(boxScript& box, bool value) { (void)box, (void)value; }
    // LATER: the box above leaves the stack of a box lifted in the pack state.
    static void BoxUnStack(boxScript& box) { (void)box; }
    // LATER: the packing form of a box's contents (an item packed in, standing in another room or
    // not); false: not added.
    static bool BoxAddContents(boxScript& box, itemScript* item, bool otherZone) {
        return (void)box, (void)item, (void)otherZone, false;
    }
    // LATER: the box whose contents are edited shows its contents list.
    static void BoxSetEdit(boxScript& box, bool value) { (void)box, (void)value; }
    // LATER: the item is selected among the edited box's contents; false: not one of them.
    static bool BoxSelectItem(boxScript& box, itemScript* item) { return (void)box, (void)item, false; }
    // LATER: the room's movable and unmovable pack lists give an item back; false: it was not listed.
    static bool ZoneRemoveItemMovable(zoneScript& zone, itemScript* item) { return (void)zone, (void)item, false; }
    static bool ZoneRemoveItemUnmovable(zoneScript& zone, itemScript* item) { return (void)zone, (void)item, false; }
    // LATER: the room re-validates its pack data (true: its packed state).
    static void ZoneSaveItems(zoneScript& zone, bool packed) { (void)zone, (void)packed; }
    // LATER: the room redraws its pack lines.
    static void ZoneUpdatePackMovableLines(zoneScript& zone) { (void)zone; }
};
