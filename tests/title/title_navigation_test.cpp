// The title by keyboard and gamepad, headless: the arrows select and walk the rows; the main menu's
// rows are linked through their navigation elements and wrap, the first row is selected when the
// pad takes over, a submitted row opens its
// screen, whose own group selects its first control, and the mouse takes the selection away again.
#include <gtest/gtest.h>

#include <string>

#include "../ui/ui_fixture.h"
#include "engine/core/assets.h"
#include "engine/media/video_player.h"
#include "engine/render/screen.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "input/inputHandler.h"
#include "input/uiEventSystemExtension.h"
#include "input/uiGamepadNavigationElement.h"
#include "state/stringIdScript.h"
#include "ui/frontendUIScript.h"
#include "ui/uiInputBindings.h"
#include "ui/uiMenuBuilder.h"

namespace {

constexpr float kDt = 1.0f / 30;

class TitleNavigation : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        m_root = engine::Assets::DataRoot();
        engine::Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data");
        uiEventSystemExtension::enteredSelectable = nullptr;
    }
    void TearDown() override {
        uiEventSystemExtension::enteredSelectable = nullptr;
        UiTest::TearDown();
        engine::Assets::SetDataRoot(m_root);
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            backend->PollEvents();
            engine::Input::BeginFrame();
            world->Step(kDt);
        }
    }
    void Press(engine::PadControl b) {
        backend->InjectControllerButton(0, b, true);
        Frame();
        backend->InjectControllerButton(0, b, false);
        Frame(2);
    }
    // A pad comes in and a touch of its right stick, which moves no selection, switches to it.
    void TakeThePad() {
        backend->InjectController(0, "Xbox Wireless Controller", true);
        Frame();
        backend->InjectControllerAxis(0, engine::PadControl::RightX, 0.5f);
        Frame();
        backend->InjectControllerAxis(0, engine::PadControl::RightX, 0);
        Frame(2);
    }
    // The label's string id of the selected row or control, "" for none.
    std::string Selected() {
        auto* es = engine::ui::EventSystem::current();
        engine::Object* o = es ? es->currentSelectedGameObject() : nullptr;
        if (!o) return "";
        if (auto* id = o->GetComponentInChildren<stringIdScript>(true)) return id->m_stringID;
        return o->name;
    }

private:
    std::string m_root;
};

TEST_F(TitleNavigation, KeysAndPadWalkTheWrappingMenuAndOpenAScreenOnItsFirstControl) {
    ASSERT_TRUE(world->LoadScene("title"));
    auto* menu = engine::FindObjectOfType<uiMenuBuilder>();
    auto* title = engine::FindObjectOfType<frontendUIScript>();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(title, nullptr);
    for (int i = 0; i < 30 * 5 && !(menu->built() && title->m_canvasGroup && title->m_canvasGroup->alpha() >= 1); ++i)
        Frame();
    ASSERT_TRUE(menu->built());
    ASSERT_EQ(menu->m_createdItems.size(), 4u);  // no album yet: no Continue
    for (auto& row : menu->m_createdItems)
        EXPECT_NE(row->GetComponentInChildren<uiGamepadNavigationElement>(true), nullptr) << row->gameObject().name;
    EXPECT_EQ(Selected(), "");  // the keyboard and mouse are active: nothing is selected

    // The arrows walk the rows too: the first press selects the first row, the next ones move.
    const auto key = [&](engine::KeyCode k) {
        backend->InjectKey(k, true);
        Frame();
        backend->InjectKey(k, false);
        Frame(2);
    };
    key(engine::KeyCode::DownArrow);
    EXPECT_EQ(Selected(), "menu_play");
    key(engine::KeyCode::DownArrow);
    EXPECT_EQ(Selected(), "menu_settings");
    key(engine::KeyCode::UpArrow);
    EXPECT_EQ(Selected(), "menu_play");

    TakeThePad();
    ASSERT_EQ(inputHandler::CurrentControllerInputType(), inputHandler::ControllerInputType::Gamepad);
    EXPECT_EQ(Selected(), "menu_play");
    EXPECT_EQ(uiEventSystemExtension::enteredSelectable.get(),
              menu->m_createdItems[0]->GetComponentInChildren<engine::ui::Selectable>());

    // Down the column and round from the bottom to the top; up from the top to the bottom.
    const char* const walk[] = {"menu_settings", "menu_credits", "menu_quit", "menu_play"};
    for (const char* want : walk) {
        Press(engine::PadControl::DPadDown);
        EXPECT_EQ(Selected(), want);
    }
    Press(engine::PadControl::DPadUp);
    EXPECT_EQ(Selected(), "menu_quit");
    Press(engine::PadControl::DPadUp);
    Press(engine::PadControl::DPadUp);
    ASSERT_EQ(Selected(), "menu_settings");

    // Submitting opens the settings, whose group picks its first row once the screen arrives.
    Press(engine::PadControl::South);
    Frame(30);
    EXPECT_EQ(title->m_screen, frontendUIScript::c_settings);
    EXPECT_EQ(Selected(), "menu_language");
    Press(engine::PadControl::DPadDown);
    EXPECT_EQ(Selected(), "menu_audio");

    // The mouse takes over: the selection goes.
    backend->InjectMouseMove({10, 10});
    Frame();
    backend->InjectMouseMove({30, 40});
    Frame(2);
    EXPECT_EQ(inputHandler::CurrentControllerInputType(), inputHandler::ControllerInputType::Keyboard);
    EXPECT_EQ(Selected(), "");
}

// The rebinding screen holds the shared list: every action but the axes in four groups, Back linked
// above the first row, and the pad walking down the rows scrolls the list to keep the selection shown.
TEST_F(TitleNavigation, TheRebindScreenListsEveryActionAndScrollsAfterThePad) {
    ASSERT_TRUE(world->LoadScene("title"));
    auto* title = engine::FindObjectOfType<frontendUIScript>();
    ASSERT_NE(title, nullptr);
    Frame(30 * 5);
    title->ShowSettings();
    Frame(15);
    title->ShowSettingsControls();
    Frame(15);
    title->ShowSettingsControlsRebind();
    Frame(15);
    ASSERT_EQ(title->m_screen, frontendUIScript::c_rebind);
    auto* list = title->m_uiInputBindings.get();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_groupInstances.size(), 4u);
    ASSERT_EQ(list->m_bindingInstances.size(), static_cast<size_t>(kInputActionCount - 3));
    auto* back = engine::FindObject("UI/S7/Panel/Back")->GetComponent<engine::ui::Button>();
    EXPECT_EQ(back->FindSelectableOnDown(), list->m_bindingInstances[0]->Selectable());

    TakeThePad();
    ASSERT_EQ(inputHandler::CurrentControllerInputType(), inputHandler::ControllerInputType::Gamepad);
    EXPECT_FLOAT_EQ(list->m_scrollRect->verticalNormalizedPosition(), 1);
    for (int i = 0; i < 16; ++i) Press(engine::PadControl::DPadDown);
    EXPECT_EQ(Selected().rfind("inputaction_", 0), 0u) << Selected();
    EXPECT_LT(list->m_scrollRect->verticalNormalizedPosition(), 1);
}

}  // namespace
