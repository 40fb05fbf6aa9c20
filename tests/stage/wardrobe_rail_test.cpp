// Wardrobes with a clothes rail behind their doors, folding or sliding: shut, every door (and a
// sliding closet's panel) draws after everything that hangs on the rail, so it covers the shirts; a
// folding door's mask follows the shut frame and is gone once the door stands open.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "props/doorFoldingScript.h"
#include "props/doorSlidingProxyScript.h"
#include "props/doorSlidingScript.h"
#include "stage/gameScript.h"
#include "title/gameLoaderScript.h"

namespace {

// Whether a draws before b in the renderer's order (sorting order, then farther first).
bool DrawsBefore(const engine::Renderer& a, const engine::Renderer& b) {
    // A lower sorting order draws first; on equal orders the greater depth does. With order 5 for
    // both, depth 2 draws before depth 1. A full tie gives false both ways, so a shirt level with
    // its door fails the test.
    if (a.sortingOrder() != b.sortingOrder()) return a.sortingOrder() < b.sortingOrder();
    return a.sortingDepth() > b.sortingDepth();
}

// One home to check: the scene to load and the name of the zone in it that holds the wardrobe.
struct Case {
    const char* scene;
    const char* room;
};
// GoogleTest finds this by argument lookup and prints the scene and room for a failing case
// instead of raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.scene << " " << c.room; }

class WardrobeRail : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
        itemScript::InitMaterials({});
    }
    void TearDown() override {
        // The world goes first, so its items are destroyed while the shared material table still
        // has its entries.
        world.reset();
        itemScript::s_materials.clear();
    }
    std::unique_ptr<engine::World> world;
};

TEST_P(WardrobeRail, TheShutDoorsCoverWhatHangsOnTheRail) {
    world = std::make_unique<engine::World>();
    gameLoaderScript::state().s_init = true;
    ASSERT_TRUE(world->LoadScene(GetParam().scene));
    ASSERT_TRUE(world->loadErrors().empty()) << world->loadErrors().front();
    gameScript* game = world->FindObjectOfType<gameScript>();
    ASSERT_NE(game, nullptr);
    // Every record on its place, as a player who has unpacked leaves them.
    game->m_state = gameScript::gameState::arrange;
    // Two separate loops: each zone has been initialised before the first one loads its items.
    for (auto& z : game->m_zones) z->Init(game);
    for (auto& z : game->m_zones) z->LoadItems();
    zoneScript* room = nullptr;
    for (auto& z : game->m_zones)
        if (z->gameObject().name == GetParam().room) room = z.get();
    ASSERT_NE(room, nullptr);

    std::vector<const engine::SpriteRenderer*> doors;
    // Collects the sprite on the door's own object; a door component without one adds nothing to
    // the list.
    auto picture = [&doors](const engine::Component& c) {
        if (auto* r = c.gameObject().GetComponent<engine::SpriteRenderer>()) doors.push_back(r);
    };
    for (doorFoldingScript* d : room->GetComponentsInChildren<doorFoldingScript>(true)) {
        // For a folding door false means shut and true means open. The calls go shut, open, shut,
        // so the mask is checked in both states and the door ends shut, as the draw order check
        // below needs.
        d->SetSaveData(false);
        picture(*d);
        engine::SpriteMask* mask = d->m_spriteMask.get();
        ASSERT_NE(mask, nullptr) << "a folding door over a rail has a mask";
        EXPECT_EQ(mask->sprite(), d->MaskFrame(0)) << "shut, the mask is the shut frame";
        d->SetSaveData(true);
        EXPECT_EQ(mask->sprite(), nullptr) << "open, nothing is masked";
        d->SetSaveData(false);
    }
    for (doorSlidingScript* d : room->GetComponentsInChildren<doorSlidingScript>(true)) {
        d->SetSaveData(false);
        picture(*d);
    }
    // The panels have no state set of their own here; they are gathered once the sliding doors are
    // shut.
    for (doorSlidingProxyScript* p : room->GetComponentsInChildren<doorSlidingProxyScript>(true)) picture(*p);
    // With no doors the comparison below would run over nothing and pass.
    ASSERT_FALSE(doors.empty());

    int hung = 0;
    for (const auto& r : room->m_items) {
        const itemScript* it = r.get();
        // Only items on a rack or a hanger count; empty entries in the list are skipped.
        if (!it || !(it->isOnRack() || it->isOnHanger())) continue;
        ++hung;
        for (const auto& art : it->m_renderers) {
            const engine::SpriteRenderer* s = art.get();
            if (!s) continue;
            for (const engine::SpriteRenderer* door : doors) {
                // Every sprite of a hanging item is held against every door of the room, not just
                // the door in front of it, so one sprite out of order is enough to fail.
                EXPECT_TRUE(DrawsBefore(*s, *door))
                    << it->ItemKey() << " draws over the shut " << door->gameObject().name;
            }
        }
    }
    // Guards against a room whose rail is empty, where no pair would have been compared.
    EXPECT_GE(hung, 2) << "something hangs on the rail";
}

// The test name drops the first two characters of the scene, so "2_studioApt" becomes "studioApt".
// This relies on a one-digit prefix, and the names that remain must differ from each other.
INSTANTIATE_TEST_SUITE_P(Homes, WardrobeRail,
                         ::testing::Values(Case{"2_studioApt", "Bedroom"}, Case{"3_shareHouse", "Bedroom"},
                                           Case{"4_boyfriendApt", "Bedroom"}, Case{"6_soloApt", "Bedroom"},
                                           Case{"7_partnerApt", "Bedroom"}, Case{"8_house", "Closet"}),
                         [](const auto& info) { return std::string(info.param.scene).substr(2); });

}  // namespace
