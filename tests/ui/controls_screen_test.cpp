// The controls screen with a scripted rebind: rows per group (no axes), the conflict list from the
// first group only, the lock while a capture runs and the two frames after it, defaults without a
// rebuild, the scroll that follows the gamepad, and the cancel hint's format.
#include <gtest/gtest.h>

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "input/inputHandler.h"
#include "ui/uiInputBindings.h"
#include "ui/uiLanguageListScript.h"
#include "ui_fixture.h"

namespace {

// These tests build a small rebinding screen out of JSON and drive it through its button events,
// never through real keys. Open registers a row and a header template, loads a screen whose
// uiInputBindings refers to them by path, and runs a frame, after which the tests read the rows
// and groups the list has made. State changes are checked between single Steps, because the list
// follows a row's capture a frame late. The last two tests need no world: they call the static
// scroll and format functions with plain numbers and strings.
const char* const kRow =
    R"({"name": "row", "active": false, "components": [{"type": "RectTransform", "sizeDelta": [200, 20]},
  {"type": "Button"}, {"type": "uiInputBinding_Simple", "m_rebindButton": {"ref": "row"},
   "m_kbmString": {"ref": "row/Key", "component": "Text"}}],
  "children": [{"name": "Key", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]})";
// The label refers to the header's own Text, so the group's name can be read back through m_label.
const char* const kHeader =
    R"({"name": "header", "active": false, "components": [{"type": "RectTransform", "sizeDelta": [200, 20]},
  {"type": "Text"}, {"type": "uiInputBindingGroup", "m_label": {"ref": "header", "component": "Text"}}]})";

// Each test calls Open first: list stays null until then, and the helpers below look up objects
// that Open loads.
class ControlsScreen : public UiTest {
protected:
    uiInputBindings* list = nullptr;
    // The groups are spliced in as raw JSON, so the argument has to be a complete array. Both
    // templates are loaded before the screen, under the same paths its "asset" entries use.
    void Open(const std::string& groups) {
        inputHandler::CreatePersistent(*world);
        world->LoadTemplateFromJson(kRow, "templates/row.json");
        world->LoadTemplateFromJson(kHeader, "templates/header.json");
        Load(R"({"objects": [{"name": "Screen", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup"},
          {"type": "ScrollRect", "content": {"ref": "Screen/View/Content", "component": "RectTransform"},
           "viewport": {"ref": "Screen/View", "component": "RectTransform"}},
          {"type": "uiInputBindings", "m_root": {"ref": "Screen/View/Content", "component": "RectTransform"},
           "m_uiSimpleBindingTemplate": {"asset": "templates/row.json"},
           "m_uiInputActionGroupTemplate": {"asset": "templates/header.json"},
           "m_backButton": {"ref": "Screen/Back", "component": "Button"},
           "m_defaultsButton": {"ref": "Screen/Defaults", "component": "Button"},
           "m_cancelRebindInstruction": {"ref": "Screen/Hint"},
           "m_canvasGroup": {"ref": "Screen", "component": "CanvasGroup"},
           "m_scrollRect": {"ref": "Screen", "component": "ScrollRect"}, "m_inputActionGroups": )" +
             groups + R"(}],
          "children": [{"name": "View", "components": [{"type": "RectTransform", "sizeDelta": [200, 60]}],
                        "children": [{"name": "Content", "components": [{"type": "RectTransform", "sizeDelta": [200, 200]}]}]},
                       {"name": "Back", "components": [{"type": "RectTransform"}, {"type": "Button"}]},
                       {"name": "Defaults", "components": [{"type": "RectTransform"}, {"type": "Button"}]},
                       {"name": "Hint", "components": [{"type": "RectTransform"}]}]}]})");
        Step();
        list = Get<uiInputBindings>("Screen");
        ASSERT_NE(list, nullptr);
    }
    // The group's flag and Back's own flag are read apart because they come back in different
    // frames after a capture.
    bool interactable() { return Get<engine::ui::CanvasGroup>("Screen")->interactable(); }
    bool backOn() { return Get<engine::ui::Button>("Screen/Back")->interactable(); }
};

// Six entries with two axes, Menu_Navigate and Gameplay_CursorMove, leave four rows: 0
// Menu_Accept, 1 Menu_Back, 2 Gameplay_LiftAndPlace, 3 Menu_Back again. Menu_Back stands in both
// groups on purpose, for the conflict test.
const char* const kGroups = R"([
  {"groupName": "group_menu", "inputActions": ["Menu_Accept", "Menu_Back", "Menu_Navigate"]},
  {"groupName": "group_play", "inputActions": ["Gameplay_LiftAndPlace", "Menu_Back", "Gameplay_CursorMove"]}])";

TEST_F(ControlsScreen, RowsPerGroupWithoutAxesAndConflictsFromTheFirstGroup) {
    engine::LogCapture log;
    Open(kGroups);
    EXPECT_EQ(list->m_groupInstances.size(), 2u);
    ASSERT_EQ(list->m_bindingInstances.size(), 4u);
    // Two warnings, as many as there are entries without a row.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
    // Menu_Back is also in group_play, yet Gameplay_LiftAndPlace is not among its conflicts: the
    // search ends at the first group that holds the action. Menu_Navigate counts as a conflict
    // although it has no row.
    EXPECT_EQ(list->ConflictList(InputAction::Menu_Back),
              (std::vector<InputAction>{InputAction::Menu_Accept, InputAction::Menu_Navigate}));
    // This action is in the second group alone, so that group's other two entries are the answer,
    // in their listed order.
    EXPECT_EQ(list->ConflictList(InputAction::Gameplay_LiftAndPlace),
              (std::vector<InputAction>{InputAction::Menu_Back, InputAction::Gameplay_CursorMove}));
    // Back, the rows in order, then Defaults, for up and down moves.
    auto* first = list->m_bindingInstances[0]->Selectable();
    EXPECT_EQ(Get<engine::ui::Button>("Screen/Back")->FindSelectableOnDown(), first);
    EXPECT_EQ(first->FindSelectableOnUp(), Get<engine::ui::Button>("Screen/Back"));
    EXPECT_EQ(list->m_bindingInstances[3]->Selectable()->FindSelectableOnDown(),
              Get<engine::ui::Button>("Screen/Defaults"));
    // The header says its group's name; a row its key.
    Step();
    // Comparing with GetString rather than a fixed word keeps the test independent of the language
    // in use.
    EXPECT_EQ(list->m_groupInstances[0]->m_label->text(), gameStateScript::GetString("group_menu"));
}

TEST_F(ControlsScreen, ACaptureLocksTheScreenUntilTwoFramesAfterItEnds) {
    Open(kGroups);
    // The cast holds because every row comes from the one template, whose binding component is
    // uiInputBinding_Simple.
    auto* row = static_cast<uiInputBinding_Simple*>(list->m_bindingInstances[1].get());
    row->m_rebindButton->onClick.Invoke();
    EXPECT_TRUE(row->m_isCapturingRebind);
    EXPECT_FALSE(list->isBinding());  // shown a frame later
    Step();
    EXPECT_TRUE(list->isBinding());
    EXPECT_FALSE(interactable());
    EXPECT_FALSE(backOn());
    EXPECT_TRUE(Find("Screen/Hint")->activeSelf());
    EXPECT_FALSE(Find("Screen/Defaults")->activeSelf());
    // A second press while capturing starts nothing more.
    list->m_bindingInstances[0]->Selectable()->GetComponent<engine::ui::Button>()->onClick.Invoke();
    // The event is raised by hand in place of a real key press, so the capture ends at a known
    // point between two frames.
    inputHandler::OnInputRebindComplete.Invoke();
    EXPECT_FALSE(row->m_isCapturingRebind);
    Step();
    EXPECT_FALSE(list->isBinding());
    EXPECT_TRUE(backOn());
    EXPECT_TRUE(Find("Screen/Defaults")->activeSelf());
    // One frame after the end, Back and Defaults have returned but the group as a whole is still
    // locked; the next Step opens it.
    EXPECT_FALSE(interactable());
    Step();
    EXPECT_TRUE(interactable());
}

TEST_F(ControlsScreen, DefaultsRefreshTheRowsWithoutRebuildingThem) {
    Open(kGroups);
    Step();
    // Plain pointers to the rows as they are now. A rebuild would put other objects in the list,
    // and the comparison by index below would show it.
    std::vector<uiInputBinding*> before;
    for (auto& r : list->m_bindingInstances) before.push_back(r.get());
    Get<engine::ui::Button>("Screen/Defaults")->onClick.Invoke();
    ASSERT_EQ(list->m_bindingInstances.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(list->m_bindingInstances[i].get(), before[i]);
        // No Step runs between the press and this check, so the flag is seen just as the press
        // left it.
        EXPECT_TRUE(static_cast<uiInputBinding_Simple*>(before[i])->m_pendingRefresh);
    }
}

// The arguments are the current position, the row's top and height, then the content's and the
// view's height. Position 1 is the top and 0 the bottom, so the view begins (1 - position) * D
// below the content's head.
TEST(ControlsScroll, TheViewMovesOnlyAsFarAsNeededAndNeverDividesByNothing) {
    // Content 200 high in a view of 60: D = 140.
    EXPECT_FLOAT_EQ(uiLanguageListScript::KeepInView(1, 0, 20, 200, 60), 1);                     // the top row shows
    // The row spans 100 to 120 and the view 0 to 60, so the view must begin at 120 - 60 = 60,
    // which is 1 - 60 / 140, about 0.57.
    EXPECT_NEAR(uiLanguageListScript::KeepInView(1, 100, 20, 200, 60), 1 - 60 / 140.0f, 1e-6f);  // scrolled to its foot
    // From the bottom the view spans 140 to 200 and the row lies above it, so the view begins at
    // the row's top, 100: about 0.29.
    EXPECT_NEAR(uiLanguageListScript::KeepInView(0, 100, 20, 200, 60), 1 - 100 / 140.0f, 1e-6f);  // up to its head
    // The language list: 16 rows of 25 in 200; row 12 current: 0.41; row 4: the top.
    EXPECT_NEAR(uiLanguageListScript::KeepInView(1, 300, 18, 400, 200), 0.41f, 1e-6f);
    // The row ends at 118, inside the first 200, so nothing moves.
    EXPECT_FLOAT_EQ(uiLanguageListScript::KeepInView(1, 100, 18, 400, 200), 1);
    // Content no taller than its view: the position stays.
    EXPECT_FLOAT_EQ(uiLanguageListScript::KeepInView(0.3f, 50, 20, 60, 60), 0.3f);
    // Here D is 40 - 60 = -20; the case above has D = 0. Neither can be divided by sensibly, so
    // 0.3 comes back unchanged.
    EXPECT_FLOAT_EQ(uiLanguageListScript::KeepInView(0.3f, 50, 20, 40, 60), 0.3f);
}

TEST(CancelHint, FormatsPlaceholdersAndShowsABrokenFormatAsItStands) {
    struct Case {
        const char* format;
        const char* shown;
        bool ok;
    };
    // Two values are passed, so {0} and {1} are the valid indexes and {2} already breaks the
    // format. The first value begins with a space, which gives the double space after "Hold" and
    // shows that values go in untrimmed.
    const Case cases[] = {
        {"Hold {0} or press {1} to cancel", "Hold  . or press Esc to cancel", true},
        {"{1} {0}", "Esc  .", true},
        {"Press {2} to cancel", "Press {2} to cancel", false},
        {"Press {0 to cancel", "Press {0 to cancel", false},
        {"A stray } brace", "A stray } brace", false},
        {"No placeholder", "No placeholder", true},
    };
    for (const Case& c : cases) {
        bool ok = false;
        EXPECT_EQ(uiRebindCancelInstruction::Format(c.format, " .", "Esc", ok), c.shown) << c.format;
        EXPECT_EQ(ok, c.ok) << c.format;
    }
}

}  // namespace
