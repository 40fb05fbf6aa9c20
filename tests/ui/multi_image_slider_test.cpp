// The settings slider that tints its track, fill and handle together: the colour per selection
// state (dark when selected), loaded from a scene by its type name, and its refusals.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "ui/MultiImageSlider.h"
#include "ui_fixture.h"

namespace {

// A slider whose target is its track image, with a fill and a handle below it; colours blend at
// once (fade 0) so a state shows in the same frame.
std::string SliderScene(const std::string& transition = "ColorTint", bool withTarget = true) {
    // Both parameters are spliced into the JSON as text. Without a target the whole targetGraphic
    // entry is left out, its trailing comma included, so the JSON stays valid. The multiplier of 2
    // makes a tinted graphic easy to tell from an untouched one: the normal state gives 2, 2, 2,
    // 2, while plain white is 1, 1, 1, 1.
    return std::string(R"({"objects": [{"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
      "children": [{"name": "Row", "components": [{"type": "RectTransform", "sizeDelta": [100, 10]}, {"type": "Image"},
        {"type": "MultiImageSlider", "transition": ")") +
           transition + R"(", "maxValue": 10, "wholeNumbers": true,)" +
           (withTarget ? R"( "targetGraphic": {"ref": "Canvas/Row", "component": "Image"},)" : "") +
           R"( "colors": {"normalColor": [1, 1, 1, 1], "highlightedColor": [0.5, 0.5, 0.5, 1],
            "pressedColor": [0.25, 0.5, 1, 1], "selectedColor": [0, 1, 0, 1], "disabledColor": [1, 1, 1, 0.5],
            "colorMultiplier": 2, "fadeDuration": 0}}],
        "children": [{"name": "Fill", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
                     {"name": "Handle", "components": [{"type": "RectTransform"}, {"type": "Image"}],
                      "children": [{"name": "Mark", "active": false, "components": [{"type": "RectTransform"},
                                                                                   {"type": "Text"}]}]}]}]},
      {"name": "EventSystem", "components": [{"type": "EventSystem"}]}]})";
}

// Paths passed to tint are relative to the Canvas, so "Row/Fill" means "Canvas/Row/Fill". The
// slider sits on Row, which is also its target graphic.
class MultiImageSliderTest : public UiTest {
protected:
    MultiImageSlider* slider() { return Get<MultiImageSlider>("Canvas/Row"); }
    engine::Color tint(const std::string& path) {
        return Find("Canvas/" + path)->GetComponent<engine::ui::Graphic>()->tint();
    }
};

TEST_F(MultiImageSliderTest, EveryGraphicBelowTheTargetTakesTheStatesColour) {
    Load(SliderScene());
    Step();
    ASSERT_NE(slider(), nullptr);
    EXPECT_NE(Find("Canvas/Row")->GetComponent<engine::ui::Slider>(), nullptr);  // found as a slider
    engine::PointerEventData e;
    e.button = engine::PointerEventData::Button::Left;
    struct Case {
        const char* what;
        void (*act)(MultiImageSlider*, engine::PointerEventData&);
        engine::Color colour;  // x the multiplier 2
    };
    // The cases run in order on one slider and build on each other, so they cannot be reordered or
    // run alone. Each expected colour is the scene's colour times 2: the pressed 0.25, 0.5, 1, 1
    // becomes 0.5, 1, 2, 2. The selected case is the exception, since the scene's green is not
    // used and black is shown, with alpha 1 x 2.
    const Case cases[] = {
        {"pointer over", [](MultiImageSlider* s, engine::PointerEventData& p) { s->OnPointerEnter(p); }, {1, 1, 1, 2}},
        {"pressed", [](MultiImageSlider* s, engine::PointerEventData& p) { s->OnPointerDown(p); }, {0.5f, 1, 2, 2}},
        {"selected, dark",
         [](MultiImageSlider* s, engine::PointerEventData& p) {
             // The earlier press left the slider selected. The button must be released and the
             // pointer moved away, or the pressed or highlighted state could show in place of the
             // selected one.
             s->OnPointerUp(p);
             s->OnPointerExit(p);
         },
         {0, 0, 0, 2}},
        {"deselected", [](MultiImageSlider* s, engine::PointerEventData&) { s->OnDeselect(); }, {2, 2, 2, 2}},
        {"disabled, alpha too",
         [](MultiImageSlider* s, engine::PointerEventData&) { s->set_interactable(false); },
         {2, 2, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act(slider(), e);
        // The same tint is expected on the target itself, its children, a grandchild and an
        // inactive object.
        for (const char* path : {"Row", "Row/Fill", "Row/Handle", "Row/Handle/Mark"})
            EXPECT_EQ(tint(path), c.colour) << path;
    }
    // Four are the row, fill, handle and mark. A larger number after five state changes would mean
    // the list is gathered again and appended to each time.
    EXPECT_EQ(slider()->m_graphics.size(), 4u);  // gathered once, the inactive mark included
}

TEST_F(MultiImageSliderTest, RefusesOtherTransitionsOnceAndLeavesInactiveOrTargetlessSlidersAlone) {
    {
        // The inner block ends the capture before the next scene is loaded, so only the messages
        // of the unsupported transition are counted.
        engine::LogCapture log;
        Load(SliderScene("None"));
        Step();
        engine::PointerEventData e;
        slider()->OnPointerEnter(e);
        slider()->OnPointerExit(e);
        // Entering and leaving are two state changes, yet one error is expected, so the refusal is
        // reported once and not on every change.
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains("not supported", engine::LogLevel::Error));
        EXPECT_EQ(tint("Row/Fill"), engine::Color::white());
    }
    // Each part begins a fresh world, so no slider, selection or tint carries over from the part
    // before.
    Begin(engine::HeadlessConfig{1280, 720});
    Load(SliderScene("ColorTint", false));
    Step();
    engine::PointerEventData e;
    slider()->OnPointerEnter(e);
    // With no target there is nothing to gather from, so the list stays empty and hovering leaves
    // the row at its untinted white.
    EXPECT_EQ(tint("Row"), engine::Color::white());
    EXPECT_TRUE(slider()->m_graphics.empty());

    Begin(engine::HeadlessConfig{1280, 720});
    Load(SliderScene());
    Step();
    // The normal colour was applied while the canvas was active. If the inactive slider still
    // reacted to being disabled, the handle's alpha would drop from 2 to 1.
    Find("Canvas")->SetActive(false);
    slider()->set_interactable(false);
    EXPECT_EQ(tint("Row/Handle"), engine::Color(2, 2, 2, 2));  // still the normal state's
}

}  // namespace
