// Touch and its widgets: the native source, swipes, the credits scroller, and the element helpers
// (visual state, anchor, the room arrow's morph).
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/ui/slider.h"
#include "input/uiMenuHooks.h"
#include "input/uiTouchWidgets.h"
#include "input/uiVisualInteractiveState.h"
#include "input_fixture.h"
#include "ui/uiElements.h"

using engine::Touch;
using engine::TouchPhase;
using engine::Vector2;

namespace {

// Feeds made-up fingers to the input backend and checks what the touch source, the swipe listener
// and the credits scroller make of them; the anchor, the room arrow and the button tint are driven
// with values set directly. The fixture's Frame is one tick of 0.05 s: the touches are injected,
// the input is polled, then the world steps, so components see the touches of their own frame.
// Each call passes the full list of fingers, and leaving one out is how it lifts. Expected
// distances and times follow from the 1920 by 1080 screen and that fixed step.
Touch finger(int id, Vector2 p, TouchPhase phase) {
    Touch t;
    t.fingerId = id;
    t.position = p;
    t.phase = phase;
    return t;
}

class TouchUi : public InputTest {
protected:
    std::unique_ptr<engine::World> world;
    inputHandler* handler = nullptr;
    engine::Object* canvas = nullptr;
    static constexpr float kDt = 0.05f;
    void SetUp() override {
        InputTest::SetUp();
        // The swipe length is a share of the screen width, so the pixel distances in these tests
        // hold at this size alone.
        engine::Graphics::SetSize(1920, 1080);
        world = std::make_unique<engine::World>();
        handler = inputHandler::CreatePersistent(*world);
        canvas = world->CreateObject("Canvas");
        canvas->AddComponent<engine::ui::RectTransform>();
        canvas->AddComponent<engine::ui::Canvas>();
    }
    void TearDown() override {
        // The world goes before the base fixture is torn down, so components are destroyed while
        // the input they use still exists.
        world.reset();
        // The size is global state and is put back for the tests that run afterwards.
        engine::Graphics::SetSize(engine::Graphics::kDefaultWidth, engine::Graphics::kDefaultHeight);
        InputTest::TearDown();
    }
    void Frame(std::vector<Touch> touches) {
        backend.InjectTouches(touches);
        Poll();
        world->Step(kDt);
    }
    // Anchors and pivot all sit at the lower left, so pos is the rect's lower left corner measured
    // from its parent's, and size is its extent in pixels. Without a parent the rect goes under
    // the canvas.
    engine::ui::RectTransform* Rect(const std::string& name, Vector2 pos, Vector2 size,
                                    engine::Object* parent = nullptr) {
        engine::Object* o = world->CreateObject(name, &(parent ? parent : canvas)->transform());
        auto* rt = o->AddComponent<engine::ui::RectTransform>();
        rt->set_anchorMin({0, 0});
        rt->set_anchorMax({0, 0});
        rt->set_pivot({0, 0});
        rt->set_anchoredPosition(pos);
        rt->set_sizeDelta(size);
        return rt;
    }
};

TEST_F(TouchUi, TheNativeSourceAnswersFromTheDevice) {
    Frame({finger(0, {10, 10}, TouchPhase::Began), finger(1, {20, 20}, TouchPhase::Began)});
    touchScheme_native native;
    EXPECT_EQ(native.TouchCount(), 2);
    EXPECT_TRUE(native.IsTouchDown());
    EXPECT_TRUE(native.IsTouchDown(1));
    EXPECT_FALSE(native.IsTouchDown(2));
    EXPECT_EQ(native.GetTouch(1).fingerId, 1);
    // With two fingers down, index 5 is out of range and yields a touch whose fingerId is -1.
    EXPECT_EQ(native.GetTouch(5).fingerId, -1);
    EXPECT_EQ(native.Touches().size(), 2u);
    EXPECT_EQ(inputHandler::CurrentControllerInputType(), input_types::ControllerInputType::Touch);
}

// The four listeners append a letter to one string, so a single comparison checks the direction,
// that it fired once and that no other direction fired as well. Refused swipes leave the string
// empty.
TEST_F(TouchUi, SwipesByDirectionLengthTimeAndFingers) {
    auto* rect = Rect("Swipe", {0, 0}, {1920, 540});  // the lower half of the screen
    auto* swipe = rect->gameObject().AddComponent<uiSwipeListener>();
    std::string got;
    swipe->m_onSwipeUp.AddListener([&](const engine::Arg&) { got += "U"; });
    swipe->m_onSwipeDown.AddListener([&](const engine::Arg&) { got += "D"; });
    swipe->m_onSwipeLeft.AddListener([&](const engine::Arg&) { got += "L"; });
    swipe->m_onSwipeRight.AddListener([&](const engine::Arg&) { got += "R"; });
    struct Case {
        const char* name;
        Vector2 from, step;  // per frame
        int frames;
        bool secondFinger;
        const char* want;
    };
    // 0.1 of the screen width is 192 pixels; frames are 0.05 s.
    const Case cases[] = {
        {"down", {900, 400}, {0, -100}, 3, false, "D"},
        {"right", {900, 300}, {100, 0}, 3, false, "R"},
        {"left", {900, 300}, {-100, 0}, 3, false, "L"},
        {"up within 10 degrees", {900, 100}, {15, 100}, 3, false, "U"},
        {"diagonal", {900, 300}, {100, 100}, 3, false, ""},
        {"outside the rect", {900, 800}, {0, -100}, 4, false, ""},
        {"too slow", {900, 400}, {0, -15}, 14, false, ""},
        {"a second finger", {900, 400}, {0, -100}, 3, true, ""},
    };
    // Three steps of 100 make 300 pixels, well past 192. The slow case covers 14 * 15 = 210 pixels
    // but passes 192 in its 13th step, 0.65 s after the start. The slanted one leans atan(15 /
    // 100), about 8.5 degrees, from straight up. The outside case starts at y 800 and is inside
    // the rect, at 500, by its third step, so it is the starting point that rules it out.
    for (const Case& c : cases) {
        got.clear();
        // Frames without fingers end the previous case's touch, so the next Began opens a fresh
        // swipe.
        Frame({});
        Frame({});
        Vector2 p = c.from;
        Frame({finger(0, p, TouchPhase::Began)});
        for (int i = 0; i < c.frames; ++i) {
            p = {p.x + c.step.x, p.y + c.step.y};
            std::vector<Touch> t{finger(0, p, TouchPhase::Moved)};
            // The extra finger is there for one frame only, yet the swipe stays dead after it has
            // gone.
            if (c.secondFinger && i == 0) t.push_back(finger(1, {100, 100}, TouchPhase::Began));
            Frame(t);
        }
        for (int i = 0; i < 2; ++i) Frame({finger(0, p, TouchPhase::Stationary)});  // the end is tested a frame later
        EXPECT_EQ(got, c.want) << c.name;
    }
    // A finger that stays down after a swipe starts nothing new; a device switch cancels.
    got.clear();
    Frame({});
    Frame({finger(0, {900, 400}, TouchPhase::Began)});
    EXPECT_EQ(swipe->m_phase, uiSwipeListener::Phase::Swiping);
    // The event is raised by hand while the finger is still down, so the cancel cannot come from a
    // lift.
    inputHandler::OnControllerInputTypeChanged.Invoke();
    EXPECT_EQ(swipe->m_phase, uiSwipeListener::Phase::Cancelled);
}

// 600 - 408 is exactly 192, so the limit itself counts as reached. The event waits for the next
// frame even though the finger no longer moves.
TEST_F(TouchUi, ASwipeReachingTheRadiusExactlyFiresAFrameLater) {
    auto* rect = Rect("Swipe", {0, 0}, {1920, 1080});
    auto* swipe = rect->gameObject().AddComponent<uiSwipeListener>();
    int downs = 0;
    swipe->m_onSwipeDown.AddListener([&](const engine::Arg&) { ++downs; });
    Frame({});
    Frame({finger(0, {500, 600}, TouchPhase::Began)});
    Frame({finger(0, {500, 408}, TouchPhase::Moved)});  // 192 pixels: the end is recorded
    EXPECT_EQ(downs, 0);
    Frame({finger(0, {500, 408}, TouchPhase::Stationary)});
    EXPECT_EQ(downs, 1);
}

// The controller the credits close through, found above the view.
struct TitleStub : engine::Component, uiMenuHooks {
    ENGINE_COMPONENT(TitleStub)
public:
    int returned = 0;
    bool IsTitleScreen() const override { return true; }
    void ReturnFromCredits() override { ++returned; }
};

TEST_F(TouchUi, TheCreditsScrollByThemselvesAfterAPauseAndCloseAtTheBottom) {
    auto* title = canvas->AddComponent<TitleStub>();
    auto* view = Rect("View", {0, 0}, {400, 400});
    // Content twice as tall as the view leaves 400 pixels to scroll; position 1 is the top and 0
    // the bottom.
    auto* content = Rect("Content", {0, 0}, {400, 800}, &view->gameObject());
    // The view stays inactive until content and rate are set, so its activation below starts the
    // scroller fully configured.
    view->gameObject().SetActive(false);
    auto* scroll = view->gameObject().AddComponent<engine::ui::ScrollRect>();
    scroll->set_content(content);
    auto* credits = view->gameObject().AddComponent<scrollViewInputScript>();
    credits->m_autoScrollRate = 0.5f;  // two seconds from top to bottom
    Frame({});
    view->gameObject().SetActive(true);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
    EXPECT_FLOAT_EQ(credits->m_autoScrollCooldown, 2.5f);
    // Step is called directly, so time passes only as given here. The pause of 2.5 s is used up by
    // 2.4 and 0.1; after that a second at rate 0.5 moves the view from 1 to 0.5.
    credits->Step(2.4f);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);  // still idle
    credits->Step(0.1f);
    credits->Step(1.0f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-4f);
    credits->Step(1.0f);  // reaches the bottom: its first second there
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
    // These two make three seconds at the bottom, one short of closing.
    for (int i = 0; i < 2; ++i) credits->Step(1.0f);
    EXPECT_EQ(title->returned, 0);
    credits->Step(1.0f);  // four seconds at the bottom
    EXPECT_EQ(title->returned, 1);
    EXPECT_FLOAT_EQ(credits->m_autoScrollCooldown, 0.0f);
}

TEST(UiElements, AnchorsScaleToTheAspectAndKeepTheirPlaceOnAnEmptyScreen) {
    // 1600 by 1200 is 4:3, three quarters as wide as 16:9, so x goes from 4 to 3 while y and z
    // stay.
    const engine::Vector3 p = uiAnchorScript::Anchored({4, 1, 2}, 1600, 1200, 2.7f);
    EXPECT_NEAR(p.x, 3.0f, 1e-5f);
    EXPECT_NEAR(p.y, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(p.z, 2.0f);
    // A height of zero has no aspect to divide by, so the position comes back unchanged.
    const engine::Vector3 q = uiAnchorScript::Anchored({4, 1, 2}, 1600, 0, 2.7f);
    EXPECT_FLOAT_EQ(q.x, 4.0f);
    EXPECT_FLOAT_EQ(q.y, 1.0f);
}

TEST(UiElements, TheRoomArrowMorphsThroughTheDot) {
    engine::World world;
    auto* arrow = world.CreateObject("Arrow")->AddComponent<uiElementScript>();
    auto frames = [](int base) {
        uiElementScript::Frames f;
        // Each frame is its own sprite object, so comparing pointers tells exactly which one was
        // picked.
        for (int i = 0; i < 6; ++i) f.push_back(std::make_shared<engine::Sprite>());
        (void)base;
        return f;
    };
    arrow->m_KitchenIcon = frames(0);
    arrow->m_officeIcon = frames(10);
    arrow->m_dotIcon = std::make_shared<engine::Sprite>();
    arrow->SetInitial(zoneTypes::zoneType::kitchen);
    arrow->ChangeZone(zoneTypes::zoneType::office);
    std::vector<std::shared_ptr<engine::Sprite>> want = {arrow->m_KitchenIcon[1], arrow->m_KitchenIcon[2],
                                                         arrow->m_KitchenIcon[3], arrow->m_KitchenIcon[4],
                                                         arrow->m_dotIcon,        arrow->m_officeIcon[5],
                                                         arrow->m_officeIcon[3],  arrow->m_officeIcon[2],
                                                         arrow->m_officeIcon[1],  arrow->m_officeIcon[0]};
    // Progress is sampled in the middle of each tenth, 0.05 to 0.95, away from the borders where
    // rounding could pick the neighbour. The old icon's frames run upwards, the dot takes the
    // fifth tenth, and the new icon's run back down to 0, passing over its frame 4.
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(arrow->MorphFrame(static_cast<float>(i) / 10.0f - 0.05f), want[i - 1]) << i;
    // The dot is held longer: progress creeps through 0.45 .. 0.5.
    arrow->m_changeLerp = 0.46f;
    // 0.01 s adds 0.002 here, a rate of 0.2 per second, so the band of 0.05 takes a quarter of a
    // second.
    engine::Time::deltaTime = 0.01f;
    arrow->Update();
    EXPECT_NEAR(arrow->m_changeLerp, 0.462f, 1e-5f);
    // The frame time is global; zero keeps it from reaching later tests.
    engine::Time::deltaTime = 0;
}

TEST_F(TouchUi, ANonInteractableControlBlendsToGreyTimesItsColourInATenthOfASecond) {
    auto* rect = Rect("Button", {0, 0}, {100, 40});
    auto* image = rect->gameObject().AddComponent<engine::ui::Image>();
    image->set_color({1, 0.5f, 1, 1});
    auto* button = rect->gameObject().AddComponent<engine::ui::Button>();
    // The button's own tint is switched off so that the state component alone colours the image.
    button->set_transition(engine::ui::Transition::None);
    auto* state = rect->gameObject().AddComponent<uiVisualInteractiveState>();
    state->m_targetGraphic = image;
    state->m_targetSelectable = button;
    Frame({});
    EXPECT_EQ(image->color(), (engine::Color{1, 0.5f, 1, 1}));
    button->set_interactable(false);
    state->OnCanvasGroupChanged();
    Frame({});
    // One frame is half of the tenth of a second. Red goes from 1 towards 0.5 and stands at 0.75;
    // the second frame completes it, with green at 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(image->color().r, 0.75f, 1e-4f);  // half way
    Frame({});
    EXPECT_NEAR(image->color().r, 0.5f, 1e-4f);
    EXPECT_NEAR(image->color().g, 0.25f, 1e-4f);
}

}  // namespace
