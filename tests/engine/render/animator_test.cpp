/*
 * Exercises the animator from JSON text to changed objects: a controller is parsed, given to an
 * animator on an object, and moved by Play, SetTrigger or Advance, after which the tests read the
 * pose, the state and the events. Most tests share a fixture whose root object carries both the
 * animator and a component that logs event calls, while a child takes the keyed position, rotation
 * and active flag. Calling Advance directly gives exact clip times without running world frames.
 * The last tests build their own controllers to cover broken input, sprite and colour keys, and
 * properties that a component type lists itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/animatable.h"
#include "engine/core/core.h"
#include "engine/render/animator.h"
#include "engine/render/sprite_renderer.h"

using namespace engine;

namespace {

// Receives the animation events of its object.
class EventSink : public Component {
    ENGINE_COMPONENT(EventSink)
public:
    // Calls in the order they arrive, so a test can compare order and number at once; a test that
    // needs a fresh start clears it.
    std::vector<std::string> calls;
    void Ping() { calls.push_back("Ping"); }
    void Count(int n) { calls.push_back("Count" + std::to_string(n)); }
    // Changes the state from inside an event callback, while the animator is still in the middle
    // of its Advance.
    void GoIdle() {
        calls.push_back("GoIdle");
        GetComponent<Animator>()->Play("idle");
    }
    // The strings are the names that the "function" fields of the clip events use. "Nobody" is
    // deliberately not among them, as one test needs an event without a receiver.
    void bindings(Bindings& b) override {
        b.method("Ping", &EventSink::Ping);
        b.method("Count", &EventSink::Count);
        b.method("GoIdle", &EventSink::GoIdle);
    }
};

// The expected numbers in the fixture's tests come from here. Key and event times are in clip
// seconds, whereas Play takes a fraction of the length: "open" is 2 long, so 0.5 means clip time
// 1. Its speed of 2 makes 0.25 s of Advance cover 0.5 of the clip. An empty path means the
// animator's own object, "Art" its child.
const char* kController = R"({
  "defaultState": "idle",
  "states": [
    {"name": "idle", "clip": {"length": 1, "loop": true,
       "tracks": [{"path": "Art", "property": "localPosition.y", "keys": [{"t": 0, "v": 0}, {"t": 1, "v": 1}]}]}},
    {"name": "open", "speed": 2, "next": "idle", "clip": {"length": 2, "loop": false,
       "tracks": [{"path": "", "property": "localScale", "keys": [{"t": 0, "v": [1, 1, 1]}, {"t": 2, "v": [3, 5, 1]}]},
                  {"path": "Art", "property": "active", "keys": [{"t": 0, "v": 1}, {"t": 1, "v": 0}]},
                  {"path": "Art", "property": "localEulerAngles.z", "keys": [{"t": 0, "v": 0}, {"t": 2, "v": 90}]}],
       "events": [{"t": 0, "function": "Ping"}, {"t": 1, "function": "Count", "arg": 7}]}},
    {"name": "spin", "clip": {"length": 0.5, "loop": true,
       "events": [{"t": 0.25, "function": "Ping"}]}},
    {"name": "jump", "clip": {"length": 1, "events": [{"t": 0.5, "function": "GoIdle"}, {"t": 0.6, "function": "Ping"}]}},
    {"name": "lonely", "clip": {"length": 1, "events": [{"t": 0.1, "function": "Nobody"}]}}
  ],
  "transitions": [{"from": "any", "trigger": "spin", "to": "spin"}]
})";

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::string> errors;
        controller = AnimatorController::FromJson(kController, errors, "test.json");
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // controller that was only partly read.
        ASSERT_TRUE(errors.empty()) << errors.front();
        root = world.CreateObject("Router");
        // The name has to match the "Art" path in the tracks, and the object has to be a child of
        // the one with the animator.
        art = world.CreateObject("Art", &root->transform());
        sink = root->AddComponent<EventSink>();
        anim = root->AddComponent<Animator>();
        // Comes last, when the child and the event receiver are already in place; this also enters
        // the default state, which tests rely on without calling Play.
        anim->set_controller(controller);
    }
    // Only the "idle" clip keys this value, running from 0 to 1 over one second, so it equals the
    // wrapped clip time.
    float artY() const { return art->transform().localPosition().y; }

    World world;
    std::shared_ptr<AnimatorController> controller;
    // Plain pointers to things created in the world above; the fixture never deletes them.
    Object* root = nullptr;
    Object* art = nullptr;
    EventSink* sink = nullptr;
    Animator* anim = nullptr;
};

}  // namespace

ENGINE_REGISTER_COMPONENT(EventSink)

TEST_F(AnimatorTest, StartsInTheDefaultStateAndLoops) {
    EXPECT_EQ(anim->currentState(), "idle");
    anim->Advance(0.25f);
    EXPECT_FLOAT_EQ(artY(), 0.25f);
    anim->Advance(1.0f);
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.25f);  // not wrapped
    EXPECT_FLOAT_EQ(artY(), 0.25f);                                               // the pose is
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).loop);
}

TEST_F(AnimatorTest, PlaysFromTheStartOrANormalizedTime) {
    // Halfway is clip time 1: scale x is 1 + (3 - 1) * 0.5 = 2, the angle is 90 * 0.5 = 45, and
    // the "active" key at 1 has just switched the child off.
    anim->Play("open", 0, 0.5f);
    auto info = anim->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("open"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.5f);
    EXPECT_FLOAT_EQ(root->transform().localScale().x, 2.0f);  // applied at once
    EXPECT_FALSE(art->activeSelf());
    EXPECT_NEAR(art->transform().localEulerAngles().z, 45.0f, 1e-3);

    anim->Play("open", 0, 1.0f);  // its end
    EXPECT_FLOAT_EQ(root->transform().localScale().y, 5.0f);
    // Without a time, Play restarts even the state that is already running, so the first "active"
    // key turns the child on again.
    anim->Play("open");
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    EXPECT_TRUE(art->activeSelf());

    LogCapture log;
    // An unknown state name logs a warning and leaves the current state alone.
    anim->Play("missing");
    EXPECT_TRUE(log.Contains("missing", LogLevel::Warning));
    EXPECT_EQ(anim->currentState(), "open");
}

TEST_F(AnimatorTest, SpeedsMultiplyAndAFinishedStateFollowsNext) {
    anim->Play("open");
    anim->set_speed(0.5f);  // with the state's speed 2: clip time runs at the frame rate
    anim->Advance(1.0f);
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    anim->Advance(1.0f);  // reaches the end of the non-looping clip
    EXPECT_EQ(anim->currentState(), "idle");
    // "idle" has no scale track, so nothing overwrites the x of 3 that "open" reached at its end.
    EXPECT_FLOAT_EQ(root->transform().localScale().x, 3.0f);  // the last pose stays
    // With speed 0 even a long step adds no clip time, so "idle" stays at its start.
    anim->set_speed(0);
    anim->Advance(5.0f);
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
}

TEST_F(AnimatorTest, EventsFireOnceAsTimePassesThem) {
    anim->Play("open");
    anim->Advance(0.25f);  // clip time 0.5: the event at 0 fires on the first step
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"Ping"}));
    anim->Advance(0.25f);  // clip time 1.0: exactly on the second event
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"Ping", "Count7"}));
    // Moves clip time from 1.0 to 1.4. The event at 1.0 fired when the last step ended on it and
    // must not fire again when this one starts there.
    anim->Advance(0.2f);
    EXPECT_EQ(sink->calls.size(), 2u);

    // A jump does not fire what it skips.
    sink->calls.clear();
    // Starts at clip time 1.5, past both events, and the next step only reaches 1.7, short of the
    // end at 2.
    anim->Play("open", 0, 0.75f);
    anim->Advance(0.1f);
    EXPECT_TRUE(sink->calls.empty());

    // A looping clip fires on every pass, also several in one long step.
    anim->Play("spin");
    anim->Advance(1.3f);  // passes 0.25, 0.75, 1.25
    EXPECT_EQ(sink->calls.size(), 3u);
}

TEST_F(AnimatorTest, AnEventThatPlaysAnotherStateEndsThePass) {
    anim->Play("jump");
    // One step spans the events at 0.5 and 0.6. The first one plays "idle", so the "Ping" at 0.6
    // belongs to a state already left and must not fire.
    anim->Advance(1.0f);
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"GoIdle"}));
    EXPECT_EQ(anim->currentState(), "idle");
}

TEST_F(AnimatorTest, AnEventWithoutReceiverWarns) {
    LogCapture log;
    anim->Play("lonely");
    // Passes the event at 0.1, whose function no component on the object binds.
    anim->Advance(0.5f);
    EXPECT_TRUE(log.Contains("Nobody", LogLevel::Warning));
}

TEST_F(AnimatorTest, TriggersTakeTheirTransition) {
    // The transition is from "any", so it applies while "idle" runs, and it is taken within the
    // call, with no Advance in between.
    anim->SetTrigger("spin");
    EXPECT_EQ(anim->currentState(), "spin");
    anim->SetTrigger("unknown");  // kept, nothing happens
    EXPECT_EQ(anim->currentState(), "spin");
}

TEST_F(AnimatorTest, StateIsKeptWhileDisabledOnlyWhenAsked) {
    // With this on, the state and its time survive deactivation; with it off, as at the end of the
    // test, reactivating starts the default state from 0.
    anim->set_keepAnimatorStateOnDisable(true);
    anim->Play("open", 0, 0.5f);
    root->SetActive(false);
    world.Step(1.0f);  // no updates while inactive
    root->SetActive(true);
    EXPECT_EQ(anim->currentState(), "open");
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    // Playing while disabled works too and is kept.
    anim->set_enabled(false);
    anim->Play("spin", 0, 0.5f);
    anim->set_enabled(true);
    EXPECT_EQ(anim->currentState(), "spin");

    anim->set_keepAnimatorStateOnDisable(false);
    anim->Play("open", 0, 0.5f);
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_EQ(anim->currentState(), "idle");
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
}

TEST_F(AnimatorTest, RunsWithTheFrameWhenActive) {
    // The one test that lets the world's update drive the fixture's animator. Three steps of 0.25
    // s on the one-second "idle" clip give 0.75, so the first step counts too.
    for (int i = 0; i < 3; ++i) world.Step(0.25f);
    EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f, 1e-5);
}

TEST(AnimatorController, BrokenDataIsReportedAndSkipped) {
    std::vector<std::string> errors;
    // Seven faults, one error each: the unknown default state, the zero length, the unknown
    // property, a single number for a three-part scale, the repeated name, the state without a
    // name and the transition to an unknown state. What remains is usable: "a" becomes the default
    // and its length becomes 1.
    auto c = AnimatorController::FromJson(R"({"defaultState": "gone", "states": [
        {"name": "a", "clip": {"length": 0, "tracks": [{"property": "wobble", "keys": [{"t": 0, "v": 1}]},
                                                     {"property": "localScale", "keys": [{"t": 0, "v": 1}]}]}},
        {"name": "a"}, {"clip": {}}],
        "transitions": [{"trigger": "x", "to": "nowhere"}]})",
                                          errors, "bad.json");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->states.size(), 1u);
    EXPECT_EQ(c->defaultState, "a");
    EXPECT_EQ(c->states[0].clip->length, 1.0f);
    EXPECT_TRUE(c->states[0].clip->tracks.empty());
    EXPECT_TRUE(c->transitions.empty());
    EXPECT_EQ(errors.size(), 7u);
    errors.clear();
    // Text that is not JSON yields no controller at all, unlike the faulty but readable data
    // above.
    EXPECT_EQ(AnimatorController::FromJson("{nope", errors), nullptr);
    EXPECT_EQ(errors.size(), 1u);
}

TEST(AnimatorTracks, SetSpritesAndColoursOnTheTargetRenderer) {
    auto sheet = std::make_shared<Texture>(4, 2, Color32{255, 255, 255, 255});
    auto a = Sprite::Create(sheet, {0, 0, 2, 2});
    auto b = Sprite::Create(sheet, {2, 0, 2, 2});
    // The sprite keys refer to these paths, so the sprites are stored before the controller is
    // read.
    Assets::Put<Sprite>("sprites/anim_test.png#a", a);
    Assets::Put<Sprite>("sprites/anim_test.png#b", b);
    std::vector<std::string> errors;
    auto c = AnimatorController::FromJson(R"({"states": [{"name": "blink", "clip": {"length": 1, "loop": true,
        "tracks": [{"path": "Lights/L1", "property": "sprite",
                    "keys": [{"t": 0, "sprite": "sprites/anim_test.png#a"}, {"t": 0.5, "sprite": "sprites/anim_test.png#b"}]},
                   {"path": "Lights/L1", "property": "color.a", "keys": [{"t": 0, "v": 1}, {"t": 1, "v": 0}]}]}}]})",
                                          errors);
    ASSERT_TRUE(errors.empty());
    World world;
    Object* root = world.CreateObject("Router");
    Object* lights = world.CreateObject("Lights", &root->transform());
    // Found through the path "Lights/L1", which goes down one child name at a time from the
    // animator's object.
    Object* l1 = world.CreateObject("L1", &lights->transform());
    auto* r = l1->AddComponent<SpriteRenderer>();
    r->set_color({0.5f, 0.5f, 0.5f, 1});
    auto* anim = root->AddComponent<Animator>();
    anim->set_controller(c);
    // The first key already shows before any Advance, because setting the controller applies the
    // pose at time 0.
    EXPECT_EQ(r->sprite(), a);
    // Sprites switch at their key and hold, so the one from 0.5 shows, while alpha is interpolated
    // from 1 to 0 and gives 0.25.
    anim->Advance(0.75f);
    EXPECT_EQ(r->sprite(), b);
    EXPECT_FLOAT_EQ(r->color().a, 0.25f);
    EXPECT_FLOAT_EQ(r->color().r, 0.5f);  // the other channels stay
    anim->Advance(0.5f);                  // wraps to 0.25
    EXPECT_EQ(r->sprite(), a);
}

namespace {
// A component of a layer above the animator lists its own animatable properties: the animator keys
// them without knowing the type.
class Dial : public Component {
    ENGINE_COMPONENT(Dial)
public:
    float turn() const { return m_turn; }
    void set_turn(float t) { m_turn = t; }
    Vector2 needle() const { return m_needle; }
    void set_needle(Vector2 v) { m_needle = v; }
    static void animatable(Animatable& a) {
        // An empty part list marks a single number, so "turn.x" is refused. "uv" names the two
        // parts of the vector in order, so "needle.v" reaches its y.
        a.numbers("turn", "", &Dial::turn, &Dial::set_turn);
        a.numbers("needle", "uv", &Dial::needle, &Dial::set_needle);
    }

private:
    float m_turn = 0;
    // Not zero, so the test can tell an x that was left alone from one that was overwritten.
    Vector2 m_needle{5, 6};
};
ENGINE_REGISTER_ANIMATABLE(Dial)
}  // namespace

TEST(AnimatorTracks, KeyThePropertiesAComponentTypeLists) {
    std::vector<std::string> errors;
    // Read before any Dial exists: the property names and parts are checked against what the type
    // registered, not against an object.
    auto c = AnimatorController::FromJson(R"({"states": [{"name": "s", "clip": {"length": 2,
        "tracks": [{"path": "", "property": "turn", "keys": [{"t": 0, "v": 0}, {"t": 2, "v": 10}]},
                   {"path": "", "property": "needle.v", "keys": [{"t": 0, "v": 1}, {"t": 2, "v": 3}]},
                   {"path": "", "property": "turn.x", "keys": [{"t": 0, "v": 1}]},
                   {"path": "", "property": "needle.w", "keys": [{"t": 0, "v": 1}]},
                   {"path": "", "property": "needle", "keys": [{"t": 0, "v": 1}]}]}}]})",
                                          errors);
    EXPECT_EQ(errors.size(), 3u);  // a part of a single number, an unknown part, a key of the wrong size
    World world;
    Object* o = world.CreateObject("Meter");
    auto* dial = o->AddComponent<Dial>();
    auto* anim = o->AddComponent<Animator>();
    anim->set_controller(c);
    // A quarter of the two-second clip: turn is 10 * 0.25 = 2.5 and the needle's y is 1 + 2 * 0.25
    // = 1.5. The three refused tracks do not stop the two good ones.
    anim->Advance(0.5f);
    EXPECT_FLOAT_EQ(dial->turn(), 2.5f);
    EXPECT_FLOAT_EQ(dial->needle().x, 5);  // the part not keyed stays
    EXPECT_FLOAT_EQ(dial->needle().y, 1.5f);
}
