// The notepad's controls and accessibility pages of "2_studioApt" played by injected input on a
// 1280 x 720 screen: a key rebound from the list is shown, stored and used, and nothing leaves the
// page while the capture runs; a capture folder is chosen from its row; and every label the notepad
// shows fits its box in every language.
#include <gtest/gtest.h>

#include <thread>

#include "engine/io/files.h"
#include "engine/io/gzip.h"
#include "engine/render/screen.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "state/gameStateScript.h"
#include "state/languageData.h"
#include "state/stringIdScript.h"
#include "ui/uiGameMenuScript.h"
#include "ui/uiInputBindings.h"
#include "ui/uiSavePathScript.h"
#include "label_fit.h"
#include "stage_scene_rig.h"
#include "test_portal.h"

using namespace engine;
using Page = gameUIScript::ScreenIndex;

namespace {

const std::string kPad = "Game/HUD/MenuOptions/Root/Notepad";
const std::string kControls = kPad + "/Page2/Menu5";
const std::string kAccess = kPad + "/Page2/Menu4";

class NotepadPages : public StageSceneRig {
protected:
    void SetUp() override {
        InputTest::SetUp();
        Open("2_studioApt", false);
        Graphics::SetSize(1280, 720);  // the smallest common window: a canvas of 640 x 360
        Frames(6 * 60);                // past the stage's opening
        pad = world->FindObjectOfType<uiGameMenuScript>(true);
        ASSERT_NE(pad, nullptr);
    }
    // A click where the element is drawn.
    void Press(const std::string& path) {
        Object* o = FindObject(path);
        ASSERT_NE(o, nullptr) << path;
        Press(*o);
    }
    void Press(Object& o) {
        Vector2 c[4];
        o.GetComponent<ui::RectTransform>()->GetWorldCorners(c);
        PressAt({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
    }
    void PressAt(Vector2 p) {
        backend.InjectMouseMove(p);
        Frames(1);
        backend.InjectMouseButton(0, true);
        Frames(1);
        backend.InjectMouseButton(0, false);
        Frames(1);
    }
    // Escape opens the notepad; its settings entry, then the sub-page's entry, turn the pages.
    void OpenSettingsPage(int entry) {
        Key(KeyCode::Escape);
        Frames(40);
        ASSERT_EQ(host->m_screen, Page::MenuOptions);
        Press(kPad + "/Page0/Menu0/Entry1");
        Frames(50);
        ASSERT_EQ(pad->m_depth, 1);
        Press(kPad + "/Page1/Menu1/Entry" + std::to_string(entry));
        Frames(50);
        ASSERT_EQ(pad->m_depth, 2);
    }
    // Opens a settings sub-page, takes the pad (the page's group selects its first control) and moves
    // down `downs` times: where the selection was at each step.
    std::string PadWalk(int entry, int downs) {
        OpenSettingsPage(entry);
        backend.InjectController(0, "Xbox Wireless Controller", true);
        Frames(1);
        backend.InjectControllerAxis(0, PadControl::RightX, 0.5f);  // moves no selection
        Frames(1);
        backend.InjectControllerAxis(0, PadControl::RightX, 0);
        Frames(3);
        EXPECT_EQ(inputHandler::CurrentControllerInputType(), inputHandler::ControllerInputType::Gamepad);
        std::string walk = Selected();
        for (int i = 0; i < downs; ++i) {
            Pad(PadControl::DPadDown);
            walk += " " + Selected();
        }
        return walk;
    }
    void Pad(PadControl b) {
        backend.InjectControllerButton(0, b, true);
        Frames(1);
        backend.InjectControllerButton(0, b, false);
        Frames(2);
    }
    // The selected control: a list row by its place, another control by its parent and name.
    std::string Selected() {
        auto* es = ui::EventSystem::current();
        Object* o = es ? es->currentSelectedGameObject() : nullptr;
        if (Object* keys = FindObject(kControls + "/Keys"))
            if (auto* list = keys->GetComponent<uiInputBindings>())
                for (size_t i = 0; i < list->m_bindingInstances.size(); ++i)
                    if (o == &list->m_bindingInstances[i]->gameObject()) return "row" + std::to_string(i);
        return o ? o->transform().parent()->gameObject().name + "/" + o->name : std::string("-");
    }
    uiInputBinding_Simple* RowOf(uiInputBindings& list, InputAction action) {
        for (auto& r : list.m_bindingInstances)
            if (r && r->m_inputAction == action) return dynamic_cast<uiInputBinding_Simple*>(r.get());
        return nullptr;
    }
    std::string stored(InputAction a) {
        auto list = controlScheme::DecodeBindings(gzip::Decompress(files::ReadAll(bindingsPath())));
        for (const auto& r : list.Records())
            if (r.ia == InputActionName(a)) return r.p1;
        return "";
    }
    uiGameMenuScript* pad = nullptr;
};

TEST_F(NotepadPages, AKeyReboundFromTheListIsShownStoredAndUsed) {
    OpenSettingsPage(3);  // controls
    auto* list = FindObject(kControls + "/Keys")->GetComponent<uiInputBindings>();
    ASSERT_NE(list, nullptr);
    // Every action but the three axes has its row, in the list's groups.
    EXPECT_EQ(list->m_bindingInstances.size(), static_cast<size_t>(kInputActionCount - 3));
    EXPECT_EQ(list->m_groupInstances.size(), 4u);
    uiInputBinding_Simple* back = RowOf(*list, InputAction::Menu_Back);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_kbmString->text(), "Esc");
    EXPECT_EQ(back->m_inputActionTextUI->text(), "Back ");

    Press(back->gameObject());
    Frames(1);
    ASSERT_TRUE(list->isBinding());
    auto* group = FindObject(kControls + "/Keys")->GetComponent<ui::CanvasGroup>();
    EXPECT_FALSE(group->interactable());
    EXPECT_TRUE(FindObject(kControls + "/Keys/Hint")) << "the cancel hint is not shown";
    // Neither a press on empty space nor the back entry leaves the page while the list waits for a key.
    PressAt({20, 20});
    Frames(30);
    EXPECT_EQ(pad->m_depth, 2);
    Press(kControls + "/Entry0");
    Frames(30);
    EXPECT_EQ(pad->m_depth, 2);
    ASSERT_TRUE(list->isBinding());

    Key(KeyCode::B);
    Frames(3);
    EXPECT_FALSE(list->isBinding());
    EXPECT_TRUE(group->interactable());
    EXPECT_EQ(back->m_kbmString->text(), "B");
    EXPECT_EQ(stored(InputAction::Menu_Back), "B");
    // Only the first key changed: the second still backs out, the old first no longer does, the
    // new one does.
    Key(KeyCode::Backspace);
    Frames(50);
    EXPECT_EQ(pad->m_depth, 1);
    Press(kPad + "/Page1/Menu1/Entry3");
    Frames(50);
    ASSERT_EQ(pad->m_depth, 2);
    Key(KeyCode::Escape);
    Frames(50);
    EXPECT_EQ(host->m_screen, Page::MenuOptions);
    EXPECT_EQ(pad->m_depth, 2);
    Key(KeyCode::B);
    Frames(50);
    EXPECT_EQ(pad->m_depth, 1);
}

TEST_F(NotepadPages, ACaptureFolderIsChosenFromItsRow) {
    test_portal::PortalBus bus;
    const std::string before = gameStateScript::GetPathVideo();
    OpenSettingsPage(2);  // accessibility
    auto* row = FindObject(kAccess + "/Videos")->GetComponent<uiSavePathScript>();
    ASSERT_NE(row, nullptr);
    Press(kAccess + "/Videos");
    for (int i = 0; i < 5000 && !(row->pending() && row->pending()->done); ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Frames(2);
    EXPECT_EQ(bus.portal->calls, 1);
    EXPECT_EQ(bus.portal->lastTitle.rfind("Videos folder", 0), 0u) << bus.portal->lastTitle;
    EXPECT_EQ(bus.portal->lastStart, before);
    EXPECT_EQ(gameStateScript::GetPathVideo(), bus.portal->folder + "/");
    world.reset();  // before the bus goes
}

// Every label under the notepad (rows, entries, titles, the question box, the list's rows and
// headers) laid out in its own box in each language: no line wider than the box, no more lines
// than its height holds, and no id without a text.
TEST_F(NotepadPages, EveryLabelFitsItsBoxInEveryLanguage) {
    OpenSettingsPage(3);  // builds the rebinding list
    Object* notepad = FindObject(kPad);
    ASSERT_NE(notepad, nullptr);
    auto* hint = FindObject(kControls + "/Keys")->GetComponentInChildren<uiRebindCancelInstruction>(true);
    ASSERT_NE(hint, nullptr);
    LabelFit fit;
    fit.EveryLanguage(*notepad, [&](const std::string& language) {
        hint->Refresh();
        fit.Check(language, "the cancel hint", *hint->m_text);
    });
    EXPECT_GT(fit.checked, 16 * 80);
    EXPECT_TRUE(fit.misfits.empty()) << fit.misfits.size() << " misfit(s), the first: " << fit.First();
}

// With the pad the selection walks down a page's column of controls (the value of a stepper, never its
// arrows), across to the rows that span the page, and from the controls page's rows into the list,
// which scrolls to keep the selection shown.
TEST_F(NotepadPages, ThePadWalksDownTheAccessibilityPage) {
    EXPECT_EQ(PadWalk(2, 11),
              "ZoneChange/Value IconSize/Value Hints/Value Anywhere/Box Cooldown/Value Highlight/Value Shuffle/Box "
              "Confine/Box Menu4/Screenshots Menu4/Gifs Menu4/Videos Menu4/Entry0");
}

TEST_F(NotepadPages, ThePadWalksFromTheControlsRowsIntoTheListAndItScrolls) {
    const std::string walk = PadWalk(3, 20);
    EXPECT_EQ(walk.substr(0, walk.find(" row3 ")), "Sensitivity/Slider Vibration/Box Reverse/Box row0 row1 row2");
    EXPECT_EQ(walk.substr(walk.rfind(' ') + 1), "row17");
    auto* list = FindObject(kControls + "/Keys")->GetComponent<uiInputBindings>();
    EXPECT_LT(list->m_scrollRect->verticalNormalizedPosition(), 1);
}

// A stepper's value steps its row with the pad's sideways moves.
TEST_F(NotepadPages, ThePadStepsAValueSideways) {
    PadWalk(2, 1);  // on the icon size's value
    const int before = gameStateScript::GetAccessSetting(gameStateScript::accessSetting::iconsize);
    Pad(PadControl::DPadRight);
    EXPECT_EQ(gameStateScript::GetAccessSetting(gameStateScript::accessSetting::iconsize), (before + 1) % 3);
    Pad(PadControl::DPadLeft);
    EXPECT_EQ(gameStateScript::GetAccessSetting(gameStateScript::accessSetting::iconsize), before);
    EXPECT_EQ(Selected(), "IconSize/Value");
}

}  // namespace
