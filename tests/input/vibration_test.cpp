// Rumble: the fade frame by frame and its closing (0, 0), the per-motor maximum, the gates,
// switching vibration off mid-rumble, a shape without length, and the four-motor levels.
#include "engine/math/curve.h"
#include "input/vibrationData.h"
#include "input_fixture.h"

using engine::PadControl;
using moment = vibrationScript::moment;

namespace {

// Plays rumble shapes through a fake gamepad and reads back the levels its motors were last sent.
// Trigger looks up the shapes listed for a moment, adds an event per shape and sets the motors at
// once; from then on world steps advance the events until they run out. The fixture needs
// vibration switched on and a gamepad button pressed first, since the player starts nothing for
// another device. The later tests do without the fixture: they step a player by hand and evaluate
// shapes at fixed points.
class Rumble : public InputTest {
protected:
    std::unique_ptr<engine::World> world;
    inputHandler* handler = nullptr;
    vibrationScript* player = nullptr;
    static constexpr float kDt = 0.1f;

    void SetUp() override {
        InputTest::SetUp();
        world = std::make_unique<engine::World>();
        handler = inputHandler::CreatePersistent(*world);
        player = handler->gameObject().AddComponent<vibrationScript>();
        // The fade belongs to one moment, while the low and the high shape share another, so a
        // single trigger can start two overlapping events.
        player->m_data = vibrationData::FromJson(R"({"vibrations": [
            {"desc": "fade", "moments": ["boxOpen"], "strength": [1, 0.5], "length": 0.5, "type": "fade"},
            {"desc": "low", "moments": ["itemPlace"], "strength": [0.2, 0.9], "length": 1, "type": "simple"},
            {"desc": "high", "moments": ["itemPlace"], "strength": [0.6, 0.1], "length": 1, "type": "simple"}]})",
                                                 "test");
        inputHandler::set_IsVibrationEnabled(true);
        backend.InjectController(0, "Xbox Wireless Controller", true);
        // Being connected is not relied on: the press makes the pad the current device, and the
        // asserts below stop a test whose player has not taken it up.
        backend.InjectControllerButton(0, PadControl::South, true);
        Frame();
        ASSERT_EQ(inputHandler::CurrentControllerInputType(), input_types::ControllerInputType::Gamepad);
        ASSERT_EQ(player->m_joystick, 0);
    }
    void TearDown() override {
        // The world and its player go while the base fixture's backend is still in place.
        world.reset();
        InputTest::TearDown();
    }
    void Frame() {
        Poll();
        world->Step(kDt);
    }
    // x is motor 0 and y motor 1 of controller 0, matching the order of a shape's strength pair.
    engine::Vector2 motors() const {
        return {engine::Controllers::MotorLevel(0, 0), engine::Controllers::MotorLevel(0, 1)};
    }
};

TEST_F(Rumble, AFadeRunsDownOverItsLengthAndEndsOnZero) {
    vibrationScript::Trigger(moment::boxOpen, 0.5f);
    // The levels are set by the trigger itself, before any frame. That pass already moves the
    // progress on to 0.2, which is why the first frame gives 0.8 and not 1 again.
    EXPECT_FLOAT_EQ(motors().x, 1.0f);
    EXPECT_FLOAT_EQ(motors().y, 0.5f);
    // Each frame advances the progress by 0.1 / 0.5; the level is the one before the step.
    const float expected[] = {0.8f, 0.6f, 0.4f, 0.2f};
    for (float e : expected) {
        Frame();
        EXPECT_NEAR(motors().x, e, 1e-5f);
        EXPECT_NEAR(motors().y, e / 2, 1e-5f);
    }
    Frame();  // progress 1: the last pass sends (0, 0) and drops the event
    EXPECT_NEAR(motors().x, 0, 1e-5f);
    Frame();
    EXPECT_TRUE(player->m_events.empty());
    EXPECT_EQ(motors(), engine::Vector2{});
}

// The shapes are (0.2, 0.9) and (0.6, 0.1), so the larger value per motor is (0.6, 0.9); a sum
// would give 0.8 on the first motor.
TEST_F(Rumble, OverlappingShapesMixByTheStrongerMotorNotTheSum) {
    vibrationScript::Trigger(moment::itemPlace, 0.5f);
    EXPECT_EQ(player->m_events.size(), 2u);
    EXPECT_FLOAT_EQ(motors().x, 0.6f);
    EXPECT_FLOAT_EQ(motors().y, 0.9f);
    vibrationScript::Trigger(moment::none, 0.5f);  // a moment without shapes starts nothing
    EXPECT_EQ(player->m_events.size(), 2u);
}

TEST_F(Rumble, NothingStartsWithoutTheGamepadOrWithVibrationOffAndOffStopsAtOnce) {
    vibrationScript::Trigger(moment::itemPlace, 0.5f);
    ASSERT_GT(motors().x, 0);
    inputHandler::set_IsVibrationEnabled(false);
    // No frame runs in between: switching off silences the motors itself.
    EXPECT_EQ(motors(), engine::Vector2{});
    // The list is emptied by hand so that the next check speaks for the new trigger alone.
    player->m_events.clear();
    vibrationScript::Trigger(moment::itemPlace, 0.5f);
    EXPECT_TRUE(player->m_events.empty());
    inputHandler::set_IsVibrationEnabled(true);
    // Vibration is on again, so what stops the last trigger is the keyboard having become the
    // current device.
    backend.InjectKey(engine::KeyCode::A, true);
    Frame();
    ASSERT_EQ(inputHandler::CurrentControllerInputType(), input_types::ControllerInputType::Keyboard);
    vibrationScript::Trigger(moment::itemPlace, 0.5f);
    EXPECT_TRUE(player->m_events.empty());
}

// The press makes the second pad current, and since it has no rumble the player drops controller 0
// as well: -1 stands for no controller.
TEST_F(Rumble, AControllerThatCannotRumbleIsNotUsed) {
    backend.InjectController(1, "Plain Pad", true, engine::ControllerType::Joystick, false);
    backend.InjectControllerButton(1, PadControl::South, true);
    Frame();
    EXPECT_EQ(player->m_joystick, -1);
    vibrationScript::Trigger(moment::itemPlace, 0.5f);
    EXPECT_TRUE(player->m_events.empty());
}

TEST(VibrationShapes, AShapeWithoutLengthIsWarnedAboutAndRunsOneFrame) {
    engine::LogCapture log;
    auto data = vibrationData::FromJson(
        R"({"vibrations": [{"desc": "flat", "moments": ["collision"], "strength": [1, 1], "length": 0}]})", "t");
    EXPECT_TRUE(log.Contains("has no length; it runs for one frame", engine::LogLevel::Warning));
    engine::World world;
    auto* player = world.CreateObject("P")->AddComponent<vibrationScript>();
    player->m_data = data;
    player->m_joystick = 3;  // no such controller: the levels go nowhere
    // The event is put in by hand because Trigger depends on a gamepad being in use.
    player->m_events.push_back({0, 0, 0.5f, 0});
    // With no length to divide by, the first pass takes the progress straight to 1 and keeps the
    // event; the second finds it finished and removes it.
    player->EvaulateVibration();
    EXPECT_EQ(player->m_events.size(), 1u);
    EXPECT_FLOAT_EQ(player->m_events[0].lerp, 1.0f);
    player->EvaulateVibration();
    EXPECT_TRUE(player->m_events.empty());
}

TEST(VibrationShapes, LevelsByTypeForTwoAndFourMotors) {
    vibrationData::vibration v;
    v.strength = {0.8f, 0.4f};
    v.curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    v.curveHigh = engine::AnimationCurve::Linear(0, 1, 1, 0);
    struct Case {
        vibrationData::vibrationType type;
        float t;
        engine::Vector2 want;
    };
    using T = vibrationData::vibrationType;
    // With strength (0.8, 0.4), the fade at 0.25 keeps 0.75 of it: (0.6, 0.3). The single curve at
    // 0.5 halves both motors. The dual one uses a curve per motor: 0.25 * 0.8 = 0.2 and 0.75 * 0.4
    // = 0.3.
    for (const Case& c : {Case{T::simple, 0.7f, {0.8f, 0.4f}}, Case{T::fade, 0.25f, {0.6f, 0.3f}},
                          Case{T::curve, 0.5f, {0.4f, 0.2f}}, Case{T::dualCurve, 0.25f, {0.2f, 0.3f}}}) {
        v.type = c.type;
        EXPECT_NEAR(v.Evaulate(c.t).x, c.want.x, 1e-5f) << static_cast<int>(c.type);
        EXPECT_NEAR(v.Evaulate(c.t).y, c.want.y, 1e-5f) << static_cast<int>(c.type);
    }
    vibrationData::HDvibration hd;
    hd.strength = {0.5f, 0.25f};
    hd.leftLow = engine::AnimationCurve::Constant(0, 1, 1);
    hd.leftHigh = engine::AnimationCurve::Constant(0, 1, 0.5f);
    hd.rightLow = engine::AnimationCurve::Constant(0, 1, 0.2f);
    hd.rightHigh = engine::AnimationCurve::Constant(0, 1, 0.4f);
    using H = vibrationData::HDvibrationType;
    struct HdCase {
        H type;
        float t, pan;
        std::array<float, 4> want;
    };
    // The order is left low, left high, right low, right high. Stereo takes a curve per motor, as
    // in 0.2 * 0.5 = 0.1 for right low. Mono uses the left curves for both sides and weights them
    // by pan: at 0.25 the left gets 1.5 and the right 0.5, so the lows are 0.75 and 0.25. Ping is
    // silent at 0.9 and at 1 sends the weighted strength without the curves.
    for (const HdCase& c :
         {HdCase{H::stereo, 0.5f, 0.5f, {0.5f, 0.125f, 0.1f, 0.1f}},
          HdCase{H::mono, 0.5f, 0.25f, {0.75f, 0.1875f, 0.25f, 0.0625f}}, HdCase{H::ping, 0.9f, 0.5f, {0, 0, 0, 0}},
          HdCase{H::ping, 1.0f, 0.25f, {0.75f, 0.375f, 0.25f, 0.125f}}}) {
        hd.type = c.type;
        const auto got = hd.Evaulate(c.t, c.pan);
        for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.want[i], 1e-5f) << static_cast<int>(c.type) << " " << i;
    }
    vibrationData::vibration m;
    m.moments = {moment::boxOpen, moment::albumOpen};
    // The match is with the second entry, so the whole list is searched and not just its head.
    EXPECT_TRUE(m.Match(moment::albumOpen));
    EXPECT_FALSE(m.Match(moment::boxClear));
}

}  // namespace
