// A stage saved into an album in a scratch data folder and loaded back: its rooms, camera and history,
// the revisit copy of a finished stage, a record that fails its checksums, the snapshot with an item
// in hand, and the stage photo.
#include "stage_intro.h"
#include "stage_play_steps.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "stage_save_folder.h"
#include "engine/core/core.h"
#include "engine/io/png.h"
#include "engine/math/random.h"
#include "engine/render/camera.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "input/inputHandler.h"
#include "props/boxScript.h"
#include "stage/gameScript.h"
#include "stage/uiZoneChangeButtons.h"
#include "title/gameLoaderScript.h"
#include "state/checksumData.h"
#include "state/gameStateScript.h"

using namespace engine;

namespace {

using sel = gameScript::selectionType;
using Style = zoneScript::itemNode::nodeStyle;

// A room record as text: every field a restore must bring back. A closed box picks its contents
// picture again whenever its room is rebuilt, so a closed box shows only its progress.
std::string Describe(const saveDataZone& z, const zoneScript* room) {
    std::ostringstream s;
    if (z.items)
        for (const saveDataItem& i : *z.items) {
            s << (i.type ? *i.type : "?") << " g" << i.grid << " o" << i.stackOrder << " v" << i.variant << " m"
              << i.movable << " s" << i.state << "/" << i.flatState << " p" << i.pinState << ":";
            if (i.pinTypes)
                for (int p : *i.pinTypes) s << p << ",";
            if (i.attachmentStates)
                for (int a : *i.attachmentStates) s << "a" << a << ",";
            s << "\n";
        }
    if (z.boxes)
        for (size_t j = 0; j < z.boxes->size(); ++j) {
            const saveDataBox& b = (*z.boxes)[j];
            const boxScript* live = room && j < room->m_boxes.size() ? room->m_boxes[j].get() : nullptr;
            s << "box " << b.next;
            if (!live || live->m_open) s << "/" << b.contentArt;
            s << "\n";
        }
    for (const auto* flags : {&z.doorHinge, &z.doorSlide, &z.doorFold, &z.environmentMisc}) {
        s << "flags";
        if (*flags)
            for (bool f : **flags) s << f;
        s << "\n";
    }
    return s.str();
}

std::string Describe(const saveData::saveDataStage& stage, const gameScript* game) {
    std::string out;
    if (stage.zones)
        for (size_t i = 0; i < stage.zones->size(); ++i)
            out += Describe((*stage.zones)[i], i < game->m_zones.size() ? game->m_zones[i].get() : nullptr) + "--\n";
    return out;
}

// The stored form of one stage record, for byte comparisons.
std::vector<uint8_t> StoredBytes(const saveData::saveDataStage& stage) {
    saveData::saveDataGame album;
    (*album.stages)[0] = stage;
    return saveData::EncodeGame(album);
}

class StageSave : public StageSaveFolder, public ::testing::WithParamInterface<const char*> {
protected:
    // The stage loaded afresh, as the game loads a scene into its one world (which keeps the save data);
    // with load, as the album saved it.
    void Open(bool load) {
        itemScript::s_materials.clear();
        world = saves.get();
        if (checksumZone) {
            gameStateScript* gs = world->FindObjectOfType<gameStateScript>(true);
            if (!gs) {
                Object* service = world->CreateObject("GameState");
                world->DontDestroyOnLoad(service);
                gs = service->AddComponent<gameStateScript>();
                gs->set_enabled(false);  // only its checksums are wanted
            }
            gameLoaderScript::state().s_init = true;  // this service, not the stage loader's
            auto data = std::make_shared<checksumData>();
            data->m_checksumZone.assign(8, *checksumZone);
            data->m_checksumItem.assign(8, "items");
            gs->m_checksums = data;
        }
        if (load) gameStateScript::SetLoadStage();
        // A closed box draws its contents picture at start and keeps it out of its record's restore:
        // the same draw in every world keeps records comparable.
        engine::Random::Seed(7);
        ASSERT_TRUE(world->LoadScene(GetParam()));
        game = world->FindObjectOfType<gameScript>();
        ASSERT_NE(game, nullptr);
        // The camera holds still, so the loaded point is what a test reads (a room that fits the view
        // would be centred by the next camera step).
        game->set_gamePan(false);
        world->Step(0.02f);
        FinishStageIntro(*world);
        room = game->zone();
        ASSERT_NE(room, nullptr);
    }

    bool Press(sel type, engine::Transform* target) { return stage_steps::Press(*game, type, target); }
    void Settle() { stage_steps::Settle(*world); }
    itemScript* TakeOne() { return stage_steps::TakeOne(*world, *game, *room); }
    bool PutDown() { return stage_steps::PutDown(*game, *room); }
    // Unpacks n items onto free places.
    void Unpack(int n) {
        for (int k = 0; k < n; ++k) {
            ASSERT_NE(TakeOne(), nullptr) << "no item left to take";
            ASSERT_TRUE(PutDown()) << "no place took " << game->m_selection.item->TypeName();
        }
    }
    std::string Rooms() const {
        std::string out;
        for (const auto& z : game->m_zones) out += Describe(z->GetSaveData(), z.get()) + "--\n";
        return out;
    }

    gameScript* game = nullptr;
    zoneScript* room = nullptr;
    std::optional<std::string> checksumZone;
};

TEST_P(StageSave, ARecordLoadsBackAsItWasSaved) {
    Open(false);
    Unpack(2);
    ASSERT_GE(game->m_history.events.size(), 3u);
    game->m_camera.offset = {0.125f, -0.125f, 0};
    game->FileSaveAction(false);
    const saveData::saveDataStage saved = saveData::GetStage(game->currentStage());
    EXPECT_EQ(saved.state, 1);
    EXPECT_EQ(saved.x, 12) << "hundredths, halves to even";
    EXPECT_EQ(saved.y, -12);
    ASSERT_TRUE(saved.image && !saved.image->empty()) << "a stage save carries its photo";
    const std::string rooms = Rooms();
    EXPECT_EQ(Describe(saved, game), rooms);
    const auto history = game->m_history.events;

    Open(true);
    EXPECT_EQ(Rooms(), rooms);
    EXPECT_FLOAT_EQ(game->m_camera.offset.x, 0.12f);
    EXPECT_FLOAT_EQ(game->m_camera.offset.y, -0.12f);
    ASSERT_EQ(game->m_history.events.size(), history.size());
    for (size_t i = 0; i < history.size(); ++i) EXPECT_EQ(game->m_history.events[i].value, history[i].value);
    EXPECT_EQ(game->m_selection.item.get(), nullptr);
    EXPECT_EQ(game->m_phase, gameScript::gamePhase::unpack) << "boxes are left";
    // A loaded history keeps the history rooms it was saved with; a load appends to what is there.
    game->m_history.events = {historyEvent(2, 0)};
    ASSERT_TRUE(game->FileLoadStage(saved));
    EXPECT_EQ(game->m_history.events.size(), history.size() + 1);
    EXPECT_EQ(game->m_history.events.front().action, 2);
}

TEST_P(StageSave, AFinishedStageIsRevisitedInItsTemporaryRecord) {
    Open(false);
    Unpack(1);
    game->FileSave(gameScript::gameEndMode::allItemsValid);
    const auto finished = StoredBytes(saveData::GetStage(game->currentStage()));
    EXPECT_EQ(saveData::GetStage(game->currentStage()).state, 2);

    Open(true);
    EXPECT_TRUE(game->tempStage());
    Unpack(1);  // the put-down saves
    const saveData::saveDataStage temp = saveData::GetTempStage();
    EXPECT_EQ(temp.state, game->currentStage() + 1) << "the temporary record names its stage";
    ASSERT_TRUE(temp.image);
    EXPECT_TRUE(temp.image->empty()) << "no photo for the revisit copy";
    EXPECT_EQ(Describe(temp, game), Rooms());
    EXPECT_EQ(StoredBytes(saveData::GetStage(game->currentStage())), finished);
    EXPECT_TRUE(game->CheckUnsavedChanges());
    // Leaving writes nothing more.
    gameStateScript::SaveWritten();
    game->FileSaveAction(true);
    EXPECT_FALSE(gameStateScript::IsSaveNeeded());
    EXPECT_EQ(StoredBytes(saveData::GetStage(game->currentStage())), finished);
    // A revisit loads the temporary record; replacing overwrites the finished stage and clears it.
    const std::string revisited = Rooms();
    Open(true);
    EXPECT_EQ(Rooms(), revisited);
    game->m_endMode = gameScript::gameEndMode::allItemsValid;
    game->FileSaveReplace();
    EXPECT_NE(StoredBytes(saveData::GetStage(game->currentStage())), finished);
    EXPECT_EQ(Describe(saveData::GetStage(game->currentStage()), game), revisited);
    EXPECT_EQ(saveData::GetTempStage().state, 0);
}

TEST_P(StageSave, ARecordThatFailsItsChecksumsIsNeverWrittenOver) {
    checksumZone = "rooms-as-saved";
    Open(false);
    Unpack(1);
    const auto stored = StoredBytes(saveData::GetStage(game->currentStage()));
    ASSERT_EQ(*saveData::GetStage(game->currentStage()).checksumZone, "rooms-as-saved");

    checksumZone = "rooms-changed";
    LogCapture log;
    Open(true);
    EXPECT_EQ(gameStateScript::GetAlbumLoad(), gameStateScript::albumLoadState::saveError);
    EXPECT_EQ(gameStateScript::albumPage(), game->currentStage());
    EXPECT_FALSE(game->gameActive());
    game->m_history.record = true;  // even an action that slips through
    game->HistoryRecord(gameScript::ha::boxOpen, 0, -1);
    game->FileSaveAction(false);
    game->FileSaveAction(true);
    EXPECT_EQ(StoredBytes(saveData::GetStage(game->currentStage())), stored);
}

TEST_P(StageSave, AStageWithEveryBoxEmptyLoadsIntoValidate) {
    Open(false);
    // Every box of every room emptied and cleared, as a finished unpack leaves them.
    for (size_t z = 0; z < game->m_zones.size(); ++z) {
        if (z > 0) {
            game->ChangeZone(static_cast<int>(z), 1);
            Settle();
            room = game->zone();
            ASSERT_EQ(game->zoneIndex(), static_cast<int32_t>(z));
        }
        // A box under another opens once the one on its lid is emptied and cleared: a round each.
        for (int round = 0; round < 3; ++round) {
            while (itemScript* item = TakeOne()) ASSERT_TRUE(PutDown()) << item->TypeName();
            for (const auto& b : room->m_boxes)
                if (b && b->m_active && b->m_open) Press(sel::boxEmpty, &b->transform());
            Settle();
        }
        for (const auto& b : room->m_boxes)
            EXPECT_FALSE(b && b->m_active) << room->gameObject().name << " " << b->gameObject().name << " open "
                                           << b->m_open << " empty " << b->Empty();
    }
    game->FileSaveAction(false);

    Open(true);
    EXPECT_EQ(game->m_phase, gameScript::gamePhase::validate);
    EXPECT_FALSE(game->m_completeLoadWindow);
    EXPECT_EQ(game->m_completeTriggered, game->m_endMode != gameScript::gameEndMode::unfinished)
        << "an ending offered on load counts as already triggered";
}

TEST_P(StageSave, ASnapshotKeepsAHeldStackOfThree) {
    Open(false);
    // Three books stacked and lifted by the lowest: the stack travels in hand.
    itemScript* tpl = game->GetItemType("itemBook");
    ASSERT_NE(tpl, nullptr);
    itemScript* books[3];
    int32_t node = -1;
    for (int32_t i = 0; i < room->nodeCount() && node < 0; ++i) {
        const auto& n = room->m_nodes[static_cast<size_t>(i)];
        if (n.m_style == Style::flat && !n.m_used && room->CheckGridSize(i, tpl->xWidth(), tpl->yWidth())) node = i;
    }
    ASSERT_GE(node, 0);
    for (int k = 0; k < 3; ++k) {
        books[k] = Instantiate(&tpl->gameObject(), &room->transform())->GetComponent<itemScript>();
        if (k == 0) {
            books[0]->Position(room->GetGrid(node), itemScript::positionAction::placedValid, false, nullptr, node, 0, 0,
                               room->GetParent(node), itemScript::nodeStyle::flat, 0);
            room->SetGrid(node, books[0]->xWidth(), books[0]->yWidth(), true, books[0]->size());
        } else {
            books[k]->Position(books[k - 1]->StackPosition(books[k]), itemScript::positionAction::placedValid, false,
                               books[k - 1], node, 0, 0, books[k - 1]->m_artPivot.get(), itemScript::nodeStyle::flat,
                               0);
            books[k]->Stack(books[k - 1]);
        }
    }
    books[0]->AddItems(room);
    game->m_selection.item = books[0];
    game->m_selection.state = gameScript::selectionState::held;
    game->LiftItem();
    game->m_selection.offset = {0.25f, -0.5f, 0};
    game->m_camera.offset = {1.0f, 0.5f, 0};
    const std::string rooms = Rooms();
    const saveData::saveDataSnapshot snap = game->GetSaveData();
    ASSERT_TRUE(snap.items);
    ASSERT_EQ(snap.items->size(), 3u) << "the held book and the two on it";
    EXPECT_EQ(snap.stage.state, 1);
    EXPECT_EQ(snap.stage.x, 100);

    Open(false);
    // A record of a type the stage lacks after the first is skipped; a bad pin index leaves that pin bare.
    saveData::saveDataSnapshot edited = snap;
    edited.items = MakeSaveArray(*snap.items);
    edited.items->push_back(edited.items->back());
    edited.items->back().type = MakeSaveString("itemNoSuchThing");
    LogCapture log;
    game->SetSaveData(edited);
    EXPECT_TRUE(log.Contains("itemNoSuchThing", LogLevel::Warning));
    itemScript* held = game->m_selection.item.get();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->TypeName(), "itemBook");
    EXPECT_EQ(game->m_selection.state, gameScript::selectionState::held);
    EXPECT_FLOAT_EQ(game->m_selection.offset.x, 0.25f);
    EXPECT_FLOAT_EQ(game->m_selection.offset.y, -0.5f);
    ASSERT_NE(held->stackChild(), nullptr);
    ASSERT_NE(held->stackChild()->stackChild(), nullptr);
    EXPECT_EQ(held->stackChild()->stackChild()->stackChild(), nullptr);
    EXPECT_EQ(Rooms(), rooms);
    EXPECT_FLOAT_EQ(game->m_camera.offset.x, 1.0f);

    // An unknown held type leaves nothing in hand, and the rest is skipped with it.
    Open(false);
    edited.items = MakeSaveArray(*snap.items);
    edited.items->front().type = MakeSaveString("itemNoSuchThing");
    game->SetSaveData(edited);
    EXPECT_EQ(game->m_selection.item.get(), nullptr);
    EXPECT_EQ(game->m_selection.state, gameScript::selectionState::none);

    // A held poster whose second pin names no pin art keeps that slot bare and the rest as saved.
    Open(false);
    edited.items = MakeSaveArray<saveDataItem>();
    saveDataItem poster = snap.items->front();
    poster.type = MakeSaveString("itemPoster");
    poster.state = poster.flatState = 0;
    poster.pinState = static_cast<int32_t>(itemScript::pinState::pinboard);
    poster.pinTypes = MakeSaveArray<int32_t>({0, 99});
    edited.items->push_back(poster);
    LogCapture pins;
    game->SetSaveData(edited);
    ASSERT_NE(game->m_selection.item.get(), nullptr);
    EXPECT_TRUE(pins.Contains("invalid pin index 99", LogLevel::Warning));
    EXPECT_EQ(game->m_selection.item->m_pinTypes, (std::vector<int32_t>{0, 99})) << "kept for the next save";
}

INSTANTIATE_TEST_SUITE_P(Stages, StageSave, ::testing::Values("1_childRoom", "2_studioApt"));

// Saved room lists of another length than the stage's rooms, and a saved room outside them.
class StageSaveShape : public StageSave {};

TEST_P(StageSaveShape, RoomListsOfAnotherLengthRestoreWhatBothSidesKnow) {
    Open(false);
    const std::string fresh = Rooms();
    Unpack(1);
    saveData::saveDataStage record = game->StageRecord(1, MakeSaveArray<uint8_t>());
    const std::string arranged = Describe(record, game);
    // Longer: the extra record is cut, with a warning; a room outside the stage gives room 0.
    record.zones->push_back(record.zones->front());
    record.historyZones = MakeSaveArray(*record.zones);
    record.zone = 7;
    Open(false);
    {
        LogCapture log;
        ASSERT_TRUE(game->FileLoadStage(record));
        EXPECT_TRUE(log.Contains("saved rooms", LogLevel::Warning));
        EXPECT_TRUE(log.Contains("saved room 7", LogLevel::Warning));
    }
    EXPECT_EQ(Rooms(), arranged);
    EXPECT_EQ(game->zoneIndex(), 0);
    Open(false);
    {
        LogCapture log;
        game->HistoryLoadZones(*record.historyZones);
        EXPECT_TRUE(log.Contains("saved rooms", LogLevel::Warning));
    }
    EXPECT_EQ(Rooms(), arranged);
    game->HistoryLoadZones({});
    EXPECT_EQ(Rooms(), arranged) << "an empty list does nothing";
    (void)fresh;
}

INSTANTIATE_TEST_SUITE_P(Stages, StageSaveShape, ::testing::Values("1_childRoom", "2_studioApt"));

// A stage of several rooms saved in its second room comes back there: that room shown with its
// colour, the others hidden, the room buttons leading to its neighbours.
class StudioSave : public StageSave {};

TEST_P(StudioSave, TheSecondRoomComesBackWithItsColourAndNeighbours) {
    Open(false);
    ASSERT_EQ(game->m_zones.size(), 3u);
    game->ChangeZone(1);  // its last step saves
    Settle();
    ASSERT_EQ(game->zoneIndex(), 1);
    EXPECT_EQ(saveData::GetStage(game->currentStage()).zone, 1);

    Open(true);
    EXPECT_EQ(game->zoneIndex(), 1);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(game->m_zones[i]->gameObject().activeSelf(), i == 1) << i;
    const Color colour = game->m_zones[1]->m_color;
    EXPECT_EQ(game->GetComponent<Camera>()->backgroundColor(), colour);
    ASSERT_TRUE(game->m_zoneChangeButton);
    EXPECT_EQ(game->m_zoneChangeButton->m_changeLeftEnd, zoneScript::zoneType::bedroom);
    EXPECT_EQ(game->m_zoneChangeButton->m_changeRightEnd, zoneScript::zoneType::kitchen);
}

INSTANTIATE_TEST_SUITE_P(Stages, StudioSave, ::testing::Values("2_studioApt"));

// The stage photo of the stage as it starts, against a stored picture.
class StagePhoto : public StageSave {};

TEST_P(StagePhoto, ThePhotoOfTheStartingStageMatchesItsGolden) {
    Open(false);
    const std::vector<uint8_t> png = game->ZoneScreenshot();
    ASSERT_GT(png.size(), 33u);
    // IHDR: 584 x 330, 8 bits per channel, colour type 2 (RGB, no alpha).
    auto be32 = [&](size_t at) { return png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3]; };
    EXPECT_EQ(be32(16), 584);
    EXPECT_EQ(be32(20), 330);
    EXPECT_EQ(png[24], 8);
    EXPECT_EQ(png[25], 2);
    EXPECT_EQ(engine::FindObject("captureCamera"), nullptr) << "the capture camera is gone";
    const std::string golden = std::string(TARROWICK_TEST_DATA) + "/stage/photo_" + GetParam() + ".png";
    if (std::getenv("TARROWICK_WRITE_GOLDEN")) {
        Png::EncodeFile(golden, Png::Decode(png), false);
        GTEST_SKIP() << "wrote " << golden;
    }
    const RgbaImage want = Png::DecodeFile(golden);
    const RgbaImage got = Png::Decode(png);
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    int differ = 0;
    for (size_t i = 0; i < got.pixels.size(); ++i) differ += got.pixels[i] != want.pixels[i];
    EXPECT_EQ(differ, 0) << "the photo changed; if the stage's look changed on purpose, run with "
                            "TARROWICK_WRITE_GOLDEN=1 to store the new one";
}

INSTANTIATE_TEST_SUITE_P(Stages, StagePhoto, ::testing::Values("1_childRoom", "2_studioApt"));

}  // namespace
