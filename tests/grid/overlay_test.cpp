// The developer overlays of the grid: cells coloured by clearance, activity and use, links, and
// the nodes a set of room masks accepts.
#include "engine/render/sprite_renderer.h"
#include "kitchen_room_fixture.h"

namespace grid2 {
namespace {

class OverlayTest : public Grid2Test {
protected:
    engine::Color CellColor(zoneScript* z, size_t cell) {
        return z->m_gridShow[cell]->GetComponent<engine::SpriteRenderer>()->color();
    }
};

TEST_F(OverlayTest, GridOverlayColoursCellsAndDrawsLinks) {
    // Three floor nodes in a row (two links each way) and a left-wall node.
    zoneScript* z = MakeZone({Node(100, 50, 0, nodeType::zone1, 5), Node(114, 57, 0, nodeType::zone1, 5),
                              Node(128, 64, 0, nodeType::zone1, 5)},
                             {Node(300, 50)});
    z->m_nodes[1].m_active = false;
    z->m_nodes[2].m_used = true;
    z->HideGrid();
    EXPECT_FALSE(z->m_gridShowToggle);
    EXPECT_TRUE(z->m_gridShow.empty());

    z->DrawGrid();
    EXPECT_TRUE(z->m_gridShowToggle);
    EXPECT_FALSE(z->m_gridDirty);
    // Cells and joins in node order: node 0, its join, node 1, two joins, node 2, its join, wall.
    ASSERT_EQ(z->m_gridShow.size(), 8u);
    EXPECT_EQ(CellColor(z, 0), (engine::Color{0.5f, 1, 1, 1}));
    EXPECT_EQ(z->m_gridShow[1]->name, "join");
    EXPECT_EQ(CellColor(z, 2), (engine::Color{0.5f, 1, 0, 1}));
    EXPECT_EQ(CellColor(z, 5), (engine::Color{1, 0, 1, 1}));
    auto* wall = z->m_gridShow[7]->GetComponent<engine::SpriteRenderer>();
    EXPECT_TRUE(wall->flipX());  // left walls mirror the wall cell
    EXPECT_EQ(wall->sortingOrder(), 11);
    // Slot 1 joins mirror in x, slot 3 joins in y.
    EXPECT_TRUE(z->m_gridShow[1]->GetComponent<engine::SpriteRenderer>()->flipX());
    EXPECT_TRUE(z->m_gridShow[4]->GetComponent<engine::SpriteRenderer>()->flipY());

    // A change redraws the overlay late in the frame; hiding it removes every object.
    z->SetGrid(0, 1, 1, true, 1);
    world->Step(1.0f / 60.0f);
    ASSERT_EQ(z->m_gridShow.size(), 8u);
    EXPECT_EQ(CellColor(z, 0), (engine::Color{1, 0, 1, 1}));
    z->HideGrid();
    EXPECT_TRUE(z->m_gridShow.empty());
}

TEST_F(OverlayTest, ValidityOverlayFollowsTheRoomsMask) {
    zoneScript* z = MakeZone({Node(100, 50, 0, nodeType::zone8), Node(200, 50, 0, nodeType::overflow),
                              Node(300, 50, 0, nodeType::none)},
                             {Node(100, 300, 0, nodeType::zone1)});
    z->m_type = zoneScript::zoneType::closet;
    const auto closet = static_cast<zoneScript::zoneBedroom>(256);
    const auto none = zoneScript::zoneBedroom::nothing;
    using K = zoneScript::zoneKitchen;
    auto colours = [&](zoneScript::zoneBedroom bedroom, zoneScript::zoneWall wallMask) {
        z->ShowGridValid(K::nothing, bedroom, zoneScript::zoneBathroom::nothing, zoneScript::zoneLivingRoom::nothing,
                         zoneScript::zoneDiningRoom::nothing, zoneScript::zoneOffice::nothing,
                         zoneScript::zoneNursery::nothing, wallMask);
        std::vector<engine::Color> out;
        for (engine::Transform* t : z->m_gridShowValidRootNode->transform().children())
            out.push_back(t->gameObject().GetComponent<engine::SpriteRenderer>()->color());
        return out;
    };
    const engine::Color green{0.1f, 1, 0.1f, 0.5f}, red{1, 0.1f, 0.1f, 0.5f}, yellow{1, 1, 0.1f, 0.5f};
    EXPECT_EQ(colours(closet, zoneScript::zoneWall::generic), (std::vector<engine::Color>{green, yellow, red, green}));
    EXPECT_EQ(colours(none, zoneScript::zoneWall::magnetic), (std::vector<engine::Color>{red, yellow, red, red}));
    EXPECT_EQ(z->m_gridShowValidRootNode->name, "gridValid");
    z->ShowGridValid(nullptr);
    EXPECT_FALSE(z->m_gridShowValidRootNode);
    z->ShowGridValid(nullptr);  // nothing shown: nothing to do
}

TEST_F(OverlayTest, NameListsForEditorMenus) {
    zoneScript* z = MakeZone({});
    z->m_type = zoneScript::zoneType::office;
    const std::vector<std::string> rooms = z->RoomNames();
    ASSERT_EQ(rooms.size(), 12u);
    EXPECT_EQ(rooms[0], "show all");
    EXPECT_EQ(rooms[7], "[office]");
    EXPECT_EQ(zoneScript::ZoneNames(4),
              (std::vector<std::string>{"show all", "generic", "magnetic", "pinboard", "important", "bathroom"}));
    EXPECT_EQ(zoneScript::ZoneNames(8)[8], "closet");
    EXPECT_EQ(zoneScript::ZoneNames(11), std::vector<std::string>{"show all"});
}

}  // namespace
}  // namespace grid2
