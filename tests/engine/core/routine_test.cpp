/*
 * Checks when routines start, resume and stop. Runner's routines write the frame number into its
 * log at each point of interest, and the tests step the world by fixed amounts and look for those
 * entries. The numbers expected count from 0 in each test, so they rely on the frame count
 * beginning afresh with the fixture's new World. Starting a routine runs it at once to its first
 * wait; later parts run inside Step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"

using namespace engine;

namespace {

class Runner : public Component {
    ENGINE_COMPONENT(Runner)
public:
    std::vector<std::string> log;

    Routine Seconds(float s) {
        log.push_back("begin");
        co_await Wait(s);
        log.push_back("after " + std::to_string(Time::frameCount));
    }
    Routine Real(float s) {
        co_await WaitRealtime(s);
        log.push_back("real " + std::to_string(Time::frameCount));
    }
    Routine Frames() {
        for (int i = 0; i < 3; ++i) {
            log.push_back("frame " + std::to_string(Time::frameCount));
            // Also awaited after the last entry, so the routine needs one more frame to finish
            // after logging three times.
            co_await NextFrame();
        }
    }
    Routine Child() {
        co_await NextFrame();
        log.push_back("child done");
    }
    Routine Parent() {
        log.push_back("parent start");
        co_await Child();
        log.push_back("parent after child " + std::to_string(Time::frameCount));
    }
    // The tag is taken by value so that it lives in the coroutine's own state; a reference to the
    // caller's temporary would dangle after the first wait.
    Routine Ticker(std::string tag) {
        for (;;) {
            log.push_back(tag + " " + std::to_string(Time::frameCount));
            co_await NextFrame();
        }
    }
    // Awaiting ties the ticker to this routine, while Spawns below starts one that stands alone.
    Routine Awaits() { co_await Ticker("inline"); }
    Routine Spawns() {
        StartRoutine(Ticker("own"));
        // Keeps Spawns itself running, so that the test has something to stop.
        co_await Wait(100);
    }
    bool flag = false;
    Routine WaitFlag() {
        co_await Until([this] { return flag; });
        log.push_back("flag " + std::to_string(Time::frameCount));
    }
    Routine Eof() {
        co_await EndOfFrame();
        log.push_back("eof " + std::to_string(Time::frameCount));
    }
    Routine Named() {
        log.push_back("named");
        // Makes the function a coroutine although it never waits, so it finishes inside
        // StartRoutine.
        co_return;
    }
    void LateUpdate() override { log.push_back("late " + std::to_string(Time::frameCount)); }
    void bindings(Bindings& b) override { b.routine("Named", &Runner::Named); }
};

struct RoutineTest : ::testing::Test {
    World world;
    Runner* r = nullptr;
    void SetUp() override { r = world.CreateObject("runner")->AddComponent<Runner>(); }
    // Matches whole entries, so finding "after 8" also proves the frame in which it was written.
    bool has(const std::string& s) { return std::find(r->log.begin(), r->log.end(), s) != r->log.end(); }
};

TEST_F(RoutineTest, ScaledWaitFollowsTimeScale) {
    r->StartRoutine(r->Seconds(1.0f));
    EXPECT_TRUE(has("begin"));  // runs at once up to its first wait
    Time::timeScale = 0.5f;
    // Each step adds 0.25 * 0.5 = 0.125 scaled seconds: 0.625 after five, exactly 1.0 after eight.
    // These fractions are exact in binary, so no rounding shifts the frame.
    for (int i = 0; i < 5; ++i) world.Step(0.25f);  // 0.625 scaled seconds
    EXPECT_FALSE(has("after 5"));
    for (int i = 0; i < 3; ++i) world.Step(0.25f);  // 1.0 at frame 8
    EXPECT_TRUE(has("after 8"));
    EXPECT_EQ(r->RunningRoutineCount(), 0);
}

TEST_F(RoutineTest, RealtimeWaitIgnoresTimeScale) {
    // Scaled time stands still, yet two steps of 0.25 real seconds complete the wait of 0.5.
    Time::timeScale = 0;
    r->StartRoutine(r->Real(0.5f));
    world.Step(0.25f);
    EXPECT_FALSE(has("real 1"));
    world.Step(0.25f);
    EXPECT_TRUE(has("real 2"));
}

TEST_F(RoutineTest, ZeroWaitStillWaitsAFrame) {
    r->StartRoutine(r->Seconds(0));
    EXPECT_FALSE(has("after 0"));
    world.Step(0.1f);
    EXPECT_TRUE(has("after 1"));
}

TEST_F(RoutineTest, FramesResumeAfterUpdateBeforeLateUpdate) {
    r->StartRoutine(r->Frames());
    world.Step(0.1f);
    world.Step(0.1f);
    // "frame 0" is written by StartRoutine itself, before any Step. After that each resumption
    // comes ahead of the same frame's LateUpdate.
    std::vector<std::string> expect{"frame 0", "frame 1", "late 1", "frame 2", "late 2"};
    EXPECT_EQ(r->log, expect);
    world.Step(0.1f);
    EXPECT_EQ(r->RunningRoutineCount(), 0);
}

TEST_F(RoutineTest, ChildRoutineResumesParentInTheSameFrame) {
    r->StartRoutine(r->Parent());
    world.Step(0.1f);
    EXPECT_TRUE(has("child done"));
    EXPECT_TRUE(has("parent after child 1"));
}

TEST_F(RoutineTest, AwaitedRoutineStopsWithItsParentAStartedOneRunsOn) {
    RoutineId awaiting = r->StartRoutine(r->Awaits());
    RoutineId spawning = r->StartRoutine(r->Spawns());
    world.Step(0.1f);
    EXPECT_TRUE(has("inline 1"));
    EXPECT_TRUE(has("own 1"));
    r->StopRoutine(awaiting);
    r->StopRoutine(spawning);
    // Stopping Awaits also ended its inline ticker, while the one started by Spawns outlives it.
    EXPECT_EQ(r->RunningRoutineCount(), 1);  // only the independent ticker
    world.Step(0.1f);
    EXPECT_FALSE(has("inline 2"));
    EXPECT_TRUE(has("own 2"));
}

TEST_F(RoutineTest, UntilAndEndOfFrame) {
    r->StartRoutine(r->WaitFlag());
    r->StartRoutine(r->Eof());
    world.Step(0.1f);
    EXPECT_TRUE(has("eof 1"));
    EXPECT_FALSE(has("flag 1"));
    // Set between steps, so the condition is next tested, and met, in frame 2.
    r->flag = true;
    world.Step(0.1f);
    EXPECT_TRUE(has("flag 2"));
}

TEST_F(RoutineTest, StopOnDisableDestroyAndByHand) {
    r->StartRoutine(r->Frames());
    r->StartRoutine(r->Seconds(5));
    EXPECT_EQ(r->RunningRoutineCount(), 2);
    r->set_enabled(false);
    EXPECT_EQ(r->RunningRoutineCount(), 0);
    // Enabling the component again does not bring back the routines that disabling stopped.
    r->set_enabled(true);
    RoutineId id = r->StartRoutine(r->Seconds(5));
    r->StartRoutine(r->Frames());
    r->StopRoutine(id);
    EXPECT_EQ(r->RunningRoutineCount(), 1);
    r->gameObject().SetActive(false);
    EXPECT_EQ(r->RunningRoutineCount(), 0);
    // Not startable while inactive.
    LogCapture cap;
    // An id of 0 means that nothing was started.
    EXPECT_EQ(r->StartRoutine(r->Frames()), 0u);
    EXPECT_TRUE(cap.Contains("couldn't be started", LogLevel::Warning));
    r->gameObject().SetActive(true);
    r->StartRoutine(r->Seconds(5));
    Destroy(&r->gameObject());
    world.Step(0.1f);
    // Asked of the world, because r was destroyed in the Step above and can no longer be used.
    EXPECT_EQ(world.routines().CountFor(nullptr), 0);
}

TEST_F(RoutineTest, StartedByName) {
    EXPECT_NE(r->StartRoutine("Named"), 0u);  // finished at once; still started
    EXPECT_TRUE(has("named"));
    LogCapture cap;
    r->StartRoutine("Nope");
    EXPECT_TRUE(cap.Contains("no routine named 'Nope'", LogLevel::Error));
}

}  // namespace
