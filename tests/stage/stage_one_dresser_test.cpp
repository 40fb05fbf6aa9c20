// The child's room's dresser played through the stage controller: drawers opened and shut by
// pointing at them, shirts and socks unpacked into them, the stage saved into an album and loaded
// back with the same records, shown items and floor clearances, and the same run twice alike.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "stage_save_folder.h"
#include "engine/core/core.h"
#include "engine/math/random.h"
#include "engine/physics/collider.h"
#include "grid/extraNodesScript.h"
#include "grid/groundNodeDefineScript.h"
#include "grid/itemScript.h"
#include "grid/zonePlacement.h"
#include "grid/zoneScript.h"
#include "props/boxScript.h"
#include "props/drawerManagerScript.h"
#include "props/drawerScript.h"
#include "stage/gameScript.h"
#include "state/gameStateScript.h"

using namespace engine;

namespace {

using sel = gameScript::selectionType;

class StageOneDresser : public StageSaveFolder {
protected:
    void Open(bool load) {
        itemScript::s_materials.clear();
        world = saves.get();
        if (load) gameStateScript::SetLoadStage();
        engine::Random::Seed(7);
        ASSERT_TRUE(world->LoadScene("1_childRoom"));
        game = world->FindObjectOfType<gameScript>();
        ASSERT_NE(game, nullptr);
        game->set_gamePan(false);
        world->Step(0.02f);
        room = game->zone();
        ASSERT_NE(room, nullptr);
        // The dresser's stack first, then the wardrobe's behind its folding door.
        ASSERT_EQ(room->m_drawers.size(), 2u);
        stack = room->m_drawers[0].get();
        ASSERT_EQ(stack->m_drawerStack.size(), 3u);
    }
    drawerScript* D(size_t k) const { return stack->m_drawerStack[k].get(); }
    void Settle() {
        for (int i = 0; i < 40; ++i) world->Step(0.05f);
    }
    // Points at a place and presses: what the player's click does there.
    void ClickAt(Vector2 p) {
        gameScript::frameInput in;
        in.world = p;
        in.aim = p;
        game->m_hover.result = game->HoverTest(in);
        in.liftPress = true;
        if (game->m_selection.item) game->HeldStep(in);
        else if (!game->UseStep(in))
            game->TakeStep(in);
    }
    // A click low on the right of a drawer's front, where nothing standing in it covers it.
    void ClickDrawer(size_t k) {
        const Vector3 m = D(k)->transform().position() + Vector3{0.392f, 0.146f, 0};
        gameScript::frameInput in;
        in.world = {m.x, m.y};
        in.aim = in.world;
        game->m_hover.result = game->HoverTest(in);
        ASSERT_EQ(game->m_hover.result.type, sel::usableDrawer) << "drawer " << k;
        ASSERT_EQ(game->m_hover.result.target, &D(k)->transform()) << "drawer " << k;
        in.liftPress = true;
        ASSERT_TRUE(game->UseStep(in));
        Settle();
    }
    itemScript* TakeOne() {
        for (const auto& b : room->m_boxes) {
            boxScript* box = b.get();
            if (!box || !box->m_active) continue;
            for (int tries = 0; tries < 2 && !game->m_selection.item; ++tries) {
                game->m_hover.result = {};
                game->m_hover.result.type = sel::box;
                game->m_hover.result.target = &box->transform();
                gameScript::frameInput in;
                in.liftPress = true;
                game->TakeStep(in);
                Settle();
                for (int i = 0;
                     i < 20 && game->m_selection.item && game->m_selection.state != gameScript::selectionState::held;
                     ++i)
                    game->RaiseStep(in, 0.1f);
            }
            if (game->m_selection.item) break;
        }
        return game->m_selection.item.get();
    }
    // Clears the emptied boxes, so a box one stood on can open.
    void ClearEmptied() {
        for (const auto& b : room->m_boxes) {
            boxScript* box = b.get();
            if (!box || !box->m_active || !box->Empty()) continue;
            game->m_hover.result = {};
            game->m_hover.result.type = sel::boxEmpty;
            game->m_hover.result.target = &box->transform();
            gameScript::frameInput in;
            in.liftPress = true;
            game->TakeStep(in);
        }
        Settle();
    }
    // Puts the held item on a node: the first free one of a list, or anywhere that takes it.
    bool PutOn(const std::vector<int32_t>& nodes) {
        for (int32_t i : nodes) {
            if (!game->m_selection.item) break;
            const auto& n = room->m_nodes[static_cast<size_t>(i)];
            ClickAt({n.m_position.x, n.m_position.y});
        }
        return !game->m_selection.item;
    }
    bool PutAnywhere() {
        std::vector<int32_t> all;
        for (int32_t i = 0; i < room->nodeCount(); ++i)
            if (!room->m_nodes[static_cast<size_t>(i)].m_used && room->GetGridActive(i)) all.push_back(i);
        return PutOn(all);
    }
    std::vector<int32_t> Inside(size_t k) const {
        const extraNodesScript* b = D(k)->m_nodes[0].get();
        return {b->index(), b->index() + 1, b->index() + 2};
    }

    // The play: the first box emptied anywhere (it stands in front of the dresser), the first and
    // last drawers out, the second box emptied with the shirts into the first drawer and the socks
    // into the last, then the last drawer shut.
    void Play() {
        boxScript* first = room->m_boxes[0].get();
        for (int n = 0; n < 20 && first->m_active; ++n) {
            itemScript* item = TakeOne();
            if (!item) break;
            ASSERT_TRUE(PutAnywhere()) << "no place took " << item->TypeName();
        }
        Settle();
        ClickDrawer(0);
        ClickDrawer(2);
        ASSERT_TRUE(D(0)->isActive());
        ASSERT_TRUE(D(2)->isActive());
        for (int n = 0; n < 40; ++n) {
            itemScript* item = TakeOne();
            if (!item) {  // the small box sat on the second's lid: cleared, the one under it opens
                ClearEmptied();
                item = TakeOne();
            }
            if (!item) break;
            const std::string type = item->TypeName();
            if (type == "itemTshirtFolded") {
                ASSERT_TRUE(PutOn(Inside(0))) << "no drawer place took a shirt";
                EXPECT_EQ(zonePlacement::DrawerOf(item->StackRoot()->transform().parent(), *room), D(0)) << type;
            } else if (type == "itemSocks") {
                ASSERT_TRUE(PutOn(Inside(2))) << "no drawer place took the socks";
                EXPECT_EQ(zonePlacement::DrawerOf(item->StackRoot()->transform().parent(), *room), D(2)) << type;
            } else {
                ASSERT_TRUE(PutAnywhere()) << "no place took " << type;
            }
        }
        ASSERT_FALSE(D(0)->m_items.empty());
        ASSERT_FALSE(D(2)->m_items.empty());
        ClickDrawer(2);
        EXPECT_FALSE(D(2)->isOpen());
    }

    // What a restore must bring back: flags, drawer positions, the items in drawers and whether they
    // show, and the clearance of the floor in front.
    std::string State() const {
        std::ostringstream s;
        for (bool f : stack->GetSaveData()) s << f;
        s << " out " << stack->m_activeDrawers << "\n";
        for (size_t k = 0; k < 3; ++k) {
            const drawerScript* d = D(k);
            s << "drawer " << k << " at " << d->m_drawPosition << " blocker " << d->m_blocker->enabled();
            for (int32_t i : Inside(k)) s << " node" << i << (room->GetGridActive(i) ? "+" : "-");
            s << "\n";
        }
        for (const auto& r : room->m_items) {
            const itemScript* it = r.get();
            if (!it) continue;
            const drawerScript* d = zonePlacement::DrawerOf(it->transform().parent(), *room);
            if (!d) continue;
            const Vector3 p = it->transform().position();
            s << it->TypeName() << " n" << it->m_node << " shown " << it->m_environmentEnabled << " at "
              << std::round(p.x * 100) << "," << std::round(p.y * 100) << "\n";
        }
        const groundNodeDefineScript* g = stack->m_drawerGroundNode.get();
        for (int32_t x = 0; x < g->m_xWidth; ++x)
            s << " floor" << room->m_nodes[static_cast<size_t>(g->index() + x)].size();
        return s.str();
    }

    gameScript* game = nullptr;
    zoneScript* room = nullptr;
    drawerManagerScript* stack = nullptr;
};

TEST_F(StageOneDresser, DrawersFilledByThePlayerComeBackFromTheAlbumAsTheyWere) {
    Open(false);
    Play();
    if (HasFatalFailure()) return;
    const std::string before = State();
    // The shut drawer hides its socks; the open one shows its shirts.
    EXPECT_NE(before.find("itemSocks"), std::string::npos) << before;
    for (const auto& r : D(2)->m_items) EXPECT_FALSE(r->m_environmentEnabled);
    for (const auto& r : D(0)->m_items) EXPECT_TRUE(r->m_environmentEnabled);
    EXPECT_EQ(stack->GetSaveData(), (std::vector<bool>{true, false, false}));
    game->FileSaveAction(false);

    Open(true);
    EXPECT_EQ(State(), before);

    // The same play in a fresh album comes out the same.
    SaveFolder::TearDown();
    SetUp();
    Open(false);
    Play();
    if (HasFatalFailure()) return;
    EXPECT_EQ(State(), before);
}

}  // namespace
