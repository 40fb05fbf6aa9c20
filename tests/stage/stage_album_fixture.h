// The first stage opened in a world that keeps an album in a scratch data folder: fresh, loaded or
// replayed, and played by the controller's own steps (take from a box, put down on a free node).
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "stage_save_folder.h"
#include "stage_intro.h"
#include "stage_play_steps.h"
#include "engine/core/core.h"
#include "engine/math/random.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "props/boxScript.h"
#include "stage/gameScript.h"
#include "title/gameLoaderScript.h"
#include "state/gameStateScript.h"
#include "state/saveData.h"

class StageAlbumTest : public StageSaveFolder {
protected:
    using sel = gameScript::selectionType;

    void SetUp() override {
        SaveFolder::SetUp();
        ForgetFinishedStages();
        // The saves here are the fixture's own: no game-state service from the stage's loader.
        gameLoaderScript::state().s_init = true;
        NewAlbum();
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
    bool Press(sel type, engine::Transform* target) { return stage_steps::Press(*game, type, target); }
    void Settle() { stage_steps::Settle(*world); }
    itemScript* TakeOne() { return stage_steps::TakeOne(*world, *game, *room); }
    bool PutDown() { return stage_steps::PutDown(*game, *room); }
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
    gameScript* game = nullptr;
    zoneScript* room = nullptr;
};
