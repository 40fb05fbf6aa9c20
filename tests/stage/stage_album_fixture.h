// The first stage opened in a world that keeps an album in a scratch data folder: fresh, loaded or
// replayed, and played by the controller's own steps (take from a box, put down on a free node).
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "../state/save_folder.h"
#include "stage_intro.h"
#include "engine/core/core.h"
#include "engine/math/random.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "props/boxScript.h"
#include "stage/gameScript.h"
#include "title/gameLoaderScript.h"
#include "state/gameStateScript.h"
#include "state/saveData.h"

class StageAlbumTest : public SaveFolder {
protected:
    using sel = gameScript::selectionType;

    void SetUp() override {
        SaveFolder::SetUp();
        ForgetFinishedStages();
        // The saves here are the fixture's own: no game-state service from the stage's loader.
        gameLoaderScript::state().s_init = true;
        engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
        saveData::LoadMain();
        saveData::NewSave("test", 0);
        ASSERT_TRUE(saveData::SaveActive());
    }
    void TearDown() override {
        world = nullptr;
        itemScript::s_materials.clear();
        (void)gameStateScript::IsLoadStage();
        (void)gameStateScript::IsPlaybackStage();
        (void)gameStateScript::GetAlbumLoad();
        gameStateScript::SaveWritten();
        engine::Time::timeScale = 1;
        SaveFolder::TearDown();
    }
    // The stage afresh, loaded from the album, or replayed in a mode (1 GIF, 2 watch, 3 record).
    void Open(bool load, int replay = 0) {
        itemScript::s_materials.clear();
        world = saves.get();
        if (load) gameStateScript::SetLoadStage();
        if (replay) gameStateScript::SetPlaybackStage(replay);
        engine::Random::Seed(7);
        ASSERT_TRUE(world->LoadScene(scene));
        game = world->FindObjectOfType<gameScript>();
        ASSERT_NE(game, nullptr);
        game->set_gamePan(false);
        world->Step(0.02f);
        if (!replay) FinishStageIntro(*world);
        room = game->zone();
        ASSERT_NE(room, nullptr);
    }
    bool Press(sel type, engine::Transform* target) {
        game->m_hover.result = {};
        game->m_hover.result.type = type;
        game->m_hover.result.target = target;
        gameScript::frameInput in;
        in.liftPress = true;
        return game->TakeStep(in);
    }
    void Settle() {
        for (int i = 0; i < 40; ++i) world->Step(0.05f);
    }
    // Takes the next item out of the room's first box still holding one and holds it.
    itemScript* TakeOne() {
        for (const auto& b : room->m_boxes) {
            boxScript* box = b.get();
            if (!box || !box->m_active || box->Empty()) continue;
            Press(sel::box, &box->transform());
            Settle();
            if (game->m_selection.item) break;
            Press(sel::box, &box->transform());
            gameScript::frameInput in;
            for (int i = 0; i < 20 && game->m_selection.state != gameScript::selectionState::held; ++i)
                game->RaiseStep(in, 0.1f);
            if (game->m_selection.item) break;
        }
        return game->m_selection.item.get();
    }
    // Puts the held item down on the first free node that takes it.
    bool PutDown() {
        for (int32_t i = 0; i < room->nodeCount() && game->m_selection.item; ++i) {
            const auto& n = room->m_nodes[static_cast<size_t>(i)];
            if (n.m_used || n.m_boxTop) continue;  // a thing on a shut box's lid keeps it shut
            gameScript::frameInput in;
            in.world = {n.m_position.x, n.m_position.y};
            in.aim = in.world;
            game->m_hover.result = game->HoverTest(in);
            // The lid of a shut box in front may take the aim: a thing there would keep it shut.
            if (game->m_hover.result.node != i) continue;
            in.liftPress = true;
            game->HeldStep(in);
        }
        return !game->m_selection.item;
    }
    // Unpacks every box onto free places and clears the boxes.
    // A box under another opens once the one on its lid is emptied and cleared: a round each.
    void UnpackAll() {
        for (int round = 0; round < 3; ++round) {
            while (itemScript* item = TakeOne()) ASSERT_TRUE(PutDown()) << item->TypeName();
            for (const auto& b : room->m_boxes)
                if (b && b->m_active && b->m_open) Press(sel::boxEmpty, &b->transform());
            Settle();
        }
    }
    // A room record as text; a box's picture and the pins' random art are left out.
    static std::string Describe(const saveDataZone& z) {
        std::ostringstream s;
        if (z.items)
            for (const saveDataItem& i : *z.items)
                s << (i.type ? *i.type : "?") << " g" << i.grid << " o" << i.stackOrder << " v" << i.variant << " m"
                  << i.movable << " s" << i.state << "/" << i.flatState << "\n";
        if (z.boxes)
            for (const saveDataBox& b : *z.boxes) s << "box " << b.next << "\n";
        for (const auto* flags : {&z.doorHinge, &z.doorSlide, &z.doorFold, &z.environmentMisc}) {
            s << "flags";
            if (*flags)
                for (bool f : **flags) s << f;
            s << "\n";
        }
        return s.str();
    }
    std::string Rooms() const {
        std::string out;
        for (const auto& z : game->m_zones) out += Describe(z->GetSaveData()) + "--\n";
        return out;
    }
    static std::string Rooms(const saveData::saveDataStage& stage) {
        std::string out;
        if (stage.zones)
            for (const auto& z : *stage.zones) out += Describe(z) + "--\n";
        return out;
    }
    // The stored form of one stage record, for byte comparisons.
    static std::vector<uint8_t> StoredBytes(const saveData::saveDataStage& stage) {
        saveData::saveDataGame album;
        (*album.stages)[0] = stage;
        return saveData::EncodeGame(album);
    }

    std::string scene = "1_childRoom";
    engine::World* world = nullptr;
    gameScript* game = nullptr;
    zoneScript* room = nullptr;
};
