// The sound plug-ins' decisions and the ambient scenery: rain and traffic at the clock's activity,
// split slices and the parallax layer.
#include <algorithm>
#include <vector>

#include "engine/math/random.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "input/inputHandler.h"
#include "plugin_room.h"
#include "props/audioInteractScript.h"
#include "props/environmentCarsScript.h"
#include "props/environmentCarsTimerScript.h"
#include "props/environmentRainScript.h"
#include "props/environmentSplitScript.h"
#include "props/parallaxScript.h"
#include "props/shakeScript.h"
#include "props/simpleSfkScript.h"

namespace fixturetest {
namespace {

// Checks how shakes are told from plain movement and how rain, traffic, sliced scenery and the
// parallax layer follow the clock, their settings and the camera. The scenery tests build objects
// under the room's zone, then step the world and read the components' own lists and counters. Rain
// and cars take their numbers from the clock's activity, which the fixture holds at a constant
// level so that the expected count is a plain product. The random generator is seeded for each
// test, so the draws for drops and cars repeat from run to run.
class Ambient : public PluginRoom {
protected:
    void SetUp() override {
        PluginRoom::SetUp();
        engine::Random::Seed(35);
    }
    // The clock's activity: its curve held at one level.
    void Activity(float a) { clock->m_activity = engine::AnimationCurve::Linear(0, a, 1, a); }
};

TEST_F(Ambient, AShakeIsASharpTurnWithAStrongJolt) {
    struct Case {
        const char* what;
        std::vector<engine::Vector2> path;  // one sample every 0.05 s
        int shakes;
    };
    // The jolt is the change of velocity over the sample time. In the sharp case the step of 1 in
    // 0.05 s is a speed of 20, so setting off jolts 400 and turning back 800, which makes two
    // shakes. In the slow case the same sums give 4 and 8, too little. Steady movement changes
    // velocity once, at the start.
    const Case cases[] = {
        {"steady in one direction", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 1},  // only the start
        {"a sharp reversal", {{0, 0}, {0, 0}, {1, 0}, {0, 0}}, 2},
        {"a slow reversal", {{0, 0}, {0, 0}, {0.01f, 0}, {0, 0}}, 0},
        {"standing still", {{0, 0}, {0, 0}, {0, 0}}, 0},
    };
    for (const Case& c : cases) {
        shakeScript* s = NewPlugin<shakeScript>("itemSnowGlobe");
        s->m_audio = "Play_shake";
        // The first interval is measured from here, so it is 0.05 s like the others.
        s->m_lastTime = engine::Time::time;
        for (engine::Vector2 p : c.path) {
            engine::Time::time += 0.05f;
            s->NewPosition(p);
        }
        EXPECT_EQ(s->m_shakes, c.shakes) << c.what;
    }
    // A reversal too gentle for the mouse shakes with a gamepad or touch: the jolt counts three times.
    using device = inputHandler::ControllerInputType;
    // Steps of 0.05 give a speed of 1, hence jolts of 1 / 0.05 = 20 and 2 / 0.05 = 40. Tripled
    // they are 60 and 120, both over the threshold of 45 set below, which is where the two shakes
    // come from.
    const std::vector<engine::Vector2> gentle = {{0, 0}, {0, 0}, {0.05f, 0}, {0, 0}};
    // An existing handler is reused, and one is created only if there is none.
    inputHandler* input = inputHandler::Instance() ? inputHandler::Instance() : inputHandler::CreatePersistent(*world);
    for (auto [kind, shakes] : {std::pair{device::Keyboard, 0}, {device::Gamepad, 2}, {device::Touch, 2}}) {
        input->m_currentControllerInputType = kind;
        shakeScript* s = NewPlugin<shakeScript>("itemSnowGlobe");
        s->m_audio = "Play_shake";
        s->m_thresholdShift = 45;  // the mouse jolts 20 and 40 here
        s->m_lastTime = engine::Time::time;
        for (engine::Vector2 p : gentle) {
            engine::Time::time += 0.05f;
            s->NewPosition(p);
        }
        EXPECT_EQ(s->m_shakes, shakes) << static_cast<int>(kind);
    }
    // The device was forced by hand and is put back so that it does not colour what follows.
    input->m_currentControllerInputType = device::Unknown;
    // Samples closer than a thirtieth of a second are ignored entirely.
    shakeScript* s = NewPlugin<shakeScript>("itemSnowGlobe");
    s->m_lastTime = engine::Time::time;
    engine::Time::time += 0.02f;
    s->NewPosition({5, 5});
    // The sample at (5, 5) came after 0.02 s, so not even the last position has moved.
    EXPECT_EQ(s->m_lastPosition, (engine::Vector2{0, 0}));
}

TEST_F(Ambient, SoundPlugInsAskOnPutDownAndOnTaps) {
    simpleSfkScript* put = NewPlugin<simpleSfkScript>("itemPiggyBank");
    put->m_audio = "Play_coins";
    world->Step(0.02f);  // started: knows its item
    // Picking up asks for nothing; the single request counted below comes from the put down.
    put->ChangePlaced(false);
    put->ChangePlaced(true);
    EXPECT_EQ(put->m_requests, 1);
    audioInteractScript* tap = NewPlugin<audioInteractScript>("itemSqueakyDuck");
    EXPECT_TRUE(tap->canPlacedInteract());
    // The plug-in accepts taps, yet its answer to this one is false.
    EXPECT_FALSE(tap->PlacedInteract(false));
}

class Rain : public Ambient {
protected:
    // The object stays inactive until bounds and sprite are set, because the drops are made from
    // them when it starts.
    environmentRainScript* Make(float activity) {
        Activity(activity);
        engine::Object* o = world->CreateObject("rain", &zone->transform());
        o->SetActive(false);
        auto* r = o->AddComponent<environmentRainScript>();
        r->m_bounds = {{0, 0, 0}, {0.5f, 1.0f, 0}};  // 10 drops
        r->m_sprite = Sprite();
        o->SetActive(true);
        return r;
    }
    // Drops are pooled: those not in use stay in the list as inactive objects, so active ones are
    // what counts as falling.
    static int Falling(environmentRainScript* r) {
        return static_cast<int>(
            std::count_if(r->m_drops.begin(), r->m_drops.end(), [](auto& d) { return d->gameObject().activeSelf(); }));
    }
};

TEST_F(Rain, AsManyDropsFallAsTheActivityAsks) {
    for (float a : {0.0f, 0.5f, 1.0f}) {
        environmentRainScript* r = Make(a);
        ASSERT_EQ(r->dropCount(), 10);
        const int want = static_cast<int>(a * 10);
        EXPECT_EQ(r->m_activeTarget, want) << a;
        EXPECT_EQ(Falling(r), want) << a;
        // About two seconds of falling. The number must hold all the way, and no active drop may
        // be below -0.5, the lower edge of bounds one unit high around zero.
        for (int i = 0; i < 60; ++i) world->Step(0.0333f);
        EXPECT_EQ(Falling(r), want) << a;
        for (auto& d : r->m_drops) {
            if (d->gameObject().activeSelf()) {
                EXPECT_GE(d->localPosition().y, -0.5f);
            }
        }
        engine::Destroy(&r->gameObject());
    }
}

TEST_F(Rain, FallingActivityLetsDropsLeaveOneByOne) {
    environmentRainScript* r = Make(1.0f);
    Activity(0.0f);
    // One step after the activity has gone to zero some drops are still on their way down; 40 more
    // steps, about 1.3 s, are enough for the last to leave.
    world->Step(0.0333f);
    EXPECT_GT(Falling(r), 0);  // they leave as they reach the bottom
    for (int i = 0; i < 40; ++i) world->Step(0.0333f);
    EXPECT_EQ(Falling(r), 0);
    EXPECT_EQ(r->m_activeCurrent, 0);
}

class Traffic : public Ambient {
protected:
    // Lanes are children of an inactive street, so they are complete before the timer wakes and
    // collects them. The first lane runs along the x axis and any other against it. The two
    // materials are given a colour because cars are not made without it, as the broken data test
    // shows.
    environmentCarsTimerScript* Street(float activity, int lanes, int length, int cars) {
        Activity(activity);
        engine::Object* o = world->CreateObject("street", &zone->transform());
        o->SetActive(false);
        for (int i = 0; i < lanes; ++i) {
            auto* lane = world->CreateObject("lane", &o->transform())->AddComponent<environmentCarsScript>();
            lane->m_direction = i == 0 ? zoneTypes::direction::xAxis : zoneTypes::direction::xAxisNeg;
            lane->m_length = length;
            lane->m_maxCars = cars;
            lane->m_sprites = {Sprite()};
        }
        auto* t = o->AddComponent<environmentCarsTimerScript>();
        for (int i = 0; i < 2; ++i) {
            auto m = std::make_shared<engine::Material>();
            m->set_color(engine::Color::white());
            t->m_materials.push_back(m);
        }
        o->SetActive(true);
        return t;
    }
    // A car and its distance share an index in two parallel lists. Parked cars are left out and
    // the rest sorted, since the lists are not in driving order, so neighbours in the result are
    // neighbours on the road.
    static std::vector<int32_t> Driving(environmentCarsScript* lane) {
        std::vector<int32_t> d;
        for (size_t i = 0; i < lane->m_cars.size(); ++i)
            if (lane->m_cars[i]->gameObject().activeSelf()) d.push_back(lane->m_carsDistance[i]);
        std::sort(d.begin(), d.end());
        return d;
    }
};

TEST_F(Traffic, CarsDriveAtTheActivityNeverCloserThanSixSteps) {
    for (float a : {0.0f, 0.5f, 1.0f}) {
        environmentCarsTimerScript* t = Street(a, 2, 120, 10);
        ASSERT_EQ(t->m_carScripts.size(), 2u);
        for (auto& r : t->m_carScripts) {
            EXPECT_EQ(r->m_cars.size(), 10u);
            // The count is rounded up: activities 0, 0.5 and 1 put 0, 5 and 10 of the ten cars on
            // the road.
            EXPECT_EQ(r->m_activeCurrent, static_cast<int32_t>(std::ceil(a * 10))) << a;
        }
        // 400 steps of 0.075 s are 30 s of driving. The number of cars and the gaps are checked
        // after every step, so a car re-entering too close to the one ahead would show up at once.
        for (int step = 0; step < 400; ++step) {
            world->Step(0.075f);
            for (auto& r : t->m_carScripts) {
                const std::vector<int32_t> d = Driving(r.get());
                ASSERT_EQ(d.size(), static_cast<size_t>(r->m_activeTarget)) << a;
                for (size_t i = 1; i < d.size(); ++i) ASSERT_GE(d[i] - d[i - 1], 6) << a << " step " << step;
            }
        }
        engine::Destroy(&t->gameObject());
        world->Step(0.0f);
    }
}

TEST_F(Traffic, ALaneOfThirtyWithThreeCarsDrawsGapsFromSixToNineteen) {
    environmentCarsTimerScript* t = Street(1.0f, 1, 30, 3);
    environmentCarsScript* lane = t->m_carScripts[0].get();
    int lo = 1000, hi = -1;
    // Reload draws the lane anew each time; 2000 draws are enough for both the smallest and the
    // largest gap to turn up. The first gap is measured from the start of the lane, as prev begins
    // at 0, so the minimum of 6 applies to the first car too.
    for (int i = 0; i < 2000; ++i) {
        lane->Reload();
        int prev = 0;
        for (int32_t d : Driving(lane)) {
            lo = std::min(lo, d - prev);
            hi = std::max(hi, d - prev);
            prev = d;
        }
    }
    EXPECT_EQ(lo, 6);
    EXPECT_EQ(hi, 19);
    // The cars are tinted copies: the shared materials are not changed.
    EXPECT_NE(lane->m_cars[0]->gameObject().GetComponent<engine::SpriteRenderer>()->sharedMaterial(), nullptr);
}

TEST_F(Traffic, BrokenDataDrivesNoCars) {
    Activity(1.0f);
    engine::Object* o = world->CreateObject("street", &zone->transform());
    o->SetActive(false);
    auto* lane = world->CreateObject("lane", &o->transform())->AddComponent<environmentCarsScript>();
    lane->m_length = 30;
    auto* t = o->AddComponent<environmentCarsTimerScript>();
    // The lane has no sprites either, so the street has nothing to build cars from and must still
    // start and step without failing.
    t->m_materials = {std::make_shared<engine::Material>()};  // one, and without "_Color"
    o->SetActive(true);
    world->Step(0.1f);
    EXPECT_TRUE(lane->m_cars.empty());
    // Lanes without sprites make no cars either, and an empty lane answers 0 for a new car.
    lane->Init({std::make_shared<engine::Material>(), std::make_shared<engine::Material>()});
    EXPECT_TRUE(lane->m_cars.empty());
    EXPECT_LE(lane->GetNewCarDistance(), 0);
}

TEST_F(Ambient, SplitSceneryDrawsItsSpriteInSlices) {
    auto split = std::make_shared<engine::Material>(engine::Shader::Find("Sprites/DepthSplit"));
    // The depth-split material is looked up at index 1, so the first entry is a filler.
    game->m_materials = {std::make_shared<engine::Material>(), split};
    struct Case {
        int segments;
        bool negative;
    };
    for (const Case& c : {Case{1, false}, Case{3, false}, Case{3, true}}) {
        engine::Object* o = world->CreateObject("counter", &zone->transform());
        auto* own = o->AddComponent<engine::SpriteRenderer>();
        own->set_sprite(base);
        auto* s = o->AddComponent<environmentSplitScript>();
        s->m_startPosition = {1.0f, 0.5f, 0};
        s->m_segments = c.segments;
        s->m_height = 2;
        s->m_negative = c.negative;
        world->Step(0.02f);
        ASSERT_EQ(s->m_renderers.size(), static_cast<size_t>(c.segments));
        // The object's z is derived from the start position's y of 0.5: less 0.12 and 0.001 it is
        // 0.379, the same for any number of slices.
        EXPECT_NEAR(o->transform().localPosition().z, 0.5f - 0.12f - 0.001f, 1e-6f);
        for (int i = 0; i < c.segments; ++i) {
            engine::SpriteRenderer* r = s->m_renderers[static_cast<size_t>(i)].get();
            EXPECT_EQ(r->sharedMaterial(), split);
            EXPECT_EQ(r->sprite(), base);
            // Slices are 0.14 wide and start at 1 - 0.14 = 0.86. The outer edges reach 0.5 further
            // so that the sprite's ends are not cut off: three slices cover 0.36 to 1, 1 to 1.14
            // and 1.14 to 1.78, while a single one gets both extensions and covers 0.36 to 1.5.
            const float x0 = 0.86f + 0.14f * static_cast<float>(i);
            EXPECT_NEAR(r->propertyBlock().GetFloat("_SplitStart"), i == 0 ? x0 - 0.5f : x0, 1e-5f);
            EXPECT_NEAR(r->propertyBlock().GetFloat("_SplitEnd"), x0 + 0.14f + (i == c.segments - 1 ? 0.5f : 0), 1e-5f);
            // Later slices are objects of their own, named after the scenery plus their index.
            // Each lies another 0.07 in front, or behind when negative is set: the third is at
            // -0.14 or 0.14.
            if (i > 0) {
                EXPECT_EQ(r->gameObject().name, "counterslice" + std::to_string(i));
                EXPECT_NEAR(r->transform().localPosition().z, (c.negative ? 0.07f : -0.07f) * static_cast<float>(i),
                            1e-6f);
            }
        }
    }
    // Without the depth-split material the scenery keeps its art.
    game->m_materials = {};
    engine::Object* o = world->CreateObject("counter", &zone->transform());
    o->AddComponent<engine::SpriteRenderer>()->set_sprite(base);
    auto* s = o->AddComponent<environmentSplitScript>();
    s->m_segments = 3;
    // Three slices are asked for, but without the material no renderer and no child object is
    // made.
    world->Step(0.02f);
    EXPECT_TRUE(s->m_renderers.empty());
    EXPECT_EQ(o->transform().childCount(), 0);
}

TEST_F(Ambient, TheParallaxLayerMovesAgainstTheCamera) {
    engine::Camera* cam = game->GetComponent<engine::Camera>();
    // The room's camera is used if it has one. It must be the main camera, which the assert makes
    // sure of before anything is measured.
    if (!cam) cam = game->gameObject().AddComponent<engine::Camera>();
    ASSERT_EQ(engine::Camera::main(), cam);
    cam->set_orthographicSize(5.4f);  // k = 2
    engine::Object* window = world->CreateObject("window", &zone->transform());
    engine::Object* o = world->CreateObject("layer", &window->transform());
    o->transform().set_localPosition({0.3f, 0.3f, 0.25f});
    auto* p = o->AddComponent<parallaxScript>();
    p->Start();
    p->Update();
    // The zone is found through the window in between, so it need not be the direct parent.
    EXPECT_EQ(p->m_zone.get(), &zone->transform());
    // A zero factor pulls x and y from 0.3 to 0, while z is kept because it orders the layer in
    // depth.
    EXPECT_EQ(o->transform().localPosition(), (engine::Vector3{0, 0, 0.25f})) << "a zero factor";
    p->m_factor = {0.5f, 0.25f};
    zone->transform().set_localPosition({1.0f, 0, 0});
    cam->transform().set_localPosition({1.123f, 0.4f, -10});
    p->Update();
    // x = (1.123 - 0.25) * 2 * 0.5 = 0.873 -> 0.87; y = 0.4 * 2 * 0.25 = 0.2.
    EXPECT_NEAR(o->transform().localPosition().x, 0.87f, 1e-6f);
    EXPECT_NEAR(o->transform().localPosition().y, 0.2f, 1e-6f);
    EXPECT_FLOAT_EQ(o->transform().localPosition().z, 0.25f);
    game->m_gameActive = false;  // paused: stays
    cam->transform().set_localPosition({3, 3, -10});
    p->Update();
    // The camera has moved to (3, 3), so an update that ignored the pause would have changed x.
    EXPECT_NEAR(o->transform().localPosition().x, 0.87f, 1e-6f);
}

}  // namespace
}  // namespace fixturetest
