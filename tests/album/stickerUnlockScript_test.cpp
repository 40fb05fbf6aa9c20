// The sticker unlock sequence in a stage: the shipped "sticker_unlock" state drives it through its
// two events; the ball flies on its curve to the photo-mode button and the sequence hands back.
#include "album/stickerUnlockScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/assets.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "stage/gameScript.h"
#include "state/statsScript.h"

using engine::Vector2;
namespace ui = engine::ui;

namespace {

// Canvas scale 2. The photo-mode button's pivot is at canvas (300, 150), the ball's at (10, 20), so
// p3 = (10, 20) + ((600, 300) - (20, 40)) / 2 + (19, -17) = (319, 133) and p2 = p3 + (150, -50).
const char* const kScene = R"({"objects": [
  {"name": "Game", "components": [{"type": "gameScript"}]},
  {"name": "Stats", "components": [{"type": "statsScript"}]},
  {"name": "Canvas", "components": [{"type": "RectTransform"},
                                    {"type": "Canvas", "renderMode": "ScreenSpaceOverlay", "scaleFactor": 2}],
   "children": [
    {"name": "Photo", "active": false,
     "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
                     "anchoredPosition": [300, 150], "sizeDelta": [20, 20]}, {"type": "Image"}, {"type": "Button"}]},
    {"name": "Unlock", "active": false,
     "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                     "sizeDelta": [100, 100]},
                    {"type": "Animator", "m_controller": {"asset": "animations/sticker_unlock.json"}},
                    {"type": "stickerUnlockScript",
                     "m_envelope": {"ref": "Canvas/Unlock/Envelope", "component": "RectTransform"},
                     "m_sticker": {"ref": "Canvas/Unlock/Envelope/Sticker", "component": "RectTransform"},
                     "m_ball": {"ref": "Canvas/Unlock/Ball", "component": "RectTransform"}}],
     "children": [
      {"name": "Envelope", "components": [{"type": "RectTransform"}, {"type": "Image"}],
       "children": [{"name": "Sticker", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
      {"name": "Ball", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
                                       "anchoredPosition": [10, 20], "sizeDelta": [0, 0]}, {"type": "Image"}]}]}]}]})";

constexpr float kDt = 1.0f / 30.0f;

// Each test gets a fresh world with the scene above and keeps raw pointers into it. The world owns
// what they point at, so they hold only while that scene stays loaded.
class StickerUnlock : public ::testing::Test {
protected:
    void SetUp() override {
        // The data root is shared by the whole process, so the old value is kept for TearDown to
        // restore. It has to be switched before the scene loads, because the Animator names its
        // controller by a path under the data folder.
        previousRoot = engine::Assets::DataRoot();
        engine::Assets::SetDataRoot(TARROWICK_SOURCE_DIR "/data");
        ASSERT_TRUE(world.LoadSceneFromJson(kScene, "stage"));
        stage = gameScript::Find();
        // Photo and Unlock start inactive, so these lookups pass true to reach them.
        unlock = world.activeScene().Find("Canvas/Unlock", true)->GetComponent<stickerUnlockScript>();
        ball = world.activeScene().Find("Canvas/Unlock/Ball", true)->GetComponent<ui::RectTransform>();
        // The scene text gives gameScript no fields, so the button the ball flies to is wired in
        // by hand.
        stage->m_photomodeButton = world.activeScene().Find("Canvas/Photo", true)->GetComponent<ui::Button>();
        world.Step(kDt);
    }
    void TearDown() override { engine::Assets::SetDataRoot(previousRoot); }

    engine::World world;
    std::string previousRoot;
    gameScript* stage = nullptr;
    stickerUnlockScript* unlock = nullptr;
    ui::RectTransform* ball = nullptr;
};

TEST(StickerUnlockCurve, StartsSlowlyAndEndsOnTheButton) {
    // Time is eased before it reaches the curve: 0.5 becomes 0.125, its cube, and input beyond 1
    // stays at 1, so a late frame leaves the ball on the end point.
    EXPECT_EQ(stickerUnlockScript::BallT(0.5f), 0.125f);
    EXPECT_EQ(stickerUnlockScript::BallT(2.0f), 1.0f);
    // At 0.5 the four weights are 1, 3, 3 and 1 eighths, so x is (0 + 30 + 30 + 20) / 8 = 10 and y
    // is (0 + 0 + 30 + 10) / 8 = 5.
    const std::array<Vector2, 4> p{Vector2{0, 0}, Vector2{10, 0}, Vector2{10, 10}, Vector2{20, 10}};
    EXPECT_EQ(stickerUnlockScript::Bezier(p, 0), p[0]);
    EXPECT_EQ(stickerUnlockScript::Bezier(p, 1), p[3]);
    EXPECT_EQ(stickerUnlockScript::Bezier(p, 0.5f), (Vector2{10, 5}));
}

TEST_F(StickerUnlock, AStageSequenceRunsThroughItsEvents) {
    auto* stats = statsScript::s_instance;
    ASSERT_NE(stats, nullptr);
    stats->m_pendingAchievements = {statsScript::stickers::sticker_dog};
    engine::LogCapture log;

    unlock->Init(stage);
    unlock->UnlockSticker(nullptr);
    EXPECT_TRUE(unlock->sequenceActive());
    EXPECT_TRUE(unlock->gameObject().activeSelf());
    EXPECT_FALSE(stage->m_interfaceActive);
    EXPECT_EQ(unlock->m_ballBezier[0], (Vector2{10, 20}));
    // The second point lies 50 units right of the first, so the ball sets off sideways. The third
    // lies right of and below the button, so the ball comes in from there.
    EXPECT_EQ(unlock->m_ballBezier[1], (Vector2{60, 20}));
    EXPECT_EQ(unlock->m_ballBezier[3], (Vector2{319, 133}));
    EXPECT_EQ(unlock->m_ballBezier[2], (Vector2{469, 83}));

    // The envelope rises on fractional positions; each frame leaves it on whole units.
    int guard = 0;
    // The guard counts on through all three loops, with limits of 100, 200 and 300 in total, so a
    // missing event fails a check instead of hanging the test.
    while (!unlock->m_ballAnimate && guard++ < 100) {
        world.Step(kDt);
        const Vector2 e =
            world.activeScene().Find("Canvas/Unlock/Envelope")->GetComponent<ui::RectTransform>()->anchoredPosition();
        EXPECT_EQ(e.y, std::round(e.y));
    }
    ASSERT_TRUE(unlock->m_ballAnimate) << "the state's BallMove event starts the ball";
    while (unlock->m_ballLerp < 0.5f - 1e-3f && guard++ < 200) world.Step(kDt);
    // The position below depends on the exact time, so a step that jumped past 0.5 must stop the
    // test here. The four weights at t = 0.125 are about 0.670, 0.287, 0.041 and 0.002, which is
    // why the ball is still near its start at half time.
    ASSERT_NEAR(unlock->m_ballLerp, 0.5f, 1e-3f);
    // t = 0.125 on (10, 20) (60, 20) (469, 83) (319, 133) is (43.79, 22.80), snapped.
    EXPECT_EQ(ball->anchoredPosition(), (Vector2{44, 23}));

    while (unlock->sequenceActive() && guard++ < 300) world.Step(kDt);
    EXPECT_FALSE(unlock->sequenceActive()) << "the state's UnlockComplete event ends it";
    EXPECT_FALSE(unlock->gameObject().activeSelf());
    EXPECT_EQ(ball->anchoredPosition(), (Vector2{10, 20}));
    EXPECT_TRUE(stage->m_interfaceActive);
    EXPECT_TRUE(stage->m_photomodeButton->gameObject().activeSelf());
    // The pending sticker need not be reported at the instant the sequence ends; it gets 20 steps,
    // about 0.67 s.
    for (int i = 0; i < 20; ++i) world.Step(kDt);
    EXPECT_TRUE(stats->m_pendingAchievements.empty()) << "the next pending sticker is reported";
}

// The sticker keeps the envelope's rounding remainder, so the two move as one.
TEST_F(StickerUnlock, LateSnappingCarriesTheEnvelopesRemainder) {
    engine::Object& o = unlock->gameObject();
    o.SetActive(true);
    world.Step(kDt);
    auto* envelope = unlock->m_envelope.get();
    auto* sticker = unlock->m_sticker.get();
    // A half snaps down to 2 here, where std::round would give 3, and leaves a remainder of 0.5.
    // On y that lifts the sticker from 1 to 2. On x the expected 0 is the sticker's own 0.5
    // snapped.
    envelope->set_anchoredPosition({2.5f, 2.5f});
    sticker->set_anchoredPosition({0.5f, 1.3f});
    world.Step(kDt);
    EXPECT_EQ(envelope->anchoredPosition(), (Vector2{2, 2}));
    EXPECT_EQ(sticker->anchoredPosition(), (Vector2{0, 2}));  // 1.3 + 0.5, not 1.3 alone
}

}  // namespace
