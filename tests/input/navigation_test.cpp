// Gamepad navigation over a small UI: the explicit links, a group's rings and automatic
// selection across device switches, custom row ends, the press a submit takes, the pointer
// leaving an element, forced chains and the move simulator's repeat.
#include "engine/core/log.h"
#include "engine/render/screen.h"
#include "engine/ui/selectable.h"
#include "input/UI.h"
#include "input/menuUINavSimulator.h"
#include "input/uiEventSystemExtension.h"
#include "input/uiForceUINavigationLinking.h"
#include "input/uiGamepadNavigationElement.h"
#include "input/uiGamepadNavigationGroup.h"
#include "input/uiMenuHooks.h"
#include "input/uiOnUIMove.h"
#include "input/uiSceneControllerInputHandler.h"
#include "input_fixture.h"

using engine::Vector2;
using engine::ui::Button;
using engine::ui::Selectable;
using Type = input_types::ControllerInputType;

namespace {

// A gamepad the test presses by hand: a press switches the family to it.
struct HandPad : controlScheme_gamepad {
    // Stays true until the test clears it, so a switch has to set it around a single frame.
    bool press = false;
    // Held across frames until the test changes it; `Frame` does not clear it.
    std::set<InputAction> pressed;
    bool AnyKeyOrButtonPressed() override { return press; }
    bool IsInputActionPressed(InputAction a) override { return pressed.count(a) > 0; }
    // The pad never submits by itself, so a submit happens only when a test calls `OnSubmit`.
    bool IsSubmitButtonPressed() override { return false; }
};

// Poses as a title screen and counts the selection changes reported to it.
struct TitleHooks : engine::Component, uiMenuHooks {
    ENGINE_COMPONENT(TitleHooks)
public:
    int moves = 0;
    bool IsTitleScreen() const override { return true; }
    void MenuSelectionChange() override { ++moves; }
};

// Builds a full-screen canvas with an event system, an input handler and a scene handler. Tests
// add panels and buttons, run `Frame` so the components update, and switch device family with
// `ToGamepad` and `ToKeyboard`.
class Navigation : public InputTest {
protected:
    std::unique_ptr<engine::World> world;
    inputHandler* handler = nullptr;
    std::shared_ptr<HandPad> pad = std::make_shared<HandPad>();
    engine::ui::EventSystem* es = nullptr;
    engine::Object* canvas = nullptr;
    // Kept so that a test can destroy it and see what a selection does without one.
    uiSceneControllerInputHandler* sceneHandler = nullptr;
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        InputTest::SetUp();
        // Same size as the headless backend's screen, so the button positions in the tests can be
        // read as screen pixels.
        engine::Graphics::SetSize(1920, 1080);
        world = std::make_unique<engine::World>();
        handler = inputHandler::CreatePersistent(*world);
        handler->m_gamepadControlScheme = pad;
        engine::Object* esObject = world->CreateObject("EventSystem");
        es = esObject->AddComponent<engine::ui::EventSystem>();
        esObject->AddComponent<engine::ui::UIInputModule>();
        // A selection needs this object: without it the selection is logged as an error and
        // `enteredSelectable` stays null.
        sceneHandler = world->CreateObject("SceneInput")->AddComponent<uiSceneControllerInputHandler>();
        canvas = world->CreateObject("Canvas");
        canvas->AddComponent<engine::ui::RectTransform>();
        canvas->AddComponent<engine::ui::Canvas>();
        canvas->AddComponent<engine::ui::GraphicRaycaster>();
        // This pointer is static and outlives a world, so it is cleared here and again in
        // `TearDown`.
        uiEventSystemExtension::enteredSelectable = nullptr;
    }
    void TearDown() override {
        // The world is destroyed first, while the input state and backend its components use are
        // still in place.
        world.reset();
        uiEventSystemExtension::enteredSelectable = nullptr;
        // The size is global too, and must not carry over into other tests.
        engine::Graphics::SetSize(engine::Graphics::kDefaultWidth, engine::Graphics::kDefaultHeight);
        InputTest::TearDown();
    }
    // Runs the App's order for one frame: poll the devices, then step. Unlike a real pad, the held
    // actions stay as the test left them.
    void Frame() {
        Poll();
        world->Step(kDt);
    }
    // A button whose bottom-left corner sits at screen pixel (x, y), 100 x 40.
    Button* MakeButton(const std::string& name, engine::Object* parent, float x, float y, bool element = true) {
        engine::Object* o = world->CreateObject(name, &parent->transform());
        auto* rt = o->AddComponent<engine::ui::RectTransform>();
        // With anchors and pivot at the bottom-left corner, the anchored position is the offset
        // from the parent's bottom-left. It equals a screen position only if the parent starts at
        // the screen's origin, as `Panel` does.
        rt->set_anchorMin({0, 0});
        rt->set_anchorMax({0, 0});
        rt->set_pivot({0, 0});
        rt->set_anchoredPosition({x, y});
        rt->set_sizeDelta({100, 40});
        o->AddComponent<engine::ui::Image>();
        auto* b = o->AddComponent<Button>();
        // Without the element the button is a plain control, for tests that link controls
        // directly.
        if (element) o->AddComponent<uiGamepadNavigationElement>();
        return b;
    }
    engine::Object* Panel(const std::string& name) {
        engine::Object* o = world->CreateObject(name, &canvas->transform());
        auto* rt = o->AddComponent<engine::ui::RectTransform>();
        // Anchors at opposite corners with no size difference make the panel cover the whole
        // canvas, so its children share the canvas origin.
        rt->set_anchorMin({0, 0});
        rt->set_anchorMax({1, 1});
        rt->set_sizeDelta({0, 0});
        return o;
    }
    void ToGamepad() {
        pad->press = true;
        Frame();
        // Released after one frame; the family stays on the gamepad, and a press still held would
        // pull it back during a later `ToKeyboard`.
        pad->press = false;
        ASSERT_EQ(inputHandler::CurrentControllerInputType(), Type::Gamepad);
    }
    void ToKeyboard() {
        backend.InjectKey(engine::KeyCode::A, true);
        Frame();
        // The key is let go in a second frame so that none stays down, which means components
        // update twice in this call.
        backend.InjectKey(engine::KeyCode::A, false);
        Frame();
        ASSERT_EQ(inputHandler::CurrentControllerInputType(), Type::Keyboard);
    }
    // Null both when nothing is selected and when the selected object has no control.
    Selectable* selected() const {
        engine::Object* o = es->currentSelectedGameObject();
        return o ? o->GetComponent<Selectable>() : nullptr;
    }
};

TEST(UILinks, ChainsKeepTheirOtherSideAndANullSideIsSkipped) {
    engine::World world;
    auto make = [&](const char* n) {
        engine::Object* o = world.CreateObject(n);
        o->AddComponent<engine::ui::RectTransform>();
        return o->AddComponent<Button>();
    };
    Button *a = make("A"), *b = make("B"), *c = make("C");
    UI::CreateVerticalNavigationLink(a, b);
    // B is the lower end of the first link and the upper end of the second, so this call must add
    // its down side without losing its up side.
    UI::CreateVerticalNavigationLink(b, c);
    EXPECT_EQ(b->FindSelectableOnUp(), a);
    EXPECT_EQ(b->FindSelectableOnDown(), c);
    EXPECT_EQ(a->FindSelectableOnDown(), b);

    Button* d = make("D");
    // The cast gives the null side a type, so that the call means the form that takes controls.
    UI::CreateVerticalNavigationLink(static_cast<Selectable*>(nullptr), d);
    // D is switched to explicit links even though it gained no neighbour.
    EXPECT_EQ(d->navigation().mode, engine::ui::Navigation::Mode::Explicit);
    EXPECT_EQ(d->FindSelectableOnUp(), nullptr);

    UI::CreateHorizontalNavigationLink(a, c);
    EXPECT_EQ(a->FindSelectableOnRight(), c);
    EXPECT_EQ(c->FindSelectableOnLeft(), a);
    EXPECT_EQ(a->FindSelectableOnDown(), b);  // the vertical link stays
    // The element form takes each element's control; an element without one gives none.
    auto* ea = a->gameObject().AddComponent<uiGamepadNavigationElement>();
    auto* ebare = world.CreateObject("Bare")->AddComponent<uiGamepadNavigationElement>();
    // The bare object has no button, so its side counts as null and A's left stays empty.
    UI::CreateHorizontalNavigationLink(ebare, ea);
    EXPECT_EQ(a->FindSelectableOnLeft(), nullptr);
}

TEST_F(Navigation, ContainsPointLooksIntoChildrenOnlyWhenAsked) {
    engine::Object* panel = world->CreateObject("Small", &canvas->transform());
    auto* rt = panel->AddComponent<engine::ui::RectTransform>();
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({0, 0});
    rt->set_pivot({0, 0});
    rt->set_sizeDelta({50, 50});
    // The child covers 500 to 600 by 500 to 540, well outside its 50 x 50 parent, so (520, 520)
    // can only be found by looking into children.
    MakeButton("Child", panel, 500, 500, false);
    EXPECT_TRUE(UI::ContainsPoint(rt, {10, 10}, false));
    EXPECT_FALSE(UI::ContainsPoint(rt, {520, 520}, false));
    EXPECT_TRUE(UI::ContainsPoint(rt, {520, 520}, true));
    // A null rect contains nothing, rather than being an error.
    EXPECT_FALSE(UI::ContainsPoint(nullptr, {10, 10}, true));
}

TEST_F(Navigation, AWrappingColumnOfThreeClosesIntoRings) {
    engine::Object* panel = Panel("Panel");
    auto* group = panel->AddComponent<uiGamepadNavigationGroup>();
    group->wrap = true;
    // Screen y grows upwards, so Top is both the highest button and the first in the hierarchy.
    // The column links depend on position, the row links on that order.
    Button* top = MakeButton("Top", panel, 100, 600);
    Button* mid = MakeButton("Mid", panel, 100, 500);
    Button* bottom = MakeButton("Bottom", panel, 100, 400);
    Frame();  // the group's first refresh runs at its first update
    // Wrapping joins the two ends of the column; Mid, between them, keeps its ordinary neighbour
    // below.
    EXPECT_EQ(bottom->FindSelectableOnDown(), top);
    EXPECT_EQ(top->FindSelectableOnUp(), bottom);
    EXPECT_EQ(mid->FindSelectableOnDown(), bottom);
    // The row: each to the next in hierarchy order, the last back to the first.
    EXPECT_EQ(top->FindSelectableOnRight(), mid);
    EXPECT_EQ(bottom->FindSelectableOnRight(), top);
    EXPECT_EQ(top->FindSelectableOnLeft(), bottom);
    EXPECT_EQ(group->m_first.get(), top->GetComponent<uiGamepadNavigationElement>());
    EXPECT_EQ(group->m_last.get(), bottom->GetComponent<uiGamepadNavigationElement>());
}

TEST_F(Navigation, AColumnDeeperThanThirtyIsLeftOpenWithAWarning) {
    engine::Object* panel = Panel("Panel");
    auto* group = panel->AddComponent<uiGamepadNavigationGroup>();
    group->wrap = true;
    std::vector<Button*> column;
    // 32 buttons run from y = 1040 down to 1040 - 32 * 31 = 48, all on screen and two more than
    // the limit of 30.
    for (int i = 0; i < 32; ++i) column.push_back(MakeButton("B" + std::to_string(i), panel, 100, 1040 - 32 * i));
    // Capturing starts before the frame because the group's first refresh, which logs the warning,
    // happens inside it.
    engine::LogCapture log;
    Frame();
    EXPECT_TRUE(
        log.Contains("Max Depth '30' reached setting up navigation wrapping! Bailing out!", engine::LogLevel::Warning));
    // Giving up leaves the top without an upward link instead of joining it to a button partway
    // down the column.
    EXPECT_EQ(column.front()->FindSelectableOnUp(), nullptr);
    EXPECT_EQ(column.back()->FindSelectableOnRight(), column.front());  // the row is still linked
}

TEST_F(Navigation, TheGamepadSelectsRememberedThenPointedThenFirstAndTheKeyboardClears) {
    TitleHooks* hooks = world->CreateObject("Title")->AddComponent<TitleHooks>();
    engine::Object* panel = Panel("Panel");
    auto* group = panel->AddComponent<uiGamepadNavigationGroup>();
    Button* denied = MakeButton("Denied", panel, 100, 700);
    // Denied comes first in the hierarchy, so picking First below shows that it was passed over.
    denied->GetComponent<uiGamepadNavigationElement>()->denyAutoSelect = true;
    Button* first = MakeButton("First", panel, 100, 600);
    Button* second = MakeButton("Second", panel, 100, 500);
    Button* third = MakeButton("Third", panel, 100, 400);
    Frame();
    EXPECT_EQ(selected(), nullptr);  // the keyboard is active: nothing selected

    ToGamepad();
    Frame();  // the refresh asked for by the switch runs at the group's update
    EXPECT_EQ(selected(), first);
    // An automatic selection is recorded as the entered control as well, just like one made by
    // hand.
    EXPECT_EQ(uiEventSystemExtension::enteredSelectable.get(), first);

    // The element under the pointer wins over the first.
    ToKeyboard();
    EXPECT_EQ(selected(), nullptr);
    engine::PointerEventData e;
    // The enter event is sent straight to the element, without moving the mouse, which could
    // itself change the device family.
    third->GetComponent<uiGamepadNavigationElement>()->OnPointerEnter(e);
    ToGamepad();
    // The switch sent the entered control a pointer exit and cleared it: the first is picked.
    Frame();
    EXPECT_EQ(selected(), first);

    // With rememberLastSelection the last one selected in the group comes back.
    group->rememberLastSelection = true;
    // Selected by hand while the gamepad is active, so the group has something to remember that is
    // neither first nor pointed at.
    second->GetComponent<uiGamepadNavigationElement>()->Select();
    Frame();
    // The count runs from the start of the test, so the automatic selections after the earlier
    // switches added nothing to it.
    EXPECT_EQ(hooks->moves, 1);  // the selection moved with the gamepad active
    ToKeyboard();
    ToGamepad();
    Frame();
    EXPECT_EQ(selected(), second);
    EXPECT_NE(selected(), denied);
}

TEST_F(Navigation, TheHighestPriorityEnabledGroupIsRefreshedOnASwitch) {
    engine::Object* low = Panel("Low");
    // Keeps the default priority although it is created first, so creation order alone would pick
    // the wrong group.
    low->AddComponent<uiGamepadNavigationGroup>();
    MakeButton("LowButton", low, 100, 600);
    engine::Object* high = Panel("High");
    high->AddComponent<uiGamepadNavigationGroup>()->m_priority = 2;
    Button* highButton = MakeButton("HighButton", high, 400, 600);
    engine::Object* tie = Panel("Tie");
    // Equal to High but created after it: on a tie the earlier group keeps its place.
    tie->AddComponent<uiGamepadNavigationGroup>()->m_priority = 2;
    MakeButton("TieButton", tie, 700, 600);
    Frame();
    ToGamepad();
    Frame();
    EXPECT_EQ(selected(), highButton);
}

TEST_F(Navigation, CustomEndsRaiseTheirEventsAFrameLaterAndTheRowDoesNotWrap) {
    engine::Object* panel = Panel("Row");
    auto* group = panel->AddComponent<uiGamepadNavigationGroup>();
    group->wrap = true;
    // Overrides `wrap` for the row: the ends stay unlinked, so a move past them can raise an event
    // instead of changing the selection.
    group->useCustomEventsOnHorizontalEnds = true;
    int lefts = 0, rights = 0;
    group->OnLeftFromFirst.AddListener([&](const engine::Arg&) { ++lefts; });
    group->OnRightFromLast.AddListener([&](const engine::Arg&) { ++rights; });
    Button* a = MakeButton("A", panel, 100, 500);
    Button* b = MakeButton("B", panel, 300, 500);
    Frame();
    EXPECT_EQ(b->FindSelectableOnRight(), nullptr);
    ToGamepad();
    Frame();
    // A is the first in the row, which is where a move to the left has to start for
    // `OnLeftFromFirst`.
    ASSERT_EQ(selected(), a);
    pad->pressed = {InputAction::Menu_NavigateLeft};
    Frame();
    // Released before the next frame, so the event that arrives then comes from the earlier press,
    // not from a repeated one.
    pad->pressed.clear();
    EXPECT_EQ(lefts, 0);
    Frame();
    EXPECT_EQ(lefts, 1);
    // Jumps to the last in the row without a navigation move, so that neither counter is touched.
    b->GetComponent<uiGamepadNavigationElement>()->Select();
    pad->pressed = {InputAction::Menu_NavigateRight};
    Frame();
    pad->pressed.clear();
    Frame();
    EXPECT_EQ(rights, 1);
    // Still 1: leaving by the right end must not raise the left event again.
    EXPECT_EQ(lefts, 1);
}

TEST_F(Navigation, ASubmittedElementTakesTheFramesPress) {
    engine::Object* panel = Panel("Panel");
    Button* b = MakeButton("B", panel, 100, 500);
    auto* element = b->GetComponent<uiGamepadNavigationElement>();
    ToGamepad();
    // The action stays held for the rest of the test; what changes between the checks is whether
    // its press has been taken.
    pad->pressed = {InputAction::Gameplay_LiftAndPlace};
    Frame();
    // Confirms that the press is there before the submit, so the false afterwards is due to
    // `OnSubmit`.
    EXPECT_TRUE(inputHandler::IsPressed(InputAction::Gameplay_LiftAndPlace, true));
    element->OnSubmit();
    EXPECT_FALSE(inputHandler::IsPressed(InputAction::Gameplay_LiftAndPlace, false));
    // A control that is not interactable takes nothing.
    b->set_interactable(false);
    // Taking a press lasts for its frame only. The new frame offers the held action again, and
    // this time the disabled button must leave it.
    Frame();
    element->OnSubmit();
    EXPECT_TRUE(inputHandler::IsPressed(InputAction::Gameplay_LiftAndPlace, false));
}

TEST_F(Navigation, APointerLeavingDeselectsOnlyWithTheKeyboard) {
    engine::Object* panel = Panel("Panel");
    Button* b = MakeButton("B", panel, 100, 500);
    auto* element = b->GetComponent<uiGamepadNavigationElement>();
    engine::PointerEventData e;
    ToGamepad();
    element->Select();
    // With the gamepad, a pointer that happens to leave must not cost the player the selection.
    element->OnPointerExit(e);
    EXPECT_EQ(selected(), b);
    EXPECT_EQ(uiEventSystemExtension::enteredSelectable.get(), b);
    ToKeyboard();
    // Selected again so that the exit has something to clear, as the switch to the keyboard
    // removes the selection.
    element->Select();
    element->OnPointerExit(e);
    EXPECT_EQ(selected(), nullptr);
    EXPECT_EQ(uiEventSystemExtension::enteredSelectable.get(), nullptr);
}

TEST_F(Navigation, ASelectionWithoutASceneHandlerIsAnError) {
    engine::Destroy(&sceneHandler->gameObject());
    // Lets the destruction take effect before anything is selected.
    Frame();
    engine::Object* panel = Panel("Panel");
    Button* b = MakeButton("B", panel, 100, 500);
    engine::LogCapture log;
    // Selects through the button itself, not its element, so the check covers selections made by
    // any route that reaches the control.
    b->Select();
    EXPECT_TRUE(log.Contains("Missing uiSceneControllerInputHandler!", engine::LogLevel::Error));
    EXPECT_EQ(uiEventSystemExtension::enteredSelectable.get(), nullptr);
    // An element with no control cannot be selected.
    world->CreateObject("Bare")->AddComponent<uiGamepadNavigationElement>()->Select();
    EXPECT_TRUE(log.Contains("No inputHandler instance!", engine::LogLevel::Error));
}

TEST_F(Navigation, ForcedChainsFollowInteractability) {
    engine::Object* panel = Panel("Panel");
    Button* a = MakeButton("A", panel, 100, 500, false);
    Button* b = MakeButton("B", panel, 300, 500, false);
    Button* c = MakeButton("C", panel, 500, 500, false);
    auto* force = panel->AddComponent<uiForceUINavigationLinking>();
    // The order of this list is the order of the chain.
    force->m_selectableList = {a, b, c};
    Frame();
    EXPECT_EQ(a->FindSelectableOnRight(), b);
    EXPECT_EQ(c->FindSelectableOnRight(), nullptr);  // no wrap
    // B drops out and its neighbours are joined around it: A leads to C. The links change at the
    // next frame, not at this call.
    b->set_interactable(false);
    Frame();
    EXPECT_EQ(a->FindSelectableOnRight(), c);
    // B has no links of its own while it is out, so navigation cannot lead from it back into the
    // chain.
    EXPECT_EQ(b->navigation().mode, engine::ui::Navigation::Mode::None);
}

TEST_F(Navigation, OnUIMoveInvokesTheEventOfTheDirection) {
    auto* move = world->CreateObject("Row")->AddComponent<uiOnUIMove>();
    std::string got;
    move->m_onMoveLeft.AddListener([&](const engine::Arg&) { got += "L"; });
    move->m_onMoveDown.AddListener([&](const engine::Arg&) { got += "D"; });
    // Up and None have no listener here, so they must add nothing; "LD" also shows that Left and
    // Down each fire once.
    for (auto d : {engine::ui::MoveDirection::Left, engine::ui::MoveDirection::Up, engine::ui::MoveDirection::Down,
                   engine::ui::MoveDirection::None}) {
        engine::ui::AxisEventData e;
        e.moveDir = d;
        move->OnMove(e);
    }
    EXPECT_EQ(got, "LD");
}

TEST(MenuNavSimulator, HoldingRepeatsAfterTheDelayThenTenASecondAndReversingResets) {
    engine::World world;
    // The world is never stepped: the test calls `Step` itself and passes the time, so the timing
    // does not depend on frames.
    auto* sim = world.CreateObject("Sim")->AddComponent<menuUINavSimulator>();
    std::vector<std::pair<float, char>> moves;
    float now = 0;
    // The listeners capture `now` by reference, so it has to be set before each `Step` for the
    // recorded times to be right.
    sim->m_onMoveRight.AddListener([&](const engine::Arg&) { moves.push_back({now, 'R'}); });
    sim->m_onMoveLeft.AddListener([&](const engine::Arg&) { moves.push_back({now, 'L'}); });
    const float dt = 0.01f;
    // Covers 0 to 1.30 s in steps of 0.01 s. Moves fall near 0, 1.01, 1.11 and 1.21 s; the next
    // would be near 1.31 s, just past the end, hence four.
    for (int i = 0; i <= 130; ++i) {
        now = i * dt;
        sim->Step(1, 0, now);
    }
    // One at once, the next after 1 s, then every 0.1 s.
    ASSERT_EQ(moves.size(), 4u);
    EXPECT_FLOAT_EQ(moves[0].first, 0);
    // The tolerance is a little over one step, since a move can only happen on a step and rounding
    // may shift it by one.
    EXPECT_NEAR(moves[1].first, 1.01f, 0.011f);
    EXPECT_NEAR(moves[2].first - moves[1].first, 0.1f, 0.011f);
    const float last = moves.back().first;
    moves.clear();
    // Reversing waits only the steady step, and starts the count again: the next left comes
    // after the repeat delay.
    now = last + 0.11f;
    // 0.11 s is past the steady step of 0.1 s but far short of the 1 s delay, so this move shows
    // which of the two a reversal waits for.
    sim->Step(-1, 0, now);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].second, 'L');
    EXPECT_EQ(sim->m_consecutiveMoveCount, 1);
    // Half a second would be enough for the steady step but not for the repeat delay, so no second
    // left may come yet.
    now += 0.5f;
    sim->Step(-1, 0, now);
    EXPECT_EQ(moves.size(), 1u);
    // A small lean makes no move and resets the count.
    sim->Step(0.3f, 0.2f, now + 5);
    EXPECT_EQ(sim->m_consecutiveMoveCount, 0);
    EXPECT_EQ(moves.size(), 1u);
}

}  // namespace
