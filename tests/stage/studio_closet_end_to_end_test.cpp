// The studio's closet and mug tree played by injected mouse events: the back door slid open with the
// panel going along, the front door used while the back one stands open shuts that one first, the
// front door then opens onto the rail; the hangers go on the rail and the shirts on the hangers,
// the mug tree on the kitchen's cupboard and both mugs into it. Saved into an album and loaded back
// with the load flag, the rooms hold the same items on the same places with the same links; a
// second run of the same clicks in a fresh album ends the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "props/doorScript.h"
#include "props/doorSlidingProxyScript.h"
#include "props/doorSlidingScript.h"
#include "stage/gameScript.h"
#include "stage_play_fixture.h"
#include "state/gameStateScript.h"
#include "state/saveData.h"
#include "title/gameLoaderScript.h"

using namespace engine;

namespace {

using sel = gameScript::selectionType;

class StudioCloset : public StagePlayer {
protected:
    // The album of the run: a new one, or the one the last run saved, opened with the load flag.
    int slot = 0;
    bool load = false;
    void BeforeLoad() override {
        saveData::LoadMain();
        if (load) {
            ASSERT_TRUE(saveData::Load(slot));
            gameStateScript::SetLoadStage();
        } else {
            saveData::NewSave("closet", 0);
            slot = saveData::store().m_index;
        }
        ASSERT_TRUE(saveData::SaveActive());
        // The scene's own start-up would read the saves again and leave no album open.
        gameLoaderScript::state().s_init = true;
    }
    doorSlidingScript* Door(const std::string& name) const {
        for (doorSlidingScript* d : room->GetComponentsInChildren<doorSlidingScript>(true))
            if (d->gameObject().name == name) return d;
        return nullptr;
    }
    // Moves the held item about the target until the preview goes onto it as `type`, then clicks
    // there (the grab offset may follow the pointer over it).
    bool PutOnto(itemScript& target, sel type) {
        const Vector2 c = Centre(target);
        for (int ring = 0; ring <= 8; ++ring)
            for (int i = -ring; i <= ring; ++i)
                for (int j = -ring; j <= ring; ++j) {
                    if (std::max(std::abs(i), std::abs(j)) != ring) continue;
                    MoveTo({c.x + static_cast<float>(i) * 0.02f + game->m_selection.offset.x,
                            c.y + static_cast<float>(j) * 0.02f + game->m_selection.offset.y});
                    if (game->m_hover.result.type == type && game->m_hover.result.item == &target) {
                        Press();
                        return !Held();
                    }
                }
        return false;
    }

    // Each room's items: type, variant, node, pose, and what it rests on (stack, hanger or combine
    // base, by type and node).
    std::string Rooms() const {
        std::ostringstream s;
        for (const auto& z : game->m_zones) {
            std::vector<std::string> lines;
            for (const auto& r : z->m_items) {
                const itemScript* it = r.get();
                if (!it) continue;
                std::ostringstream l;
                l << it->TypeName() << "|" << it->GetVariantNameSimple() << " n" << it->m_node << " s"
                  << static_cast<int>(it->m_state);
                if (const itemScript* p = it->StackParent()) l << " on " << p->TypeName() << " n" << p->m_node;
                if (const itemScript* h = it->m_hangerParent.get()) l << " hung " << h->TypeName() << " n" << h->m_node;
                lines.push_back(l.str());
            }
            std::sort(lines.begin(), lines.end());
            s << z->gameObject().name << "\n";
            for (const auto& l : lines) s << "  " << l << "\n";
        }
        return s.str();
    }

    std::string Play() {
        Start("2_studioApt");
        if (HasFatalFailure()) return {};
        elsewhere.clear();
        doorSlidingScript* front = Door("ClosetDoorFront");
        doorSlidingScript* back = Door("ClosetDoorBack");
        auto* panel = room->GetComponentInChildren<doorSlidingProxyScript>(true);
        EXPECT_TRUE(front && back && panel);
        if (!front || !back || !panel) return {};
        EXPECT_EQ(front->m_connectedDoor.get(), back);

        // The back door opens and takes the panel along.
        const Vector3 panelShut = panel->transform().localPosition();
        EXPECT_TRUE(ClickOn(*back, sel::usableDoorSlide));
        Settle(0.8f);
        EXPECT_TRUE(back->isOpen());
        EXPECT_NE(panel->transform().localPosition().x, panelShut.x) << "the panel stayed put";
        // The front door, used now, shuts the back one and stays where it is.
        EXPECT_TRUE(ClickOn(*front, sel::usableDoorSlide));
        Settle(0.8f);
        EXPECT_FALSE(back->isOpen());
        EXPECT_FALSE(front->isOpen());
        EXPECT_EQ(panel->transform().localPosition().x, panelShut.x);
        // Used again, it opens onto the rail.
        EXPECT_TRUE(ClickOn(*front, sel::usableDoorSlide));
        Settle(0.8f);
        EXPECT_TRUE(front->isOpen());

        UnpackRoom();
        if (HasFatalFailure()) return {};
        int hung = 0;
        for (const auto& r : room->m_items)
            if (r && r->TypeName() == "itemShirt") {
                EXPECT_TRUE(r->isOnHanger());
                const itemScript* h = r->m_hangerParent.get();
                EXPECT_TRUE(h && h->isOnRack() && h->TypeName() == "itemClothesHanger");
                hung += h ? 1 : 0;
            }
        EXPECT_EQ(hung, 2) << "both shirts hang on the hangers on the rail";

        // The kitchenette, its cupboard opened, unpacked; the mug tree carried over from the bedroom.
        itemScript* tree = nullptr;
        for (itemScript* item : elsewhere)
            if (item->TypeName() == "itemMugTree") tree = item;
        EXPECT_NE(tree, nullptr);
        if (!tree) return {};
        Lift(tree);
        ChangeRoom(-1, 2);
        if (HasFatalFailure()) return {};
        EXPECT_EQ(Held(), tree);
        // Set down while the box is unpacked, it goes to its place once the box is gone.
        Park();
        for (doorScript* door : room->GetComponentsInChildren<doorScript>(true)) {
            EXPECT_TRUE(ClickOn(*door, sel::usableDoorHinge));
            Settle(0.5f);
        }
        UnpackRoom();
        if (HasFatalFailure()) return {};
        EXPECT_TRUE(tree->isValid()) << "the mug tree stands on its place";
        for (const char* variant : {"Blue", "Red"}) {
            itemScript* mug = nullptr;
            for (const auto& r : room->m_items)
                if (r && r->TypeName() == "itemMug" && r->GetVariantNameSimple() == variant) mug = r.get();
            EXPECT_NE(mug, nullptr) << variant;
            if (!mug) continue;
            Lift(mug);
            EXPECT_TRUE(PutOnto(*tree, sel::itemCombine)) << variant << " mug";
            EXPECT_TRUE(mug->isOnCombine()) << variant;
            EXPECT_EQ(mug->StackParent(), tree) << variant;
        }
        Settle(0.5f);
        return Rooms();
    }
};

TEST_F(StudioCloset, HungShirtsAndMugsInTheTreeComeBackFromTheAlbumAsTheyWere) {
    const std::string played = Play();
    ASSERT_FALSE(HasFailure());
    EXPECT_NE(played.find("itemShirt|Blue"), std::string::npos) << played;
    game->FileSaveAction(false);
    EXPECT_TRUE(saveData::GetStageInProgress(1));
    ASSERT_TRUE(saveData::SaveAlbumToDisk());
    Stop();

    load = true;
    Start("2_studioApt");
    ASSERT_FALSE(HasFatalFailure());
    Settle(0.5f);
    EXPECT_EQ(Rooms(), played);
    Stop();

    load = false;
    EXPECT_EQ(Play(), played) << "two runs of the same clicks ended differently";
}

}  // namespace
