// The encode screen's panels frame by frame, Finish early and late; the replay speed slider's stored
// speed and its sound hook.
#include <gtest/gtest.h>

#include "../ui/ui_fixture.h"
#include "engine/core/bindings.h"
#include "album/uiSliderSpeed.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "stage/encodeScreenScript.h"

namespace {

// Loads small scenes from JSON, advances them by fixed time steps and checks what the widgets show
// after each. For the encode screen, Open builds the scene, Step moves the panels, and Finish
// swaps the progress panel for the result, so every expected position depends on the time stepped
// before and after Finish. The speed slider tests use a scene of their own, where a counting
// component stands in for the album and records the hook calls.
class EncodeScreen : public UiTest {
protected:
    void Open() {
        // The CanvasGroup starts with both flags off, so finding them on later proves that the
        // screen switched them. In m_nodes the progress panel comes first and the result second.
        Load(R"({"objects": [{"name": "Encode", "components": [
            {"type": "RectTransform"}, {"type": "CanvasGroup", "interactable": false, "blocksRaycasts": false},
            {"type": "encodeScreenScript", "m_dim": {"ref": "Encode/Dim", "component": "Image"},
             "m_nodes": [{"ref": "Encode/Progress", "component": "RectTransform"},
                         {"ref": "Encode/Result", "component": "RectTransform"}],
             "m_title": {"ref": "Encode/Result/Title", "component": "Text"},
             "m_text": {"ref": "Encode/Result/Path", "component": "Text"}}],
            "children": [{"name": "Dim", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
                         {"name": "Progress", "components": [{"type": "RectTransform"}]},
                         {"name": "Result", "components": [{"type": "RectTransform"}], "children": [
                             {"name": "Title", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                             {"name": "Path", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]}]})");
        screen = Get<encodeScreenScript>("Encode");
        ASSERT_NE(screen, nullptr);
    }
    float Y(const char* name) {
        return Get<engine::ui::RectTransform>(std::string("Encode/") + name)->anchoredPosition().y;
    }
    bool Shown(const char* name) { return Find(std::string("Encode/") + name)->activeSelf(); }
    encodeScreenScript* screen = nullptr;
};

TEST_F(EncodeScreen, TheProgressPanelSlidesInAndTheDimFades) {
    Open();
    Step(1, 0.25f);  // the start puts both below; the first frame already moves the progress panel
    EXPECT_FALSE(Shown("Result"));
    EXPECT_EQ(Y("Result"), -600);
    // The slide eases with the square of the time: 0.25 s gives 0.0625, and 0.5 s gives 0.25,
    // hence -450 in the next step.
    EXPECT_EQ(Y("Progress"), -562);  // round(lerp(-600, 0, 0.0625)) = -562.5 to even
    Step(1, 0.25f);
    EXPECT_EQ(Y("Progress"), -450);
    // The dim follows the same squared curve, 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(Get<engine::ui::Image>("Encode/Dim")->color().a, 0.25f);
    Step(3, 0.25f);
    EXPECT_EQ(Y("Progress"), 0);
    EXPECT_EQ(screen->m_state, encodeScreenScript::encodeState::none);
}

TEST_F(EncodeScreen, FinishEarlyHidesTheProgressAtOnceAndLaterItLeavesFromWhereItWas) {
    // One Finish on either side of the point where the progress panel is far enough in to need a
    // visible exit.
    const struct {
        float at;
        bool progressShown;
    } cases[] = {{0.2f, false}, {0.5f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        Begin(engine::HeadlessConfig{1280, 720});
        Open();
        Step(2, c.at / 2);  // steps under the loop's longest frame
        // Only the late case has reached -450, which is the start of the exit slide checked below.
        if (c.at > 0.25f) {
            ASSERT_EQ(Y("Progress"), -450);
        }
        screen->Finish(true, "/pictures/20260703_0001.mp4");
        EXPECT_EQ(Shown("Progress"), c.progressShown);
        EXPECT_TRUE(Shown("Result"));
        EXPECT_EQ(screen->m_state, encodeScreenScript::encodeState::finish);
        EXPECT_EQ(Get<engine::ui::Text>("Encode/Result/Path")->text(), "/pictures/20260703_0001.mp4");
        Step(2, 0.25f);
        if (c.progressShown) {
            EXPECT_EQ(Y("Progress"), -188);  // round(lerp(-450, 600, 0.25)) = -187.5 to even
        }
        EXPECT_EQ(Y("Result"), -450);
        // Halfway through the result's slide the group still takes no input; it opens only once
        // the panel has arrived at 0.
        EXPECT_FALSE(Get<engine::ui::CanvasGroup>("Encode")->interactable());
        Step(2, 0.25f);
        EXPECT_EQ(Y("Result"), 0);
        EXPECT_FALSE(Shown("Progress"));
        EXPECT_TRUE(Get<engine::ui::CanvasGroup>("Encode")->interactable());
        EXPECT_TRUE(Get<engine::ui::CanvasGroup>("Encode")->blocksRaycasts());
        EXPECT_EQ(screen->m_state, encodeScreenScript::encodeState::none);
    }
}

TEST_F(EncodeScreen, AGifWithoutAFileShowsAnEmptyPath) {
    Open();
    Step(3, 0.5f);
    screen->Finish(false, "");
    EXPECT_EQ(Get<engine::ui::Text>("Encode/Result/Path")->text(), "");
    EXPECT_TRUE(Shown("Result"));
}

// Counts the album's "Slide" hook.
class slideCounter : public engine::Component {
    ENGINE_COMPONENT(slideCounter)
public:
    // The hook is bound by name, so the slider can reach it through the m_albumManager object
    // without knowing this class.
    void bindings(engine::Bindings& b) override { b.method("Slide", &slideCounter::Slide); }
    void Slide(bool up) { (up ? ups : downs)++; }
    int ups = 0, downs = 0;
};
ENGINE_REGISTER_COMPONENT(slideCounter)

class SpeedSlider : public UiTest {};

TEST_F(SpeedSlider, ShowsTheStoredSpeedAndStoresWholeStepsWithTheirHook) {
    // Stored before the scene loads, so that the slider can pick it up on the first step. The JSON
    // gives the slider no value, so the 3 must come from here.
    gameStateScript::set_playbackSpeed(3);
    Load(R"({"objects": [{"name": "Album", "components": [{"type": "slideCounter"}]},
        {"name": "Speed", "components": [{"type": "RectTransform"},
            {"type": "uiSliderSpeed", "m_albumManager": {"ref": "Album"}}], "children": [
            {"name": "Slider", "components": [{"type": "RectTransform"},
                {"type": "Slider", "minValue": 1, "maxValue": 4, "wholeNumbers": true}]}]}]})");
    Step();
    auto* slider = Get<engine::ui::Slider>("Speed/Slider");
    auto* speed = Get<uiSliderSpeed>("Speed");
    auto* album = Get<slideCounter>("Album");
    ASSERT_TRUE(slider && speed && album);
    EXPECT_FLOAT_EQ(slider->value(), 3);
    // The counts run on from row to row. Fractions are cut, not rounded: 4.7 stores 4, and 1.9
    // stays at 1 without a hook. Values outside 1 to 4 are clamped, and the hook fires only when
    // the stored step changes.
    const struct {
        float value;
        int stored, ups, downs;
    } steps[] = {{3.0f, 3, 0, 0}, {4.7f, 4, 1, 0}, {1.2f, 1, 1, 1}, {1.9f, 1, 1, 1}, {9.0f, 4, 2, 1}, {-3.0f, 1, 2, 2}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.value);
        speed->Set(s.value);
        EXPECT_EQ(gameStateScript::playbackSpeed(), s.stored);
        EXPECT_EQ(album->ups, s.ups);
        EXPECT_EQ(album->downs, s.downs);
    }
    // The step buttons move the control, which calls Set in the scene.
    speed->Slide(-1);
    // The direct Set calls above left the control at 3, so one step down gives 2 although the
    // stored speed was 1.
    EXPECT_FLOAT_EQ(slider->value(), 2);
    speed->Slide(5);
    // 2 + 5 = 7 is held at the slider's maximum of 4.
    EXPECT_FLOAT_EQ(slider->value(), 4);
}

}  // namespace
