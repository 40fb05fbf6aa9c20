// A scratch data folder holding one new album, for stage tests that open a scene in the folder's
// world; tearing down forgets the one-shot launch flags a test may have left set.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "../state/save_folder.h"
#include "engine/core/core.h"
#include "grid/itemScript.h"
#include "state/gameStateScript.h"
#include "state/saveData.h"

class StageSaveFolder : public SaveFolder {
protected:
    void SetUp() override {
        SaveFolder::SetUp();
        NewAlbum();
    }
    // The game's data and a new album in the folder.
    void NewAlbum() {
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

    engine::World* world = nullptr;
};
