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
};
