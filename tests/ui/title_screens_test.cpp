// The title's screens: the layout for the screen size, the timed slides between screens with the
// logo, dim and backdrop following, back navigation, the prompts, and where Resume leads.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "input/inputHandler.h"
#include "state/gameStateScript.h"
#include "ui/frontendUIScript.h"
#include "ui_fixture.h"

namespace {

std::string TitleScene() {
    std::string screens, refs;
    // Both strings grow in the same order, so screen n of the title is Title/Sn. S0 alone starts
    // active, and S1 gets an image because the settings tint is applied to it. Each screen's text
    // opens with a comma since it follows Prompt in the children, while the first ref must not.
    for (int i = 0; i < 9; ++i) {
        const std::string name = "S" + std::to_string(i);
        screens += R"(, {"name": ")" + name + R"(", "active": )" + (i == 0 ? "true" : "false") +
                   R"(, "components": [{"type": "RectTransform"}, {"type": "CanvasGroup"})" +
                   (i == 1 ? R"(, {"type": "Image"})" : "") + "]}";
        refs += std::string(i ? ", " : "") + R"({"ref": "Title/)" + name + "\"}";
    }
    return R"({"objects": [{"name": "Title", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup"},
      {"type": "frontendUIScript", "m_logoRoot": {"ref": "Title/Logo"}, "m_menuRoot": {"ref": "Title/Menu"},
       "m_dim": {"ref": "Title/Dim"}, "m_versionText": {"ref": "Title/Version"},
       "m_settingsBaseImage": {"ref": "Title/S1"}, "m_settingsBaseImageTint": [0.5, 0.5, 0.5, 1],
       "m_logoSprites": [{"ref": "Title/Logo/Sparkle"}], "m_creditsUI": {"ref": "Title/Frame"},
       "m_confirm": {"ref": "Title/Prompt"}, "m_screens": [)" +
           refs + R"(]}],
      "children": [
        {"name": "Logo", "children": [{"name": "Sparkle"}]},
        {"name": "Input", "components": [{"type": "inputHandler"}]},
        {"name": "Menu"},
        {"name": "Dim", "active": false, "components": [{"type": "RectTransform"}, {"type": "CanvasGroup"}]},
        {"name": "Version", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup"}]},
        {"name": "Frame", "active": false, "components": [{"type": "RectTransform"}, {"type": "CanvasGroup"}]},
        {"name": "Prompt", "active": false, "components": [{"type": "RectTransform"}]})" +
           screens + "]}]}";
}

class TitleScreens : public UiTest {
protected:
    frontendUIScript* title = nullptr;
    void SetUp() override {
        UiTest::SetUp();
        Open();
    }
    // Loads a new title and fetches its pointer again, since a pointer from an earlier scene would
    // no longer be good.
    void Open() {
        Load(TitleScene());
        Step();
        title = Get<frontendUIScript>("Title");
    }
    // Horizontal offset of a screen from its resting place at 0, which is what the slides change.
    float X(int screen) {
        return Find("Title/S" + std::to_string(screen))
            ->GetComponent<engine::ui::RectTransform>()
            ->anchoredPosition()
            .x;
    }
    float Alpha(const char* name) { return Get<engine::ui::CanvasGroup>(std::string("Title/") + name)->alpha(); }
    // Runs a switch to the point where t (3 per second) reaches the value.
    void RunTo(float t) { Step(1, (t - title->m_screenSwitchLerp) / 3.0f); }
    // Half a second at 3 per second adds 1.5, more than a whole switch, so one frame ends it from
    // any starting point.
    void Finish() { Step(1, 0.5f); }
};

TEST_F(TitleScreens, LayoutFollowsTheScreenSize) {
    struct Case {
        int w, h;
        float logoX, logoY, menuX;
    };
    // 800x400 and 1600x800 have the same shape and the same layout, but 1280x720 and 1920x1080
    // also share a shape and differ, so the layout cannot be worked out from the ratio alone.
    const Case cases[] = {{1024, 600, 0, 0.005f, 0},
                          {1280, 720, 1.18f, -0.295f, 120},
                          {800, 400, 0.28f, -0.065f, 29},
                          {1600, 800, 0.28f, -0.065f, 29},
                          {1920, 1080, 0, 0.005f, 0}};
    for (const Case& c : cases) {
        // One title goes through all the sizes, so each call has to replace the offsets of the one
        // before; the last case is back at a menu offset of 0.
        title->SetResolution(c.w, c.h);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_NEAR(title->m_logoRootPosition.x, c.logoX, 1e-5f);
        EXPECT_NEAR(title->m_logoRootPosition.y, c.logoY, 1e-5f);
        EXPECT_FLOAT_EQ(Find("Title/Menu")->transform().localPosition().x, c.menuX);
    }
    // Away from the main screen the logo stands aside.
    title->SwitchScreen(1);
    title->SetResolution(1280, 720);
    // The logo's place for this size, 1.18, less the 8 it moves aside, gives -6.82. The size
    // change must not pull it back into view while another screen is showing.
    EXPECT_NEAR(Find("Title/Logo")->transform().localPosition().x, 1.18f - 8, 1e-5f);
}

TEST_F(TitleScreens, MainToSettingsSlidesBothScreensAndFadesTheDim) {
    title->SetResolution(1280, 720);
    title->SwitchScreen(1);
    EXPECT_TRUE(Find("Title/S1")->activeSelf());
    EXPECT_TRUE(Find("Title/Dim")->activeSelf());
    // From 0 this is one frame of a sixth of a second. The cube of 0.5 is 0.125, so the entering
    // and the leaving screen are both at -50.
    RunTo(0.5f);
    EXPECT_FLOAT_EQ(X(1), std::nearbyint(0.125f * -400));
    EXPECT_FLOAT_EQ(X(0), std::nearbyint(0.125f * -400));
    // The logo moves 0.02 for each unit the main screen slides: at -50 it has moved by -1, and at
    // the full -400 by -8, the same offset that the layout test expects.
    EXPECT_NEAR(Find("Title/Logo")->transform().localPosition().x, 1.18f + 0.02f * X(0), 1e-5f);
    EXPECT_NEAR(Alpha("Dim"), 0.25f, 1e-5f);
    EXPECT_NEAR(Alpha("Version"), 0.5f, 1e-5f);
    // The entering screen takes no input while it moves and gets it when the switch ends.
    EXPECT_FALSE(Get<engine::ui::CanvasGroup>("Title/S1")->interactable());
    Finish();
    EXPECT_FALSE(title->isScreenSwitching);
    EXPECT_FALSE(Find("Title/S0")->activeSelf());
    EXPECT_FLOAT_EQ(X(1), 0);
    EXPECT_FLOAT_EQ(Alpha("Dim"), 0.5f);
    EXPECT_FALSE(Find("Title/Version")->activeSelf());
    EXPECT_TRUE(Get<engine::ui::CanvasGroup>("Title/S1")->interactable());
    EXPECT_TRUE(Get<engine::ui::CanvasGroup>("Title")->blocksRaycasts());
}

TEST_F(TitleScreens, SubScreensOpenOverSettingsWhichNeverMovesButTints) {
    title->SwitchScreen(1);
    Finish();
    title->SwitchScreen(3);
    // Settings stays at 0 under the sub screen. Its image goes from 1 to the tint of 0.5, so
    // halfway the red is 0.75.
    RunTo(0.5f);
    EXPECT_FLOAT_EQ(X(1), 0);
    EXPECT_FLOAT_EQ(X(3), std::nearbyint(0.125f * -400));
    EXPECT_NEAR(Get<engine::ui::Image>("Title/S1")->color().r, 0.75f, 1e-5f);
    Finish();
    EXPECT_TRUE(Find("Title/S1")->activeSelf());
    // Settings remains visible but lets clicks through, so the sub screen is the one that answers.
    // Going back removes S3 and brings the tint back to 1.
    EXPECT_FALSE(Get<engine::ui::CanvasGroup>("Title/S1")->blocksRaycasts());
    EXPECT_FLOAT_EQ(Get<engine::ui::Image>("Title/S1")->color().r, 0.5f);
    title->SwitchScreen(1);
    RunTo(0.5f);
    EXPECT_FLOAT_EQ(X(1), 0);
    EXPECT_FLOAT_EQ(X(3), std::nearbyint(0.125f * -400));
    Finish();
    EXPECT_FALSE(Find("Title/S3")->activeSelf());
    EXPECT_FLOAT_EQ(Get<engine::ui::Image>("Title/S1")->color().r, 1.0f);
}

TEST_F(TitleScreens, RebindSlidesAloneOverTheControlsScreen) {
    title->SwitchScreen(1);
    Finish();
    title->SwitchScreen(5);
    Finish();
    title->SwitchScreen(7);
    RunTo(0.5f);
    // The rebind screen travels 600 rather than 400, so at 0.125 it stands at -75, both coming and
    // going, while the controls screen stays at 0 and active underneath.
    EXPECT_FLOAT_EQ(X(7), std::nearbyint(0.125f * -600));
    EXPECT_FLOAT_EQ(X(5), 0);
    Finish();
    EXPECT_TRUE(Find("Title/S5")->activeSelf());
    title->SwitchScreen(5);
    RunTo(0.5f);
    EXPECT_FLOAT_EQ(X(7), std::nearbyint(0.125f * -600));
    EXPECT_FLOAT_EQ(X(5), 0);
    Finish();
    EXPECT_FALSE(Find("Title/S7")->activeSelf());
    EXPECT_TRUE(Get<engine::ui::CanvasGroup>("Title/S5")->interactable());
}

TEST_F(TitleScreens, CreditsEnterQuadraticallyWithTheirFrame) {
    title->SwitchScreen(8);
    EXPECT_TRUE(Find("Title/Frame")->activeSelf());
    RunTo(0.5f);
    // The credits follow the square, 0.25 at the halfway point, so they are at 240 of 960 while
    // the main screen leaves by the cube at -50. The dim is on its way to 0.8, so it is at 0.4.
    EXPECT_FLOAT_EQ(X(8), std::nearbyint(0.25f * 960));
    EXPECT_FLOAT_EQ(X(0), std::nearbyint(0.125f * -400));
    EXPECT_EQ(Get<engine::ui::RectTransform>("Title/Frame")->sizeDelta(), engine::Vector2(30, 30));
    EXPECT_NEAR(Alpha("Dim"), 0.4f, 1e-5f);
    Finish();
    EXPECT_FLOAT_EQ(Alpha("Dim"), 0.8f);
    EXPECT_TRUE(Get<engine::ui::CanvasGroup>("Title/Frame")->interactable());
    title->ReturnFromCredits();
    EXPECT_TRUE(Find("Title/Version")->activeSelf());
    RunTo(0.5f);
    // The way out covers 1920, twice the way in, so halfway the credits are at 480. The dim is
    // then at 0.25, which is not half of the 0.8 it had with the credits open.
    EXPECT_FLOAT_EQ(X(8), std::nearbyint(0.25f * 1920));
    EXPECT_NEAR(Alpha("Dim"), 0.25f, 1e-5f);
    EXPECT_NEAR(Alpha("Version"), 0.5f, 1e-5f);
    Finish();
    EXPECT_FALSE(Find("Title/Frame")->activeSelf());
    EXPECT_FALSE(Find("Title/Dim")->activeSelf());
    EXPECT_TRUE(Find("Title/S0")->activeSelf());
}

TEST_F(TitleScreens, PromptsCloseAndReturnInputToTheScreen) {
    title->ShowDeleteAllPrompt();
    EXPECT_EQ(title->m_confirmActive, frontendUIScript::confirmType::deleteAll);
    EXPECT_TRUE(Find("Title/Prompt")->activeSelf());
    // The open prompt takes input away from the screen behind it, and No has to give it back or
    // the title would stop responding.
    EXPECT_FALSE(Get<engine::ui::CanvasGroup>("Title/S0")->interactable());
    title->ConfirmNo();
    EXPECT_EQ(title->m_confirmActive, frontendUIScript::confirmType::none);
    EXPECT_FALSE(Find("Title/Prompt")->activeSelf());
    EXPECT_TRUE(Get<engine::ui::CanvasGroup>("Title/S0")->interactable());
    EXPECT_EQ(title->lastSound(), "ui_no");
    // Yes with nothing open does nothing.
    title->ConfirmYes();
    // Still the sound of the earlier No, which shows that the extra Yes played none of its own.
    EXPECT_EQ(title->lastSound(), "ui_no");
}

}  // namespace
