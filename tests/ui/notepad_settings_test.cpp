// The pause notepad of "1_childRoom" as a player uses it, headless: Escape opens it through the
// Pause button's prompt, its texts come from the string table, and the settings pages' rows store
// what they show: volume, an accessibility stepper, the items-anywhere question answered no, the
// vibration toggle.
#include <gtest/gtest.h>

#include "engine/core/assets.h"
#include "engine/io/prefs.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "grid/itemScript.h"
#include "state/gameStateScript.h"
#include "ui/MultiImageSlider.h"
#include "ui/gameUIScript.h"
#include "ui/uiGameMenuScript.h"
#include "stage_scene_rig.h"

using namespace engine;
using Page = gameUIScript::ScreenIndex;
using Access = gameStateScript::accessSetting;

namespace {

const char* const kPad = "Game/HUD/MenuOptions/Root/Notepad";

class NotepadSettings : public StageSceneRig {
protected:
    void SetUp() override {
        InputTest::SetUp();
        // The scene's loader makes the service and its input handler, prompt template included.
        Open("1_childRoom", false);
        Frames(1);
        pad = world->FindObjectOfType<uiGameMenuScript>(true);
        ASSERT_NE(pad, nullptr);
    }
    void Turn(const std::string& path) {
        Click(path);
        Frames(50);  // a page turn
    }
    // A text as shown: string ids are shown with the table's trailing space.
    std::string Text(const std::string& path) {
        Object* o = world->activeScene().Find(path, true);
        return o && o->GetComponent<ui::Text>() ? o->GetComponent<ui::Text>()->text() : "<none>";
    }
    // Opens the notepad with Escape and turns to a settings sub-page by its settings entry.
    void OpenSettingsPage(int entry) {
        Key(KeyCode::Escape);
        Frames(40);
        ASSERT_EQ(host->m_screen, Page::MenuOptions);
        Turn(std::string(kPad) + "/Page0/Menu0/Entry1");
        ASSERT_EQ(pad->m_depth, 1);
        Turn(std::string(kPad) + "/Page1/Menu1/Entry" + std::to_string(entry));
        ASSERT_EQ(pad->m_depth, 2);
    }
    uiGameMenuScript* pad = nullptr;
};

TEST_F(NotepadSettings, EscapeOpensTheNotepadAndItsTextsComeFromTheStringTable) {
    Frames(6 * 60);  // past the stage's opening
    OpenSettingsPage(0);
    EXPECT_EQ(Text(std::string(kPad) + "/Page0/Menu0/Entry0/Label"), "Resume ");
    EXPECT_EQ(Text(std::string(kPad) + "/Page0/Menu0/Title"), "Paused ");
    EXPECT_EQ(Text(std::string(kPad) + "/Page2/Menu2/Volume0/Name"), "Volume ");
    // Escape on the sub-page turns back a page at a time, then resumes play.
    Key(KeyCode::Escape);
    Frames(50);
    EXPECT_EQ(pad->m_depth, 1);
    Key(KeyCode::Escape);
    Frames(50);
    EXPECT_EQ(pad->m_depth, 0);
    Key(KeyCode::Escape);
    Frames(40);
    EXPECT_EQ(host->m_screen, Page::Gameplay);
}

TEST_F(NotepadSettings, TheSettingsRowsStoreWhatTheyShow) {
    Frames(6 * 60);
    OpenSettingsPage(0);  // audio
    auto* volume = FindObject(std::string(kPad) + "/Page2/Menu2/Volume1/Slider");
    ASSERT_NE(volume, nullptr);
    auto* slider = volume->GetComponent<MultiImageSlider>();
    ASSERT_NE(slider, nullptr);
    slider->set_value(6);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume_music", 1.0f), 0.6f);

    Turn(std::string(kPad) + "/Page2/Menu2/Entry0");  // back to the settings page
    ASSERT_EQ(pad->m_depth, 1);
    Turn(std::string(kPad) + "/Page1/Menu1/Entry2");  // accessibility
    const std::string access = std::string(kPad) + "/Page2/Menu4";
    const int before = gameStateScript::GetAccessSetting(Access::iconsize);
    FindObject(access + "/IconSize/Next")->GetComponent<ui::Button>()->onClick.Invoke();
    Frames(1);
    EXPECT_EQ(gameStateScript::GetAccessSetting(Access::iconsize), (before + 1) % 3);

    // Items anywhere, switched on by the player, asks; "No" switches it off again.
    auto* anywhere = FindObject(access + "/Anywhere/Box")->GetComponent<ui::Toggle>();
    anywhere->set_isOn(true);
    Frames(1);
    ASSERT_TRUE(FindObject(std::string(kPad) + "/ConfirmBox")) << "the question did not open";
    EXPECT_EQ(Text(std::string(kPad) + "/ConfirmBox/Question").find("anywhere") != std::string::npos, true);
    Key(KeyCode::Escape);  // Back answers the box no
    EXPECT_FALSE(anywhere->isOn());
    EXPECT_EQ(gameStateScript::GetAccessSetting(Access::itemsanywhere), 0);
    EXPECT_FALSE(FindObject(std::string(kPad) + "/ConfirmBox"));

    Turn(access + "/Entry0");
    Turn(std::string(kPad) + "/Page1/Menu1/Entry3");  // controls
    auto* vibration = FindObject(std::string(kPad) + "/Page2/Menu5/Vibration/Box")->GetComponent<ui::Toggle>();
    const bool was = inputHandler::IsVibrationEnabled();
    ASSERT_EQ(vibration->isOn(), was);
    vibration->set_isOn(!was);
    EXPECT_EQ(inputHandler::IsVibrationEnabled(), !was);
}

}  // namespace
namespace {

// Keys alone: the first arrow selects the first entry, the next moves, Return turns to the page.
TEST_F(NotepadSettings, TheArrowsWalkTheEntriesAndReturnTurnsThePage) {
    Frames(6 * 60);
    backend.InjectMouseMove({1900, 20});  // the pointer rests away from the notepad
    Frames(2);
    Key(KeyCode::Escape);
    Frames(40);
    const auto selected = [] {
        auto* es = ui::EventSystem::current();
        Object* o = es ? es->currentSelectedGameObject() : nullptr;
        return o ? o->name : std::string("-");
    };
    EXPECT_EQ(selected(), "-");
    Key(KeyCode::DownArrow);
    EXPECT_EQ(selected(), "Entry0");
    Key(KeyCode::DownArrow);
    EXPECT_EQ(selected(), "Entry1");
    Key(KeyCode::Return);
    Frames(50);
    EXPECT_EQ(pad->m_depth, 1);
    EXPECT_EQ(pad->m_currentMenu, 1);
    // Resting after the turn, no flip frame is left over the page.
    for (int f = 0; f < 5; ++f) EXPECT_FALSE(FindObject(std::string(kPad) + "/Flip" + std::to_string(f))) << f;
}

}  // namespace
