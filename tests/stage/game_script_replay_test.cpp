// A finished stage replayed from its history: watched at two speeds, exported as GIF at two speeds,
// with an empty history, and with histories that address nothing; the replay's expected length.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/core/log.h"
#include "engine/platform/headless.h"
#include "engine/platform/input.h"
#include "engine/platform/screen.h"
#include "input/inputHandler.h"
#include "props/timeOfDayScript.h"
#include "stage/capture.h"
#include "stage/videoRecordScript.h"
#include "stage_album_fixture.h"

namespace {

using ha = gameScript::ha;

// Finish leaves a finished record with its history in the store, Open with a mode loads the stage
// again to replay that history, and Run steps it to the end. The record Finish returns is what the
// replayed rooms are measured against, so it has to be taken before the next Open.
class StageReplay : public StageAlbumTest {
protected:
    // Plays the stage to its end and saves it finished; the record.
    saveData::saveDataStage Finish() {
        Open(false);
        UnpackAll();
        // Saving with an ending mode, not as unfinished, is what gives the record state 2.
        game->FileSave(gameScript::gameEndMode::allItemsValid);
        return saveData::GetStage(game->currentStage());
    }
    // Runs the replay's frames until it has stepped past its last event (and its file is reported).
    int Run(float dt) {
        int frames = 0;
        // The step counter equals the event count when the last event has been taken and goes one
        // higher when the replay ends: 12 events end at 13, hence > and not >=. The second
        // condition waits for a file still being written after that.
        const auto done = [this] {
            return game->m_history.playbackStep > static_cast<int32_t>(game->m_history.playbackEvents.size()) &&
                   !game->m_history.playbackModeActive;
        };
        // The frames of the replay itself; the file may take some more to be written.
        int replayFrames = -1;
        // The cap only keeps a stuck replay from hanging the run. Hitting it reports nothing here,
        // so a caller must check the outcome itself.
        for (; frames < 40000 && !done(); ++frames) {
            world->Step(dt);
            // Set once, on the first frame past the end, so the wait for the file does not count
            // as replay. The + 1 turns the index from zero into a count: ending in the very first
            // step gives 1.
            if (replayFrames < 0 &&
                game->m_history.playbackStep > static_cast<int32_t>(game->m_history.playbackEvents.size()))
                replayFrames = frames + 1;
            // The component is absent in some modes. These frames do not wait for real time, so
            // without the sleep the loop could use up its cap while the file is still being
            // encoded.
            const capture* cap = game->GetComponent<capture>();
            if (cap && cap->m_encoding) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return replayFrames >= 0 ? replayFrames : frames;
    }
};

// The same history is replayed in modes 2 and 1, each at speeds 1 and 4, and each pass must end in
// the same room text. Rooms are compared as strings, so a mismatch prints what differs.
TEST_F(StageReplay, EveryModeEndsWithTheRoomsAsSaved) {
    const saveData::saveDataStage saved = Finish();
    // The pointer is tested before the size is read. The lower bound keeps the test from passing
    // on a history too short to prove anything.
    ASSERT_TRUE(saved.history && saved.history->size() > 10);
    const std::string rooms = Rooms(saved);
    const struct { int mode, speed; } cases[] = {{2, 1}, {2, 4}, {1, 1}, {1, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " speed " << c.speed);
        // The speed is static state and not part of the stage, so it is set before Open and holds
        // from the replay's first frame.
        gameStateScript::set_playbackSpeed(c.speed);
        Open(false, c.mode);
        ASSERT_TRUE(game->m_history.playbackMode == c.mode);
        // Run measures the end against playbackEvents, so a history loaded short would look like a
        // finished replay.
        ASSERT_EQ(game->m_history.playbackEvents.size(), saved.history->size());
        const int frames = Run(1 / 30.0f);
        EXPECT_EQ(Rooms(), rooms);
        EXPECT_EQ(game->m_selection.item.get(), nullptr);
        if (c.mode == 1) {
            const capture* cap = game->GetComponent<capture>();
            ASSERT_NE(cap, nullptr);
            // Steps run back to back while uncaptured: at most one frame per captured step.
            EXPECT_LE(frames, cap->m_framesRequested + 4);
            // Guards the bound above, which a replay of four frames or fewer would meet without
            // capturing anything.
            EXPECT_GT(cap->m_framesRequested, 0);
            EXPECT_EQ(cap->m_framerate, c.speed == 1 ? 15 : 50);
        } else {
            EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.0f) << "the time scale is back for the album";
            EXPECT_EQ(gameStateScript::GetAlbumLoad(), gameStateScript::albumLoadState::game);
        }
    }
}

// Unpacks the rooms one after another, moving on by one room each time, so the history holds room
// changes between the item steps. Both replay modes must follow them without a warning and stop in
// the room the record was saved in.
TEST_F(StageReplay, AStudioPlayedAcrossItsRoomsReplaysToTheSameRooms) {
    scene = "2_studioApt";
    Open(false);
    for (size_t k = 0; k < game->m_zones.size(); ++k) {
        room = game->zone();
        UnpackAll();
        // No change follows the last room, so three rooms give the two changeZone events counted
        // below.
        if (k + 1 < game->m_zones.size()) {
            game->ChangeZone(1);
            // A further change is refused while one is running, so the slide has to finish first.
            // It takes about 2/3 s, some 40 of these steps; 120 leaves ample room.
            for (int i = 0; i < 120 && game->m_roomChange.active; ++i) world->Step(1 / 60.0f);
        }
    }
    game->FileSave(gameScript::gameEndMode::allItemsValid);
    const saveData::saveDataStage saved = saveData::GetStage(game->currentStage());
    ASSERT_TRUE(saved.history);
    int roomChanges = 0;
    for (const auto& e : *saved.history) roomChanges += e.action == static_cast<uint8_t>(ha::changeZone) ? 1 : 0;
    EXPECT_EQ(roomChanges, 2);
    for (int mode : {2, 1}) {
        SCOPED_TRACE(mode);
        gameStateScript::set_playbackSpeed(4);
        // Opened before the stage loads, so warnings from loading count as well as those from the
        // replay.
        engine::LogCapture log;
        Open(false, mode);
        Run(1 / 30.0f);
        std::string warnings;
        for (const auto& l : log.lines())
            if (l.level == engine::LogLevel::Warning && l.message.find("m_dateNodeTemplate") == std::string::npos)
                warnings += l.message + "\n";
        EXPECT_EQ(warnings, "");
        EXPECT_EQ(Rooms(), Rooms(saved));
        EXPECT_EQ(game->m_currentZone, saved.zone);
    }
}

// Escape is pressed in the middle of a mode 3 replay. The recording must stop, the time scale
// return to 1 and the step counter land where a replay that ran out would leave it.
TEST_F(StageReplay, TheMenuActionStopsARecordingReplayAndReturnsToTheAlbum) {
    engine::HeadlessBackend backend{engine::HeadlessConfig{1920, 1080}};
    engine::Screen::SetBackend(&backend);
    engine::Input::Reset();
    inputHandler::CreatePersistent(*saves);
    // Events are polled and the input frame begun before the world steps, so a key injected
    // between two calls is seen by the scripts in the very next step.
    const auto frame = [&] {
        backend.PollEvents();
        engine::Input::BeginFrame();
        world->Step(1 / 30.0f);
    };
    const saveData::saveDataStage saved = Finish();
    gameStateScript::set_playbackSpeed(2);
    Open(false, 3);
    for (int i = 0; i < 20; ++i) frame();
    const videoRecordScript* rec = game->GetComponent<videoRecordScript>();
    ASSERT_NE(rec, nullptr);
    ASSERT_TRUE(rec->isRecording());
    ASSERT_FLOAT_EQ(engine::Time::timeScale, 2.0f);
    const int32_t count = static_cast<int32_t>(saved.history->size());
    // Without this the end value checked below could have been reached by the replay itself and
    // not by the key.
    ASSERT_LT(game->m_history.playbackStep, count) << "still replaying";
    backend.InjectKey(engine::KeyCode::Escape, true);
    frame();
    EXPECT_FALSE(rec->isRecording());
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_EQ(game->m_history.playbackStep, count + 1);
    EXPECT_EQ(gameStateScript::GetAlbumLoad(), gameStateScript::albumLoadState::game);
    // The backend is a local of this test, so the screen must let go of its address before it is
    // destroyed.
    engine::Screen::SetBackend(nullptr);
    engine::Input::Reset();
}

TEST_F(StageReplay, TheTopGifSpeedCapturesFewerFrames) {
    (void)Finish();
    int requested[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        gameStateScript::set_playbackSpeed(k ? 4 : 1);
        Open(false, 1);
        Run(1 / 30.0f);
        requested[k] = game->GetComponent<capture>()->m_framesRequested;
        EXPECT_EQ(game->GetComponent<capture>()->m_framerate, k ? 50 : 15);
    }
    EXPECT_LT(requested[1], requested[0]) << "flights, turns and second hovers are skipped";
}

// With no events the end value is 1, so a step counter above zero already means the replay is
// over. Open itself runs that first frame; Run is not needed.
TEST_F(StageReplay, AnEmptyHistoryEndsOnTheFirstStep) {
    Open(false);
    game->FileSave(gameScript::gameEndMode::allItemsValid);
    ASSERT_TRUE(saveData::GetStage(game->currentStage()).history->empty());
    (*saveData::store().m_data->stages)[static_cast<size_t>(game->currentStage())].tod = 500;
    for (int mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        Open(false, mode);
        const timeOfDayScript* tod = game->m_todScript.get();
        ASSERT_NE(tod, nullptr) << "the stage has its level clock";
        // A history without length: the clock shows the stored time rather than a division by zero.
        if (mode > 1) {
            EXPECT_EQ(tod->GetSaveData(), 500);
        }
        EXPECT_GT(game->m_history.playbackStep, 0) << "the first frame ended it";
        if (mode == 3) {
            const videoRecordScript* rec = game->GetComponent<videoRecordScript>();
            ASSERT_NE(rec, nullptr);
            EXPECT_FALSE(rec->isRecording()) << "the recording stops at once";
            // The file is finished on the recorder's thread; the frames go on meanwhile.
            for (int i = 0; i < 5000 && game->m_history.playbackModeActive; ++i) {
                world->Step(0.02f);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            EXPECT_FALSE(game->m_history.playbackModeActive) << "the recorder reports its file";
        } else if (mode == 2) {
            EXPECT_EQ(gameStateScript::GetAlbumLoad(), gameStateScript::albumLoadState::game);
        }
    }
}

// The stage is saved with an empty history and each case's events are put in by hand after
// opening. One event of each pair finds no target, which must log its warning and still let the
// replay end.
TEST_F(StageReplay, AnEventThatAddressesNothingEndsTheReplayAfterItsStep) {
    Open(false);
    game->FileSave(gameScript::gameEndMode::allItemsValid);
    const struct {
        const char* what;
        std::vector<historyEvent> events;
        const char* warning;
    } cases[] = {
        {"no such box",
         {{static_cast<uint8_t>(ha::boxTake), 40}, {static_cast<uint8_t>(ha::boxOpen), 0}},
         "in boxTake : no box 40"},
        {"placing with an empty hand",
         {{static_cast<uint8_t>(ha::itemPlace), 3}, {static_cast<uint8_t>(ha::boxOpen), 0}},
         "in itemPlace : no item found"},
        {"no item to pick up",
         {{static_cast<uint8_t>(ha::itemPickUp), 99}, {static_cast<uint8_t>(ha::boxOpen), 0}},
         "in itemPickUp : no item found"},
        {"a turn with nothing held",
         {{static_cast<uint8_t>(ha::itemRotate), 1}, {static_cast<uint8_t>(ha::boxOpen), 0}},
         "in itemRotate : no item held"},
        {"no item to use",
         {{static_cast<uint8_t>(ha::itemInteract), 99}, {static_cast<uint8_t>(ha::boxOpen), 0}},
         "in itemInteract : no item 99"},
        {"a shelf step last",
         {{static_cast<uint8_t>(ha::boxOpen), 0}, {static_cast<uint8_t>(ha::itemShelf), 0}},
         "in itemShelf : no itemPlace follows"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open(false, 2);
        auto& h = game->m_history;
        h.playbackEvents = c.events;
        // Opening with the empty history has already ended the replay, so the counter and timer
        // are wound back to make it run again on the new events.
        h.playbackStep = 0;
        h.playbackTimer = 0;
        engine::LogCapture log;
        // At most 400 steps of 0.05 s, 20 s of play. Two events end the replay at step 3.
        for (int i = 0; i < 400 && h.playbackStep <= static_cast<int32_t>(c.events.size()); ++i) world->Step(0.05f);
        EXPECT_TRUE(log.Contains(c.warning, engine::LogLevel::Warning));
        EXPECT_EQ(h.playbackStep, static_cast<int32_t>(c.events.size()) + 1) << "the replay ended";
        EXPECT_EQ(gameStateScript::GetAlbumLoad(), gameStateScript::albumLoadState::game);
    }
}

TEST_F(StageReplay, TheExpectedLengthAddsTheSinglePrecisionTimes) {
    Open(false);
    auto& events = game->m_history.playbackEvents;
    const auto e = [](ha a, int v) { return historyEvent(static_cast<uint8_t>(a), v); };
    // A take, a turn and a place; a room change; a shelf placement (its itemPlace not counted again).
    events = {e(ha::boxOpen, 0),    e(ha::boxTake, 0),      e(ha::itemRotate, 1), e(ha::itemPlace, 5),
              e(ha::changeZone, 1), e(ha::itemPickUp, 0),   e(ha::itemShelf, 0),  e(ha::itemPlace, 6),
              e(ha::stageUse, 2),   e(ha::itemInteract, 1), e(ha::boxClear, 0)};
    // A take counts only for what is left of its 0.33333 s after the steps between it and its
    // itemPlace: the turn's 0.25 leaves 0.08333, while the shelf step takes nothing off the
    // pickup. The terms stand in event order because single precision sums depend on it; the total
    // is about 4.158 s.
    const float expected = 0.75f + std::max(0.0f, 0.33333f - 0.25f) + 0.25f + 0.0666f + 1.0f +
                           std::max(0.0f, 0.33333f - 0.0f) + 0.25f + 0.4f + 0.125f + 0.9f;
    EXPECT_FLOAT_EQ(game->PlaybackLength(), expected);
    EXPECT_FLOAT_EQ(gameScript::PlaybackActionTime(ha::boxTake), 0.33333f);
    EXPECT_FLOAT_EQ(gameScript::PlaybackActionTime(ha::itemPlace), 0.0666f);
    // An action without a time of its own gets 0.125 s.
    EXPECT_FLOAT_EQ(gameScript::PlaybackActionTime(static_cast<ha>(42)), 0.125f);
    // Nothing placed after the last take: a warning and the sum so far.
    events = {e(ha::boxTake, 0), e(ha::changeZone, 1)};
    engine::LogCapture log;
    // Only the room change follows the take, so the sum is its 1.0 s.
    EXPECT_FLOAT_EQ(game->NextPlaybackItemTime(0), 1.0f);
    EXPECT_TRUE(log.Contains("NextPlaybackItemTime | no itemPlace found!", engine::LogLevel::Warning));
}

}  // namespace

namespace {

// Three empty rooms, the photo taken in one of them: which replay frames a GIF keeps.
class GifCapture : public SaveFolder {
protected:
    void SetUp() override {
        SaveFolder::SetUp();
        saveData::LoadMain();
        saveData::NewSave("test", 0);
    }
    // The two results are dropped because the calls are made for their effect on static state,
    // which outlives a test just as the time scale does.
    void TearDown() override {
        (void)gameStateScript::IsPlaybackStage();
        (void)gameStateScript::GetAlbumLoad();
        engine::Time::timeScale = 1;
        SaveFolder::TearDown();
    }
    // Replays the events as a GIF; the frames it asked for and the frames it took.
    std::pair<int, int> Replay(const std::vector<historyEvent>& events, int photoRoom, int speed) {
        saveData::saveDataStage& s = (*saveData::store().m_data->stages)[1];
        // Cleared first, since the slot still holds the record of the case before.
        s = saveData::saveDataStage();
        s.state = 2;
        s.zone = photoRoom;
        s.history = std::make_shared<std::vector<historyEvent>>(events);
        gameStateScript::set_playbackSpeed(speed);
        // Names the slot filled above and must come before the scene loads, which is when the
        // stage starts as a replay.
        gameStateScript::SetPlaybackStage(1);
        engine::World* world = saves.get();
        std::string objects;
        // The rooms are centred at x 0, 10 and 20, and only Room0 starts active.
        for (int i = 0; i < 3; ++i)
            objects += ", {\"name\": \"Room" + std::to_string(i) + "\", \"active\": " + (i ? "false" : "true") +
                       ", \"components\": [{\"type\": \"zoneScript\", \"m_zoneBounds\": {\"center\": [" +
                       std::to_string(i * 10) + ", 0, 0], \"size\": [4, 3, 1]}}]}";
        EXPECT_TRUE(world->LoadSceneFromJson(R"({"objects": [{"name": "Game", "components": [{"type": "Camera"},
            {"type": "gameScript", "m_zones": [{"ref": "Room0"}, {"ref": "Room1"}, {"ref": "Room2"}]}]})" +
                                                 objects + "]}",
                                             "2_gif"));
        int frames = 0;
        gameScript* game = nullptr;
        for (; frames < 100; ++frames) {
            world->Step(1 / 30.0f);
            game = world->FindObjectOfType<gameScript>();
            // Leaves before the counter goes up, so frames + 1 is the number of steps taken. A
            // replay that never ends returns 101, which no case expects.
            if (game->m_history.playbackStep > static_cast<int32_t>(events.size())) break;
        }
        const capture* cap = game->GetComponent<capture>();
        return {cap ? cap->m_framesRequested : -1, frames + 1};
    }
    // The step that ChangeZone(1) records: on to the next room, from the last back to the first.
    // Three of them lead from room 0 through 1 and 2 to 0 again.
    static historyEvent Room() { return {static_cast<uint8_t>(ha::changeZone), -1}; }
    static historyEvent Other() { return {12, 0}; }  // an action the replay only waits on
};

// In the second case the replay passes through room 1, where the photo was taken, yet requests
// nothing, because successive room changes run on without a capture between them. In the third the
// first wait is in room 0 and goes uncaptured; only the stay in room 1 gives a request.
TEST_F(GifCapture, OnlyStepsInThePhotosRoomAreCapturedAndRoomChangesRunOn) {
    const struct {
        const char* what;
        std::vector<historyEvent> events;
        int photoRoom;
        int requested, frames;
    } cases[] = {
        // The start frame, then the three room changes run in one frame ending in the photo's room.
        {"round the rooms", {Room(), Room(), Room(), Other(), Other()}, 0, 4, 3},
        {"never in the photo's room", {Room(), Room(), Room(), Other(), Other()}, 1, 0, 1},
        {"only after arriving", {Other(), Room(), Other(), Room(), Room()}, 1, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [requested, frames] = Replay(c.events, c.photoRoom, 1);
        EXPECT_EQ(requested, c.requested);
        EXPECT_EQ(frames, c.frames);
    }
}

}  // namespace
