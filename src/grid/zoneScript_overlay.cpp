// Developer overlays of the node grid: every node with its clearance, activity and links, and the
// nodes a set of room masks accepts. Off unless a developer switches them on; they never change
// the grid.
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "stage/stageServices.h"

using engine::Color;
using itemNode = zoneScript::itemNode;
using nodeStyle = zoneScript::itemNode::nodeStyle;
using nodeType = zoneScript::itemNode::nodeType;

namespace {
// One overlay cell at a node: the floor cell, or the wall cell (mirrored for left walls).
engine::Object* MakeCell(const stageServices* game, const itemNode& n, engine::Transform* parent) {
    engine::Object* o = engine::World::get().CreateObject("grid", parent);
    auto* r = o->AddComponent<engine::SpriteRenderer>();
    if (game) r->set_sprite(n.wall() ? game->m_gridVertical : game->m_grid);
    r->set_flipX(n.m_style == nodeStyle::vertical);
    r->set_sortingOrder(11);
    o->transform().set_localPosition(n.m_position);
    return o;
}
}  // namespace

void zoneScript::DrawGrid() {
    m_gridDirty = false;
    const bool wasOn = m_gridShowToggle;
    m_gridShowToggle = !m_gridShowToggle;
    if (wasOn) {
        for (auto& o : m_gridShow)
            if (o) engine::Destroy(o.get());
        m_gridShow.clear();
        return;
    }
    const stageServices* g = game.get();
    for (const itemNode& n : m_nodes) {
        engine::Object* cell = MakeCell(g, n, &transform());
        Color c{static_cast<float>(n.size()) * 0.1f, 1, n.m_active ? 1.0f : 0.0f, 1};
        if (n.m_used) c = Color{1, 0, 1, 1};
        else if (n.m_maskLevel == -1)
            c = Color{1, 0.92f, 0.016f, 1};
        cell->GetComponent<engine::SpriteRenderer>()->set_color(c);
        m_gridShow.emplace_back(cell);
        for (int slot = 0; slot < 4; ++slot) {
            if (n.m_connections[static_cast<size_t>(slot)] == -1) continue;
            engine::Object* join = engine::World::get().CreateObject("join", &transform());
            auto* r = join->AddComponent<engine::SpriteRenderer>();
            if (g) r->set_sprite(g->m_join);
            r->set_flipX(slot == 1 || slot == 2);
            r->set_flipY(slot == 2 || slot == 3);
            join->transform().set_localPosition(n.m_position);
            m_gridShow.emplace_back(join);
        }
    }
}

void zoneScript::HideGrid() {
    if (m_gridShowToggle) DrawGrid();
}

void zoneScript::LateUpdate() {
    // Redraw the overlay when the grid changed since it was drawn.
    if (m_gridShowToggle && m_gridDirty) {
        DrawGrid();
        DrawGrid();
    }
}

void zoneScript::ShowGridValid(const itemScript* item) {
    if (!item) {
        ClearGridValid();
        return;
    }
    ShowGridValid(item->m_zonesKitchen, item->m_zonesBedroom, item->m_zonesBathroom, item->m_zonesLivingRoom,
                  item->m_zonesDiningRoom, item->m_zonesOffice, item->m_zonesNursery, item->m_zonesWall);
}

void zoneScript::ShowGridValid(zoneKitchen kitchen, zoneBedroom bedroom, zoneBathroom bathroom,
                               zoneLivingRoom livingRoom, zoneDiningRoom diningRoom, zoneOffice office,
                               zoneNursery nursery, zoneWall wall) {
    ClearGridValid();
    // A room of kind wall has no floor mask of its own.
    const int32_t floorMask = m_type == zoneType::wall ? 0
                                                       : RoomMask(m_type, kitchen, bedroom, bathroom, livingRoom,
                                                                  diningRoom, office, nursery, wall);
    const int32_t wallMask = static_cast<int32_t>(wall);
    // The root is a developer aid only: it is never saved with the scene. It sits under the zone,
    // as the grid overlay's cells do, so both overlays agree for a room away from the origin.
    engine::Object* root = engine::World::get().CreateObject("gridValid", &transform());
    m_gridShowValidRootNode = root;
    const stageServices* g = game.get();
    for (const itemNode& n : m_nodes) {
        engine::Object* cell = MakeCell(g, n, &root->transform());
        const int32_t t = static_cast<int32_t>(n.m_type);
        const int32_t mask = n.wall() ? wallMask : floorMask;
        Color c{0.1f, 1, 0.1f, 0.5f};
        if (n.m_type == nodeType::overflow) c = Color{1, 1, 0.1f, 0.5f};
        else if (t == 0 || (t & mask) == 0)
            c = Color{1, 0.1f, 0.1f, 0.5f};
        cell->GetComponent<engine::SpriteRenderer>()->set_color(c);
    }
}

void zoneScript::ClearGridValid() {
    if (engine::Object* root = m_gridShowValidRootNode.get()) engine::Destroy(root);
    m_gridShowValidRootNode.reset();
}

std::vector<std::string> zoneScript::RoomNames() const {
    std::vector<std::string> names{"show all"};
    for (const auto& [name, value] : engine::EnumTraits<zoneType>::values()) {
        // Built by appending: "[" + name trips a false -Wrestrict in GCC 12's release builds.
        std::string shown;
        if (value == m_type) shown += '[';
        shown += name;
        if (value == m_type) shown += ']';
        names.push_back(std::move(shown));
    }
    return names;
}

namespace {
template <class E> std::vector<std::string> FlagNames() {
    std::vector<std::string> names;
    for (const auto& [name, value] : engine::EnumTraits<E>::values()) names.emplace_back(name);
    if (!names.empty()) names.front() = "show all";
    return names;
}
}  // namespace

std::vector<std::string> zoneScript::ZoneNames(int32_t zoneTypeValue) {
    switch (static_cast<zoneType>(zoneTypeValue)) {
        case zoneType::kitchen: return FlagNames<zoneKitchen>();
        case zoneType::bedroom:
        case zoneType::closet: return FlagNames<zoneBedroom>();
        case zoneType::livingroom:
        case zoneType::foyer: return FlagNames<zoneLivingRoom>();
        case zoneType::bathroom:
        case zoneType::toilet: return FlagNames<zoneBathroom>();
        case zoneType::wall: return FlagNames<zoneWall>();
        case zoneType::diningroom: return FlagNames<zoneDiningRoom>();
        case zoneType::office: return FlagNames<zoneOffice>();
        case zoneType::nursery: return FlagNames<zoneNursery>();
    }
    return {"show all"};
}
