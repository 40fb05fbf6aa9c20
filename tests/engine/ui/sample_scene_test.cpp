// The sample scene's panel, driven as a player would: the mouse through the engine's device input
// and the keyboard through the default input source.
#include "title/gameLoaderScript.h"
#include "engine/core/bindings.h"
#include "engine/core/registry.h"
#include "engine/render/camera.h"
#include "engine/ui/slider.h"
#include "ui_rig.h"

namespace ui_test {
namespace {

// Stands in for the executable's panel script: records what the controls call.
class PanelRecorder final : public UIBehaviour {
public:
    static constexpr std::string_view kTypeName = "SamplePanel";
    std::string_view typeName() const override { return kTypeName; }
    void fields(Fields& f) override {
        f("m_status", m_status);
        f("m_glow", m_glow);
    }
    void bindings(Bindings& b) override {
        b.method("Clicked", &PanelRecorder::Clicked);
        b.method("Toggled", &PanelRecorder::Toggled);
        b.method("Slid", &PanelRecorder::Slid);
        b.method("Picked", &PanelRecorder::Picked);
    }
    void Clicked() { calls += "clicked "; }
    void Toggled(bool on) { calls += on ? "on " : "off "; }
    void Slid(float) { ++slides; }
    void Picked(int row) { calls += "row" + std::to_string(row) + " "; }
    std::string calls;
    int slides = 0;
    Ref<Text> m_status;
    Ref<Object> m_glow;
};

// The executable's camera script, which only sizes the camera, does nothing here.
class CameraStub final : public Component {
public:
    std::string_view typeName() const override { return "SamplePixelCamera"; }
};

const bool s_registered = (ComponentRegistry::Register("SamplePanel", [] { return std::make_unique<PanelRecorder>(); }),
                           ComponentRegistry::Register("SamplePixelCamera",
                                                       [] { return std::make_unique<CameraStub>(); }),
                           true);

class SamplePanelScene : public ::testing::Test {
protected:
    void SetUp() override {
        (void)s_registered;
        Input::Reset();
        Graphics::SetSize(1600, 800);             // the window tools/play opens: the panel at twice its size
        gameLoaderScript::state().s_init = true;  // the panel alone, without the game-state service
        ASSERT_TRUE(world.LoadScene("sample"));
        ASSERT_TRUE(world.loadErrors().empty()) << world.loadErrors().front();
        panel = world.FindObjectOfType<PanelRecorder>();
        ASSERT_NE(panel, nullptr);
        Frame();
    }
    void TearDown() override {
        Graphics::SetSize(Graphics::kDefaultWidth, Graphics::kDefaultHeight);
        Input::Reset();
    }
    void Frame(float dt = 0.02f) {
        Input::BeginFrame();
        world.Step(dt);
    }
    // The screen centre of a panel element, in window pixels from the bottom-left.
    Vector2 CentreOf(const std::string& path) {
        Object* o = world.Find(path);
        EXPECT_NE(o, nullptr) << path;
        Vector2 c[4];
        o->GetComponent<RectTransform>()->GetWorldCorners(c);
        return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    }
    void ClickAt(Vector2 p) {
        InputFeed::MouseMoved(p);
        Frame();
        InputFeed::MouseButton(0, true);
        Frame();
        InputFeed::MouseButton(0, false);
        Frame();
    }
    void Key(KeyCode k) {
        InputFeed::KeyDown(k);
        Frame();
        InputFeed::KeyUp(k);
        Frame();
    }
    World world;
    PanelRecorder* panel = nullptr;
};

TEST_F(SamplePanelScene, TheMouseWorksTheButtonToggleSliderAndList) {
    EXPECT_EQ(world.Find("UI")->GetComponent<Canvas>()->scaleFactor(), 2);
    ClickAt(CentreOf("UI/Panel/Button"));
    ClickAt(CentreOf("UI/Panel/Toggle"));
    EXPECT_FALSE(world.Find("UI/Panel/Toggle")->GetComponent<Toggle>()->isOn());
    ClickAt(CentreOf("UI/Panel/List/Viewport/Content/Row1"));
    EXPECT_EQ(panel->calls, "clicked off row2 ");

    // Pressing at the right end of the slider moves it there.
    Vector2 c[4];
    world.Find("UI/Panel/Slider")->GetComponent<RectTransform>()->GetWorldCorners(c);
    ClickAt({c[2].x - 2, (c[0].y + c[2].y) / 2});
    EXPECT_GT(world.Find("UI/Panel/Slider")->GetComponent<Slider>()->value(), 0.95f);
    EXPECT_EQ(panel->slides, 1);

    // The wheel over the list scrolls it down.
    auto* scroll = world.Find("UI/Panel/List")->GetComponent<ScrollRect>();
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    InputFeed::MouseMoved(CentreOf("UI/Panel/List"));
    InputFeed::Wheel({0, -1});
    Frame();
    EXPECT_LT(scroll->verticalNormalizedPosition(), 1);

    // Dragging a row up past the threshold scrolls the list further and clicks nothing.
    const float before = scroll->verticalNormalizedPosition();
    const std::string calls = panel->calls;
    Vector2 p = CentreOf("UI/Panel/List/Viewport/Content/Row3");
    InputFeed::MouseMoved(p);
    InputFeed::MouseButton(0, true);
    Frame();
    for (int i = 1; i <= 4; ++i) {
        InputFeed::MouseMoved({p.x, p.y + 10.0f * float(i)});
        Frame();
    }
    InputFeed::MouseButton(0, false);
    Frame();
    EXPECT_LT(scroll->verticalNormalizedPosition(), before);
    EXPECT_EQ(panel->calls, calls);
}

TEST_F(SamplePanelScene, TheKeyboardStartsOnTheButtonAndMovesBetweenControls) {
    EventSystem* es = EventSystem::current();
    ASSERT_NE(es, nullptr);
    EXPECT_EQ(es->currentSelectedGameObject(), world.Find("UI/Panel/Button"));
    Key(KeyCode::Return);
    EXPECT_EQ(panel->calls, "clicked ");
    Key(KeyCode::RightArrow);
    EXPECT_EQ(es->currentSelectedGameObject(), world.Find("UI/Panel/Toggle"));
    Key(KeyCode::Return);
    EXPECT_EQ(panel->calls, "clicked off ");
    Key(KeyCode::DownArrow);
    EXPECT_EQ(es->currentSelectedGameObject(), world.Find("UI/Panel/Slider"));
    Key(KeyCode::RightArrow);  // on the slider the arrows change its value
    EXPECT_EQ(panel->slides, 1);
}

}  // namespace
}  // namespace ui_test
