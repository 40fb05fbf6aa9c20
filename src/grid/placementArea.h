// What the room's placement and sticker areas share: the node set an area covers, found by its kind,
// and the item name their lists are written in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/core.h"

class zoneScript;
class itemScript;

namespace placementArea {

// How an area finds its nodes; the values are stored in scenes.
enum class areaType : int32_t { polygon = 0, floodfill = 1, extraGrid = 2 };

// The nodes of the area on its object: inside its polygon collider (wall or floor nodes), connected
// to the node nearest to its position, or connected to the first node of the node block on its
// object. An unknown kind, or a block not in the grid, covers no node (the latter with a warning).
std::vector<int32_t> Nodes(zoneScript* _zone, engine::Component& _area, areaType _type, bool _includeWalls);

// The item's object name less its four-character "item" prefix and "(Clone)"; none for a name
// shorter than the prefix, which then matches no listed name.
std::optional<std::string> ListName(const itemScript* _item);

}  // namespace placementArea

ENGINE_ENUM(placementArea::areaType, polygon, floodfill, extraGrid)
