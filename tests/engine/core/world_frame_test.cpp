// Each world owns its frame: clock, colliders, cameras and renderers; the asset cache can drop
// what no scene holds at a scene change.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/core.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/framebuffer.h"

using namespace engine;

namespace {

// What a component sees of its frame.
class FrameProbe : public Component {
    ENGINE_COMPONENT(FrameProbe)
public:
    struct Seen {
        float dt;
        int frame;
        std::vector<std::string> hits;
        size_t cameras;
    };
    std::vector<Seen> seen;
    void Update() override {
        Seen s{Time::deltaTime, Time::frameCount, {}, Camera::allCameras().size()};
        for (Collider2D* c : Physics2D::OverlapPointAll({0, 0})) s.hits.push_back(c->gameObject().name);
        seen.push_back(s);
    }
};

FrameProbe* Populate(World& w, const std::string& colliderName, bool camera) {
    w.CreateObject(colliderName)->AddComponent<BoxCollider2D>()->set_size({1, 1});
    if (camera) w.CreateObject("camera")->AddComponent<Camera>();
    return w.CreateObject("probe")->AddComponent<FrameProbe>();
}

}  // namespace

TEST(WorldFrame, TwoWorldsSteppedSideBySideShareNoClockCollidersOrCameras) {
    World a;
    FrameProbe* pa = Populate(a, "boxA", true);
    World b;  // the newest world: code outside a frame talks to it
    FrameProbe* pb = Populate(b, "boxB", false);

    Time::timeScale = 0.5f;  // b's clock only
    a.Step(0.1f);
    b.Step(0.2f);
    a.Step(0.1f);

    ASSERT_EQ(pa->seen.size(), 2u);
    ASSERT_EQ(pb->seen.size(), 1u);
    EXPECT_FLOAT_EQ(pa->seen[1].dt, 0.1f);
    EXPECT_EQ(pa->seen[1].frame, 2);
    EXPECT_EQ(pa->seen[1].hits, std::vector<std::string>{"boxA"});
    EXPECT_EQ(pa->seen[1].cameras, 1u);
    EXPECT_FLOAT_EQ(pb->seen[0].dt, 0.1f);  // 0.2 at half speed
    EXPECT_EQ(pb->seen[0].frame, 1);
    EXPECT_EQ(pb->seen[0].hits, std::vector<std::string>{"boxB"});
    EXPECT_EQ(pb->seen[0].cameras, 0u);
    // Between frames the statics are the newest world's clock.
    EXPECT_EQ(Time::frameCount, 1);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.5f);
    EXPECT_EQ(a.time().frameCount, 2);
    EXPECT_FLOAT_EQ(a.time().timeScale, 1.0f);
}

TEST(WorldFrame, SceneChangeDropsOnlyAssetsNothingHolds) {
    World w;
    w.releaseUnusedAssetsOnSceneLoad = true;
    auto kept = std::make_shared<Texture>(2, 2);
    Assets::Put<Texture>("test/kept.png", kept);
    Assets::Put<Texture>("test/dropped.png", std::make_shared<Texture>(2, 2));
    ASSERT_TRUE(w.LoadSceneFromJson(R"({"objects": []})", "empty"));
    EXPECT_EQ(Assets::PathOf(kept.get()), "test/kept.png");
    EXPECT_EQ(Assets::Load<Texture>("test/kept.png"), kept);
    LogCapture quiet;  // the dropped one has no loader any more
    EXPECT_EQ(Assets::Load<Texture>("test/dropped.png"), nullptr);
}

TEST(WorldFrame, AWorldGoneHandsTheClockBackToTheOneBefore) {
    World a;
    a.Step(0.1f);
    {
        World b;
        EXPECT_EQ(Time::frameCount, 0);  // a new world starts its own clock
        b.Step(0.3f);
        b.Step(0.3f);
        EXPECT_EQ(Time::frameCount, 2);
    }
    EXPECT_EQ(Time::frameCount, 1);
    EXPECT_FLOAT_EQ(Time::deltaTime, 0.1f);
}

// Worlds may go in any order: the current one is always the newest that still exists.
TEST(WorldFrame, TheCurrentWorldIsTheNewestStillThereWhateverOrderWorldsGoIn) {
    World* const before = World::current();
    auto a = std::make_unique<World>();
    auto b = std::make_unique<World>();
    {
        World c;
        a.reset();  // the oldest goes first
        EXPECT_EQ(World::current(), &c);
    }
    EXPECT_EQ(World::current(), b.get());
    b.reset();
    EXPECT_EQ(World::current(), before);
}

// Worlds may go in any order (a fixture replacing its world makes the new one before the old one
// goes): the world that stays current is never one already freed.
TEST(WorldFrame, WorldsGoneOutOfOrderLeaveTheOneBeforeCurrent) {
    World outer;
    outer.Step(0.1f);
    auto a = std::make_unique<World>();
    auto b = std::make_unique<World>();
    auto c = std::make_unique<World>();
    b.reset();  // from the middle
    a.reset();
    EXPECT_EQ(World::current(), c.get());
    c.reset();
    EXPECT_EQ(World::current(), &outer);
    EXPECT_EQ(Time::frameCount, 1);  // outer's clock is back
    EXPECT_FLOAT_EQ(Time::deltaTime, 0.1f);
}
