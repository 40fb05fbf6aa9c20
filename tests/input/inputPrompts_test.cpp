// Prompt panels: presses fire with any device family, prompts show only with the gamepad and fade,
// conditions on named states, the later of two entries of one action, the icons of one- and
// two-button bindings, and elements that stop taking input.
#include <memory>
#include <set>

#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "input/GameState.h"
#include "input/uiInputActionIcons.h"
#include "input_fixture.h"

namespace {

using Type = input_types::ControllerInputType;

// A gamepad scheme driven by its fields. Icon requests return the one shared list whatever the
// action, so a test sets the number of sprites for the whole panel.
struct Pad : controlScheme_gamepad {
    std::set<InputAction> pressed;
    bool wake = false;
    controlScheme::SpriteArray icons = std::make_shared<std::vector<std::shared_ptr<engine::Sprite>>>();
    // Reading the flag clears it, so one `wake = true` counts as a single press.
    bool AnyKeyOrButtonPressed() override { return std::exchange(wake, false); }
    bool IsInputActionPressed(InputAction a) override { return pressed.count(a) > 0; }
    controlScheme::SpriteArray GetIcons(InputAction, int, bool) override { return icons; }
};

// The refs are paths that start at the root's name, so renaming the root or a child means changing
// them too.
const char* const kTemplate = R"({"name": "icon", "active": false, "components": [{"type": "RectTransform",
  "sizeDelta": [12, 12]}, {"type": "uiInputActionIcon", "m_icon1": {"ref": "icon/A", "component": "Image"},
  "m_plus": {"ref": "icon/P", "component": "Image"}, "m_icon2": {"ref": "icon/B", "component": "Image"}}],
  "children": [{"name": "A", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
               {"name": "P", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
               {"name": "B", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]})";

class Prompts : public InputTest {
protected:
    std::unique_ptr<engine::World> world;
    inputHandler* handler = nullptr;
    std::shared_ptr<Pad> pad = std::make_shared<Pad>();
    int backClicks = 0, okClicks = 0, events = 0;

    void SetUp() override {
        // The base goes first: it sets up the data folder and preferences and resets input before
        // the handler is created.
        InputTest::SetUp();
        world = std::make_unique<engine::World>();
        handler = inputHandler::CreatePersistent(*world);
        handler->m_gamepadControlScheme = pad;
        // Set before `Open` loads a panel, because the panel's icons are made from this template.
        handler->InputActionIconTemplate = engine::Ref<uiInputActionIcon>(
            world->LoadTemplateFromJson(kTemplate, "templates/icon.json")->GetComponent<uiInputActionIcon>());
        // One sprite stands for a one-button binding; a test adds a second for the two-button
        // layout.
        pad->icons->push_back(std::make_shared<engine::Sprite>());
    }
    void TearDown() override {
        // The world goes while the backend and data folder still exist; the base then detaches one
        // and deletes the other.
        world.reset();
        InputTest::TearDown();
    }
    // A panel with a Back and an OK button; entries as JSON.
    void Open(const std::string& entries, float fade = 0.5f) {
        // `entries` is pasted in as it stands, so several entries need commas between them. A
        // failed load leaves only this function, not the calling test.
        ASSERT_TRUE(world->LoadSceneFromJson(R"({"objects": [{"name": "Panel", "components": [{"type": "RectTransform"},
          {"type": "CanvasGroup"}, {"type": "uiInputActionIcons", "m_fadeDuration": )" +
                                                 std::to_string(fade) + R"(, "m_iconUIBindings": [)" + entries + R"(]}],
          "children": [{"name": "Back", "components": [{"type": "RectTransform", "sizeDelta": [40, 20]}, {"type": "Image"}, {"type": "Button"}]},
                       {"name": "OK", "components": [{"type": "RectTransform", "sizeDelta": [40, 20]}, {"type": "Image"}, {"type": "Button"}]}]}]})",
                                             "panel"));
        button("Back")->onClick.AddListener([this](const engine::Arg&) { ++backClicks; });
        button("OK")->onClick.AddListener([this](const engine::Arg&) { ++okClicks; });
        // One frame lets the panel update before a test reads its icons.
        Frame();
    }
    engine::ui::Button* button(const char* name) {
        return world->activeScene().Find(std::string("Panel/") + name)->GetComponent<engine::ui::Button>();
    }
    // Looked up on each call, since a test may open a second panel.
    uiInputActionIcons* panel() { return world->activeScene().Find("Panel")->GetComponent<uiInputActionIcons>(); }
    // Icons follow the order of the entries: 0 is the first one passed to `Open`.
    uiInputActionIcon* icon(size_t i) { return (*panel()->m_instancedIcons)[i].get(); }
    // Reads whether the image is enabled, not its alpha, so a prompt that has barely begun to fade
    // in counts as shown.
    bool shown(size_t i) { return icon(i)->m_icon1->enabled(); }
    void Frame(float dt = 1.0f / 60) {
        // Polling comes before the step so that events injected by the test reach this frame's
        // updates.
        Poll();
        world->Step(dt);
        // A press lasts one frame; a test that wants another must set it again.
        pad->pressed.clear();
    }
    void ToGamepad() {
        pad->wake = true;
        Frame();
        ASSERT_EQ(inputHandler::CurrentControllerInputType(), Type::Gamepad);
    }
};

// `extra` must begin with a comma, as it lands inside the entry's object. Without it, Menu_Back
// and Back give {"inputAction": "Menu_Back", "uiElement": {"ref": "Panel/Back"}}.
std::string Entry(const char* action, const char* element, const std::string& extra = "") {
    return std::string(R"({"inputAction": ")") + action + R"(", "uiElement": {"ref": "Panel/)" + element + "\"}" +
           extra + "}";
}

TEST_F(Prompts, AKeyFiresTheElementWithNoPromptDrawn) {
    Open(Entry("Menu_Back", "Back"));
    ASSERT_EQ(inputHandler::CurrentControllerInputType(), Type::Keyboard);
    // The icons exist with the keyboard too; they are just not drawn.
    ASSERT_TRUE(panel()->m_instancedIcons);
    EXPECT_FALSE(shown(0));
    backend.InjectKey(engine::KeyCode::Escape, true);
    Frame();
    EXPECT_EQ(backClicks, 1);
}

TEST_F(Prompts, PromptsFadeInWithTheGamepadAndOutWithoutIt) {
    Open(Entry("Menu_Back", "Back"));
    ToGamepad();
    EXPECT_TRUE(shown(0));
    // The frame that switched the family already faded by 1/60 s of 0.5 s, about 0.033.
    EXPECT_LT(icon(0)->FadeSlider(), 0.1f);
    Frame(0.25f);
    // 0.25 s adds 0.5 to the 0.033 from the switching frame, giving about 0.533.
    EXPECT_NEAR(icon(0)->FadeSlider(), 0.25f / 0.5f + 1.0f / 60 / 0.5f, 1e-4f);
    // Another 0.6 would take the slider to about 1.13, so this also checks that it stops at 1.
    Frame(0.3f);
    EXPECT_FLOAT_EQ(icon(0)->FadeSlider(), 1.0f);
    Frame();
    EXPECT_FLOAT_EQ(icon(0)->m_icon1->color().a, 1.0f);
    // A fade of no length switches at once (it used to divide by it).
    Open(Entry("Menu_Back", "Back"), 0.0f);
    // Two positions in separate frames, 4 pixels apart, give a movement between frames that
    // switches away from the gamepad.
    backend.InjectMouseMove({10, 10});
    Frame();
    backend.InjectMouseMove({14, 10});
    Frame();
    EXPECT_EQ(inputHandler::CurrentControllerInputType(), Type::Keyboard);
    EXPECT_FLOAT_EQ(icon(0)->FadeSlider(), 0.0f);
    EXPECT_FALSE(shown(0));
}

TEST_F(Prompts, TheLaterEntryOfAnActionThatCanTakeInputFires) {
    Open(Entry("Menu_Accept", "Back") + "," + Entry("Menu_Accept", "OK"));
    ToGamepad();
    pad->pressed = {InputAction::Menu_Accept};
    Frame();
    // Both buttons can take input here, so one press must click the later entry and leave the
    // earlier one alone.
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(backClicks, 0);
    // OK stops taking input: it never fires again and its prompt goes at its next update.
    button("OK")->set_interactable(false);
    pad->pressed = {InputAction::Menu_Accept};
    Frame();
    EXPECT_EQ(okClicks, 1);
    // With OK out, the same action falls back to the earlier entry.
    EXPECT_EQ(backClicks, 1);
    EXPECT_FALSE(shown(1));
    EXPECT_TRUE(shown(0));
}

TEST_F(Prompts, ConditionsOnNamedStatesAndTwoButtonBindings) {
    pad->icons->push_back(std::make_shared<engine::Sprite>());
    Open(Entry("Menu_Back", "Back", R"(, "activeStateListeners": [{"name": "album", "value": "entered"}])") + "," +
         Entry("Menu_Accept", "OK", R"(, "ia": "NoSuchAction")"));
    ToGamepad();
    // Longer than the 0.5 s fade, so an alpha of 0 below cannot come from a fade still under way.
    Frame(0.6f);
    // No "album" state: the Back prompt is inactive, invisible and deaf.
    EXPECT_FALSE(icon(0)->isActive());
    EXPECT_FLOAT_EQ(icon(0)->m_icon1->color().a, 0.0f);
    pad->pressed = {InputAction::Menu_Back};
    Frame();
    EXPECT_EQ(backClicks, 0);
    GameState::Set("album", std::string("entered"));
    // The condition is evaluated when asked: no frame has run since the state was set.
    EXPECT_TRUE(icon(0)->isActive());
    pad->pressed = {InputAction::Menu_Back};
    Frame();
    EXPECT_EQ(backClicks, 1);
    // Two sprites: both icons and the plus; an ia that names no action keeps the configured one.
    EXPECT_TRUE(icon(1)->m_plus->enabled());
    EXPECT_TRUE(icon(1)->m_icon2->enabled());
    EXPECT_EQ(icon(1)->inputAction(), InputAction::Menu_Accept);
    // The panel sees the shorter list only after `Refresh`, which must then drop the plus and keep
    // the first icon.
    pad->icons->pop_back();
    handler->m_gamepadControlScheme = pad;
    panel()->Refresh();
    Frame(0.6f);
    EXPECT_FALSE(icon(1)->m_plus->enabled());
    EXPECT_TRUE(icon(1)->m_icon1->enabled());
}

}  // namespace
