// The album's start button stepped frame by frame at 60 frames per second: how long it takes to
// grow, shrink and loop, when its sparkles start and which sound it queues.
#include <gtest/gtest.h>

#include "album/uiAlbumAdvanceScript.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "ui/uiSmallStarSpawner.h"

namespace {

using type = uiAlbumAdvanceScript::type;
using state = uiAlbumAdvanceScript::uiState;
constexpr float kDt = 1.0f / 60;

// Builds the button in code, without a scene. The sprite lists hold empty pointers, since the
// tests depend on their lengths and not on pictures. The spawner sits on an object of its own, so
// hiding the button does not deactivate it.
class StartButton : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Object* o = world.CreateObject("Start");
        o->AddComponent<engine::ui::RectTransform>();
        o->AddComponent<engine::ui::Image>();
        o->AddComponent<engine::ui::Button>();
        spawner = world.CreateObject("Spawner")->AddComponent<uiSmallStarSpawner>();
        button = o->AddComponent<uiAlbumAdvanceScript>();
        const std::vector<std::shared_ptr<engine::Sprite>> eight(8), six(6), four(4);
        button->m_animAppear = button->m_starAppear = button->m_darkStarAppear = eight;
        button->m_animIdle = six;
        button->m_starIdle = button->m_darkStarIdle = four;
        button->m_starSpawner = spawner;
        o->SetActive(false);
        world.Step(kDt);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(kDt);
    }
    // Frames until the condition holds (at most limit).
    int FramesUntil(const std::function<bool()>& done, int limit = 400) {
        // The condition is tested before each step, so one that already holds gives 0. Running out
        // of steps gives -1, which the lower bounds in the tests reject.
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            Step();
        }
        return -1;
    }
    engine::World world;
    uiAlbumAdvanceScript* button = nullptr;
    uiSmallStarSpawner* spawner = nullptr;
};

TEST_F(StartButton, GrowsInEightStepsAndOnlyThenTakesClicks) {
    button->Active(type::advance, false);
    EXPECT_TRUE(button->shown());
    EXPECT_FALSE(button->pressable());
    EXPECT_TRUE(button->m_soundQueued);
    // A step of 0.075 s is 4.5 frames. Eight of them take 36 frames if spare time carries over and
    // 40 if each waits for a whole frame; the bounds admit both.
    const int frames = FramesUntil([&] { return button->pressable(); });
    // Eight steps of 0.075 s, one step at most per frame: about 0.6 s.
    EXPECT_GE(frames, 36);
    EXPECT_LE(frames, 42);
    EXPECT_EQ(button->m_state, state::hold);
    EXPECT_FLOAT_EQ(button->delay(), 0.42f);
    EXPECT_FALSE(spawner->m_spawn) << "the advance look has no sparkles";
}

TEST_F(StartButton, AWithdrawalShrinksFromTheFrameReachedAndHides) {
    button->Active(type::star, false);
    FramesUntil([&] { return button->m_frame == 5; });
    EXPECT_TRUE(spawner->m_spawn) << "the star sparkles from its fifth grow frame";
    button->Active(type::none, false);
    EXPECT_EQ(button->m_state, state::disappear);
    EXPECT_FALSE(spawner->m_spawn);
    // The appear sound already played: the flip queues the cancel sound.
    EXPECT_TRUE(button->m_soundQueued);
    // A step of 0.06 s is 3.6 frames, so six take about 22 frames, or 24 when each is rounded up
    // to whole frames.
    const int frames = FramesUntil([&] { return !button->shown(); });
    // Frames 4 .. 0 and the step past 0 at 1.25 times the speed: six steps of 0.06 s.
    EXPECT_GE(frames, 20);
    EXPECT_LE(frames, 26);
    EXPECT_EQ(button->delay(), 0);
}

TEST_F(StartButton, AnOfferWhileShrinkingGrowsItAgainFromThere) {
    button->Active(type::darkstar, false);
    FramesUntil([&] { return button->m_frame == 6; });
    button->Active(type::none, false);
    // Six frames are 0.1 s, more than one shrink step of 0.06 s but less than two, so the new
    // offer arrives with the button partly shrunk. Nothing steps between that offer and the
    // checks: the call itself must keep the frame and restart the sparkles.
    Step(6);
    const int reached = button->m_frame;
    button->Active(type::darkstar, false);
    EXPECT_EQ(button->m_state, state::appear);
    EXPECT_EQ(button->m_frame, reached);
    EXPECT_TRUE(spawner->m_spawn);
    EXPECT_TRUE(spawner->m_darkstar);
}

TEST_F(StartButton, TheAdvanceLoopRestsAfterItsLastFrameAndTheStarsDoNot) {
    for (type look : {type::advance, type::star}) {
        SCOPED_TRACE(int(look));
        // On the second pass the button still holds the first look, so it is hidden before the
        // next one is offered.
        button->gameObject().SetActive(false);
        button->Active(look, false);
        FramesUntil([&] { return button->m_state == state::hold; });
        const int loop = int(button->idle().size());
        // A whole loop, from idle frame 0 back to it.
        FramesUntil([&] { return button->m_frame == 1; });
        const int frames = FramesUntil([&] { return button->m_frame == 0; }) +
                           FramesUntil([&] { return button->m_frame == 1; });
        const float seconds = float(frames) * kDt;
        // The advance loop has six frames, 0.45 s, and with its rest of 0.3 s comes to 0.75 s; the
        // star loop has four and takes 0.3 s. The tolerance of 0.06 s is under four frames, too
        // small to hide the rest.
        const float plain = float(loop) * 0.075f;
        if (look == type::advance) EXPECT_NEAR(seconds, plain + 0.3f, 0.06f);
        else
            EXPECT_NEAR(seconds, plain, 0.06f);
    }
}

TEST_F(StartButton, ASilentWithdrawalStopsTheStarInsteadOfCancellingIt) {
    button->Active(type::star, false);
    FramesUntil([&] { return button->pressable(); });
    button->Active(type::none, true);
    // With true as its second argument a withdrawal queues a stop and no cancel sound. The request
    // is gone after one step, so it has to be checked before stepping.
    EXPECT_TRUE(button->m_soundQueuedStop);
    EXPECT_FALSE(button->m_soundQueued);
    Step();
    EXPECT_FALSE(button->m_soundQueuedStop);
}

}  // namespace
