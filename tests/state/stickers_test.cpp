// Sticker awards over the shipped sticker data, through the game-state service's start, with the
// main file checked on disk.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/assets.h"
#include "engine/core/world.h"
#include "engine/render/sprite.h"
#include "engine/ui/selectable.h"
#include "save_folder.h"
#include "stage/gameScript.h"
#include "state/gameStateScript.h"
#include "state/statsScript.h"
#include "state/stickerData.h"

using S = statsScript::stickers;

namespace {

int Reports(const engine::LogCapture& log) {
    int n = 0;
    for (const auto& line : log.lines()) n += line.message.find(statsScript::c_reportLine) != std::string::npos;
    return n;
}

class Stickers : public SaveFolder {
protected:
    void SetUp() override {
        SaveFolder::SetUp();
        previousRoot = engine::Assets::DataRoot();
        engine::Assets::SetDataRoot(TARROWICK_SOURCE_DIR "/data");
        world = std::make_unique<engine::World>();
        world->LoadSceneFromJson(R"({"objects": [{"name": "Game", "components": [{"type": "gameScript"}]},
                                                {"name": "Photo", "active": false,
                                                 "components": [{"type": "RectTransform"}, {"type": "Button"}]}]})",
                                 "stage");
        stage = gameScript::Find();
        stage->m_photomodeButton = world->activeScene().Find("Photo", true)->GetComponent<engine::ui::Button>();
        engine::Object* service = engine::Instantiate(world->LoadTemplateFromJson(
            R"({"name": "service", "components": [{"type": "gameStateScript",
                 "m_stickerData": {"asset": "stickers/stickerData.json"}}]})",
            "templates/stickerService.json"));
        world->DontDestroyOnLoad(service);
        world->Step(0.1f);  // the service starts: the sticker service joins it and the main file is read
        world->Step(0.1f);  // the sticker service starts
        stats = statsScript::s_instance;
    }
    void TearDown() override {
        world.reset();
        gameStateScript::s_instance = nullptr;
        engine::Assets::SetDataRoot(previousRoot);
        SaveFolder::TearDown();
    }
    bool StoredUnlocked(int index) const {
        auto main = StoredMain();
        return main && main->stickers && static_cast<size_t>(index) < main->stickers->size() &&
               (*main->stickers)[static_cast<size_t>(index)];
    }
    std::shared_ptr<engine::Sprite> Picture(int index) const {
        return gameStateScript::s_instance->m_stickerData->at(index)->sprite;
    }

    std::string previousRoot;
    std::unique_ptr<engine::World> world;
    gameScript* stage = nullptr;
    statsScript* stats = nullptr;
};

TEST_F(Stickers, TheServiceStartMapsTheShippedData) {
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(&stats->gameObject(), &gameStateScript::s_instance->gameObject());
    EXPECT_EQ(stats->m_stickerInitial, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(stats->m_stickerMap.at(S::sticker_brain), 3);
    EXPECT_EQ(stats->m_stickerMap.at(S::sticker_house), 26);
    EXPECT_EQ(stats->m_stickerMap.size(), 24u);
    ASSERT_NE(Picture(26), nullptr);
    EXPECT_EQ(gameStateScript::s_instance->m_stickerData->at(26)->page, 2);
}

// A new sticker is written to the main file and queued in the stage with its page; again it is
// neither new nor written.
TEST_F(Stickers, AnAwardInAStageIsWrittenAndQueuedOnce) {
    EXPECT_TRUE(statsScript::AwardSticker(S::sticker_guitar));  // index 15, page 1
    EXPECT_TRUE(StoredUnlocked(15));
    ASSERT_EQ(stage->m_stickerUnlockList.size(), 1u);
    EXPECT_EQ(stage->m_stickerUnlockList[0], Picture(15));
    EXPECT_EQ(stage->GetLastStickerUnlock(), 1);
    EXPECT_EQ(stage->GetLastStickerUnlock(), -1);

    const auto bytes = Bytes("main.sav");
    EXPECT_FALSE(statsScript::AwardSticker(S::sticker_guitar));
    EXPECT_EQ(stage->m_stickerUnlockList.size(), 1u);
    EXPECT_EQ(stats->m_pendingAchievements.size(), 1u);
    EXPECT_EQ(Bytes("main.sav"), bytes);
}

TEST_F(Stickers, AnAlbumAwardIsRememberedForTheAlbum) {
    EXPECT_TRUE(statsScript::AwardSticker(S::sticker_love, true));
    EXPECT_TRUE(StoredUnlocked(22));
    EXPECT_TRUE(stage->m_stickerUnlockList.empty());
    EXPECT_EQ(gameStateScript::GetStickerUnlock(), Picture(22));
    EXPECT_EQ(gameStateScript::GetStickerUnlock(), nullptr);
}

// The starting stickers show the photo-mode button; the report comes half a second later.
TEST_F(Stickers, TheStartingStickersEnablePhotoModeAndReportLater) {
    engine::LogCapture log;
    EXPECT_TRUE(statsScript::AwardSticker(S::initial));
    EXPECT_TRUE(StoredUnlocked(0) && StoredUnlocked(1) && StoredUnlocked(2));
    EXPECT_TRUE(stage->m_photomodeButton->gameObject().activeSelf());
    world->Step(0.3f);
    EXPECT_EQ(stats->m_pendingAchievements.size(), 1u);
    world->Step(0.3f);
    EXPECT_TRUE(stats->m_pendingAchievements.empty());
    EXPECT_EQ(Reports(log), 1);
    EXPECT_FALSE(statsScript::AwardSticker(S::initial));
}

TEST_F(Stickers, ReportingAllStopsTheWaitingReports) {
    engine::LogCapture log;
    statsScript::AwardSticker(S::sticker_dog);
    statsScript::AwardSticker(S::sticker_coffee);
    statsScript::StickerAwardEffect();
    statsScript::StickerAwardEffectAll();
    EXPECT_TRUE(stats->m_pendingAchievements.empty());
    EXPECT_EQ(Reports(log), 2);
    statsScript::AwardSticker(S::sticker_house);
    world->Step(0.6f);
    EXPECT_EQ(stats->m_pendingAchievements.size(), 1u) << "the stopped report does not take the new one";
    EXPECT_EQ(Reports(log), 2);
}

// A main file that cannot be written now does not make an award old: the sticker is announced at
// once (the starting ones turn photo mode on), and the next save point writes the flags.
TEST_F(Stickers, AnAwardIsNewWhileTheMainFileCannotBeWritten) {
    struct Case {
        S sticker;
        int index;
    };
    for (const Case& c : {Case{S::initial, 0}, Case{S::sticker_guitar, 15}}) {
        SCOPED_TRACE(c.index);
        std::filesystem::remove(Path("main.sav"));
        std::filesystem::create_directory(Path("main.sav"));  // nothing can be renamed over a folder
        EXPECT_TRUE(statsScript::AwardSticker(c.sticker));
        EXPECT_TRUE(saveData::StickerUnlocked(c.index));
        std::filesystem::remove(Path("main.sav"));
        gameStateScript::DiskSaveNow();
        EXPECT_TRUE(StoredUnlocked(c.index));
        EXPECT_FALSE(statsScript::AwardSticker(c.sticker));
    }
    EXPECT_TRUE(stage->m_photomodeButton->gameObject().activeSelf());
    EXPECT_EQ(stage->m_stickerUnlockList.size(), 1u);
    EXPECT_EQ(stats->m_pendingAchievements.size(), 2u);
}

}  // namespace
