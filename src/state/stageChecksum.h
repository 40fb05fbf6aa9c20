// The checksum texts of a stage as the game builds it: tools/stage-checksums computes them from the
// stage scene and writes them into data/checksums.json; the game only compares them with saves.
#pragma once

#include <string>

class stageServices;

namespace stageChecksum {

struct texts {
    std::string zone;  // the rooms: their order, every node, every registered fixture
    std::string item;  // the items: the catalogue order with its variants, the placed items, the boxes
};

// Runs each room's Init on the stage controller's rooms, then hashes what the saves index into.
// Any change that would move a saved node, usable, item-type or variant index changes a text.
texts Compute(stageServices& _game);

// The canonical descriptions that Compute hashes (for tests and for looking at a change).
std::string ZoneDescription(const stageServices& _game);
std::string ItemDescription(const stageServices& _game);

}  // namespace stageChecksum
