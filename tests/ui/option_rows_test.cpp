// Settings rows: steppers wrap and store only on a step, toggles store on every change, the
// items-anywhere question comes only from the player, the window-mode and resolution rows wait for
// their apply button, and the reset returns to full screen at the display's own size.
#include <gtest/gtest.h>

#include "engine/io/prefs.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "state/gameStateScript.h"
#include "ui/frontendUIScript.h"
#include "ui/uiApply.h"
#include "ui/uiMenuConnector.h"
#include "ui/uiResolutionSelect.h"
#include "ui/uiStringSelect.h"
#include "ui_fixture.h"

using Type = uiStringSelect::stringSelectType;
using Access = gameStateScript::accessSetting;

namespace {

// A row named Row of the type: a label and three buttons for steppers, a toggle for the rest.
std::string RowJson(const std::string& type, bool toggle, const std::string& extra = "") {
    // The order is back, value, next, and a toggle row leaves this array out altogether.
    const std::string buttons = R"([{"ref": "Row/Back"}, {"ref": "Row/Value"}, {"ref": "Row/Next"}])";
    // Both forms build the same five children; what differs is whether the component is wired to
    // the toggle or to the three buttons. That field comes last, and extra is pasted right behind
    // it inside the component, so extra has to bring its own leading comma, as the m_colorSelect
    // text of the highlight test does.
    std::string row = R"({"name": "Row", "components": [{"type": "RectTransform"}, {"type": "Text"},
        {"type": "uiStringSelect", "m_type": ")" +
                      type + R"(", "m_string": {"ref": "Row/Label"},)" +
                      (toggle ? R"( "m_toggles": [{"ref": "Row/Toggle"}])" : R"( "m_buttons": )" + buttons) + extra +
                      R"(}], "children": [
        {"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
        {"name": "Back", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
        {"name": "Value", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
        {"name": "Next", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
        {"name": "Toggle", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Toggle", "isOn": false}]}]})";
    return row;
}

// The pieces go into the array exactly as given. kTitle and kApply open with a comma, so they can
// follow a row but cannot come first.
std::string Scene(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }

// The title interface and a connector that wires Row to it.
const char* const kTitle = R"(,
  {"name": "Title", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup"}, {"type": "frontendUIScript",
     "m_confirm": {"ref": "Title/Prompt"}, "m_screens": [{"ref": "Title/Main"}]}],
   "children": [{"name": "Prompt", "active": false, "components": [{"type": "RectTransform"}]},
                {"name": "Main", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup"}]}]},
  {"name": "Connector", "components": [{"type": "uiMenuConnector", "m_uiScript": {"ref": "Title"},
     "m_stringSelects": [{"ref": "Row"}]}]})";

// The helpers look their object up on each call and keep no pointer, so a test that loads a second
// scene reaches the new row through the same names.
class OptionRows : public UiTest {
protected:
    uiStringSelect* row() { return Get<uiStringSelect>("Row"); }
    // Fires the button's event directly, so pointer position and hit testing play no part in these
    // tests.
    void Click(const std::string& button) { Get<engine::ui::Button>("Row/" + button)->onClick.Invoke(); }
    std::string Label() { return Get<engine::ui::Text>("Row/Label")->text(); }
    engine::ui::Toggle* toggle() { return Get<engine::ui::Toggle>("Row/Toggle"); }
};

// Each case stores a start value, loads a fresh row, clicks one button and then compares the
// selection, the label, the stored value and the sound. The stored value is checked both before
// and after the click, which separates showing a setting from changing it.
TEST_F(OptionRows, SteppersWrapBothWaysAndStoreOnlyOnASTep) {
    // The expected number serves twice, as the row's selection and as the stored setting. The
    // label is a string key, not the text on screen.
    struct Case {
        const char* type;
        Access setting;
        int start;
        const char* button;
        int expected;
        const char* label;
    };
    // iconSize has three values, so Next from 2 wraps to 0 and Back from 0 wraps to 2. The middle
    // button steps forward like Next, from 1 to 2. The other settings have two values, so one step
    // in either direction reaches the other value: zoneChange goes from 1 to 0 by Next,
    // placementHints from 0 to 1 by Back.
    const Case cases[] = {
        {"iconSize", Access::iconsize, 2, "Next", 0, "menu_toggle_default"},
        {"iconSize", Access::iconsize, 0, "Back", 2, "menu_toggle_3x"},
        {"iconSize", Access::iconsize, 1, "Value", 2, "menu_toggle_3x"},
        {"zoneChange", Access::zonefade, 1, "Next", 0, "menu_toggle_default"},
        {"placementHints", Access::placementhints, 0, "Back", 1, "menu_toggle_on"},
        {"inputCooldown", Access::inputcooldown, 0, "Next", 1, "menu_toggle_on"},
    };
    // All cases run in one test body, so the trace text is what tells which row, start and button
    // a failure belongs to.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " from " + std::to_string(c.start) + " by " + c.button);
        // The first three cases share one setting. Without this wipe a key left by the first could
        // still be there for the second, which starts at 0 and expects no key before its click.
        engine::PlayerPrefs::DeleteAll();
        // A start of 0 is left unwritten, so the row has to show 0 for a missing key and the check
        // below can notice a key that loading created.
        if (c.start) gameStateScript::SetAccessSetting(c.setting, c.start);
        Load(Scene(RowJson(c.type, false) + kTitle));
        Step();
        // Enabling shows the stored value and stores nothing.
        EXPECT_EQ(row()->m_selection, c.start);
        // For a start of 2 the key exists because the test wrote it; for 0 it must still be
        // missing after the row was enabled and a frame has run.
        EXPECT_EQ(engine::PlayerPrefs::HasKey(gameStateScript::AccessKey(c.setting)), c.start != 0);
        Click(c.button);
        EXPECT_EQ(row()->m_selection, c.expected);
        // Both sides go through the same string lookup, so the check does not depend on the
        // wording of a language.
        EXPECT_EQ(Label(), gameStateScript::GetString(c.label));
        EXPECT_EQ(gameStateScript::GetAccessSetting(c.setting), c.expected);
        EXPECT_EQ(Get<frontendUIScript>("Title")->lastSound(), "ui_change_setting");
    }
}

// The number of steps here comes from the service's colour list and not from a fixed set of
// labels, so four colours give the selections 0 to 3.
TEST_F(OptionRows, InvalidHighlightCyclesThroughEveryValidationColour) {
    gameStateScript* service = Service();
    service->m_validationColors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    Load(Scene(RowJson("invalidHighlight", false, R"(, "m_colorSelect": {"ref": "Row/Value"})") + kTitle));
    // Set again after the load and before the first frame, so that code reading the static
    // instance finds the service whose four colours were filled in above.
    gameStateScript::s_instance = service;
    Step();
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        Click("Next");
        seen.push_back(row()->m_selection);
        // The selection is used as the index into the list, so this fails if the swatch lags one
        // click behind the number.
        EXPECT_EQ(Get<engine::ui::Image>("Row/Value")->color(), service->m_validationColors[row()->m_selection]);
    }
    // Five clicks on four colours go once round and one further: 1, 2, 3, back to 0, then 1. The
    // last entry shows that stepping goes on normally after the wrap.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0, 1}));
}

TEST_F(OptionRows, TogglesStoreOnEnableAndResetToTheirDefaults) {
    // Both settings start opposite to what Reset gives, shuffle on and the cursor free. A toggle
    // that ignored the stored value, or a Reset that did nothing, would therefore show up.
    gameStateScript::set_AudioShuffle(true);
    gameStateScript::set_ConstrainCursor(false);
    engine::PlayerPrefs::Save();
    Load(Scene(RowJson("musicShuffle", true) + kTitle));
    Step();
    EXPECT_TRUE(toggle()->isOn());
    // Reset has to move the visible toggle and the setting behind it together, so both are
    // checked.
    row()->Reset();
    EXPECT_FALSE(toggle()->isOn());
    EXPECT_FALSE(gameStateScript::AudioShuffle());

    // The second load replaces the first row. The cursor setting written at the top must have come
    // through the other row's Reset unchanged, or the toggle would not start off here.
    Load(Scene(RowJson("constrainCursor", true) + kTitle));
    Step();
    EXPECT_FALSE(toggle()->isOn());
    row()->Reset();
    EXPECT_TRUE(toggle()->isOn());
    EXPECT_TRUE(gameStateScript::ConstrainCursor());
}

// Showing the screen with the option on used to ask the question unasked, and "No" then turned
// the option off; now only the player's switch asks.
TEST_F(OptionRows, ItemsAnywhereAsksOnlyWhenThePlayerSwitchesItOn) {
    Load(Scene(RowJson("itemsAnywhere", true) + kTitle));
    Step();
    auto* title = Get<frontendUIScript>("Title");
    // Switched on elsewhere (the stage) while the screen was closed, then the screen opens again.
    Find("Row")->SetActive(false);
    // Changes the setting behind the closed row's back. When the row is enabled again it has to
    // take the new value into its toggle without treating that as a switch by the player.
    gameStateScript::SetAccessSetting(Access::itemsanywhere, 1);
    Find("Row")->SetActive(true);
    EXPECT_TRUE(toggle()->isOn());
    EXPECT_EQ(title->m_confirmActive, frontendUIScript::confirmType::none);
    // Still 1, so merely showing the row has not turned the option off either.
    EXPECT_EQ(gameStateScript::GetAccessSetting(Access::itemsanywhere), 1);

    // Once the row is showing, a change of the toggle counts as the player's. Switching off stores
    // 0 at once and asks nothing; switching on opens the question.
    toggle()->set_isOn(false);
    EXPECT_EQ(gameStateScript::GetAccessSetting(Access::itemsanywhere), 0);
    EXPECT_EQ(title->m_confirmActive, frontendUIScript::confirmType::none);
    toggle()->set_isOn(true);
    EXPECT_EQ(title->m_confirmActive, frontendUIScript::confirmType::allowAnywhere);
    EXPECT_TRUE(Find("Title/Prompt")->activeSelf());

    // No turns the toggle back off, which is itself a toggle change. It must leave 0 stored and
    // must not open another question, hence the check that no confirm type is active.
    title->ConfirmNo();
    EXPECT_FALSE(toggle()->isOn());
    EXPECT_EQ(gameStateScript::GetAccessSetting(Access::itemsanywhere), 0);
    EXPECT_EQ(title->m_confirmActive, frontendUIScript::confirmType::none);
    EXPECT_FALSE(Find("Title/Prompt")->activeSelf());

    // The question has to come up again after a No, and Yes then keeps the toggle on with 1
    // stored.
    toggle()->set_isOn(true);
    title->ConfirmYes();
    EXPECT_TRUE(toggle()->isOn());
    EXPECT_EQ(gameStateScript::GetAccessSetting(Access::itemsanywhere), 1);
}

// ---- the window-mode row, resolution rows and the apply button --------------------------------

const char* const kApply = R"(,
  {"name": "Apply", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}, {"type": "uiApply"}]},
  {"name": "Size", "components": [{"type": "RectTransform"}, {"type": "Text"},
     {"type": "uiResolutionSelect", "m_resolution": {"ref": "Size"}, "m_colorUnapplied": [[1, 0, 0, 1], [0, 0, 1, 1]],
      "m_buttons": [{"ref": "Size/Back"}, {"ref": "Size/Value"}, {"ref": "Size/Next"}]}],
   "children": [{"name": "Back", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
                {"name": "Value", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
                {"name": "Next", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}]},
  {"name": "Wiring", "components": [{"type": "uiMenuConnector", "m_uiScript": {"ref": "Title"},
     "m_applySets": [{"m_apply": {"ref": "Apply"}, "m_stringSelects": [{"ref": "Row"}],
                      "m_resolutionSelects": [{"ref": "Size"}]}]}]})";

// Adds a size row and an apply button to the scene. The tests read pending changes in two places,
// needsApply on a row and whether the shared button can be pressed, and the two have to agree.
class DisplayRows : public OptionRows {
protected:
    uiResolutionSelect* size() { return Get<uiResolutionSelect>("Size"); }
    bool applyEnabled() { return Get<engine::ui::Button>("Apply")->interactable(); }
    // The first colour, red, is for the middle button and the second, blue, for the step buttons.
    // A test can pass another list to see how the row copes with it.
    void LoadDisplay(const std::string& unapplied = R"(, "m_colorUnapplied": [[1, 0, 0, 1], [0, 0, 1, 1]])") {
        // Row is listed by both connectors: the one in kTitle ties it to the title, the one in
        // kApply ties it and Size to the apply button.
        Load(Scene(RowJson("display", false, unapplied) + kTitle + kApply));
        Step();
        // Resolution rows are wired by the menu builder; placed by hand, the test wires this one.
        size()->SetEvents(Get<frontendUIScript>("Title"));
    }
};

TEST_F(DisplayRows, WindowModeRowMarksItselfUnappliedUntilApplied) {
    LoadDisplay();
    // The whole test starts from a window, so it stops here if the screen is already full.
    // Selection 1 is the window and 0 is full screen.
    ASSERT_FALSE(engine::Screen::fullScreen());
    EXPECT_EQ(row()->m_selection, 1);
    EXPECT_FALSE(row()->needsApply());
    EXPECT_FALSE(applyEnabled());

    // Next wraps from 1 to 0. The choice is pending now, while the screen itself stays a window
    // until the apply button is pressed.
    Click("Next");
    EXPECT_EQ(Label(), gameStateScript::GetString("menu_toggle_fullscreen"));
    EXPECT_TRUE(row()->needsApply());
    EXPECT_TRUE(applyEnabled());
    // The unapplied look comes at the end of the frame.
    EXPECT_EQ(Get<engine::ui::Button>("Row/Value")->colors().normalColor, engine::Color::white());
    Step();
    EXPECT_EQ(Get<engine::ui::Button>("Row/Value")->colors().normalColor, engine::Color(1, 0, 0, 1));
    EXPECT_EQ(Get<engine::ui::Button>("Row/Next")->colors().normalColor, engine::Color(0, 0, 1, 1));

    // Stepping back to the mode in force clears the pending state without applying anything, so
    // what counts is the difference from the current mode and not whether a button was clicked.
    Click("Back");
    EXPECT_FALSE(row()->needsApply());
    EXPECT_FALSE(applyEnabled());

    Click("Next");
    Get<engine::ui::Button>("Apply")->onClick.Invoke();
    EXPECT_TRUE(engine::Screen::fullScreen());
    EXPECT_FALSE(row()->needsApply());
    EXPECT_FALSE(applyEnabled());
}

// Two colours are needed, one for the middle button and one for the others. With a single one the
// row does not use it even for the middle button, but the change is still pending.
TEST_F(DisplayRows, ARowWithTooFewUnappliedColoursKeepsTheButtonsOwn) {
    LoadDisplay(R"(, "m_colorUnapplied": [[1, 0, 0, 1]])");
    Click("Next");
    Step();
    EXPECT_TRUE(row()->needsApply());
    EXPECT_EQ(Get<engine::ui::Button>("Row/Value")->colors().normalColor, engine::Color::white());
}

TEST_F(DisplayRows, ResolutionStepsSkipOtherRatesAndSmallModes) {
    // The screen is set up before the scene loads, so the size row meets these modes from its
    // first frame. 1280x720 appears at two rates, and 600x400 is the mode that stepping must not
    // offer.
    Begin(engine::HeadlessConfig{1280, 720, 96, {{600, 400, 60}, {1280, 720, 60}, {1280, 720, 144}, {1920, 1080, 60}}});
    LoadDisplay();
    EXPECT_EQ(size()->width(), 1280);
    // Next from 1280x720 passes its 144 entry and reaches 1920x1080; the next one wraps past
    // 600x400 to 1280x720. Back takes the same two sizes in reverse, so the four steps end where
    // they began and nothing is pending afterwards.
    const std::pair<const char*, std::pair<int, int>> steps[] = {{"Next", {1920, 1080}},
                                                                 {"Next", {1280, 720}},
                                                                 {"Back", {1920, 1080}},
                                                                 {"Back", {1280, 720}}};
    for (auto& [button, expected] : steps) {
        Get<engine::ui::Button>(std::string("Size/") + button)->onClick.Invoke();
        EXPECT_EQ(std::make_pair(size()->width(), size()->height()), expected) << button;
        EXPECT_EQ(Get<engine::ui::Text>("Size")->text(),
                  std::to_string(expected.first) + "x" + std::to_string(expected.second));
    }
    EXPECT_FALSE(size()->needsApply());
    EXPECT_FALSE(applyEnabled());
    // The argument is a direction and not an index: 1 moves one size forward, here to 1920x1080.
    size()->SetResolution(1);
    EXPECT_TRUE(applyEnabled());
    Get<engine::ui::Button>("Apply")->onClick.Invoke();
    EXPECT_EQ(engine::Screen::width(), 1920);
}

TEST_F(DisplayRows, ASizeOutsideTheModesStepsToTheFirstAndNoModesKeepTheSize) {
    Begin(engine::HeadlessConfig{1000, 700, 96, {{1280, 720, 60}, {1920, 1080, 60}}});
    LoadDisplay();
    // 1000x700 is not in the list, so there is no place to step from and a forward step lands on
    // the first mode, 1280x720, rather than the second.
    size()->SetResolution(1);
    EXPECT_EQ(size()->width(), 1280);

    Begin(engine::HeadlessConfig{1000, 700, 96, {}});
    LoadDisplay();
    // Capturing starts after the load, so the count covers the two steps alone. Both find an empty
    // list and keep 1000x700, yet one warning is expected between them.
    engine::LogCapture log;
    size()->SetResolution(1);
    size()->SetResolution(-1);
    EXPECT_EQ(size()->width(), 1000);
    EXPECT_EQ(size()->height(), 700);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

TEST_F(DisplayRows, ResetEndsInFullScreenAtTheDisplaySize) {
    Begin(engine::HeadlessConfig{1280, 720});
    LoadDisplay();
    Get<uiApply>("Apply")->Reset();
    // The result is read three frames after the call, once the change has settled.
    Step(3);
    // The expected width comes from the display as the engine reports it, so the test does not
    // rely on the window's 1280.
    const engine::Resolution desktop = engine::Screen::currentResolution();
    EXPECT_TRUE(engine::Screen::fullScreen());
    EXPECT_EQ(engine::Screen::width(), desktop.width);
    // The row has to follow the reset too: it shows full screen and has nothing left to apply.
    EXPECT_EQ(row()->m_selection, 0);
    EXPECT_FALSE(row()->needsApply());
}

}  // namespace
