#include "grid/placementArea.h"

#include "engine/physics/collider.h"
#include "grid/extraNodesScript.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"

namespace placementArea {

std::vector<int32_t> Nodes(zoneScript* _zone, engine::Component& _area, areaType _type, bool _includeWalls) {
    if (!_zone) return {};
    switch (_type) {
        case areaType::polygon:
            return _zone->GetAllGridsWithinPolygon(_area.GetComponent<engine::PolygonCollider2D>(), _includeWalls);
        case areaType::floodfill: {
            const engine::Vector3 p = _area.transform().position();
            return _zone->GetAllGridsConnected(engine::Vector2{p.x, p.y});
        }
        case areaType::extraGrid: {
            // Blocks on drawer insides join the grid before the areas register; one that has not
            // (or none at all) leaves the area empty rather than reading a node that is not there.
            const extraNodesScript* block = _area.GetComponent<extraNodesScript>();
            const int32_t first = block ? block->m_index : -1;
            if (first < 0 || first >= _zone->nodeCount()) {
                engine::Log::Warning(_area.gameObject().name +
                                         (block ? " : its node block is not in the grid, the area covers no node"
                                                : " : no node block on the area, it covers no node"),
                                     &_area);
                return {};
            }
            return _zone->GetAllGridsConnected(first);
        }
    }
    return {};
}

std::optional<std::string> ListName(const itemScript* _item) {
    static constexpr size_t kPrefix = 4;
    if (!_item) return std::nullopt;
    const std::string& name = _item->gameObject().name;
    if (name.size() < kPrefix) return std::nullopt;
    return itemScript::TypeNameOf(name.substr(kPrefix));
}

}  // namespace placementArea
