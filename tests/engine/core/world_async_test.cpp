// Background scene loads: activation waits for permission, loads finish in request order, the scene
// is built at a frame's end before the completion callback, and failures leave the scene alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

class AsyncLoads : public ::testing::Test {
protected:
    // The data root is shared by the whole program, so the old one is saved here and put back in
    // TearDown. The small "start" scene gives the tests a known scene to find replaced or left
    // alone.
    void SetUp() override {
        previousRoot = engine::Assets::DataRoot();
        engine::Assets::SetDataRoot(std::string(TARROWICK_TEST_DATA) + "/state");
        world.LoadSceneFromJson(R"({"objects": [{"name": "Start"}]})", "start");
    }
    void TearDown() override { engine::Assets::SetDataRoot(previousRoot); }
    std::string Scene() { return world.activeScene().name(); }

    std::string previousRoot;
    engine::World world;
};

TEST_F(AsyncLoads, AHeldLoadKeepsTheLaterOnesBehindIt) {
    auto a = world.LoadSceneAsync("a");
    auto b = world.LoadSceneAsync("b");
    a->allowSceneActivation = false;
    std::vector<std::string> done;
    // The callback records the active scene's name at the moment it runs, which shows that the new
    // scene is already in place.
    a->completed = [&] { done.push_back(Scene()); };
    b->completed = [&] { done.push_back(Scene()); };
    // Once both files are read, only the hold on a can explain why the next three steps change
    // nothing. b has permission, but waits its turn behind a.
    a->WaitRead();
    b->WaitRead();
    for (int i = 0; i < 3; ++i) world.Step(0.1f);
    EXPECT_EQ(Scene(), "start");
    EXPECT_FALSE(b->isDone()) << "scenes replace one another in the order asked";
    a->allowSceneActivation = true;
    world.Step(0.1f);
    EXPECT_EQ(done, (std::vector<std::string>{"a"})) << "the callback sees the new scene, one load a frame";
    world.Step(0.1f);
    EXPECT_EQ(done, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(world.activeScene().Find("RoomB"));
}

TEST_F(AsyncLoads, FailuresAreReportedEvenWhileHeldAndTheSceneStays) {
    engine::LogCapture log;
    auto missing = world.LoadSceneAsync("missing");
    missing->allowSceneActivation = false;
    bool called = false;
    missing->completed = [&] { called = true; };
    // Makes the failure known before the Step, so one frame is enough to report it. The hold
    // delays activation, not errors, and completed is not called for a failed load.
    missing->WaitRead();
    world.Step(0.1f);
    EXPECT_TRUE(missing->failed());
    EXPECT_FALSE(called);
    EXPECT_EQ(Scene(), "start");
    EXPECT_TRUE(log.Contains("cannot read scene \"missing\"", engine::LogLevel::Error));
}

TEST_F(AsyncLoads, AWorldGoingWithALoadPendingWaitsForItsRead) {
    auto held = std::make_unique<engine::World>();
    auto op = held->LoadSceneAsync("a");
    op->allowSceneActivation = false;
    // Destroys the world while its load is still held. op is used afterwards, so the operation
    // must not depend on the world being alive; it stays not done because its scene was never
    // activated.
    held.reset();
    op->WaitRead();
    EXPECT_FALSE(op->isDone());
}

}  // namespace
