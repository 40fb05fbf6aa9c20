// The event system: ray cast order, groups that block or lock, 2D colliders as pointer targets,
// a replaced input source with touches, navigation, and the selection guard.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/ui/selectable.h"
#include "ui_rig.h"

namespace ui_test {
namespace {

// An input source answering from fields the test sets, counting what the module asks.
class FakeInput : public BaseInput {
public:
    bool mouse = true;
    Vector2 pointer;
    bool down = false, up = false, held = false;
    std::vector<Touch> touches;
    Vector2 axes;
    bool submit = false, cancel = false;
    std::vector<std::string> buttonsAsked;

    bool mousePresent() override { return mouse; }
    bool GetMouseButtonDown(int b) override { return b == 0 && down; }
    bool GetMouseButtonUp(int b) override { return b == 0 && up; }
    bool GetMouseButton(int b) override { return b == 0 && held; }
    Vector2 mousePosition() override { return pointer; }
    Vector2 mouseScrollDelta() override { return {}; }
    bool touchSupported() override { return true; }
    int touchCount() override { return int(touches.size()); }
    Touch GetTouch(int i) override { return touches[size_t(i)]; }
    float GetAxisRaw(const std::string& n) override {
        return n == "Horizontal" ? axes.x : n == "Vertical" ? axes.y : 0;
    }
    bool GetButtonDown(const std::string& n) override {
        buttonsAsked.push_back(n);
        return n == "Submit" ? submit : n == "Cancel" ? cancel : false;
    }
};

// Counts the pointer events an object gets.
class Probe final : public UIBehaviour,
                    public IPointerEnterHandler,
                    public IPointerExitHandler,
                    public IPointerDownHandler,
                    public IPointerUpHandler,
                    public IPointerClickHandler {
    ENGINE_COMPONENT(Probe)
public:
    std::string log;
    void OnPointerEnter(PointerEventData&) override { log += "enter "; }
    void OnPointerExit(PointerEventData&) override { log += "exit "; }
    void OnPointerDown(PointerEventData&) override { log += "down "; }
    void OnPointerUp(PointerEventData&) override { log += "up "; }
    void OnPointerClick(PointerEventData& e) override { log += "click" + std::to_string(e.pointerId) + " "; }
};

class Events : public UiRig {
protected:
    void SetUp() override {
        UiRig::SetUp();
        Object* es = world.CreateObject("EventSystem");
        system = es->AddComponent<EventSystem>();
        module = es->AddComponent<UIInputModule>();
        module->set_inputOverride(&input);
    }
    // One frame with the pointer at p; press and release as asked.
    void Frame(Vector2 p, bool press = false, bool release = false) {
        input.pointer = p;
        input.down = press;
        input.up = release;
        input.held = press || (input.held && !release);
        world.Step(0.02f);
        input.down = input.up = false;
    }
    void Click(Vector2 p) {
        Frame(p, true);
        Frame(p, false, true);
    }
    std::vector<Object*> HitsAt(Vector2 p) {
        PointerEventData e;
        e.position = p;
        std::vector<RaycastResult> hits{{}};  // cleared by the cast
        system->RaycastAll(e, hits);
        std::vector<Object*> out;
        for (auto& h : hits) out.push_back(h.gameObject);
        return out;
    }
    Button* MakeButton(const std::string& name, Object* parent, float x, float y, int* clicks) {
        Image* img = ImageBox(name, parent, x, y, 20, 10);
        Button* b = img->gameObject().AddComponent<Button>();
        b->set_targetGraphic(img);
        if (clicks) b->onClick.AddListener([clicks](const Arg&) { ++*clicks; });
        return b;
    }

    FakeInput input;
    EventSystem* system = nullptr;
    UIInputModule* module = nullptr;
};

TEST_F(Events, RayCastsListTopmostFirstAndHonourTheGroupsAbove) {
    Image* back = ImageBox("Back", nullptr, 0, 0, 100, 100);
    Image* front = ImageBox("Front", nullptr, 10, 10, 50, 50);
    Image* inFront = ImageBox("InFront", &front->gameObject(), 0, 0, 10, 10);
    Image* ghost = ImageBox("Ghost", nullptr, 0, 0, 100, 100);
    ghost->set_raycastTarget(false);
    // A second canvas sorted above the first.
    Object* top = world.CreateObject("Top");
    top->AddComponent<RectTransform>();
    top->AddComponent<Canvas>()->set_sortingOrder(5);
    top->AddComponent<GraphicRaycaster>();
    Image* overlay = ImageBox("Overlay", top, 0, 0, 15, 15);

    EXPECT_EQ(HitsAt({12, 12}), (std::vector<Object*>{&overlay->gameObject(), &inFront->gameObject(),
                                                      &front->gameObject(), &back->gameObject()}));
    EXPECT_EQ(HitsAt({30, 30}), (std::vector<Object*>{&front->gameObject(), &back->gameObject()}));
    EXPECT_TRUE(HitsAt({150, 50}).empty());

    // A group that lets rays through hides its whole branch from the pointer...
    CanvasGroup* g = front->gameObject().AddComponent<CanvasGroup>();
    g->set_blocksRaycasts(false);
    EXPECT_EQ(HitsAt({30, 30}), (std::vector<Object*>{&back->gameObject()}));
    // ... unless a group below it ignores its parents.
    CanvasGroup* own = inFront->gameObject().AddComponent<CanvasGroup>();
    own->set_ignoreParentGroups(true);
    EXPECT_EQ(HitsAt({12, 12})[1], &inFront->gameObject());
    // A non-interactable group still takes hits: its buttons just do not react.
    g->set_blocksRaycasts(true);
    g->set_interactable(false);
    int clicks = 0;
    Button* b = front->gameObject().AddComponent<Button>();
    b->onClick.AddListener([&](const Arg&) { ++clicks; });
    EXPECT_EQ(HitsAt({30, 30}).front(), &front->gameObject());
    Click({30, 30});
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(b->IsInteractable());
    g->set_interactable(true);
    EXPECT_TRUE(b->IsInteractable());
    Click({30, 30});
    EXPECT_EQ(clicks, 1);
    // Clipped by a mask above, a graphic cannot be hit outside it.
    front->gameObject().AddComponent<RectMask2D>();
    Box("Outside", &front->gameObject(), 45, 45, 30, 30)->gameObject().AddComponent<Image>();
    EXPECT_EQ(HitsAt({70, 70}), (std::vector<Object*>{&back->gameObject()}));
}

TEST_F(Events, CollidersSeenByACameraTakeTheSamePointerEventsBelowTheUi) {
    Object* camObj = world.CreateObject("Camera");
    camObj->transform().set_position({0, 0, -10});
    Camera* cam = camObj->AddComponent<Camera>();
    cam->set_orthographicSize(0.5f);  // 100 pixels tall: one unit, 100 pixels per unit
    camObj->AddComponent<Physics2DRaycaster>();
    auto box = [&](const std::string& name, Vector3 at, int layer) {
        Object* o = world.CreateObject(name);
        o->transform().set_position(at);
        o->layer = layer;
        o->AddComponent<BoxCollider2D>()->set_size({0.2f, 0.2f});
        return o->AddComponent<Probe>();
    };
    Probe* near = box("Near", {0, 0, 1}, 0);
    Probe* far = box("Far", {0, 0, 5}, 0);
    box("Ignored", {0, 0, 0}, LayerMask::kIgnoreRaycastLayer);
    // The screen centre (100, 50) is world (0, 0).
    EXPECT_EQ(HitsAt({100, 50}), (std::vector<Object*>{&near->gameObject(), &far->gameObject()}));

    Frame({100, 50});
    Click({100, 50});
    Frame({10, 10});
    EXPECT_EQ(near->log, "enter down up click-1 exit ");
    EXPECT_EQ(far->log, "");
    EXPECT_FALSE(system->IsPointerOverGameObject(-1));

    // A UI image over the spot comes first and takes the click.
    Image* panel = ImageBox("Panel", nullptr, 90, 40, 20, 20);
    Probe* ui = panel->gameObject().AddComponent<Probe>();
    EXPECT_EQ(HitsAt({100, 50}).front(), &panel->gameObject());
    Click({100, 50});
    EXPECT_EQ(ui->log, "enter down up click-1 ");
    EXPECT_TRUE(system->IsPointerOverGameObject());
    EXPECT_EQ(near->log, "enter down up click-1 exit ");
}

TEST_F(Events, AReplacedSourceDrivesTouchPointersAndCanRefuseSubmit) {
    int clicks = 0;
    Button* b = MakeButton("Button", nullptr, 10, 10, &clicks);
    Probe* p = b->gameObject().AddComponent<Probe>();
    input.mouse = false;
    input.pointer = {15, 15};  // the mouse is not read while there is none
    input.down = true;
    world.Step(0.02f);
    EXPECT_EQ(p->log, "");
    input.down = false;

    Touch t;
    t.fingerId = 0;
    t.position = {15, 15};
    t.phase = TouchPhase::Began;
    input.touches = {t};
    world.Step(0.02f);
    t.phase = TouchPhase::Ended;
    input.touches = {t};
    world.Step(0.02f);
    input.touches.clear();
    EXPECT_EQ(p->log, "enter down up click0 exit ");
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(system->IsPointerOverGameObject(0));

    // The press selected the button; submit reaches it only when the source says so.
    ASSERT_EQ(system->currentSelectedGameObject(), &b->gameObject());
    input.buttonsAsked.clear();
    world.Step(0.02f);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(input.buttonsAsked, (std::vector<std::string>{"Submit", "Cancel"}));
    input.submit = true;
    world.Step(0.02f);
    EXPECT_EQ(clicks, 2);
    input.submit = false;

    // A source that is destroyed stops being used: the module falls back to the device.
    {
        FakeInput gone;
        module->set_inputOverride(&gone);
        EXPECT_EQ(module->inputOverride(), &gone);
    }
    EXPECT_EQ(module->inputOverride(), nullptr);
    EXPECT_EQ(&module->input(), &BaseInput::Default());
}

TEST_F(Events, TheDefaultSourceReadsTheDeviceArrowsReturnAndEscape) {
    BaseInput& in = BaseInput::Default();
    InputFeed::KeyDown(KeyCode::LeftArrow);
    InputFeed::KeyDown(KeyCode::Return);
    Input::BeginFrame();
    EXPECT_EQ(in.GetAxisRaw("Horizontal"), -1);
    EXPECT_EQ(in.GetAxisRaw("Vertical"), 0);
    EXPECT_TRUE(in.GetButtonDown("Submit"));
    EXPECT_FALSE(in.GetButtonDown("Cancel"));
    EXPECT_EQ(in.touchCount(), 0);
    Input::BeginFrame();
    EXPECT_FALSE(in.GetButtonDown("Submit"));
    EXPECT_EQ(in.GetAxisRaw("Horizontal"), -1);  // still held
}

TEST_F(Events, NavigationFindsNeighboursWrapsAndRepeatsAfterTheDelay) {
    Button* a = MakeButton("A", nullptr, 10, 40, nullptr);
    Button* b = MakeButton("B", nullptr, 50, 40, nullptr);
    Button* c = MakeButton("C", nullptr, 90, 40, nullptr);
    Button* below = MakeButton("Below", nullptr, 50, 10, nullptr);
    EXPECT_EQ(b->FindSelectableOnRight(), c);
    EXPECT_EQ(b->FindSelectableOnLeft(), a);
    EXPECT_EQ(b->FindSelectableOnDown(), below);
    EXPECT_EQ(c->FindSelectableOnRight(), nullptr);
    EXPECT_EQ(a->FindSelectableOnUp(), nullptr);

    Navigation h;
    h.mode = Navigation::Mode::Horizontal;
    h.wrapAround = true;
    c->set_navigation(h);
    EXPECT_EQ(c->FindSelectableOnRight(), a);  // round to the farthest on the left
    EXPECT_EQ(c->FindSelectableOnDown(), nullptr);
    h.wrapAround = false;
    c->set_navigation(h);
    EXPECT_EQ(c->FindSelectableOnRight(), nullptr);

    Navigation ex;
    ex.mode = Navigation::Mode::Explicit;
    ex.selectOnUp = Ref<Component>(c);
    below->set_navigation(ex);
    EXPECT_EQ(below->FindSelectableOnUp(), c);
    EXPECT_EQ(below->FindSelectableOnLeft(), nullptr);
    // A scene names the target's object, whose reference reads as the object's first component.
    ex.selectOnUp = Ref<Component>(&c->transform());
    below->set_navigation(ex);
    EXPECT_EQ(below->FindSelectableOnUp(), c);
    // Non-interactable and unnavigable selectables are passed over.
    b->set_interactable(false);
    EXPECT_EQ(a->FindSelectableOnRight(), below);  // the next best to the right, nearer than C
    Navigation none;
    none.mode = Navigation::Mode::None;
    b->set_navigation(none);
    b->set_interactable(true);
    EXPECT_EQ(a->FindSelectableOnRight(), below);
    b->set_navigation(Navigation{});

    // Through the module: one move per press, then after 1 s, then 10 a second.
    system->SetSelectedGameObject(&a->gameObject());
    c->set_navigation(Navigation{});
    input.axes = {1, 0};
    world.Step(0.125f);
    EXPECT_EQ(system->currentSelectedGameObject(), &b->gameObject());
    for (int i = 0; i < 7; ++i) world.Step(0.125f);  // held to 1 s: no repeat yet
    EXPECT_EQ(system->currentSelectedGameObject(), &b->gameObject());
    world.Step(0.125f);  // a full second after the move
    EXPECT_EQ(system->currentSelectedGameObject(), &c->gameObject());
    c->set_navigation(h);  // no wrap: repeats at 10 a second find nothing past C
    world.Step(0.125f);
    EXPECT_EQ(system->currentSelectedGameObject(), &c->gameObject());
    input.axes = {-1, 0};  // a new direction moves at once
    world.Step(0.01f);
    EXPECT_EQ(system->currentSelectedGameObject(), &b->gameObject());
    world.Step(0.01f);
    EXPECT_EQ(system->currentSelectedGameObject(), &b->gameObject());
    input.axes = {};
    world.Step(0.01f);
    input.axes = {0, -1};
    world.Step(0.01f);
    EXPECT_EQ(system->currentSelectedGameObject(), &below->gameObject());
}

// Selects another object while it is being selected.
class Grabby final : public UIBehaviour, public ISelectHandler {
    ENGINE_COMPONENT(Grabby)
public:
    Object* other = nullptr;
    void OnSelect() override { EventSystem::current()->SetSelectedGameObject(other); }
};

TEST_F(Events, SelectionSendsDeselectThenSelectAndRefusesToNest) {
    Button* a = MakeButton("A", nullptr, 10, 40, nullptr);
    Button* b = MakeButton("B", nullptr, 50, 40, nullptr);
    Grabby* g = a->gameObject().AddComponent<Grabby>();
    g->other = &b->gameObject();
    LogCapture log;
    system->SetSelectedGameObject(&a->gameObject());
    EXPECT_EQ(system->currentSelectedGameObject(), &a->gameObject());
    EXPECT_FALSE(system->alreadySelecting());
    EXPECT_TRUE(log.Contains("while already selecting", LogLevel::Error));
    EXPECT_EQ(a->currentSelectionState(), Selectable::SelectionState::Selected);
    system->SetSelectedGameObject(&b->gameObject());
    EXPECT_EQ(a->currentSelectionState(), Selectable::SelectionState::Normal);
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Selected);
}

}  // namespace
}  // namespace ui_test
