// The pause notepad: page flips frame by frame both ways, back-outs by depth, buttons ignored while a
// page turns, the mouse picture, the items-anywhere box; and the plain screen transition.
#include <gtest/gtest.h>

#include "screen_rig.h"
#include "engine/ui/graphic.h"
#include "state/gameStateScript.h"
#include "ui/uiGameMenuScript.h"
#include "ui/uiTransitionScript.h"

using namespace engine;
using namespace screen_test;

namespace {

// Builds a notepad by hand, without a scene file: three pages, six menus and six flip frames, each
// a bare object whose active flag is all the tests read. The tests call the menu's methods
// directly and step the world in tenths of a turn, so every stage of a flip can be checked
// exactly.
class Notepad : public ::testing::Test {
protected:
    void SetUp() override {
        stage.Open(world);
        Object* o = stage.Screen(1);
        o->AddComponent<ui::CanvasGroup>();
        menu = o->AddComponent<uiGameMenuScript>();
        // The menu needs its host to leave the notepad: backing out at depth 0 asks this host for
        // the gameplay screen.
        menu->m_ui = stage.host;
        auto child = [&](const std::string& name, bool active) {
            Object* c = world.CreateObject(name, &o->transform());
            c->AddComponent<ui::RectTransform>();
            c->SetActive(active);
            return c;
        };
        // Only page 0 and menu 0 start active and no flip frame does, which matches a notepad
        // resting at depth 0.
        for (int i = 0; i < 3; ++i) menu->m_pages.emplace_back(child("Page" + std::to_string(i), i == 0));
        for (int i = 0; i < 6; ++i) menu->m_menus.emplace_back(child("Menu" + std::to_string(i), i == 0));
        for (int i = 0; i < 6; ++i) menu->m_frames.push_back({{child("Flip" + std::to_string(i), false)}});
        menu->m_root = child("Root", true)->GetComponent<ui::RectTransform>();
        menu->m_pencil = child("Pencil", true)->GetComponent<ui::RectTransform>();
        // The switch comes after the lists are filled, so the menu does not run these frames with
        // them empty. The assertion below confirms that the object from Screen(1) is the one this
        // screen index turns on.
        stage.host->SwitchScreen(gameUIScript::ScreenIndex::MenuOptions);
        stage.Frames(6);
        ASSERT_TRUE(o->activeSelf());
    }
    // The materials are static and outlive the world that each test owns, so entries left here
    // would carry over into the next test.
    void TearDown() override { itemScript::s_materials.clear(); }
    // One frame in which the flip moves a tenth of the way.
    void Tenth() { world.Step(1.0f / 18.0f); }
    // Which of a list is shown, as indexes ("1", "" for none, "0 2" for two).
    static std::string Shown(const std::vector<Ref<Object>>& list) {
        std::string out;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]->activeSelf()) out += (out.empty() ? "" : " ") + std::to_string(i);
        return out;
    }
    // Frames are numbered from 1 here, unlike the indexes from Shown, so "6" is the last of the
    // six. An empty string means no flip frame is shown.
    std::string Frame() const {
        std::string out;
        for (size_t i = 0; i < menu->m_frames.size(); ++i)
            if (menu->m_frames[i].parts[0]->activeSelf()) out += std::to_string(i + 1);
        return out;
    }
    bool Blocking() const { return menu->GetComponent<ui::CanvasGroup>()->blocksRaycasts(); }
    World world;
    // Declared after the world so that it is destroyed first, while the world it was opened on
    // still exists.
    ScreenStage stage;
    uiGameMenuScript* menu = nullptr;
};

TEST_F(Notepad, TurnsForwardShowingTheMenuFirstAndThePageLast) {
    menu->ShowSettings();
    EXPECT_FALSE(Blocking()) << "no clicks while the page turns";
    // Per frame: the flip frame shown, the menu, the page.
    const std::vector<std::array<std::string, 3>> expected = {{"", "0", "0"},  {"1", "1", "0"}, {"1", "1", "0"},
                                                              {"2", "1", "0"}, {"3", "1", "0"}, {"3", "1", "0"},
                                                              {"4", "1", "0"}, {"4", "1", "0"}, {"5", "1", "0"},
                                                              {"6", "1", "1"}};
    // The frame numbers follow the whole part of 6 x progress: 0.1 gives 0, so nothing shows yet,
    // 0.4 gives 2.4 and frame 2, and 1.0 gives frame 6. The new menu appears with frame 1, but the
    // new page waits for the last step.
    for (size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(k + 1);
        if (k == 4) menu->ShowMain();  // a page button during the flip does nothing
        Tenth();
        EXPECT_EQ(Frame(), expected[k][0]);
        EXPECT_EQ(Shown(menu->m_menus), expected[k][1]);
        EXPECT_EQ(Shown(menu->m_pages), expected[k][2]);
    }
    // Depth 1 shows that the ShowMain call made in the middle of the flip was dropped and not
    // queued for later.
    EXPECT_EQ(menu->m_depth, 1);
    EXPECT_TRUE(Blocking());
}

TEST_F(Notepad, BacksOutOneDepthAtATimeAndThenResumes) {
    menu->ShowSettings();
    // Ten tenths finish the turn. The next page button must wait for that, since calls made during
    // a flip are ignored.
    for (int k = 0; k < 10; ++k) Tenth();
    menu->ShowSettingsAudio();
    for (int k = 0; k < 10; ++k) Tenth();
    ASSERT_EQ(menu->m_depth, 2);
    ASSERT_EQ(Shown(menu->m_menus), "2");
    const Vector2 pencil = menu->m_pencilPosition;
    menu->BackOut();
    EXPECT_EQ(menu->m_pencilPosition, pencil) << "the pencil does not jump for a back-out";
    // Back: the shallower page from the first flip frame, the menu at the end.
    Tenth();
    // Going back, the frame number is 6 less the forward one: a tenth of the way gives 6 - 0 = 6,
    // and two tenths give 6 - 1 = 5, which is when the page changes.
    EXPECT_EQ(Shown(menu->m_pages), "2") << "frame 6 is still the last one shown";
    Tenth();
    EXPECT_EQ(Frame(), "5");
    EXPECT_EQ(Shown(menu->m_pages), "1");
    EXPECT_EQ(Shown(menu->m_menus), "2");
    // With the two steps above this makes ten, a whole turn. Unlike a forward turn, which rests on
    // frame 6, this one ends with no flip frame shown.
    for (int k = 0; k < 8; ++k) Tenth();
    EXPECT_EQ(Frame(), "");
    EXPECT_EQ(Shown(menu->m_menus), "1");
    EXPECT_EQ(menu->m_depth, 1);
    menu->BackOut();
    for (int k = 0; k < 10; ++k) Tenth();
    EXPECT_EQ(menu->m_depth, 0);
    EXPECT_EQ(Shown(menu->m_menus), "0");
    menu->BackOut();
    // No frame has run since the last back-out, so the request is read from the host's pending
    // screen and not from its current one.
    EXPECT_EQ(stage.host->m_pendingScreen, gameUIScript::ScreenIndex::Gameplay);
    EXPECT_FALSE(menu->m_pencilReactive);
    EXPECT_EQ(menu->m_pencilGoal, (Vector2{-145, 200}));
}

TEST_F(Notepad, ABackWithTheItemsAnywhereBoxOpenAnswersNo) {
    menu->m_confirmBox = world.CreateObject("Confirm", &menu->transform());
    menu->m_confirmBox->SetActive(false);
    // Starts at 1 so that the 0 read later proves the back-out wrote the answer.
    gameStateScript::SetAccessSetting(gameStateScript::accessSetting::itemsanywhere, 1);
    menu->ShowConfirm();
    EXPECT_TRUE(menu->m_confirmBox->activeSelf());
    EXPECT_FALSE(menu->GetComponent<ui::CanvasGroup>()->interactable());
    menu->BackOut();
    EXPECT_FALSE(menu->m_confirmBox->activeSelf());
    EXPECT_EQ(gameStateScript::GetAccessSetting(gameStateScript::accessSetting::itemsanywhere), 0);
    EXPECT_TRUE(menu->GetComponent<ui::CanvasGroup>()->interactable());
    // The notepad is at depth 0, where a plain back-out would ask for Gameplay. The pending screen
    // still being the one from SetUp shows that the box used up the call.
    EXPECT_EQ(stage.host->m_pendingScreen, gameUIScript::ScreenIndex::MenuOptions) << "and nothing more";
}

TEST_F(Notepad, TheMousePictureShowsOnATallPadOrBesideANarrowText) {
    Object* pad = world.CreateObject("Pad", &menu->transform());
    menu->m_notepad = pad->AddComponent<ui::RectTransform>();
    Object* text = world.CreateObject("Text", &menu->transform());
    text->AddComponent<ui::RectTransform>();
    auto* t = text->AddComponent<ui::Text>();
    t->set_font(ui::FontAsset::Default());
    menu->m_menusOverlapText = {t};
    menu->m_menusMouse = {world.CreateObject("Mouse", &menu->transform())->AddComponent<ui::Image>()};
    struct Case {
        float height;
        std::string text;
        bool shown;
    };
    // The first two cases show that either condition is enough. At 461 the picture stays even
    // beside forty wide letters, and at 460 it stays only because the text is short. The third
    // fails both.
    const std::vector<Case> cases = {{461, std::string(40, 'W'), true},
                                     {460, "ok", true},
                                     {460, "a menu text far too wide for a short notepad", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        menu->m_notepad->set_sizeDelta({300, c.height});
        t->set_text(c.text);
        // Called directly so that the choice is made again for the new height and text. The pad's
        // width of 300 is the same in each case.
        menu->OnEnable();
        EXPECT_EQ(menu->m_menusMouse[0]->gameObject().activeSelf(), c.shown) << t->preferredWidth();
    }
}

TEST(ScreenTransition, SizesFadesAndSlides) {
    World world;
    Object* o = world.CreateObject("screen");
    auto* rect = o->AddComponent<ui::RectTransform>();
    auto* group = o->AddComponent<ui::CanvasGroup>();
    auto* tr = o->AddComponent<uiTransitionScript>();
    // Runs before m_slide and m_fade are set, so it also checks that a transition with neither of
    // them can be stepped.
    tr->Lerp(0.5f);
    EXPECT_EQ(rect->sizeDelta(), (Vector2{30, 30})) << "a screen with neither fade nor slide still resizes";
    Object* slide = world.CreateObject("slide", &o->transform());
    tr->m_slide = slide->AddComponent<ui::RectTransform>();
    tr->m_fade = group;
    struct Case {
        float t;
        bool reverse;
        float size, y;
    };
    // Size and slide follow the square of what remains: at 0.5 that is 0.25, so 120 becomes 30 and
    // -600 becomes -150. Reversed, the slide comes from the other side with a longer reach, 800 x
    // 0.25 = 200. The alpha is simply t.
    for (const Case& c :
         std::vector<Case>{{0, false, 120, -600}, {0.5f, false, 30, -150}, {0.5f, true, 30, 200}, {1, false, 0, 0}}) {
        SCOPED_TRACE(c.t);
        tr->m_slideReverse = c.reverse;
        tr->Lerp(c.t);
        EXPECT_EQ(rect->sizeDelta().x, c.size);
        EXPECT_EQ(tr->m_slide->anchoredPosition().y, c.y);
        EXPECT_EQ(group->alpha(), c.t);
    }
    // The message is sent by name to the screen object, so renaming the handler would break this
    // without a compile error.
    o->SendMessage("ControlsActive", false);
    EXPECT_FALSE(group->blocksRaycasts());
    o->SendMessage("ControlsActive", true);
    EXPECT_TRUE(group->blocksRaycasts());
}

}  // namespace
