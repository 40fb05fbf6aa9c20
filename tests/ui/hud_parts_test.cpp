// The HUD's parts on their own: the room-change buttons' morph and pulses, the completion star and
// its sparkles, the stage intro's year counter, the floor plan's exits and sizes.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/core.h"
#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "stage/dateAnimateScript.h"
#include "stage/uiZoneChangeButtons.h"
#include "ui/floorplanScript.h"
#include "ui/uiCompleteScript.h"
#include "ui/uiSmallStarSpawner.h"

using namespace engine;
using Sprites = std::vector<std::shared_ptr<Sprite>>;
using T = zoneTypes::zoneType;

namespace {

// Makes n separate sprites whose names carry their index: Frames("kitchen", 6) yields kitchen0 to
// kitchen5. The tests recognise the drawn frame by that name, so no real art is needed.
Sprites Frames(const std::string& prefix, int n) {
    Sprites out;
    for (int i = 0; i < n; ++i) {
        out.push_back(std::make_shared<Sprite>());
        out.back()->name = prefix + std::to_string(i);
    }
    return out;
}
// Returns "-" both for no image and for an image without a sprite, so a test can compare "nothing
// drawn" like any other name.
std::string NameOf(const ui::Image* image) {
    return image && image->sprite() ? image->sprite()->name : std::string("-");
}
ui::Image* ImageObject(World& w, const std::string& name, Transform* parent = nullptr) {
    Object* o = w.CreateObject(name, parent);
    o->AddComponent<ui::RectTransform>();
    return o->AddComponent<ui::Image>();
}

// ---- room-change buttons ------------------------------------------------------------------------------

class RoomButtons : public ::testing::Test {
protected:
    // Wires the buttons by hand, each as an icon and its arrow. Only four room types and the dot
    // receive art; a test that needs another type fills its list itself.
    void SetUp() override {
        Object* o = world.CreateObject("buttons");
        b = o->AddComponent<uiZoneChangeButtons>();
        left = ImageObject(world, "left", &o->transform());
        right = ImageObject(world, "right", &o->transform());
        b->m_left = {left, ImageObject(world, "leftArrow", &o->transform())};
        b->m_right = {right, ImageObject(world, "rightArrow", &o->transform())};
        b->m_livingroomIcon = Frames("living", 6);
        b->m_KitchenIcon = Frames("kitchen", 6);
        b->m_bedroomIcon = Frames("bed", 6);
        b->m_bathroomIcon = Frames("bath", 6);
        b->m_dotIcon = std::make_shared<Sprite>();
        b->m_dotIcon->name = "dot";
    }
    World world;
    uiZoneChangeButtons* b = nullptr;
    ui::Image *left = nullptr, *right = nullptr;
};

TEST_F(RoomButtons, TheMorphShowsAFramePerProgressAndLingersOnTheDot) {
    b->SetInitial(T::kitchen, T::bedroom);
    EXPECT_EQ(NameOf(left), "kitchen0");
    // Sets the rooms to morph towards. No time passes here: the loop below places the progress
    // itself.
    b->ChangeZone(T::bathroom, T::wall);
    struct Case {
        float progress;
        const char *left, *right;
    };
    // Progress p shows frame n = ceil(10 p) of the rooms left below 5, the dot at 5, then the new rooms back to 0.
    const std::vector<Case> cases = {{0.05f, "kitchen1", "bed1"}, {0.35f, "kitchen4", "bed4"},
                                     {0.45f, "dot", "dot"},       {0.55f, "bath5", "living5"},
                                     {0.65f, "bath3", "living3"}, {0.95f, "bath0", "living0"}};
    // Each case starts one hundredth short and lets a single step carry it to the value. From 0.34
    // it reaches 0.35, and ceil(3.5) = 4 gives kitchen4. The values lie in the middle of a tenth,
    // so a small rounding error cannot tip ceil into the neighbouring frame.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        b->m_change = true;
        b->m_changeLerp = c.progress - 0.01f;
        world.Step(0.008f);  // 1.25 a second: one hundredth
        EXPECT_EQ(NameOf(left), c.left);
        EXPECT_EQ(NameOf(right), c.right) << "a wall leads to the living room's icon";
    }
    // It lingers: from 0.45 to 0.5 the progress moves at 0.2 a second.
    b->m_change = true;
    b->m_changeLerp = 0.46f;
    // 0.1 s at 0.2 a second adds 0.02, giving 0.48; at the normal 1.25 it would have jumped to
    // 0.585, past the dot's slow stretch.
    world.Step(0.1f);
    EXPECT_NEAR(b->m_changeLerp, 0.48f, 1e-5f);
    b->m_changeLerp = 0.99f;
    // The step would carry 0.99 to 1.115, so the end has to be caught on overshoot and not by
    // meeting 1 exactly.
    world.Step(0.1f);
    EXPECT_FALSE(b->m_change) << "it stops at exactly 1";
}

TEST_F(RoomButtons, AFramePastTheLivingRoomsIsAnErrorAndShortListsAreWarned) {
    LogCapture log;
    // Six frames are numbered 0 to 5, so 6 is the first index past the end: it gives null and an
    // error instead of a read beyond the list.
    EXPECT_EQ(b->GetSprite(T::kitchen, 6), nullptr);
    EXPECT_TRUE(log.Contains("kitchen wanted frame 6", LogLevel::Error));
    b->m_toiletIcon = Frames("toilet", 2);
    // Called by hand because the lengths are checked in Awake and the list was shortened only now.
    b->Awake();
    EXPECT_TRUE(log.Contains("m_toiletIcon holds 2 frames of 6", LogLevel::Warning));
    // Index 4 would be valid for a full list of six but not for these two, so the actual length
    // must be checked too.
    EXPECT_EQ(b->GetSprite(T::toilet, 4), nullptr) << "nothing drawn, nothing read past the list";
    // A value outside the enum falls back to the living room's icons and does not count as an
    // error.
    EXPECT_EQ(b->GetSprite(static_cast<T>(99), 1)->name, "living1");
}

TEST_F(RoomButtons, PulsesRestAndWave) {
    // Before SetInitial nothing has pulsed: the scene's colour stays.
    left->set_color({0.2f, 0.4f, 0.6f, 1});
    world.Step(0.1f);
    EXPECT_EQ(left->color(), (Color{0.2f, 0.4f, 0.6f, 1}));
    b->SetInitial(T::kitchen, T::bedroom);
    b->SetPulse(true, false, false, false, false);
    // The phase advances 6 a second, so it is 0.6 here and the target is 0.4 + 0.25 x 0.825 =
    // 0.606. The value may move only 0.075 in this step, so it ends at 0.575, short of the target.
    world.Step(0.1f);
    // Towards 0.4 + 0.25 cos(0.6) from 0.5, by 0.075.
    EXPECT_NEAR(b->m_pulseValues[0], 0.5f + 0.075f * ((0.4f + 0.25f * std::cos(0.6f)) > 0.5f ? 1 : -1), 1e-5f);
    // The colour is the inverse of the pulse: 0.575 gives a red of 0.425, so a stronger pulse
    // darkens the icon.
    EXPECT_NEAR(left->color().r, 1.0f - b->m_pulseValues[0], 1e-6f);
    EXPECT_EQ(b->m_pulseValues[2], 0.5f) << "a button without its flag rests at 0.5";
    b->m_pulseAnimate = false;
    // Back to rest, so that the expected 0.45 does not depend on the animated step before: the
    // value falls 0.05 in 0.1 s.
    b->m_pulseValues[0] = 0.5f;
    world.Step(0.1f);
    EXPECT_NEAR(b->m_pulseValues[0], 0.45f, 1e-5f) << "without animation towards 0.35";
    b->SetPulseOff();
    world.Step(0.1f);
    EXPECT_NEAR(b->m_pulseValues[0], 0.5f, 1e-5f);
    // The phase is reset as well, so the next pulse begins at the crest of the cosine and not
    // where this one was stopped.
    EXPECT_EQ(b->m_pulsePhase, 0.0f);
}

TEST_F(RoomButtons, SlideInOnEvenPixelsAndNothingOnceDisabled) {
    // A straight line with slope 1 at both ends, so the curve's value equals the time and the
    // position can be worked out by a plain Lerp.
    b->m_showCurve = AnimationCurve({{0, 0, 1, 1}, {1, 1, 1, 1}});
    b->Hide();
    EXPECT_EQ(left->GetComponent<ui::RectTransform>()->anchoredPosition().x, -90.0f);
    b->Show(false);
    world.Step(0.33f);
    const float x = left->GetComponent<ui::RectTransform>()->anchoredPosition().x;
    // Lerp gives -30.6 at 0.33. Halved it is -15.3, rounded -15, doubled -30: rounding the half is
    // what keeps the result even.
    EXPECT_EQ(x, 2.0f * std::nearbyint(Lerp(-90.0f, 90.0f, 0.33f) / 2.0f));
    b->Shift(5);
    EXPECT_EQ(right->GetComponent<ui::RectTransform>()->anchoredPosition().y, 15.0f);
    b->Disable();
    // Show(true) asks for the shown position at once, yet after Disable it must neither wake the
    // object nor move the button to 90.
    b->Show(true);
    EXPECT_FALSE(b->gameObject().activeSelf());
    EXPECT_NE(left->GetComponent<ui::RectTransform>()->anchoredPosition().x, 90.0f);
}

// ---- the completion star ------------------------------------------------------------------------------

class Star : public ::testing::Test {
protected:
    // Builds the star and its spawner under one canvas. Image and button are on the object before
    // the script that drives them, and the sparkle template is inactive because it serves only to
    // be copied.
    void SetUp() override {
        Object* canvas = world.CreateObject("HUD");
        canvas->AddComponent<ui::RectTransform>();
        canvas->AddComponent<ui::Canvas>();
        ui::Image* image = ImageObject(world, "star", &canvas->transform());
        image->gameObject().AddComponent<ui::Button>();
        star = image->gameObject().AddComponent<uiCompleteScript>();
        star->m_starAppear = Frames("grow", 8);
        star->m_starIdle = Frames("idle", 4);
        star->m_darkStarAppear = Frames("darkgrow", 8);
        star->m_darkStarIdle = Frames("darkidle", 4);
        Object* pool = world.CreateObject("spawner", &canvas->transform());
        pool->AddComponent<ui::RectTransform>();
        spawner = pool->AddComponent<uiSmallStarSpawner>();
        ui::Image* sparkle = ImageObject(world, "sparkle");
        sparkle->gameObject().SetActive(false);
        spawner->m_smallStarTemplate = &sparkle->gameObject();
        spawner->m_smallStarArt = Frames("spark", 4);
        star->m_starSpawner = spawner;
        // The star starts hidden, which lets the tests see Active switch the object on.
        image->gameObject().SetActive(false);
        world.Step(0.01f);  // the pool is built
        shown = image;
    }
    // Runs frames of 0.08 s: one star step each.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Step(0.08f);
    }
    World world;
    uiCompleteScript* star = nullptr;
    uiSmallStarSpawner* spawner = nullptr;
    ui::Image* shown = nullptr;
};

// Follows one star through its whole cycle, with no reset between the parts: each frame number
// expected below depends on the steps run before it.
TEST_F(Star, GrowsHoldsAndShrinksBackFromWhereItWas) {
    star->Active(gameTypes::gameEndMode::allItemsValid);
    EXPECT_TRUE(star->gameObject().activeSelf());
    EXPECT_FALSE(star->GetComponent<ui::Button>()->interactable());
    Steps(2);
    star->Active(gameTypes::gameEndMode::allItemsValid);  // a second show does not restart it
    EXPECT_EQ(star->m_frame, 2);
    EXPECT_FALSE(spawner->m_spawn);
    Steps(2);
    EXPECT_TRUE(spawner->m_spawn) << "sparkles from frame 4";
    // Eight steps in all: the grow-in frames 0 to 7 are used up, so the star changes to holding
    // and to its first idle frame.
    Steps(4);
    EXPECT_EQ(star->m_state, uiCompleteScript::uiCompleteState::hold);
    EXPECT_EQ(NameOf(shown), "idle0");
    EXPECT_TRUE(star->GetComponent<ui::Button>()->interactable());
    // Withdrawn from holding it shrinks from the last grow-in frame, and re-shown grows back from there.
    star->Active(gameTypes::gameEndMode::unfinished);
    EXPECT_EQ(star->m_frame, 7);
    EXPECT_FALSE(spawner->m_spawn);
    // Five steps down from 7 leave frame 2. It is below 4, so showing the star again from here
    // must not start the sparkles.
    Steps(5);
    EXPECT_EQ(star->m_frame, 2);
    star->Active(gameTypes::gameEndMode::allItemsValid);
    EXPECT_FALSE(spawner->m_spawn) << "frame 2: no sparkles yet";
    star->Active(gameTypes::gameEndMode::unfinished);
    // From frame 2 the shrink runs out within these steps, and only then is the object switched
    // off.
    Steps(4);
    EXPECT_FALSE(star->gameObject().activeSelf());
    // The dark star withdrawn from holding starts one frame lower.
    star->Active(gameTypes::gameEndMode::noItemsValid);
    // The star was hidden completely, so it grows from 0 again: eight steps reach darkidle0 and
    // the ninth darkidle1.
    Steps(9);
    EXPECT_EQ(NameOf(shown), "darkidle1");
    star->Active(gameTypes::gameEndMode::unfinished);
    EXPECT_EQ(star->m_frame, 6);
}

TEST_F(Star, TooFewDarkFramesDrawNothingInsteadOfReadingPast) {
    LogCapture log;
    star->m_darkStarAppear = Frames("darkgrow", 3);
    // Awake has to run again, since it compares the list lengths and the fixture's lists were
    // equal.
    star->Awake();
    EXPECT_TRUE(log.Contains("fewer frames than the gold one", LogLevel::Warning));
    star->Active(gameTypes::gameEndMode::noItemsValid);
    // Frame 4 is past the three dark frames but still within the gold star's eight, so the state
    // goes on while the image has nothing to show.
    Steps(4);
    EXPECT_EQ(NameOf(shown), "-");
}

TEST_F(Star, ThePoolDropsASpawnWhenFullAndABurstRecyclesLiveSparkles) {
    spawner->set_spawn(true);
    for (auto& s : spawner->m_smallStars) s.m_lifetime = 100;  // nobody dies in this test
    LogCapture log;
    // The pool holds 26 sparkles. The steps are counted as two for each spawn, and the four on top
    // leave time for a spawn that finds no free slot, which must be dropped with a warning.
    for (int i = 0; i < 26 * 2 + 4; ++i) {
        world.Step(0.03f);
        // Extended after each step too, so that a sparkle spawned in that step also outlives the
        // test.
        for (auto& s : spawner->m_smallStars)
            if (s.m_active) s.m_lifetime = 100;
    }
    EXPECT_EQ(spawner->ActiveCount(), 26u);
    EXPECT_TRUE(log.Contains("uiCompleteScript : star couldn't be spawned!", LogLevel::Warning));
    // With every slot in use the burst cannot look for free ones. It takes slots 0 to 23 and
    // restarts them, so their age is 0 and they all stand at the given point.
    spawner->Burst(10, 20);
    for (size_t i = 0; i < 24; ++i) {
        const auto& s = spawner->m_smallStars[i];
        EXPECT_EQ(s.m_age, 0.0f);
        EXPECT_EQ(s.m_position, (Vector2{10, 20}));
        // The angle grows by 0.2617994 rad, 15 degrees, so 24 sparkles make a full circle at speed
        // 160. Sparkle 6 is at 90 degrees and moves 160 in x.
        EXPECT_NEAR(s.m_moveVector.x, std::sin(static_cast<float>(i) * 0.2617994f) * 160.0f, 1e-3f);
    }
    const Vector2 at = spawner->m_smallStars[5].m_starTransform->anchoredPosition();
    EXPECT_EQ(std::fmod(at.x, 2.0f), 0.0f) << "sparkles sit on even pixels";
}

// ---- the year counter -----------------------------------------------------------------------------------

TEST(YearCounter, FlipsEachDigitLeftToRightThroughItsOwnBook) {
    World world;
    Object* date = world.CreateObject("date");
    auto* digits = date->AddComponent<dateAnimateScript>();
    // Each digit has its own book of 15 sprites, named by digit and frame: n2_14 is the last frame
    // of the 2.
    for (int d = 0; d < 10; ++d) digits->m_numbers.push_back({Frames("n" + std::to_string(d) + "_", 15)});
    for (int i = 0; i < 4; ++i)
        digits->m_renderers.emplace_back(
            world.CreateObject("d" + std::to_string(i), &date->transform())->AddComponent<SpriteRenderer>());
    // Splits the year into its digits, sets each renderer's x from the list and moves the whole
    // date by the last argument.
    digits->SetDate(2007, {-3, -1, 1, 3}, 0.5f);
    EXPECT_EQ(digits->m_year, (std::array<int32_t, 4>{2, 0, 0, 7}));
    EXPECT_EQ(digits->m_renderers[3]->transform().localPosition().x, 3.0f);
    EXPECT_EQ(date->transform().localPosition().x, 0.5f);
    auto shown = [&](int i) {
        auto s = digits->m_renderers[static_cast<size_t>(i)]->sprite();
        return s ? s->name : std::string("-");
    };
    const float step = digits->m_frameInterval;
    for (int f = 0; f < 41; ++f) world.Step(step);
    EXPECT_EQ(shown(0), "-") << "nothing before frame 41 (about 1.37 s)";
    for (int f = 41; f < 56; ++f) world.Step(step);
    EXPECT_EQ(shown(0), "n2_14");
    EXPECT_EQ(shown(1), "-") << "the next digit starts when the first has flipped";
    world.Step(step);
    EXPECT_EQ(shown(1), "n0_0");
    // This ends at step 102, one past the last digit's final frame, so n7_14 must stay in view
    // after it has been reached.
    for (int f = 57; f < 102; ++f) world.Step(step);
    EXPECT_EQ(shown(3), "n7_14");
    world.Step(step);
    world.Step(step);
    EXPECT_FALSE(digits->m_active);
    LogCapture log;
    // Four places cannot hold this year: 12345 / 1000 leaves 12 for the first, and no book exists
    // for it.
    digits->SetDate(12345, {}, 0);
    EXPECT_TRUE(log.Contains("has a digit outside 0..9", LogLevel::Warning));
}

// ---- the floor plan's exits ----------------------------------------------------------------------------

TEST(FloorplanExit, LeavesTheWayTheMoveWent) {
    World world;
    Object* o = world.CreateObject("plan");
    auto* rect = o->AddComponent<ui::RectTransform>();
    auto* plan = o->AddComponent<floorplanScript>();
    Object* root = world.CreateObject("root", &o->transform());
    plan->m_root = root->AddComponent<ui::RectTransform>();
    struct Case {
        int direction;
        Vector2 at;  // at Lerp 0.5
    };
    // The sign mirrors the exit: 1 moves the plan to -300 in x and -1 to 300, while 2 and -2 do
    // the same in y with 2 going up. Direction 0 has an exit of its own, straight up and half as
    // far.
    const std::vector<Case> cases = {{0, {0, 150}}, {1, {-300, 0}}, {-1, {300, 0}}, {2, {0, 300}}, {-2, {0, -300}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        // Set before the call because Lerp reads the direction each time; the same plan is reused,
        // so a position left by the case before must be fully overwritten.
        plan->m_changeDirection = c.direction;
        plan->Lerp(0.5f);
        EXPECT_EQ(plan->m_root->anchoredPosition(), c.at);
        EXPECT_EQ(rect->sizeDelta(), (Vector2{30, 30}));
    }
}

}  // namespace
